// Three Views set up for a frame through the software RDP with the real
// render-state routines: two side by side cleared to their fog colours and a
// third one reaching past the right and bottom edges, cleared up to the
// screen's edge; the root View clears nothing. Saves
// view_frame_picture.png in the working folder.
#include <vector>

#include "game/frontend/video_mode.h"
#include "game/records/game_state.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/frame_record.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/render/records.h"
#include "game/records/screen/view_frame.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "lib/renderer/software_device.h"
#include "tests/screen/support/draw2d_test.h"
#include "tests/support/png_writer.h"

namespace {

using game::screen::View;

constexpr uint32_t kImage = 0x80100000;
constexpr uint32_t kWidth = 160, kHeight = 100;
// The Views lie one after another, View::size bytes apart.
constexpr uint32_t kViews[3] = {0x80380000, 0x80380000 + View::size, 0x80380000 + 2 * View::size};
constexpr uint32_t kFrame = 0x80389000;
// Differs from the three clear colours, so a pixel that still holds it was not cleared by a View.
constexpr uint16_t kBackground = 0x6B5B;

class ViewFramePicture : public screentest::Draw2dTest {
 protected:
  void SetUp() override {
    Draw2dTest::SetUp();
    // -1 matches no mode, so the first mode set by the real routines cannot be mistaken for one
    // already in force.
    game::render::combine_mode_cache.set(g, -1);
    game::render::render_mode_cache.set(g, -1);
    fake(sym::dyn_lights_emit, [](guest::Guest&) {});
    game::frontend::video::screen_width.set(g, kWidth);
    game::frontend::video::screen_height.set(g, kHeight);
    tftest::DataImageWriter d(g);
    d.put(game::screen::frame_setup_data::viewport_centre, 0.5f);
    // Turns pixels into the quarter pixels of the scissor: 80 becomes 320.
    d.put(game::screen::frame_setup_data::pixel_to_fixed, 4.0f);
    g.write(game::kernel::GameState::base, game::kernel::GameState::current_frame, kFrame);
    g.write(kFrame, game::kernel::FrameRecord::frame_buffer, kImage);
    // The frame set-up calls these two static lists. Each needs an end command, or the display
    // list processor would run on into whatever follows.
    for (uint32_t list : {game::kernel::data::kFrameStaticList1, game::kernel::data::kFrameStaticList2})
      gbi::write_cmd(rdram, list, gbi::end_dl());
    // The third View would end at 120 + 80 = 200 and 60 + 80 = 140, beyond the 160 x 100 screen.
    const float rects[3][4] = {{0, 0, 80, 100}, {80, 0, 80, 100}, {120, 60, 80, 80}};
    // Each byte is a multiple of 8, so nothing is lost when the colours are cut to five bits.
    const uint8_t colours[3][3] = {{0xF0, 0x40, 0x20}, {0x30, 0x60, 0xF8}, {0x40, 0xE0, 0x50}};
    for (uint32_t i = 0; i < 3; i++) {
      g.write(kViews[i], View::vp_x, rects[i][0]);
      g.write(kViews[i], View::vp_y, rects[i][1]);
      g.write(kViews[i], View::vp_width, rects[i][2]);
      g.write(kViews[i], View::vp_height, rects[i][3]);
      // A View that is not shown gets no clear.
      g.write(kViews[i], View::shown, uint8_t{1});
      g.write(kViews[i], View::fog_near, 998);
      for (uint32_t c = 0; c < 3; c++) g.write_u8(kViews[i] + View::env_colour + c, colours[i][c]);
    }
  }
  bool fake_render_state() const override { return false; }

  uint16_t px(uint32_t x, uint32_t y) const { return g.u16(kImage + 2 * (y * kWidth + x)); }
  void save() const {
    // Widens each five-bit channel to eight bits so that 31 becomes 255.
    std::vector<uint8_t> rgb;
    for (uint32_t y = 0; y < kHeight; y++)
      for (uint32_t x = 0; x < kWidth; x++)
        for (int sh : {11, 6, 1}) rgb.push_back(static_cast<uint8_t>(((px(x, y) >> sh) & 31) * 255 / 31));
    tftest::write_png("view_frame_picture.png", kWidth, kHeight, rgb);
  }
};

// Packs five bits per channel with the coverage bit set: 0xF0, 0x40, 0x20 gives 0xF000 | 0x0200 |
// 0x0008 | 1 = 0xF209.
uint16_t rgba5551(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>((r & 0xF8) << 8 | (g & 0xF8) << 3 | (b & 0xF8) >> 2 | 1);
}

TEST_F(ViewFramePicture, ViewsClearedToTheirFogColours) {
  using namespace gbi;
  game::kernel::dl_append(g, set_color_image(kFmtRgba, kSiz16, kWidth, kImage));
  game::kernel::dl_append(g, set_scissor(0, 0, 0, kWidth * 4, kHeight * 4));
  game::kernel::dl_append(g, set_cycle_type(kCycleFill));
  game::kernel::dl_append(g, set_fill_color(uint32_t{kBackground} << 16 | kBackground));
  // In fill mode the right and bottom edges are inclusive, hence the - 1; the fill colour holds
  // two 16-bit pixels.
  game::kernel::dl_append(g, fill_rect(0, 0, (kWidth - 1) * 4, (kHeight - 1) * 4));
  // The order matters where Views overlap: the third covers part of the second, so it has to be
  // cleared later.
  for (uint32_t v : kViews) game::guest::call_guest(g, sym::view_frame_setup, v);
  game::guest::call_guest(g, sym::view_frame_setup, game::screen::kRootView);
  game::kernel::dl_append(g, end_dl());
  RT64::SoftwareDevice device;
  RT64::RspState rsp;
  // The mask turns the guest address of the list into an offset into RDRAM.
  device.process(rdram, screentest::kList & 0x3FFFFFF, 0, rsp, RT64::OutputConfig{});
  save();

  EXPECT_EQ(px(10, 10), rgba5551(0xF0, 0x40, 0x20));
  EXPECT_EQ(px(100, 10), rgba5551(0x30, 0x60, 0xF8));
  EXPECT_EQ(px(130, 70), rgba5551(0x40, 0xE0, 0x50));
  // The third View's clear is clamped to the screen's last column and row,
  // which its scissor (exclusive there) then leaves out.
  EXPECT_EQ(px(kWidth - 2, kHeight - 2), rgba5551(0x40, 0xE0, 0x50));
  // The second View reaches this corner as well and is clamped the same way, 80 + 80 = 160 to 159
  // and 100 to 99, so neither of them paints it.
  EXPECT_EQ(px(kWidth - 1, kHeight - 1), kBackground);
  // One column left of the third View, where the second View's colour must survive.
  EXPECT_EQ(px(119, 70), rgba5551(0x30, 0x60, 0xF8));
}

}  // namespace
