// The menu records of the cartridge's front end.
#include "tools/testcart/menu_kit.h"

namespace testcart::menu_kit {

using namespace game::frontend;

// The select callback stays 0, which is what sets a caption apart from a choice. The style is ORed
// into the flags, so it can carry other item flags too, such as kItemHoldsInput on the save menu.
Item caption(Cart& c, const std::string& text, uint32_t style) {
  Item i;
  i.value = c.text(text);
  i.flags = kItemCentred | kItemFollowY | kItemBoxOff | style;
  return i;
}
Item choice(Cart& c, const std::string& text, uint32_t select) {
  Item i;
  i.value = c.text(text);
  i.select = select;
  return i;
}

// Takes the menu by value: the steps and the first y are changed in the copy only, so a caller can
// adjust its Menu and write it again at another address, as the options menu does.
void put_menu(Cart& c, uint32_t at, Menu m) {
  // The cursor's steps: each item's up and down lead to its neighbours, wrapping.
  const int n = static_cast<int>(m.items.size());
  for (int k = 0; k < n; k++) {
    // Steps are relative: with five items, item 0 goes up by +4 and item 4 goes down by -4. A
    // single item gets 0 both ways. Values set by the caller are replaced, and n - 1 must fit in
    // an int8_t.
    m.items[k].up = static_cast<int8_t>(k == 0 ? n - 1 : -1);
    m.items[k].down = static_cast<int8_t>(k == n - 1 ? 1 - n : 1);
  }
  // The first item starts at the top without the default gap of 4; a y the caller gave it is lost.
  if (!m.items.empty()) m.items[0].y = 0;
  const uint32_t items = c.alloc(MenuItem::size * static_cast<uint32_t>(n), 4);
  for (int k = 0; k < n; k++) {
    const Item& i = m.items[k];
    const uint32_t e = items + MenuItem::size * static_cast<uint32_t>(k);
    c.put(e, MenuItem::kind, i.kind);
    c.put(e, MenuItem::flags, i.flags);
    c.put(e, MenuItem::x, i.x);
    c.put(e, MenuItem::y, i.y);
    const int8_t steps[4] = {i.left, i.right, i.up, i.down};
    // Stored in the order left, right, up, down; -1 becomes the byte 0xFF.
    for (uint32_t s = 0; s < 4; s++) c.data().put_u8(e + MenuItem::steps + s, static_cast<uint8_t>(steps[s]));
    c.put(e, MenuItem::value, i.value);
    c.put(e, MenuItem::draw, i.draw);
    c.put(e, MenuItem::update, i.update);
    c.put(e, MenuItem::select, i.select);
  }
  c.put(at, MenuDescriptor::items, items);
  c.put(at, MenuDescriptor::count, static_cast<int16_t>(n));
  c.put(at, MenuDescriptor::flags, m.flags);
  c.put(at, MenuDescriptor::on_open, m.on_open);
  c.put(at, MenuDescriptor::on_close, m.on_close);
  c.put(at, MenuDescriptor::draw, m.draw);
  c.put(at, MenuDescriptor::update, m.update);
  c.put(at, MenuDescriptor::initial, m.initial);
  c.put(at, MenuDescriptor::x, m.x);
  c.put(at, MenuDescriptor::y, m.y);
  c.put(at, MenuDescriptor::back, m.back);
}

// The spec holds addresses of slots, and each slot holds the address of a text, so either text can
// be exchanged without touching the item.
Item option(Cart& c, const std::string& label, uint32_t change, uint32_t text) {
  const uint32_t spec = c.alloc(12, 4);
  const uint32_t label_slot = c.alloc(4, 4);
  c.data().put_u32(label_slot, c.text(label));
  c.data().put_u32(spec, 200);  // the box's width
  c.data().put_u32(spec + MenuPairSpec::left.off, label_slot);
  // Until the text callback's first run (the menu is drawn before its first update).
  const uint32_t blank_slot = c.alloc(4, 4);
  c.data().put_u32(blank_slot, c.text(""));
  c.data().put_u32(spec + MenuPairSpec::right.off, blank_slot);
  Item i;
  i.kind = kKindBox;
  i.value = spec;
  i.draw = sym::menu_draw_text_pair;
  i.update = text;
  i.select = change;
  i.flags = kItemCentred | kItemFollowY | kItemOwnsLeftRight;
  return i;
}

// These flags replace the defaults, dropping centring and follow-y, so the caller sets x and y
// afterwards.
Item placed_item(MenuItemKind kind, uint32_t value, uint32_t draw) {
  Item i;
  i.kind = kind;
  i.value = value;
  i.draw = draw;
  i.flags = kItemAbsolute | kItemBoxOff;
  return i;
}

// Each call allocates a new word, so equal contents still give separate slots.
uint32_t slot_of(Cart& c, uint32_t word) {
  const uint32_t slot = c.alloc(4, 4);
  c.data().put_u32(slot, word);
  return slot;
}

// Takes the slot's address, not the text's: one level more than caption and choice. The flags
// given replace the defaults entirely.
Item slot_line(uint32_t slot, uint32_t flags) {
  Item i;
  i.kind = kKindTextSlot;
  i.value = slot;
  i.draw = sym::menu_draw_text_slot;
  i.flags = flags;
  return i;
}

}  // namespace testcart::menu_kit
