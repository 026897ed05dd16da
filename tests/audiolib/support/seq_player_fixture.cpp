/*
 * Drives a sequence player in guest memory by calling library functions and reading the player's
 * records back. SetUp() prepares memory, constants and a bank, create() opens the library and
 * makes the player, and start() gives it a sequence; handler calls then advance it. The queries
 * read live guest state, so their answers can change with each handler call.
 */
#include "tests/audiolib/support/seq_player_fixture.h"

#include "game/audiolib/seq.h"
#include "game/audiolib/sym.h"
#include "game/guest/call.h"

namespace audiotest {

using namespace game::audiolib;
using game::guest::call_guest;
using P = CseqPlayer;

void SeqPlayerTest::SetUp() {
  // Guest memory must be ready before the constants and the bank are written to it.
  m_guest.set_up();
  lib.set_up();
  write_seq_constants(g);
  sound = banks.sound({});
  bank = banks.bank({banks.instrument({sound})});
}

void SeqPlayerTest::create(uint32_t osc_setup, uint32_t osc_update, uint32_t osc_stop) {
  driver = lib.open({.voices = 8, .updates = 128});
  g.fill(kPlayerConfig, 0, SeqPlayerConfig::size);
  g.write(kPlayerConfig, SeqPlayerConfig::max_voices, 16);
  g.write(kPlayerConfig, SeqPlayerConfig::max_events, 192);
  g.write(kPlayerConfig, SeqPlayerConfig::channels, 16);
  g.write(kPlayerConfig, SeqPlayerConfig::heap, kHeapRecord);
  g.write(kPlayerConfig, SeqPlayerConfig::osc_setup, osc_setup);
  g.write(kPlayerConfig, SeqPlayerConfig::osc_update, osc_update);
  g.write(kPlayerConfig, SeqPlayerConfig::osc_stop, osc_stop);
  call_guest(g, sym::cseq_player_new, kPlayer, kPlayerConfig);
}

int32_t SeqPlayerTest::handler() { return call_guest<int32_t>(g, sym::cseq_player_handler, kPlayer); }

void SeqPlayerTest::run_until(int32_t t) {
  // A call is still made while the clock equals t, so events due exactly then are handled; the cap
  // of 10000 ends the loop if the clock stops advancing.
  for (int i = 0; i < 10000 && clock() <= t; i++) handler();
}

int32_t SeqPlayerTest::clock() { return g.read(kPlayer, P::clock); }
int32_t SeqPlayerTest::state() { return call_guest<int32_t>(g, sym::cseq_player_get_state, kPlayer); }
uint32_t SeqPlayerTest::queue() const { return kPlayer + P::queue; }
std::vector<Pending> SeqPlayerTest::pending() { return pending_events(g, queue()); }
// Queue times are relative to the present clock: at clock 1000 an event 50 away gives 1050.
int32_t SeqPlayerTest::due_of(const Pending& p) { return clock() + p.due; }

void SeqPlayerTest::start(const std::vector<std::vector<uint8_t>>& tracks, uint32_t division) {
  // The data must be in place before the sequence is opened over it, and the sequence opened
  // before the player receives it.
  write_cseq_data(g, kSequenceData, tracks, division);
  call_guest(g, sym::cseq_new, kSequence, kSequenceData);
  call_guest(g, sym::cseq_player_set_sequence, kPlayer, kSequence);
  call_guest(g, sym::cseq_player_set_bank, kPlayer, bank);
  call_guest(g, sym::cseq_player_play, kPlayer);
}

std::vector<std::pair<int16_t, int32_t>> SeqPlayerTest::dues() {
  std::vector<std::pair<int16_t, int32_t>> out;
  for (const Pending& p : pending()) out.push_back({p.type, due_of(p)});
  return out;
}

int SeqPlayerTest::count(int16_t type) {
  int n = 0;
  for (const Pending& p : pending()) n += p.type == type;
  return n;
}

std::vector<uint32_t> SeqPlayerTest::active() {
  std::vector<uint32_t> out;
  for (uint32_t s = g.read(kPlayer, P::active_voices); s != 0 && out.size() < 64; s = g.read(s, SeqVoiceState::next))
    out.push_back(s);
  return out;
}

uint32_t SeqPlayerTest::channel(uint8_t c) {
  return g.read(kPlayer, P::channel_states) + static_cast<uint32_t>(c) * SeqChannelState::size;
}

void SeqPlayerTest::midi(uint8_t status, uint8_t d1, uint8_t d2) {
  // The shared record is cleared so nothing from an earlier message remains, then passed straight
  // to the MIDI handler instead of being posted to the queue.
  g.fill(kEventRecord, 0, AudioEvent::size);
  g.write(kEventRecord, AudioEvent::type, kSeqPostedMidi);
  g.write(kEventRecord, seq_event::status, status);
  g.write(kEventRecord, seq_event::data1, d1);
  g.write(kEventRecord, seq_event::data2, d2);
  call_guest(g, sym::cseq_player_handle_midi, kPlayer, kEventRecord);
}

int SeqPlayerTest::updates_of(int16_t type) {
  // These are updates recorded by the faked mixer, not events in the player's queue.
  int n = 0;
  for (const QueuedUpdate& u : lib.chain.updates()) n += u.type == type;
  return n;
}

}  // namespace audiotest
