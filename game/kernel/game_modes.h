// Game modes: the requests the rest of the game makes, the switch that mode
// 16 completes, and the kernel's own mode handlers. Every handler takes a0
// = GameState unless its comment says otherwise.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::kernel {

using guest::Global;
using guest::Guest;

// --- requests and the switch ---
void mode_switch_update(Guest& g, uint32_t gs);
uint32_t game_first_view(Guest& g, uint32_t gs);
void level_restart_request(Guest& g, uint32_t gs);
uint32_t pak_check_notice(Guest& g);
void play_restart_request(Guest& g, uint32_t gs);
void play_restart_request_alt(Guest& g, uint32_t gs);
void players_roster_reset_request(Guest& g, uint32_t gs);
void game_mode_set_now(Guest& g, uint32_t gs, int32_t mode);
void game_mode_request(Guest& g, uint32_t gs, int32_t mode);
void mode_scene_init(Guest& g, uint32_t gs);
void mode_draw_world(Guest& g, uint32_t gs);
void text_print_centred(Guest& g, uint32_t text, int32_t y);

// What several handlers share.
namespace modes {
// The common part of most inits, with the mode's own scale constant.
void scene_init(Guest& g, uint32_t gs, Global<float> mode_scale);
void set_scene_key(Guest& g, uint32_t gs, uint32_t key);
uint32_t scene_key(const Guest& g, uint32_t gs);
// A menu on the game's list, driven by the any-controller record.
uint32_t open_menu(Guest& g, uint32_t gs, uint32_t descriptor);  // the instance, 0 when none
void destroy_menus(Guest& g, uint32_t list);
void fade_in_active_views(Guest& g, uint32_t gs, float speed);
// A or START among the any-controller record's published presses.
bool a_or_start(const Guest& g);
void clear_buttons(Guest& g);
// text_set_scale of the root View's scale, each times its factor.
void text_scale_from_root(Guest& g, uint32_t gs, float kx, float ky);
float root_scale_x(const Guest& g, uint32_t gs);
float root_scale_y(const Guest& g, uint32_t gs);
// The common parts of the intro cut-scene modes: the init plays cut-scene
// id; the update skips on A or START and switches at once when it is over.
void cutscene_init(Guest& g, uint32_t gs, int32_t id);
void cutscene_update(Guest& g, uint32_t gs, int32_t end_mode, int32_t skip_mode);
// The GameOptions byte that the menus clear and play tests.
uint8_t options_unk_18(const Guest& g, uint32_t gs);
}  // namespace modes

}  // namespace game::kernel
