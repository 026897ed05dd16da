// The menu's two fonts and the drawing of one line of text into a text
// slot's 256 x 24 bitmap, placed as the Windows text call of the original
// places it: single line, vertically centred, left, centred or right.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "src/host/font_match.h"

namespace tf {

inline constexpr int kTextBitmapWidth = 256, kTextBitmapHeight = 24;
enum MenuFont : int { kTitleFont = 0, kBodyFont = 1 };

// The null twin has no fonts: every text is 0 pixels wide and draws nothing.
class MenuTypeface {
 public:
  virtual ~MenuTypeface() = default;
  // Width in pixels (the sum of the advances).
  virtual int text_width(int /*font*/, std::string_view /*text*/) { return 0; }
  // White coverage 0..255 onto the 256 x 24 bitmap (cleared by the caller);
  // align negative left, 0 centred, positive right.
  virtual void draw_text(int /*font*/, std::string_view /*text*/, int /*align*/, uint8_t* /*bitmap*/) {}
};

// Cell heights in pixels, as the fonts are asked for.
inline constexpr int kTitleFontHeight = 22, kBodyFontHeight = 18;
// Weights asked for: the nearest weight the family has is used.
inline constexpr int kTitleFontWeight = 700, kBodyFontWeight = 600;

// The two fonts from these files; the null twin (and one line on standard
// error) when either cannot be opened.
std::unique_ptr<MenuTypeface> open_menu_fonts(const host::FontFile& title, const host::FontFile& body);
// The installed fonts nearest to the original's ("Segoe UI", else the
// system's sans-serif face).
std::unique_ptr<MenuTypeface> open_system_menu_fonts();

}  // namespace tf
