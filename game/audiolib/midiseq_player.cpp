// The standard MIDI sequence player (0x002936A8 .. 0x00293F6C): the
// compact player's record and handler over a MidiSequence, with loop
// markers, no note durations and no rescaling on a tempo change. Nothing in
// the game creates one.
#include "game/audiolib/platform_calls.h"
#include "game/audiolib/seq.h"
#include "game/audiolib/seq_player_core.h"
#include "game/audiolib/sym.h"
#include "game/guest/registry.h"

namespace game::audiolib {

namespace {

using P = MidiSeqPlayer;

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
    case kSeqMidi:
      midiseq_player_handle_midi(g, player, event);
      break;
    case kSeqTempo:
      midiseq_player_handle_meta(g, player, event);
      break;
    case kSeqEnd:
      g.write(player, P::state, kSeqStopping);
      post_event(g, player + P::queue, kSeqStopDone, kAfterAllPending);
      return;
    default:
      report_failure(g);
      return;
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

}  // namespace game::audiolib
