// The records and game data of what the two sequence players share beneath their guest routines: the guest words that
// the routines of game/audiolib/seq_player_core.h read and write.
#pragma once

#include <cstdint>

#include "game/records/audiolib/audio_lib.h"
#include "lib/guest/guest.h"

namespace game::audiolib {

enum class Walk { Next, Removed, Stop };

// Calls visit(item, due) for each pending item in order, due being its time
// from the list's reference point; visit answers Removed when it took the
// item out (the next item's due time is then unchanged) and Stop to end.
template <class Visit>
void walk_pending(Guest& g, uint32_t queue, Visit visit) {
  int32_t base = 0;
  for (uint32_t item = g.read(queue + AudioEventQueue::pending, AudioLink::next); item != 0;) {
    uint32_t next = g.read(item, AudioLink::next);
    int32_t due = base + g.read(item, AudioEventItem::delta);
    Walk w = visit(item, due);
    if (w == Walk::Stop) return;
    if (w == Walk::Next) base = due;
    item = next;
  }
}

inline int16_t item_type(const Guest& g, uint32_t item) {
  return g.read(item + AudioEventItem::event, AudioEvent::type);
}

enum class SeqKind { Compact, Midi };

}  // namespace game::audiolib
