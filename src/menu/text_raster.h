// Menu text: 64 text slots, each a 256 x 24 I4 texture in guest memory shown
// at half size (128 x 12 menu units), rasterised only when the slot's text,
// alignment or font changes; text measuring, shortening a list text to a
// width, and a line split into centred chunks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "src/menu/menu_fonts.h"
#include "src/menu/menu_list.h"

namespace tf {

inline constexpr int kMenuTextSlots = 64;
inline constexpr uint32_t kTextSlotStride = 4096;
inline constexpr uint32_t kTextTextureBytes = kTextBitmapWidth * kTextBitmapHeight / 2;  // 3072

inline constexpr uint32_t text_slot_texture(int slot) {
  return kMenuTextTextures + kTextSlotStride * static_cast<uint32_t>(slot);
}

class MenuTextRaster {
 public:
  using TypefaceFactory = std::function<std::unique_ptr<MenuTypeface>()>;
  // The fonts are made on the first text drawn or measured.
  explicit MenuTextRaster(TypefaceFactory make_typeface);

  void init_text_raster();
  // Makes the slot's texture show the text (slot 0..63; others are ignored).
  void raster_menu_text(uint8_t* rdram, int slot, std::string_view text, int align, int font);
  // Width in texture pixels in the body font.
  int menu_text_width(std::string_view text);
  // The text, or its first parts joined by the separator followed by " +"
  // and the number left out, or a prefix with "...", whichever first fits.
  std::string fit_text_to_width(std::string_view text, std::string_view separator, int width);
  // A one-line text in chunks of at most 250 pixels, centred on x 240; each
  // chunk takes the next slot while the counter is below 64.
  void draw_centred_text_chunks(uint8_t* rdram, MenuListBuilder& b, int& counter, std::string_view text, float y);

 private:
  struct Slot {
    bool filled = false;  // the texture has been written
    std::string text;
    int align = 0;
    int font = 0;
  };
  TypefaceFactory m_make_typeface;
  std::unique_ptr<MenuTypeface> m_typeface;
  std::array<Slot, kMenuTextSlots> m_slots{};
};

// The commands that load the slot's texture and show it with its top-left
// corner at (x, y) in menu units.
void draw_text_slot(MenuListBuilder& b, int slot, float x, float y);

}  // namespace tf
