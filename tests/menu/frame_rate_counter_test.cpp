// The frame-rate counter: dashes for the first second after a restart, then
// the two rates; the box patched into the frame like the menu, never while
// the menu is open; rates measured on while a list takes no counter.
#include "src/menu/frame_rate_counter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tools/dlkit/dl.h"
#include "lib/guest/mem.h"
#include "tests/menu/menu_fixture.h"

namespace {

using namespace tf;
using namespace dlkit;
using gbi::kFmtRgba, gbi::kSiz16;

// The frame's display list and the colour image it draws to, as KSEG0 addresses.
constexpr uint32_t kTop = 0x80200000, kImage = 0x80100000;

class CounterTest : public menutest::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    Builder b;
    // The smallest frame that can take the box: a colour image, which gives the scale, and a full
    // sync, which is where the box is called from.
    b.color_image(kFmtRgba, kSiz16, 320, kImage).full_sync().end_dl();
    b.write(rdram, kTop);
  }
  // The text the box showed last (the last text drawn into slot 0).
  std::string shown() const { return drawn.empty() ? "" : drawn.back().text; }
  // The three values must be set before draw, which reads the clock and the two frame counts. The
  // list is not rebuilt between calls, so later frames meet one that is already patched.
  void frame_at(uint32_t ms, uint32_t game, uint64_t presented, uint32_t list = kTop) {
    now = ms, game_frames = game, shown_frames = presented;
    menu->draw(rdram, list);
  }
};

TEST_F(CounterTest, SwitchedOnItShowsDashesForTheFirstSecondThenTheTwoRates) {
  frame_at(40000, 7, 7);  // off: only restarts the measurement
  EXPECT_TRUE(drawn.empty());
  // Nothing may be written to the menu's list while the counter is off.
  EXPECT_EQ(gmem::u32(rdram, kMenuList), 0u);
  settings.fps_counter = true;
  // This frame starts the measurement, so 100 and 200 are the base for the counts that follow.
  frame_at(50000, 100, 200);
  EXPECT_EQ(shown(), "Game --  |  Shown --");
  frame_at(50999, 129, 259);
  EXPECT_EQ(shown(), "Game --  |  Shown --");
  // Exactly 1000 ms after the start: 130 - 100 = 30 and 260 - 200 = 60. At 999 ms the dashes still
  // stood.
  frame_at(51000, 130, 260);
  EXPECT_EQ(shown(), "Game 30  |  Shown 60");
  frame_at(52500, 175, 350);  // 45 and 90 frames in 1.5 s
  EXPECT_EQ(shown(), "Game 30  |  Shown 60");
  frame_at(53500, 204, 409);  // 29 and 59 in a second
  EXPECT_EQ(shown(), "Game 29  |  Shown 59");
  EXPECT_EQ(menu->last_drawn_tick(), 0u) << "the counter is no menu draw";
  EXPECT_EQ(menu->last_drawn_image(), 0u);
}

TEST_F(CounterTest, RatesRoundToTheNearestAndSurviveTheClockWrapping) {
  FrameRateCounter c;
  bool reset = true;
  // With reset set, the first sample becomes the base and the flag is cleared.
  sample_frame_rates(c, {0xFFFFFE00u, 0xFFFFFFF0u, 1000}, reset);
  EXPECT_FALSE(reset);
  // Both 32-bit values have wrapped, and unsigned subtraction still gives the right distance:
  // 0x200 + 0x2EE = 512 + 750 = 1262 ms and 16 + 36 = 52 frames.
  sample_frame_rates(c, {0x000002EEu, 0x00000024u, 1091}, reset);  // 1262 ms later, 52 and 91 frames
  EXPECT_EQ(c.game_rate, 41);                                      // 41.2
  EXPECT_EQ(c.shown_rate, 72);                                     // 72.1
  EXPECT_EQ(frame_rate_text(c), "Game 41  |  Shown 72");
}

TEST_F(CounterTest, TheBoxGoesIntoTheFrameWithItsTextInSlotZero) {
  settings.fps_counter = true;
  frame_at(50000, 0, 0);
  // The menu space is 480 wide and the image 320, so coordinates shrink by 2/3 before they become
  // 10.2 fixed point.
  float s = 320.0f / 480.0f;
  auto f = [&](float v) { return menu_fixed(v, s); };
  // The scissor is the full 320 by 240 in quarter pixels. The fill rectangle has its lower right
  // corner in the first word and its upper left in the second, so the box runs from (4, 3) to
  // (126, 16) in menu units.
  std::vector<Cmd> expected{
      {0xE7000000, 0},          {0xEF002CF0, 0x00504240}, {0xED000000, (1280u << 12) | 960u},
      {0xFCFFFFFF, 0xFFFDF6FB}, {0xFA000000, 0x00000096}, {0xF6000000 | (f(126) << 12) | f(16), (f(4) << 12) | f(3)},
      {0xFCFF97FF, 0xFF2DFEFF}, {0xFA000000, 0xFFFFFFFF}, {0xFD900000, 0x80C10000},
  };
  EXPECT_EQ(dlkit::read(rdram, kMenuList, expected.size()), expected);
  // The image command of the text is the ninth, at offset 0x40, and its rectangle follows seven
  // commands later.
  Cmd rect = dlkit::read(rdram, kMenuList + 0x40 + 7 * 8, 1)[0];
  EXPECT_EQ(rect.w1, (f(8) << 12) | f(3.5f));
  std::vector<Cmd> list = dlkit::read(rdram, kMenuList);
  // The call overwrote the game's full sync, so the menu's list has to issue it before it ends.
  EXPECT_EQ(list[list.size() - 2], (Cmd{0xE9000000, 0}));
  EXPECT_EQ(gmem::u32(rdram, kTop + 8), 0xDE000000u);
  EXPECT_EQ(gmem::u32(rdram, kTop + 12), kMenuList);
}

TEST_F(CounterTest, NoCounterWhileTheMenuIsOpenAndItRestartsAfterTheMenuCloses) {
  settings.fps_counter = true;
  frame_at(50000, 0, 0);
  frame_at(51000, 30, 60);
  ASSERT_EQ(shown(), "Game 30  |  Shown 60");
  open();
  frame_at(51016, 31, 61);
  EXPECT_EQ(shown().find("Game"), std::string::npos) << "the menu drew, no counter";
  // Counter and title share slot 0. The title must be drawn anew here, or the counter's text would
  // stand in its place.
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), menutest::Drawn{kTitleFont, "Settings", -1}), drawn.end())
      << "the menu's title took slot 0";
  EXPECT_NE(dlkit::read(rdram, kMenuList, 5)[4].w1, 0x00000096u);
  act(kMenuOpenClose);
  frame_at(53000, 90, 180);
  // The time under the menu does not count: the first frame after closing starts a new second, so
  // the dashes return.
  EXPECT_EQ(shown(), "Game --  |  Shown --");
  EXPECT_EQ(drawn.back().font, kBodyFont);
}

TEST_F(CounterTest, AListWithoutAPlaceShowsNoCounterAndTheRatesGoOnBeingMeasured) {
  settings.fps_counter = true;
  frame_at(50000, 0, 0);
  size_t texts = drawn.size();
  // Clears the first word, so that any write by the next frame would show.
  gmem::write_u32(rdram, kMenuList, 0);
  frame_at(51000, 30, 60, kTop + 4);  // misaligned: no place for the box
  EXPECT_EQ(drawn.size(), texts);
  EXPECT_EQ(gmem::u32(rdram, kMenuList), 0u);
  // Half a second after the sample at 51000, so no new rates are due and the frame shows those
  // already measured.
  frame_at(51500, 45, 90);
  EXPECT_EQ(shown(), "Game 30  |  Shown 60") << "the rates of the second the lost list measured";
}

}  // namespace
