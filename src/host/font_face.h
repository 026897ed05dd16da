// One scalable font face at one pixel size, drawn with anti-aliasing into an
// 8-bit coverage bitmap (FreeType).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace host {

class FontFace {
 public:
  // Face `index` of the file, scaled so that its ascent plus descent (the
  // cell) is cell_height pixels, which is what a positive font height asks
  // for on Windows. nullptr when the file is no font FreeType can read.
  static std::unique_ptr<FontFace> open(const std::filesystem::path& file, int index, int cell_height);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // Whole pixels above and below the baseline (descent positive).
  int ascent() const { return m_ascent; }
  int descent() const { return m_descent; }

  // Texts are UTF-8; a byte that starts no valid sequence stands for itself
  // (Latin-1).
  // The sum of the characters' hinted advances in whole pixels (no kerning).
  int text_width(std::string_view text) const;
  // Draws the text's coverage (0..255) into a w x h bitmap of rows top to
  // bottom: the pen starts at x, the baseline lies on row `baseline`; where
  // glyphs overlap the larger coverage stays; nothing lands outside.
  void draw_text(std::string_view text, int x, int baseline, uint8_t* bitmap, int w, int h) const;

 private:
  struct Handles;
  FontFace(std::unique_ptr<Handles> handles, int cell_height);
  std::unique_ptr<Handles> m_handles;
  int m_ascent = 0, m_descent = 0;
};

}  // namespace host
