// The compact-sequence player driven as the synthesizer drives it: its
// first calls, requests, timing, tempo changes, stop and end.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/audiolib/seq.h"
#include "game/audiolib/sym.h"
#include "game/audiolib/synth.h"
#include "game/guest/call.h"
#include "tests/audiolib/support/seq_player_fixture.h"

namespace audiotest {
namespace {

using namespace game::audiolib;
using game::guest::call_guest;
using P = CseqPlayer;

// 500000 microseconds per quarter note / 96 ticks is 5208.3; the fraction is dropped.
constexpr int32_t kTick96 = 5208;  // microseconds per tick at the default tempo, division 96
// Delta time 0, then the meta event that ends the track. It has no length byte, unlike the same
// event in a standard MIDI file.
const std::vector<uint8_t> kEnd = {0x00, 0xFF, 0x2F};

std::vector<uint8_t> cat(std::vector<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The player keeps the event it will handle next in its own record, outside the queue. That is why
// pending() and dues() don't show it.
int16_t next_type(guest::Guest& g) { return g.read(kPlayer + P::next_event, AudioEvent::type); }

using Due = std::pair<int16_t, int32_t>;  // type, due time on the player's clock

using CseqPlayerTest = SeqPlayerTest;

TEST_F(CseqPlayerTest, TheFirstCallHandlesTheFrameTick) {
  create();
  // The return value is the time until the player wants to be called again.
  EXPECT_EQ(handler(), kSeqFrameTickPeriod);
  EXPECT_EQ(clock(), kSeqFrameTickPeriod);
  EXPECT_EQ(next_type(g), kSeqFrameTick);
  // Handling the tick posts the following one, which is taken out at once as the next event, so
  // nothing remains queued.
  EXPECT_TRUE(pending().empty());
  EXPECT_EQ(g.read(kPlayer, P::us_per_tick), kSeqNoSequenceUsPerTick);
}

TEST_F(CseqPlayerTest, RequestsPostedBeforeTheFirstCallAreHandledInOrderInIt) {
  create();
  // The track waits 0x60 = 96 ticks, then plays key 60 at velocity 100. The byte after the
  // velocity is the note's length in ticks, here 0, so no separate note-off message follows.
  start({cat({{0x60, 0x90, 0x3C, 0x64, 0x00}, kEnd})});
  EXPECT_EQ(handler(), kSeqFrameTickPeriod);
  EXPECT_EQ(lib.reports, 0);
  EXPECT_EQ(state(), kSeqPlaying);
  EXPECT_EQ(g.read(kPlayer, P::sequence), kSequence);
  EXPECT_EQ(g.read(kPlayer, P::bank), bank);
  EXPECT_EQ(g.read(kPlayer, P::us_per_tick), kTick96);
  // The first step lies 96 x 5208 = 499968 microseconds ahead. The frame tick is due sooner and
  // has already become the next event.
  EXPECT_EQ(dues(), (std::vector<Due>{{kSeqStep, 96 * kTick96}}));
}

TEST_F(CseqPlayerTest, AFirstDeltaOfZeroPlaysInTheCallThatHandlesPlay) {
  create();
  // The second note, 96 ticks later, keeps the track from ending within the call under test.
  start({cat({{0x00, 0x90, 0x3C, 0x64, 0x00}, {0x60, 0x90, 0x3E, 0x64, 0x00}, kEnd})});
  handler();
  EXPECT_EQ(active().size(), 1u);
  EXPECT_EQ(updates_of(static_cast<int16_t>(FilterParam::StartVoiceFull)), 1);
}

TEST_F(CseqPlayerTest, ATempoChangeKeepsNoteOffsInTicksAndOtherEventsInTime) {
  create();
  // 0x83 0x60 is a variable-length delta: 3 x 128 + 96 = 480 ticks. That puts the step about 2.5
  // seconds away, well behind the note-off posted below.
  start({cat({{0x83, 0x60, 0x90, 0x3C, 0x64, 0x00}, kEnd})});
  handler();
  ASSERT_EQ(g.read(kPlayer, P::us_per_tick), kTick96);
  g.fill(kEventRecord, 0, AudioEvent::size);
  g.write(kEventRecord, AudioEvent::type, kSeqNoteOffDue);
  call_guest(g, sym::audio_event_post, queue(), kEventRecord, 10000);
  const int32_t step_due = pending().back().due;

  // The queue has its own copy of the note-off, so the same record can now describe the tempo
  // event. The meta event 0x51 carries its tempo in three bytes, high byte first: 250000 is 0x03
  // 0xD0 0x90.
  g.fill(kEventRecord, 0, AudioEvent::size);
  g.write(kEventRecord, AudioEvent::type, kSeqTempo);
  g.write(kEventRecord, seq_event::status, 0xFF);
  g.write(kEventRecord, seq_event::data1, 0x51);
  for (uint32_t i = 0; i < 3; i++)
    g.write_u8(kEventRecord + seq_event::tempo_bytes + i, (250000 >> (16 - 8 * i)) & 0xFF);
  // Called directly rather than through the queue, so the clock stands still and the due times
  // before and after can be compared.
  call_guest(g, sym::cseq_player_handle_meta, kPlayer, kEventRecord);

  // 250000 / 96 is 2604.2, cut to 2604.
  EXPECT_EQ(g.read(kPlayer, P::us_per_tick), 2604);
  std::vector<Pending> p = pending();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].type, kSeqNoteOffDue);
  // 10000 / 5208 is 1 whole tick, and one tick now lasts 2604. The remainder of the old tick is
  // lost.
  EXPECT_EQ(p[0].due, 2604);
  EXPECT_EQ(p[1].type, kSeqStep);
  // The step keeps its time in microseconds; the new tempo applies to deltas read after it.
  EXPECT_EQ(p[1].due, step_due);
}

TEST_F(CseqPlayerTest, NoteOffsOfOneTickComeBackFirstTakenFirstTheOthersInReverse) {
  create();
  start({cat({{0x83, 0x60, 0x90, 0x3C, 0x64, 0x00}, kEnd})});
  handler();
  ASSERT_EQ(g.read(kPlayer, P::us_per_tick), kTick96);
  for (uint32_t k = 1; k <= 3; k++) {  // all within the first tick
    g.fill(kEventRecord, 0, AudioEvent::size);
    g.write(kEventRecord, AudioEvent::type, kSeqNoteOffDue);
    // Each note-off carries its number in the word at offset 4, which pending() hands back as
    // word4.
    g.write_u32(kEventRecord + 4, k);
    // The delays 10000, 10001 and 10002 each make one whole tick of 5208, so all three move to the
    // same time and only their order can differ.
    call_guest(g, sym::audio_event_post, queue(), kEventRecord, static_cast<int32_t>(9999 + k));
  }
  g.fill(kEventRecord, 0, AudioEvent::size);
  g.write(kEventRecord, AudioEvent::type, kSeqTempo);
  g.write(kEventRecord, seq_event::status, 0xFF);
  g.write(kEventRecord, seq_event::data1, 0x51);
  for (uint32_t i = 0; i < 3; i++)
    g.write_u8(kEventRecord + seq_event::tempo_bytes + i, (250000 >> (16 - 8 * i)) & 0xFF);
  call_guest(g, sym::cseq_player_handle_meta, kPlayer, kEventRecord);

  std::vector<uint32_t> order;
  for (const Pending& p : pending())
    if (p.type == kSeqNoteOffDue) order.push_back(p.word4);
  // The order is that of a list in which each later event goes in right behind the first: 1, then
  // 1 2, then 1 3 2. Equal times in the queue keep the order in which they were requeued.
  EXPECT_EQ(order, (std::vector<uint32_t>{1, 3, 2})) << "all due at 2604: requeued in the side list's order";
}

TEST_F(CseqPlayerTest, ATempoChangeAfterATempoBelowTheDivisionLeavesNoteOffsWhereTheyAre) {
  create();
  start({cat({{0x83, 0x60, 0x90, 0x3C, 0x64, 0x00}, kEnd})});
  handler();
  // 50 / 96 is below 1 and truncates to 0. With no length for a tick, a waiting time can't be
  // turned into ticks, so the note-off has to stay at 10000.
  call_guest(g, sym::cseq_player_set_tempo, kPlayer, 50.0f);  // below the division: 0 per tick
  ASSERT_EQ(g.read(kPlayer, P::us_per_tick), 0);
  g.fill(kEventRecord, 0, AudioEvent::size);
  g.write(kEventRecord, AudioEvent::type, kSeqNoteOffDue);
  call_guest(g, sym::audio_event_post, queue(), kEventRecord, 10000);
  g.write(kEventRecord, AudioEvent::type, kSeqTempo);
  g.write(kEventRecord, seq_event::status, 0xFF);
  g.write(kEventRecord, seq_event::data1, 0x51);
  // The other two tempo bytes are still 0 from the fill, so the new tempo is 0x070000, or 458752
  // microseconds per quarter note.
  g.write_u8(kEventRecord + seq_event::tempo_bytes, 0x07);
  call_guest(g, sym::cseq_player_handle_meta, kPlayer, kEventRecord);
  EXPECT_EQ(pending().front().type, kSeqNoteOffDue);
  EXPECT_EQ(pending().front().due, 10000);
}

class CseqStopTest : public SeqPlayerTest {
 protected:
  void SetUp() override {
    SeqPlayerTest::SetUp();
    // The three sounds split the keyboard so that each note meets the stop differently: key 60 in
    // a short release, key 62 in a long one, and key 64 still held.
    const uint32_t short_release = banks.sound({.key_max = 60, .release = 20000});
    const uint32_t long_release = banks.sound({.key_min = 61, .key_max = 62, .release = 300000});
    const uint32_t held = banks.sound({.key_min = 63, .release = 20000});
    bank = banks.bank({banks.instrument({short_release, long_release, held})});
    create();
    // Keys 60 and 62 end after a tick, 64 is held; the next step is far away.
    start({cat({{0x00, 0x90, 0x3C, 0x64, 0x01, 0x00, 0x3E, 0x64, 0x01, 0x00, 0x40, 0x64, 0x60},
                {0x60, 0x41, 0x64, 0x01},
                kEnd})});
    // After one tick the note-offs of 60 and 62 have run. Their releases would end at 5208 + 20000
    // and 5208 + 300000, so all three voices are still active.
    run_until(kTick96);
    ASSERT_EQ(active().size(), 3u);
  }
};

TEST_F(CseqStopTest, StopReleasesOverFiftyMillisecondsAndClearsThePlayingEvents) {
  // Stop only posts a request; the state changes when the handler reaches it.
  call_guest(g, sym::cseq_player_stop, kPlayer);
  call_guest(g, sym::cseq_player_set_channel_fx_mix, kPlayer, 0, 40);
  handler();  // handles the frame tick at 16000 and the two requests
  constexpr int32_t kT = kSeqFrameTickPeriod;
  EXPECT_EQ(state(), kSeqStopping);
  // Key 60's release ends within 50 ms and is next; 62 and 64 end 50 ms after the stop.
  EXPECT_EQ(next_type(g), kSeqVoiceEnd);
  EXPECT_EQ(clock(), kTick96 + 20000);
  // Stop done is queued behind the two voice ends of the same time, so the voices are gone when
  // the state becomes stopped. The track's step and the note-off of key 64 are no longer there.
  EXPECT_EQ(dues(), (std::vector<Due>{{kSeqFrameTick, 2 * kT},
                                      {kSeqVoiceEnd, kT + kSeqStopRelease},
                                      {kSeqVoiceEnd, kT + kSeqStopRelease},
                                      {kSeqStopDone, kT + kSeqStopRelease}}));
  // One microsecond before the end the player must still be stopping, with key 60 already
  // finished.
  run_until(kT + kSeqStopRelease - 1);
  EXPECT_EQ(state(), kSeqStopping);
  EXPECT_EQ(active().size(), 2u);
  run_until(kT + kSeqStopRelease);
  EXPECT_EQ(state(), kSeqStopped);
  EXPECT_TRUE(active().empty());
  EXPECT_EQ(lib.reports, 0);
}

TEST_F(CseqStopTest, ASecondStopDoesNothing) {
  call_guest(g, sym::cseq_player_stop, kPlayer);
  handler();
  std::vector<Due> after_first = dues();
  call_guest(g, sym::cseq_player_stop, kPlayer);
  handler();
  EXPECT_EQ(count(kSeqStopDone), 1);
  EXPECT_EQ(state(), kSeqStopping);
  // A second set of voice ends or another stop done would make the queue longer instead of one
  // shorter.
  EXPECT_EQ(after_first.size(), dues().size() + 1);  // the next event was taken
}

TEST_F(CseqStopTest, PlayWhileStoppingResumes) {
  call_guest(g, sym::cseq_player_stop, kPlayer);
  handler();
  call_guest(g, sym::cseq_player_play, kPlayer);
  handler();
  EXPECT_EQ(state(), kSeqPlaying);
  EXPECT_EQ(count(kSeqStep), 1);
  // The stop done of the first stop is still queued. It must have no effect once the player is no
  // longer stopping.
  run_until(kSeqFrameTickPeriod + kSeqStopRelease);  // past the stale SeqStopDone
  EXPECT_EQ(state(), kSeqPlaying);
}

TEST_F(CseqPlayerTest, AfterTheEndTheVoicesSoundUntilStopDone) {
  create();
  start({cat({{0x00, 0x90, 0x3C, 0x64, 0x00}, kEnd})});
  handler();
  // Note and end of track both have delta 0, so the end is reached in the first call. Stop done
  // then waits until the frame tick's time, and the voice sounds up to there.
  EXPECT_EQ(state(), kSeqStopping);
  EXPECT_EQ(count(kSeqStep), 0);
  run_until(kSeqFrameTickPeriod - 1);
  EXPECT_EQ(active().size(), 1u);
  EXPECT_EQ(updates_of(static_cast<int16_t>(FilterParam::StopVoice)), 0);
  run_until(kSeqFrameTickPeriod);
  EXPECT_EQ(state(), kSeqStopped);
  EXPECT_TRUE(active().empty());
  EXPECT_EQ(updates_of(static_cast<int16_t>(FilterParam::StopVoice)), 1);
}

TEST_F(CseqPlayerTest, AnEmptyQueueWakesUpByTheTick) {
  create();
  handler();
  // The pool lost the pending tick: the queue is empty behind the next event.
  g.write(kPlayer + P::next_event, AudioEvent::type, kSeqSetVolume);
  // Overwriting the next event by hand removes the last tick. Without a replacement the player
  // would have no time to return and would not be called again.
  g.write(kPlayer + P::next_event, seq_event::volume, 0x4000);
  EXPECT_EQ(handler(), kSeqFrameTickPeriod);
  EXPECT_EQ(next_type(g), kSeqFrameTick);
  EXPECT_EQ(handler(), kSeqFrameTickPeriod);
  // The new tick keeps itself going: it is posted again and taken as the next event in the same
  // call.
  EXPECT_EQ(pending().size(), 0u);
}

}  // namespace
}  // namespace audiotest
