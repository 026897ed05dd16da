// Numbers drawn with the digit image: digits, padding, alignment, shadow and
// the most negative value.
#include <climits>

#include "game/records/screen/image.h"
#include "game/records/screen/text_state.h"
#include "game/screen/sym.h"
#include "tests/screen/support/draw2d_test.h"

namespace {

using screentest::Cmd;
using namespace game::screen;

// One drawn digit as recovered from the display list, with its top left corner.
struct Digit {
  int digit;
  uint32_t x, y;  // pixels
  bool operator==(const Digit&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Digit& d) { return o << d.digit << "@(" << d.x << "," << d.y << ")"; }

class NumberDraw : public screentest::Draw2dTest {
 protected:
  void SetUp() override {
    Draw2dTest::SetUp();
    std::vector<screentest::FrameSpec> digits;
    // The frame number equals the digit, which digits() relies on when it turns a loaded tile back
    // into a number.
    for (uint32_t d = 0; d < 10; d++) digits.push_back(screentest::glyph_frame(8, 8));
    image = services.add_image(kDigitImage, digits);
    // Red is wider than a byte on purpose. The colour tests expect 0x12, so just the low 8 bits
    // may reach the command; the extra bit must not spill into other channels.
    g.write(TextState::base, TextState::colour_r, 0x112);
    g.write(TextState::base, TextState::colour_g, 0x34);
    g.write(TextState::base, TextState::colour_b, 0x56);
  }
  void draw(int32_t value, float x, float y, float sx, int32_t right, int32_t shadow, int32_t min) {
    game::guest::call_guest(g, sym::number_draw, value, x, y, sx, 1.0f, right, shadow, min);
  }
  // The digits in the order drawn, by the texels each loads.
  std::vector<Digit> digits() const {
    std::vector<Digit> out;
    // Texture loads and rectangles are separate commands, so the last digit seen is carried
    // forward to the rectangle that uses it. It stays -1 if a rectangle comes before any known
    // digit.
    int digit = -1;
    for (const Cmd& c : list()) {
      if (c.op() == gbi::Op::noop)
        for (int d = 0; d < 10; d++)
          if (c.w1 == image.tiles[d][0] + 8) digit = d;
      if (c.op() == gbi::Op::tex_rect) {
        // Rectangle coordinates are in quarter pixels. Dividing by 4 drops the fraction, so a
        // difference of less than a pixel can go unnoticed here.
        const gbi::Rect r = gbi::decode_tex_rect(c).area;
        out.push_back({digit, r.ulx / 4, r.uly / 4});
      }
    }
    return out;
  }
  screentest::BuiltImage image;
};

TEST_F(NumberDraw, DigitsPaddingAndAlignment) {
  // Widths: 0 10, 1 6, 2 10, 4 11, 5 10, 8 10.
  struct Case {
    const char* name;
    int32_t value;
    float x, sx;
    int32_t right, min;
    std::vector<Digit> want;
  };
  // Left-aligned, the pen moves after a digit: 4 at 100, then 1 at 100 + 11 = 111, or 100 + 22 at
  // scale 2. Right-aligned it moves before: 1 at 100 - 6 = 94, then 4 at 94 - 11 = 83. A minus
  // sign is not drawn. The last case has no positive counterpart in 32 signed bits, so its digits
  // must come from an unsigned magnitude.
  const Case kCases[] = {
      {"-205 padded to 5, left-aligned",
       -205,
       100,
       1,
       0,
       5,
       {{0, 100, 40}, {0, 110, 40}, {2, 120, 40}, {0, 130, 40}, {5, 140, 40}}},
      {"41 left-aligned", 41, 100, 1, 0, 0, {{4, 100, 40}, {1, 111, 40}}},
      {"41 right-aligned: least significant first, the pen moved first", 41, 100, 1, 1, 0, {{1, 94, 40}, {4, 83, 40}}},
      {"41 at scale 2", 41, 100, 2, 0, 0, {{4, 100, 40}, {1, 122, 40}}},
      {"0 is one digit", 0, 100.75f, 1, 0, 1, {{0, 100, 40}}},
      {"the most negative value is 2147483648",
       INT_MIN,
       0,
       1,
       0,
       0,
       {{2, 0, 40},
        {1, 10, 40},
        {4, 16, 40},
        {7, 27, 40},
        {4, 36, 40},
        {8, 47, 40},
        {3, 57, 40},
        {6, 67, 40},
        {4, 77, 40},
        {8, 88, 40}}},
  };
  for (const Case& c : kCases) {
    restart_list();
    draw(c.value, c.x, 40.0f, c.sx, c.right, 0, c.min);
    EXPECT_EQ(digits(), c.want) << c.name;
  }
}

TEST_F(NumberDraw, ColoursAreTheTextColourWithFullAlpha) {
  draw(7, 10, 20, 1, 0, 0, 0);
  const std::vector<Cmd> l = list();
  ASSERT_GE(l.size(), 2u);
  // Primitive and environment colour are both set, to the same value: 0x112, 0x34, 0x56 become 12
  // 34 56, with FF as alpha.
  EXPECT_EQ(l[0], (Cmd{0xFA000000, 0x123456FF}));
  EXPECT_EQ(l[1], (Cmd{0xFB000000, 0x123456FF}));
}

TEST_F(NumberDraw, WithTheShadowEveryDigitIsDrawnTwiceTheBlackCopyFirst) {
  draw(12, 10, 20, 1, 0, 1, 0);
  const std::vector<Cmd> l = list();
  ASSERT_GE(l.size(), 2u);
  // The shadow pass comes first so that the coloured digits cover it; its alpha is 0xA0 = 160.
  EXPECT_EQ(l[0], (Cmd{0xFA000000, 0x000000A0}));
  EXPECT_EQ(l[1], (Cmd{0xFB000000, 0x000000A0}));
  // Finds the last primitive colour after the opening pair. If there were no second pass the index
  // would stay 0 and the comparison would meet the shadow's black, so the test would fail.
  size_t main_pass = 0;
  for (size_t i = 2; i < l.size(); i++)
    if (l[i].op() == gbi::Op::set_prim_color) main_pass = i;
  EXPECT_EQ(l[main_pass], (Cmd{0xFA000000, 0x123456FF}));
  // Digit 1 is 6 wide; the shadow lies 2 pixels right and down.
  EXPECT_EQ(digits(), (std::vector<Digit>{{1, 12, 22}, {2, 18, 22}, {1, 10, 20}, {2, 16, 20}}));
  // Two digits in two passes: the image is fetched anew for each digit drawn, 2 x 2 = 4 times.
  EXPECT_EQ(services.calls.count("world_image_get 4 flags 4 sync 1"), 4);
}

}  // namespace
