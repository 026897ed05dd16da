// The Vulkan device and guest memory: a list's drawing is in guest memory
// at the console's resolution when the list ends (4-bit images two pixels a
// byte, as the software device leaves them, and without disturbing the
// scaled depth image), what the CPU writes into a drawn image shows in the
// picture at every scale and stays under the next list's drawing, and a
// texture is decoded once for the lists that load it again.
#include <gtest/gtest.h>

#include "lib/guest/mem.h"
#include "lib/renderer/vulkan/vulkan_device.h"
#include "tests/renderer/four_bit_image.h"
#include "tests/renderer/vulkan/agreement.h"
#include "tests/renderer/vulkan/scenes.h"
#include "tests/support/guest_test.h"
#include "tools/dlkit/dl.h"

namespace {

using gbi::kFmtRgba, gbi::kSiz16;

constexpr uint16_t kBlue = 0x003F, kRed = 0xF801, kGreen = 0x07C1;

class GuestMemory : public vktest::Agreement {
 protected:
  void SetUp() override {
    Agreement::SetUp();
    if (IsSkipped()) return;
    app = make_app(true, vktest::kOutputs[1], false);  // 4x, 4:3
    ASSERT_TRUE(app->vulkan);
  }
  void TearDown() override {
    if (app) RT64::rt64_application_end(app.get());
  }
  // Fills the rectangle (inclusive corners) of the 320 x 240 picture.
  void fill_list(uint16_t colour, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    dlkit::Builder b;
    b.color_image(kFmtRgba, kSiz16, vktest::kWidth, vktest::kImage).scissor(0, 0, 0, 320 * 4, 240 * 4);
    b.rdp_othermode(gbi::kCycleFill << 20, 0)
        .fill_color(uint32_t{colour} * 0x10001u)
        .fill_rect(x0 * 4, y0 * 4, x1 * 4, y1 * 4);
    b.full_sync().end_dl().write(rdram, vktest::kList);
    draw(*app, true);
  }
  uint16_t guest(uint32_t x, uint32_t y) const {
    return gmem::u16(rdram, vktest::kImage + (y * vktest::kWidth + x) * 2);
  }
  static uint32_t rgb(uint16_t v) {
    auto c = [](uint32_t five) { return (five << 3) | (five >> 2); };
    return c(v >> 11) << 16 | c((v >> 6) & 31) << 8 | c((v >> 1) & 31);
  }

  std::unique_ptr<RT64::Application> app;
};

TEST_F(GuestMemory, AListsDrawingIsInGuestMemoryWhenItEnds) {
  fill_list(kBlue, 0, 0, 319, 239);
  EXPECT_EQ(guest(0, 0), kBlue);
  EXPECT_EQ(guest(319, 239), kBlue);
  EXPECT_EQ(gmem::u16(rdram, vktest::kImage + 320 * 240 * 2), 0u) << "nothing past the image's rows";
}

TEST_F(GuestMemory, WhatTheCpuWritesShowsAtScaleFourAndStaysUnderTheNextList) {
  fill_list(kBlue, 0, 0, 319, 239);
  for (uint32_t y = 60; y < 76; y++) {
    for (uint32_t x = 100; x < 116; x++) gmem::write_u16(rdram, vktest::kImage + (y * vktest::kWidth + x) * 2, kRed);
  }
  RT64::Picture p = app->vulkan->picture(*app);
  ASSERT_EQ(p.width, 1280u);
  EXPECT_EQ(p.pixels[(60 * 4 + 2) * 1280 + 100 * 4 + 2], rgb(kRed)) << "the CPU's square";
  EXPECT_EQ(p.pixels[(59 * 4 + 2) * 1280 + 100 * 4 + 2], rgb(kBlue)) << "above it";

  fill_list(kGreen, 200, 100, 219, 119);  // a later list draws elsewhere
  p = app->vulkan->picture(*app);
  EXPECT_EQ(p.pixels[(61 * 4) * 1280 + 101 * 4], rgb(kRed)) << "the CPU's square under the next list";
  EXPECT_EQ(p.pixels[(110 * 4) * 1280 + 210 * 4], rgb(kGreen));
  EXPECT_EQ(guest(105, 65), kRed);
  EXPECT_EQ(guest(210, 110), kGreen);
}

TEST_F(GuestMemory, AFourBitImageIsInGuestMemoryTwoPixelsAByteAndKeepsWhatTheCpuWrote) {
  constexpr uint32_t kFourBit = 0x801A0000;
  gmem::fill(rdram, kFourBit, 0xEE, 40);
  dlkit::Builder b;
  kittest::four_bit_list(b, kFourBit);
  b.full_sync().end_dl().write(rdram, vktest::kList);
  draw(*app, true);
  EXPECT_EQ(kittest::four_bit_rows(rdram, kFourBit), kittest::kFourBitWant);
  EXPECT_EQ(gmem::u8(rdram, kFourBit + 32), 0xEE) << "nothing past the image";

  // The CPU writes the first pixel of row 3; a later list draws the last of row 0.
  gmem::write_u8(rdram, kFourBit + 24, 0xF2);
  dlkit::Builder next;
  next.color_image(gbi::kFmtI, gbi::kSiz4, kittest::kFourBitWidth, kFourBit).scissor(0, 0, 0, 16 * 4, 4 * 4);
  next.rdp_othermode(0, 0).prim_color(0, 0, 0x50FFFFFF);
  uint32_t c0, c1;
  kittest::combine_prim(c0, c1);
  next.combine(c0, c1).fill_rect(15 * 4, 0, 16 * 4, 1 * 4);
  next.full_sync().end_dl().write(rdram, vktest::kList);
  draw(*app, true);
  std::vector<std::string> want = kittest::kFourBitWant;
  want[0].back() = '5';
  want[3].front() = 'F';
  EXPECT_EQ(kittest::four_bit_rows(rdram, kFourBit), want);
  EXPECT_EQ(gmem::u8(rdram, kFourBit + 32), 0xEE);
}

// The depth image at scale four holds its drawing on the GPU alone: a 4-bit
// image drawn with depth on between two surfaces leaves it as it was.
TEST_F(GuestMemory, AFourBitImageDrawnWithDepthLeavesTheScaledDepthImage) {
  for (uint32_t i = 0; i < vktest::kWidth * vktest::kHeight; i++)
    gmem::write_u16(rdram, vktest::kDepth + i * 2, 0xFFFC);
  dlkit::Builder b;
  vktest::clear(b, uint32_t{kBlue} * 0x10001u);
  uint32_t c0, c1;
  kittest::combine_prim(c0, c1);
  const uint32_t prim_z = gbi::kZCompare | gbi::kZUpdate | (1u << 2);  // depth from the primitive
  b.rdp_othermode(0, prim_z).combine(c0, c1).prim_depth(0x1000, 0).prim_color(0, 0, 0xFF0000FF);
  b.fill_rect(100 * 4, 100 * 4, 140 * 4, 140 * 4);  // near, red
  b.pipe_sync().color_image(gbi::kFmtI, gbi::kSiz4, 32, 0x801A0000).scissor(0, 0, 0, 32 * 4, 32 * 4);
  b.fill_rect(0, 0, 16 * 4, 16 * 4);
  b.pipe_sync().color_image(kFmtRgba, kSiz16, vktest::kWidth, vktest::kImage).scissor(0, 0, 0, 320 * 4, 240 * 4);
  b.prim_depth(0x4000, 0).prim_color(0, 0, 0x00FF00FF).fill_rect(90 * 4, 90 * 4, 150 * 4, 150 * 4);  // behind, green
  b.full_sync().end_dl().write(rdram, vktest::kList);
  draw(*app, true);
  EXPECT_EQ(guest(120, 120), kRed) << "the green rectangle lies behind the red one";
  EXPECT_EQ(guest(95, 95), kGreen);
}

TEST_F(GuestMemory, ATextureIsDecodedOnceForTheListsThatLoadItAgain) {
  vktest::write_texture(rdram, vktest::kTextures, vktest::kTexFormats[0]);
  dlkit::Builder b;
  b.color_image(kFmtRgba, kSiz16, vktest::kWidth, vktest::kImage).scissor(0, 0, 0, 320 * 4, 240 * 4);
  b.rdp_othermode(0, 0);
  vktest::combine(b, 15, 15, 31, 1, 7, 7, 7, 6);  // TEXEL0
  vktest::load_texture(b, vktest::kTextures, vktest::kTexFormats[0], 0);
  b.add(gbi::tex_rect(10 * 4, 10 * 4, 42 * 4, 42 * 4, 0))
      .add(gbi::tex_rect_origin(0, 0))
      .add(gbi::tex_rect_steps(1u << 9, 1u << 9));
  b.full_sync().end_dl().write(rdram, vktest::kList);
  draw(*app, true);
  const uint64_t decoded = app->vulkan->atlas().decoded;
  EXPECT_EQ(decoded, 1u);
  for (int i = 0; i < 3; i++) draw(*app, true);
  EXPECT_EQ(app->vulkan->atlas().decoded, decoded);
  EXPECT_EQ(app->vulkan->atlas().hits, 3u);
  // Other texels in the same place are another texture.
  gmem::write_u16(rdram, vktest::kTextures, 0xFFFF);
  draw(*app, true);
  EXPECT_EQ(app->vulkan->atlas().decoded, decoded + 1);
}

}  // namespace
