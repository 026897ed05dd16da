// Filled rectangles, outlines and bevel boxes: colours from the stack
// words, corners clamped and wrapped, the bands in their order.
#include "game/screen/sym.h"
#include "tests/screen/support/draw2d_test.h"

namespace {

using game::guest::call_guest;
using screentest::Cmd;

const Cmd kSync{0xE7000000, 0};
// The colour is packed with red in the top byte and alpha in the lowest.
Cmd prim(uint32_t rgba) { return {0xFA00FFFF, rgba}; }
// Corners as they must be written: already clamped and wrapped.
Cmd rect(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
  // Nothing is masked here, so a corner of 1024 or more would spill into the neighbouring bits.
  // Pixels are stored in quarters: x << 14 is x * 4 at bit 12.
  return {0xF6000000 | x1 << 14 | y1 << 2, x0 << 14 | y0 << 2};
}

class Rects : public screentest::Draw2dTest {};

struct FillCase {
  const char* name;
  int32_t x0, y0, x1, y1, r, g, b, a;
  uint32_t rgba;
  Cmd want;
};

TEST_F(Rects, FillRect) {
  // Colour words keep their low byte: 0x1FF gives 0xFF, -16 gives 0xF0 and 0x2C0 gives 0xC0.
  // Corners below 0 become 0, and larger ones keep ten bits, so 1100 becomes 76 and 1024 becomes
  // 0.
  const FillCase cases[] = {
      {"the low byte of each colour word", 10, 20, 30, 40, 0x1FF, 0x80, -16, 0x2C0, 0xFF80F0C0, rect(10, 20, 30, 40)},
      {"negative upper-left corner", -5, -3, 30, 40, 1, 2, 3, 4, 0x01020304, rect(0, 0, 30, 40)},
      {"negative x1 collapses onto 0", 10, 10, -4, 40, 1, 2, 3, 4, 0x01020304, rect(10, 10, 0, 40)},
      {"negative y1 collapses onto 0", 10, 10, 40, -1, 1, 2, 3, 4, 0x01020304, rect(10, 10, 40, 0)},
      {"1030 wraps to 6", 1030, 10, 1100, 1024, 1, 2, 3, 4, 0x01020304, rect(6, 10, 76, 0)},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    restart_list();
    call_guest(g, sym::draw_fill_rect, c.x0, c.y0, c.x1, c.y1, c.r, c.g, c.b, c.a);
    EXPECT_EQ(list(), (std::vector<Cmd>{kSync, prim(c.rgba), c.want}));
  }
}

// The side bands run from 24 to 66, between the top and bottom ones, so no corner is covered
// twice. One colour command serves all four.
TEST_F(Rects, FrameDrawsTopBottomLeftRight) {
  call_guest(g, sym::draw_rect_frame, 10, 20, 110, 70, 4, 0x11, 0x22, 0x33, 0x44);
  EXPECT_EQ(list(), (std::vector<Cmd>{kSync, prim(0x11223344), rect(10, 20, 110, 24), rect(10, 66, 110, 70),
                                      rect(10, 24, 14, 66), rect(106, 24, 110, 66)}));
}

// Nothing limits the thickness to the box. The bottom band starts at 50 - 100 = -50 and the right
// one at 40 - 100 = -60, both clamped to 0, and the sides run from 120 to 0.
TEST_F(Rects, AFrameThickerThanItsBoxStillDrawsFourBands) {
  call_guest(g, sym::draw_rect_frame, 10, 20, 40, 50, 100, 0x11, 0x22, 0x33, 0x44);
  EXPECT_EQ(list(), (std::vector<Cmd>{kSync, prim(0x11223344), rect(10, 20, 40, 120), rect(10, 0, 40, 50),
                                      rect(10, 120, 110, 0), rect(0, 120, 40, 0)}));
}

TEST_F(Rects, BevelBoxLightAndDarkEdges) {
  // Light doubles each colour and stops at 255, dark halves it, and alpha stays: 200, 100, 50
  // become 255, 200, 100 or 100, 50, 25.
  const uint32_t base = 0xC8643280, light = 0xFFC86480, dark = 0x64321980;
  // The -7 shows that any non-zero word counts as sunken, not just 1.
  for (const int32_t sunken : {0, 1, -7}) {
    SCOPED_TRACE(testing::Message() << "sunken " << sunken);
    restart_list();
    call_guest(g, sym::draw_bevel_box, 10, 20, 110, 70, 3, sunken, 200, 100, 50, 0x80);
    const uint32_t e1 = sunken == 0 ? light : dark, e2 = sunken == 0 ? dark : light;
    // Unlike the frame's bands, these edges overlap at the corners, so their order decides which
    // shade shows there.
    const std::vector<Cmd> want = {kSync, prim(base), rect(10, 20, 110, 70),   // the box
                                   kSync, prim(e1),   rect(10, 20, 110, 23),   // top
                                   kSync, prim(e1),   rect(107, 20, 110, 70),  // right
                                   kSync, prim(e2),   rect(10, 67, 110, 70),   // bottom
                                   kSync, prim(e2),   rect(10, 20, 13, 70)};   // left
    EXPECT_EQ(list(), want);
  }
}

TEST_F(Rects, BevelShadesSaturateAndRoundDown) {
  // The low byte is taken before shading: 0x1FF becomes 255, and its dark shade is 127. Green 1
  // doubles to 2 and halves to 0.
  call_guest(g, sym::draw_bevel_box, 0, 0, 8, 8, 1, 0, 0x1FF, 1, 0, 0x3FF);
  const std::vector<Cmd> l = list();
  // Five rectangles of three commands each; the colours at 1, 4 and 10 belong to the box, the top
  // edge and the bottom edge.
  ASSERT_EQ(l.size(), 15u);
  EXPECT_EQ(l[1], prim(0xFF0100FF));
  EXPECT_EQ(l[4], prim(0xFF0200FF));
  EXPECT_EQ(l[10], prim(0x7F0000FF));
}

}  // namespace
