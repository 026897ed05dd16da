// The text pages screen's data: the story's script of title, scaled and
// plain lines in pages with their hold times, the colour table and the
// picture behind the veil. The game shows it at the end of the level order
// and from the extras' STORY.
#include <vector>

#include "game/frontend/front_screens.h"
#include "tools/testcart/cart.h"
#include "tools/testcart/image.h"
#include "tools/testcart/menus_parts.h"

namespace testcart {

namespace {

using namespace game::frontend;

struct Row {
  uint32_t flags;
  float height;  // a break's: the hold time of the page it ends
  float scale;
  uint32_t colour;
  const char* text;
};

void script(Cart& c) {
  constexpr uint32_t kTitle = kKindTitle, kScaled = kKindScaled, kPlain = 0, kBreak = kRowBreak;
  const Row rows[] = {
      {kTitle, 16, 1.0f, 1, "TUMBLEFORD"},
      {kScaled, 16, 1.0f, 0, "A TEST CARTRIDGE"},
      {kPlain, 12, 0, 6, "EVERY BYTE MADE"},
      {kPlain, 12, 0, 6, "FROM THE GAME'S FORMATS"},
      {kBreak, 150, 0, 0, nullptr},  // the hold counts down at every retrace: two and a half seconds
      {kBreak, 30, 0, 0, nullptr},   // an empty page
      {kScaled | kRowVeil, 16, 1.5f, 3, "THE END"},
      {kPlain, 12, 0, 2, "THANK YOU FOR PLAYING"},
      {kBreak, 150, 0, 0, nullptr},
      {kRowEnd, 0, 0, 0, nullptr},
  };
  uint32_t r = TextPageRow::base;
  for (const Row& row : rows) {
    c.put(r, TextPageRow::flags, row.flags);
    c.put(r, TextPageRow::height, row.height);
    c.put(r, TextPageRow::scale, row.scale);
    c.put(r, TextPageRow::colour, row.colour);
    c.put(r, TextPageRow::text, row.text ? c.text(row.text) : 0u);
    r += TextPageRow::size;
  }
}

void look(Cart& c) {
  namespace t = text_pages;
  const float colours[t::kColourCount][3] = {{255, 255, 255}, {255, 220, 80}, {255, 120, 120}, {120, 255, 120},
                                             {120, 160, 255}, {255, 160, 40}, {200, 200, 200}, {80, 80, 80},
                                             {255, 80, 255},  {80, 255, 255}, {40, 40, 40}};
  for (uint32_t i = 0; i < t::kColourCount; i++)
    for (uint32_t k = 0; k < 3; k++) c.data().put_f32(t::kColours + t::kColourSize * i + 4 * k, colours[i][k]);
  c.put(t::fade_in_step, 0.05f);  // twenty calls in, twenty out
  c.put(t::full_alpha, 1.0f);
  c.put(t::fade_out_step, 0.05f);
  c.put(t::measured_spacing, 6.0f);
  c.put(t::title_scale, 2.0f);
  c.put(t::drawn_spacing, 6.0f);
  c.put(t::alpha_factor, 255.0f);
  // The picture: dusk over a dark field, for the veil to lift from.
  Picture p = Picture::filled(320, 240, 0);
  for (uint32_t y = 0; y < 240; y++)
    for (uint32_t x = 0; x < 320; x++)
      p.at(x, y) = y < 160 ? (0x60u + y / 2) << 24 | (0x30u + y / 4) << 16 | (0x80u - y / 4) << 8 | 0xFF
                           : 0x20u << 24 | (0x30u + (x / 16 % 2) * 8) << 16 | 0x18u << 8 | 0xFF;
  c.add_image(t::kPicture, image_resource({p}));
}

}  // namespace

void add_story_pages(Cart& c) {
  script(c);
  look(c);
}

}  // namespace testcart
