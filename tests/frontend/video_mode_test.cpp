// The video mode over fixture mode tables and display mode records: the
// default index, the display mode variant and television group, the feature
// bits, the centred copy of a display mode, and cycling with its countdown.
#include <gtest/gtest.h>

#include <vector>

#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/kernel/sys_init.h"
#include "game/os/sym.h"
#include "game/screen/sym.h"
#include "lib/guest/os.h"
#include "tests/support/guest_test.h"

namespace {

using namespace game::frontend;
using namespace game::frontend::video;
using namespace game::frontend::video_data;
using game::guest::call_guest;
using guest::Guest;
using E = VideoModeEntry;
using D = DisplayMode;
using Words = std::vector<uint32_t>;

// Runs the video mode routines over small mode tables and made-up display mode records, and checks
// what they publish and hand to the video interface. A refresh chooses or keeps an index, the
// index selects a table entry by television type, and setting that entry programs either a stock
// record, at index 0, or a centred copy of one. Fakes collect the programmed record addresses, the
// feature words and the number of layout calls. The tests share the index, applied index and
// countdown words, so loops that reuse them set them again for each case.
struct Entry {
  int32_t w, h, xo = 0, yo = 0, tx = 0, ty = 0, flag = 0;
};

// The low value is masked so that a negative one does not spill into the high half.
uint32_t halves(int32_t hi, int32_t lo) {
  return (static_cast<uint32_t>(hi) << 16) | (static_cast<uint32_t>(lo) & 0xFFFF);
}

class VideoModeTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // Type 1 reads the first mode table and display mode group 0, which the tests take as their
    // default.
    guest::os::tv_type.set(g, 1);
    ram(0x800000);
    // -1 means that no mode is chosen or programmed yet; the first refresh then picks the index
    // itself.
    video_mode_index.set(g, -1);
    video_mode_applied.set(g, -1);
    // Display mode number of group g and variant v: 8 g + v.
    for (uint32_t grp = 0; grp < 3; grp++)
      for (uint32_t v = 0; v < 8; v++)
        g.write_u16(
            kDisplayModeNumbers + grp * kDisplayModeGroupSize + v * kDisplayModeNumberSize + kDisplayModeNumberAt,
            static_cast<uint16_t>(8 * grp + v));
    // Covers all 24 numbers, 3 groups of 8 variants. The windows are 640 wide around 428, and the
    // two fields are centred on 274 and 275, one line apart, so a mix-up of the fields shows.
    for (uint32_t n = 0; n < 24; n++) stock(n, halves(108, 748), halves(37, 511), halves(38, 512));
    // Keeps the address of the record, which tells a stock record from the copy.
    fake(sym::vi_set_mode_recomp, [this](Guest& fg) { modes.push_back(fg.a0()); });
    fake(sym::vi_set_special_features_recomp, [this](Guest& fg) { features.push_back(fg.a0()); });
    fake(sym::views_layout, [this](guest::Unread) { layouts++; });
  }
  void ram(uint32_t size) { g.write(game::kernel::SysMemory::base, game::kernel::SysMemory::ram_size, size); }
  // Fills each word with a value made of record number and offset, for example 0xA000034C for
  // record 3 at 0x4C, so copied words can be traced to their source. The windows and scales are
  // written afterwards, over that pattern. The high halves of the two scales differ, 0x0200 and
  // 0x0300, to show which one survives.
  void stock(uint32_t number, uint32_t xw, uint32_t y1, uint32_t y2) {
    const uint32_t r = display_mode(number);
    for (uint32_t o = 0; o < D::size; o += 4) g.write_u32(r + o, 0xA0000000u + number * 0x100 + o);
    g.write(r, D::x_window, xw);
    g.write(r, D::field1_y_window, y1);
    g.write(r, D::field2_y_window, y2);
    g.write(r, D::field1_y_scale, 0x02000400u);
    g.write(r, D::field2_y_scale, 0x03000400u);
  }
  // Sets the count together with the entries, so that it matches the number written.
  void table(uint32_t base, Global<int32_t> count, const std::vector<Entry>& es) {
    count.set(g, static_cast<int32_t>(es.size()));
    for (size_t i = 0; i < es.size(); i++) {
      const uint32_t e = base + static_cast<uint32_t>(i) * E::size;
      const Entry& x = es[i];
      g.write(e, E::width, x.w);
      g.write(e, E::height, x.h);
      g.write(e, E::x_offset, x.xo);
      g.write(e, E::y_offset, x.yo);
      g.write(e, E::x_trim, x.tx);
      g.write(e, E::y_trim, x.ty);
      g.write(e, E::flag, x.flag);
    }
  }
  // Calls the centring step directly with size, offsets and trims, without going through a table.
  void apply(int32_t w, int32_t h, int32_t xo, int32_t yo, int32_t tx, int32_t ty) {
    call_guest(g, sym::video_mode_apply, w, h, xo, yo, tx, ty);
  }
  uint32_t copy(Field<uint32_t> f) const { return g.read(kDisplayModeCopy, f); }

  Words modes, features;
  int layouts = 0;  // views_layout calls
};

TEST_F(VideoModeTest, FirstRefreshChoosesTheIndexByMemory) {
  struct Case {
    uint32_t ram;
    int32_t index;
    uint32_t mode;
  };
  for (const Case& c :
       {Case{0x400000, 0, display_mode(0)}, Case{0x800000, 1, kDisplayModeCopy}, Case{0x3FFFFF, 1, kDisplayModeCopy}}) {
    SCOPED_TRACE(c.ram);
    // Both entries have the same size, so the programmed record depends on the index alone: 0 uses
    // the stock record, 1 the copy.
    table(kModeTable1, mode_counts[0], {{320, 240}, {320, 240, 0, 0, 0, 0}});
    // Just the exact size 0x400000 gives index 0. One byte less gives 1, as 0x800000 does, so this
    // is a test for equality and not a lower limit.
    ram(c.ram);
    // The refresh of the case before left both words set; without -1 the index would not be chosen
    // again.
    video_mode_index.set(g, -1);
    video_mode_applied.set(g, -1);
    modes.clear();
    layouts = 0;
    call_guest(g, sym::video_mode_refresh);
    EXPECT_EQ(video_mode_index.get(g), c.index);
    EXPECT_EQ(video_mode_applied.get(g), c.index);
    EXPECT_EQ(modes, Words{c.mode});
    EXPECT_EQ(layouts, 1);
  }
}

TEST_F(VideoModeTest, VariantByWidthAndFlag) {
  struct Case {
    int32_t w, flag;
    uint16_t variant;
  };
  // Index 0 makes the routine program the stock record itself, so its address shows the variant.
  video_mode_index.set(g, 0);
  // A width above 320 adds 5 and a flag other than zero adds 2, so 321 with the flag gives 7. The
  // -1 shows that the flag need not be 1.
  for (const Case& c : {Case{320, 0, 0}, Case{320, 1, 2}, Case{321, 0, 5}, Case{321, 1, 7}, Case{640, -1, 7}}) {
    SCOPED_TRACE(c.w * 10 + c.flag);
    video_mode_flags[1].set(g, c.flag);
    modes.clear();
    call_guest(g, sym::video_mode_set, c.w, 240, 0, 0, 0, 0);
    EXPECT_EQ(display_mode_number.get(g), c.variant);
    EXPECT_EQ(modes, Words{display_mode(c.variant)});
  }
}

TEST_F(VideoModeTest, TelevisionGroupByType) {
  video_mode_index.set(g, 0);
  for (const auto& [tv, group] :
       std::vector<std::pair<uint32_t, uint16_t>>{{1, 0}, {0, 1}, {2, 2}, {3, 0}, {0xFFFFFFFF, 0}}) {
    SCOPED_TRACE(tv);
    guest::os::tv_type.set(g, tv);
    call_guest(g, sym::video_mode_set, 321, 240, 0, 0, 0, 0);
    // Width 321 without the flag is variant 5, so type 2 in group 2 gives 2 x 8 + 5 = 21. Types
    // other than 0, 1 and 2 fall back to group 0 here.
    EXPECT_EQ(display_mode_number.get(g), group * 8 + 5);
  }
}

TEST_F(VideoModeTest, SelectPublishesTheEntryAndSetsFeatures) {
  table(kModeTable1, mode_counts[0], {{320, 240}, {400, 300, 0, 0, 0, 0, 1}});
  table(kModeTable2, mode_counts[1], {{288, 208}, {304, 224}});
  struct Case {
    uint32_t tv;
    int32_t index;
    int32_t w, h, flag;
    uint32_t first_feature;
  };
  // Type 0 reads the second table, types 1 and 2 the first: type 2 at index 0 gets 320 x 240 and
  // not 288 x 208. The first feature word is 0x40 with the entry's flag and 0x80 without it.
  for (const Case& c : {Case{1, 1, 400, 300, 1, 0x40}, Case{2, 0, 320, 240, 0, 0x80}, Case{0, 1, 304, 224, 0, 0x80}}) {
    SCOPED_TRACE(c.tv);
    guest::os::tv_type.set(g, c.tv);
    features.clear();
    call_guest(g, sym::video_mode_set_index, c.index);
    EXPECT_EQ(screen_width.get(g), c.w);
    EXPECT_EQ(screen_height.get(g), c.h);
    for (const Global<int32_t>& f : video_mode_flags) EXPECT_EQ(f.get(g), c.flag);
    EXPECT_EQ(features, (Words{c.first_feature, 0x20, 0x02}));
  }
}

TEST_F(VideoModeTest, UnknownTelevisionTypeChangesNothing) {
  table(kModeTable1, mode_counts[0], {{320, 240}, {400, 300}});
  // 111 is in no entry, so any publishing would show.
  screen_width.set(g, 111);
  // Selecting by index stops for type 3 before anything is written, unlike setting a mode
  // directly, which takes group 0 for it.
  guest::os::tv_type.set(g, 3);
  call_guest(g, sym::video_mode_set_index, 1);
  EXPECT_EQ(screen_width.get(g), 111);
  EXPECT_TRUE(modes.empty());
  EXPECT_TRUE(features.empty());
  EXPECT_EQ(layouts, 0);
}

TEST_F(VideoModeTest, ApplyCentresTheWindows) {
  // Chooses stock record 3 as the source of the copy, which the pattern words at the end confirm.
  display_mode_number.set(g, 3);
  // The offsets 4 and 2 move the picture left and up. A trim adds half of itself to the start and
  // takes twice itself from the end: 6 gives + 3 and - 12 across, 4 gives + 2 and - 8 down.
  apply(320, 240, 4, 2, 6, 4);
  EXPECT_EQ(modes, Words{kDisplayModeCopy});
  // Horizontal: centre 428, start 428 - 4 - 160 + 3, end 428 - 4 + 160 - 12.
  EXPECT_EQ(copy(D::x_window), halves(267, 572));
  // The divisor is the width of the window, 572 - 267 = 305.
  EXPECT_EQ(copy(D::x_scale), 320u * 1024 / 305);
  // First field: centre 274, t 272, 154 .. 384, written end 381.
  EXPECT_EQ(copy(D::field1_y_window), halves(154, 381));
  // Second field on its own centre 275.
  EXPECT_EQ(copy(D::field2_y_window), halves(155, 382));
  // The first field's scale in both words, the first word's high half kept.
  EXPECT_EQ(copy(D::field1_y_scale), 0x02000000u | (240u * 2048 / 230));
  // The divisor 230 is 384 - 154, the height before 3 is taken off the written end. The second
  // field's own high half, 0x0300, is replaced by the first field's.
  EXPECT_EQ(copy(D::field2_y_scale), copy(D::field1_y_scale));
  EXPECT_EQ(copy(D::field1_origin), 0u);
  // The second field starts twice the width into the image, 2 x 320.
  EXPECT_EQ(copy(D::field2_origin), 640u);
  EXPECT_EQ(copy(D::width), 320u);
  // The rest is the stock record's.
  EXPECT_EQ(g.u32(kDisplayModeCopy + 0x00), 0xA0000300u);
  EXPECT_EQ(g.u32(kDisplayModeCopy + 0x4C), 0xA000034Cu);
}

TEST_F(VideoModeTest, ApplyClipsToTheStockEnds) {
  // Horizontal: 640 wide shifted 10 right ends at 758, past the stock 748.
  apply(640, 480, -10, -5, 0, 0);
  EXPECT_EQ(copy(D::x_window), halves(118, 748));
  // The scale uses the width before clipping, 758 - 118 = 640, and so stays at 1024; the clipped
  // 630 would give 1040.
  EXPECT_EQ(copy(D::x_scale), 1024u);
  // Vertical: the end 519 - 3 lies past 511: the stock end, not 516.
  EXPECT_EQ(copy(D::field1_y_window), halves(39, 511));
  // Here too the unclipped height counts: 519 - 39 = 480 gives 480 x 2048 / 480.
  EXPECT_EQ(copy(D::field1_y_scale) & 0xFFFF, 2048u);

  struct Case {
    int32_t yo;
    int32_t end;  // of the first field
  };
  // An end past the stock end whose end - 3 is not keeps end - 3.
  for (const Case& c : {Case{-1, 511}, Case{1, 510}, Case{3, 508}}) {
    SCOPED_TRACE(c.yo);
    apply(640, 480, 0, c.yo, 0, 0);
    // The low half is the window's end. Offset -1 gives 515 - 3 = 512, past 511, so 511 is
    // written; offset 1 gives 513 - 3 = 510 and offset 3 gives 511 - 3 = 508, both kept.
    EXPECT_EQ(static_cast<int16_t>(copy(D::field1_y_window)), c.end);
  }
}

TEST_F(VideoModeTest, CycleSkipsModesOverTheMemoryLimit) {
  // 76800, 96000, 76800, 307200, 172800 pixels.
  table(kModeTable1, mode_counts[0], {{320, 240}, {400, 240}, {320, 240}, {640, 480}, {480, 360}});
  // Read for type 0. At the small memory size neither other entry fits, so the cycle goes all the
  // way round and ends where it began.
  table(kModeTable2, mode_counts[1], {{320, 240}, {640, 480}, {400, 240}});
  struct Case {
    uint32_t tv, ram;
    int32_t from, to;
  };
  for (const Case& c :
       {Case{1, 0x400000, 0, 2}, Case{1, 0x400000, 2, 0}, Case{1, 0x800000, 2, 4}, Case{1, 0x800000, 4, 0},
        Case{1, 0x800000, 0, 1}, Case{0, 0x800000, 0, 2}, Case{0, 0x400000, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.tv) + " " + std::to_string(c.ram) + " " + std::to_string(c.from));
    guest::os::tv_type.set(g, c.tv);
    ram(c.ram);
    video_mode_index.set(g, c.from);
    video_mode_countdown.set(g, 0);
    // With 0x400000 bytes 76800 pixels pass and 96000 do not; with 0x800000 172800 pass and 307200
    // do not. From index 2 that means a wrap to 0 in the first case and a skip to 4 in the second.
    call_guest(g, sym::video_mode_cycle);
    EXPECT_EQ(video_mode_index.get(g), c.to);
    // The countdown is started in each case, even where the index comes back to the same mode.
    EXPECT_EQ(video_mode_countdown.get(g), kCycleCountdown);
  }
}

TEST_F(VideoModeTest, CycledModeIsProgrammedWhenTheCountdownIsOne) {
  table(kModeTable1, mode_counts[0], {{320, 240}, {400, 240}, {480, 360}});
  // An index that is already set is kept by the refresh, which programs it and records it as
  // applied.
  video_mode_index.set(g, 1);
  call_guest(g, sym::video_mode_refresh);
  ASSERT_EQ(video_mode_applied.get(g), 1);
  // Cycling changes the index and starts the countdown, but the mode on screen stays until a
  // refresh sees 1.
  call_guest(g, sym::video_mode_cycle);
  ASSERT_EQ(video_mode_index.get(g), 2);
  modes.clear();
  // The frame build counts down; the refreshes between see 4, 3, 2.
  for (int32_t n = 4; n > 1; n--) {
    // Written by hand, because no frame build runs in this test.
    video_mode_countdown.set(g, n);
    call_guest(g, sym::video_mode_refresh);
  }
  EXPECT_TRUE(modes.empty());
  // The old width is still published while the countdown runs, although the index already names
  // the new mode.
  EXPECT_EQ(screen_width.get(g), 400);
  video_mode_countdown.set(g, 1);
  call_guest(g, sym::video_mode_refresh);
  EXPECT_EQ(modes, Words{kDisplayModeCopy});
  EXPECT_EQ(screen_width.get(g), 480);
  EXPECT_EQ(video_mode_applied.get(g), 2);
  // At 0 with nothing changed, nothing is programmed again.
  video_mode_countdown.set(g, 0);
  call_guest(g, sym::video_mode_refresh);
  EXPECT_EQ(modes.size(), 1u);
}

// There are four names; an index outside 0 to 3, such as 4 or -1, gives the first one.
TEST_F(VideoModeTest, NamesByIndex) {
  for (const auto& [index, name] : std::vector<std::pair<int32_t, uint32_t>>{{0, kModeNames[0]},
                                                                             {1, kModeNames[1]},
                                                                             {2, kModeNames[2]},
                                                                             {3, kModeNames[3]},
                                                                             {4, kModeNames[0]},
                                                                             {-1, kModeNames[0]}}) {
    video_mode_index.set(g, index);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::video_mode_name), name) << index;
  }
}

}  // namespace
