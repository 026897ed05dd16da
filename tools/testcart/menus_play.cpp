// The menus of a one-player game's play: the pause menu that START opens,
// with its question before leaving the game, and what follows the last
// life: the game-over menu, the continue, the new high score's name entry
// with its character picker, and the high-score table.
#include <string>

#include "game/frontend/front_screens.h"
#include "game/frontend/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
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

// A line whose text the front end writes into a buffer of its own.
Item buffer_line(Cart& c, uint32_t buffer, uint32_t style = 0) {
  return slot_line(slot_of(c, buffer), kItemCentred | kItemFollowY | kItemBoxOff | style);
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
  put_menu(c, kPause, pause);

  // Leaving asks first; NO and B go back to the pause menu. YES ends play:
  // one player goes back to the title, a match to the multi-player menu.
  Menu quit;
  quit.items = {caption(c, "QUIT THE GAME?"), choice(c, "YES", sym::menu_cb_restart_play),
                choice(c, "NO", sym::menu_select_back)};
  quit.initial = 2;
  quit.flags = kMenuFrame | kMenuBack;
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
  put_menu(c, kGameOver, over);

  Menu again;
  again.items = {caption(c, "CONTINUE?", 0x40), buffer_line(c, go::kContinueLine),
                 choice(c, "YES", sym::continue_select), choice(c, "NO", sym::menu_cb_restart_play)};
  again.initial = kContinueYes;
  again.on_open = sym::continue_open;
  again.update = sym::continue_update;
  put_menu(c, kContinue, again);
}

}  // namespace

void add_play_menus(Cart& c) {
  pause_menus(c);
  game_over_menus(c);
}

}  // namespace testcart
