// The library's list node operations and its opening and closing
// (0x00295720 .. 0x002957A0).
#include "game/audiolib/audio_lib.h"
#include "game/audiolib/synth.h"
#include "game/audiolib/sym.h"
#include "game/guest/registry.h"

namespace game::audiolib {

/// 0x00295720 audio_link_remove: unlinks node from its neighbours.
void audio_link_remove(Guest& g, uint32_t node) {
  uint32_t next = g.read(node, AudioLink::next);
  uint32_t prev = g.read(node, AudioLink::prev);
  if (next != 0) g.write(next, AudioLink::prev, prev);
  if (prev != 0) g.write(prev, AudioLink::next, next);
  //! faithful: the node keeps its own two links.
}
GUEST_ROUTINE(audio_link_remove);

/// 0x00295750 audio_link_insert_after: a0 node, a1 the node it goes after.
void audio_link_insert_after(Guest& g, uint32_t node, uint32_t after) {
  uint32_t next = g.read(after, AudioLink::next);
  g.write(node, AudioLink::prev, after);
  g.write(node, AudioLink::next, next);
  if (next != 0) g.write(next, AudioLink::prev, node);
  g.write(after, AudioLink::next, node);
}
GUEST_ROUTINE(audio_link_insert_after);

/// 0x00295770 audio_lib_init: a0 AudioGlobals, a1 SynthConfig; opens the
/// library and builds its synthesizer, or does nothing when it is open.
void audio_lib_init(Guest& g, uint32_t globals, uint32_t config) {
  if (audio_lib_globals.get(g) != 0) return;
  audio_lib_globals.set(g, globals);
  synth_new(g, globals, config);
}
GUEST_ROUTINE(audio_lib_init);

/// 0x002957A0 audio_lib_close: a0 AudioGlobals; nothing when closed.
void audio_lib_close(Guest& g, uint32_t globals) {
  if (audio_lib_globals.get(g) == 0) return;
  synth_delete(g, globals);
  audio_lib_globals.set(g, 0);
}
GUEST_ROUTINE(audio_lib_close);

}  // namespace game::audiolib
