// What the two sequence players share beneath their guest routines: their
// creation, their handler's loop and event dispatch, the MIDI handling, and
// the walks over a queue's pending items that the players and the
// sound-effect player make.
#pragma once

#include <cstdint>

#include "game/audiolib/audio_lib.h"
#include "game/records/audiolib/seq_player_core.h"
#include "lib/guest/guest.h"

namespace game::audiolib {

// Posts an event of type with delay; fill writes its payload into the
// (zeroed) event record.
template <class Fill>
void post_event(Guest& g, uint32_t queue, int16_t type, int32_t delay, Fill fill) {
  guest::GuestFrame frame(g, AudioEvent::size);
  const uint32_t event = frame.addr();
  g.fill(event, 0, AudioEvent::size);
  g.write(event, AudioEvent::type, type);
  fill(event);
  audio_event_post(g, queue, event, delay);
}
inline void post_event(Guest& g, uint32_t queue, int16_t type, int32_t delay) {
  post_event(g, queue, type, delay, [](uint32_t) {});
}

// Takes a pending item out of the list: its delta goes to the next item, so
// later due times stay. remove_pending_item also gives it back to the free
// list.
void unlink_pending_item(Guest& g, uint32_t item);
void remove_pending_item(Guest& g, uint32_t queue, uint32_t item);

// The microseconds per quarter note of a tempo meta event into *tempo;
// false for any other event.
bool tempo_of(const Guest& g, uint32_t event, int32_t* tempo);
// Microseconds per tick := tempo x the sequence's quarter notes per tick
// (its field qpt), truncated; 488 without a sequence. Also returned.
int32_t set_us_per_tick(Guest& g, uint32_t player, float tempo, guest::Field<float> qpt);

void seq_player_create(Guest& g, uint32_t player, uint32_t config, uint32_t handler);
int32_t seq_player_run(Guest& g, uint32_t player, SeqKind kind);
// MIDI handling of a channel message; the compact player schedules the
// note-offs of notes with a duration.
void seq_handle_midi(Guest& g, uint32_t player, uint32_t event, SeqKind kind);

}  // namespace game::audiolib
