// Raw pictures drawn in texture-rectangle strips.
#include "game/screen/sym.h"
#include "tests/screen/support/draw2d_test.h"

namespace {

using screentest::Cmd;

constexpr int32_t kId = 40;

// Lists built as want start with these eight commands, whatever the texel size. The last word is
// the primitive colour; its low byte 0x80 equals the 0x80 that draw() passes.
const std::vector<Cmd> kState = {{0xE7000000, 0},          {0xE3000A01, 0},         {0xD7000002, 0x80008000},
                                 {0xE3001201, 0x2000},     {0xE3000C00, 0},         {0xFCFFFFFF, 0xFFFCF67B},
                                 {0xE200001C, 0x00504240}, {0xFA00FFFF, 0xFFFFFF80}};

// The tlut word holds the last entry's index from bit 14: 0x0703C000 gives 15, so 16 colours, and
// 0x073FC000 gives 255, so 256.
std::vector<Cmd> palette(uint32_t addr, uint32_t tlut) {
  return {{0xE3001001, 0x8000}, {0xFD100000, addr}, {0xE8000000, 0}, {0xF5000100, 0x07000000},
          {0xE6000000, 0},      {0xF0000000, tlut}, {0xE7000000, 0}};
}
// Corners are in quarter pixels, so a whole pixel shifted by 14 is x * 4 at bit 12. For (10, 20,
// 74, 52) the first command is 0xE41280D0, 0x00028050.
std::vector<Cmd> rect(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
  return {{0xE4000000 | (x1 & 0x3FF) << 14 | (y1 & 0x3FF) << 2, (x0 & 0x3FF) << 14 | ((y0 * 4) & 0xFFC)},
          {0xE1000000, 0},
          {0xF1000000, 0x04000400}};
}
void add(std::vector<Cmd>& to, const std::vector<Cmd>& more) { to.insert(to.end(), more.begin(), more.end()); }

// picture() stores a resource under kId and returns the address past its three 16-bit header
// words, so that tests can reckon texel and palette addresses from it. draw() then runs the guest
// routine whose commands and service calls are compared.
class RawImage : public screentest::Draw2dTest {
 protected:
  // The picture's texels.
  uint32_t picture(uint16_t w, uint16_t h, uint16_t bits) { return services.add_raw_image(kId, {w, h, bits}) + 6; }
  void draw(int32_t x, int32_t y) { game::guest::call_guest(g, sym::image_draw_indexed, kId, 0x80, x, y); }
};

// A row of 64 texels takes 32 bytes, so the palette follows at 64 * 64 / 2 = 2048 and the second
// band of 32 rows starts at 1024.
TEST_F(RawImage, FourBitsAreTwoBandsEachAfterItsOwnLoad) {
  const uint32_t t = picture(64, 64, 4);
  draw(10, 20);
  std::vector<Cmd> want = kState;
  add(want, palette(t + 2048, 0x0703C000));
  for (uint32_t band = 0; band < 2; band++) {
    // The 4-bit texels load as bytes, 32 to a row (0x1F + 1); the tile is then set again as 4-bit
    // for drawing. Its size word holds the last texel in quarters: 0x0FC is 63 * 4, 0x07C is 31 *
    // 4.
    add(want, {{0xFD48001F, t + band * 32 * 32},
               {0xF5480800, 0x07000000},
               {0xE6000000, 0},
               {0xF4000000, 0x0707E07C},
               {0xE7000000, 0},
               {0xF5400800, 0},
               {0xF2000000, 0x000FC07C}});
    add(want, rect(10, 20 + 32 * band, 74, 52 + 32 * band));
  }
  EXPECT_EQ(list(), want);
  EXPECT_EQ(calls(), (std::vector<std::string>{"world_resource_get 40 flags 4 sync 1", "res_touch resource 40",
                                               "res_release resource 40"}));
}

TEST_F(RawImage, EightAndSixteenBitLoads) {
  for (uint16_t bits : {uint16_t{8}, uint16_t{16}}) {
    restart_list();
    const uint32_t tex = picture(64, 32, bits);
    draw(0, 0);
    std::vector<Cmd> want = kState;
    // A 256-colour palette follows the 8-bit texels; 16-bit texels carry their own colours, so one
    // command turns the palette off.
    if (bits == 8)
      add(want, palette(tex + 64 * 32, 0x073FC000));
    else
      add(want, {{0xE3001001, 0}});
    const uint32_t settimg = bits == 8 ? 0xFD48003F : 0xFD10003F;
    const uint32_t settile = bits == 8 ? 0xF5481000 : 0xF5102000;
    add(want, {{settimg, tex},
               {settile, 0x07000000},
               {0xE6000000, 0},
               {0xF4000000, 0x070FC07C},
               {0xE7000000, 0},
               {settile, 0},
               {0xF2000000, 0x000FC07C}});
    add(want, rect(0, 0, 64, 32));
    EXPECT_EQ(list(), want) << bits << " bits";
  }
}

TEST_F(RawImage, StripsAndBands) {
  struct Case {
    const char* name;
    uint16_t w, h;
    std::vector<gbi::Rect> rects;  // 10.2
  };
  auto px = [](uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    return gbi::Rect{4 * x0, 4 * y0, 4 * x1, 4 * y1};
  };
  // Strips of one band come before the next band: 96 by 40 gives columns of 64 and 32, first for
  // 32 rows, then for the last 8.
  const Case kCases[] = {
      // The last strip reaches 24 texels past the right edge.
      {"40 wide: strips of 32 and 32", 40, 16, {px(5, 6, 37, 22), px(37, 6, 69, 22)}},
      {"20 rows: one band", 64, 20, {px(5, 6, 69, 26)}},
      {"96 wide, 40 high", 96, 40, {px(5, 6, 69, 38), px(69, 6, 101, 38), px(5, 38, 69, 46), px(69, 38, 101, 46)}},
  };
  for (const Case& c : kCases) {
    restart_list();
    picture(c.w, c.h, 8);
    draw(5, 6);
    std::vector<gbi::Rect> got;
    for (const Cmd& k : list())
      if (k.op() == gbi::Op::tex_rect) got.push_back(gbi::decode_tex_rect(k).area);
    EXPECT_EQ(got, c.rects) << c.name;
  }
}

TEST_F(RawImage, StripsStartAtTheirColumnsBytes) {
  const uint32_t t = picture(96, 40, 8);
  draw(0, 0);
  std::vector<uint32_t> addrs;
  // The palette load also sets a texture image, with the first word 0xFD100000, so it is left out
  // to keep just the strips' addresses.
  for (const Cmd& k : list())
    if (k.op() == gbi::Op::set_texture_image && k.w0 != 0xFD100000) addrs.push_back(k.w1);
  // Rows of 96 bytes; bands of 32 rows.
  EXPECT_EQ(addrs, (std::vector<uint32_t>{t, t + 64, t + 3072, t + 3072 + 64}));
}

// The rectangles are still drawn, straight after the common state.
TEST_F(RawImage, OtherTexelSizesLoadNoPaletteAndNoTexels) {
  for (uint16_t bits : {uint16_t{2}, uint16_t{32}}) {
    restart_list();
    picture(64, 16, bits);
    draw(0, 0);
    std::vector<Cmd> want = kState;
    if (bits == 32) {
      add(want, rect(0, 0, 32, 16));  // 32-bit pictures always take narrow strips
      add(want, rect(32, 0, 64, 16));
    } else {
      add(want, rect(0, 0, 64, 16));
    }
    EXPECT_EQ(list(), want) << bits << " bits";
  }
}

TEST_F(RawImage, CornersAreMaskedToTenBits) {
  picture(32, 8, 16);
  draw(1020, -2);
  const std::vector<Cmd> l = list();
  // Eight state commands, one to turn the palette off, seven for the load and three for the
  // rectangle.
  ASSERT_EQ(l.size(), kState.size() + 1 + 7 + 3);
  // 1052 wraps to 28, and -2 becomes 1022 in the ten bits left for a pixel.
  const std::vector<Cmd> r = rect(1020, static_cast<uint32_t>(-2), 1052, 6);
  EXPECT_EQ(l[l.size() - 3], r[0]);
}

// Without the resource not even the common state is emitted, and nothing is touched or released.
TEST_F(RawImage, NoResourceEmitsNothing) {
  draw(0, 0);
  EXPECT_TRUE(list().empty());
  EXPECT_EQ(calls(), (std::vector<std::string>{"world_resource_get 40 flags 4 sync 1"}));
}

}  // namespace
