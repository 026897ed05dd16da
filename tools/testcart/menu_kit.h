// The front-end menus as the cartridge writes them: an item and a descriptor
// as plain values, and their records in the data image (the items in the
// arena, the descriptor at its fixed address).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/frontend/sym.h"
#include "game/records/frontend/menu.h"
#include "tools/testcart/cart.h"

namespace testcart::menu_kit {

struct Item {
  game::frontend::MenuItemKind kind = game::frontend::kKindText;
  uint32_t flags = game::frontend::kItemCentred | game::frontend::kItemFollowY;
  int16_t x = 0, y = 4;
  int8_t left = 0, right = 0, up = -1, down = 1;
  uint32_t value = 0;
  uint32_t draw = ::sym::menu_draw_text_direct;
  uint32_t update = 0;
  uint32_t select = 0;
};

struct Menu {
  std::vector<Item> items;
  uint32_t flags = game::frontend::kMenuFrame;
  uint32_t on_open = 0, on_close = 0, draw = ::sym::menu_draw_panel, update = 0;
  int16_t initial = 0, x = 0, y = 0;
  uint32_t back = 0;
};

// A caption: text that cannot be chosen.
Item caption(Cart& c, const std::string& text, uint32_t style = 0);
// A line that can be chosen.
Item choice(Cart& c, const std::string& text, uint32_t select);
// An option's line: its label on the left, the value its text callback
// names on the right (menu_draw_text_pair), in a box of fixed width.
Item option(Cart& c, const std::string& label, uint32_t change, uint32_t text);

// An item that its own draw callback shows from its value record (a
// picture or a preview), placed on the screen rather than in the panel's
// column.
Item placed_item(game::frontend::MenuItemKind kind, uint32_t value, uint32_t draw);

// A word of the arena that holds `word`: a text slot, when it is a text's address.
uint32_t slot_of(Cart& c, uint32_t word);
// A line whose text a slot holds: its callbacks (or the front end) may
// rewrite the slot, or the text it names.
Item slot_line(uint32_t slot, uint32_t flags = game::frontend::kItemCentred | game::frontend::kItemFollowY);

// The descriptor at `at` with its items; each item's up and down lead to its
// neighbours, wrapping.
void put_menu(Cart& c, uint32_t at, Menu m);

}  // namespace testcart::menu_kit
