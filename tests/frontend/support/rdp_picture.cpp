/*
 * Draws text and pictures without the game's own font data, and turns a display list into pixels a
 * test can inspect. add_glyph_fonts writes a small built-in alphabet into guest images and maps
 * characters to it. render_picture wraps the caller's drawing in a clear and an end command, then
 * runs the list through the software renderer into guest memory at kPictureImage. picture_pixel
 * and save_picture read that memory, so they are of use only after a render.
 */
#include "tests/frontend/support/rdp_picture.h"

#include <vector>

#include "game/records/kernel/display_list.h"
#include "game/records/screen/text_state.h"
#include "lib/guest/gbi.h"
#include "lib/renderer/software_device.h"
#include "tests/screen/support/draw2d_images.h"
#include "tests/screen/support/draw2d_test.h"
#include "tests/support/png_writer.h"

namespace frontendtest {

namespace {

// 5 x 7 glyphs.
struct Glyph {
  char c;
  // Rows run from top to bottom, five characters each, with '#' for a lit texel.
  const char* rows[7];
};
// A character's place in this table is also its frame number in the font image. Lower-case letters
// and H, J, Q, W and Z have no entry, so add_glyph_fonts maps nothing for them.
const Glyph kGlyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {':', {".....", "..#..", ".....", ".....", ".....", "..#..", "....."}},
};
}  // namespace

void add_glyph_fonts(screentest::Draw2dServices& services, guest::Guest& g, std::initializer_list<int32_t> kinds) {
  std::vector<screentest::FrameSpec> frames(std::size(kGlyphs), screentest::glyph_frame(16, 8));
  for (int32_t kind : kinds) {
    const screentest::BuiltImage font = services.add_image(game::screen::kFontKinds[kind].image_id, frames);
    for (uint32_t i = 0; i < std::size(kGlyphs); i++) {
      // Texels begin 8 bytes past the tile's address.
      const uint32_t t = font.tiles[i][0] + 8;
      for (uint32_t y = 0; y < 8; y++)
        for (uint32_t x = 0; x < 16; x += 2) {
          // Frames are 16 by 8 but glyphs only 5 by 7. The bounds are tested first, so the spare
          // row and columns come out blank without reading past the strings.
          auto on = [&](uint32_t xx) { return y < 7 && xx < 5 && kGlyphs[i].rows[y][xx] == '#' ? 0xF : 0x0; };
          // Two 4-bit texels share a byte, the left one in the high half, which gives 8 bytes a
          // row. For 'A' at x 4, y 2 the byte is t + 18 and holds 0xF0: column 4 is lit, column 5
          // is outside the glyph.
          g.write_u8(t + y * 8 + x / 2, static_cast<uint8_t>(on(x) << 4 | on(x + 1)));
        }
      screentest::put_char(g, kind, static_cast<uint8_t>(kGlyphs[i].c), static_cast<uint8_t>(i), 6);
    }
    screentest::put_char(g, kind, ' ', game::screen::kNoGlyph, 4);
  }
}

void render_picture(guest::Guest& g, const std::function<void()>& draw) {
  using namespace gbi;
  game::kernel::dl_append(g, set_color_image(kFmtRgba, kSiz16, kPictureWidth, kPictureImage));
  // Scissor and rectangle coordinates are in quarter pixels, hence the factors of 4.
  game::kernel::dl_append(g, set_scissor(0, 0, 0, kPictureWidth * 4, kPictureHeight * 4));
  game::kernel::dl_append(g, set_cycle_type(kCycleFill));
  // The word holds two 16-bit pixels of 0x0001 each: red, green and blue 0 with the alpha bit set,
  // so opaque black.
  game::kernel::dl_append(g, set_fill_color(0x00010001));
  // In fill mode the lower right corner is inclusive, so it names the last pixel and not the one
  // after it.
  game::kernel::dl_append(g, fill_rect(0, 0, (kPictureWidth - 1) * 4, (kPictureHeight - 1) * 4));
  // The list is still in fill mode here, so the drawing has to choose its own cycle type.
  draw();
  game::kernel::dl_append(g, end_dl());
  RT64::SoftwareDevice device;
  RT64::RspState rsp;
  // Processing starts at screentest::kList whatever the head was on entry, so the commands must
  // have been appended from there. The mask turns the guest address into an offset in RDRAM.
  device.process(g.rdram(), screentest::kList & 0x3FFFFFF, 0, rsp, RT64::OutputConfig{});
}

uint16_t picture_pixel(const guest::Guest& g, uint32_t x, uint32_t y) {
  return g.u16(kPictureImage + 2 * (y * kPictureWidth + x));
}

void save_picture(const guest::Guest& g, const std::string& file) {
  std::vector<uint8_t> rgb;
  // Pixels hold five bits each of red, green and blue above one alpha bit, which is dropped. Each
  // channel is scaled so that 31 becomes 255 and 16 becomes 131.
  for (uint32_t y = 0; y < kPictureHeight; y++)
    for (uint32_t x = 0; x < kPictureWidth; x++)
      for (int sh : {11, 6, 1}) rgb.push_back(static_cast<uint8_t>(((picture_pixel(g, x, y) >> sh) & 31) * 255 / 31));
  tftest::write_png(file, kPictureWidth, kPictureHeight, rgb);
}

}  // namespace frontendtest
