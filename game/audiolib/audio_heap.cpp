// The audio heap and the library's byte copy (0x002935F8 .. 0x00293670).
// Every record of the library is carved from one caller-supplied block,
// once, and never freed.
#include "game/audiolib/audio_lib.h"
#include "game/audiolib/sym.h"
#include "game/guest/registry.h"

namespace game::audiolib {

/// 0x002935F8 audio_copy: a0 source, a1 destination, a2 bytes, one by one from
/// the lowest address; nothing for a count of 0 or less.
void audio_copy(Guest& g, uint32_t src, uint32_t dst, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    g.write_u8(dst + static_cast<uint32_t>(i), g.u8(src + static_cast<uint32_t>(i)));
  }
}
GUEST_ROUTINE(audio_copy);

/// 0x00293628 audio_heap_alloc: a2 heap, a3 elements, stack+16 element size;
/// the total is rounded up to 16, not each element. Returns 0 and changes
/// nothing when it does not fit; the memory is not cleared.
uint32_t audio_heap_alloc(Guest& g, guest::Unread, guest::Unread, uint32_t heap, int32_t count, int32_t size) {
  uint32_t bytes = (static_cast<uint32_t>(count) * static_cast<uint32_t>(size) + (kHeapAlign - 1)) & ~(kHeapAlign - 1);
  uint32_t cur = g.read(heap, AudioHeap::cur);
  uint32_t end = g.read(heap, AudioHeap::base) + static_cast<uint32_t>(g.read(heap, AudioHeap::len));
  if (cur + bytes > end) return 0;
  g.write(heap, AudioHeap::cur, cur + bytes);
  return cur;
}
GUEST_ROUTINE(audio_heap_alloc);

/// 0x00293670 audio_heap_init: a0 heap, a1 block, a2 length.
void audio_heap_init(Guest& g, uint32_t heap, uint32_t block, int32_t len) {
  uint32_t base = (block + (kHeapAlign - 1)) & ~(kHeapAlign - 1);
  g.write(heap, AudioHeap::base, base);
  g.write(heap, AudioHeap::cur, base);
  // The length stays as given even when base moved up: the sound manager
  // passes aligned blocks, and the heap's end is base + len.
  g.write(heap, AudioHeap::len, len);
  g.write(heap, AudioHeap::count, 0);
}
GUEST_ROUTINE(audio_heap_init);

}  // namespace game::audiolib
