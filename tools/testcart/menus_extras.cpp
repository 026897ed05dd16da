// The front end's extras, reached from the options: the code entry with its
// character picker, the notice of an unlocked cheat, the cheats menu with a
// toggle per cheat, the story's text pages behind their cheat; and the level
// select of the pause menu. Their texts, formats, picker picture and the
// cheat codes.
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "game/frontend/front_screens.h"
#include "game/frontend/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/frontend/menu_values.h"
#include "game/records/kernel/game_mode_table.h"
#include "tools/testcart/cart.h"
#include "tools/testcart/image.h"
#include "tools/testcart/menu_kit.h"
#include "tools/testcart/menus.h"
#include "tools/testcart/menus_parts.h"

namespace testcart {

namespace {

using namespace game::frontend;
using namespace menu_kit;
using namespace testcart::menus;

constexpr float kPi = 3.14159265f;

// The cheats by bit: what the game's code reads each one for, the code that
// unlocks it, and the two texts of its toggle (active, inactive).
struct Cheat {
  uint32_t mask;
  const char* name;
  const char* code;
};
constexpr Cheat kCheatList[] = {{kCheatNoDamage, "NO DAMAGE", "CAB"},
                                {kCheatAllCharacters, "ALL CHARACTERS", "CAST"},
                                {kCheatAllWeapons, "ALL WEAPONS", "ARMS"},
                                {kCheatFullAmmo, "FULL AMMO", "AMMO"},
                                {0x010, "CHEAT FIVE", "FIVE"},
                                {0x020, "CHEAT SIX", "SIX"},
                                {0x040, "FLAT OBJECTS", "FLAT"},
                                {kCheatLevelSelect, "LEVEL SELECT", "BAD"},
                                {kCheatStory, "STORY", "ACE"}};
static_assert(std::size(kCheatList) == cheat_data::kToggles);
// A code whose unlock is beyond the toggles: it opens another player
// character of the multi-player selection (through the extra unlocks).
constexpr uint32_t kCharacterUnlock = 0x800;
constexpr const char* kCharacterCode = "DAD";

// The toggles' callbacks, by bit.
constexpr uint32_t kToggleUpdates[] = {
    sym::cheat_toggle_update_00405AB4, sym::cheat_toggle_update_00405B3C, sym::cheat_toggle_update_00405BC4,
    sym::cheat_toggle_update_00405C4C, sym::cheat_toggle_update_00405CD4, sym::cheat_toggle_update_00405D5C,
    sym::cheat_toggle_update_00405DE4, sym::cheat_toggle_update_00405E6C, sym::cheat_toggle_update_00405EF4};
constexpr uint32_t kToggleSelects[] = {
    sym::cheat_toggle_select_00405A98, sym::cheat_toggle_select_00405B20, sym::cheat_toggle_select_00405BA8,
    sym::cheat_toggle_select_00405C30, sym::cheat_toggle_select_00405CB8, sym::cheat_toggle_select_00405D40,
    sym::cheat_toggle_select_00405DC8, sym::cheat_toggle_select_00405E50, sym::cheat_toggle_select_00405ED8};

// The picker's picture: a panel the picked character stands on (frame 0)
// and the strip of arrows beside it (frame 1).
void picker_picture(Cart& c) {
  Picture panel = Picture::filled(64, 48, 0x20305AE0);
  for (uint32_t y = 0; y < 48; y++)
    for (uint32_t x = 0; x < 64; x++)
      if (y < 2 || y >= 46 || x < 2 || x >= 62) panel.at(x, y) = 0xD0A020FF;
  Picture arrows = Picture::filled(80, 8, 0);
  for (uint32_t y = 0; y < 8; y++) {
    const uint32_t d = y < 4 ? y : 7 - y;  // a triangle each end
    for (uint32_t x = 0; x <= d; x++) {
      arrows.at(3 - d + x, y) = 0xFFFFFFFF;
      arrows.at(76 + d - x, y) = 0xFFFFFFFF;
    }
  }
  c.add_image(text_entry_data::kPicture, image_resource({panel, arrows}));
}

void text_entry(Cart& c) {
  namespace t = text_entry_data;
  c.put(t::blink_period, 30.0f);
  c.put(t::blink_visible, 18.0f);
  c.put(t::line_y, 150.0f);
  c.put(t::cursor_alpha, 255.0f);
  // The picture slides up from the screen's bottom as the menu opens:
  // (cos((1 - level) pi) + 1) / 2 of its height shows.
  c.put(t::slide_e, 1.0f);
  c.put(t::slide_g, kPi);
  c.put(t::slide_h, 0.5f);
  c.put(t::frame1_x, 40.0f);
  c.put(t::frame1_y, 20.0f);
  c.put(t::char_scale, 3.0f);
  c.put(t::char_y, 14.0f);
  const std::string charset = std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ") + char(kCharDelete) + char(kCharDone);
  static_assert(kCharsetSize == 28);
  for (int32_t i = 0; i < kCharsetSize; i++)
    c.data().put_u8(TextEntryState::base + TextEntryState::charset + static_cast<uint32_t>(i),
                    static_cast<uint8_t>(charset[static_cast<size_t>(i)]));
  picker_picture(c);
}

void cheat_codes(Cart& c) {
  namespace d = cheat_data;
  c.data().put_text(d::kNoticeFormat, "%s ON");
  uint32_t row = CheatCode::base;
  auto put_row = [&](const char* code, const char* name, uint32_t mask) {
    c.put(row, CheatCode::code, c.text(code));
    c.put(row, CheatCode::name_slot, slot_of(c, c.text(name)));
    c.put(row, CheatCode::mask, mask);
    row += CheatCode::size;
  };
  for (const Cheat& k : kCheatList) put_row(k.code, k.name, k.mask);
  put_row(kCharacterCode, "A NEW FRIEND", kCharacterUnlock);
  // The other rows stay empty (a code pointer of 0).
  for (uint32_t k = 0; k < d::kToggles; k++) {
    c.data().put_u32(d::kToggleTexts + 8 * k, c.text(std::string(kCheatList[k].name) + "  ON"));
    c.data().put_u32(d::kToggleTexts + 8 * k + 4, c.text(std::string(kCheatList[k].name) + "  OFF"));
  }
}

void cheat_menus(Cart& c) {
  // The code entry: the picker types, B leaves; a known code shows its notice.
  // The picker reads the pad itself: its one item holds the engine's input.
  Menu entry;
  entry.items = {caption(c, "ENTER A CODE", 0x40 | kItemHoldsInput)};
  entry.on_open = sym::menu_cb_entry_init16;
  entry.update = sym::cheat_entry_update;
  entry.draw = sym::menu_cb_draw_entry_panel;
  entry.on_close = sym::menu_cb_nop_00406664;
  entry.y = -60;
  entry.back = kExtras;  // also when it opens again after a notice
  put_menu(c, kCodeEntry, entry);

  Menu notice;
  notice.items = {slot_line(slot_of(c, cheat_data::kNotice), kItemCentred | kItemFollowY | kItemBoxOff),
                  choice(c, "OK", sym::menu_select_back)};  // to the code entry again
  notice.initial = 1;
  notice.update = sym::menu_cb_stay_0040666C;
  put_menu(c, cheat_data::kUnlockNoticeMenu, notice);

  // One toggle per cheat, shown once its cheat is unlocked; the menu opens on
  // the first unlocked one.
  Menu cheats;
  cheats.items = {caption(c, "CHEATS", 0x40)};
  for (uint32_t k = 0; k < cheat_data::kToggles; k++) {
    Item t = slot_line(cheat_data::kToggleTexts + 8 * k + 4);
    t.update = kToggleUpdates[k];
    t.select = kToggleSelects[k];
    cheats.items.push_back(t);
  }
  cheats.items.push_back(choice(c, "BACK", sym::menu_select_back));
  cheats.on_open = sym::cheat_first_unlocked_row;
  cheats.on_close = sym::menu_cb_nop_0040BEF4;
  cheats.flags = kMenuFrame | kMenuBack;
  cheats.update = sym::menu_cb_stay_004059D8;
  put_menu(c, kCheatsMenu, cheats);
}

// The music's volume as a number the engine steps itself (left and right),
// shown as 0 to 32 after its label.
Item music_value(Cart& c) {
  const uint32_t spec = c.alloc(kSpecArg + 4, 4);
  c.put(spec, MenuValueSpec::label, c.text("MUSIC"));
  c.put(spec, MenuValueSpec::type, kValueU16);
  c.put(spec, MenuValueSpec::minimum, 0.0f);
  c.put(spec, MenuValueSpec::maximum, 256.0f);
  c.put(spec, MenuValueSpec::step, 8.0f);
  c.put(spec, MenuValueSpec::divisor, 8.0f);
  c.put(spec, MenuValueSpec::get, sym::menu_item_spec_arg);  // the address after the record
  c.data().put_u32(spec + kSpecArg,
                   game::behaviour::GameOptions::base + game::behaviour::GameOptions::music_volume.off);
  Item i;
  i.kind = kKindValue;
  i.value = spec;
  i.draw = sym::menu_draw_value;
  i.select = sym::menu_value_adjust;
  i.flags = kItemCentred | kItemFollowY | kItemOwnsLeftRight;
  return i;
}

// The title's emblem above the panel, placed on the screen.
Item emblem(Cart& c) {
  const uint32_t spec = c.alloc(8, 4);
  c.put(spec, MenuImageSpec::image, static_cast<int32_t>(game::kernel::mode_screens_data::kInfoImage));
  c.put(spec, MenuImageSpec::red, 255);
  c.put(spec, MenuImageSpec::green, 255);
  c.put(spec, MenuImageSpec::blue, 255);
  Item image = placed_item(kKindImage, spec, sym::menu_draw_image_item);
  image.x = 24, image.y = 24;
  return image;
}

void extras_menu(Cart& c) {
  Item cheats = choice(c, "CHEATS", sym::menu_cb_open_sub_00406A80);
  cheats.update = sym::cheats_menu_visible_00406B04;
  Item story = choice(c, "STORY", sym::menu_cb_mode15);
  story.update = sym::cheat9_item_visible;
  Menu extras;
  extras.items = {caption(c, "EXTRAS", 0x40),
                  choice(c, "ENTER CODE", sym::menu_cb_open_sub_00406AAC),
                  cheats,
                  story,
                  choice(c, "CONTROLLER PAK", sym::menu_cb_mode0_controller),  // the note manager's mode
                  music_value(c),
                  choice(c, "BACK", sym::menu_cb_back_default)};
  extras.items.push_back(emblem(c));
  extras.on_open = sym::menu_cb_select_row1;
  extras.on_close = sym::menu_cb_nop_004071A8;
  extras.update = sym::menu_cb_stay_004075D0;
  extras.draw = sym::backdrop_draw_00407CF0;
  extras.flags = kMenuFrame | kMenuBack;
  extras.back = kOptions;
  put_menu(c, kExtras, extras);

  // The backdrop behind it: sky over hills.
  Picture backdrop = Picture::filled(320, 240, 0);
  for (uint32_t y = 0; y < 240; y++)
    for (uint32_t x = 0; x < 320; x++) {
      const float hill = 170.0f + 20.0f * std::sin(static_cast<float>(x) * 0.03f);
      backdrop.at(x, y) = static_cast<float>(y) > hill ? (0x20u + y / 4) << 16 | 0x60u << 24 | 0x20FF
                                                       : (0x40u + y / 2) << 24 | (0x80u + y / 3) << 16 | 0xE0FF;
    }
  c.add_image(title_data::kBackdrop, image_resource({backdrop}));
}

// The level select: the order's next or previous level, its episode and
// stage shown in the labels; PLAY closes it, and a changed level goes to
// the level menu.
void level_select(Cart& c) {
  c.data().put_text(levelsel::kLabelFormat, "%3d");
  Item episode = caption(c, "EPISODE   1");
  episode.update = sym::levelsel_episode_label;
  Item stage = caption(c, "STAGE   1");
  stage.update = sym::levelsel_stage_label;
  Item next = choice(c, "NEXT LEVEL", sym::levelsel_next);
  Item previous = choice(c, "PREVIOUS LEVEL", sym::levelsel_prev);
  // The arrows beside the labels.
  Item up = caption(c, "");
  up.kind = kKindBlank;
  up.draw = sym::menu_draw_char;
  up.value = '>';
  Menu select;
  select.items = {caption(c, "LEVEL SELECT", 0x40),
                  up,
                  episode,
                  stage,
                  next,
                  previous,
                  choice(c, "PLAY", sym::menu_cb_close_0040C0B8)};
  select.initial = kLevelSelectNext;
  select.on_open = sym::levelsel_open;
  select.on_close = sym::levelsel_close;
  select.flags = kMenuFrame | kMenuBack;
  select.update = sym::menu_return_zero;
  put_menu(c, kLevelSelect, select);
}

}  // namespace

void add_extras_menus(Cart& c) {
  text_entry(c);
  cheat_codes(c);
  cheat_menus(c);
  extras_menu(c);
  level_select(c);
}

}  // namespace testcart
