// The menu's own RDP command list in guest memory beyond the console's 8 MiB,
// and the drawing primitives that append to it. Menu coordinates lie in a
// 480 x 360 space scaled to the frame's colour image.
#pragma once

#include <cstdint>

#include "lib/guest/gbi.h"
#include "lib/guest/memory_map.h"

namespace tf {

// Guest (KSEG0) addresses of the menu's areas, in the memory map's kSettingsMenu.
inline constexpr uint32_t kMenuList = guest::memory_map::kSettingsMenu.start;  // the command list
inline constexpr uint32_t kMenuListLimit =
    kMenuList + 0xFFE0;  // appending stops here; the 32 bytes above close the list
inline constexpr uint32_t kMenuTextTextures = kMenuList + 0x10000;  // + 4096 per text slot, 64 slots
inline constexpr uint32_t kMenuPadPicture = kMenuList + 0x50000;    // the Controls page's gamepad picture
static_assert(kMenuTextTextures + 4096 * 64 == kMenuPadPicture);

namespace menu_cmd {
// One cycle, bilinear, no dither or perspective; blend colour-in x alpha-in
// over memory x (1 - alpha-in), no depth, no alpha compare.
inline constexpr gbi::Cmd kOtherModes = gbi::rdp_set_other_mode(0x002CF0, 0x00504240);
// Colour = primitive, alpha = primitive (both cycles).
inline constexpr gbi::Cmd kFlatCombine = gbi::set_combine(0xFFFFFF, 0xFFFDF6FB);
// Colour = primitive, alpha = texel 0 alpha x primitive alpha.
inline constexpr gbi::Cmd kTexturedCombine = gbi::set_combine(0xFF97FF, 0xFF2DFEFF);
}  // namespace menu_cmd

inline constexpr float kMenuWidth = 480.0f, kMenuHeight = 360.0f;

// Device pixels per menu unit: width / 480 from 160 pixels up, else 1.
float menu_scale(uint32_t image_width);
// A menu coordinate as a 10.2 fixed-point device coordinate, at least 0.
uint32_t menu_fixed(float v, float scale);

struct MenuListBuilder {
  uint8_t* rdram;
  uint32_t cursor;  // guest address of the next free command
  float scale;
  uint32_t limit = kMenuListLimit;

  bool has_room() const { return cursor < limit; }
  // Dropped once the list is full.
  void append(gbi::Cmd c);
  // The commands that close the list, written even at the limit.
  void append_closing(gbi::Cmd c);
};

// Writes the pipe sync, the other modes and the scissor of the whole menu
// space at the list's start; the builder goes on after them.
MenuListBuilder begin_menu_list(uint8_t* rdram, float scale);

void set_prim_colour(MenuListBuilder& b, uint32_t rgba);  // red in the top byte
void flat_combine(MenuListBuilder& b);
void textured_combine(MenuListBuilder& b);
// Menu units, lower right exclusive.
void fill_rect(MenuListBuilder& b, float x0, float y0, float x1, float y1);
// In whole device pixels: one rectangle per run of rows with the same inset.
void fill_rounded_rect(MenuListBuilder& b, float x0, float y0, float x1, float y1, float radius);
// At least 1.1 device pixels wide, as rectangles along the line.
void draw_thick_line(MenuListBuilder& b, float x0, float y0, float x1, float y1, float thickness);
void draw_ring(MenuListBuilder& b, float cx, float cy, float radius);
// The selected row's translucent blue bar with its accent on the left.
void draw_highlight_bar(MenuListBuilder& b, float x0, float y0, float x1, float y1);
// The panel with its shadow and the rule under the title, from x0 to x1.
void draw_menu_panel(MenuListBuilder& b, float x0, float x1);

}  // namespace tf
