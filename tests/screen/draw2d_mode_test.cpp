// The render-state set-ups every 2D caller issues before drawing.
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "tests/screen/support/draw2d_test.h"

namespace {

using screentest::Cmd;

// Calls each set-up once and compares the whole list, so a missing, extra or reordered command
// fails. Marks stand in the list where the render and combine modes are set, and carry their ids.
class Draw2dMode : public screentest::Draw2dTest {};

TEST_F(Draw2dMode, RectModeIsOneCycleFlatColour) {
  game::guest::call_guest(g, sym::draw2d_rect_mode);
  const std::vector<Cmd> want = {
      {0xE7000000, 0}, {0xE3000A01, 0}, screentest::render_mark(21), screentest::combine_mark(25)};
  EXPECT_EQ(list(), want);
}

TEST_F(Draw2dMode, ImageModeIsTwoCycleWhiteWithTheAlpha) {
  // The argument 0x40 comes out as the low byte, the alpha, of the environment colour 0xFFFFFF40.
  // Here the combine mark precedes the render mark, the reverse of the rectangle set-up.
  game::guest::call_guest(g, sym::draw2d_image_mode, 0x40);
  const std::vector<Cmd> want = {{0xE7000000, 0},
                                 {0xE3000A01, 0x00100000},
                                 screentest::combine_mark(27),
                                 screentest::render_mark(25),
                                 {0xFB000000, 0xFFFFFF40},
                                 {0xD7000002, 0x80008000},
                                 {0xE3001001, 0},
                                 {0xE3000C00, 0},
                                 {0xE3001201, 0x2000}};
  EXPECT_EQ(list(), want);
}

}  // namespace
