// The boot memory map (0x0040C168 memory_map_setup, 0x0040C430 memmap_clear):
// the game's large fixed buffers taken from the heap once at start-up.
#include "game/frontend/memory_map_setup.h"

#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/kernel/resource.h"
#include "game/records/kernel/sys_init.h"
#include "lib/guest/address.h"

namespace game::frontend {

using guest::call_guest;
using guest::Guest;
using M = MemoryMap;
using namespace memmap;

namespace {

uint32_t data_of(const Guest& g, uint32_t handle) { return g.read(handle, kernel::MemHandle::data); }

uint32_t alloc_at(Guest& g, uint32_t addr, uint32_t size) {
  return call_guest<uint32_t>(g, sym::mem_alloc_at, guest::unread, addr, size);
}
uint32_t alloc(Guest& g, uint32_t size) {
  return call_guest<uint32_t>(g, sym::mem_alloc, guest::unread, size, kBlockFlags, guest::unread);
}

void clear_words(Guest& g, uint32_t map) {
  g.write(map, M::ready, 0);
  for (Field<uint32_t> f : kMemoryMapHandles) g.write(map, f, 0);
}

}  // namespace

// Frees every handle the record holds, then clears it. Nothing calls it on
// its own; memory_map_setup starts with it.
void memmap_release(Guest& g, uint32_t map) {
  for (Field<uint32_t> f : kMemoryMapHandles)
    if (uint32_t h = g.read(map, f); h != 0) call_guest(g, sym::mem_free, guest::unread, h);
  clear_words(g, map);
}

/// 0x0040C168 memory_map_setup: a0 the MemoryMap. Frees what it still holds,
/// places the colour and depth images by the RAM size and takes the
/// command, output and sound blocks from the top of the heap. The
/// allocator's results are used unchecked: at boot the places are free.
void memory_map_setup(Guest& g, uint32_t map) {
  memmap_release(g, map);
  const uint32_t ram = g.read(kernel::SysMemory::base, kernel::SysMemory::ram_size);
  uint32_t colour[3], depth;
  if (ram < kLargeRam) {
    const uint32_t top = g.read(kernel::SysMemory::base, kernel::SysMemory::heap_end);
    const uint32_t h = alloc_at(g, top - kSmallBlockSize, kSmallBlockSize);
    g.write(map, M::image_block, h);
    g.write(map, M::depth_block, 0);
    const uint32_t b = data_of(g, h);
    for (uint32_t i = 0; i < 3; i++) colour[i] = b + i * kSmallImageSize;
    depth = b + kSmallDepthOffset;
  } else {
    const uint32_t end = guest::kseg0(ram);
    const uint32_t hd = alloc_at(g, end - kLargeDepthBelowEnd, kLargeDepthSize);
    const uint32_t hc = alloc_at(g, end - kLargeColourBelowEnd, kLargeColourSize);
    call_guest(g, sym::mem_set, data_of(g, hc), 0u, kLargeColourSize);
    call_guest(g, sym::mem_set, data_of(g, hd), 0u, kLargeDepthSize);
    g.write(map, M::image_block, hc);
    g.write(map, M::depth_block, hd);
    const uint32_t c = data_of(g, hc);
    for (uint32_t i = 0; i < 3; i++) colour[i] = c + i * kLargeImageSize;
    depth = data_of(g, hd);
  }
  depth_image.set(g, depth);
  for (uint32_t i = 0; i < 3; i++) colour_images[i].set(g, colour[i]);
  g.write(map, M::command_block, alloc(g, kCommandBlockSize));
  g.write(map, M::output_block, alloc(g, kOutputSize));
  g.write(map, M::sound_block, alloc(g, kSoundHeapSize));
  g.write(map, M::ready, 1);
  output_size.set(g, kOutputSize);
  sound_heap_size.set(g, kSoundHeapSize);
  const uint32_t commands = data_of(g, g.read(map, M::command_block));
  command_halves[0].set(g, commands);
  command_halves[1].set(g, commands + kCommandHalfSize);
  output.set(g, data_of(g, g.read(map, M::output_block)));
  sound_heap.set(g, data_of(g, g.read(map, M::sound_block)));
}
GUEST_ROUTINE(memory_map_setup);

/// 0x0040C430 memmap_clear: a0 the MemoryMap; its six words become 0.
void memmap_clear(Guest& g, uint32_t map) { clear_words(g, map); }
GUEST_ROUTINE(memmap_clear);

}  // namespace game::frontend
