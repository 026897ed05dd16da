// Standard MIDI files: the reader over files a small writer builds from the
// published file format, and the player's loops and end of data.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/audiolib/seq.h"
#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "tests/audiolib/support/seq_player_fixture.h"

namespace audiotest {
namespace {

using namespace game::audiolib;
using game::guest::call_guest;
using S = MidiSequence;
using M = MidiSeqMarker;
namespace ev = seq_event;

// Format 0 (or as told), one track, with running status where the writer may use it.
class SmfWriter {
 public:
  explicit SmfWriter(uint16_t division, uint16_t format = 0) : m_division(division), m_format(format) {}
  // Appends one channel message. The default d2 of -1 leaves out the second data byte, as a
  // program change needs. A status equal to the previous one is not written again, so a second
  // 0x90 in a row adds only its delta and data bytes.
  SmfWriter& channel(uint32_t delta, uint8_t status, uint8_t d1, int d2 = -1) {
    var_len(delta);
    if (status != m_running) m_track.push_back(status);
    m_running = status;
    m_track.push_back(d1);
    if (d2 >= 0) m_track.push_back(static_cast<uint8_t>(d2));
    return *this;
  }
  SmfWriter& tempo(uint32_t delta, uint32_t us) {
    var_len(delta);
    // The tempo goes out as three bytes, high byte first: 400000 becomes 06 1A 80. A value above
    // 24 bits would lose its top bits.
    m_track.insert(m_track.end(), {0xFF, 0x51, 0x03, static_cast<uint8_t>(us >> 16), static_cast<uint8_t>(us >> 8),
                                   static_cast<uint8_t>(us)});
    m_running = 0;  // a meta event cancels running status
    return *this;
  }
  SmfWriter& end(uint32_t delta) {
    // Only this call puts an end event in the track; a test that wants the data simply to run out
    // goes straight to bytes().
    var_len(delta);
    m_track.insert(m_track.end(), {0xFF, 0x2F, 0x00});
    return *this;
  }
  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
      // Every multi-byte header field of a MIDI file is big-endian, whatever the host's order.
      for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
    };
    auto u16 = [&](uint16_t v) {
      out.push_back(static_cast<uint8_t>(v >> 8));
      out.push_back(static_cast<uint8_t>(v));
    };
    // The header chunk takes 14 bytes, with the format field at offsets 8 and 9, and the track's
    // own chunk header takes 8 more. Events therefore start at offset 22, which the tests check
    // against.
    u32(0x4D546864);
    u32(6);
    u16(m_format);
    u16(1);
    u16(m_division);
    u32(0x4D54726B);
    u32(static_cast<uint32_t>(m_track.size()));
    out.insert(out.end(), m_track.begin(), m_track.end());
    return out;
  }

 private:
  // Writes v in groups of seven bits, highest first, with the top bit set on all but the last
  // byte. The loop collects the groups from the low end, so they are emitted backwards: 200 gives
  // 0x48 and 1, written as 81 48. Zero still takes one byte, and 32 bits need at most the five
  // groups reserved.
  void var_len(uint32_t v) {
    uint8_t groups[5];
    int n = 0;
    do {
      groups[n++] = v & 0x7F;
      v >>= 7;
    } while (v != 0);
    while (n-- > 0) m_track.push_back(static_cast<uint8_t>(groups[n] | (n > 0 ? 0x80 : 0)));
  }
  uint16_t m_division;
  uint16_t m_format;
  uint8_t m_running = 0;
  std::vector<uint8_t> m_track;
};

// Copies the file into guest memory at kSequenceData and returns its length, which open passes on
// to midiseq_new.
int32_t put(guest::Guest& g, const std::vector<uint8_t>& file) {
  for (uint32_t i = 0; i < file.size(); i++) g.write_u8(kSequenceData + i, file[i]);
  return static_cast<int32_t>(file.size());
}

// The fields of an event that the tests compare. The stream operator lets a failed comparison
// print them as numbers rather than raw bytes.
struct Read {
  int16_t type;
  uint32_t delta;
  uint8_t status, d1, d2;
  friend bool operator==(const Read&, const Read&) = default;
  friend std::ostream& operator<<(std::ostream& o, const Read& r) {
    return o << "{type " << r.type << " delta " << r.delta << " " << int{r.status} << " " << int{r.d1} << " "
             << int{r.d2} << "}";
  }
};

class MidiSeqTest : public SeqPlayerTest {
 protected:
  void open(const std::vector<uint8_t>& file) {
    call_guest(g, sym::midiseq_new, kSequence, kSequenceData, put(g, file));
  }
  Read next() {
    // Clearing the record first makes a field the reader leaves alone read as 0 instead of holding
    // the previous event's value; the one-byte program change is compared with a second data byte
    // of 0.
    g.fill(kEventRecord, 0, AudioEvent::size);
    call_guest(g, sym::midiseq_read_event, kSequence, kEventRecord);
    return {g.read(kEventRecord, AudioEvent::type), g.read(kEventRecord, ev::delta), g.read(kEventRecord, ev::status),
            g.read(kEventRecord, ev::data1), g.read(kEventRecord, ev::data2)};
  }
  // A player over the opened file, bank and play posted.
  void play_midi() {
    driver = open_audio();
    g.fill(kPlayerConfig, 0, SeqPlayerConfig::size);
    // The looping test starts up to 12 notes without a note-off, so the player needs more than 12
    // voice states.
    g.write(kPlayerConfig, SeqPlayerConfig::max_voices, 16);
    g.write(kPlayerConfig, SeqPlayerConfig::max_events, 192);
    g.write(kPlayerConfig, SeqPlayerConfig::channels, 16);
    g.write(kPlayerConfig, SeqPlayerConfig::heap, kHeapRecord);
    call_guest(g, sym::midiseq_player_new, kPlayer, kPlayerConfig);
    // Only the player's creation and its handler are specific to MIDI files; the sequence, bank
    // and play calls are those of the compact-sequence player.
    call_guest(g, sym::cseq_player_set_sequence, kPlayer, kSequence);
    call_guest(g, sym::cseq_player_set_bank, kPlayer, bank);
    call_guest(g, sym::cseq_player_play, kPlayer);
  }
  uint32_t open_audio() { return lib.open({.voices = 8, .updates = 128}); }
  int32_t midi_handler() { return call_guest<int32_t>(g, sym::midiseq_player_handler, kPlayer); }
  void midi_run_until(int32_t t) {
    // Stops once the clock has passed t; the cap on calls keeps a clock that stands still from
    // hanging the test.
    for (int i = 0; i < 10000 && clock() <= t; i++) midi_handler();
  }
};

TEST_F(MidiSeqTest, AFileWrittenFromTheFormatReadsBackEventForEvent) {
  SmfWriter w(96);
  w.tempo(0, 400000)
      .channel(0, 0xC0, 5)
      .channel(0, 0x90, 60, 100)
      .channel(48, 0x90, 64, 90)  // running status
      .channel(48, 0x90, 60, 0)   // a note-off as a note-on of velocity 0
      .channel(200, 0x80, 64, 64)
      .channel(0, 0xE1, 0x00, 0x40)
      .end(10);
  open(w.bytes());
  EXPECT_EQ(g.read(kSequence, S::division), 96);
  EXPECT_EQ(g.read(kSequence, S::quarters_per_tick), 1.0f / 96.0f);
  EXPECT_EQ(g.read(kSequence, S::track_start), kSequenceData + 22);
  std::vector<Read> got;
  // Eight reads for the eight events written, so the last one is the end event.
  for (int i = 0; i < 8; i++) got.push_back(next());
  EXPECT_EQ(got, (std::vector<Read>{{kSeqTempo, 0, 0xFF, 0x51, 3},
                                    {kSeqMidi, 0, 0xC0, 5, 0},
                                    {kSeqMidi, 0, 0x90, 60, 100},
                                    {kSeqMidi, 48, 0x90, 64, 90},
                                    {kSeqMidi, 48, 0x90, 60, 0},
                                    {kSeqMidi, 200, 0x80, 64, 64},
                                    {kSeqMidi, 0, 0xE1, 0, 0x40},
                                    {kSeqEnd, 10, 0xFF, 0x2F, 0}}));
  EXPECT_EQ(g.u8(kEventRecord + ev::tempo_bytes), 0);  // the end's payload is its length only
  // The ticks are the sum of all deltas, the end's included: 48 + 48 + 200 + 10 = 306.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::midiseq_get_ticks, kSequence), 306u);
  EXPECT_EQ(call_guest<int32_t>(g, sym::midiseq_next_delta, kSequence, kEventRecord), 0);
}

TEST_F(MidiSeqTest, FormatOneStopsAfterTheFormatField) {
  // Recognizable values go in before the open, so that a field the reader skips can be told from
  // one it writes.
  g.write(kSequence, S::track_start, 0x1234);
  g.write(kSequence, S::division, 7);
  g.write(kSequence, S::quarters_per_tick, 0.25f);
  open(SmfWriter(96, 1).end(0).bytes());
  EXPECT_EQ(g.read(kSequence, S::track_start), 0x1234u);
  EXPECT_EQ(g.read(kSequence, S::division), 7);
  EXPECT_EQ(g.read(kSequence, S::quarters_per_tick), 0.25f);
  // The cursor rests just behind the format field: 4 bytes of chunk id, 4 of length and 2 of
  // format.
  EXPECT_EQ(g.read(kSequence, S::cursor), kSequenceData + 10);
}

// Notes of keys 60, 61, 62, 63 at ticks 0, 10, 20, 30, the end at 40; a loop from 10 to 30.
std::vector<uint8_t> looped_file() {
  SmfWriter w(96);
  // No note gets a note-off, so the test can recognize new notes by the growth of the active voice
  // list.
  for (uint8_t k = 0; k < 4; k++) w.channel(k == 0 ? 0 : 10, 0x90, static_cast<uint8_t>(60 + k), 100);
  return w.end(10).bytes();
}

// The event at the loop's start tick is replayed and the one at its end tick waits until the loop
// is done. With a count of 2, keys 61 and 62 sound three times before 63; -1 repeats without end
// and 0 plays straight through.
TEST_F(MidiSeqTest, TheLoopCountSaysHowOftenTheLoopRepeats) {
  struct Case {
    int32_t count;
    size_t notes;  // played within the run
    std::vector<int> keys;
  };
  const Case cases[] = {
      {2, 8, {60, 61, 62, 61, 62, 61, 62, 63}},
      {-1, 12, {60, 61, 62, 61, 62, 61, 62, 61, 62, 61, 62, 61}},
      {0, 4, {60, 61, 62, 63}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // Each case needs a fresh fixture, or voices and player state from the case before would carry
    // over.
    fakes.restore();
    SetUp();
    open(looped_file());
    const uint32_t start = kMarkers, end = kMarkers + 0x100;
    call_guest(g, sym::midiseq_new_marker, kSequence, start, 10u);
    call_guest(g, sym::midiseq_new_marker, kSequence, end, 30u);
    EXPECT_EQ(g.read(end, M::event_ticks), 30u);
    play_midi();
    // The loop is written straight into the player record, after the player is created and before
    // its handler first runs.
    g.write(kPlayer, MidiSeqPlayer::loop_start, start);
    g.write(kPlayer, MidiSeqPlayer::loop_end, end);
    g.write(kPlayer, MidiSeqPlayer::loop_count, c.count);
    std::vector<int> keys;
    // The note count ends the endless case; the limit of 400 calls ends a run that yields too few
    // notes.
    for (int i = 0; i < 400 && keys.size() < c.notes; i++) {
      size_t before = active().size();
      midi_handler();
      std::vector<uint32_t> a = active();
      // One handler call may start several notes, so every entry behind the old size is taken, in
      // list order.
      for (size_t j = before; j < a.size(); j++) keys.push_back(g.read(a[j], SeqVoiceState::key));
    }
    EXPECT_EQ(keys, c.keys);
  }
}

TEST_F(MidiSeqTest, AtTheEndOfTheDataNoStepFollowsAndTheStateStaysPlaying) {
  // Without an end event, only the length in the track's chunk header tells where the data stops.
  std::vector<uint8_t> file = SmfWriter(96).channel(0, 0x90, 60, 100).channel(10, 0x80, 60, 0).bytes();
  open(file);
  play_midi();
  // At 500000 us per quarter the last event, at tick 10 of 96, falls near 52 ms, so 200 ms lies
  // well past it.
  midi_run_until(200000);
  EXPECT_EQ(call_guest<int32_t>(g, sym::midiseq_next_delta, kSequence, kEventRecord), 0);
  EXPECT_EQ(state(), kSeqPlaying);
  for (const Pending& p : pending()) EXPECT_NE(p.type, kSeqStep);
  EXPECT_EQ(lib.reports, 0);
}

}  // namespace
}  // namespace audiotest
