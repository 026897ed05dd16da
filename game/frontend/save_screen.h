// The Controller Pak save screens: one menu in three kinds (load, save,
// manage) over the port tracking that watches the four controllers' paks,
// with its drawing; and the level completion tally that leads into the save
// kind. The screens' words, the game data they read and their routines.
#pragma once

#include <cstdint>
#include <string>

#include "game/records/frontend/save_screen.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::frontend {

using guest::Field;
using guest::Global;
using guest::Guest;

// --- port tracking ---
void savegame_begin(Guest& g);
void savegame_end(Guest& g);
int32_t savegame_set_port(Guest& g, int32_t port);
int32_t savegame_current_port(Guest& g);
int32_t savegame_rotate_state(Guest& g);
int32_t savegame_recheck_port(Guest& g, int32_t port);
int32_t savegame_mark_port_changed(Guest& g);
int32_t savegame_open_port(Guest& g);
int32_t savegame_scan_ports(Guest& g);
int32_t savegame_check_paks(Guest& g);
int32_t savegame_poll_ports(Guest& g);
void savegame_next_port(Guest& g, int32_t force);
int32_t savegame_poll(Guest& g);
int32_t savegame_repoll(Guest& g);
int32_t savegame_repair_pak(Guest& g);

// --- the screens ---
void savegame_menu_on_open(Guest& g, uint32_t instance, uint32_t manager);
void savegame_menu_on_close(Guest& g, uint32_t instance, uint32_t manager);
void savegame_menu_on_draw(Guest& g, uint32_t instance, uint32_t manager);
int32_t savegame_menu_on_update(Guest& g, uint32_t instance, uint32_t manager);
void savegame_screen_open(Guest& g);
void savegame_screen_close(Guest& g);
void savegame_menu_update(Guest& g);
int32_t savegame_browse_input(Guest& g);
void savegame_option_nav(Guest& g);
void savegame_list_nav(Guest& g);
void savegame_show_result(Guest& g, int32_t status, int32_t action);
uint32_t savegame_open_dialog(Guest& g, uint32_t descriptor);
int32_t savegame_open_save_menu(Guest& g, uint32_t state, uint32_t instance, uint32_t manager);
uint32_t savegame_open_save_menu_from(Guest& g, uint32_t instance, uint32_t manager);
void savegame_level_done(Guest& g, uint32_t manager, uint32_t parent, int32_t level);
void savegame_panel_draw(Guest& g, uint32_t instance, uint32_t manager);
void savegame_menu_draw(Guest& g);

// Registers the save menu's four callbacks at the addresses its descriptor
// names, and savegame_panel_draw at every dialog's draw slot that has no
// routine. Needs the menu data readable. Empty on success, else a whole
// sentence saying what is wrong; a slot that already holds the routine it
// would get counts as bound.
std::string savegame_bind_menu_callbacks(Guest& g);

// --- level completion and tally ---
void level_complete(Guest& g, uint32_t player);
int32_t tally_update(Guest& g, uint32_t instance, uint32_t manager);
int32_t tally_continue(Guest& g, uint32_t state, uint32_t instance, uint32_t manager);
// At both tally addresses: an item select's a0 is an item state whose
// instance is a1; otherwise a0 is the update's instance.
int32_t tally_entry(Guest& g, uint32_t a0, uint32_t a1, uint32_t a2);

}  // namespace game::frontend
