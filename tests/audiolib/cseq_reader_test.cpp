// The compact sequence reader over track bytes: events, delta times,
// back-references, the merge of tracks and the loops.
#include <gtest/gtest.h>

#include <vector>

#include "game/audiolib/seq.h"
#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "tests/audiolib/support/seq_fixture.h"
#include "tests/support/guest_test.h"

namespace audiotest {
namespace {

using namespace game::audiolib;
using game::guest::call_guest;
using S = CompactSequence;
namespace ev = seq_event;

// Writes small hand-made tracks into guest memory, opens them with the guest's compact sequence
// reader and compares the events it returns. Read is the host copy of one event: next() clears the
// guest record, calls the reader and copies the fields out, and read_all() repeats that until no
// track is valid or a limit is reached. Data must be in place before cseq_new, which already
// consumes the first delta of a track. Fields a test leaves out of an expected Read are compared
// as 0.
struct Read {
  int16_t type;
  uint32_t delta;
  uint8_t status = 0, d1 = 0, d2 = 0;
  uint32_t duration = 0;
  friend bool operator==(const Read&, const Read&) = default;
  friend std::ostream& operator<<(std::ostream& o, const Read& r) {
    // The int{} casts make gtest print status and data bytes as numbers; streamed as uint8_t they
    // would come out as characters.
    return o << "{type " << r.type << " delta " << r.delta << " status " << int{r.status} << " " << int{r.d1} << " "
             << int{r.d2} << " duration " << r.duration << "}";
  }
};

class CseqReaderTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    write_seq_constants(g);
  }
  void open(const std::vector<std::vector<uint8_t>>& tracks) {
    write_cseq_data(g, kSequenceData, tracks);
    call_guest(g, sym::cseq_new, kSequence, kSequenceData);
  }
  Read next() {
    // Clears what the previous event left, so a field the reader does not write reads as 0 and not
    // as an old value.
    g.fill(kEventRecord, 0, AudioEvent::size);
    call_guest(g, sym::cseq_next_event, kSequence, kEventRecord);
    Read r{g.read(kEventRecord, AudioEvent::type), g.read(kEventRecord, ev::delta)};
    // The remaining fields are copied for MIDI events alone; for other types they keep their zero
    // defaults, which lets a row give just type and delta.
    if (r.type == kSeqMidi) {
      r.status = g.read(kEventRecord, ev::status);
      r.d1 = g.read(kEventRecord, ev::data1);
      r.d2 = g.read(kEventRecord, ev::data2);
      r.duration = g.read(kEventRecord, ev::duration);
    }
    return r;
  }
  // The limit ends the read for a track that loops forever, where valid_tracks never becomes 0.
  std::vector<Read> read_all(size_t limit = 64) {
    std::vector<Read> out;
    while (g.read(kSequence, S::valid_tracks) != 0 && out.size() < limit) out.push_back(next());
    return out;
  }
  // The sequence data begins with one word per track, the track's offset from the start of the
  // data.
  uint32_t track_start(uint32_t track) { return kSequenceData + g.u32(kSequenceData + 4 * track); }
};

TEST_F(CseqReaderTest, TracksReadAsTheirEvents) {
  struct Case {
    const char* name;
    std::vector<uint8_t> track;
    std::vector<Read> events;
  };
  // Deltas and durations hold seven bits per byte, with the top bit meaning that more follow: 81
  // 00 is 1 * 128 + 0 = 128. In the back-reference row FE stands at index 17, and 17 - 16 = 1 is
  // where 90 3C 64 begins; the 0x20 after the escape is then read as the new note's duration.
  const Case cases[] = {
      {"a note with its duration, then the end",
       {0x00, 0x90, 0x3C, 0x64, 0x10, 0x00, 0xFF, 0x2F},
       {{kSeqMidi, 0, 0x90, 60, 100, 16}, {kSeqEnd, 0}}},
      {"an empty continuation byte is a delta of 0",
       {0x80, 0x00, 0xC0, 0x05, 0x81, 0x00, 0xFF, 0x2F},
       {{kSeqMidi, 0, 0xC0, 5, 0}, {kSeqEnd, 128}}},
      {"FE FE is one FE", {0x00, 0xC0, 0xFE, 0xFE, 0x00, 0xFF, 0x2F}, {{kSeqMidi, 0, 0xC0, 0xFE, 0}, {kSeqEnd, 0}}},
      {"a back-reference copies three bytes from 16 before it",
       {0x00, 0x90, 0x3C, 0x64, 0x10, 0x00, 0xB0, 0x07, 0x64, 0x00, 0xB0, 0x0A, 0x40,
        0x00, 0xC0, 0x05, 0x00, 0xFE, 0x00, 0x10, 0x03, 0x20, 0x00, 0xFF, 0x2F},
       {{kSeqMidi, 0, 0x90, 60, 100, 16},
        {kSeqMidi, 0, 0xB0, 7, 100},
        {kSeqMidi, 0, 0xB0, 10, 64},
        {kSeqMidi, 0, 0xC0, 5, 0},
        {kSeqMidi, 0, 0x90, 60, 100, 0x20},
        {kSeqEnd, 0}}},
      {"running status carries the last status",
       {0x00, 0x90, 0x3C, 0x64, 0x01, 0x05, 0x3E, 0x50, 0x02, 0x00, 0xFF, 0x2F},
       {{kSeqMidi, 0, 0x90, 60, 100, 1}, {kSeqMidi, 5, 0x90, 62, 80, 2}, {kSeqEnd, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open({c.track});
    EXPECT_EQ(read_all(), c.events);
  }
}

TEST_F(CseqReaderTest, ACopyCountOfZeroCopies256Bytes) {
  std::vector<uint8_t> track(300, 0);
  // Byte 254 of this run is itself FE. It has to come back as plain data when copied, since copied
  // bytes are not searched for escapes; reading the run directly from the start would take it for
  // one.
  for (uint32_t i = 0; i < 256; i++) track[i] = static_cast<uint8_t>(i);
  const uint8_t escape[] = {0xFE, 0x01, 0x00, 0x00, 0x77};  // 256 bytes from 256 before
  for (uint32_t i = 0; i < 5; i++) track[256 + i] = escape[i];
  open({track});
  // cseq_new read the first delta (byte 0); point the track at the escape.
  g.write(kSequence, S::track_pos[0], track_start(0) + 256);
  for (uint32_t i = 0; i < 256; i++) ASSERT_EQ(call_guest<uint32_t>(g, sym::cseq_get_byte, kSequence, 0), i);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::cseq_get_byte, kSequence, 0), 0x77u);
}

TEST_F(CseqReaderTest, TracksDueTogetherComeInTrackOrder) {
  open({{0x0A, 0x90, 0x3C, 0x64, 0x00, 0x05, 0xFF, 0x2F}, {0x0A, 0x90, 0x3E, 0x64, 0x00, 0x10, 0xFF, 0x2F}});
  uint32_t out = kEventRecord + 0x40;
  // This looks ahead without consuming: the first event read afterwards still carries the full
  // delta of 10.
  ASSERT_EQ(call_guest<int32_t>(g, sym::cseq_next_delta, kSequence, out), 1);
  EXPECT_EQ(g.u32(out), 10u);
  // Each delta counts from the event before it in the merged order. Both notes fall at tick 10, so
  // the second has delta 0; the tracks end at ticks 15 and 26, giving 5 and 11. The last track to
  // end reports kSeqEnd, the earlier one kSeqTrackEnd.
  EXPECT_EQ(read_all(),
            (std::vector<Read>{
                {kSeqMidi, 10, 0x90, 60, 100}, {kSeqMidi, 0, 0x90, 62, 100}, {kSeqTrackEnd, 5}, {kSeqEnd, 11}}));
  EXPECT_EQ(call_guest<int32_t>(g, sym::cseq_next_delta, kSequence, out), 0);
}

// delta, note-on 60 (8 bytes back to its delta from the loop end's payload end), loop end.
std::vector<uint8_t> loop_track(uint8_t initial, uint8_t current) {
  // The current count is byte 9. The offset 0x0E is taken back from the end of the four offset
  // bytes, index 14, so the jump lands on index 0, the note's delta.
  return {0x00, 0x90, 0x3C, 0x64, 0x00, 0x00, 0xFF, 0x2D, initial, current, 0x00, 0x00, 0x00, 0x0E, 0x00, 0xFF, 0x2F};
}

TEST_F(CseqReaderTest, ALoopJumpsItsCountThenFallsThroughReloaded) {
  open({loop_track(2, 2)});
  const uint32_t count_byte = track_start(0) + 9;
  std::vector<int> counts;
  int notes = 0;
  // The reader counts down in the sequence data itself, so the byte is sampled after each loop
  // end: 2 to 1 and jump, 1 to 0 and jump, then at 0 it is reloaded with 2 and the track runs on.
  // Two jumps make three notes; the bound of 10 stops a loop that fails to end.
  while (g.read(kSequence, S::valid_tracks) != 0 && notes < 10) {
    Read r = next();
    if (r.type == kSeqMidi) notes++;
    if (r.type == kSeqLoopEnd) counts.push_back(g.u8(count_byte));
  }
  EXPECT_EQ(notes, 3);
  EXPECT_EQ(counts, (std::vector<int>{1, 0, 2}));
}

TEST_F(CseqReaderTest, ALoopCountOf0xFFJumpsEveryTimeWithoutAWrite) {
  open({loop_track(0xFF, 0xFF)});
  // The events alternate between note and loop end, so 40 reads hold 20 loop ends.
  std::vector<Read> events = read_all(40);
  int loop_ends = 0;
  for (const Read& r : events) loop_ends += r.type == kSeqLoopEnd;
  EXPECT_EQ(loop_ends, 20);
  EXPECT_EQ(g.u8(track_start(0) + 9), 0xFF);
  EXPECT_NE(g.read(kSequence, S::valid_tracks), 0u);
}

// A meta event resets the running status to 0, although the note before it had set 0x90. The loop
// end row has a current count of 0, so it falls through and the byte after it is the next one
// read.
TEST_F(CseqReaderTest, AfterAMetaEventTheNextMessageCarriesItsStatus) {
  struct Case {
    const char* name;
    std::vector<uint8_t> meta;
    int16_t type;
  };
  const Case cases[] = {
      {"tempo", {0xFF, 0x51, 0x07, 0xA1, 0x20}, kSeqTempo},
      {"loop start", {0xFF, 0x2E, 0x00, 0x00}, kSeqLoopStart},
      {"loop end", {0xFF, 0x2D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, kSeqLoopEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> track = {0x00, 0x90, 0x3C, 0x64, 0x00, 0x00};
    track.insert(track.end(), c.meta.begin(), c.meta.end());
    // A data byte where a status would be: read with running status 0.
    track.insert(track.end(), {0x00, 0x3E, 0x50, 0x00, 0xFF, 0x2F});
    open({track});
    next();
    EXPECT_EQ(next().type, c.type);
    EXPECT_EQ(g.read(kSequence, S::running_status[0]), 0);
    Read r = next();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.d1, 0x3E);
  }
}

// The bytes 07 A1 20 are kept in stream order; as one number they are 500000, the microseconds per
// quarter note.
TEST_F(CseqReaderTest, ATempoEventCarriesItsThreeBytes) {
  open({{0x00, 0xFF, 0x51, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F}});
  EXPECT_EQ(next().type, kSeqTempo);
  EXPECT_EQ(g.read(kEventRecord, ev::status), 0xFF);
  EXPECT_EQ(g.read(kEventRecord, ev::data1), 0x51);
  for (uint32_t i = 0; i < 3; i++)
    EXPECT_EQ(g.u8(kEventRecord + ev::tempo_bytes + i), (std::vector<int>{0x07, 0xA1, 0x20}[i]));
}

TEST_F(CseqReaderTest, AMarkerHoldsThePositionBeforeTheEventAtItsTick) {
  // The notes lie at ticks 0, 10 and 20. A marker asked for at 15 stops after the note at 10, so
  // the first event read from it is note 0x40 at tick 20.
  open({{0x00, 0x90, 0x3C, 0x64, 0x00, 0x0A, 0x90, 0x3E, 0x64, 0x00, 0x0A, 0x90, 0x40, 0x64, 0x00, 0x00, 0xFF, 0x2F}});
  call_guest(g, sym::cseq_new_marker, kSequence, kMarkers, 15u);
  call_guest(g, sym::cseq_set_location, kSequence, kMarkers);
  Read r = next();
  EXPECT_EQ(r.d1, 0x40);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::cseq_get_ticks, kSequence), 20u);
}

}  // namespace
}  // namespace audiotest

namespace audiotest {
namespace {

// At 500000 microseconds per quarter note, 96 ticks last 0.5 seconds when a quarter has 96 ticks,
// so both directions have exact answers.
TEST_F(CseqReaderTest, TicksAndSecondsConvertAtATempo) {
  open({{0x00, 0xFF, 0x2F}});
  EXPECT_FLOAT_EQ(call_guest<float>(g, sym::cseq_ticks_to_seconds, kSequence, 96, 500000u), 0.5f);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::cseq_seconds_to_ticks, kSequence, 0.5f, 500000u), 96u);
}

}  // namespace
}  // namespace audiotest
