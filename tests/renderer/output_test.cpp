// The picture at the configured scale and aspect: host-side targets keyed by
// the colour image, the guest-memory image kept at the console's picture,
// and Expand showing geometry beyond the 4:3 edge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lib/renderer/presenter.h"
#include "lib/renderer/software_device.h"
#include "tests/renderer/kit_fixture.h"

namespace {

using dlkit::Builder;
using dlkit::Vertex;
using gbi::kFmtRgba, gbi::kSiz16, gbi::kSiz32;
using UC = RT64::UserConfiguration;

constexpr uint32_t kW = 64, kH = 48;
constexpr uint32_t kDepth = 0x80140000, kViewport = 0x80160000, kProj = 0x80160040, kModel = 0x80160080;
constexpr uint32_t kVerts = 0x80170000;
constexpr uint32_t kBg = 0x203040FF;

class Output : public kittest::KitTest {
 protected:
  void configure(UC::Resolution res, double multiplier, UC::AspectRatio aspect) {
    app->userConfig.resolution = res;
    app->userConfig.resolutionMultiplier = multiplier;
    app->userConfig.aspectRatio = aspect;
    RT64::rt64_application_publish_config(app.get(), true);
  }
  // A depth-tested scene of shaded, overlapping triangles in a 64 x 48
  // image, x in -8..8 of the model filling its width; extra triangles go
  // where the caller puts them.
  void draw(const std::vector<Vertex>& extra = {}) {
    dlkit::write_viewport(rdram, kViewport, kW * 2, kH * 2, 0x1FF, kW * 2, kH * 2, 0x1FF);
    const float proj[16] = {1.0f / 8, 0, 0, 0, 0, 1.0f / 6, 0, 0, 0, 0, 1.0f / 8, 0, 0, 0, 0, 1};
    const float model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    dlkit::write_matrix(rdram, kProj, proj);
    dlkit::write_matrix(rdram, kModel, model);
    std::vector<Vertex> v = {
        {-7, -5, 4, 0, 0, 255, 0, 0, 255}, {6, -4, -4, 0, 0, 255, 255, 0, 255}, {-2, 5, 0, 0, 0, 0, 0, 255, 255},
        {-6, 4, -6, 0, 0, 0, 255, 0, 255}, {7, 3, 6, 0, 0, 0, 255, 255, 255},   {0, -6, 0, 0, 0, 255, 0, 255, 255},
    };
    v.insert(v.end(), extra.begin(), extra.end());
    dlkit::write_vertices(rdram, kVerts, v);
    Builder b;
    b.scissor(0, 0, 0, kW * 4, kH * 4).rdp_othermode(3u << 20, 0);
    b.color_image(kFmtRgba, kSiz16, kW, kDepth).fill_color(0xFFFCFFFC).fill_rect(0, 0, (kW - 1) * 4, (kH - 1) * 4);
    b.color_image(kFmtRgba, kSiz32, kW, kImage).fill_color(kBg).fill_rect(0, 0, (kW - 1) * 4, (kH - 1) * 4);
    b.depth_image(kDepth).rdp_othermode(0, gbi::kZCompare | gbi::kZUpdate).pipe_sync();
    uint32_t c0, c1;
    kittest::combine_words(15, 15, 31, 4, 7, 7, 7, 6, c0, c1);  // SHADE, alpha 1
    b.combine(c0, c1);
    b.viewport(kViewport).mtx(kProj, gbi::kMtxLoad | gbi::kMtxProjection).mtx(kModel, gbi::kMtxLoad);
    b.geometry_mode(0, gbi::kGeomShade | gbi::kGeomShadingSmooth | gbi::kGeomZBuffer);
    b.vtx(kVerts, static_cast<uint32_t>(v.size()), 0).tri2(0, 1, 2, 3, 4, 5);
    for (uint32_t i = 6; i + 2 < v.size(); i += 3) b.tri1(i, i + 1, i + 2);
    run(b);
  }
  std::vector<uint32_t> guest_image() const {
    std::vector<uint32_t> out;
    for (uint32_t y = 0; y < kH; y++) {
      for (uint32_t x = 0; x < kW; x++) out.push_back(px32(kW, static_cast<int>(x), static_cast<int>(y)));
    }
    return out;
  }
  const RT64::Target* target() const { return app->device->targets.find(kImage & 0xFFFFFF); }
  static uint32_t target_pixel(const RT64::Target& t, uint32_t x, uint32_t y) {
    uint32_t c;  // targets keep whole words in host order
    std::memcpy(&c, t.pixels.data() + (static_cast<size_t>(y) * t.width + x) * 4, 4);
    return c;
  }
};

int channel_difference(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift = 8; shift < 32; shift += 8) {
    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
  }
  return most;
}

// Tolerance: at most 10 % of the pixels differ by more than 4 in a channel.
// Inside a triangle the difference stays within 3 (a scale-3 pixel samples
// a third of a console pixel further in); the pixels a triangle's edge
// crosses, whose coverage differs, make the rest.
TEST_F(Output, AScaleThreeTargetBoxDownsampledMatchesTheScaleOnePicture) {
  draw();
  const std::vector<uint32_t> one = guest_image();
  EXPECT_EQ(target(), nullptr);  // scale 1, Original: guest memory only

  configure(UC::Resolution::Manual, 3, UC::AspectRatio::Original);
  draw();
  const RT64::Target* t = target();
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->width, kW * 3);
  int far_off = 0;
  for (uint32_t y = 0; y < kH; y++) {
    for (uint32_t x = 0; x < kW; x++) {
      uint32_t sum[4] = {};
      for (uint32_t j = 0; j < 3; j++) {
        for (uint32_t i = 0; i < 3; i++) {
          const uint32_t c = target_pixel(*t, x * 3 + i, y * 3 + j);
          for (int k = 0; k < 4; k++) sum[k] += (c >> (8 * k)) & 255;
        }
      }
      uint32_t box = 0;
      for (int k = 0; k < 4; k++) box |= ((sum[k] + 4) / 9) << (8 * k);
      const int d = channel_difference(box, one[y * kW + x]);
      far_off += d > 4;
    }
  }
  EXPECT_LT(far_off, static_cast<int>(kW * kH / 10));
}

TEST_F(Output, TheGuestMemoryImageAfterAScaleThreeFrameIsTheScaleOnePicture) {
  draw();
  const std::vector<uint32_t> one = guest_image();
  gmem::fill(rdram, kImage, 0, kW * kH * 4);
  configure(UC::Resolution::Manual, 3, UC::AspectRatio::Original);
  draw();
  EXPECT_NE(target(), nullptr);
  EXPECT_EQ(guest_image(), one);
}

TEST_F(Output, ExpandShowsATriangleBeyondTheFourByThreeEdgeThatOriginalClips) {
  // A white triangle right of the picture: x from 9 to 11 of the model (the edge is at 8).
  const std::vector<Vertex> beyond = {{9, -2, -7, 0, 0, 255, 255, 255, 255},
                                      {11, -2, -7, 0, 0, 255, 255, 255, 255},
                                      {10, 2, -7, 0, 0, 255, 255, 255, 255}};
  app->presentState->swapChainWidth = 1280;
  app->presentState->swapChainHeight = 720;

  configure(UC::Resolution::Manual, 1, UC::AspectRatio::Original);
  draw(beyond);
  EXPECT_EQ(target(), nullptr);
  const std::vector<uint32_t> original = guest_image();

  configure(UC::Resolution::Manual, 1, UC::AspectRatio::Expand);
  draw(beyond);
  const RT64::Target* t = target();
  ASSERT_NE(t, nullptr);
  // 16:9 of a 48-line picture: 85 pixels, the 64 of the console's in the middle.
  const uint32_t margin = static_cast<uint32_t>(t->geometry.margin);
  EXPECT_EQ(t->width, kW + 2 * margin);
  EXPECT_NEAR(static_cast<double>(t->width) / kH, 16.0 / 9.0, 0.05);
  // Model x 10 lies at 64 * (10 / 16 + 0.5) = 72 console pixels, in the right margin.
  EXPECT_EQ(target_pixel(*t, margin + 72, 24) & 0xFFFFFF00u, 0xFFFFFF00u);
  // The 4:3 part is the Original picture, shifted by the margin; the guest image is unchanged.
  EXPECT_EQ(target_pixel(*t, margin + 10, 30), original[30 * kW + 10]);
  EXPECT_EQ(guest_image(), original);
}

// Fill rows alternate the fill word's halves by console column, however a
// row starts and ends: every start parity and length, in the guest image
// and in a scale-3 target with an odd margin.
TEST_F(Output, FillRowsAlternateTheFillHalvesByConsoleColumnAtEveryStartAndLength) {
  app->presentState->swapChainWidth = 1290;  // a margin of 33 target pixels
  app->presentState->swapChainHeight = 720;
  configure(UC::Resolution::Manual, 3, UC::AspectRatio::Expand);
  constexpr uint16_t kClear = 0x0001, kEven = 0x07C1, kOdd = 0x003F;
  auto first = [](uint32_t y) { return 1 + y % 5; };
  Builder b;
  b.scissor(0, 0, 0, kW * 4, kH * 4).rdp_othermode(3u << 20, 0);
  b.color_image(kFmtRgba, kSiz16, kW, kImage).fill_color(0x00010001).fill_rect(0, 0, (kW - 1) * 4, (kH - 1) * 4);
  b.fill_color(uint32_t{kEven} << 16 | kOdd);
  for (uint32_t y = 0; y < kH; y++) b.fill_rect(first(y) * 4, y * 4, (first(y) + y) * 4, y * 4);  // y + 1 pixels
  run(b);
  for (uint32_t y = 0; y < kH; y++) {
    for (uint32_t x = 0; x < kW; x++) {
      const bool in = x >= first(y) && x <= first(y) + y;
      EXPECT_EQ(px16(kW, static_cast<int>(x), static_cast<int>(y)), in ? (x & 1 ? kOdd : kEven) : kClear)
          << x << "," << y;
    }
  }
  const RT64::Target* t = target();
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->siz, kSiz16);
  const int sx = t->geometry.sx, sy = t->geometry.sy, margin = t->geometry.margin;
  ASSERT_EQ(sx, 3);
  ASSERT_EQ(margin & 1, 1);
  for (uint32_t ty = 0; ty < kH * static_cast<uint32_t>(sy); ty++) {
    const int y = static_cast<int>(ty) / sy, x0 = margin + static_cast<int>(first(y)) * sx, x1 = x0 + (y + 1) * sx;
    for (int tx = 0; tx < static_cast<int>(t->width); tx++) {
      uint16_t c;  // half-words as in guest memory
      std::memcpy(&c, t->pixels.data() + ((ty * t->width + static_cast<uint32_t>(tx)) * 2 ^ 2), 2);
      const int column = (tx - margin + 3 * sx) / sx - 3;  // floor division
      EXPECT_EQ(c, tx >= x0 && tx < x1 ? (column & 1 ? kOdd : kEven) : kClear) << tx << "," << ty;
    }
  }
}

// What the CPU writes into the shown image appears at every scale: the
// written pixels are read into the target, also where the device draws next.
TEST_F(Output, CpuWritesIntoTheColourImageAreShownAndKeptAtScaleFour) {
  uint32_t vi[14] = {};
  app->core.vi_status = &vi[0], app->core.vi_origin = &vi[1], app->core.vi_width = &vi[2];
  app->core.vi_v_start = &vi[10], app->core.vi_y_scale = &vi[13];
  vi[0] = 3, vi[1] = (kImage & 0xFFFFFF) + kW * 4, vi[2] = kW, vi[10] = (0x10 << 16) | (0x10 + 2 * kH), vi[13] = 0x400;
  for (const int scale : {1, 4}) {
    configure(UC::Resolution::Manual, scale, UC::AspectRatio::Original);
    draw();
    // A 32 x 32 block (1,024 pixels) and one pixel in the last row, by the CPU.
    constexpr uint32_t kWritten = 0x11EE22FF, kCorner = 0xCC3311FF;
    for (uint32_t y = 8; y < 40; y++) {
      for (uint32_t x = 16; x < 48; x++) gmem::write_u32(rdram, kImage + (y * kW + x) * 4, kWritten);
    }
    gmem::write_u32(rdram, kImage + ((kH - 1) * kW + kW - 1) * 4, kCorner);
    const std::vector<uint32_t> guest = guest_image();
    const RT64::Picture p = RT64::compose_vi_picture(*app);
    ASSERT_EQ(p.width, kW * static_cast<uint32_t>(scale)) << scale;
    ASSERT_EQ(p.height, kH * static_cast<uint32_t>(scale)) << scale;
    int shown = 0, others_changed = 0;
    for (uint32_t y = 0; y < p.height; y++) {
      for (uint32_t x = 0; x < p.width; x++) {
        const uint32_t cx = x / static_cast<uint32_t>(scale), cy = y / static_cast<uint32_t>(scale);
        const uint32_t want = guest[cy * kW + cx];
        const bool written = (cx >= 16 && cx < 48 && cy >= 8 && cy < 40) || (cx == kW - 1 && cy == kH - 1);
        if (written) shown += p.pixels[y * p.width + x] == want >> 8;
        if (!written && scale == 1) others_changed += p.pixels[y * p.width + x] != want >> 8;
      }
    }
    EXPECT_EQ(shown, (32 * 32 + 1) * scale * scale) << scale;
    EXPECT_EQ(others_changed, 0);
    if (scale == 4) {
      // The target holds them too, under what the device draws next (a triangle left of the block).
      const std::vector<Vertex> more = {
          {-8, -6, -7, 0, 0, 0, 0, 0, 255}, {-4, -6, -7, 0, 0, 0, 0, 0, 255}, {-6, 6, -7, 0, 0, 0, 0, 0, 255}};
      Builder b;
      b.scissor(0, 0, 0, kW * 4, kH * 4).color_image(kFmtRgba, kSiz32, kW, kImage);
      b.depth_image(kDepth).rdp_othermode(0, 0).pipe_sync();
      uint32_t c0, c1;
      kittest::combine_words(15, 15, 31, 4, 7, 7, 7, 6, c0, c1);
      b.combine(c0, c1).viewport(kViewport).mtx(kProj, gbi::kMtxLoad | gbi::kMtxProjection).mtx(kModel, gbi::kMtxLoad);
      dlkit::write_vertices(rdram, kVerts + 0x1000, more);
      b.geometry_mode(0, gbi::kGeomShade | gbi::kGeomShadingSmooth).vtx(kVerts + 0x1000, 3, 0).tri1(0, 1, 2);
      run(b);
      const RT64::Target* t = target();
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(target_pixel(*t, 30 * 4 + 1, 20 * 4 + 2), kWritten);
      EXPECT_EQ(target_pixel(*t, 8 * 4 + 2, 40 * 4 + 2), 0x000000FFu) << "the new triangle";
    }
  }
}

// The VI step shares its rows among the device's threads: the same picture from any number.
TEST_F(Output, TheViPictureIsTheSameOnOneThreadAndOnMany) {
  uint32_t vi[14] = {};
  app->core.vi_status = &vi[0], app->core.vi_origin = &vi[1], app->core.vi_width = &vi[2];
  app->core.vi_v_start = &vi[10], app->core.vi_y_scale = &vi[13];
  vi[0] = 3, vi[1] = (kImage & 0xFFFFFF) + kW * 4, vi[2] = kW, vi[10] = (0x10 << 16) | (0x10 + 2 * kH), vi[13] = 0x400;
  configure(UC::Resolution::Manual, 4, UC::AspectRatio::Original);
  draw();
  RT64::rt64_device_set_threads(app.get(), 1);
  const RT64::Picture one = RT64::compose_vi_picture(*app);
  RT64::rt64_device_set_threads(app.get(), 7);
  const RT64::Picture many = RT64::compose_vi_picture(*app);
  ASSERT_EQ(one.pixels.size(), static_cast<size_t>(kW * 4 * kH * 4));
  EXPECT_EQ(one.pixels, many.pixels);
  const RT64::Target* t = target();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(one.pixels[(20 * 4 + 1) * one.width + 30 * 4 + 3], target_pixel(*t, 30 * 4 + 3, 20 * 4 + 1) >> 8);
}

}  // namespace
