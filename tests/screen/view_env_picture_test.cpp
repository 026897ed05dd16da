// Two Views side by side as the game overlays them, run through the software
// RDP with the real rectangle and render-state routines: the left one half
// faded to black, the right one tinted by its player's liquid colour; then a
// depth rectangle cleared to the far value. Saves view_env_picture.png in
// the working folder.
#include <string>
#include <vector>

#include "game/frontend/memory_map_setup.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/player/sym.h"
#include "game/records/actor/controller.h"
#include "game/records/game_state.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/frame_record.h"
#include "game/records/player/player.h"
#include "game/records/render/records.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/screen/view_env.h"
#include "lib/renderer/software_device.h"
#include "tests/screen/support/draw2d_test.h"
#include "tests/support/png_writer.h"

namespace {

using game::screen::View;

constexpr uint32_t kImage = 0x80100000, kDepth = 0x80110000;
constexpr uint32_t kWidth = 160, kHeight = 100;
constexpr uint32_t kViews[2] = {0x80380000, 0x80380000 + View::size};
constexpr uint32_t kPlayer = 0x80384000;
constexpr uint32_t kFrame = 0x80389000;
constexpr uint16_t kBackground = 0x6B5B;  // a mid grey-blue with the coverage bit

class ViewEnvPicture : public screentest::Draw2dTest {
 protected:
  void SetUp() override {
    Draw2dTest::SetUp();
    game::render::combine_mode_cache.set(g, -1);
    game::render::render_mode_cache.set(g, -1);
    screentest::typed_fake<>(fakes, sym::cutscene_in_window, [](guest::Guest&) { return 0; });
    fake(sym::cutscene_view, [](guest::Guest&) {});
    fake(sym::players_draw_hud, [](guest::Guest&) {});
    game::frontend::video::screen_width.set(g, kWidth);
    game::frontend::memmap::depth_image.set(g, kDepth);
    g.write(game::kernel::GameState::base, game::kernel::GameState::current_frame, kFrame);
    g.write(kFrame, game::kernel::FrameRecord::frame_buffer, kImage);
    for (uint32_t i = 0; i < 2; i++) {
      g.write(kViews[i], View::vp_x, 80.0f * static_cast<float>(i));
      g.write(kViews[i], View::vp_y, 0.0f);
      g.write(kViews[i], View::vp_width, 80.0f);
      g.write(kViews[i], View::vp_height, 100.0f);
    }
  }
  bool fake_render_state() const override { return false; }

  void background() {
    using namespace gbi;
    game::kernel::dl_append(g, set_color_image(kFmtRgba, kSiz16, kWidth, kImage));
    game::kernel::dl_append(g, set_scissor(0, 0, 0, kWidth * 4, kHeight * 4));
    game::kernel::dl_append(g, set_cycle_type(kCycleFill));
    game::kernel::dl_append(g, set_fill_color(uint32_t{kBackground} << 16 | kBackground));
    game::kernel::dl_append(g, fill_rect(0, 0, (kWidth - 1) * 4, (kHeight - 1) * 4));
  }
  void render() {
    game::kernel::dl_append(g, gbi::end_dl());
    RT64::SoftwareDevice device;
    RT64::RspState rsp;
    device.process(rdram, screentest::kList & 0x3FFFFFF, 0, rsp, RT64::OutputConfig{});
  }
  uint16_t px(uint32_t base, uint32_t x, uint32_t y) const { return g.u16(base + 2 * (y * kWidth + x)); }
  int channel(uint32_t x, uint32_t y, int shift) const { return (px(kImage, x, y) >> shift) & 31; }
  void save() const {
    std::vector<uint8_t> rgb;
    for (uint32_t y = 0; y < kHeight; y++)
      for (uint32_t x = 0; x < kWidth; x++) {
        const uint16_t p = px(kImage, x, y);
        for (int sh : {11, 6, 1}) rgb.push_back(static_cast<uint8_t>(((p >> sh) & 31) * 255 / 31));
      }
    tftest::write_png("view_env_picture.png", kWidth, kHeight, rgb);
  }
};

TEST_F(ViewEnvPicture, FadeTintAndDepthClear) {
  background();
  g.write(kViews[0], View::fade_mode, 1);
  g.write(kViews[0], View::fade_level, 0.5f);
  tftest::DataImageWriter d(g);
  d.put(game::screen::env_data::fade_full, 1.0f);
  d.put(game::screen::env_data::fade_alpha_scale, 255.0f);
  game::guest::call_guest(g, sym::view_fade_draw, kViews[0]);

  g.write(kPlayer, game::player::Player::view, kViews[1]);
  game::kernel::state::first_player_in_play.set(g, kPlayer);
  g.write(game::player::controller_of(kPlayer), game::actor::ActorStateController::flags, 0x80u);
  const uint8_t tint[4] = {0x20, 0x80, 0xFF, 0xBF};  // drawn as 0x20, 0x80, 0xE0, 0xA0
  for (uint32_t i = 0; i < 4; i++) g.write_u8(kViews[1] + View::env_colour + i, tint[i]);
  game::guest::call_guest(g, sym::view_overlays_draw, kViews[1]);

  game::guest::call_guest(g, sym::screen_fill_rect, game::kernel::GameState::base, 10, 50, 20, 60);
  render();
  save();

  const int bg_r = (kBackground >> 11) & 31, bg_b = (kBackground >> 1) & 31;
  // Left: about half as bright; right: bluer than the background, and less red.
  EXPECT_LT(channel(40, 50, 11), bg_r * 3 / 4);
  EXPECT_GT(channel(40, 50, 11), bg_r / 4);
  EXPECT_GT(channel(120, 50, 1), bg_b);
  EXPECT_LT(channel(120, 50, 11), bg_r);
  // The depth rectangle holds the far value; around it the depth image is untouched.
  EXPECT_EQ(px(kDepth, 30, 40), 0xFFFC);
  EXPECT_EQ(px(kDepth, 10, 20), 0xFFFC);
  EXPECT_EQ(px(kDepth, 70, 80), 0);
  EXPECT_EQ(px(kDepth, 5, 40), 0);
}

}  // namespace
