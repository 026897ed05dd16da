/*
 * Opens a font with FreeType, scales it once, and then measures or draws UTF-8 text one character
 * at a time. Both text methods step through the string with the same decoder and round each
 * advance alike, so a measured width agrees with the pen's path in drawing. Every character is
 * loaded into the face's one glyph slot, replacing the last, so even the const methods change
 * shared state and must not run on one object from two threads at once.
 */
#include "src/host/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace host {

// Members start null because open may give up halfway; the face must go before the library it came
// from.
struct FontFace::Handles {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Handles() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {

// The next code point of a UTF-8 text; a stray byte stands for itself.
uint32_t next_code_point(std::string_view text, size_t& i) {
  auto at = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  uint8_t b0 = at(i);
  // The lead byte tells how many continuation bytes follow; C0, C1 and F5 upwards start no valid
  // sequence and get 0.
  size_t extra = b0 >= 0xC2 && b0 <= 0xDF ? 1 : b0 >= 0xE0 && b0 <= 0xEF ? 2 : b0 >= 0xF0 && b0 <= 0xF4 ? 3 : 0;
  if (extra > 0 && i + extra < text.size()) {
    // The mask keeps the lead byte's payload. For C3 A9, extra is 1, the mask 0x1F leaves 3, and
    // (3 << 6) | 0x29 gives 0xE9.
    uint32_t cp = b0 & (0x3Fu >> extra);
    size_t k = 1;
    for (; k <= extra && (at(i + k) & 0xC0) == 0x80; k++) cp = (cp << 6) | (at(i + k) & 0x3Fu);
    if (k > extra) {
      i += extra + 1;
      return cp;
    }
  }
  i++;
  return b0;
}

// Loads and (when asked) renders one character; false when the face has
// no outline for it that FreeType can load.
bool load_char(FT_Face face, uint32_t cp, bool render) {
  FT_Int32 flags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;
  if (render) flags |= FT_LOAD_RENDER;
  return FT_Load_Char(face, cp, flags) == 0;
}

}  // namespace

FontFace::FontFace(std::unique_ptr<Handles> handles, int cell_height) : m_handles(std::move(handles)) {
  // The cell is exactly the height asked for, split by the face's own
  // ascender (unhinted, rounded), as Windows reports a font's metrics.
  FT_Face face = m_handles->face;
  // FreeType's 26.6 numbers hold 64 units to the pixel, so adding 32 before the shift rounds to
  // nearest: 850 units (13.28 pixels) become 13. The descent takes the rest of the cell, so the
  // two always add up to cell_height.
  FT_Pos ascender = FT_MulFix(face->ascender, face->size->metrics.y_scale);
  m_ascent = static_cast<int>((ascender + 32) >> 6);
  m_descent = cell_height - m_ascent;
}

FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::open(const std::filesystem::path& file, int index, int cell_height) {
  auto h = std::make_unique<Handles>();
  if (FT_Init_FreeType(&h->library) != 0) return nullptr;
  if (FT_New_Face(h->library, file.c_str(), index, &h->face) != 0) return nullptr;
  if (!FT_IS_SCALABLE(h->face)) return nullptr;
  FT_Size_RequestRec request{};
  request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;  // ascender - descender = the height asked for
  request.height = static_cast<FT_Long>(cell_height) * 64;
  if (FT_Request_Size(h->face, &request) != 0) return nullptr;
  return std::unique_ptr<FontFace>(new FontFace(std::move(h), cell_height));
}

int FontFace::text_width(std::string_view text) const {
  FT_Face face = m_handles->face;
  int width = 0;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = next_code_point(text, i);
    if (load_char(face, cp, false)) width += static_cast<int>((face->glyph->advance.x + 32) >> 6);
  }
  return width;
}

void FontFace::draw_text(std::string_view text, int x, int baseline, uint8_t* bitmap, int w, int h) const {
  FT_Face face = m_handles->face;
  int pen = x;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = next_code_point(text, i);
    // A character that cannot be loaded moves the pen nowhere, just as text_width adds nothing for
    // it.
    if (!load_char(face, cp, true)) continue;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& b = g->bitmap;
    int left = pen + g->bitmap_left, top = baseline - g->bitmap_top;
    for (int row = 0; row < static_cast<int>(b.rows); row++) {
      int y = top + row;
      if (y < 0 || y >= h) continue;
      // The pitch is the byte distance between rows and may exceed the width.
      const uint8_t* src = b.buffer + static_cast<ptrdiff_t>(row) * b.pitch;
      for (int col = 0; col < static_cast<int>(b.width); col++) {
        int px = left + col;
        if (px < 0 || px >= w) continue;
        uint8_t& dst = bitmap[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(px)];
        dst = std::max(dst, src[col]);
      }
    }
    pen += static_cast<int>((g->advance.x + 32) >> 6);
  }
}

}  // namespace host
