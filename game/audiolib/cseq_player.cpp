// The compact-sequence player (0x00291D98 .. 0x00293280), the game's music
// player: walks a CompactSequence on its own clock and obeys requests that
// arrive as events in its queue (posted with delay 0, so a request takes
// effect at the next handler call, at most one frame tick later). The
// request operations serve the standard MIDI player too.
#include <vector>

#include "game/audiolib/platform_calls.h"
#include "game/audiolib/seq.h"
#include "game/audiolib/seq_player_core.h"
#include "game/audiolib/sym.h"
#include "game/guest/registry.h"
#include "lib/guest/numeric.h"

namespace game::audiolib {

namespace {

using P = CseqPlayer;
namespace ev = seq_event;

uint32_t queue_of(uint32_t player) { return player + P::queue; }

// Posts the next SeqStep when playing a sequence that has an event left.
void post_next_step(Guest& g, uint32_t player) {
  uint32_t seq = g.read(player, P::sequence);
  if (g.read(player, P::state) != kSeqPlaying || seq == 0) return;
  guest::GuestFrame frame(g, 4);
  if (cseq_next_delta(g, seq, frame.addr()) == 0) return;
  uint32_t delay = g.u32(frame.addr()) * static_cast<uint32_t>(g.read(player, P::us_per_tick));
  post_event(g, queue_of(player), kSeqStep, static_cast<int32_t>(delay));
}

}  // namespace

/// 0x00291D98 cseq_player_get_state: SeqState, read at once.
int32_t cseq_player_get_state(Guest& g, uint32_t player) { return g.read(player, P::state); }
GUEST_ROUTINE(cseq_player_get_state);

/// 0x00291DA8 cseq_player_new: a1 SeqPlayerConfig; everything from its heap.
/// The first handler call, at the synthesizer's current time, handles the
/// first frame tick.
void cseq_player_new(Guest& g, uint32_t player, uint32_t config) {
  seq_player_create(g, player, config, sym::cseq_player_handler);
}
GUEST_ROUTINE(cseq_player_new);

/// 0x00291F18 cseq_player_handler: a0 the player (its client data); does
/// everything due now and returns the microseconds until the next call.
int32_t cseq_player_handler(Guest& g, uint32_t player) { return seq_player_run(g, player, SeqKind::Compact); }
GUEST_ROUTINE(cseq_player_handler);

/// 0x00292448 cseq_player_step: one sequence event; the next step follows
/// unless the sequence ended or the player stopped.
void cseq_player_step(Guest& g, uint32_t player) {
  uint32_t seq = g.read(player, P::sequence);
  if (seq == 0) return;
  guest::GuestFrame frame(g, AudioEvent::size);
  const uint32_t event = frame.addr();
  g.fill(event, 0, AudioEvent::size);
  cseq_next_event(g, seq, event);
  switch (g.read(event, AudioEvent::type)) {
    case kSeqMidi: cseq_player_handle_midi(g, player, event); break;
    case kSeqTempo: cseq_player_handle_meta(g, player, event); break;
    case kSeqEnd:
      // Sounding notes are not released; they run until SeqStopDone.
      g.write(player, P::state, kSeqStopping);
      post_event(g, queue_of(player), kSeqStopDone, kAfterAllPending);
      return;
    case kSeqTrackEnd:
    case kSeqLoopStart:
    case kSeqLoopEnd: break;
    default: report_failure(g); return;
  }
  post_next_step(g, player);
}
GUEST_ROUTINE(cseq_player_step);

/// 0x002925D8 cseq_player_handle_midi: a1 a channel message (read, posted
/// or a due note-off); notes with a duration get their note-off scheduled.
void cseq_player_handle_midi(Guest& g, uint32_t player, uint32_t event) {
  seq_handle_midi(g, player, event, SeqKind::Compact);
}
GUEST_ROUTINE(cseq_player_handle_midi);

/// 0x00292E64 cseq_player_handle_meta: a tempo change. Pending note-offs
/// keep their place in ticks; every other event keeps its time.
void cseq_player_handle_meta(Guest& g, uint32_t player, uint32_t event) {
  int32_t tempo = 0;
  if (!tempo_of(g, event, &tempo)) return;
  const int32_t old = g.read(player, P::us_per_tick);
  const int32_t now = cseq_player_set_tempo(g, player, static_cast<float>(tempo));

  const uint32_t q = queue_of(player);
  // First taken first, the others in reverse order of taking.
  std::vector<uint32_t> taken;
  walk_pending(g, q, [&](uint32_t item, int32_t due) {
    if (item_type(g, item) != kSeqNoteOffDue) return Walk::Next;
    unlink_pending_item(g, item);
    g.write(item, AudioEventItem::delta, due);
    if (taken.empty())
      taken.push_back(item);
    else
      taken.insert(taken.begin() + 1, item);
    return Walk::Removed;
  });
  for (uint32_t item : taken) {
    // An old tempo below the division gave 0 microseconds per tick: the
    // note-offs go back at their times.
    if (old != 0) {
      int32_t ticks = guest::div_s32(g.read(item, AudioEventItem::delta), old);
      g.write(item, AudioEventItem::delta,
              static_cast<int32_t>(static_cast<uint32_t>(ticks) * static_cast<uint32_t>(now)));
    }
    audio_event_requeue(g, q, item);
  }
}
GUEST_ROUTINE(cseq_player_handle_meta);

/// 0x00292FF8 cseq_player_start: posts the first SeqStep.
void cseq_player_start(Guest& g, uint32_t player) { post_next_step(g, player); }
GUEST_ROUTINE(cseq_player_start);

/// 0x002930F4 cseq_player_set_tempo: a1 microseconds per quarter note (float
/// bits); microseconds per tick, truncated, also returned.
int32_t cseq_player_set_tempo(Guest& g, uint32_t player, float tempo) {
  return set_us_per_tick(g, player, tempo, CompactSequence::quarters_per_tick);
}
GUEST_ROUTINE(cseq_player_set_tempo);

/// 0x00293128 cents_to_ratio: 2 to the cents/1200 by squaring the one-cent
/// factor, in single precision.
float cents_to_ratio(Guest& g, int32_t cents) {
  float r = seq_data::cents_start.get(g);
  float f = cents >= 0 ? seq_data::cent_up.get(g) : seq_data::cent_down.get(g);
  uint32_t n = cents >= 0 ? static_cast<uint32_t>(cents) : 0u - static_cast<uint32_t>(cents);
  while (n != 0) {
    if (n & 1) r = r * f;
    f = f * f;
    n >>= 1;
  }
  return r;
}
GUEST_ROUTINE(cents_to_ratio);

/// 0x00293178 cseq_player_play.
void cseq_player_play(Guest& g, uint32_t player) { post_event(g, queue_of(player), kSeqPlay, 0); }
GUEST_ROUTINE(cseq_player_play);

/// 0x002931A8 cseq_player_set_bank: a1 SoundBank.
void cseq_player_set_bank(Guest& g, uint32_t player, uint32_t bank) {
  post_event(g, queue_of(player), kSeqSetBank, 0, [&](uint32_t e) { g.write(e, ev::pointer, bank); });
}
GUEST_ROUTINE(cseq_player_set_bank);

/// 0x002931D8 cseq_player_set_channel_fx_mix: a1 channel, a2 level 0..127,
/// as controller 91.
void cseq_player_set_channel_fx_mix(Guest& g, uint32_t player, uint8_t channel, uint8_t level) {
  post_event(g, queue_of(player), kSeqPostedMidi, 0, [&](uint32_t e) {
    g.write(e, ev::status, static_cast<uint8_t>(0xB0 | channel));
    g.write(e, ev::data1, 91);
    g.write(e, ev::data2, level);
  });
}
GUEST_ROUTINE(cseq_player_set_channel_fx_mix);

/// 0x00293220 cseq_player_set_sequence: a1 a sequence opened anew (setting
/// one does not rewind it).
void cseq_player_set_sequence(Guest& g, uint32_t player, uint32_t seq) {
  post_event(g, queue_of(player), kSeqSetSequence, 0, [&](uint32_t e) { g.write(e, ev::pointer, seq); });
}
GUEST_ROUTINE(cseq_player_set_sequence);

/// 0x00293250 cseq_player_set_volume: a1 master volume 0..0x7FFF.
void cseq_player_set_volume(Guest& g, uint32_t player, int16_t volume) {
  post_event(g, queue_of(player), kSeqSetVolume, 0, [&](uint32_t e) { g.write(e, ev::volume, volume); });
}
GUEST_ROUTINE(cseq_player_set_volume);

/// 0x00293280 cseq_player_stop.
void cseq_player_stop(Guest& g, uint32_t player) { post_event(g, queue_of(player), kSeqStop, 0); }
GUEST_ROUTINE(cseq_player_stop);

}  // namespace game::audiolib
