// What the menu drawers share: an item's text and style, and its layout.
#pragma once

#include <cstdint>

#include "game/records/frontend/menu_draw.h"
#include "lib/guest/guest.h"

namespace game::frontend {

// The item's text by kind: kind 9 the value word, kind 7 the formatted
// number, others the word the value points to.
uint32_t menu_item_text(guest::Guest& g, uint32_t state);
uint32_t menu_item_text_style(guest::Guest& g, uint32_t state);
void menu_item_layout(guest::Guest& g, uint32_t state, uint32_t box, uint32_t inst);
void menu_draw_item_text(guest::Guest& g, uint32_t state, uint32_t item_box, guest::Unread panel_box, uint32_t inst,
                         uint32_t text);
ImageSize image_size(guest::Guest& g, int32_t id);

}  // namespace game::frontend
