// The standard MIDI sequence player (0x002936A8 .. 0x00293F6C, its stepping
// and tempo 0x00294FFC .. 0x00295128): the compact player's record and
// handler over a MidiSequence, with loop markers, no note durations and no
// rescaling on a tempo change. Nothing in the game creates one.
#include "game/audiolib/platform_calls.h"
#include "game/audiolib/seq.h"
#include "game/audiolib/seq_player_core.h"
#include "game/audiolib/sym.h"
#include "game/guest/registry.h"

namespace game::audiolib {

namespace {

using P = MidiSeqPlayer;
using S = MidiSequence;
using M = MidiSeqMarker;

constexpr int32_t kLoopForever = -1;

}  // namespace

/// 0x002936A8 midiseq_player_new: a1 SeqPlayerConfig.
void midiseq_player_new(Guest& g, uint32_t player, uint32_t config) {
  seq_player_create(g, player, config, sym::midiseq_player_handler);
  g.write(player, P::debug_flags, g.read(config, SeqPlayerConfig::debug_flags));
  g.write(player, P::loop_start, 0);
  g.write(player, P::loop_end, 0);
  g.write(player, P::loop_count, 0);
}
GUEST_ROUTINE(midiseq_player_new);

/// 0x0029382C midiseq_player_handler: as cseq_player_handler.
int32_t midiseq_player_handler(Guest& g, uint32_t player) { return seq_player_run(g, player, SeqKind::Midi); }
GUEST_ROUTINE(midiseq_player_handler);

/// 0x00293D68 midiseq_player_step: one event of the file.
void midiseq_player_step(Guest& g, uint32_t player) {
  uint32_t seq = g.read(player, P::sequence);
  if (seq == 0) return;
  guest::GuestFrame frame(g, AudioEvent::size);
  const uint32_t event = frame.addr();
  g.fill(event, 0, AudioEvent::size);
  midiseq_read_event(g, seq, event);
  switch (g.read(event, AudioEvent::type)) {
    case kSeqMidi: midiseq_player_handle_midi(g, player, event); break;
    case kSeqTempo: midiseq_player_handle_meta(g, player, event); break;
    case kSeqEnd:
      g.write(player, P::state, kSeqStopping);
      post_event(g, player + P::queue, kSeqStopDone, kAfterAllPending);
      return;
    default: report_failure(g); return;
  }
  midiseq_player_start(g, player);
}
GUEST_ROUTINE(midiseq_player_step);

/// 0x00293F6C midiseq_player_handle_midi: a1 a channel message, read or
/// posted; the file's own note-offs end the notes.
void midiseq_player_handle_midi(Guest& g, uint32_t player, uint32_t event) {
  int16_t type = g.read(event, AudioEvent::type);
  if (type != kSeqMidi && type != kSeqPostedMidi) report_failure(g);
  seq_handle_midi(g, player, event, SeqKind::Midi);
}
GUEST_ROUTINE(midiseq_player_handle_midi);

/// 0x00294FFC midiseq_player_start: posts the next SeqStep; a delay that
/// reaches the loop end moves the file to the loop start, so the event there
/// follows after it.
void midiseq_player_start(Guest& g, uint32_t player) {
  uint32_t seq = g.read(player, P::sequence);
  if (g.read(player, P::state) != kSeqPlaying || seq == 0) return;
  guest::GuestFrame frame(g, 4);
  if (midiseq_next_delta(g, seq, frame.addr()) == 0) return;
  uint32_t d = g.u32(frame.addr());
  int32_t count = g.read(player, P::loop_count);
  if (count != 0 && g.read(seq, S::ticks) + d >= g.read(g.read(player, P::loop_end), M::event_ticks)) {
    midiseq_set_location(g, seq, g.read(player, P::loop_start));
    if (count != kLoopForever) g.write(player, P::loop_count, count - 1);
  }
  uint32_t delay = d * static_cast<uint32_t>(g.read(player, P::us_per_tick));
  post_event(g, player + P::queue, kSeqStep, static_cast<int32_t>(delay));
}
GUEST_ROUTINE(midiseq_player_start);

/// 0x002950C4 midiseq_player_handle_meta: a tempo change; nothing pending is
/// rescaled.
void midiseq_player_handle_meta(Guest& g, uint32_t player, uint32_t event) {
  int32_t tempo = 0;
  if (tempo_of(g, event, &tempo)) midiseq_player_set_tempo(g, player, static_cast<float>(tempo));
}
GUEST_ROUTINE(midiseq_player_handle_meta);

/// 0x00295128 midiseq_player_set_tempo: a1 tempo (float bits); as
/// cseq_player_set_tempo over the MidiSequence.
int32_t midiseq_player_set_tempo(Guest& g, uint32_t player, float tempo) {
  return set_us_per_tick(g, player, tempo, S::quarters_per_tick);
}
GUEST_ROUTINE(midiseq_player_set_tempo);

}  // namespace game::audiolib
