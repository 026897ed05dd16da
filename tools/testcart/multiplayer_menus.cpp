// The multi-player menus: the set-up with its steppers and their texts, the
// side screen, the match start, a player's out-of-play menu and the
// standings, the texts of the results and the arena choices.
#include <string>

#include "game/frontend/sym.h"
#include "game/records/frontend/menu.h"
#include "game/records/frontend/mp_setup.h"
#include "game/records/frontend/results.h"
#include "game/records/world/level_data.h"
#include "game/records/world/level_order.h"
#include "tools/testcart/cart.h"
#include "tools/testcart/menu_kit.h"
#include "tools/testcart/menus.h"
#include "tools/testcart/multiplayer.h"

namespace testcart {

namespace multiplayer {

namespace {

using namespace game::frontend;
using namespace menu_kit;
using guest::Global;

void slot(Cart& c, uint32_t at, const std::string& text) { c.put(Global<uint32_t>{at}, c.text(text)); }

// The steppers' value texts and the side screen's; the formats sit at the
// fixed places the code names, each in the room before the next word.
void setup_texts(Cart& c) {
  namespace d = mp_data;
  slot(c, d::kCountSlots[0], "2 PLAYERS");
  slot(c, d::kCountSlots[1], "3 PLAYERS");
  slot(c, d::kCountSlots[2], "4 PLAYERS");
  slot(c, d::kLevelSlots, "ANY");
  for (int32_t v = 0; v <= kLevelChoiceLast; v++)
    slot(c, d::kLevelSlots + 4 * static_cast<uint32_t>(v + 1), "ARENA " + std::to_string(v + 1));
  // No limit reads as the options' "OFF" (the same word).
  c.put(Global<uint32_t>{d::kTimeSlot}, c.alloc(16, 4));
  c.put(Global<uint32_t>{d::kScoreSlot}, c.alloc(16, 4));
  c.data().put_text(d::kTimeFormat, "%d0 SEC");  // 8 bytes up to the score format
  c.data().put_text(d::kScoreFormat, "%d");
  // The side texts are the control layouts' (the options menu's).
  c.data().put_text(d::kSideLineFormat, "P%d %s");  // 8 bytes up to side_top
  c.put(d::side_top, 60.0f);
  c.put(d::side_alpha, 255.0f);
  c.put(d::side_line, 16.0f);
  // No time limit: nothing left to count down.
  c.put(d::limits_time_scale, kFramesPerTimeChoice);
  c.put(d::limits_no_time, 0.0f);
  c.put(d::start_time_scale, kFramesPerTimeChoice);
  c.put(d::start_no_time, 0.0f);
}

void results_texts(Cart& c) {
  namespace r = results_data;
  c.data().put_text(r::kTitle, "RESULTS");
  const char* labels[4] = {"1", "2", "3", "4"};
  const char* seconds[4] = {"ST", "ND", "RD", "TH"};
  for (uint32_t i = 0; i < 4; i++) {
    c.data().put_text(r::kRankLabels + 4 * i, labels[i]);
    c.data().put_text(r::kRankLabels2 + 4 * i, seconds[i]);
  }
  c.data().put_text(r::kScoreSingular, "%d KILL");
  c.data().put_text(r::kScorePlural, "%d KILLS");
  c.data().put_text(r::kEndTitles[0], "MATCH ENDED");
  c.data().put_text(r::kEndTitles[1], "TIME UP");
  c.data().put_text(r::kEndTitles[2], "SCORE LIMIT");
}

// Every arena choice plays the arena; a random choice names the arena it
// picked in each player's View.
void arenas(Cart& c) {
  for (uint32_t v = 0; v < 18; v++) {
    c.data().put_u16(game::world::level_order::kVariantTable + 2 * v, static_cast<uint16_t>(kArenaCode));
    const uint32_t info = c.alloc(4, 4);
    c.data().put_u32(info, c.text("ARENA " + std::to_string(v + 1)));
    c.data().put_u32(game::world::level_data::kLevelInfoTable + 4 * v, info);
  }
}

void setup_menus(Cart& c) {
  Menu multi;
  multi.items = {caption(c, "MULTI-PLAYER", 0x40),
                 option(c, "PLAYERS", sym::mp_player_count_select, sym::mp_count_text),
                 option(c, "ARENA", sym::mp_level_step, sym::mp_level_text),
                 option(c, "TIME", sym::mp_time_step, sym::mp_time_text),
                 option(c, "KILLS", sym::mp_score_step, sym::mp_score_text),
                 choice(c, "SIDES", sym::menu_cb_open_sub_004068EC),
                 choice(c, "START", sym::mp_shared_menu_open)};
  multi.initial = kItemPlayers;
  // Closing it (back to the main menu, or on to a screen of the set-up)
  // returns to one player unless play is about to start; the match start
  // sets the multi-player entries again.
  multi.on_close = sym::single_mode_reset;
  multi.flags = kMenuFrame | kMenuBack;
  multi.back = menus::kMain;
  put_menu(c, kMultiMenu, multi);

  // Each player's own controller chooses his control layout (his "side")
  // and marks him ready; the screen's logic reads the pads itself.
  Menu sides;
  sides.items = {caption(c, "CONTROLS", kItemHoldsInput)};
  sides.on_open = sym::mp_ready_open;
  sides.update = sym::mp_ready_update;
  sides.draw = sym::mp_ready_draw;
  put_menu(c, kSides, sides);

  // The shared start: its back target is set by whoever opens it.
  Menu shared;
  shared.items = {caption(c, "READY?", 0x40), choice(c, "GO", sym::mp_match_start)};
  shared.initial = kSharedGo;
  shared.flags = kMenuFrame | kMenuBack;
  put_menu(c, kShared, shared);
}

// Over a player's own View: closed once the match is over.
void match_menus(Cart& c) {
  Menu out;
  out.items = {caption(c, "OUT", 0x40), choice(c, "RESPAWN", sym::menu_cb_respawn_player),
               choice(c, "STANDINGS", sym::menu_cb_open_sub_00406918)};
  out.initial = kOutRespawn;
  out.on_open = sym::results_menu_rank;
  out.update = sym::results_match_ended;
  out.draw = sym::results_rows_panel_draw;
  put_menu(c, kOutOfPlay, out);

  Menu standings;
  standings.items = {caption(c, "STANDINGS", 0x40), choice(c, "BACK", sym::menu_select_back),
                     choice(c, "END MATCH", sym::results_end_match_select),
                     choice(c, "RESTART", sym::results_restart_select)};
  standings.initial = kStandingsBack;
  standings.on_open = sym::results_menu_rank_0040D4FC;
  standings.update = sym::results_match_ended_0040D554;
  standings.draw = sym::results_panel_draw;
  put_menu(c, kStandings, standings);
}

}  // namespace

Item main_menu_item(Cart& c) {
  Item i = choice(c, "MULTI-PLAYER", sym::mp_menu_enter);
  i.update = sym::mp_item_needs_two_pads;
  return i;
}

}  // namespace multiplayer

void add_multiplayer(Cart& c) {
  using namespace multiplayer;
  setup_texts(c);
  results_texts(c);
  arenas(c);
  add_arena(c);
  setup_menus(c);
  match_menus(c);
}

}  // namespace testcart
