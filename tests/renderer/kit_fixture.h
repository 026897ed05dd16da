// A software-device application over the test's guest memory, and the few
// RDP encodings the tests share.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tools/dlkit/dl.h"
#include "lib/guest/mem.h"
#include "lib/renderer/rt64.h"
#include "tests/support/guest_test.h"

namespace kittest {

// G_SETCOMBINE words for one LERP (A - B) * C + D used in both cycles.
inline void combine_words(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t aa, uint32_t ab, uint32_t ac,
                          uint32_t ad, uint32_t& w0, uint32_t& w1) {
  w0 = (a << 20) | (c << 15) | (aa << 12) | (ac << 9) | (a << 5) | c;
  w1 = (b << 28) | (b << 24) | (aa << 21) | (ac << 18) | (d << 15) | (ab << 12) | (ad << 9) | (d << 6) | (ab << 3) | ad;
}
// Colour TEXEL0, alpha TEXEL0.
inline void combine_texel0(uint32_t& w0, uint32_t& w1) { combine_words(15, 15, 31, 1, 7, 7, 7, 1, w0, w1); }
// Colour PRIMITIVE, alpha PRIMITIVE.
inline void combine_prim(uint32_t& w0, uint32_t& w1) { combine_words(15, 15, 31, 3, 7, 7, 7, 3, w0, w1); }

// Render mode of translucent surfaces: FORCE_BL | IM_RD, in * a + mem * (1 - a).
inline constexpr uint32_t kRenderXlu = 0x00504240;

class KitTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kList = 0x80200000, kImage = 0x80100000, kTexture = 0x80180000;

  void SetUp() override {
    rdram = tftest::fresh_guest_memory();
    RT64::RendererCoreInfo core;
    core.rdram = rdram;
    app = std::make_unique<RT64::Application>(core, RT64::RendererAppConfig{});
    ASSERT_EQ(RT64::rt64_application_setup(app.get(), 0), RT64::Application::SetupResult::Success);
  }
  void TearDown() override {
    RT64::rt64_application_end(app.get());
    app.reset();
  }
  void run(dlkit::Builder b, uint32_t at = kList) {
    b.end_dl();
    b.write(rdram, at);
    RT64::rt64_rsp_reset();
    RT64::rt64_application_process_display_lists(app.get(), rdram, at & 0x3FFFFFF, 0, true);
  }
  uint32_t px32(uint32_t width, int x, int y) const { return gmem::u32(rdram, kImage + (y * width + x) * 4); }
  uint16_t px16(uint32_t width, int x, int y) const { return gmem::u16(rdram, kImage + (y * width + x) * 2); }

  uint8_t* rdram = nullptr;
  std::unique_ptr<RT64::Application> app;
};

}  // namespace kittest
