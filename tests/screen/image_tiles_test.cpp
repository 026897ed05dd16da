// The two-plane texture load of colour tiles and the tile drawers'
// scissored texture rectangles.
#include "game/records/screen/image.h"
#include "game/screen/sym.h"
#include "tests/screen/support/draw2d_test.h"

namespace {

using screentest::Cmd;
namespace image_data = game::screen::image_data;

// Pins the commands that load a colour tile with its mask, and the rectangles that the two tile
// drawers emit after their loads. The load tests compare raw words; the drawer tests share kRects
// and expect_rect(), which decodes the three commands of a rectangle. A tile partly off the left
// or top is cut at 0 and its start coordinate moved on by the part cut off.
constexpr uint32_t kColour = 0x80300000, kMask = 0x80300800;

// With the default helpers an intensity load is one mark, while the two-plane load still emits its
// real commands.
class ImageTiles : public screentest::Draw2dTest {};

TEST_F(ImageTiles, ColourLoadIsSixteenCommandsForA32By32Tile) {
  game::guest::call_guest(g, sym::dl_load_texture_rgba16_i4, kColour, kMask, 32u, 32u);
  // The mask is loaded first, into the upper half of texture memory (0x100), then the colour at 0.
  // The mask's 512 bytes are 256 16-bit words, last index 0x0FF; the colour has 1024, last index
  // 0x3FF.
  const std::vector<Cmd> want = {
      {0xFD900000, kMask},      {0xF5900100, 0x07000000}, {0xE6000000, 0},          {0xF3000000, 0x070FF400},
      {0xE7000000, 0},          {0xF5800500, 0},          {0xF2000000, 0x0007C07C}, {0xFD100000, kColour},
      {0xF5100000, 0x07000000}, {0xE6000000, 0},          {0xF3000000, 0x073FF100}, {0xE7000000, 0},
      {0xF5101000, 0},          {0xF2000000, 0x0007C07C}, {0xF5800500, 0x01000000}, {0xF2000000, 0x0107C07C}};
  EXPECT_EQ(list(), want);
}

TEST_F(ImageTiles, ColourLoadWordsAtTheEdges) {
  struct Case {
    const char* name;
    uint32_t w, h;
    // The mask's load and tile words and the colour's load word, the ones that change with
    // rounding and clamping.
    uint32_t mask_block, mask_tile, colour_block;
  };
  const Case kCases[] = {
      // w / 16 is 0: the mask's dxt is 2048; its line rounds up to 1.
      {"8 x 8", 8, 8, 0x0700F800, 0xF5800300, 0x0703F400},
      // 8192 texels: both load counts clamp at 2048.
      {"128 x 64", 128, 64, 0x077FF100, 0xF5801100, 0x077FF040},
  };
  for (const Case& c : kCases) {
    restart_list();
    game::guest::call_guest(g, sym::dl_load_texture_rgba16_i4, kColour, kMask, c.w, c.h);
    const std::vector<Cmd> l = list();
    ASSERT_EQ(l.size(), 16u) << c.name;
    EXPECT_EQ(l[3], (Cmd{0xF3000000, c.mask_block})) << c.name;
    EXPECT_EQ(l[5], (Cmd{c.mask_tile, 0})) << c.name;
    EXPECT_EQ(l[10], (Cmd{0xF3000000, c.colour_block})) << c.name;
  }
}

struct RectCase {
  const char* name;
  float x, y;
  uint32_t w, h;
  float sx, sy;
  gbi::Rect rect;  // 10.2
  // Start coordinates count 32 to a texel and steps 1024. At x = -4 the rectangle starts at 0 and
  // s is 4 * 32 = 128; at y = -2 and scale 2 just one texel is cut, so t is 32.
  int32_t s, t, dsdx, dtdy;
};
// A 16 x 8 tile; the coordinate factor is 4.
const RectCase kRects[] = {
    {"scale 1", 10, 20, 16, 8, 1, 1, {40, 80, 104, 112}, 0, 0, 1024, 1024},
    {"scale 2", 10, 20, 16, 8, 2, 2, {40, 80, 168, 144}, 0, 0, 512, 512},
    {"scale 3 truncates the step", 10, 20, 16, 8, 3, 0.5f, {40, 80, 232, 96}, 0, 0, 341, 2048},
    {"scale 0 keeps a unit step and collapses", 10, 20, 16, 8, 0, 0, {40, 80, 40, 80}, 0, 0, 1024, 1024},
    {"fractions truncate", 10.6f, 20.2f, 16, 8, 1, 1, {42, 80, 106, 112}, 0, 0, 1024, 1024},
    {"left of the screen", -4, 20, 16, 8, 1, 1, {0, 80, 48, 112}, 128, 0, 1024, 1024},
    {"above the screen at scale 2", 10, -2, 16, 8, 1, 2, {40, 0, 104, 56}, 0, 32, 1024, 512},
    {"wholly left: the lower right is 0 too", -20, 20, 16, 8, 1, 1, {0, 80, 0, 112}, 640, 0, 1024, 1024},
};

void expect_rect(const std::vector<Cmd>& l, size_t at, const RectCase& c) {
  // A failed ASSERT leaves this helper but not the calling test, so the loop goes on to its next
  // case.
  ASSERT_GE(l.size(), at + 3) << c.name;
  ASSERT_EQ(l[at].op(), gbi::Op::tex_rect) << c.name;
  EXPECT_EQ(gbi::decode_tex_rect(l[at]), (gbi::TexRect{c.rect, 0})) << c.name;
  EXPECT_EQ(l[at + 1].w0, 0xE1000000u) << c.name;
  EXPECT_EQ(l[at + 2].w0, 0xF1000000u) << c.name;
  EXPECT_EQ(gbi::decode_tex_rect_coords(l[at + 1].w1, l[at + 2].w1), (gbi::TexRectCoords{c.s, c.t, c.dsdx, c.dtdy}))
      << c.name;
}

TEST_F(ImageTiles, IntensityTileIsItsLoadAndAScissoredRectangle) {
  for (const RectCase& c : kRects) {
    restart_list();
    game::guest::call_guest(g, sym::image_tile_draw_i4, kColour, c.x, c.y, c.w, c.h, c.sx, c.sy);
    const std::vector<Cmd> l = list();
    // One load mark and the three commands of the rectangle.
    ASSERT_EQ(l.size(), 4u) << c.name;
    EXPECT_EQ(l[0], screentest::load_i_mark(kColour, c.w, c.h)) << c.name;
    expect_rect(l, 1, c);
  }
}

TEST_F(ImageTiles, ColourTileLoadsBothPlanesAndUsesItsOwnFactor) {
  // If the colour drawer used this factor, its corners would be 25 times too large for the
  // expected rectangle.
  g.write_f32(image_data::i4_coord_scale.addr, 100.0f);  // not this drawer's
  const RectCase& c = kRects[1];
  game::guest::call_guest(g, sym::image_tile_draw_rgba16_i4, kColour, kMask, c.x, c.y, c.w, c.h, c.sx, c.sy);
  const std::vector<Cmd> l = list();
  ASSERT_EQ(l.size(), 19u);
  EXPECT_EQ(l[0], (Cmd{0xFD900000, kMask}));
  EXPECT_EQ(l[7], (Cmd{0xFD100000, kColour}));
  // The rectangle follows the 16 load commands.
  expect_rect(l, 16, c);
}

TEST_F(ImageTiles, TheRectangleWordIsTheOpcodeAloneAtTheOrigin) {
  // With position and size 0 each corner field is 0, so a stray bit in the rectangle words would
  // show.
  game::guest::call_guest(g, sym::image_tile_draw_i4, kColour, 0.0f, 0.0f, 0u, 0u, 1.0f, 1.0f);
  const std::vector<Cmd> l = list();
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[1], (Cmd{0xE4000000, 0}));
  EXPECT_EQ(l[2], (Cmd{0xE1000000, 0}));
}

}  // namespace
