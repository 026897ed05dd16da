/*
 * Opens the menu's title and body fonts and draws single lines of text with them. Opening yields
 * either a typeface that owns both faces or the base class, which measures 0 and draws nothing, so
 * callers get an object to use either way.
 */
#include "src/menu/menu_fonts.h"

#include "src/host/font_face.h"
#include "src/shared/log.h"

namespace tf {

namespace {

class FontFileTypeface final : public MenuTypeface {
 public:
  FontFileTypeface(std::unique_ptr<host::FontFace> title, std::unique_ptr<host::FontFace> body)
      : m_fonts{std::move(title), std::move(body)} {}

  int text_width(int font, std::string_view text) override { return face(font).text_width(text); }

  void draw_text(int font, std::string_view text, int align, uint8_t* bitmap) override {
    const host::FontFace& f = face(font);
    int width = f.text_width(text);
    // Text wider than the bitmap gets a negative x unless it is left-aligned: at 300 pixels,
    // centred starts at -22 and right-aligned at -44.
    int x = align < 0 ? 0 : align == 0 ? (kTextBitmapWidth - width) / 2 : kTextBitmapWidth - width;
    // The line's cell centred in the bitmap, the baseline one ascent below its top.
    int top = (kTextBitmapHeight - (f.ascent() + f.descent())) / 2;
    f.draw_text(text, x, top + f.ascent(), bitmap, kTextBitmapWidth, kTextBitmapHeight);
  }

 private:
  // A font number other than kTitleFont selects the body face, so the index stays within the
  // array.
  const host::FontFace& face(int font) const { return *m_fonts[font == kTitleFont ? 0 : 1]; }
  std::unique_ptr<host::FontFace> m_fonts[2];
};

}  // namespace

std::unique_ptr<MenuTypeface> open_menu_fonts(const host::FontFile& title, const host::FontFile& body) {
  auto t = host::FontFace::open(title.path, title.index, kTitleFontHeight);
  auto b = host::FontFace::open(body.path, body.index, kBodyFontHeight);
  // One missing face gives up both, because face() dereferences its pointer without a check. When
  // both fail, the title is the one reported.
  if (!t || !b) {
    const host::FontFile& bad = t ? body : title;
    if (bad.path.empty())
      log_line(LogTag::tf, "settings menu: no font was found; the menu shows no text.");
    else
      log_line(LogTag::tf, "settings menu: the font \"%s\" could not be opened; the menu shows no text.",
               bad.path.c_str());
    return std::make_unique<MenuTypeface>();
  }
  return std::make_unique<FontFileTypeface>(std::move(t), std::move(b));
}

std::unique_ptr<MenuTypeface> open_system_menu_fonts() {
  const std::vector<std::string> families{"Segoe UI", "sans-serif"};
  return open_menu_fonts(host::match_font_file(families, kTitleFontWeight),
                         host::match_font_file(families, kBodyFontWeight));
}

}  // namespace tf
