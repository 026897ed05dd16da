#include "game/sound/audio_heap.h"

#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "lib/runtime/error.h"

namespace game::sound {

uint32_t audio_heap_take(guest::Guest& g, uint32_t heap, uint32_t count, uint32_t size, const char* what) {
  const uint32_t block =
      guest::call_guest<uint32_t>(g, sym::audio_heap_alloc, guest::unread, guest::unread, heap, count, size);
  // deviation: the game writes a failed allocation's 0 through as an address.
  if (block == 0) {
    rt::error_report("The audio heap at 0x%08X has no room left for %s (%u bytes); the sound system cannot start.",
                     heap, what, count * size);
    RT_FATAL(1);
  }
  return block;
}

}  // namespace game::sound
