// A single-player HUD drawn as the game draws it, through the real 2D
// drawing and render-state setters and the software RDP: three portraits
// (the player's own opaque), the health gauge with the blinking power-up
// frame, the bonus gauge, the numbers, the score and the foe meter with its
// marker. Saves hud_picture.png in the working folder.
#include <vector>

#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/player/sym.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "game/records/player/player_draw_data.h"
#include "game/records/player/player_records.h"
#include "game/records/player/roster_slots.h"
#include "game/records/render/records.h"
#include "game/records/screen/image.h"
#include "game/screen/hud_slide.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "lib/renderer/software_device.h"
#include "tests/screen/support/draw2d_test.h"
#include "tests/support/png_writer.h"

namespace {

using namespace game::player;
using game::screen::View;
using game::guest::call_guest;
namespace pd = game::player::player_draw_data;

// The HUD is drawn into guest memory here, and px reads it back from the same place. At 16 bits a
// pixel the picture takes 160 * 100 * 2 = 32000 bytes, so it ends at 0x80107D00, well short of the
// view and player records.
constexpr uint32_t kImage = 0x80100000;
constexpr uint32_t kWidth = 160, kHeight = 100;
constexpr uint32_t kPlayer = 0x80300000;
constexpr uint32_t kView = 0x80250000;

// 3 x 5 digits, drawn twice as large on 16 x 8 intensity tiles.
const char* const kDigits[10][5] = {{"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
                                    {"###", "..#", "###", "#..", "###"}, {"###", "..#", "###", "..#", "###"},
                                    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
                                    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", "..#", "..#"},
                                    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"}};

// Packs 8-bit channels into 5-5-5-1 with the coverage bit set, so even black gives 1 and never the
// 0 that colour_image takes as uncovered. Channels must stay within 0 to 255 or they spill into
// their neighbours. For example rgba(40, 220, 40) is 5, 27, 5 and 1, or 0x2ECB.
constexpr uint16_t rgba(uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<uint16_t>((r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | 1);
}

class HudPicture : public screentest::Draw2dTest {
 protected:
  bool fake_render_state() const override { return false; }
  bool fake_image_helpers() const override { return false; }

  // A colour image of n frames of w x h, one tile each, painted by colour(frame, x, y); 0 is uncovered.
  template <class Colour>
  void colour_image(int32_t id, uint32_t n, uint16_t w, uint16_t h, Colour colour) {
    std::vector<screentest::FrameSpec> frames(n, screentest::FrameSpec{0, 1, 1, w, h, {{w, h}}});
    const screentest::BuiltImage img = services.add_image(id, frames);
    for (uint32_t f = 0; f < n; f++) {
      // The texels start 8 bytes into the tile; digits() skips the same 8.
      const uint32_t t = img.tiles[f][0] + 8;
      for (uint32_t i = 0; i < uint32_t{w} * h; i++) {
        const uint16_t c = colour(f, static_cast<int>(i % w), static_cast<int>(i / w));
        g.write_u16(t + 2 * i, c);
        // A 4-bit mask follows the 16-bit colours, two pixels to a byte with the even one in the
        // high half. The other half is read back and kept. Since i / 2 runs on across rows, w must
        // be a multiple of 16. In a 16 x 16 frame the mask starts 512 bytes after the colours, and
        // pixel 5 is the low half of mask byte 2.
        const uint8_t m = c != 0 ? 0xF : 0x0;
        const uint32_t at = t + 2u * w * h + i / 2;
        g.write_u8(at, static_cast<uint8_t>(i % 2 == 0 ? (m << 4) | (g.u8(at) & 0xF) : (g.u8(at) & 0xF0) | m));
      }
    }
  }
  void digits() {
    std::vector<screentest::FrameSpec> glyphs(10, screentest::glyph_frame(16, 8));
    const screentest::BuiltImage font = services.add_image(game::screen::kDigitImage, glyphs);
    for (uint32_t i = 0; i < 10; i++) {
      const uint32_t t = font.tiles[i][0] + 8;
      for (uint32_t y = 0; y < 8; y++)
        for (uint32_t x = 0; x < 16; x += 2) {
          // The bounds are tested before the table is indexed, because x runs to 15 and y to 7
          // while a digit has only 3 columns and 5 rows. The top row of the 1, ".#.", becomes the
          // byte 0x0F and then zeros.
          auto on = [&](uint32_t xx) { return y < 5 && xx < 3 && kDigits[i][y][xx] == '#' ? 0xF : 0x0; };
          g.write_u8(t + y * 8 + x / 2, static_cast<uint8_t>(on(x) << 4 | on(x + 1)));
        }
      // Three drawn columns and a blank one make the width of 4.
      g.write_u16(game::screen::image_data::kDigitWidths + 2 * i, 4);
    }
  }
  // Runs the list gathered so far, so it belongs after the last drawing call and before the first
  // px. The end command has to be appended first, as it is what stops the device. The mask turns
  // the guest address of the list into an offset into rdram.
  void render() {
    game::kernel::dl_append(g, gbi::end_dl());
    RT64::SoftwareDevice device;
    RT64::RspState rsp;
    device.process(rdram, screentest::kList & 0x3FFFFFF, 0, rsp, RT64::OutputConfig{});
  }
  // There is no bounds check: x must be below kWidth and y below kHeight.
  uint16_t px(uint32_t x, uint32_t y) const { return g.u16(kImage + 2 * (y * kWidth + x)); }
  void save(const char* file) const {
    std::vector<uint8_t> out;
    // Writes three bytes a pixel, red, green, blue, and drops the coverage bit. Multiplying by 255
    // before dividing by 31 maps 31 to 255 exactly, and 16 to 131.
    for (uint32_t y = 0; y < kHeight; y++)
      for (uint32_t x = 0; x < kWidth; x++)
        for (int sh : {11, 6, 1}) out.push_back(static_cast<uint8_t>(((px(x, y) >> sh) & 31) * 255 / 31));
    tftest::write_png(file, kWidth, kHeight, out);
  }
};

TEST_F(HudPicture, SinglePlayerHud) {
  game::render::combine_mode_cache.set(g, -1);
  game::render::render_mode_cache.set(g, -1);
  const uint16_t portrait[3] = {rgba(230, 60, 60), rgba(60, 200, 80), rgba(80, 120, 240)};
  // Widths of 16: the mask rows then need no padding.
  colour_image(pd::kImagePortraits, 3, 16, 16, [&](uint32_t f, int x, int y) {
    // A disc around (8, 8); the corners stay uncovered. The checks below look at local pixel (6,
    // 6), where 4 + 4 is under 49, so it is inside.
    const int dx = x - 8, dy = y - 8;
    return dx * dx + dy * dy < 49 ? portrait[f] : uint16_t{0};
  });
  colour_image(pd::kImageHealth, 10, 48, 6, [](uint32_t f, int x, int) {
    // Frame f is lit over (10 - f) tenths of its width. For frame 3 that is 48 * 7 / 10 = 33
    // columns, so local column 2 is green and column 36 is dark red.
    return x < 48 * (10 - static_cast<int>(f)) / 10 ? rgba(40, 220, 40) : rgba(90, 20, 20);
  });
  colour_image(pd::kImageProtection, 2, 48, 6, [](uint32_t f, int x, int y) {
    const bool edge = x == 0 || x == 47 || y == 0 || y == 5;
    // Frame 0 is wholly uncovered, so the outline can show only when the blink picks frame 1.
    return edge && f == 1 ? rgba(255, 230, 0) : uint16_t{0};
  });
  colour_image(pd::kImageBonus, 1, 48, 4, [](uint32_t, int, int) { return rgba(60, 140, 255); });
  colour_image(pd::kImageFoeMeter, 2, 16, 40, [](uint32_t f, int x, int y) {
    const bool edge = x == 0 || x == 15 || y == 0 || y == 39;
    // Frame 0 is the case with its light border, frame 1 the red fill. The fill leaves its own
    // border uncovered so that the case's border shows through it.
    return f == 0 ? (edge ? rgba(220, 220, 220) : rgba(40, 40, 40)) : (edge ? uint16_t{0} : rgba(230, 40, 40));
  });
  colour_image(pd::kImageFoeMarker, 2, 16, 8,
               [](uint32_t, int x, int y) { return x + y < 8 ? rgba(255, 255, 255) : uint16_t{0}; });
  digits();

  tftest::DataImageWriter d(g);
  d.put(pd::sp_portrait_x, 4.0f), d.put(pd::sp_portrait_y, 4.0f);
  // With a view 100 high, -16 puts the health gauge at y 84, and the lift of 8 puts the bonus
  // gauge at 76.
  d.put(pd::sp_gauge_x, 4.0f), d.put(pd::sp_gauge_y, -16.0f), d.put(pd::bonus_lift, 8.0f);
  d.put(pd::gauge_number_x, 52.0f), d.put(pd::gauge_number_y, -1.0f);
  d.put(pd::score_x, -4.0f), d.put(pd::score_y, 4.0f);
  d.put(pd::foe_shown_x, 140.0f), d.put(pd::foe_y, 30.0f), d.put(pd::foe_approach, 1.0f);
  d.put(pd::foe_marker1_x, -6.0f), d.put(pd::foe_marker1_y, 16.0f);
  for (const guest::Global<float> k :
       {game::screen::image_data::meter_coord_scale_v, game::screen::image_data::meter_coord_scale_h})
    d.put(k, 4.0f);
  d.put(game::screen::image_data::meter_full, 1.0f);
  game::frontend::video::screen_width.set(g, kWidth);
  game::frontend::video::screen_height.set(g, kHeight);
  game::screen::hud_slide_state.set(g, game::screen::kHudShown);
  screentest::typed_fake<uint32_t>(fakes, sym::game_first_view, [](guest::Guest&, uint32_t) { return kView; });
  fake(sym::player_indicator_update, [](guest::Guest&) {});
  fake(sym::player_indicator_draw, [](guest::Guest&) {});

  g.write(kView, View::vp_width, float{kWidth}), g.write(kView, View::vp_height, float{kHeight});
  g.write(kView, View::screen_scale_x, 1.0f), g.write(kView, View::screen_scale_y, 1.0f);
  // All three slots are occupied, and character 1 below makes the middle portrait the player's
  // own.
  for (uint32_t s : {0u, 1u, 2u}) roster_slots[s].set(g, 1);
  g.write(kPlayer, Player::view, kView);
  g.write(kPlayer, Player::character, int16_t{1});
  g.write(kPlayer, Player::hit_points, int16_t{64});
  g.write(kPlayer, Player::armor, int16_t{50});
  g.write(kPlayer, Player::protection_timer, 5.0f);
  g.write(kPlayer, Player::weapon_in_hand, int16_t{-1});
  g.write(kPlayer, Player::score, 1230u);
  // Equal to the score, so there is nothing left to count up.
  g.write(kPlayer, Player::shown_score, 1230u);
  const uint32_t m = kPlayer + Player::foe_meter;
  g.write(m, FoeMeter::kind, 1);
  g.write(m, FoeMeter::time, 100.0f);
  g.write(m, FoeMeter::fraction, 0.6f);
  game::kernel::words::mode_frame_count.set(g, 4);  // the power-up frame shows

  using namespace gbi;
  game::kernel::dl_append(g, set_color_image(kFmtRgba, kSiz16, kWidth, kImage));
  // Scissor and rectangle corners are in quarter pixels. In fill mode the lower right corner is
  // itself filled, hence the width and height less 1.
  game::kernel::dl_append(g, set_scissor(0, 0, 0, kWidth * 4, kHeight * 4));
  game::kernel::dl_append(g, set_cycle_type(kCycleFill));
  // The fill colour holds two 16-bit pixels, so the background 0x294B is given twice. The clear
  // must come before the HUD call, which draws over it.
  game::kernel::dl_append(g, set_fill_color(0x294B294B));
  game::kernel::dl_append(g, fill_rect(0, 0, (kWidth - 1) * 4, (kHeight - 1) * 4));
  call_guest(g, sym::player_hud_draw, kPlayer, kView);
  render();
  save("hud_picture.png");

  const uint16_t background = 0x294B;
  // Portraits 26 apart from x 4: the own one (slot 1) opaque, its centre green.
  EXPECT_EQ(px(36, 10) >> 6 & 31, 200u >> 3);
  // This portrait is not the player's own and is blended with the background, so no exact colour
  // is expected.
  EXPECT_NE(px(10, 10), background);
  // Health 64: frame 3, seven tenths green from x 4 at y 84.
  EXPECT_EQ(px(6, 86) >> 6 & 31, 220u >> 3);
  // Local column 36 lies past the 33 lit ones.
  EXPECT_EQ(px(40, 86) >> 11, 90u >> 3);
  // The power-up outline and the bonus gauge above the health gauge.
  EXPECT_EQ(px(4, 84) >> 11, 31u);
  EXPECT_EQ(px(10, 77) >> 1 & 31, 255u >> 3);
  // The foe meter at (140, 30): its fill reaches 60% up from the bottom.
  EXPECT_EQ(px(145, 65) >> 11, 230u >> 3);
  // A fraction of 0.6 fills 24 of the 40 rows, from y 46 to 69. Row 65 is therefore red, while row
  // 40 still shows the dark case.
  EXPECT_EQ(px(145, 40), rgba(40, 40, 40));
}

}  // namespace
