// The level briefing over fixture text tables, and the title's attract
// timer, with the level order, the menus and the tilted text faked.
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game/frontend/front_screens.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/screen/text_state.h"
#include "game/records/world/world.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/world/sym.h"
#include "tests/frontend/support/guest_texts.h"
#include "tests/math/support/data_image.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"

namespace {

namespace fe = game::frontend;
namespace br = fe::briefing;
namespace at = fe::attract;
using game::world::World;
using game::guest::call_guest;
using game::kernel::GameState;

// Checks the level briefing, the title's idle timer and main entry, and the title banner by
// calling the guest routines and comparing their texts, words and logged calls. In the Briefing
// fixture, opening asks a fake for the level; the fake writes the episode and stage chosen by the
// test into the world record, and the routine picks its strings from numbered tables by them. The
// idle tests use the same fixture, with a set of menu ids deciding which menus count as open.
// TitleBanner is a separate fixture that shares the instance and manager addresses and records
// positions and scales.
constexpr uint32_t kInstance = 0x80200000, kManager = 0x80201000;
constexpr uint32_t kTexts = 0x80210000, kEpisodes = 0x80220000, kDescriptions = 0x80221000;

class Briefing : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    mathtest::write_print_tables(g);
    // A step of 1 per frame lets the idle timer be counted in calls.
    game::kernel::words::frame_step.set(g, 1.0f);
    // Takes label, episode, label, stage in this order, which gives "Episode 3 Stage 2".
    text(br::kTitleFormat, "%s %d %s %d");
    text(br::kTextFormat, "%s");
    br::title_label.set(g, text(kTexts, "Episode"));
    br::stage_label.set(g, text(kTexts + 16, "Stage"));
    br::episodes.set(g, kEpisodes);
    br::descriptions.set(g, kDescriptions);
    uint32_t t = kTexts + 64;
    // An episode entry is two pointers, the name at 0 and the subtitle at 4. The strings are 16
    // bytes apart, so each has room for 15 characters.
    for (uint32_t e = 0; e < 8; e++) {
      g.write_u32(kEpisodes + 8 * e, text(t, "Name" + std::to_string(e)));
      g.write_u32(kEpisodes + 8 * e + 4, text(t + 16, "Sub" + std::to_string(e)));
      t += 32;
    }
    // Each string carries its own table index, so a copied line tells which entry it came from.
    // Eight bytes are enough for the longest, "L159" and its zero.
    for (uint32_t i = 0; i < 160; i++, t += 8) g.write_u32(kDescriptions + 4 * i, text(t, "L" + std::to_string(i)));
    fake(sym::level_order_current, [](guest::Guest& fg) { fg.set_v0(10300); });
    // Reads the fixture's members at the time of the call, so a test changes the level by setting
    // episode and stage before it opens the briefing.
    fake(sym::level_select_by_code, [this](guest::Guest& fg) {
      log.note("level_select_by_code " + std::to_string(fg.a1()));
      fg.write(World::base, World::episode, episode);
      fg.write(World::base, World::stage, stage);
    });
    for (uint32_t s :
         std::initializer_list<uint32_t>{sym::quad_vertices_alloc, sym::menu_draw_panel, sym::draw2d_begin_tilted,
                                         sym::text_set_colour, sym::text_set_scale}) {
      fake(s, [](guest::Guest&) {});
    }
    fake(sym::text_print_alt, [this](guest::Guest& fg) {
      log.note(str(fg.a0()) + " " + std::to_string(static_cast<int32_t>(fg.a1())) + " " +
               std::to_string(static_cast<int32_t>(fg.a2())));
    });
    // Answers by the menu id in a1, looked up in open_menus.
    fake(sym::menu_is_open, [this](guest::Guest& fg) { fg.set_v0(open_menus.count(fg.a1()) != 0 ? 1 : 0); });
    fake(sym::menu_open_sub, [this](guest::Guest& fg) { log.note("menu_open_sub " + hex(fg.a2())); });
    fake(sym::game_mode_request,
         [this](guest::Guest& fg) { log.note("game_mode_request " + std::to_string(fg.a1())); });
  }
  // Gives back the string's address, so that writing a text and storing the pointer to it fit in
  // one statement.
  uint32_t text(uint32_t at, const std::string& s) { return frontendtest::put_text(g, at, s); }
  std::string str(uint32_t a) const { return frontendtest::read_text(g, a); }
  static std::string hex(uint32_t v) { return frontendtest::hex8(v); }
  // The opened briefing holds seven lines in slots of 48 bytes.
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    for (uint32_t i = 0; i < 7; i++) v.push_back(str(br::kLines + 48 * i));
    return v;
  }
  // Gives 1 on the call in which the timer expires and 0 otherwise.
  int32_t idle() { return call_guest<int32_t>(g, sym::title_idle_update, kInstance, kManager); }

  tftest::CallLog log;
  std::set<uint32_t> open_menus;
  uint32_t episode = 3, stage = 2;
};

TEST_F(Briefing, TheTextsOfTheNextLevelComeFromItsEpisodeAndStage) {
  call_guest(g, sym::briefing_open);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"level_select_by_code 10300"});
  EXPECT_EQ(str(br::kTitle), "Episode 3 Stage 2");
  EXPECT_EQ(str(br::kName), "Name3");
  EXPECT_EQ(str(br::kSubtitle), "Sub3");
  // A level owns seven lines in a row, so the first index is a multiple of 7: 56 = 8 x 7 here, and
  // 98 = 14 x 7 for episode 5 stage 1 below.
  EXPECT_EQ(lines(), (std::vector<std::string>{"L56", "L57", "L58", "L59", "L60", "L61", "L62"}));
  struct Case {
    uint32_t episode, stage, first;
  };
  const Case cases[] = {{1, 1, 0}, {2, 4, 49}, {5, 1, 98}, {6, 1, 119}, {0, 2, 126}};
  // The first and the seventh line together show that the block is taken whole from the expected
  // start.
  for (const Case& c : cases) {
    episode = c.episode;
    stage = c.stage;
    call_guest(g, sym::briefing_open);
    EXPECT_EQ(lines()[0], "L" + std::to_string(c.first)) << c.episode << " " << c.stage;
    EXPECT_EQ(lines()[6], "L" + std::to_string(c.first + 6)) << c.episode << " " << c.stage;
  }
}

TEST_F(Briefing, AnEmptyLineTakesTheShortStep) {
  br::first_line.set(g, 100.0f);
  br::line_step.set(g, 12.0f);
  br::blank_step.set(g, 5.0f);
  call_guest(g, sym::briefing_open);
  // Empties the second line after opening has filled it. It is still printed, at 112, but the next
  // line follows after 5 instead of 12, at 117.
  g.write_u8(br::kLines + 48 * 1, 0);
  // Drops the level selection logged by opening, so that just the drawing is compared.
  log.clear();
  call_guest(g, sym::briefing_draw, kInstance, kManager);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"Name3 0 66", "Sub3 0 86", "L56 0 100", " 0 112", "L58 0 117",
                                                   "L59 0 129", "L60 0 141", "L61 0 153", "L62 0 165"}));
}

TEST_F(Briefing, TheIdleTimerStandsUnderTheMainMenuAndExpiresTwice) {
  // Both times are set before opening, which loads the first one into the timer.
  at::idle_start.set(g, 1.0f);
  at::idle_again.set(g, 2.0f);
  call_guest(g, sym::title_idle_open);
  // While the main menu is open the timer keeps its 1, however often it is called.
  open_menus.insert(fe::cheat_data::kMainMenu);
  for (int i = 0; i < 5; i++) EXPECT_EQ(idle(), 0);
  EXPECT_EQ(at::idle_timer.get(g), 1.0f);
  open_menus.clear();
  EXPECT_EQ(idle(), 0);  // 0 is not below 0
  // The timer goes 1, 0, -1 and expires once it is below 0, so a start of 1 needs two calls. The
  // first expiry opens a sub menu and marks the attract screen as shown.
  EXPECT_EQ(idle(), 1);
  EXPECT_EQ(at::shown.get(g), 1);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"menu_open_sub 00416BF8"});
  // The timer restarts from 2 and goes 1, 0, -1, which makes the third call the expiring one. The
  // second expiry requests a game mode instead of a menu and sets the count back to 0.
  EXPECT_EQ(idle(), 0);
  EXPECT_EQ(idle(), 0);
  EXPECT_EQ(idle(), 1);
  EXPECT_EQ(at::expiries.get(g), 0);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"menu_open_sub 00416BF8", "game_mode_request 4"}));
}

TEST_F(Briefing, TheMainEntryDoesNothingWhileTheAttractScreenWasShown) {
  at::shown.set(g, 1);
  EXPECT_EQ(call_guest<int32_t>(g, sym::title_open_main, guest::unread, kInstance, kManager), 0);
  EXPECT_TRUE(log.lines().empty());
  // With the mark cleared the same call opens the sub menu and returns 1.
  at::shown.set(g, 0);
  EXPECT_EQ(call_guest<int32_t>(g, sym::title_open_main, guest::unread, kInstance, kManager), 1);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"menu_open_sub 00415AA8"});
}

}  // namespace

namespace {

// The title banner over recording fakes: its place, scale and easing, and the caption under it.
class TitleBanner : public tftest::GuestTest {
 protected:
  static constexpr uint32_t kView = 0x80202000, kCaption = 0x80210000;
  // Different scales across and down, 2 and 1.5, reveal a mix-up of the two axes in the expected
  // numbers.
  void SetUp() override {
    GuestTest::SetUp();
    g.write(kInstance, fe::MenuInstance::view, kView);
    g.write(kView, game::screen::View::screen_scale_x, 2.0f);
    g.write(kView, game::screen::View::screen_scale_y, 1.5f);
    fe::video::screen_width.set(g, 640);
    fake(sym::image_frame_size, [](guest::Guest& fg) {
      fg.write_u32(fg.a2(), 100);
      fg.write_u32(fg.a3(), 40);
    });
    // Uses the host's real sine, so the easing gets true values at both ends of the opening.
    fake(sym::sinf, [](guest::Guest& fg) { fg.set_fpr_f32(0, std::sin(fg.fpr_f32(12))); });
    // The two scales are floats on the stack at 16 and 20 bytes above the stack pointer. Printing
    // them with six decimals hides tiny rounding differences.
    fake(sym::image_draw, [this](guest::Guest& fg) {
      log.note("image " + std::to_string(fg.a0()) + " " + std::to_string(static_cast<int32_t>(fg.a2())) + " " +
               std::to_string(static_cast<int32_t>(fg.a3())) + " " + std::to_string(fg.f32(fg.sp() + 16)) + " " +
               std::to_string(fg.f32(fg.sp() + 20)));
    });
    fake(sym::text_print, [this](guest::Guest& fg) {
      log.note("text " + frontendtest::read_text(fg, fg.a0()) + " " + std::to_string(static_cast<int32_t>(fg.a1())) +
               " " + std::to_string(static_cast<int32_t>(fg.a2())) + " " + std::to_string(fg.a3()));
    });
    // Logged so that the order can be checked: the panel comes after the picture and the caption.
    fake(sym::menu_draw_panel, [this](guest::Guest&) { log.note("panel"); });
    for (uint32_t s : std::initializer_list<uint32_t>{sym::draw2d_image_mode, sym::draw2d_begin, sym::text_set_scale})
      fake(s, [](guest::Guest&) {});
  }
  tftest::CallLog log;
};

TEST_F(TitleBanner, OpensWithTheMenuCentredAndPutsTheCaptionUnderIt) {
  fe::title_data::caption.set(g, frontendtest::put_text(g, kCaption, "PRESS START"));
  g.write(kInstance, fe::MenuInstance::open, 1.0f);
  call_guest(g, sym::title_banner_draw, kInstance, kManager);
  // 100 wide at scale 2 centred on 640; 40 high at 1.5 below a 24-line top, the caption 12 lines further.
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"image 100 220 24 2.000000 1.500000", "text PRESS START 320 96 255", "panel"}));
  // The font kind is a guest word that keeps its value after the draw, so it can be read here.
  EXPECT_EQ(game::screen::text_font_kind.get(g), 1);

  log.clear();
  // A null caption pointer means no text is printed. The menu is closed as well, which takes the
  // vertical scale to 0 while the horizontal scale and the position stay as they were.
  fe::title_data::caption.set(g, 0);
  g.write(kInstance, fe::MenuInstance::open, 0.0f);
  call_guest(g, sym::title_banner_draw, kInstance, kManager);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"image 100 220 24 2.000000 0.000000", "panel"}))
      << "closed: no height, and no caption without a text";
}

}  // namespace
