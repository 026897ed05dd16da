/*
 * Turns menu text into textures in guest memory and appends the commands that show them.
 * raster_menu_text keeps a record per slot and redraws when the request differs from it, and
 * draw_text_slot then loads that slot's texture and draws it as a rectangle. Measuring and drawing
 * share one typeface, created on first use, so fitted text is measured with the same font code
 * that draws it. Widths are texture pixels, two to a menu unit, so positions use half of a
 * measured width.
 */
#include "src/menu/text_raster.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lib/guest/gbi.h"
#include "lib/guest/mem.h"

namespace tf {

namespace {

constexpr int kFitLimit = 252;    // widest text a list line may take
constexpr int kChunkWidth = 250;  // widest chunk of a centred line

// Length of the last UTF-8 character of a non-empty text.
size_t last_char_length(std::string_view s) {
  // Steps back over continuation bytes (10xxxxxx) until a lead byte or four bytes. For the bytes
  // C3 A9, A9 is a continuation, so n becomes 2, and C3 is a lead, so the result is 2.
  size_t n = 1;
  while (n < s.size() && n < 4 && (static_cast<uint8_t>(s[s.size() - n]) & 0xC0) == 0x80) n++;
  // A lone continuation byte run without its lead counts byte by byte.
  uint8_t lead = static_cast<uint8_t>(s[s.size() - n]);
  return (n > 1 && lead >= 0xC0) ? n : 1;
}

size_t char_count(std::string_view s) {
  size_t n = 0;
  // Ends because last_char_length returns at least 1 and no more than the text's size.
  while (!s.empty()) {
    s.remove_suffix(last_char_length(s));
    n++;
  }
  return n;
}

}  // namespace

MenuTextRaster::MenuTextRaster(TypefaceFactory make_typeface) : m_make_typeface(std::move(make_typeface)) {}

void MenuTextRaster::init_text_raster() {
  if (m_typeface) return;
  m_typeface = m_make_typeface ? m_make_typeface() : nullptr;
  // A missing factory and one that returns null both end in the plain typeface, so callers can use
  // m_typeface without a check.
  if (!m_typeface) m_typeface = std::make_unique<MenuTypeface>();
}

void MenuTextRaster::raster_menu_text(uint8_t* rdram, int slot, std::string_view text, int align, int font) {
  if (slot < 0 || slot >= kMenuTextSlots) return;
  Slot& s = m_slots[static_cast<size_t>(slot)];
  // Compares only the recorded request, not guest memory. Code that overwrites the slot's texture
  // must also make this record differ, or the text is not drawn again.
  if (s.filled && s.text == text && s.align == align && s.font == font) return;
  s = {true, std::string(text), align, font};
  init_text_raster();
  std::vector<uint8_t> bitmap(kTextBitmapWidth * kTextBitmapHeight, 0);
  m_typeface->draw_text(font, text, align, bitmap.data());
  // I4: two texels a byte, the left one in the high nibble.
  uint8_t texture[kTextTextureBytes];
  // Keeps the top four bits of each pixel: neighbours C8 and 5F become the byte C5.
  for (uint32_t k = 0; k < kTextTextureBytes; k++)
    texture[k] = static_cast<uint8_t>((bitmap[2 * k] & 0xF0) | (bitmap[2 * k + 1] >> 4));
  gmem::copy_from_host(rdram, text_slot_texture(slot), texture, kTextTextureBytes);
}

int MenuTextRaster::menu_text_width(std::string_view text) {
  init_text_raster();
  return m_typeface->text_width(kBodyFont, text);
}

std::string MenuTextRaster::fit_text_to_width(std::string_view text, std::string_view separator, int width) {
  width = std::min(width, kFitLimit);
  if (menu_text_width(text) <= width) return std::string(text);
  std::vector<std::string_view> parts;
  if (separator.empty()) {
    parts.push_back(text);
  } else {
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + separator.size())
      parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
  }
  size_t n = parts.size();
  // Drops parts from the end until the result fits. Four parts A, B, C, D try "A, B, C +1", then
  // "A, B +2", then "A +3". A single part skips the loop, since k starts at 0.
  for (size_t k = n - 1; k >= 1; k--) {
    std::string candidate(parts[0]);
    for (size_t i = 1; i < k; i++) candidate.append(separator).append(parts[i]);
    candidate += " +" + std::to_string(n - k);
    if (menu_text_width(candidate) <= width) return candidate;
  }
  std::string first(parts[0]);
  // Cuts whole characters so that no UTF-8 sequence is split, and keeps at least one even if the
  // result is still too wide.
  while (char_count(first) > 1 && menu_text_width(first + "...") > width)
    first.resize(first.size() - last_char_length(first));
  return first + "...";
}

void MenuTextRaster::draw_centred_text_chunks(uint8_t* rdram, MenuListBuilder& b, int& counter, std::string_view text,
                                              float y) {
  // Words keep the space that follows them.
  std::vector<std::string> chunks;
  std::vector<int> widths;
  std::string chunk;
  size_t start = 0;
  while (start < text.size()) {
    size_t space = text.find(' ', start);
    size_t end = space == std::string_view::npos ? text.size() : space + 1;
    std::string_view word = text.substr(start, end - start);
    start = end;
    // The test needs a non-empty chunk, so a single word wider than the limit gets a chunk of its
    // own instead of an empty one before it.
    if (!chunk.empty() && menu_text_width(chunk + std::string(word)) > kChunkWidth) {
      chunks.push_back(chunk);
      chunk.clear();
    }
    chunk += word;
  }
  if (!chunk.empty()) chunks.push_back(chunk);
  int total_px = 0;
  for (const std::string& c : chunks) {
    widths.push_back(menu_text_width(c));
    total_px += widths.back();
  }
  // The first halving turns texture pixels into menu units, the second centres. Widths 240 and 160
  // total 400, so x starts at 140, the second chunk at 260, and the line ends at 340.
  float x = 240.0f - (static_cast<float>(total_px) / 2.0f) / 2.0f;
  for (size_t i = 0; i < chunks.size(); i++) {
    if (counter < kMenuTextSlots) {
      raster_menu_text(rdram, counter, chunks[i], -1, kBodyFont);
      draw_text_slot(b, counter, x, y);
      counter++;
    }
    // Advances even when no slot was left, so the position does not depend on what was drawn.
    x += static_cast<float>(widths[i]) / 2.0f;
  }
}

void draw_text_slot(MenuListBuilder& b, int slot, float x, float y) {
  float s = b.scale;
  // Rectangle coordinates have 12 bits, so larger values are held at 4095 instead of spilling into
  // neighbouring fields.
  auto field = [&](float v) { return std::min(menu_fixed(v, s), 4095u); };
  // Texture steps are s5.10, where 1024 is one texel a pixel. Two texels a menu unit give 2048 at
  // scale 1 and 1024 at scale 2. The clamp keeps the step positive in its signed 16 bits.
  long step = std::lround(2048.0f / s);
  uint32_t d = static_cast<uint32_t>(std::clamp(step, 1L, 0x7FFFL));
  // 16-bit elements of an image one wide: the I4 bytes load as words.
  b.append(gbi::set_texture_image(gbi::kFmtI, gbi::kSiz16, 1, text_slot_texture(slot)));
  b.append(gbi::set_tile({.fmt = gbi::kFmtI, .siz = gbi::kSiz16, .line = 0, .tmem = 0, .tile = 7}));
  b.append(gbi::load_sync());
  b.append(gbi::load_block(7, 0, 0, 1535, 128));  // texels 0..1535, dxt 128 (rows of 128 bytes)
  b.append(gbi::pipe_sync());
  // I4, 256 texels a line.
  b.append(gbi::set_tile({.fmt = gbi::kFmtI,
                          .siz = gbi::kSiz4,
                          .line = 16,
                          .tmem = 0,
                          .tile = 0,
                          .cmt = gbi::kTexClamp,
                          .cms = gbi::kTexClamp}));
  b.append(gbi::set_tile_size(0, 0, 0, 255 * 4, 23 * 4));
  // The rectangle, its origin and its steps form one texture rectangle and must stay together in
  // this order.
  b.append(gbi::tex_rect(field(x), field(y), field(x + 128.0f), field(y + 12.0f), 0));
  b.append(gbi::tex_rect_origin(0, 0));
  b.append(gbi::tex_rect_steps(d, d));
}

}  // namespace tf
