// A page of the text pages screen drawn as the game draws it, through the
// real 2D drawing and the software RDP: the picture, the dark veil and a
// title with two plain lines. Saves text_pages.png in the working folder.
#include <string>
#include <vector>

#include "game/frontend/front_screens.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/records/game_state.h"
#include "game/records/render/records.h"
#include "game/screen/view.h"
#include "tests/frontend/support/rdp_picture.h"
#include "tests/math/support/data_image.h"
#include "tests/screen/support/draw2d_test.h"
#include "tests/support/data_image.h"

namespace {

namespace fe = game::frontend;
namespace tp = fe::text_pages;
using fe::TextPageRow;
using game::guest::call_guest;

// Start of the row texts, which script() lays 16 bytes apart.
constexpr uint32_t kTexts = 0x80390000;

// Runs the text page code over a made picture and reads the finished frame back pixel by pixel.
// The picture and the constants are set up once in SetUp; script() then writes the rows and starts
// the screen.
class ScreensPicture : public screentest::Draw2dTest {
 protected:
  void SetUp() override {
    Draw2dTest::SetUp();
    mathtest::write_print_tables(g);
    game::render::combine_mode_cache.set(g, -1);
    game::render::render_mode_cache.set(g, -1);
    frontendtest::add_glyph_fonts(services, g, {1});
    picture();
    const uint32_t view = game::kernel::GameState::base + game::kernel::GameState::root_view;
    // With both scales at 2, the 160 x 120 picture covers the whole 320 x 240 screen.
    g.write(view, game::screen::View::screen_scale_x, 2.0f);
    g.write(view, game::screen::View::screen_scale_y, 2.0f);
    fe::video::screen_width.set(g, 320);
    fe::video::screen_height.set(g, 240);
    // Four updates of 0.25 reach the full alpha of 1.0, which is why the test updates four times
    // before it draws.
    tp::fade_in_step.set(g, 0.25f);
    tp::full_alpha.set(g, 1.0f);
    tp::measured_spacing.set(g, 4.0f);
    tp::title_scale.set(g, 1.5f);
    tp::drawn_spacing.set(g, 6.0f);
    tp::alpha_factor.set(g, 255.0f);
    // Channels run from 0 to 255. Colour 0 is the grey of the plain lines and colour 1 the yellow
    // of the title; a row picks one by its index.
    const float colours[2][3] = {{200.0f, 200.0f, 200.0f}, {250.0f, 200.0f, 40.0f}};
    for (uint32_t c = 0; c < 2; c++)
      for (uint32_t k = 0; k < 3; k++) g.write_f32(tp::kColours + tp::kColourSize * c + 4 * k, colours[c][k]);
  }
  // Turning off both fakes lets the real render state and image code run, without which there
  // would be no true picture to check.
  bool fake_render_state() const override { return false; }
  bool fake_image_helpers() const override { return false; }

  // A 160 x 120 picture of 16 x 16 colour tiles, drawn at twice its size:
  // green hills under a light sky.
  void picture() {
    // Ten columns and eight rows of tiles, 80 in all, make up the frame.
    screentest::FrameSpec f{0, 10, 8, 160, 120, std::vector<screentest::TileSpec>(80, {16, 16})};
    const screentest::BuiltImage img = services.add_image(tp::kPicture, {f});
    for (uint32_t k = 0; k < 80; k++) {
      // The pixels start 8 bytes into the tile's data.
      const uint32_t t = img.tiles[0][k] + 8;
      for (uint32_t i = 0; i < 256; i++) {
        // Tile k gives the column and row, and i the place inside the tile. For k = 23 and i = 18,
        // x is 3 * 16 + 2 = 50 and y is 2 * 16 + 1 = 33.
        const uint32_t x = (k % 10) * 16 + i % 16, y = (k / 10) * 16 + i / 16;
        // The edge of the hills drops one line every 8 pixels, from 70 to 79, then starts again.
        const bool hill = y > 70 + (x / 8) % 10;
        const uint16_t r = hill ? 4 : 20, gr = hill ? 22 : 24, b = hill ? 6 : 30;
        // Five bits each of red, green and blue, with the lowest bit set as the pixel's alpha.
        g.write_u16(t + 2 * i, static_cast<uint16_t>(r << 11 | gr << 6 | b << 1 | 1));
        // The 256 colours take 512 bytes, and a plane of 4-bit values follows, two to a byte with
        // the even pixel in the high half. Each write sets its own half to 15 and keeps its
        // neighbour's.
        const uint32_t at = t + 512 + i / 2;
        g.write_u8(at, static_cast<uint8_t>(i % 2 == 0 ? 0xF0 | (g.u8(at) & 0xF) : (g.u8(at) & 0xF0) | 0xF));
      }
    }
  }
  void script() {
    struct Row {
      uint32_t flags;
      float height;
      const char* text;
      uint32_t colour;
    };
    const Row rows[] = {{fe::kKindTitle, 10.0f, "TUMBLEFORD", 1},
                        {0, 10.0f, "A STORY OF", 0},
                        {0, 10.0f, "SIX VALLEYS", 0},
                        {fe::kRowBreak, 1.0f, "", 0},
                        {fe::kRowEnd, 0.0f, "", 0}};
    uint32_t t = kTexts;
    for (uint32_t i = 0; i < std::size(rows); i++) {
      const uint32_t r = TextPageRow::base + TextPageRow::size * i;
      tftest::DataImageWriter(g).put_text(t, rows[i].text);
      g.write(r, TextPageRow::flags, rows[i].flags);
      g.write(r, TextPageRow::height, rows[i].height);
      g.write(r, TextPageRow::scale, 1.0f);
      g.write(r, TextPageRow::colour, rows[i].colour);
      g.write(r, TextPageRow::text, t);
      // The longest text, SIX VALLEYS, needs 12 bytes with its closing zero; a text of more than
      // 15 characters would be overwritten by the next one.
      t += 16;
    }
    // The rows must be complete by now, ending with the kRowEnd row, because the screen starts
    // from them.
    call_guest(g, sym::text_pages_init);
  }
  // Each channel reads as 0 to 31, so a colour of 200 out of 255 comes out at about 24.
  int red(uint32_t x, uint32_t y) const { return frontendtest::picture_pixel(g, x, y) >> 11; }
  int green(uint32_t x, uint32_t y) const { return (frontendtest::picture_pixel(g, x, y) >> 6) & 31; }
  int blue(uint32_t x, uint32_t y) const { return (frontendtest::picture_pixel(g, x, y) >> 1) & 31; }
  // Counts the pixels for which f holds over the full width, from line y0 up to but not including
  // y1.
  template <class F>
  int count(uint32_t y0, uint32_t y1, F f) const {
    int n = 0;
    for (uint32_t y = y0; y < y1; y++)
      for (uint32_t x = 0; x < frontendtest::kPictureWidth; x++) n += f(x, y);
    return n;
  }
};

TEST_F(ScreensPicture, ATextPageOverThePictureUnderTheVeil) {
  script();
  for (int i = 0; i < 4; i++) call_guest(g, sym::text_pages_update);  // faded in
  frontendtest::render_picture(g, [this] { call_guest(g, sym::text_pages_draw); });
  frontendtest::save_picture(g, "text_pages.png");
  // The sky is darkened by the veil but still lighter than the hills.
  EXPECT_LT(blue(10, 10), 25);
  EXPECT_GT(blue(10, 10), blue(10, 230));
  // The title in its yellow above the two grey lines.
  auto yellow = [this](uint32_t x, uint32_t y) { return red(x, y) > 24 && green(x, y) > 18 && blue(x, y) < 10; };
  // The sky's own red is 20, so even without the veil it would not pass as grey text.
  auto grey = [this](uint32_t x, uint32_t y) { return red(x, y) > 20 && green(x, y) > 20 && blue(x, y) > 20; };
  EXPECT_GT(count(80, 125, yellow), 100);
  EXPECT_EQ(count(125, 240, yellow), 0);
  EXPECT_GT(count(125, 190, grey), 100);
}

}  // namespace
