// The character selection screen drawn as the game draws it, through the
// real 2D drawing and the software RDP into a 320 x 240 colour image: a
// backdrop, 20 portraits shaded by whether they are locked, free or held,
// and the players' cursors. Saves select_screen.png in the working folder.
#include <string>
#include <vector>

#include "game/frontend/mp_select.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/player/player_data.h"
#include "game/records/render/records.h"
#include "game/screen/view.h"
#include "tests/frontend/support/rdp_picture.h"
#include "tests/math/support/data_image.h"
#include "tests/screen/support/draw2d_test.h"

namespace {

namespace fe = game::frontend;
using game::behaviour::GameOptions;
using game::behaviour::OptionsEntry;

// Draws the selection screen once for three players and judges the result by the brightness of
// finished pixels. Set-up writes layout tables, character records, options and hand-made images
// into guest memory, then runs mpsel_init on them. The draw goes through render_picture, and the
// test compares portraits that share the same pixels, so a difference in brightness comes from how
// the screen shades them.
constexpr uint32_t kWidth = frontendtest::kPictureWidth, kHeight = frontendtest::kPictureHeight;
constexpr uint32_t kInstance = 0x80390000, kView = 0x80391000;
constexpr uint32_t kOpt = GameOptions::base;
constexpr int32_t kPortraits = 400;
constexpr uint32_t kLocked[2] = {7, 8};
// Characters held by players 0 to 2. They must stay apart from kLocked and from character 1, which
// the test uses as its free portrait.
constexpr int8_t kChosen[3] = {0, 5, 12};

// Packs three channels of 0 to 31 and a set lowest bit; rgba(2, 3, 6) is 0x10CD. Nothing is
// masked, so a larger channel would spill into its neighbour. The result is never 0, which leaves
// 0 free to mean a hidden pixel in tile().
uint16_t rgba(uint32_t r, uint32_t g, uint32_t b) { return static_cast<uint16_t>(r << 11 | g << 6 | b << 1 | 1); }

class SelectPicture : public screentest::Draw2dTest {
 protected:
  void SetUp() override {
    Draw2dTest::SetUp();
    mathtest::write_print_tables(g);
    game::render::combine_mode_cache.set(g, -1);
    game::render::render_mode_cache.set(g, -1);
    g.write(kInstance, fe::MenuInstance::view, kView);
    // Positions in the tables are in half-size units: a portrait at 12, 14 lands on pixel 24, 28.
    g.write(kView, game::screen::View::screen_scale_x, 2.0f);
    g.write(kView, game::screen::View::screen_scale_y, 2.0f);
    fe::video::screen_width.set(g, kWidth);
    fe::video::screen_height.set(g, kHeight);
    fakes.fake(sym::menu_draw_panel, [](guest::Guest&) {});
    images();
    // With both orders counting straight up, character c sits in column c % 5 and row c / 5;
    // character 7 is at 68, 40. brightness() repeats this formula, so change both together.
    for (uint32_t c = 0; c < 20; c++) {
      g.write_s8(fe::mpsel_data::kNavOrder + c, static_cast<int8_t>(c));
      g.write_s8(fe::mpsel_data::kPortraitOrder + c, static_cast<int8_t>(c));
      g.write_s16(fe::mpsel_data::kPortraitXY + 4 * c, static_cast<int16_t>(12 + 28 * (c % 5)));
      g.write_s16(fe::mpsel_data::kPortraitXY + 4 * c + 2, static_cast<int16_t>(14 + 26 * (c / 5)));
      g.write(game::player::kCharacterTable + 12 * c, game::player::CharacterEntry::portrait,
              static_cast<uint16_t>(kPortraits + c));
    }
    g.write_s8(kOpt + GameOptions::score_entries.off, 3);
    for (uint32_t p = 0; p < 3; p++)
      g.write_s8(kOpt + GameOptions::score_entry(p) + OptionsEntry::character.off, kChosen[p]);
    // A set bit means unlocked, so only bits 7 and 8 are clear: 0xFFFFFE7F.
    g.write_u32(kOpt + GameOptions::unk_08.off, ~((1u << kLocked[0]) | (1u << kLocked[1])));
    g.write_u32(kOpt, 0);
    fe::mpsel_init(g);
    // Must follow mpsel_init, which picks a backdrop of its own; only the image for backdrop 0 is
    // added in images().
    fe::mpsel::backdrop.set(g, 0);
  }
  bool fake_render_state() const override { return false; }
  bool fake_image_helpers() const override { return false; }

  // A colour tile of 16 x 16 with its mask; shape picks the shown pixels.
  template <class F>
  void tile(uint32_t t, F colour_at) {
    // The 256 colours start 8 bytes into the tile and take 512 bytes. The mask follows with 4 bits
    // a pixel, the even pixel in the high half: pixel 5 is the low half of mask byte 2. The other
    // half is read back and kept.
    for (uint32_t i = 0; i < 256; i++) {
      const uint32_t x = i % 16, y = i / 16;
      const uint16_t c = colour_at(x, y);
      g.write_u16(t + 8 + 2 * i, c);
      const uint8_t m = c != 0 ? 0xF : 0x0;
      const uint32_t at = t + 8 + 512 + i / 2;
      g.write_u8(at, static_cast<uint8_t>(i % 2 == 0 ? (m << 4) | (g.u8(at) & 0xF) : (g.u8(at) & 0xF0) | m));
    }
  }
  void images() {
    // The backdrop: 160 x 128 of blue bands, drawn at twice its size.
    screentest::FrameSpec back{0, 10, 8, 160, 128, std::vector<screentest::TileSpec>(80, {16, 16})};
    const screentest::BuiltImage b = services.add_image(fe::mpsel_data::kBackdropImage, {back});
    // Ten tiles make a row, so k / 10 is the tile row and blue climbs one step every 8 lines, from
    // 6 to 21, within the 5-bit range.
    for (uint32_t k = 0; k < 80; k++)
      tile(b.tiles[0][k],
           [&](uint32_t, uint32_t y) { return rgba(2, 3, static_cast<uint32_t>(6 + (k / 10) * 2 + y / 8)); });
    // Portraits: one grey face on a light frame, so that only the shading differs.
    for (uint32_t c = 0; c < 20; c++) {
      screentest::FrameSpec f{0, 1, 1, 16, 16, {{16, 16}}};
      const screentest::BuiltImage p = services.add_image(kPortraits + static_cast<int32_t>(c), {f});
      tile(p.tiles[0][0], [&](uint32_t x, uint32_t y) {
        if (x < 1 || y < 1 || x > 14 || y > 14) return rgba(28, 28, 28);
        return rgba(20, 20, 20);
      });
    }
    // The cursors, one frame a player: a small arrow pointing down.
    const uint16_t cursor[4] = {rgba(31, 4, 4), rgba(4, 31, 4), rgba(31, 31, 4), rgba(4, 31, 31)};
    std::vector<screentest::FrameSpec> frames(4, screentest::FrameSpec{0, 1, 1, 16, 16, {{16, 16}}});
    const screentest::BuiltImage arrows = services.add_image(fe::mpsel_data::kCursorImage, frames);
    for (uint32_t p = 0; p < 4; p++)
      tile(arrows.tiles[p][0], [&](uint32_t x, uint32_t y) {
        // The arrow narrows from the full width in row 4 to columns 7 to 9 in row 11.
        const int32_t d = static_cast<int32_t>(x) - 8;
        return y >= 4 && y < 12 && (d < 0 ? -d : d) <= static_cast<int32_t>(12 - y) ? cursor[p] : uint16_t{0};
      });
  }

  void draw() {
    frontendtest::render_picture(g, [&] { fe::mpsel_draw(g, kInstance, 0); });
  }
  uint16_t px(uint32_t x, uint32_t y) const { return frontendtest::picture_pixel(g, x, y); }
  // The summed brightness of a portrait's inside.
  int brightness(uint32_t c) const {
    // A portrait covers 32 x 32 screen pixels. The margin of 4 leaves a 24 x 24 inside, clear of
    // the light frame, which is 2 pixels wide once doubled.
    const uint32_t x0 = 2 * (12 + 28 * (c % 5)), y0 = 2 * (14 + 26 * (c / 5));
    int sum = 0;
    for (uint32_t y = y0 + 4; y < y0 + 28; y++)
      for (uint32_t x = x0 + 4; x < x0 + 28; x++)
        sum += (px(x, y) >> 11) + ((px(x, y) >> 6) & 31) + ((px(x, y) >> 1) & 31);
    return sum;
  }
};

TEST_F(SelectPicture, LockedPortraitsAreDarkFreeOnesGreyAndHeldOnesFullyLit) {
  draw();
  frontendtest::save_picture(g, "select_screen.png");
  // The bounds are kept in integers: a locked portrait must be under a quarter of this brightness,
  // a held one over 1.3 times it.
  const int free = brightness(1);
  for (uint32_t locked : kLocked) EXPECT_LT(brightness(locked) * 4, free) << locked;
  for (int8_t held : kChosen) EXPECT_GT(brightness(static_cast<uint32_t>(held)) * 10, free * 13) << held;
}

}  // namespace
