// The menus of a one-player game's play: the pause menu that START opens,
// with its question before leaving the game, and what follows the last
// life: the game-over menu, the continue, the new high score's name entry
// with its character picker, and the high-score table.
#include <string>
#include <vector>

#include "game/frontend/front_screens.h"
#include "game/behaviour/sym.h"
#include "game/frontend/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/actor/actor.h"
#include "game/records/frontend/menu.h"
#include "game/records/frontend/menu_previews.h"
#include "tools/testcart/cart.h"
#include "tools/testcart/image.h"
#include "tools/testcart/level.h"
#include "tools/testcart/menu_kit.h"
#include "tools/testcart/menus.h"
#include "tools/testcart/menus_parts.h"

namespace testcart {

namespace {

using namespace game::frontend;
using namespace menu_kit;
using namespace testcart::menus;

// A line whose text the front end writes into a buffer of its own.
Item buffer_line(Cart& c, uint32_t buffer, uint32_t style = 0) {
  return slot_line(slot_of(c, buffer), kItemCentred | kItemFollowY | kItemBoxOff | style);
}

// Beside the continue's panel: the level's creature turning on the spot,
// in front of the player's View, and its pickup.
std::vector<Item> previews(Cart& c) {
  const uint32_t model = c.alloc(0x2C, 4);
  c.put(model, MenuModelSpec::type_id, level::kTypeIds[level::kTypeCreature]);
  c.put(model, MenuModelSpec::placement_id, game::actor::kDescCreature);
  c.put(model, MenuModelSpec::placement_index, 0);
  const float at[3] = {-90.0f, -10.0f, -250.0f}, scale[3] = {1.0f, 1.0f, 1.0f};
  for (uint32_t k = 0; k < 3; k++) {
    c.data().put_f32(model + MenuModelSpec::position + 4 * k, at[k]);
    c.data().put_f32(model + MenuModelSpec::scale + 4 * k, scale[k]);
  }
  c.put(model, MenuModelSpec::width, 1);
  c.put(model, MenuModelSpec::height, 1);
  const Item creature = placed_item(kKindModel, model, sym::menu_draw_model_item);

  const uint32_t item = c.alloc(0x24, 4);
  c.put(item, MenuPickupSpec::type_id, level::kTypeIds[level::kTypePickup]);
  const float where[3] = {260.0f, 60.0f, 0.0f};
  for (uint32_t k = 0; k < 3; k++) c.data().put_f32(item + MenuPickupSpec::position + 4 * k, where[k]);
  c.put(item, MenuPickupSpec::size, 1.0f);
  c.put(item, MenuPickupSpec::width, 1);
  c.put(item, MenuPickupSpec::height, 1);
  const Item pickup = placed_item(kKindPickup, item, sym::menu_draw_pickup_item);

  // The previews' own constants: the creature stands on its feet (lift by
  // its height) and turns a little every frame.
  namespace pd = preview_data;
  c.put(pd::lift_scale, 0.5f);
  c.put(pd::descriptor_08, 0.0f);
  c.put(pd::heading_offset, 3.14159265f);
  c.put(pd::spin_rate, 0.05f);
  c.put(pd::pickup_13c, 1.0f);
  return {creature, pickup};
}

void pause_menus(Cart& c) {
  Menu pause;
  Item level_select = choice(c, "LEVEL SELECT", sym::menu_cb_open_sub_004051CC);
  level_select.update = sym::cheat8_item_state;  // with the level-select cheat active only
  Item cheats = choice(c, "CHEATS", sym::menu_cb_open_sub);
  cheats.update = sym::cheats_menu_visible;  // once a cheat is unlocked
  pause.items = {caption(c, "PAUSED", 0x40),
                 choice(c, "CONTINUE", sym::menu_cb_close),
                 level_select,
                 choice(c, "OPTIONS", sym::menu_cb_open_sub_0040522C),
                 cheats,
                 choice(c, "QUIT", sym::menu_cb_open_sub_00405258)};
  pause.initial = kPauseContinue;
  pause.on_open = sym::music_duck_in_mode13;  // the frame loop ducked it already; a level plays
  pause.on_close = sym::game_options_nop_1;
  pause.draw = sym::menu_cb_draw_panel;
  put_menu(c, kPause, pause);

  // Leaving asks first; NO and B go back to the pause menu. YES ends play:
  // one player goes back to the title, a match to the multi-player menu.
  Menu quit;
  quit.items = {caption(c, "QUIT THE GAME?"), choice(c, "YES", sym::menu_cb_restart_play),
                choice(c, "NO", sym::menu_select_back)};
  quit.initial = 2;
  quit.flags = kMenuFrame | kMenuBack;
  quit.on_close = sym::game_options_nop_2;
  quit.update = sym::menu_cb_stay;
  quit.draw = sym::menu_cb_draw_panel_00405878;
  put_menu(c, kQuitQuestion, quit);
}

void game_over_menus(Cart& c) {
  namespace go = gameover;
  c.put(go::delay_level, 90.0f);  // three seconds, or a button
  c.put(go::delay_bonus, 45.0f);
  c.put(go::continue_label, c.text("CONTINUES LEFT"));
  c.data().put_text(go::kContinueFormat, "%s %d");

  // The bonus level's game over offers a way back (item 1); elsewhere the
  // menu acts on its own.
  Menu over;
  over.items = {caption(c, "GAME OVER", 0x80), choice(c, "LEAVE", sym::gameover_resume)};
  over.initial = 1;
  over.on_open = sym::gameover_open;
  over.update = sym::gameover_update;
  over.on_close = sym::menu_cb_nop;
  put_menu(c, kGameOver, over);

  Menu again;
  again.items = {caption(c, "CONTINUE?", 0x40), buffer_line(c, go::kContinueLine),
                 choice(c, "YES", sym::continue_select), choice(c, "NO", sym::menu_cb_restart_play)};
  for (const Item& i : previews(c)) again.items.push_back(i);
  again.initial = kContinueYes;
  again.on_open = sym::continue_open;
  again.update = sym::continue_update;
  again.on_close = sym::menu_nop;
  put_menu(c, kContinue, again);
}

}  // namespace

void add_play_menus(Cart& c) {
  pause_menus(c);
  game_over_menus(c);
}

}  // namespace testcart
