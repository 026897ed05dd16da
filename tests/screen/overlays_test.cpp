// A View's overlays: colour rectangles, message lines and the border.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/guest/call.h"
#include "game/kernel/list.h"
#include "game/records/render/records.h"
#include "game/records/screen/text_state.h"
#include "game/screen/overlays.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "tests/screen/support/view_fixture.h"

namespace {

using game::screen::kRootView;
using game::screen::Screen;
using game::screen::View;
using game::screen::ViewMessage;
using gbi::Cmd;
using game::guest::call_guest;
using game::kernel::ListHeader;
using screentest::Print;
namespace vd = game::screen::view_data;

// Guest address of a four-byte colour, in the order red, green, blue, alpha.
constexpr uint32_t kColour = 0x80389000;

// Builds a screen with two Views and puts messages on them. The drawing runs in the guest code,
// while the bench collects the printed lines in `prints` and the text setup calls in its log.
class OverlaysTest : public screentest::Draw2dTest {
 protected:
  screentest::ViewBench viewing{g, fakes};
  void SetUp() override {
    Draw2dTest::SetUp();
    viewing.set_up();
    s = viewing.screen_with_views(2);
    v = call_guest<uint32_t>(g, sym::view_acquire, s);
    // The View fills the lower right quarter of a 320 x 240 screen, with its corner at (160, 120).
    // The two scales differ, so swapping x and y would change the expected positions.
    set_view(v, 160, 120, 160, 120, 2.0f, 1.0f);
  }
  void set_view(uint32_t view, float x, float y, float w, float h, float sx, float sy) {
    g.write(view, View::vp_x, x);
    g.write(view, View::vp_y, y);
    g.write(view, View::vp_width, w);
    g.write(view, View::vp_height, h);
    g.write(view, View::screen_scale_x, sx);
    g.write(view, View::screen_scale_y, sy);
  }
  void draw(uint32_t view) {
    // Dropping earlier lines makes `prints` hold one frame, so the tests can compare it as a
    // whole.
    viewing.prints.clear();
    call_guest(g, sym::view_messages_draw, s, view);
  }
  void colour(uint8_t r, uint8_t gr, uint8_t b, uint8_t a) {
    g.write_u8(kColour, r);
    g.write_u8(kColour + 1, gr);
    g.write_u8(kColour + 2, b);
    g.write_u8(kColour + 3, a);
  }
  uint32_t s = 0, v = 0;
};

TEST_F(OverlaysTest, ColourRectFillsWithPrimitiveColour) {
  colour(10, 20, 30, 128);
  // The last four arguments are corners, not a size. Left -5 is clamped to 0 and the rest are
  // multiplied by 4: 8 gives 0x20, 100 gives 0x190 and 50 gives 0xC8. The colour bytes 10, 20, 30,
  // 128 pack to 0x0A141E80.
  call_guest(g, sym::draw_colour_rect, guest::unread, kColour, -5, 8, 100, 50);
  EXPECT_EQ(list(), (std::vector<Cmd>{{0xE7000000, 0},
                                      {0xE3000A01, 0},
                                      screentest::render_mark(19),
                                      screentest::combine_mark(25),
                                      {0xFA00FFFF, 0x0A141E80},
                                      {0xF61900C8, 0x00000020}}));
  restart_list();
  colour(10, 20, 30, 0);
  call_guest(g, sym::draw_colour_rect, guest::unread, kColour, 0, 0, 10, 10);
  EXPECT_TRUE(list().empty()) << "alpha 0: not even the modes";
}

TEST_F(OverlaysTest, MessageFadesInHoldsAndFadesOut) {
  const uint32_t m = call_guest<uint32_t>(g, sym::view_message_add, s, v, viewing.text("hi"));
  g.write(m, ViewMessage::duration, 2.0f);
  std::vector<int32_t> alphas;
  // The alpha moves by 128 a frame and is held within 0 to 255: 0, 128, then 255 instead of 256,
  // and on the way out 255 - 128 = 127. Eight draws give seven prints, because the line ends on
  // the last one.
  for (int frame = 0; frame < 8; frame++) {
    draw(v);
    for (const Print& p : viewing.prints) alphas.push_back(p.alpha);
  }
  EXPECT_EQ(alphas, (std::vector<int32_t>{0, 128, 255, 255, 255, 255, 127}));
  EXPECT_TRUE(g.read(v + View::messages, ListHeader::head) == 0) << "finished lines leave the View";
  // The finished record goes to the head of the Screen's free list, so the next message added may
  // reuse it. A pointer to a message is good just while the line is running.
  EXPECT_EQ(g.read(s + Screen::free_messages, ListHeader::head), m);
  EXPECT_EQ(g.read(s + Screen::free_messages, ListHeader::count), 16);
}

TEST_F(OverlaysTest, EveryLineMovesTheNextDownAndFinishedOnesAreNotPrinted) {
  const uint32_t t1 = viewing.text("one"), t2 = viewing.text("two"), t3 = viewing.text("three");
  const uint32_t m1 = call_guest<uint32_t>(g, sym::view_message_add, s, v, t1);
  call_guest<uint32_t>(g, sym::view_message_add, s, v, t2);
  call_guest<uint32_t>(g, sym::view_message_add, s, v, t3);
  // Option 0: left-aligned at x0 + scale x x 12, from y0 + scale y x 20, 14 scale-y lines.
  draw(v);
  EXPECT_EQ(viewing.prints, (std::vector<Print>{{"one", 184, 140, 0}, {"two", 184, 154, 0}, {"three", 184, 168, 0}}));
  EXPECT_EQ(game::screen::text_align.get(g), 0);

  // State 0 marks the line as finished. In the frame that removes it, it still takes up its
  // height, so "two" stays at 154 and doesn't jump to 140.
  g.write(m1, ViewMessage::state, 0);
  draw(v);
  EXPECT_EQ(viewing.prints, (std::vector<Print>{{"two", 184, 154, 128}, {"three", 184, 168, 128}}));
  EXPECT_EQ(g.read(s + Screen::free_messages, ListHeader::head), m1) << "freed unprinted";
}

TEST_F(OverlaysTest, PlacementByViewAndOption) {
  const uint32_t root = kRootView;
  // The root View covers the whole screen and has its own scale, so that a mix-up of the two Views
  // shows.
  set_view(root, 0, 0, 320, 240, 1.5f, 1.0f);
  call_guest<uint32_t>(g, sym::view_message_add, s, root, viewing.text("root"));
  call_guest<uint32_t>(g, sym::view_message_add, s, v, viewing.text("split"));
  struct Case {
    const char* name;
    uint32_t view;
    uint8_t option;
    Print first;
    int32_t align;
    std::string scale;
  };
  // Messages stay between cases, so the option 1 cases are their View's second draw and have alpha
  // 128; reordering the table breaks them. The option moves the first line from 20 to 30 below the
  // top and shrinks the text to 0.75 of the View's scale, 1.5 to 1.125. The root's x stays at 305
  // although its text shrinks. Centred text is placed at 160 + 160 / 2 = 240.
  const Case cases[] = {
      {"root View: right edge of the screen", root, 0, {"root", 305, 20, 0}, 2, "text_set_scale 1.5 1"},
      {"root View with the option", root, 1, {"root", 305, 30, 128}, 2, "text_set_scale 1.125 0.75"},
      {"split View, option 0: left", v, 0, {"split", 184, 140, 0}, 0, "text_set_scale 2 1"},
      {"split View, option set: centred", v, 1, {"split", 240, 150, 128}, 1, "text_set_scale 1.5 0.75"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vd::message_option.set(g, c.option);
    // Clears what adding and earlier cases logged; a draw with one line then logs the 2D start and
    // one scale call.
    viewing.log.clear();
    draw(c.view);
    ASSERT_EQ(viewing.prints.size(), 1u);
    EXPECT_EQ(viewing.prints[0], c.first);
    EXPECT_EQ(game::screen::text_align.get(g), c.align);
    EXPECT_EQ(viewing.log_lines(), (std::vector<std::string>{"draw2d_begin", c.scale}));
    EXPECT_EQ(game::screen::text_font_kind.get(g), 2);
    EXPECT_EQ(game::screen::text_shadow_on.get(g), 1);
    EXPECT_EQ(g.read(game::screen::TextState::base, game::screen::TextState::colour_b), 0);
  }
}

TEST_F(OverlaysTest, FormattedLinePrintsTextAndKey) {
  const uint32_t m = call_guest<uint32_t>(g, sym::view_message_add, s, v, viewing.text("Keys"));
  // A formatted line appends its key number to the text, where a plain one prints the text alone.
  g.write(m, ViewMessage::formatted, 1);
  g.write(m, ViewMessage::key, 7);
  draw(v);
  ASSERT_EQ(viewing.prints.size(), 1u);
  EXPECT_EQ(viewing.prints[0].text, "Keys 7");
}

TEST_F(OverlaysTest, BorderIsEighteenCommandsWithUnsignedCoordinates) {
  namespace bd = game::screen::border_data;
  tftest::DataImageWriter d(g);
  // Gives each coordinate a constant of 1 and a threshold far above any screen position, so by
  // default none takes the large-number path. A zero `k` address means there is no constant to
  // write.
  for (const auto* rects : {&bd::kBands, &bd::kLines})
    for (const game::screen::BorderRect& r : *rects)
      for (const game::screen::BorderCoord& c : {r.lrx, r.lry, r.ulx, r.uly}) {
        if (c.k != 0) d.put_f32(c.k, 1.0f);
        d.put_f32(c.threshold, 1.0e9f);
      }
  // From its threshold upwards a coordinate is converted as unsigned: the threshold is subtracted
  // and bit 31 set instead. The coordinate field then drops that bit, so what remains is the
  // difference: 109 - 50 = 59 and 10 - 10 = 0. The second case shows that equality already takes
  // this path.
  d.put_f32(bd::kBands[0].lrx.threshold, 50.0f);  // A's lrx, 109: above its threshold
  d.put_f32(bd::kLines[2].ulx.threshold, 10.0f);  // G's ulx, 10: at its threshold
  set_view(v, 10, 20, 100, 80, 1, 1);
  // Any valid mode will do here. The border writes its mode commands directly, so the cache must
  // be reset afterwards or a later draw could skip a mode change it needs.
  game::render::combine_mode_cache.set(g, 3);
  call_guest(g, sym::view_border_draw, v);
  EXPECT_EQ(game::render::combine_mode_cache.get(g), game::render::kNoMode) << "the caches invalidated";
  const std::vector<Cmd> l = list();
  ASSERT_EQ(l.size(), 18u);
  // Takes whole pixels and converts them to the command's fixed-point form, so the expectations
  // can be written as screen positions.
  auto rect = [](uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry) {
    return gbi::fill_rect(gbi::fixed_coord(ulx), gbi::fixed_coord(uly), gbi::fixed_coord(lrx), gbi::fixed_coord(lry));
  };
  const std::vector<Cmd> modes1{
      {0xE7000000, 0}, {0xE3000A01, 0}, {0xFCFFFFFF, 0xFFFDF6FB}, {0xE200001C, 0x00504240}, {0xFA000000, 0}};
  const std::vector<Cmd> modes2{
      {0xE7000000, 0}, {0xE3000A01, 0x00300000}, {0xFCFFFFFF, 0xFFFE793C}, {0xE200001C, 0}, {0xF7000000, 0x00010001}};
  // The list is five mode commands, four bands, five more mode commands and four lines. Order
  // matters, since a rectangle is drawn with the modes last set.
  EXPECT_EQ(std::vector<Cmd>(l.begin(), l.begin() + 5), modes1);
  EXPECT_EQ(std::vector<Cmd>(l.begin() + 9, l.begin() + 14), modes2);
  EXPECT_EQ(l[5], rect(10, 20, 59, 21)) << "A: 109 - 50 with bit 31, masked";
  // Right and bottom edges are inclusive: 10 + 100 - 1 = 109 and 20 + 80 - 1 = 99.
  EXPECT_EQ(l[6], rect(10, 99, 109, 99)) << "B";
  EXPECT_EQ(l[7], rect(10, 20, 11, 99)) << "C";
  EXPECT_EQ(l[8], rect(109, 20, 109, 99)) << "D";
  EXPECT_EQ(l[14], rect(10, 20, 109, 20)) << "E";
  EXPECT_EQ(l[16], rect(0, 20, 10, 99)) << "G: at the threshold, 0 with bit 31";
  EXPECT_EQ(l[17], rect(109, 20, 110, 99)) << "H";
}

}  // namespace
