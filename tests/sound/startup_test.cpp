// The sound system's start-up over a fixture of the two ROM regions, with the
// audio library faked: the SoundPlayer's start values, the configurations
// the library gets, the tables, rings and slots, and a heap too small.
#include <gtest/gtest.h>

#include <bit>

#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/records/kernel/thread_priorities.h"
#include "game/records/sound/sound_player.h"
#include "game/sound/audio_mgr.h"
#include "game/sound/sound_init.h"
#include "game/sound/sym.h"
#include "tests/runtime/runtime_fixture.h"
#include "tests/sound/support/sound_fakes.h"

namespace {

using game::sound::MusicPlayer;
using game::sound::PendingStart;
using game::sound::PendingStarts;
using game::sound::SoundPlayer;
using game::sound::SoundVoice;
using game::sound::StreamPlayer;
using game::guest::call_guest;
using guest::Guest;
using P = SoundPlayer;

constexpr uint32_t kSp = 0x800E9E60;
constexpr uint32_t kRegion = 0x80500000;  // where the fake maps the bank region
constexpr uint32_t kData = 0x80600000;    // and the sound data block
constexpr uint32_t kHeapBlock = 0x80740000;
constexpr uint32_t kInstrument = kRegion + 0x400;
// Three different values, so that a result shows which constant it was taken from.
constexpr float kVolumeScale = 0.5f, kSlotGain = 0.75f, kTableGain = 1.0f;

// Builds the two ROM regions and the constants in guest memory, then start runs sound_init on a
// guest thread, and the tests read back the records and what the fakes were given. The tests of
// the curve and of the sort call their function directly, without start.
class SoundStartupTest : public rttest::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    fakes_.install();
    fake(sym::vmem_region_register, [this](uint32_t size, guest::Unread, uint32_t rom) {
      regions.push_back({size, rom});
      // A region is recognised by its ROM address and size together. Another pair gets 0, so a
      // changed request shows up as a null base in the pointers.
      return rom == 0x100000 && size == 0x36DCC ? kRegion : rom == 0x8BC1B4 && size == 0x10CD48 ? kData : 0;
    });
    write_constants(0x21000);
    build_regions();
  }
  void write_constants(uint32_t heap_length) {
    g.write_u32(0x80106460, kHeapBlock);
    g.write_u32(0x80106494, heap_length);
    game::kernel::thread_priorities::sound.set(g, 40);
    g.write_f32(0x800A9B88, 1.0f / 60.0f);  // K
    g.write_f32(0x800A9B98, kVolumeScale);
    g.write_f32(0x800A9C18, kSlotGain);
    g.write_f32(0x800A9C1C, 0.011f);           // curve A
    g.write_f32(0x800A9C20, 32767.0f / 9.0f);  // curve B
    g.write_f32(0x800A9C24, kTableGain);
    g.write_f32(0x800A9C6C, 1.0f);
    g.write_f32(0x800A9C70, 2.0f);
    g.write_u16(0x800CF71C, 128);  // music
    g.write_u16(0x800CF71E, 256);  // effects
    g.write_u16(0x800CF720, 0);    // speech
    g.write_u8(0x800CF722, 1);     // stereo
  }
  // The last offset marks the end, so the count is one less than the number of offsets: {0x40,
  // 0x400, 0x800} writes 2 and then three offsets. The list needs at least one offset, since 0 - 1
  // would wrap to a huge count.
  void block(uint32_t at, std::vector<uint32_t> offsets) {
    g.write_u32(at, static_cast<uint32_t>(offsets.size() - 1));
    for (size_t i = 0; i < offsets.size(); i++) g.write_u32(at + 4 + 4 * static_cast<uint32_t>(i), offsets[i]);
  }
  // Writes only the eight bytes ahead of the records. That is why the expected pointers lie 8
  // further on, as with the array at 0x80, whose records start at 0x88.
  void array(uint32_t at, uint32_t record_size, uint32_t count) {
    g.write_u32(at, record_size);
    g.write_u32(at + 4, count);
  }
  void build_regions() {
    g.write_u32(kRegion + 0x04, kRegion + 0x100);  // music bank file
    g.write_u32(kRegion + 0x0C, kRegion + 0x200);  // effects bank file
    g.write_u32(kRegion + 0x104, kRegion + 0x180);
    g.write_u32(kRegion + 0x204, kRegion + 0x300);
    g.write_u32(kRegion + 0x30C, kInstrument);
    g.write_s16(kInstrument + 0x0E, 2);
    // The higher address comes first. As signed numbers the two would already be in order, because
    // 0x80100020 is negative, so only an unsigned sort swaps them.
    g.write_u32(kInstrument + 0x10, 0x80100020);
    g.write_u32(kInstrument + 0x14, 0x00100010);

    block(kData, {0x40, 0x400, 0x800});
    // Offsets count from the start of their own block: 0x40 + 0x40 = 0x80 is the first array and
    // 0x40 + 0x80 = 0xC0 the definitions. The counts 5, 6, 7 and 9 below differ, so that a mix-up
    // between those arrays shows.
    block(kData + 0x40, {0x40, 0x60, 0x80, 0xC0, 0xE0, 0x100, 0x120});
    array(kData + 0x80, 4, 3);
    array(kData + 0xA0, 4, 3);
    g.write_u32(kData + 0xC0, 3);  // definitions: a packed block of 3
    array(kData + 0x100, 12, 5);
    array(kData + 0x120, 12, 6);
    array(kData + 0x140, 12, 7);
    block(kData + 0x400, {0x10, 0x40, 0x100});
    array(kData + 0x410, 4, 9);
  }
  void start() {
    threads.run(10, [](Guest& tg) { call_guest(tg, sym::sound_init); });
  }

  struct Region {
    uint32_t size, rom;
  };
  std::vector<Region> regions;
  soundtest::SoundFakes fakes_{fakes};
};

TEST_F(SoundStartupTest, TheRecordHoldsItsStartValues) {
  start();
  EXPECT_EQ(game::sound::words::sound_ready.get(g), 1u);
  // The ROM address plus the size of the bank region: 0x100000 + 0x36DCC.
  EXPECT_EQ(g.u32(0x800E94A8), 0x136DCCu);
  ASSERT_EQ(regions.size(), 2u);

  // The offsets are plain numbers, so this check also holds the record's layout in place and does
  // not follow a field that moves.
  const std::pair<uint32_t, uint32_t> words[] = {
      {0x7C, kRegion + 0x300},
      {0x80, kRegion + 0x200},
      {0xD8, 0},
      {0x104, 0},
      {0x108, 0},
      {0x1AC4, kRegion + 0x100},
      {0x1B10, kSp},
      {0x274C, kData},
      {0x2750, kData + 0xC0},
      {0x2754, kData + 0x440},
      {0x2758, 3},
      {0x275C, kData + 0x88},
      {0x2760, kData + 0xA8},
      {0x2764, kData + 0x418},
      {0x2768, 9},
      {0x2774, kData + 0x108},
      {0x2778, kData + 0x128},
      {0x277C, kData + 0x148},
      {0x2780, 5},
      {0x2784, 6},
      {0x2788, 7},
      {0x278C, 0},
      {0x279C, 0},
      {0x27AC, 0},
      {0x27B0, 1},
      {0x27B4, 1},
      {0x12C, 0},
  };
  for (const auto& [off, v] : words) EXPECT_EQ(g.u32(kSp + off), v) << "+0x" << std::hex << off;
  for (uint32_t i = 0; i < 16; i++) EXPECT_EQ(g.s16(kSp + 0xDC + 2 * i), -1) << i;
  EXPECT_EQ(g.s16(kSp + 0x102), -1);
  EXPECT_EQ(g.s16(kSp + 0x2790), -1);
  EXPECT_EQ(g.s8(kSp + 0x2798), 64);
  EXPECT_EQ(g.f32(kSp + 0x27A0), 256 * kVolumeScale);
  EXPECT_EQ(g.f32(kSp + 0x27A4), 128 * kVolumeScale);
  // Comparing the bits also rejects -0.0, which a float comparison takes as equal to 0.0. The two
  // volumes above are 256 x 0.5 = 128 and 128 x 0.5 = 64.
  EXPECT_EQ(std::bit_cast<uint32_t>(g.f32(kSp + 0x27A8)), 0u) << "an option of 0 is exactly 0.0";
  // The instrument's two sound pointers, as unsigned values.
  EXPECT_EQ(g.u32(kInstrument + 0x10), 0x00100010u);
  EXPECT_EQ(g.u32(kInstrument + 0x14), 0x80100020u);

  const uint32_t mp = kSp + P::music;
  EXPECT_EQ(g.read(mp, MusicPlayer::player), kSp);
  EXPECT_EQ(g.read(mp, MusicPlayer::requested), -1);
  EXPECT_EQ(g.read(mp, MusicPlayer::state), 16);
  EXPECT_EQ(g.read(mp, MusicPlayer::track_volume), 50);
  EXPECT_EQ(g.read(mp, MusicPlayer::duck_multiplier), 1.0f);
  EXPECT_EQ(g.read(mp, MusicPlayer::fade_step), 2.0f);
  EXPECT_EQ(fakes_.seq_config, (std::vector<int32_t>{16, 192, 16, static_cast<int32_t>(kSp + 0x1B00)}));

  const uint32_t st = kSp + P::stream;
  EXPECT_EQ(g.read(st, StreamPlayer::player), kSp);
  EXPECT_EQ(g.read(st, StreamPlayer::handle_counter), -1);
  EXPECT_EQ(g.read(st, StreamPlayer::state), 0);
  EXPECT_EQ(g.read(st, StreamPlayer::requested), -1);
  EXPECT_EQ(g.read(st, StreamPlayer::volume), 0);
  EXPECT_EQ(g.read(st, StreamPlayer::pan), 64);
  EXPECT_EQ(g.read(st, StreamPlayer::sound_id), -1);
}

TEST_F(SoundStartupTest, TheLibraryGetsTheCompletedConfigurations) {
  start();
  const soundtest::SynthSeen& s = fakes_.synth_seen;
  EXPECT_EQ(s.virtual_voices, 33);
  EXPECT_EQ(s.physical_voices, 33);
  EXPECT_EQ(s.updates, 128);
  EXPECT_EQ(s.dma_new, sym::audio_dma_new);
  EXPECT_EQ(s.heap, kSp + 0x1B00);
  EXPECT_EQ(s.output_rate, 22050);
  EXPECT_EQ(s.effect_type, 6);
  EXPECT_EQ(s.effect_params, 0x800B1B3Cu);
  EXPECT_EQ(s.dma_state, 0x800E9BF8u);
  EXPECT_EQ(s.dma_callback, sym::audio_dma_callback);
  EXPECT_EQ(fakes_.sfx_config, (std::vector<uint32_t>{kSp + 0x84, 17, 192, kSp + 0x1B00}));
  // 22050 / 60 gives 367.5 samples per frame, and 368 is the next multiple of 16.
  EXPECT_EQ(g.u32(0x800E9CA0), 368u) << "frame size";
  // The audio thread waited at its first frame for the lock.
  EXPECT_EQ(fakes_.ready_at_first_frame.load(), 1);
  EXPECT_EQ(fakes_.synth_frames.load(), 2);
}

TEST_F(SoundStartupTest, TheFreeRingReadsFromEntry31DownAndImagesAreResetSlots) {
  start();
  const uint32_t ps = kSp + P::pending, free = ps + PendingStarts::free, active = ps + PendingStarts::active;
  EXPECT_EQ(g.read(ps, PendingStarts::player), kSp);
  EXPECT_EQ(g.read(active, PendingStart::next), active);
  EXPECT_EQ(g.read(active, PendingStart::previous), active);
  // The walk starts at the head, meets entry 31 first and entry 0 last, and must then return to
  // the head. The ASSERT ends it at the first mismatch, so that it does not go on along an
  // unexpected pointer. The active ring is empty, which is a head linked to itself.
  uint32_t e = free;
  for (int32_t i = 31; i >= 0; i--) {
    const uint32_t next = g.read(e, PendingStart::next);
    ASSERT_EQ(next, ps + PendingStarts::entry(static_cast<uint32_t>(i))) << i;
    EXPECT_EQ(g.read(next, PendingStart::previous), e);
    e = next;
  }
  EXPECT_EQ(g.read(e, PendingStart::next), free);
  for (uint32_t img : {active + PendingStart::image, free + PendingStart::image, ps + PendingStarts::entry(7) + 8}) {
    EXPECT_EQ(g.read(img, SoundVoice::index), -1);
    EXPECT_EQ(g.read(img, SoundVoice::gain), kSlotGain);
    EXPECT_EQ(g.read(img, SoundVoice::player), kSp);
  }
}

TEST_F(SoundStartupTest, EachSlotCarriesItsIndexAndTheDefaults) {
  start();
  for (uint32_t k = 0; k < 17; k++) {
    SCOPED_TRACE(k);
    // 17 slots of 184 bytes take 3128 bytes: 0x1B14 + 3128 = 0x274C, the offset where the pointer
    // to the sound data follows.
    const uint32_t v = kSp + 0x1B14 + 184 * k;
    EXPECT_EQ(g.s32(v + 0x00), static_cast<int32_t>(k));
    EXPECT_EQ(g.s32(v + 0x08), -1);
    EXPECT_EQ(g.s32(v + 0x0C), -1);
    EXPECT_EQ(g.s32(v + 0x14), 0);
    // The slots carry 1.0 in these two words, while the images of the pending starts have 0.75 as
    // their gain, so the two constants cannot stand in for each other.
    EXPECT_EQ(g.f32(v + 0x2C), kTableGain);
    EXPECT_EQ(g.f32(v + 0x30), kTableGain);
    EXPECT_EQ(g.s16(v + 0x34), 0);
    EXPECT_EQ(g.s16(v + 0x36), -1);
    EXPECT_EQ(g.s32(v + 0x3C), -1);
    EXPECT_EQ(g.s32(v + 0x54), 0);
    EXPECT_EQ(g.s32(v + 0x58), 0);
    EXPECT_EQ(g.s32(v + 0xA0), 0);
    EXPECT_EQ(g.s32(v + 0xA8), 0);
    EXPECT_EQ(g.s32(v + 0xAC), 0);
    EXPECT_EQ(g.u32(v + 0xB0), kSp);
    EXPECT_EQ(g.s32(v + 0xB4), -1);
  }
}

TEST_F(SoundStartupTest, TheVolumeCurveEndsAtZeroAndNeverRises) {
  struct Case {
    const char* name;
    float a, b;
    bool falls;
  };
  const Case cases[] = {
      {"the game's shape", 0.011f, 32767.0f / 9.0f, true},
      {"a full range", 1.0f / 90.0f, 32767.0f, true},
      {"flat", 0.0f, 1000.0f, true},
      {"negative scale", 0.01f, -3000.0f, false},
      {"infinite scale", 0.01f, INFINITY, false},
      {"not a number", NAN, NAN, false},
  };
  constexpr uint32_t kHeader = 0x80400000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.write_f32(0x800A9C1C, c.a);
    g.write_f32(0x800A9C20, c.b);
    call_guest(g, sym::voice_table_init, kHeader, kSp);
    // The curve has 91 entries of 16 bits, and entry 90 must be 0 for every row, even when the
    // constants are not numbers. The order is checked only where falls is set, and equal
    // neighbours pass, which the flat row needs.
    EXPECT_EQ(g.s16(0x800E9DA8 + 2 * 90), 0);
    if (!c.falls) continue;
    for (uint32_t i = 1; i <= 90; i++) EXPECT_LE(g.s16(0x800E9DA8 + 2 * i), g.s16(0x800E9DA8 + 2 * (i - 1))) << i;
  }
}

TEST_F(SoundStartupTest, TheInstrumentSortLeavesShortListsAndOrdersUnsigned) {
  struct Case {
    const char* name;
    std::vector<uint32_t> in, out;
  };
  const Case cases[] = {
      {"no sounds", {}, {}},
      {"one sound", {0x80100020}, {0x80100020}},
      {"two, the high bit larger", {0x80100020, 0x00100010}, {0x00100010, 0x80100020}},
      {"four", {7, 0xFFFFFFFF, 0, 7}, {0, 7, 7, 0xFFFFFFFF}},
  };
  constexpr uint32_t kInst = 0x80400000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.write_s16(kInst + 0x0E, static_cast<int16_t>(c.in.size()));
    // Places past the count hold a pattern that must come out unchanged, so a sort that runs over
    // the end of the list is noticed. With a count of 0 or 1 there is nothing to swap.
    for (uint32_t i = 0; i < 4; i++) g.write_u32(kInst + 0x10 + 4 * i, i < c.in.size() ? c.in[i] : 0xAAAA0000 + i);
    game::sound::instrument_sort(g, kInst);
    for (uint32_t i = 0; i < 4; i++)
      EXPECT_EQ(g.u32(kInst + 0x10 + 4 * i), i < c.out.size() ? c.out[i] : 0xAAAA0000 + i) << i;
  }
}

using SoundStartupDeathTest = SoundStartupTest;

// SetUp has already written a heap length of 0x21000, so the block must write 0x1000 over it
// before start. The child process has to exit with code 1 and print the message. 0x800EB960 is kSp
// + 0x1B00, the heap that the library configurations get, and the brackets are escaped because the
// message is matched as a regular expression.
TEST_F(SoundStartupDeathTest, AHeapTooSmallEndsTheGameWithItsMessage) {
  // In this style the test is run again from the beginning in a new process, instead of only
  // forking; that matters because threads may already be running in this one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        write_constants(0x1000);
        start();
      },
      testing::ExitedWithCode(1),
      "The audio heap at 0x800EB960 has no room left for a sample cache buffer \\(768 bytes\\)");
}

}  // namespace
