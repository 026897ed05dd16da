// The records and game data of the boot memory map: the guest words that the routines of
// game/frontend/memory_map_setup.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::frontend {

using guest::Field;
using guest::Global;

struct MemoryMap {
  static constexpr uint32_t base = 0x80106478;           // the only instance
  static constexpr Field<int32_t> ready{0x00};           // 1 once laid out, 0 after a clear
  static constexpr Field<uint32_t> command_block{0x04};  // MemHandle, two display-list halves
  static constexpr Field<uint32_t> output_block{0x08};   // MemHandle, the graphics task's output buffer
  static constexpr Field<uint32_t> image_block{
      0x0C};  // MemHandle, the colour images (and a small console's depth image)
  static constexpr Field<uint32_t> depth_block{0x10};  // MemHandle of a large console's depth image, else 0
  static constexpr Field<uint32_t> sound_block{0x14};  // MemHandle, the sound heap
  static constexpr uint32_t size = 0x18;
};
inline constexpr Field<uint32_t> kMemoryMapHandles[] = {MemoryMap::command_block, MemoryMap::output_block,
                                                        MemoryMap::image_block, MemoryMap::depth_block,
                                                        MemoryMap::sound_block};
static_assert(MemoryMap::sound_block.end() == MemoryMap::size);

// Published addresses and sizes, written by memory_map_setup.
namespace memmap {

inline constexpr Global<uint32_t> sound_heap{0x80106460};
inline constexpr Global<uint32_t> output_size{0x80106464};  // the graphics task's output buffer
inline constexpr Global<uint32_t> output{0x80106468};
inline constexpr Global<uint32_t> colour_images[3] = {{0x8010646C}, {0x80106470}, {0x80106474}};
inline constexpr Global<uint32_t> depth_image{0x80106490};
inline constexpr Global<uint32_t> sound_heap_size{0x80106494};
inline constexpr Global<uint32_t> command_halves[2] = {{0x80106498}, {0x8010649C}};  // by frame parity

inline constexpr uint32_t kCommandBlockSize = 0x40000;
inline constexpr uint32_t kCommandHalfSize = 0x20000;
inline constexpr uint32_t kOutputSize = 0xA000;
inline constexpr uint32_t kSoundHeapSize = 0x21000;
// A console below 6 MiB keeps four images of 320 x 240 in one block under
// the heap top; a larger one three of 480 x 360 and the depth image near the
// end of RAM.
inline constexpr uint32_t kLargeRam = 0x600000;
inline constexpr uint32_t kSmallImageSize = 0x25800;
inline constexpr uint32_t kSmallBlockSize = 4 * kSmallImageSize;
inline constexpr uint32_t kSmallDepthOffset = 3 * kSmallImageSize;
inline constexpr uint32_t kLargeImageSize = 0x54600;
inline constexpr uint32_t kLargeColourSize = 3 * kLargeImageSize;
inline constexpr uint32_t kLargeDepthSize = kLargeImageSize;
inline constexpr uint32_t kLargeDepthBelowEnd = 0x100000;
inline constexpr uint32_t kLargeColourBelowEnd = 0x200000;
inline constexpr uint32_t kBlockFlags = 0x23;  // from the top of the heap, kept, pinned
static_assert(kSmallBlockSize == 0x96000 && kSmallDepthOffset == 0x70800 && kLargeColourSize == 0xFD200);
}  // namespace memmap
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, memmap::sound_heap.addr,
                                          memmap::command_halves[1].addr + 4 - memmap::sound_heap.addr));
static_assert(memmap::colour_images[2].addr + 4 == MemoryMap::base &&
              MemoryMap::base + MemoryMap::size == memmap::depth_image.addr);

}  // namespace game::frontend
