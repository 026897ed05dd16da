// The text pages screen over fixture scripts, with the 2D drawing and the
// kernel's restart request faked at their guest addresses.
#include <bit>
#include <string>
#include <vector>

#include "game/frontend/front_screens.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/kernel/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"

namespace {

namespace fe = game::frontend;
namespace tp = fe::text_pages;
using fe::TextPageRow;
using game::guest::call_guest;

// Plays short row scripts through the text pages' init, update and draw routines. script() writes
// the rows and their strings into guest memory and runs init; update() then moves the page through
// fade in, hold and fade out until the current row changes; draw() returns the drawing calls of
// one frame as log lines. A page is a run of rows closed by a break row, and the end row finishes
// the show. The step sizes set in SetUp are round, so that call counts and positions can be worked
// out by hand.
constexpr uint32_t kView = 0x80200000, kTexts = 0x80210000;

// One script row. The defaults let a test give just flags and height. For a break row the height
// is not a size but the page's hold time.
struct Row {
  uint32_t flags;
  float height;
  const char* text = "";
  float scale = 1.0f;
  uint32_t colour = 0;
};
constexpr uint32_t kTitle = fe::kKindTitle, kScaled = fe::kKindScaled, kBreak = fe::kRowBreak, kEnd = fe::kRowEnd,
                   kVeil = fe::kRowVeil;

class TextPages : public tftest::GuestTest {
 protected:
  // Fade steps of 0.5 up to a full alpha of 1 make each fade two updates long. The alpha factor of
  // 200 turns a full page alpha into the 200 seen in the print lines.
  void SetUp() override {
    GuestTest::SetUp();
    game::kernel::words::frame_step.set(g, 1.0f);
    tp::fade_in_step.set(g, 0.5f);
    tp::full_alpha.set(g, 1.0f);
    tp::fade_out_step.set(g, 0.5f);
    tp::measured_spacing.set(g, 4.0f);
    tp::title_scale.set(g, 1.5f);
    tp::drawn_spacing.set(g, 6.0f);
    tp::alpha_factor.set(g, 200.0f);
    fe::video::screen_width.set(g, 320);
    fe::video::screen_height.set(g, 240);
    g.write(kView, game::screen::View::screen_scale_x, 1.0f);
    g.write(kView, game::screen::View::screen_scale_y, 1.0f);
    // Fills the second colour triple, one kColourSize past the first. The 10.7 shows that
    // components are cut, not rounded: the log expects 10.
    const float colour1[3] = {10.7f, 20.0f, 30.0f};
    for (uint32_t k = 0; k < 3; k++) g.write_f32(tp::kColours + tp::kColourSize + 4 * k, colour1[k]);
    fake(sym::game_first_view, [](guest::Guest& fg) { fg.set_v0(kView); });
    fake(sym::play_restart_request, [this](guest::Guest&) { log.note("play_restart_request"); });
    for (uint32_t s : std::initializer_list<uint32_t>{sym::draw2d_image_mode, sym::draw2d_rect_mode, sym::draw2d_begin})
      fake(s, [](guest::Guest&) {});
    fake(sym::image_draw, [this](guest::Guest& fg) { log.note("image " + std::to_string(fg.a0())); });
    // Width and height come in a2 and a3, the alpha in stack argument 7.
    fake(sym::draw_fill_rect, [this](guest::Guest& fg) {
      log.note("veil " + std::to_string(fg.a2()) + "x" + std::to_string(fg.a3()) + " alpha " +
               std::to_string(fg.stack_arg(7)));
    });
    fake(sym::text_set_colour, [this](guest::Guest& fg) {
      log.note("colour " + std::to_string(fg.a0()) + " " + std::to_string(fg.a1()) + " " + std::to_string(fg.a2()));
    });
    fake(sym::text_set_scale,
         [this](guest::Guest& fg) { log.note("scale " + num(fg.fpr_f32(12)) + " " + num(fg.fpr_f32(14))); });
    fake(sym::text_print, [this](guest::Guest& fg) {
      std::string s;
      for (uint32_t a = fg.a0(); fg.u8(a) != 0; a++) s += static_cast<char>(fg.u8(a));
      log.note("print " + s + " " + std::to_string(fg.a1()) + " " + std::to_string(fg.a2()) + " alpha " +
               std::to_string(fg.a3()));
    });
  }
  // Uses %g so that scales read as "3" and "1.5" instead of with six decimals.
  static std::string num(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
    return b;
  }
  // The strings are 32 bytes apart, so a row's text may have at most 31 characters. Init runs
  // after all rows are written because it already takes the first page's hold time from them.
  void script(const std::vector<Row>& rows) {
    uint32_t t = kTexts;
    for (size_t i = 0; i < rows.size(); i++) {
      const uint32_t r = TextPageRow::base + TextPageRow::size * static_cast<uint32_t>(i);
      const std::string s = rows[i].text;
      g.copy_from_host(t, s.c_str(), s.size() + 1);
      g.write(r, TextPageRow::flags, rows[i].flags);
      g.write(r, TextPageRow::height, rows[i].height);
      g.write(r, TextPageRow::scale, rows[i].scale);
      g.write(r, TextPageRow::colour, rows[i].colour);
      g.write(r, TextPageRow::text, t);
      t += 32;
    }
    call_guest(g, sym::text_pages_init);
  }
  static uint32_t row(int i) { return TextPageRow::base + TextPageRow::size * static_cast<uint32_t>(i); }
  void update() { call_guest(g, sym::text_pages_update); }
  // Updates until the current row changes; false after 100.
  bool next_page() {
    // The limit of 100 has to exceed a page's whole run. A hold of 7 takes 2 + 8 + 2 = 12 updates,
    // as the hold must fall below 0.
    const uint32_t r = tp::row.get(g);
    for (int i = 0; i < 100; i++) {
      update();
      if (tp::row.get(g) != r) return true;
    }
    return false;
  }
  // Clears the log first, so a restart request must be counted before drawing.
  std::vector<std::string> draw() {
    log.clear();
    call_guest(g, sym::text_pages_draw);
    return log.lines();
  }

  tftest::CallLog log;
};

TEST_F(TextPages, AFirstBreakRowGivesAnEmptyPageForItsHoldTime) {
  // The break row stands at index 0, so the page has no text and its hold is that row's own 3.
  script({{kBreak, 3.0f}, {0, 10.0f, "a"}, {kBreak, 2.0f}, {kEnd, 0.0f}});
  EXPECT_EQ(tp::hold.get(g), 3.0f);
  EXPECT_EQ(tp::state.get(g), fe::kPageFadeIn);
  EXPECT_EQ(draw(), (std::vector<std::string>{"image 1030", "veil 320x240 alpha 180"}));
  // Two calls fade in, four hold 3 down below 0, two fade out.
  int calls = 0;
  // The page's row stays the same through all three phases; the loop ends when the next page
  // starts, on the row after the break. The bound of 100 stops a page that does not advance.
  while (tp::row.get(g) == row(0) && calls < 100) {
    update();
    calls++;
  }
  EXPECT_EQ(calls, 8);
  EXPECT_EQ(tp::row.get(g), row(1));
  EXPECT_EQ(tp::hold.get(g), 2.0f);
}

TEST_F(TextPages, TwoBreaksInARowGiveAnEmptyPageWithTheSecondsHold) {
  // Row 1 closes the page of "a" with hold 2. Row 2 is a page by itself with hold 7, and row 3
  // starts the page of "b", whose hold of 1 comes from row 4.
  script({{0, 10.0f, "a"}, {kBreak, 2.0f}, {kBreak, 7.0f}, {0, 10.0f, "b"}, {kBreak, 1.0f}, {kEnd, 0.0f}});
  EXPECT_EQ(tp::hold.get(g), 2.0f);
  ASSERT_TRUE(next_page());
  EXPECT_EQ(tp::row.get(g), row(2));
  EXPECT_EQ(tp::hold.get(g), 7.0f);
  EXPECT_EQ(draw(), (std::vector<std::string>{"image 1030", "veil 320x240 alpha 180"}));
  ASSERT_TRUE(next_page());
  EXPECT_EQ(tp::row.get(g), row(3));
  EXPECT_EQ(tp::hold.get(g), 1.0f);
}

TEST_F(TextPages, TheVeilFallsFromTheStartOfALaterPageWithAVeilRow) {
  // The hold of 50 keeps the last page in place during the 31 updates that follow its start.
  script({{kVeil, 10.0f, "a"}, {kBreak, 1.0f}, {0, 10.0f, "b"}, {kVeil, 10.0f, "c"}, {kBreak, 50.0f}, {kEnd, 0.0f}});
  // The init does not scan the first page.
  EXPECT_EQ(tp::veil_fading.get(g), 0);
  ASSERT_TRUE(next_page());
  EXPECT_EQ(tp::veil_alpha.get(g), 180);
  EXPECT_EQ(tp::veil_fading.get(g), 1);
  update();
  // One update takes 8 from the veil: 180 - 8 = 172.
  EXPECT_EQ(tp::veil_alpha.get(g), 172);
  // 22 further steps of 8 would take 172 below 0; the 30 updates show that it stops at 0.
  for (int i = 0; i < 30; i++) update();
  EXPECT_EQ(tp::veil_alpha.get(g), 0);
}

TEST_F(TextPages, PlainRowsTakeTheStyleOfTheNearestSizedRowAbove) {
  // The row's scale widens the text while the title scale of 1.5 applies to both directions: T
  // gets 2 x 1.5 by 1.5, s gets 3 by 1. Going down, x has no sized row above and T follows it by
  // 10. From T on each step is 10 + 6 = 16, also after the plain p, which takes over T's spacing:
  // 111, 127, 143, 159. Flags 0xC count as a plain row.
  script({{0, 10.0f, "x"},
          {kTitle, 10.0f, "T", 2.0f, 12},
          {0, 10.0f, "p"},
          {kScaled, 10.0f, "s", 3.0f},
          {0xC, 10.0f, "q"},
          {kBreak, 1.0f},
          {kEnd, 0.0f}});
  // Sets the page fully visible at once instead of running the fade in, so the text alpha is 1 x
  // 200.
  tp::page_alpha.set(g, 1.0f);
  // Height 10 + 14 + 10 + 14 + 10 = 58: the page starts at 120 - 29.
  EXPECT_EQ(draw(),
            (std::vector<std::string>{
                "image 1030", "veil 320x240 alpha 180", "colour 0 0 0", "print x 160 101 alpha 200", "colour 10 20 30",
                "scale 3 1.5", "print T 160 111 alpha 200", "colour 0 0 0", "print p 160 127 alpha 200", "colour 0 0 0",
                "scale 3 1", "print s 160 143 alpha 200", "colour 0 0 0", "print q 160 159 alpha 200"}));
}

TEST_F(TextPages, TheEndRowRestartsPlayOnce) {
  script({{0, 10.0f, "a"}, {kBreak, 0.0f}, {kEnd, 0.0f}});
  // The page's row moves on to the end row, and that same update sets done and asks for the
  // restart.
  ASSERT_TRUE(next_page());
  EXPECT_EQ(tp::done.get(g), 1);
  EXPECT_EQ(log.count("play_restart_request"), 1);
  // Further updates on the end row must not ask again. The background and the veil are still drawn
  // afterwards, without text.
  for (int i = 0; i < 5; i++) update();
  EXPECT_EQ(log.count("play_restart_request"), 1);
  EXPECT_EQ(draw(), (std::vector<std::string>{"image 1030", "veil 320x240 alpha 180"}));
}

}  // namespace
