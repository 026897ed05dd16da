// The depth-buffer rectangle clear.
#include <gtest/gtest.h>

#include <vector>

#include "game/frontend/memory_map_setup.h"
#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/records/kernel/frame_record.h"
#include "game/screen/view_env.h"
#include "tests/screen/support/view_env_fixture.h"

namespace {

using gbi::Cmd;
using game::guest::call_guest;

// Runs the guest's rectangle clear and compares the display list it leaves, word for word, with
// one assembled by hand. The fixture puts the depth image, screen width and current frame's colour
// buffer in guest memory, since the clear takes only the game state and four edges. Each test sets
// the render-mode cache before the call, because its value decides whether the list has ten or
// eleven commands.
constexpr uint32_t kDepth = 0x80300000;
constexpr uint32_t kFrame = 0x80389000;  // the FrameRecord being built
constexpr uint32_t kColourImage = 0x80310000;
constexpr int32_t kWidth = 320;

class DepthClearTest : public screentest::ViewEnvTest {
 protected:
  void SetUp() override {
    ViewEnvTest::SetUp();
    game::frontend::video::screen_width.set(g, kWidth);
    game::frontend::memmap::depth_image.set(g, kDepth);
    g.write(game::kernel::GameState::base, game::kernel::GameState::current_frame, kFrame);
    g.write(kFrame, game::kernel::FrameRecord::frame_buffer, kColourImage);
  }
  // Edges go in as left, right, top, bottom, while expected() takes corners: x, y, then x, y.
  std::vector<Cmd> clear(int32_t left, int32_t right, int32_t top, int32_t bottom) {
    call_guest(g, sym::screen_fill_rect, game::kernel::GameState::base, left, right, top, bottom);
    return list();
  }
  // The commands with the render mode's when the cache differs.
  static std::vector<Cmd> expected(bool render_mode, uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry) {
    dlkit::Builder b;
    b.pipe_sync();
    if (render_mode) b.add(gbi::set_render_mode(screentest::kRenderModeWord));
    // The RDP fills only its colour image, so the depth buffer is bound as one for the fill, then
    // the frame's own buffer is bound again.
    b.color_image(gbi::kFmtRgba, gbi::kSiz16, kWidth, kDepth)
        .pipe_sync()
        .add(gbi::set_cycle_type(gbi::kCycleFill))
        .fill_color(0xFFFCFFFC)
        .fill_rect(ulx * 4, uly * 4, lrx * 4, lry * 4)
        .pipe_sync()
        .color_image(gbi::kFmtRgba, gbi::kSiz16, kWidth, kColourImage)
        .pipe_sync()
        .add(gbi::set_cycle_type(gbi::kCycle2));
    return b.cmds();
  }
};

TEST_F(DepthClearTest, FillsTheRectangleOfTheDepthImageAndPutsTheColourImageBack) {
  // Any id but 20 makes the clear emit its render mode and leave 20 in the cache.
  game::render::render_mode_cache.set(g, 19);
  const std::vector<Cmd> got = clear(16, 300, 8, 200);
  EXPECT_EQ(got, expected(true, 16, 8, 300, 200)) << dlkit::disasm(got);
  ASSERT_EQ(got.size(), 11u);
  EXPECT_EQ(got[2].w0, 0xFF10013Fu) << "RGBA 16-bit, width - 1";
  EXPECT_EQ(got[4], (Cmd{0xE3000A01, 0x00300000}));
  EXPECT_EQ(got[10], (Cmd{0xE3000A01, 0x00100000}));
  EXPECT_EQ(game::render::render_mode_cache.get(g), 20);
}

TEST_F(DepthClearTest, TenCommandsWhenTheRenderModeIsCached) {
  game::render::render_mode_cache.set(g, 20);
  const std::vector<Cmd> got = clear(0, 320, 0, 240);
  EXPECT_EQ(got, expected(false, 0, 0, 320, 240)) << dlkit::disasm(got);
}

TEST_F(DepthClearTest, CoordinatesKeepTheirLowTenBitsUnclampedAndUnswapped) {
  game::render::render_mode_cache.set(g, 20);
  // Masking with 0x3FF turns 1024 into 0, -1 into 1023 and 1025 into 1, so bottom ends above top.
  const std::vector<Cmd> got = clear(1024, -1, 300, 1025);
  EXPECT_EQ(got, expected(false, 0, 300, 0x3FF, 1)) << dlkit::disasm(got);
}

}  // namespace
