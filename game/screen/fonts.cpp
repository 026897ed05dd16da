// The character maps and the text scale: guest 0x002689B0 .. 0x002695E8.
#include "game/guest/registry.h"
#include "game/records/screen/text_state.h"
#include "game/screen/hud_slide.h"
#include "game/screen/sym.h"
#include "game/screen/text_setup.h"

namespace game::screen {

namespace {

// A source row: {code, width, glyph}.
constexpr uint32_t kRowBytes = 3, kRowWidth = 1, kRowGlyph = 2;
constexpr uint32_t kMapOfKind1 = 1;

uint32_t entry(uint32_t map, uint8_t c) { return map + CharMap::entry_size * c; }

}  // namespace

/// 0x002689B0 text_char_width_kind1: the signed width byte of the
/// character (its low byte) in font kind 1's map, whatever the current kind.
int32_t text_char_width_kind1(Guest& g, int32_t c) {
  return g.read(entry(kFontKinds[kMapOfKind1].map, static_cast<uint8_t>(c)), CharMap::width);
}
GUEST_ROUTINE(text_char_width_kind1);

/// 0x002689CC fonts_init: rec is the TextState. The five maps from their
/// tables, no tilted-text quad buffer, the HUD slide at rest.
void fonts_init(Guest& g, uint32_t rec) {
  hud_slide_reset(g);
  for (uint32_t i = 0; i < kFontKindCount; i++)
    font_map_build(g, guest::unread, text_data::kFontSources[i], rec + TextState::char_maps + CharMap::size * i);
  g.write(rec, TextState::quad_vertex_handle, 0u);
  g.write(rec, TextState::quad_vertices, 0u);
  hud_slide_reset(g);
}
GUEST_ROUTINE(fonts_init);

/// 0x002695E8 font_map_build: every code without a glyph, then the table's
/// rows in order; widths of codes the table does not name stay as they were.
/// The row index is a byte, so a table without its end row would be read
/// round for ever: reading stops after the 256 rows the index can name,
/// which leaves the map as any number of rounds would.
void font_map_build(Guest& g, guest::Unread /*unused*/, uint32_t source, uint32_t map) {
  for (uint32_t c = 0; c < CharMap::entries; c++)
    g.write(entry(map, static_cast<uint8_t>(c)), CharMap::glyph, kNoGlyph);
  for (uint32_t k = 0; k < 256; k++) {
    const uint32_t row = source + kRowBytes * k;
    const uint8_t code = g.u8(row);
    if (code == text_data::kFontSourceEnd) break;
    const uint32_t e = entry(map, code);
    g.write(e, CharMap::glyph, g.u8(row + kRowGlyph));
    g.write(e, CharMap::width, static_cast<int8_t>(g.u8(row + kRowWidth)));
  }
}
GUEST_ROUTINE(font_map_build);

/// 0x00268E00 text_set_scale: of the glyphs and their advances.
void text_set_scale(Guest& g, float sx, float sy) {
  text_scale_x.set(g, sx);
  text_scale_y.set(g, sy);
}
GUEST_ROUTINE(text_set_scale);

}  // namespace game::screen
