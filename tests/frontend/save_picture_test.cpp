// The save screen drawn as the game draws it, through the real 2D drawing
// and the software RDP into a 320 x 240 colour image: a panel picture, the
// note list with the cursor on a line, the pak's info and the options; and
// a status notice with the options' bar. Saves save_screen_list.png and
// save_screen_notice.png in the working folder.
#include <string>
#include <vector>

#include "game/frontend/save_screen.h"
#include "game/frontend/savegame.h"
#include "game/frontend/video_mode.h"
#include "game/records/game_state.h"
#include "game/records/render/records.h"
#include "game/records/screen/text_state.h"
#include "game/screen/view.h"
#include "tests/frontend/support/rdp_picture.h"
#include "tests/math/support/data_image.h"
#include "tests/screen/support/draw2d_test.h"
#include "tests/support/data_image.h"

namespace {

namespace fe = game::frontend;
using fe::SaveLayout;
using game::guest::call_guest;

constexpr uint32_t kWidth = frontendtest::kPictureWidth;
// Start of the area from which text() hands out room for strings and for the notice table.
constexpr uint32_t kTexts = 0x80390000;
constexpr int32_t kPanel = 1000;

// Draws the save screen without menus or a pak: SetUp writes the state a pak check would have
// left, and each test then sets the notice, the cursor and the pak result before calling draw().
// The checks count pixels of a colour in a box instead of comparing the whole picture, so small
// changes in glyph shapes do not fail them.
class SavePicture : public screentest::Draw2dTest {
 protected:
  void SetUp() override {
    Draw2dTest::SetUp();
    mathtest::write_print_tables(g);
    // Both caches get -1 so that the first draw does not take a mode left in them for the one it
    // needs.
    game::render::combine_mode_cache.set(g, -1);
    game::render::render_mode_cache.set(g, -1);
    frontendtest::add_glyph_fonts(services, g, {1, 2, 4});
    panel();
    layout();
    texts();
    const uint32_t view = game::kernel::GameState::base + game::kernel::GameState::root_view;
    // At a scale of 2 a layout unit is two picture pixels: the row height of 8 set in layout()
    // puts the rows 16 pixels apart.
    g.write(view, game::screen::View::screen_scale_x, 2.0f);
    g.write(view, game::screen::View::screen_scale_y, 2.0f);
    fe::video::screen_width.set(g, kWidth);
    fe::save_panel_level.set(g, 1.0f);
    fe::save_menu_kind.set(g, fe::kSaveKindSave);
    fe::savegame_begin(g);
    fe::save_input_port.set(g, 0);
    g.write(fe::SaveScreenState::base, fe::SaveScreenState::free_pages, 121);
    g.write(fe::PakNoteList::base, fe::PakNoteList::free_pages, 121);
    g.write(fe::PakNoteList::base, fe::PakNoteList::pages_needed, 2);
    for (int i = 0; i < 16; i++) line(i, "EMPTY", "", 0);
    line(0, "TUMBLEFORD", "A", 512);
    own(0);
    line(1, "SKYRACE", "B", 768);
    g.write_u8(fe::SaveScreenState::dir_entry(1) + fe::PakFileState::file_name, 0x1A);
    line(3, "TUMBLEFORD", "B", 512);
    own(3);
  }
  // The real render state and image helpers must run here, because the picture is made from the
  // drawing commands they produce.
  bool fake_render_state() const override { return false; }
  bool fake_image_helpers() const override { return false; }

  // A 160 x 128 picture of 16 x 16 colour tiles: a dark blue gradient with a
  // lighter frame, drawn at twice its size.
  void panel() {
    // Eighty tiles make ten columns and eight rows, 160 x 128 pixels in all.
    screentest::FrameSpec f{0, 10, 8, 160, 128, std::vector<screentest::TileSpec>(80, {16, 16})};
    const screentest::BuiltImage img = services.add_image(kPanel, {f});
    for (uint32_t k = 0; k < 80; k++) {
      // The pixels start 8 bytes after the tile's address: 256 colours of two bytes, then 128
      // bytes with a 4-bit mask value for each pixel.
      const uint32_t t = img.tiles[0][k] + 8;
      for (uint32_t i = 0; i < 256; i++) {
        // Turns tile k and pixel i into a place in the whole picture. Tile 23 is column 3 of row
        // 2, so its pixel 17 lies at x = 48 + 1 = 49 and y = 32 + 1 = 33.
        const uint32_t x = (k % 10) * 16 + i % 16, y = (k / 10) * 16 + i / 16;
        // The lower edge starts at 117 and not at 125, because only 120 rows are visible; drawn at
        // twice the size they fill the 240 lines.
        const bool edge = x < 3 || y < 3 || x > 156 || y > 116;
        const uint16_t r = edge ? 12 : 2, gr = edge ? 16 : static_cast<uint16_t>(3 + y / 16),
                       b = edge ? 28 : static_cast<uint16_t>(8 + y / 8);
        // Five bits each of red, green and blue with the lowest bit set; the values above must
        // therefore stay below 32.
        g.write_u16(t + 2 * i, static_cast<uint16_t>(r << 11 | gr << 6 | b << 1 | 1));
        // The last eight of the 128 rows get a mask of 0 and do not show.
        const uint8_t m = y < 120 ? 0xF : 0x0;
        const uint32_t at = t + 512 + i / 2;
        // Two pixels share a mask byte, the even one in the upper half. The other half is read
        // back and kept, or each write would wipe its neighbour.
        g.write_u8(at, static_cast<uint8_t>(i % 2 == 0 ? (m << 4) | (g.u8(at) & 0xF) : (g.u8(at) & 0xF0) | m));
      }
    }
  }
  void set(guest::Field<float> f, float v) { g.write(SaveLayout::base, f, v); }
  void layout() {
    using L = SaveLayout;
    // Clears the 69 words from 0 to 0x110, so a field not set below is 0 and not leftover memory.
    for (uint32_t off = 0; off <= 0x110; off += 4) g.write_u32(L::base + off, 0);
    for (auto f : {L::panel_alpha, L::bar_alpha, L::header_alpha, L::row_alpha, L::info_alpha, L::option_bar_alpha,
                   L::option_alpha})
      set(f, 255.0f);
    set(L::pulse_gain, 1.0f);
    set(L::notice_scale_x, 1.0f);
    set(L::notice_line_2, 10), set(L::notice_top, 20), set(L::notice_margin, 2);
    set(L::notice_line_3, 20), set(L::notice_line_4, 30);
    set(L::list_top_a, 4), set(L::number_inset, 6);
    set(L::column_0, 4), set(L::column_1, 14), set(L::column_2, 66), set(L::column_3, 22);
    set(L::size_column_a, 30), set(L::size_column_b, 20);
    set(L::number_step, 8), set(L::name_step, 8), set(L::row_height, 8);
    set(L::bar_top_a, 10), set(L::bar_left, 4), set(L::bar_width_a, 70), set(L::bar_width_b, 60), set(L::bar_margin, 2);
    set(L::row_base, 150), set(L::row_gain, 3), set(L::row_level, 10);
    set(L::info_x_a, 150), set(L::port_x, 4), set(L::info_y_a, 76), set(L::info_gap, 8), set(L::port_gap, -16);
    set(L::option_bar_top_a, 84), set(L::option_line, 8), set(L::option_bar_shift, -2);
    set(L::option_bar_width, 100), set(L::option_bar_share, 0.5f);
    set(L::options_top_a, 92), set(L::option_step, 8);
    set(L::option_base, 120), set(L::option_gain, 4);
  }
  uint32_t m_next_text = kTexts;
  uint32_t text(const std::string& s) {
    const uint32_t a = m_next_text;
    tftest::DataImageWriter(g).put_text(a, s.c_str());
    // Rounds up to the next word past the terminating zero: four letters take 5 bytes and move the
    // address on by 8, two letters take 3 and move it by 4.
    m_next_text = (a + static_cast<uint32_t>(s.size()) + 4) & ~3u;
    return a;
  }
  void texts() {
    namespace d = fe::save_draw_data;
    const char* notices[4][4] = {{"LOOKING FOR", "A CONTROLLER PAK", "", ""},  // by SaveNotice
                                 {"", "", "", ""},
                                 {"NO CONTROLLER PAK", "INSERT A", "CONTROLLER PAK", "IN ANY PORT"},
                                 {"A RUMBLE PAK", "IS IN THE WAY", "", ""}};
    // The table's 64 bytes (4 notices x 4 lines x 4 bytes) are taken before any text() call, since
    // texts come from the same running address and would otherwise land inside the table.
    const uint32_t table = m_next_text;
    m_next_text += 64;
    for (uint32_t n = 0; n < 4; n++)
      for (uint32_t k = 0; k < 4; k++) g.write_u32(table + 16 * n + 4 * k, text(notices[n][k]));
    d::notice_table.set(g, table);
    const char* options[] = {"SAVE", "DELETE", "EXIT"};
    // Index 1 is the list of the save kind, the kind SetUp selects; the other kinds' lists are not
    // filled.
    for (uint32_t i = 0; i < 3; i++) g.write_u32(d::kOptionTexts[1] + 4 * i, text(options[i]));
    const char* headers[] = {"NO", "NAME", "EXT", "PAGES"};
    for (uint32_t j = 0; j < 4; j++) g.write_u32(d::kListHeaders + 4 * j, text(headers[j]));
    d::needed_label.set(g, text("NEEDED: "));
    d::free_label.set(g, text("FREE: "));
    d::port_label.set(g, text("PORT "));
    tftest::DataImageWriter(g).put_text(d::kNumberFormat, "%d");
    tftest::DataImageWriter(g).put_text(d::kInfoFormat, "%s%d");
    fe::save_data::default_name.set(g, text("NONAME"));
  }
  // Writes what the list shows for line i. The size is in bytes while the list prints pages: 512
  // appears as 2 and 768 as 3.
  void line(int i, const char* name, const char* ext, uint32_t size) {
    const uint32_t l = fe::PakNoteList::line(i);
    g.write(l, fe::PakNoteLine::size_bytes, size);
    tftest::DataImageWriter(g).put_text(l + fe::PakNoteLine::name, name);
    tftest::DataImageWriter(g).put_text(l + fe::PakNoteLine::ext, ext);
  }
  // Marks directory entry i as this game's. The company and game codes decide that, not the name
  // shown on the line.
  void own(int i) {
    const uint32_t d = fe::SaveScreenState::dir_entry(i);
    g.write_u8(d + fe::PakFileState::file_name, 0x1A);
    g.write(d, fe::PakFileState::company_code, fe::kSaveCompany);
    g.write(d, fe::PakFileState::game_code, fe::kSaveGame);
  }

  void draw() {
    frontendtest::render_picture(g, [this] { fe::savegame_menu_draw(g); });
  }
  // Pixels are 5-5-5-1, so the three channel helpers below return 0 to 31, and the limits in the
  // tests are on that scale.
  uint16_t px(uint32_t x, uint32_t y) const { return frontendtest::picture_pixel(g, x, y); }
  int red(uint32_t x, uint32_t y) const { return px(x, y) >> 11; }
  int green(uint32_t x, uint32_t y) const { return (px(x, y) >> 6) & 31; }
  int blue(uint32_t x, uint32_t y) const { return (px(x, y) >> 1) & 31; }
  void save(const char* file) const { frontendtest::save_picture(g, file); }
  // Pixels in the box whose colour passes the test.
  template <class F>
  int count(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, F f) const {
    // The left and top edges belong to the box, the right and bottom ones do not; f answers true
    // or false, which adds 1 or 0.
    int n = 0;
    for (uint32_t y = y0; y < y1; y++)
      for (uint32_t x = x0; x < x1; x++) n += f(x, y);
    return n;
  }
};

TEST_F(SavePicture, TheListWithTheCursorOnALineAndTheDimmedOptions) {
  fe::save_notice.set(g, fe::kNoticeNone);
  fe::save_pak_result.set(g, 0);
  fe::save_in_list.set(g, 1);
  g.write(fe::PakNoteList::base, fe::PakNoteList::selected, 1);
  draw();
  save("save_screen_list.png");
  // The red bar behind the second line (rows from y 36, 16 apart).
  EXPECT_GT(count(20, 37, 40, 50, [&](uint32_t x, uint32_t y) { return red(x, y) > 24 && green(x, y) < 4; }), 100);
  // This game's note is yellow: red and green lit, no blue, on the first row.
  EXPECT_GT(count(36, 22, 160, 36,
                  [&](uint32_t x, uint32_t y) { return red(x, y) > 15 && green(x, y) > 15 && blue(x, y) < 4; }),
            50);
  // No option bar while the cursor is in the list.
  EXPECT_EQ(count(60, 186, 260, 204, [&](uint32_t x, uint32_t y) { return red(x, y) > 24 && green(x, y) < 4; }), 0);
}

TEST_F(SavePicture, ANoticeInPlaceOfTheListWithTheOptionsBar) {
  fe::save_notice.set(g, fe::kNoticeInsert);
  fe::save_pak_result.set(g, -3);
  fe::save_in_list.set(g, 0);
  fe::save_option.set(g, 0);
  // A counter of 20 puts the pulse on its rising half, at 21, so the selected option's text is
  // drawn at grey 120 + 4 x 21 = 204 and not near its darkest.
  fe::save_blink.set(g, 20);
  draw();
  save("save_screen_notice.png");
  // The notice in draw2d_begin's yellow, no list header.
  EXPECT_GT(count(0, 70, kWidth, 84,
                  [&](uint32_t x, uint32_t y) { return red(x, y) > 20 && green(x, y) > 20 && blue(x, y) < 10; }),
            50);
  // The list headers are the cyan text, green and blue both high; finding no such pixel in the top
  // strip shows the list was left out.
  EXPECT_EQ(count(0, 8, kWidth, 22, [&](uint32_t x, uint32_t y) { return green(x, y) > 20 && blue(x, y) > 20; }), 0);
  // The bar behind the first option.
  EXPECT_GT(count(60, 186, 260, 202, [&](uint32_t x, uint32_t y) { return red(x, y) > 24 && green(x, y) < 4; }), 1000);
}

}  // namespace
