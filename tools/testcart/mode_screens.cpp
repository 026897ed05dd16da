// The kernel's screens drawn without the world, as the game modes before the
// title menu show them: the ten-line screen with its blinking line (the
// boot's wait) and the information screen with its two pictures (the
// title). Their texts, layout factors and pictures.
#include <string>
#include <vector>

#include "game/records/kernel/game_mode_table.h"
#include "tools/testcart/cart.h"
#include "tools/testcart/image.h"
#include "tools/testcart/menus_parts.h"

namespace testcart {

namespace {

using guest::Global;
namespace ms = game::kernel::mode_screens_data;

constexpr float kToScissor = 4.0f;  // pixels to the scissor's 10.2 fixed point

void text_words(Cart& c, uint32_t first_word, const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); i++)
    c.data().put_u32(first_word + 4 * static_cast<uint32_t>(i), c.text(lines[i]));
}

void ten_line_screen(Cart& c) {
  const uint32_t lines = c.alloc(4 * ms::kListLineCount, 4);
  c.put(Global<uint32_t>{ms::kListLinesWord}, lines);
  text_words(c, lines,
             {"TUMBLEFORD", "", "THIS IS A TEST CARTRIDGE:", "A LEVEL, ITS MENUS AND SOUNDS", "MADE FROM THE GAME'S",
              "DATA FORMATS ALONE.", "", "IT HOLDS NOTHING", "OF THE GAME ITSELF.", ""});
  c.put(ms::kListScissor, kToScissor);
  c.put(ms::kListTextScaleX, 1.0f);
  c.put(ms::kListLineStep, 14.0f);
  c.data().put_text(ms::kBlinkText, "...");  // three characters: the next word follows
  c.put(ms::kBlinkRaise, -10.0f);            // below the last line
  c.put(ms::kBlinkOffsetX, 0.0f);
}

void information_screen(Cart& c) {
  text_words(c, ms::kInfoLines,
             {"TUMBLEFORD", "NORVALE EDITION", "THE TEST CARTRIDGE", "", "ONE LEVEL TO PLAY", "A PAUSE MENU, LIVES",
              "AND CONTINUES", "", "PRESS START SOON"});
  c.put(ms::kInfoScissor, kToScissor);
  c.put(ms::kInfoScaleX, 1.5f);
  c.put(ms::kInfoScaleY, 1.5f);
  c.put(ms::kInfoTitleY, 36.0f);
  c.put(ms::kInfoSubtitleScale, 1.0f);
  c.put(ms::kInfoSubtitleY, 62.0f);
  c.put(ms::kInfoSubtitleRaise, 0.0f);
  const float body[ms::kInfoBodyLines] = {90, 106, 122, 138, 154, 170, 186};
  for (uint32_t i = 0; i < ms::kInfoBodyLines; i++) c.data().put_f32(ms::kInfoBodyY + 4 * i, body[i]);
  // Two pictures in the bottom corners: frame 1 left, frame 0 right.
  c.put(ms::kImageLeftX, 8.0f);
  c.put(ms::kImageInset, 40.0f);
  c.put(ms::kImageRightY, 40.0f);
  Picture right = Picture::filled(32, 32, 0);
  Picture left = Picture::filled(32, 32, 0);
  for (uint32_t y = 0; y < 32; y++)
    for (uint32_t x = 0; x < 32; x++) {
      const int dx = static_cast<int>(x) - 16, dy = static_cast<int>(y) - 16;
      if (dx * dx + dy * dy < 196) right.at(x, y) = 0xE0C040FF;            // a gold disc
      if (x > 4 && x < 28 && y > 4 && y < 28) left.at(x, y) = 0x4080E0FF;  // a blue square
    }
  c.add_image(static_cast<int32_t>(ms::kInfoImage), image_resource({right, left}));
}

}  // namespace

void add_mode_screens(Cart& c) {
  ten_line_screen(c);
  information_screen(c);
}

}  // namespace testcart
