// Cheat codes and toggles (0x004051F8 .. 0x00406B38): a word typed in the
// code entry menu that equals a row of the game's code table unlocks and
// activates its cheat and opens the unlock notice; the cheats menu shows one
// toggle per unlocked cheat. The unlocked and active sets are option words,
// so they are saved with the options.
#include "game/frontend/front_screens.h"
#include "game/frontend/menu_engine.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"

namespace game::frontend {

using behaviour::GameOptions;
using guest::call_guest;
using S = MenuItemState;
using namespace cheat_data;

namespace {

constexpr uint32_t kOptions = GameOptions::base;
constexpr auto kCheatsActive = GameOptions::option_word0;
constexpr auto kCheatsUnlocked = GameOptions::option_word1;
constexpr auto kExtraUnlocks = GameOptions::unk_08;
constexpr uint32_t kTyped = TextEntryState::base + TextEntryState::text;
constexpr int32_t kRowBits = 11;  // bits 0..10 have a row in the cheats menu

uint32_t active(const Guest& g) { return g.read(kOptions, kCheatsActive); }
uint32_t unlocked(const Guest& g) { return g.read(kOptions, kCheatsUnlocked); }

bool same_text(const Guest& g, uint32_t a, uint32_t b) {
  for (;; a++, b++) {
    const uint8_t x = g.u8(a), y = g.u8(b);
    if (x != y) return false;
    if (x == 0) return true;
  }
}

int32_t toggle_update(Guest& g, uint32_t state, uint32_t mask, uint32_t on_text, uint32_t off_text) {
  menu_item_set_flags(g, state, kItemVisible, (unlocked(g) & mask) != 0);
  g.write(state, S::value, (active(g) & mask) != 0 ? on_text : off_text);
  return 0;
}

int32_t toggle_select(Guest& g, uint32_t mask) {
  g.write(kOptions, kCheatsActive, active(g) ^ mask);
  return 0;
}

// Toggle k: bit k, and its pair of text pointer words.
int32_t toggle_update_bit(Guest& g, uint32_t state, int32_t k) {
  const uint32_t texts = kToggleTexts + 8 * static_cast<uint32_t>(k);
  return toggle_update(g, state, 1u << k, texts, texts + 4);
}
int32_t toggle_select_bit(Guest& g, int32_t k) { return toggle_select(g, 1u << k); }

}  // namespace

void cheat_unlock_notice(Guest& g, uint32_t manager, uint32_t inst, uint32_t row);

/// 0x004051F8 cheats_menu_visible: item update; hides the cheats menu's
/// entry while no cheat with a menu row (nor one of the top five bits) is
/// unlocked; otherwise leaves the flags alone.
int32_t cheats_menu_visible(Guest& g, uint32_t state) {
  if ((unlocked(g) & kMenuCheats) == 0) menu_item_set_flags(g, state, kItemVisible, false);
  return 0;
}
GUEST_ROUTINE(cheats_menu_visible);

/// 0x00405284 cheat8_item_state: item update; shown while cheat 0x80 is
/// active, and enabled then only in the one-player game.
int32_t cheat8_item_state(Guest& g, uint32_t state) {
  if ((active(g) & 0x80) == 0) {
    menu_item_set_flags(g, state, kItemVisible, false);
  } else {
    menu_item_set_flags(g, state, kItemEnabled, g.read(kOptions, GameOptions::play_style) == 0);
  }
  return 0;
}
GUEST_ROUTINE(cheat8_item_state);

/// 0x00405620 cheat_code_check: a0 instance, a1 manager; 1 when the typed
/// text equals a row's code (unlocked, activated, the notice shown), else 0.
int32_t cheat_code_check(Guest& g, uint32_t inst, uint32_t manager) {
  for (int32_t i = 0; i < kCheatRows; i++) {
    const uint32_t row = CheatCode::base + CheatCode::size * static_cast<uint32_t>(i);
    const uint32_t code = g.read(row, CheatCode::code);
    if (code == 0 || !same_text(g, code, kTyped)) continue;
    const uint32_t mask = g.read(row, CheatCode::mask);
    g.write(kOptions, kCheatsUnlocked, unlocked(g) | mask);
    g.write(kOptions, kCheatsActive, active(g) | mask);
    // An open notice is not opened again.
    if (call_guest<int32_t>(g, sym::menu_is_open, manager, kUnlockNoticeMenu) == 0) {
      cheat_unlock_notice(g, manager, inst, row);
    }
    return 1;
  }
  return 0;
}
GUEST_ROUTINE(cheat_code_check);

/// 0x004057DC cheat_unlock_notice: a0 manager, a1 instance, a2 row; the
/// notice part of a match: the extra unlocks, the notice text, the notice.
void cheat_unlock_notice(Guest& g, uint32_t manager, uint32_t inst, uint32_t row) {
  const uint32_t extra = static_cast<uint32_t>(g.read(kOptions, kExtraUnlocks));
  g.write(kOptions, kExtraUnlocks, static_cast<int32_t>(extra | (unlocked(g) & kExtraUnlockBits) >> 7));
  call_guest<int32_t>(g, sym::sprintf, kNotice, kNoticeFormat, g.u32(g.read(row, CheatCode::name_slot)));
  call_guest<uint32_t>(g, sym::menu_open_sub, manager, inst, kUnlockNoticeMenu);
}
GUEST_ROUTINE(cheat_unlock_notice);

/// 0x00405894 str_compare: a0, a1 texts; -1 when either is 0, else the
/// order of their unsigned bytes (a prefix is smaller): -1, 0 or 1.
int32_t str_compare(Guest& g, uint32_t a, uint32_t b) {
  if (a == 0 || b == 0) return -1;
  for (;; a++, b++) {
    const uint8_t x = g.u8(a), y = g.u8(b);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}
GUEST_ROUTINE(str_compare);

/// 0x00405914 menu_cb_entry_init16: on_open of the code entry menu.
void menu_cb_entry_init16(Guest& g) { call_guest(g, sym::text_entry_init, kTextRoom); }
GUEST_ROUTINE(menu_cb_entry_init16);

/// 0x00405930 cheat_entry_update: the code entry menu's update; once the
/// entry ends, checks the code; a wrong one goes back unless the main menu
/// is open over it. 1 closes the entry.
int32_t cheat_entry_update(Guest& g, uint32_t inst, uint32_t manager) {
  if (call_guest<int32_t>(g, sym::text_entry_update, inst) == 0) return 0;
  if (cheat_code_check(g, inst, manager) == 0 && call_guest<int32_t>(g, sym::menu_is_open, manager, kMainMenu) == 0) {
    call_guest<uint32_t>(g, sym::menu_open_back, manager, inst);
  }
  return 1;
}
GUEST_ROUTINE(cheat_entry_update);

/// 0x004059E0 cheat_first_unlocked_row: on_open of the cheats menu; the row
/// of the lowest unlocked cheat of bits 0..10, row 1 for none.
void cheat_first_unlocked_row(Guest& g, uint32_t inst) {
  int16_t row = 1;
  for (int32_t i = 0; i < kRowBits; i++) {
    if ((unlocked(g) >> i & 1) != 0) {
      row = static_cast<int16_t>(i + 1);
      break;
    }
  }
  g.write(inst, MenuInstance::selected, row);
}
GUEST_ROUTINE(cheat_first_unlocked_row);

/// 0x00405A28 cheat_toggle_update_mask: a0 item state, a1 mask, a2 the text
/// while active, a3 while not; nothing calls this general form.
int32_t cheat_toggle_update_mask(Guest& g, uint32_t state, uint32_t mask, uint32_t on_text, uint32_t off_text) {
  return toggle_update(g, state, mask, on_text, off_text);
}
GUEST_ROUTINE(cheat_toggle_update_mask);

/// 0x00405A7C cheat_toggle_select_mask: a1 mask; nothing calls it.
int32_t cheat_toggle_select_mask(Guest& g, guest::Unread, uint32_t mask) { return toggle_select(g, mask); }
GUEST_ROUTINE(cheat_toggle_select_mask);

// The nine toggle pairs: select flips the cheat, update shows the item by the
// unlocked bit and points its value at the active or inactive text word.

/// 0x00405A98 cheat_toggle_select_00405A98: cheat 0x001.
int32_t cheat_toggle_select_00405A98(Guest& g) { return toggle_select_bit(g, 0); }
GUEST_ROUTINE(cheat_toggle_select_00405A98);
/// 0x00405AB4 cheat_toggle_update_00405AB4: cheat 0x001.
int32_t cheat_toggle_update_00405AB4(Guest& g, uint32_t state) { return toggle_update_bit(g, state, 0); }
GUEST_ROUTINE(cheat_toggle_update_00405AB4);
/// 0x00405B20 cheat_toggle_select_00405B20: cheat 0x002.
int32_t cheat_toggle_select_00405B20(Guest& g) { return toggle_select_bit(g, 1); }
GUEST_ROUTINE(cheat_toggle_select_00405B20);
/// 0x00405B3C cheat_toggle_update_00405B3C: cheat 0x002.
int32_t cheat_toggle_update_00405B3C(Guest& g, uint32_t state) { return toggle_update_bit(g, state, 1); }
GUEST_ROUTINE(cheat_toggle_update_00405B3C);
/// 0x00405BA8 cheat_toggle_select_00405BA8: cheat 0x004.
int32_t cheat_toggle_select_00405BA8(Guest& g) { return toggle_select_bit(g, 2); }
GUEST_ROUTINE(cheat_toggle_select_00405BA8);
/// 0x00405BC4 cheat_toggle_update_00405BC4: cheat 0x004.
int32_t cheat_toggle_update_00405BC4(Guest& g, uint32_t state) { return toggle_update_bit(g, state, 2); }
GUEST_ROUTINE(cheat_toggle_update_00405BC4);
/// 0x00405C30 cheat_toggle_select_00405C30: cheat 0x008.
int32_t cheat_toggle_select_00405C30(Guest& g) { return toggle_select_bit(g, 3); }
GUEST_ROUTINE(cheat_toggle_select_00405C30);
/// 0x00405C4C cheat_toggle_update_00405C4C: cheat 0x008.
int32_t cheat_toggle_update_00405C4C(Guest& g, uint32_t state) { return toggle_update_bit(g, state, 3); }
GUEST_ROUTINE(cheat_toggle_update_00405C4C);
/// 0x00405CB8 cheat_toggle_select_00405CB8: cheat 0x010.
int32_t cheat_toggle_select_00405CB8(Guest& g) { return toggle_select_bit(g, 4); }
GUEST_ROUTINE(cheat_toggle_select_00405CB8);
/// 0x00405CD4 cheat_toggle_update_00405CD4: cheat 0x010.
int32_t cheat_toggle_update_00405CD4(Guest& g, uint32_t state) { return toggle_update_bit(g, state, 4); }
GUEST_ROUTINE(cheat_toggle_update_00405CD4);
/// 0x00405D40 cheat_toggle_select_00405D40: cheat 0x020.
int32_t cheat_toggle_select_00405D40(Guest& g) { return toggle_select_bit(g, 5); }
GUEST_ROUTINE(cheat_toggle_select_00405D40);
/// 0x00405D5C cheat_toggle_update_00405D5C: cheat 0x020.
int32_t cheat_toggle_update_00405D5C(Guest& g, uint32_t state) { return toggle_update_bit(g, state, 5); }
GUEST_ROUTINE(cheat_toggle_update_00405D5C);
/// 0x00405DC8 cheat_toggle_select_00405DC8: cheat 0x040.
int32_t cheat_toggle_select_00405DC8(Guest& g) { return toggle_select_bit(g, 6); }
GUEST_ROUTINE(cheat_toggle_select_00405DC8);
/// 0x00405DE4 cheat_toggle_update_00405DE4: cheat 0x040.
int32_t cheat_toggle_update_00405DE4(Guest& g, uint32_t state) { return toggle_update_bit(g, state, 6); }
GUEST_ROUTINE(cheat_toggle_update_00405DE4);
/// 0x00405E50 cheat_toggle_select_00405E50: cheat 0x080.
int32_t cheat_toggle_select_00405E50(Guest& g) { return toggle_select_bit(g, 7); }
GUEST_ROUTINE(cheat_toggle_select_00405E50);
/// 0x00405E6C cheat_toggle_update_00405E6C: cheat 0x080.
int32_t cheat_toggle_update_00405E6C(Guest& g, uint32_t state) { return toggle_update_bit(g, state, 7); }
GUEST_ROUTINE(cheat_toggle_update_00405E6C);
/// 0x00405ED8 cheat_toggle_select_00405ED8: cheat 0x100.
int32_t cheat_toggle_select_00405ED8(Guest& g) { return toggle_select_bit(g, 8); }
GUEST_ROUTINE(cheat_toggle_select_00405ED8);
/// 0x00405EF4 cheat_toggle_update_00405EF4: cheat 0x100.
int32_t cheat_toggle_update_00405EF4(Guest& g, uint32_t state) { return toggle_update_bit(g, state, 8); }
GUEST_ROUTINE(cheat_toggle_update_00405EF4);

/// 0x00406B04 cheats_menu_visible_00406B04: cheats_menu_visible at its
/// second address.
GUEST_ROUTINE_AS(cheats_menu_visible_00406B04, cheats_menu_visible);

/// 0x00406B38 cheat9_item_visible: item update; hidden while cheat 0x100 is
/// not active.
int32_t cheat9_item_visible(Guest& g, uint32_t state) {
  if ((active(g) & 0x100) == 0) menu_item_set_flags(g, state, kItemVisible, false);
  return 0;
}
GUEST_ROUTINE(cheat9_item_visible);

}  // namespace game::frontend
