// The menu's drawing into the game's frame: the insertion point found in the
// game's list (also in called lists), the patch and the menu list's ending,
// drawing the same list again, the scale of the menu space, lists that take
// no menu, what the menu shows through the software device, and the frame
// after the menu closed.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tools/dlkit/dl.h"
#include "lib/guest/mem.h"
#include "src/menu/menu_splice.h"
#include "tests/menu/menu_fixture.h"
#include "lib/renderer/software_device.h"

namespace {

using namespace tf;
using namespace dlkit;
using gbi::kFmtRgba, gbi::kSiz16;

// The game's list, a list it calls, and the colour image. All are KSEG0 addresses; the low 24 bits
// are the offset into rdram.
constexpr uint32_t kTop = 0x80200000, kSub = 0x80210000, kImage = 0x80100000;

// Builds small game frames in rdram, lets the menu patch them, and then either reads the commands
// back or runs the list through the software device and looks at pixels.
class MenuDrawTest : public menutest::MenuTest {
 protected:
  // The menu list up to and including its end.
  std::vector<Cmd> menu_list() const { return dlkit::read(rdram, kMenuList); }
  Cmd at(uint32_t a) const { return {gmem::u32(rdram, a), gmem::u32(rdram, a + 4)}; }
  // The game's frame: a colour image, a full-screen fill in the game's colour
  // and, when asked, a full sync, then its end.
  Builder game_frame(uint32_t width, bool sync) const {
    Builder b;
    // The height is 3/4 of the width, and the scissor is in quarter pixels, so its lower edge is
    // width * 3 / 4 * 4 = width * 3.
    b.color_image(kFmtRgba, kSiz16, width, kImage).scissor(0, 0, 0, width * 4, width * 3);
    // Fill mode takes two 16-bit pixels per colour word, hence the factor 0x10001, and its lower
    // right corner is inclusive, hence the - 1.
    b.rdp_othermode(3u << 20, 0)
        .fill_color(kGameColour16 * 0x10001u)
        .fill_rect(0, 0, (width - 1) * 4, (width * 3 / 4 - 1) * 4);
    if (sync) b.full_sync();
    b.end_dl();
    return b;
  }
  void run_frame(uint32_t list) {
    // A new device and state for each run, so nothing from an earlier frame can influence the
    // pixels.
    RT64::SoftwareDevice device;
    RT64::RspState rsp;
    device.process(rdram, list & 0xFFFFFF, 0, rsp, RT64::OutputConfig{});
  }
  uint16_t pixel(uint32_t width, int x, int y) const { return gmem::u16(rdram, kImage + (y * width + x) * 2); }

  static constexpr uint16_t kGameColour16 = 0x07C1;  // green
};

TEST_F(MenuDrawTest, AFullSyncInACalledListBecomesTheCallAndTheMenuEndsWithSyncAndEnd) {
  Builder top;
  top.color_image(kFmtRgba, kSiz16, 320, kImage).dl(kSub).full_sync().end_dl();
  top.write(rdram, kTop);
  Builder sub;
  sub.pipe_sync().full_sync().end_dl();
  sub.write(rdram, kSub);
  open();
  menu->draw(rdram, kTop);

  // The sync was the second command of the called list. 0xDE with a zero second byte is a call, so
  // after the menu the game's list goes on where it was.
  EXPECT_EQ(at(kSub + 8), (Cmd{0xDE000000, 0x80C00000}));
  EXPECT_EQ(at(kTop + 16), (Cmd{0xE9000000, 0})) << "the walk stops at the first full sync";
  std::vector<Cmd> list = menu_list();
  ASSERT_GE(list.size(), 5u);
  EXPECT_EQ(list[0], (Cmd{0xE7000000, 0}));
  EXPECT_EQ(list[1], (Cmd{0xEF002CF0, 0x00504240}));
  // The call took the place of the game's full sync. The menu's list must make up for it, or the
  // frame would never signal its completion.
  EXPECT_EQ(list[list.size() - 2], (Cmd{0xE9000000, 0}));
  EXPECT_EQ(list.back(), (Cmd{0xDF000000, 0}));
  EXPECT_EQ(menu->last_drawn_tick(), now);
  EXPECT_EQ(menu->last_drawn_image(), kImage);
}

TEST_F(MenuDrawTest, WithoutAFullSyncTheEndBecomesABranchAndTheMenuEndsTheFrame) {
  game_frame(320, false).write(rdram, kTop);
  // The end is the last command, 8 bytes each, so its address is 8 * (count - 1) past the start.
  uint32_t end = kTop + 8 * (static_cast<uint32_t>(game_frame(320, false).cmds().size()) - 1);
  open();
  menu->draw(rdram, kTop);
  // 0xDE01 is a branch without return. The game's end is overwritten, so the menu's own end
  // finishes the frame, and no sync is added because the game had none.
  EXPECT_EQ(at(end), (Cmd{0xDE010000, 0x80C00000}));
  std::vector<Cmd> list = menu_list();
  ASSERT_GE(list.size(), 5u);
  EXPECT_EQ(list.back(), (Cmd{0xDF000000, 0}));
  EXPECT_NE(list[list.size() - 2].opcode(), 0xE9);
}

TEST_F(MenuDrawTest, DrawingTheSameListAgainPatchesOnceAndEndsTheSameWay) {
  for (bool sync : {true, false}) {
    game_frame(320, sync).write(rdram, kTop);
    open();
    menu->draw(rdram, kTop);
    // Reads a fixed number of commands, since the patched list may no longer hold its own end.
    std::vector<Cmd> game_after_first = dlkit::read(rdram, kTop, game_frame(320, sync).cmds().size());
    std::vector<Cmd> first = menu_list();
    now += 16;
    // The command the first draw replaced is gone, so the second has to recognise its own call or
    // branch and end the menu's list in the same way.
    menu->draw(rdram, kTop);
    EXPECT_EQ(dlkit::read(rdram, kTop, game_after_first.size()), game_after_first) << sync;
    EXPECT_EQ(menu_list(), first) << sync;
    EXPECT_EQ(menu->last_drawn_tick(), now) << sync;
    // Closes the menu again, because open() at the start of the next round expects it closed.
    act(kMenuOpenClose);
  }
}

TEST_F(MenuDrawTest, TheMenuSpaceScalesWithTheColourImage) {
  struct Case {
    uint32_t width;
    uint32_t lrx, lry;  // scissor, 10.2
    uint32_t step;      // texture step per pixel
  };
  // The step is 2048 * 480 / width: 3072 at 320 and 1536 at 640, so text keeps its size relative
  // to the frame. The 120 wide image is not scaled down to: it gets the menu's own 480 by 360 and
  // the step 2048.
  const Case kCases[] = {{320, 320 * 4, 240 * 4, 3072}, {640, 640 * 4, 480 * 4, 1536}, {120, 480 * 4, 360 * 4, 2048}};
  for (const Case& c : kCases) {
    Builder b;
    b.color_image(kFmtRgba, kSiz16, c.width, kImage).full_sync().end_dl();
    b.write(rdram, kTop);
    if (!menu->is_open()) open();
    menu->draw(rdram, kTop);
    Cmd scissor = at(kMenuList + 16);
    EXPECT_EQ(scissor, (Cmd{0xED000000, (c.lrx << 12) | c.lry})) << c.width;
    bool found_step = false;
    // 0xF1 carries the second half of a texture rectangle, with the horizontal and vertical step
    // in its two halves.
    for (const Cmd& cmd : menu_list())
      if (cmd.opcode() == 0xF1) found_step = cmd.w1 == ((c.step << 16) | c.step);
    EXPECT_TRUE(found_step) << c.width;
  }
}

TEST_F(MenuDrawTest, ListsThatTakeNoMenuDrawNothingAndLeaveTheTickAlone) {
  Builder segmented;
  // 0x06000000 is a segmented address, which the search does not follow.
  segmented.noop().branch_dl(0x06000000);
  segmented.write(rdram, kTop);
  Builder over_budget;
  // The no-ops alone use up the whole search budget, so the full sync behind them is not reached.
  for (int i = 0; i < kMenuSearchBudget; i++) over_budget.noop();
  over_budget.full_sync().end_dl();
  over_budget.write(rdram, 0x80400000);
  struct Case {
    const char* name;
    uint32_t list;
  };
  // A chain of calls with the sync in the 14th list.
  for (int i = 0; i < 14; i++) {
    Builder level;
    if (i < 13)
      level.dl(kSub + 0x100 * static_cast<uint32_t>(i + 1));
    else
      level.full_sync();
    level.end_dl();
    level.write(rdram, kSub + 0x100 * static_cast<uint32_t>(i));
  }
  Builder deep_top;
  deep_top.branch_dl(kSub);
  deep_top.write(rdram, 0x80300000);
  const Case kCases[] = {{"outside KSEG0", kTop & 0xFFFFFF},
                         {"not aligned to 8", kTop + 4},
                         {"ends in a branch to a list outside KSEG0", kTop},
                         {"its sync nested 14 deep", 0x80300000},
                         {"over the budget", 0x80400000}};
  open();
  for (const Case& c : kCases) {
    menu->draw(rdram, c.list);
    // The tick stays 0 through all cases, as the menu, though open, was not drawn. Anything that
    // waits for a menu draw must not be told of one.
    EXPECT_EQ(menu->last_drawn_tick(), 0u) << c.name;
    EXPECT_EQ(at(kMenuList), (Cmd{0, 0})) << c.name;
  }
  EXPECT_EQ(at(kSub + 0xD00), (Cmd{0xE9000000, 0}));
}

TEST_F(MenuDrawTest, TheDebugSwitchTracesTheFirstDraws) {
  tf::MenuServices s;
  s.settings = &settings;
  s.save_settings = [](const std::vector<std::string>&, std::string&) { return true; };
  s.clock_ms = [] { return 1u; };
  s.game_frames = [] { return 0u; };
  s.shown_frames = [] { return uint64_t{0}; };
  s.debug = true;
  // Replaces the fixture's menu, since the services, and with them the debug switch, are handed
  // over at construction.
  menu = std::make_unique<SettingsMenu>(mutex, s);
  Builder top;
  top.color_image(kFmtRgba, kSiz16, 320, kImage).dl(kSub).end_dl();
  top.write(rdram, kTop);
  Builder sub;
  sub.pipe_sync().full_sync().end_dl();
  sub.write(rdram, kSub);
  open();
  testing::internal::CaptureStderr();
  // One draw more than is traced: 13 draws give 12 lines. The first finds the game's sync, the
  // later ones the call already patched in.
  for (int i = 0; i < 13; i++) menu->draw(rdram, kTop);
  std::string err = testing::internal::GetCapturedStderr();
  std::string line = "[tf] menu draw: list 80200000 sync 1 end 0 patched 0 branch 0 width 320 budget 59997\n";
  EXPECT_EQ(err.substr(0, line.size()), line);
  size_t lines = static_cast<size_t>(std::count(err.begin(), err.end(), '\n'));
  EXPECT_EQ(lines, 12u);
  EXPECT_NE(err.find("patched 1 branch 0"), std::string::npos);
}

TEST_F(MenuDrawTest, TheMainListUsesFixedSlotsAndAnUnchangedListRastersNothing) {
  game_frame(320, true).write(rdram, kTop);
  open();
  menu->draw(rdram, kTop);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front(), (menutest::Drawn{kTitleFont, "Settings", -1}));
  auto has = [&](const menutest::Drawn& d) { return std::find(drawn.begin(), drawn.end(), d) != drawn.end(); };
  EXPECT_TRUE(has({kBodyFont, "Resume", -1}));
  EXPECT_TRUE(has({kBodyFont, ">", 1}));
  EXPECT_TRUE(has({kBodyFont, "100", 1}));
  EXPECT_TRUE(has({kBodyFont, "Quit game", -1}));
  EXPECT_TRUE(has({kBodyFont, "Esc / Back: close", 1}));
  size_t first = drawn.size();
  EXPECT_EQ(first, 1u + 15u + 12u + 2u) << "title, labels, Controls' arrow and eleven values, two hints";
  menu->draw(rdram, kTop);
  // The second draw finds each slot's text unchanged and rasters none of the 30 again.
  EXPECT_EQ(drawn.size(), first);
  select(kItemVolume);
  act(kMenuLeft);
  menu->draw(rdram, kTop);
  // Moving the selection costs no text; just the volume's value went from 100 to 95, so one slot
  // is redrawn.
  ASSERT_EQ(drawn.size(), first + 1);
  EXPECT_EQ(drawn.back(), (menutest::Drawn{kBodyFont, "95", 1}));
}

// Through the software device: the menu shows over the game's frame, and once
// it is closed the game's next frames show no menu.
TEST_F(MenuDrawTest, TheMenuShowsOverTheFrameAndNotAfterItClosed) {
  // Menu units times 320 / 480: 400 becomes 266 and 332 becomes 221, rounded down.
  constexpr int kX = 266, kY = 221;  // inside the panel, clear of any text: menu (400, 332)
  game_frame(320, true).write(rdram, kTop);
  open();
  menu->draw(rdram, kTop);
  run_frame(kTop);
  uint16_t shown = pixel(320, kX, kY);
  // The pixel is 5551: red in the top five bits, blue in bits 1 to 5. The panel's 8-bit values
  // lose their low three bits, so 0x18 reads as 3 and 0x24 as 4.
  EXPECT_EQ(shown >> 11, 0x18u >> 3) << std::hex << shown;
  EXPECT_EQ((shown >> 1) & 31, 0x24u >> 3) << std::hex << shown;
  EXPECT_EQ(pixel(320, 10, 10), kGameColour16) << "outside the panel the frame stays";

  act(kMenuOpenClose);
  for (int frame = 0; frame < 3; frame++) {
    // The list still holds the call from the last menu frame and has to be rebuilt, as the game
    // does, before a frame without the menu can be checked.
    game_frame(320, true).write(rdram, kTop);  // the game builds its next frame
    menu->draw(rdram, kTop);
    // A closed menu must leave the list exactly as built.
    EXPECT_EQ(dlkit::read(rdram, kTop), game_frame(320, true).cmds()) << frame;
    run_frame(kTop);
    EXPECT_EQ(pixel(320, kX, kY), kGameColour16) << frame;
  }
}

}  // namespace

namespace {

// For the tsan preset: the main thread drives the menu while the graphics
// thread draws every list and the hold reads the open flag and the tick.
TEST_F(MenuDrawTest, InputAndDrawingOnTheirOwnThreads) {
  game_frame(320, true).write(rdram, kTop);
  // With the counter on, the graphics thread also has something to draw while the menu is closed,
  // so both drawing paths run against the input.
  settings.fps_counter = true;
  std::atomic<bool> done{false};
  std::thread graphics([&] {
    while (!done.load()) {
      menu->draw(rdram, kTop);
      (void)menu->last_drawn_image();
    }
  });
  for (int i = 0; i < 400; i++) {
    // Every seventh step opens or closes the menu; the steps between move down or left, so
    // selections and values change while a frame is being drawn.
    act(i % 7 == 0 ? kMenuOpenClose : (i % 3 == 0 ? kMenuDown : kMenuLeft));
    (void)menu->is_open();
    (void)menu->last_drawn_tick();
  }
  // The flag must be set before the join, or the loop would not end; the join must come before the
  // test returns, because the thread uses the fixture's menu and memory.
  done.store(true);
  graphics.join();
  EXPECT_GT(saves, 0);
}

}  // namespace
