// The high scores: the ten entries the options start with, the name entry
// of a new high score after a game, the table shown after it and, on the
// title's idle timer, as an attract screen.
#include <string>

#include "game/frontend/front_screens.h"
#include "game/frontend/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "tools/testcart/cart.h"
#include "tools/testcart/menu_kit.h"
#include "tools/testcart/menus.h"
#include "tools/testcart/menus_parts.h"

namespace testcart {

namespace {

using namespace game::frontend;
using namespace menu_kit;
using namespace testcart::menus;

void default_table(Cart& c) {
  const char* names[kHighScores] = {"ADA", "BEN", "CAL", "DOT", "EVE", "FAY", "GUS", "HAL", "IVY", "JO"};
  for (int32_t i = 0; i < kHighScores; i++) {
    const uint32_t e = game::behaviour::data::kFrontEndRecordDefaults + HighScoreEntry::size * static_cast<uint32_t>(i);
    c.data().put_text(e + HighScoreEntry::name, names[i]);
    c.put(e, HighScoreEntry::score, static_cast<uint32_t>(kTopScore - 100 * i));
  }
}

void score_data(Cart& c) {
  namespace go = gameover;
  c.data().put_text(go::kPlaceFormat, "%d.");
  c.data().put_text(go::kScoreFormat, "%d");
  c.data().put_text(go::kDefaultNameFormat, "PLAYER");
  // The name entry's row: the place, the name and the score across it.
  c.put(go::entry_x, 120.0f);
  c.put(go::entry_place_shift, 50.0f);
  c.put(go::entry_score_shift, 110.0f);
  c.put(go::table_alpha, 255.0f);
  // As an attract screen the table would stay ten seconds. The title shows
  // no attract screens: here its menu lives in the intro's first mode, where
  // the table takes itself for the one after a game.
  c.put(go::timer_start, 300.0f);
  c.put(go::timer_again, 300.0f);
  c.put(go::timer_back, 300.0f);
  c.put(attract::idle_start, kTitleIdle);
  c.put(attract::idle_again, kTitleIdle);
}

void score_menus(Cart& c) {
  // The name entry: the picker types the name (its one item holds the
  // engine's input), the row shows place, name and score.
  Item row = caption(c, "");
  row.kind = kKindBlank;
  row.draw = sym::hiscore_entry_draw;
  row.update = sym::text_entry_nop;
  Menu entry;
  entry.items = {caption(c, "NEW HIGH SCORE", 0x40 | kItemHoldsInput), row};
  entry.on_open = sym::hiscore_entry_open;
  entry.update = sym::hiscore_entry_update;
  entry.draw = sym::menu_cb_draw_entry_panel_0040DB08;
  entry.on_close = sym::menu_cb_nop_0040D2F4;
  entry.y = -60;
  put_menu(c, gameover::kNameEntryMenu, entry);

  // The table: its ten rows are drawn on the tilted plane below the
  // caption; the third item's select the table's opening chooses (back to
  // the title, or on to a continue); the last line's text is the front
  // end's own there.
  c.put(guest::Global<uint32_t>{gameover::kTableItemSlot}, c.text("THE BEST OF TUMBLEFORD"));
  Item room = caption(c, "");
  room.kind = kKindBlank;
  room.y = 150;
  Item line = slot_line(slot_of(c, c.text("WELL PLAYED")), kItemCentred | kItemFollowY | kItemBoxOff);
  line.update = sym::hiscore_item_update;
  Menu table;
  table.items = {caption(c, "HIGH SCORES", 0x40), room, choice(c, "OK", sym::hiscore_continue_select), line};
  table.initial = kTableOk;
  table.on_open = sym::hiscore_table_open;
  table.on_close = sym::hiscore_table_close;
  table.draw = sym::hiscore_table_draw;
  table.update = sym::hiscore_table_update;
  table.back = kTitle;  // where the attract's table returns
  put_menu(c, gameover::kTableMenu, table);
}

}  // namespace

void add_score_menus(Cart& c) {
  default_table(c);
  score_data(c);
  score_menus(c);
}

}  // namespace testcart
