// The load filter's pulls: what each wave type emits for a pull, how loops
// are played and counted, and the silence past a wave's end.
#include <gtest/gtest.h>

#include "game/audiolib/sym.h"
#include "game/audiolib/synth.h"
#include "game/audiolib/wave.h"
#include "game/guest/call.h"
#include "game/records/audiolib/audio_cmd.h"
#include "game/sound/sym.h"
#include "lib/guest/address.h"
#include "tests/audiolib/support/synth_fixture.h"
#include "tests/audiolib/support/voice_data.h"

namespace audiotest {
namespace {

using namespace game::audiolib;
using game::guest::call_guest;
using guest::Guest;
using L = LoadFilter;

// Drives a load filter by hand: the fixture initialises one in guest memory, hands it a wave
// through its parameter handler and calls whichever pull the filter then holds. The emitted words
// are compared with lists worked out for each case, and the filter's fields show where the next
// pull goes on. Sample data comes through a faked DMA fetch. A loop or book has to be written
// before the wave is set, because setting the wave reads them.
constexpr uint32_t kFilter = 0x80190000;
constexpr uint32_t kState = 0x80190100;
constexpr uint32_t kLoopState = 0x80190120;
constexpr uint32_t kWave = 0x80190200;
constexpr uint32_t kLoop = 0x80190240;
constexpr uint32_t kBook = 0x80190300;
constexpr uint32_t kOutWord = 0x80190400;
constexpr uint32_t kList = kCommandList;
constexpr uint32_t kOut = DMEM_VOICE_IN;
const uint32_t kSamples = guest::physical(kSampleData);

class LoadFilterTest : public ::testing::Test {
 protected:
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override {
    m_guest.set_up();
    dma.install(fakes);
    call_guest(g, sym::audio_filter_init, kFilter, sym::adpcm_pull, sym::load_filter_param, kLoadFilterKind);
    g.write(kFilter, L::state, kState);
    g.write(kFilter, L::loop_state, kLoopState);
    g.write(kFilter, L::dma, sym::sample_dma_fetch);
    g.write(kFilter, L::dma_state, kDmaState);
    g.write(kFilter, L::first, 1);
  }

  void set_wave(WaveType type, int32_t len, uint32_t loop = 0) {
    g.write(kWave, WaveTable::base, 0);
    g.write(kWave, WaveTable::len, len);
    g.write(kWave, WaveTable::type, type);
    g.write(kWave, WaveTable::loop, loop);
    g.write(kWave, WaveTable::book, kBook);
    call_guest(g, sym::load_filter_param, kFilter, FilterParam::SetWave, kWave);
  }
  void set_loop(uint32_t start, uint32_t end, int32_t count) {
    g.write(kLoop, WaveLoop::start, start);
    g.write(kLoop, WaveLoop::end, end);
    g.write(kLoop, WaveLoop::count, count);
  }

  std::vector<CmdWords> pull(int32_t n, uint32_t out = kOut) {
    g.write_u16(kOutWord, static_cast<uint16_t>(out));
    // Calling through the filter's pull field lets the wave type decide what runs. The output
    // address travels in a guest halfword that the ADPCM pull moves on, so it is written afresh
    // before each pull.
    const uint32_t end = call_guest<uint32_t>(g, g.read(kFilter, AudioFilter::pull), kFilter, kOutWord, n, 0, kList);
    return commands(g, kList, end);
  }

  SampleDma dma;
};

TEST_F(LoadFilterTest, PullsOfNoSamplesEmitNothing) {
  for (WaveType type : {kWaveAdpcm, kWaveRaw16}) {
    set_wave(type, 200);
    EXPECT_TRUE(pull(0).empty()) << int(type);
  }
}

TEST_F(LoadFilterTest, RawWaveRunsOutIntoSilence) {
  set_wave(kWaveRaw16, 200);
  // 200 bytes are 100 samples. The load size goes up to the next multiple of 8 even from an exact
  // one, giving 208; the clear of the other 120 bytes comes after the load and so wipes the 8
  // bytes too many.
  EXPECT_EQ(pull(160),
            (std::vector<CmdWords>{cmd::set_buffer(kOut, 0, 208), cmd::load(kSamples), cmd::clear(kOut + 200, 120)}));
  EXPECT_EQ(pull(160), (std::vector<CmdWords>{cmd::clear(kOut, 320)}));
  ASSERT_EQ(dma.fetches().size(), 1u);
  EXPECT_EQ(dma.fetches()[0].bytes, 200);
  EXPECT_EQ(dma.fetches()[0].state, kDmaState);
}

TEST_F(LoadFilterTest, RawLoopPlaysItsCountAndGoesOn) {
  set_loop(10, 50, 2);
  set_wave(kWaveRaw16, 400, kLoop);
  std::vector<int32_t> counts;
  // Replaces the recording DMA to catch the loop count at the moment of each fetch. a0 is the byte
  // position in the sample data, and v0 returns the physical address to load from.
  fake(sym::sample_dma_fetch, [&](Guest& g) {
    counts.push_back(g.read(kFilter, L::loop_count));
    g.set_v0(guest::physical(kSampleData + g.a0()));
  });
  // Passes of 50, 40, 40 and 30 samples; from the loop start the DMA address
  // is 4 bytes off and so is the destination, so each moves into place.
  EXPECT_EQ(pull(160),
            (std::vector<CmdWords>{cmd::set_buffer(kOut, 0, 104), cmd::load(kSamples), cmd::set_buffer(0x1A8, 0, 88),
                                   cmd::load(kSamples + 16), cmd::move(0x1AC, 0x1A4, 80), cmd::set_buffer(0x1F8, 0, 88),
                                   cmd::load(kSamples + 16), cmd::move(0x1FC, 0x1F4, 80), cmd::set_buffer(0x248, 0, 72),
                                   cmd::load(kSamples + 16), cmd::move(0x24C, 0x244, 60)}));
  // The count falls by one at a loop jump and stops at 0, yet the pull that began looping still
  // jumps a third time, so the last two fetches both see 0.
  EXPECT_EQ(counts, (std::vector<int32_t>{2, 1, 0, 0}));
  EXPECT_EQ(g.read(kFilter, L::sample), 40);
  EXPECT_EQ(g.read(kFilter, L::memin), 80u);

  // The count is spent: on from sample 40 without looping.
  EXPECT_EQ(pull(160), (std::vector<CmdWords>{cmd::set_buffer(kOut, 0, 328), cmd::load(kSamples + 80)}));
  EXPECT_EQ(g.read(kFilter, L::sample), 200);
}

TEST_F(LoadFilterTest, RawLoopWithoutCountLoopsOn) {
  set_loop(10, 50, -1);
  set_wave(kWaveRaw16, 400, kLoop);
  pull(160);
  pull(160);
  EXPECT_EQ(g.read(kFilter, L::loop_count), -1);
  EXPECT_LE(g.read(kFilter, L::sample), 50);
  // The latest pass began at the loop start, sample 10, which is byte 20.
  EXPECT_EQ(dma.fetches().back().pos, 20u);
}

TEST_F(LoadFilterTest, ResetRewindsAndRestoresTheLoopCount) {
  set_loop(10, 50, 2);
  set_wave(kWaveRaw16, 400, kLoop);
  pull(160);
  call_guest(g, sym::load_filter_param, kFilter, FilterParam::Reset, 0u);
  // The pull before had spent the count down to 0, so the 2 comes from the wave's loop and not
  // from what was left.
  EXPECT_EQ(g.read(kFilter, L::loop_count), 2);
  EXPECT_EQ(g.read(kFilter, L::sample), 0);
  EXPECT_EQ(g.read(kFilter, L::memin), 0u);
  EXPECT_EQ(g.read(kFilter, L::first), 1);
}

TEST_F(LoadFilterTest, AnUnknownWaveTypeKeepsThePreviousPull) {
  set_wave(kWaveRaw16, 400);
  set_wave(static_cast<WaveType>(3), 400);
  EXPECT_EQ(g.read(kFilter, AudioFilter::pull), sym::raw16_pull);
  set_wave(kWavePacked, 400);
  EXPECT_EQ(g.read(kFilter, AudioFilter::pull), sym::packed_wave_pull);
}

class AdpcmPullTest : public LoadFilterTest {
 protected:
  void SetUp() override {
    LoadFilterTest::SetUp();
    // The book is filled in before a wave is set, as its size is taken then: 4 predictors of order
    // 2, with 16 bytes per order, give 128.
    g.write(kBook, AdpcmBook::order, 2);
    g.write(kBook, AdpcmBook::predictors, 4);
  }
  const CmdWords book = cmd::load_table(128, guest::physical(kBook + AdpcmBook::coefficients));
};

TEST_F(AdpcmPullTest, FirstChunkDecodesFromAClearedStateAfterTheBook) {
  set_wave(kWaveAdpcm, 9 * 100);
  EXPECT_EQ(g.read(kFilter, L::book_size), 128);
  // 160 samples are 10 frames; the decoded samples start past the state's 16.
  EXPECT_EQ(pull(160), (std::vector<CmdWords>{book, cmd::set_buffer(0, 0, 96), cmd::load(kSamples),
                                              cmd::set_buffer(0, kOut, 320), cmd::decode_adpcm(kCmdFirst, kState)}));
  EXPECT_EQ(g.u16(kOutWord), kOut + 32);
  EXPECT_EQ(g.read(kFilter, L::first), 0);
  EXPECT_EQ(g.read(kFilter, L::memin), 90u);
}

TEST_F(AdpcmPullTest, OutAdvancesPastTheDeliveredPartOfAFrame) {
  set_wave(kWaveAdpcm, 9 * 100);
  // Marks 5 samples of the state's frame as delivered. The other 11 go out first, so a pull of 20
  // needs 9 from a new frame, which becomes lastsam, and the output starts 5 samples or 10 bytes
  // in.
  g.write(kFilter, L::lastsam, 5);
  pull(20);
  EXPECT_EQ(g.u16(kOutWord), kOut + 10);
  EXPECT_EQ(g.read(kFilter, L::lastsam), 9);
}

TEST_F(AdpcmPullTest, LoopPassesDecodeFromTheLoopState) {
  set_loop(40, 64, -1);
  // Setting the wave copies this state into the filter's own buffer, so it gets distinct values
  // first; the last, 100 + 15, is looked up at byte 30.
  for (int32_t i = 0; i < 16; i++) g.write_s16(kLoop + AdpcmLoop::state + 2u * i, static_cast<int16_t>(100 + i));
  set_wave(kWaveAdpcm, 9 * 100, kLoop);
  EXPECT_EQ(g.s16(kLoopState + 30), 115);
  // 64 samples up to the loop end, then 16 from sample 40: its frame (fetched
  // from byte 27, 3 off) decodes after the loop state, and 8 of the state's
  // frame go first.
  EXPECT_EQ(pull(80),
            (std::vector<CmdWords>{book, cmd::set_buffer(0, 0, 40), cmd::load(kSamples), cmd::set_buffer(0, kOut, 128),
                                   cmd::decode_adpcm(kCmdFirst, kState), cmd::set_buffer(0, 0, 16),
                                   cmd::load(kSamples + 24), cmd::set_loop(kLoopState), cmd::set_buffer(3, 0x200, 16),
                                   cmd::decode_adpcm(kCmdLoop, kState), cmd::move(0x210, 0x1E0, 32)}));
  // The first pass, with the state's 32 bytes, ends at 0x1E0. The second decodes to the next
  // multiple of 32, 0x200, skips 8 state samples to 0x210 and moves 16 samples down to 0x1E0, so
  // the output runs on from here without a gap.
  EXPECT_EQ(g.u16(kOutWord), kOut + 32);
  EXPECT_EQ(g.read(kFilter, L::sample), 56);
  EXPECT_EQ(g.read(kFilter, L::lastsam), 8);
}

// Four frames fill 128 of the 320 bytes asked for, so the clear covers 192 and starts after both
// them and the state's 32.
TEST_F(AdpcmPullTest, DataRunningOutDecodesWhatIsThereAndClearsTheRest) {
  set_wave(kWaveAdpcm, 9 * 4);  // 64 samples
  EXPECT_EQ(pull(160),
            (std::vector<CmdWords>{book, cmd::set_buffer(0, 0, 40), cmd::load(kSamples), cmd::set_buffer(0, kOut, 128),
                                   cmd::decode_adpcm(kCmdFirst, kState), cmd::clear(kOut + 32 + 128, 192)}));
  EXPECT_EQ(g.read(kFilter, L::lastsam), 0);
}

}  // namespace
}  // namespace audiotest
