// Golden images of the software device: small colour images drawn by short
// display lists and compared pixel by pixel.
#include <map>
#include <string>
#include <vector>

#include "tests/renderer/four_bit_image.h"
#include "tests/renderer/kit_fixture.h"
#include "lib/renderer/software_device.h"

namespace {

using dlkit::Builder;
using namespace dlkit;
using gbi::ImageFormat, gbi::kFmtCi, gbi::kFmtI, gbi::kFmtIa, gbi::kFmtRgba;
using gbi::TexelSize, gbi::kSiz4, gbi::kSiz8, gbi::kSiz16, gbi::kSiz32;
using gbi::kMtxLoad;
using kittest::KitTest;

// The cycle type sits in bits 20 and 21 of the high other-mode word, which is the first argument
// of rdp_othermode.
constexpr uint32_t kCycleFill = 3u << 20, kCycleCopy = 2u << 20, kCycle1 = 0;

class SoftwareDevice : public KitTest {
 protected:
  // Rows of characters, one per pixel, looked up in a legend.
  std::vector<std::string> rows16(uint32_t w, uint32_t h, const std::map<uint16_t, char>& legend) const {
    std::vector<std::string> out;
    for (uint32_t y = 0; y < h; y++) {
      std::string row;
      for (uint32_t x = 0; x < w; x++) {
        // A colour missing from the legend becomes '?', so an unexpected value fails the
        // comparison and shows where it lies in the picture.
        auto it = legend.find(px16(w, static_cast<int>(x), static_cast<int>(y)));
        row += it == legend.end() ? '?' : it->second;
      }
      out.push_back(row);
    }
    return out;
  }
  // A 32-bit image with every mode reset: 1-cycle, point sampling, no blending.
  Builder frame32(uint32_t width, uint32_t height) {
    Builder b;
    // Scissor and rectangle coordinates are in quarter pixels, hence the factor of 4 here and in
    // the tests below.
    b.color_image(kFmtRgba, kSiz32, width, kImage).scissor(0, 0, 0, width * 4, height * 4);
    // Both other-mode words are written whole, so a mode set by an earlier list or an earlier case
    // of a loop does not carry over into this one.
    b.rdp_othermode(kCycle1, 0);
    return b;
  }
};

TEST_F(SoftwareDevice, FillRectanglesIncludeTheirLowerRightPixelAndAlternateTheFillHalves) {
  Builder b;
  b.color_image(kFmtRgba, kSiz16, 8, kImage).scissor(0, 0, 0, 8 * 4, 6 * 4).rdp_othermode(kCycleFill, 0);
  // The fill colour holds two 16-bit pixels, so a plain colour repeats the same half twice.
  b.fill_color(0x00010001).fill_rect(0, 0, 7 * 4, 5 * 4);          // clear to black (alpha bit)
  b.fill_color(0xF801F801).fill_rect(1 * 4, 1 * 4, 3 * 4, 2 * 4);  // red, 3 x 2
  b.fill_color(0x07C1003F).fill_rect(4 * 4, 3 * 4, 7 * 4, 4 * 4);  // green on even x, blue on odd x
  run(b);
  std::vector<std::string> want = {
      "........",  //
      ".RRR....",  //
      ".RRR....",  //
      "....GBGB",  //
      "....GBGB",  //
      "........",
  };
  EXPECT_EQ(rows16(8, 6, {{0x0001, '.'}, {0xF801, 'R'}, {0x07C1, 'G'}, {0x003F, 'B'}}), want);
}

TEST_F(SoftwareDevice, TheScissorClipsFillRectangles) {
  Builder b;
  b.color_image(kFmtRgba, kSiz16, 8, kImage).rdp_othermode(kCycleFill, 0);
  b.scissor(0, 0, 0, 8 * 4, 6 * 4).fill_color(0x00010001).fill_rect(0, 0, 7 * 4, 5 * 4);
  // The scissor's right and lower edges are exclusive even in fill mode: 2 to 6 by 1 to 5 leaves
  // columns 2 to 5 and rows 1 to 4, although the rectangle itself reaches column 7 and row 5.
  b.scissor(0, 2 * 4, 1 * 4, 6 * 4, 5 * 4).fill_color(0xFFFFFFFF).fill_rect(0, 0, 7 * 4, 5 * 4);
  run(b);
  std::vector<std::string> want = {
      "........",  //
      "..####..",  //
      "..####..",  //
      "..####..",  //
      "..####..",  //
      "........",
  };
  EXPECT_EQ(rows16(8, 6, {{0x0001, '.'}, {0xFFFF, '#'}}), want);
}

TEST_F(SoftwareDevice, OneCycleRectanglesCoverTheirUpperLeftButNotTheirLowerRight) {
  uint32_t c0, c1;
  kittest::combine_prim(c0, c1);
  Builder b = frame32(4, 3);
  // The edges 1 to 3 by 1 to 2 cover only x = 1 and 2 on row 1. In fill mode the same numbers
  // would cover 3 x 2 pixels.
  b.combine(c0, c1).prim_color(0, 0, 0x102030FF).fill_rect(1 * 4, 1 * 4, 3 * 4, 2 * 4);
  run(b);
  for (int y = 0; y < 3; y++) {
    for (int x = 0; x < 4; x++) {
      bool inside = y == 1 && (x == 1 || x == 2);
      // The list never clears the image, so the pixels outside must still hold the zero they
      // started with.
      EXPECT_EQ(px32(4, x, y), inside ? 0x102030FFu : 0u) << x << "," << y;
    }
  }
}

TEST_F(SoftwareDevice, TranslucentRectanglesBlendOverThePicture) {
  uint32_t c0, c1;
  kittest::combine_prim(c0, c1);
  Builder b;
  b.color_image(kFmtRgba, kSiz32, 2, kImage).scissor(0, 0, 0, 2 * 4, 1 * 4);
  // Fill mode includes the end coordinate, so 0 to 1 by 0 to 0 makes both pixels white before the
  // blend.
  b.rdp_othermode(kCycleFill, 0).fill_color(0xFFFFFFFF).fill_rect(0, 0, 1 * 4, 0);
  b.rdp_othermode(kCycle1, kittest::kRenderXlu).combine(c0, c1).prim_color(0, 0, 0xFF000080);
  b.fill_rect(0, 0, 1 * 4, 1 * 4);  // left pixel only
  run(b);
  // 255 * 128/255 + 255 * 127/255 = 255; 0 * 128/255 + 255 * 127/255 = 127; alpha kept.
  EXPECT_EQ(px32(2, 0, 0), 0xFF7F7F80u);
  // The second rectangle ends at x = 1, which is exclusive in one-cycle mode, so this pixel keeps
  // the white of the fill.
  EXPECT_EQ(px32(2, 1, 0), 0xFFFFFFFFu);
}

// One 4 x 2 texture per format, drawn 1:1 with colour and alpha from TEXEL0.
struct FormatCase {
  const char* name;
  ImageFormat fmt;
  TexelSize siz;
  std::vector<uint8_t> texels;  // big-endian bytes, row after row
  std::vector<uint32_t> want;   // RGBA, row after row
  uint32_t palette = 0;         // CI4: the 16-colour bank
};

// An RGBA16 palette of 256 entries: entry i = (i, 255 - i, i / 2) in 5 bits each, alpha on for even i.
std::vector<uint8_t> palette_bytes() {
  std::vector<uint8_t> out;
  for (uint32_t i = 0; i < 256; i++) {
    // Masking with 31 makes red and green repeat every 32 entries and blue every 64. Entry 5 has
    // red 5, green 250 & 31 = 26, blue 2 and no alpha, which packs to 0x2E84.
    uint32_t v = ((i & 31) << 11) | (((255 - i) & 31) << 6) | (((i / 2) & 31) << 1) | ((i & 1) ? 0 : 1);
    // Guest memory is big-endian, so the high byte goes first.
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
  }
  return out;
}
// This gives the colour the device should draw for entry i, and must change together with
// palette_bytes. Widening 5 bits to 8 repeats the top bits below, so 31 becomes 255 and 5 becomes
// 41. Entry 5 is therefore 0x29D61000.
uint32_t palette_rgba(uint32_t i) {
  auto e = [](uint32_t v) { return (v << 3) | (v >> 2); };
  return (e(i & 31) << 24) | (e((255 - i) & 31) << 16) | (e((i / 2) & 31) << 8) | ((i & 1) ? 0 : 0xFF);
}

// Narrow channels widen by repeating their bits: the I4 nibble 8 becomes 0x88 in all four
// channels, alpha included, and the IA8 byte 0x8C becomes intensity 0x88 with alpha 0xCC. A CI4
// nibble is offset by 16 for each palette bank, so 0xE in bank 1 reads entry 30, while a CI8 byte
// is the entry number itself.
const FormatCase kFormats[] = {
    {"I4",
     kFmtI,
     kSiz4,
     {0x0F, 0x8A, 0x31, 0xC5},
     {0x00000000, 0xFFFFFFFF, 0x88888888, 0xAAAAAAAA, 0x33333333, 0x11111111, 0xCCCCCCCC, 0x55555555}},
    {"I8",
     kFmtI,
     kSiz8,
     {0x00, 0x40, 0x80, 0xFF, 0x11, 0x22, 0x33, 0x44},
     {0x00000000, 0x40404040, 0x80808080, 0xFFFFFFFF, 0x11111111, 0x22222222, 0x33333333, 0x44444444}},
    {"IA8",
     kFmtIa,
     kSiz8,
     {0xF0, 0x0F, 0x8C, 0x31, 0x00, 0xFF, 0x5A, 0xA5},
     {0xFFFFFF00, 0x000000FF, 0x888888CC, 0x33333311, 0x00000000, 0xFFFFFFFF, 0x555555AA, 0xAAAAAA55}},
    {"IA16",
     kFmtIa,
     kSiz16,
     {0xFF, 0x80, 0x00, 0xFF, 0x12, 0x34, 0xAB, 0xCD, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
     {0xFFFFFF80, 0x000000FF, 0x12121234, 0xABABABCD, 0x01010102, 0x03030304, 0x05050506, 0x07070708}},
    {"RGBA16",
     kFmtRgba,
     kSiz16,
     {0xF8, 0x01, 0x07, 0xC0, 0x00, 0x3F, 0xFF, 0xFF, 0x84, 0x21, 0x00, 0x00, 0x00, 0x01, 0x08, 0x42},
     {0xFF0000FF, 0x00FF0000, 0x0000FFFF, 0xFFFFFFFF, 0x848484FF, 0x00000000, 0x000000FF, 0x08080800}},
    {"RGBA32",
     kFmtRgba,
     kSiz32,
     {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00,
      0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10},
     {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00, 0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10}},
    {"CI4 bank 1",
     kFmtCi,
     kSiz4,
     {0x01, 0x23, 0xEF, 0x45},
     {palette_rgba(16), palette_rgba(17), palette_rgba(18), palette_rgba(19), palette_rgba(30), palette_rgba(31),
      palette_rgba(20), palette_rgba(21)},
     1},
    {"CI8",
     kFmtCi,
     kSiz8,
     {0x00, 0x05, 0xC8, 0xFF, 0x80, 0x81, 0x7F, 0x01},
     {palette_rgba(0), palette_rgba(5), palette_rgba(200), palette_rgba(255), palette_rgba(128), palette_rgba(129),
      palette_rgba(127), palette_rgba(1)}},
};

// A 4-bit colour image is drawn in guest memory alike at every scale (the
// VI shows no 4-bit image, so it has no target of its own).
TEST_F(SoftwareDevice, FourBitColourImagesAreDrawnTwoPixelsAByte) {
  for (const double scale : {1.0, 2.0}) {
    app->userConfig.resolution = RT64::UserConfiguration::Resolution::Manual;
    app->userConfig.resolutionMultiplier = scale;
    RT64::rt64_application_publish_config(app.get(), true);
    // The image takes 32 bytes and the other 8 are a guard that drawing must not touch. Refilling
    // for each scale also keeps the second pass from succeeding on pixels left by the first.
    gmem::fill(rdram, kImage, 0xEE, 40);
    Builder b;
    kittest::four_bit_list(b, kImage);
    run(b);
    EXPECT_EQ(kittest::four_bit_rows(rdram, kImage), kittest::kFourBitWant) << "scale " << scale;
    EXPECT_EQ(gmem::u8(rdram, kImage + 32), 0xEE) << "nothing past the image";
    // The key is the image address without its top byte, so the lookup would find a target if one
    // had been made for this image.
    EXPECT_EQ(app->device->targets.find(kImage & 0xFFFFFF), nullptr);
  }
}

TEST_F(SoftwareDevice, TextureRectanglesSampleEveryFormat) {
  constexpr uint32_t kPalette = 0x80190000;
  std::vector<uint8_t> pal = palette_bytes();
  gmem::copy_from_host(rdram, kPalette, pal.data(), pal.size());
  uint32_t c0, c1;
  kittest::combine_texel0(c0, c1);
  for (const FormatCase& c : kFormats) {
    // Clearing the 4 x 2 image of 4-byte pixels stops a case that draws nothing from passing on
    // the previous case's pixels.
    gmem::fill(rdram, kImage, 0, 4 * 2 * 4);
    gmem::copy_from_host(rdram, kTexture, c.texels.data(), c.texels.size());
    Builder b = frame32(4, 2);
    b.combine(c0, c1);
    if (c.fmt == kFmtCi) {
      // This sets the two bits from bit 14 up to the value 2, as 0x8000 is 2 << 14.
      b.othermode_h(14, 2, 0x8000);  // palette of RGBA16 colours
      // The palette goes to texture memory word 256, the start of the upper half. The texels
      // loaded afterwards at word 0 must stay in the lower half or they would overwrite it.
      b.texture_image(kFmtRgba, kSiz16, 256, kPalette).set_tile(kFmtRgba, kSiz4, 0, 256, 7, 0, 0, 0, 0, 0, 0, 0);
      b.load_sync().load_tlut(7, 256).pipe_sync();
    }
    // 4-bit texels load as bytes, two to a texel of the load.
    bool nibbles = c.siz == kSiz4;
    TexelSize load_siz = nibbles ? kSiz8 : c.siz;
    // Four 4-bit texels are 2 bytes, so the load is 2 wide and its last column is (2 - 1) * 4 = 4
    // in quarter texels.
    uint32_t load_w = nibbles ? 2 : 4;
    b.texture_image(c.fmt, load_siz, load_w, kTexture);
    // One 64-bit word a line is enough for every format here. Four RGBA16 texels fill it exactly,
    // and 32-bit texels are split between the two halves of texture memory, 8 bytes of a row in
    // each.
    b.set_tile(c.fmt, load_siz, 1, 0, 7, 0, 0, 0, 0, 0, 0, 0).load_sync();
    b.load_tile(7, 0, 0, (load_w - 1) * 4, 1 * 4).pipe_sync();
    // Tile 7 only serves the load. Tile 0 describes the same texture memory again with the real
    // texel size and palette bank, and it is the one the rectangle samples.
    b.set_tile(c.fmt, c.siz, 1, 0, 0, c.palette, 0, 0, 0, 0, 0, 0).tile_size(0, 0, 0, 3 * 4, 1 * 4);
    // Texture steps have 10 fraction bits, so 1 << 10 moves one texel a pixel.
    b.tex_rect(0, 0, 4 * 4, 2 * 4, 0, 0, 0, 1 << 10, 1 << 10);
    run(b);
    std::vector<uint32_t> got;
    for (int y = 0; y < 2; y++) {
      for (int x = 0; x < 4; x++) got.push_back(px32(4, x, y));
    }
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST_F(SoftwareDevice, LoadBlockSwapsTheOddLinesItsStepMarks) {
  // An 8 x 2 RGBA16 texture: 16 bytes a row, so a step of 2048 / 2 words.
  std::vector<uint8_t> tex;
  for (uint32_t i = 0; i < 16; i++) {
    // Red counts from 1 to 16, so each texel differs from the others and any misplaced one is
    // noticed.
    uint32_t v = ((i + 1) << 11) | 1;
    tex.push_back(static_cast<uint8_t>(v >> 8));
    tex.push_back(static_cast<uint8_t>(v));
  }
  gmem::copy_from_host(rdram, kTexture, tex.data(), tex.size());
  uint32_t c0, c1;
  kittest::combine_texel0(c0, c1);
  Builder b = frame32(8, 2);
  b.combine(c0, c1).texture_image(kFmtRgba, kSiz16, 1, kTexture);
  // The step adds up once for each 64-bit word loaded, and reaching 2048 starts a new line. With
  // 1024 that happens every 2 words, which is one row. Words of odd lines are stored with their
  // 32-bit halves swapped, and sampling an odd line swaps them back. With a wrong step, texel
  // pairs in the second row would change places. The last texel is 15, counted inclusively.
  b.set_tile(kFmtRgba, kSiz16, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0).load_sync().load_block(7, 0, 0, 15, 1024).pipe_sync();
  b.set_tile(kFmtRgba, kSiz16, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0).tile_size(0, 0, 0, 7 * 4, 1 * 4);
  b.tex_rect(0, 0, 8 * 4, 2 * 4, 0, 0, 0, 1 << 10, 1 << 10);
  run(b);
  for (int i = 0; i < 16; i++) {
    uint32_t r = static_cast<uint32_t>(i + 1);
    // Texel 0 has red 1, which widens to 8, so the first pixel is 0x080000FF.
    EXPECT_EQ(px32(8, i % 8, i / 8), (((r << 3) | (r >> 2)) << 24) | 0xFF) << i;
  }
}

TEST_F(SoftwareDevice, BilinearFilteringBlendsNeighbouringTexelsAndPointSamplingDoesNot) {
  const uint8_t tex[] = {0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};  // black, white
  gmem::copy_from_host(rdram, kTexture, tex, sizeof tex);
  uint32_t c0, c1;
  kittest::combine_texel0(c0, c1);
  struct Case {
    const char* name;
    uint32_t filter;  // other-mode H bits 12..13
    std::vector<uint32_t> want;
  };
  const Case cases[] = {
      {"point", 0, {0x000000FF, 0x000000FF, 0xFFFFFFFF, 0xFFFFFFFF}},
      {"bilinear", 2, {0x000000FF, 0x808080FF, 0xFFFFFFFF, 0xFFFFFFFF}},
  };
  for (const Case& c : cases) {
    Builder b = frame32(4, 1);
    b.combine(c0, c1).othermode_h(12, 2, c.filter << 12).texture_image(kFmtRgba, kSiz32, 2, kTexture);
    b.set_tile(kFmtRgba, kSiz32, 1, 0, 7, 0, 0, 0, 0, 0, 0, 0).load_sync().load_tile(7, 0, 0, 1 * 4, 0).pipe_sync();
    // Clamping makes the last pixel, at s = 1.5, blend the white texel with itself and not with
    // whatever lies past the edge.
    b.set_tile(kFmtRgba, kSiz32, 1, 0, 0, 0, 0, 0, 0, 2, 0, 0).tile_size(0, 0, 0, 1 * 4, 0);  // clamp in s
    // The four pixels sample s = 0, 0.5, 1 and 1.5. Point sampling takes texels 0, 0, 1 and 1,
    // while the filter mixes black and white equally at 0.5, giving 0x80.
    b.tex_rect(0, 0, 4 * 4, 1 * 4, 0, 0, 0, 1 << 9, 1 << 10);                                 // half a texel a pixel
    run(b);
    std::vector<uint32_t> got;
    for (int x = 0; x < 4; x++) got.push_back(px32(4, x, 0));
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST_F(SoftwareDevice, CopyModeCopiesTexelsFourAStepAndAlphaCompareDropsClearOnes) {
  const uint8_t tex[] = {0xF8, 0x01, 0x07, 0xC0, 0x00, 0x3F, 0xFF, 0xFF};  // red, clear green, blue, white
  gmem::copy_from_host(rdram, kTexture, tex, sizeof tex);
  Builder b;
  b.color_image(kFmtRgba, kSiz16, 4, kImage).scissor(0, 0, 0, 4 * 4, 1 * 4);
  b.rdp_othermode(kCycleCopy, 1);  // alpha compare on
  b.texture_image(kFmtRgba, kSiz16, 4, kTexture).set_tile(kFmtRgba, kSiz16, 1, 0, 7, 0, 0, 0, 0, 0, 0, 0);
  b.load_sync().load_tile(7, 0, 0, 3 * 4, 0).pipe_sync();
  b.set_tile(kFmtRgba, kSiz16, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0).tile_size(0, 0, 0, 3 * 4, 0);
  // In copy mode the step counts texels for each group of four pixels, so 4.0 is still one texel a
  // pixel.
  b.tex_rect(0, 0, 3 * 4, 0, 0, 0, 0, 4 << 10, 1 << 10);  // copy mode: inclusive, dsdx 4.0
  run(b);
  EXPECT_EQ(px16(4, 0, 0), 0xF801);
  // Had the clear green texel been copied, this would read 0x07C0.
  EXPECT_EQ(px16(4, 1, 0), 0x0000);  // dropped
  EXPECT_EQ(px16(4, 2, 0), 0x003F);
  EXPECT_EQ(px16(4, 3, 0), 0xFFFF);
}

TEST_F(SoftwareDevice, ListsFollowSegmentsCallsAndBranchesAndCountGeometry) {
  constexpr uint32_t kSub = 0x80210000, kTail = 0x80220000;
  Builder sub;
  // The counts checked at the end come from here: 4 vertices, 1 + 2 triangles, and a matrix load
  // and a pop that count as 2 matrices.
  sub.vtx(0x06000000, 4, 0).tri1(0, 1, 2).tri2(0, 1, 2, 1, 2, 3).mtx(0x80230000, kMtxLoad).pop_mtx(1);
  sub.fill_color(0xFFFFFFFF).fill_rect(0, 0, 1 * 4, 0);
  run(sub, kSub);  // also runs it once on its own
  Builder tail;
  tail.fill_color(0x0F0F0F0F).fill_rect(2 * 4, 0, 3 * 4, 0);
  run(tail, kTail);
  // Writing the two lists also ran them, so the counters are reset to measure only the list below.
  app->device->stats = {};

  Builder b;
  b.color_image(kFmtRgba, kSiz32, 4, kImage).scissor(0, 0, 0, 4 * 4, 1 * 4).rdp_othermode(kCycleFill, 0);
  // Move-word index 6 is the segment table and offset 6 * 4 its entry for segment 6, so the call
  // to 0x06000000 lands in the list at kSub. It has to be set before the call. A call returns here
  // when its list ends, while a branch does not.
  b.moveword(6, 6 * 4, kSub & 0xFFFFFF).dl(0x06000000).branch_dl(kTail);
  b.fill_color(0x12345678).fill_rect(0, 0, 3 * 4, 0);  // after the branch: never runs
  run(b);
  // Pixel 0 shows the called list ran and pixel 2 the branched one. The fill after the branch
  // would have overwritten both.
  EXPECT_EQ(px32(4, 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(px32(4, 2, 0), 0x0F0F0F0Fu);
  RT64::DeviceStats s = RT64::rt64_device_stats(app.get());
  EXPECT_EQ(s.vertices, 4u);
  EXPECT_EQ(s.triangles, 3u);
  EXPECT_EQ(s.matrices, 2u);
  EXPECT_EQ(s.limit_hits, 0u);
}

TEST_F(SoftwareDevice, AListThatNeverEndsIsCutShort) {
  Builder b;
  // The list's only command branches to the address where the list itself is stored, so it would
  // run for ever.
  b.branch_dl(kList);
  b.write(rdram, kList);
  RT64::rt64_application_process_display_lists(app.get(), rdram, kList & 0x3FFFFFF, 0, true);
  // The device gives up at its own limit, counts that once and returns. Without the limit this
  // test would hang.
  EXPECT_EQ(RT64::rt64_device_stats(app.get()).limit_hits, 1u);
}

}  // namespace
