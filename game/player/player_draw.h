// The players' drawing in the Views and their HUD, in typed form.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::player {

// Transformed, in animation 9600 or in state 14: no first-person item and no aim marker.
bool player_hidden_in_first_person(guest::Guest& g, uint32_t player);

// Apart from g, the uint32_t arguments are addresses in guest memory, not host pointers. They all
// share one type, so the compiler accepts a player where a view is meant; keep to the order
// declared here.
void player_body_draw(guest::Guest& g, uint32_t body, uint32_t controller, uint32_t record);
void player_draw_body(guest::Guest& g, uint32_t player, uint32_t view);
void player_draw_first_person_item(guest::Guest& g, uint32_t player, uint32_t view);
void players_draw_extra_actors(guest::Guest& g, uint32_t manager, uint32_t view);
void players_draw_in_view(guest::Guest& g, uint32_t manager, uint32_t view);
void players_draw_first_person(guest::Guest& g, uint32_t manager, uint32_t view);
void player_actor_matrix_refresh(guest::Guest& g, uint32_t actor, uint32_t shadow);

void player_aim_markers_draw(guest::Guest& g, uint32_t player, uint32_t view);
void player_hud_draw(guest::Guest& g, uint32_t player, uint32_t view);
// The Unread parameter holds the place of an argument whose value is not used, so that view stays
// in its position. Pass guest::unread there, as the calls in player_update.cpp do.
void match_clock_draw(guest::Guest& g, guest::Unread unused, uint32_t view);
void player_foe_meter_draw(guest::Guest& g, uint32_t player, uint32_t view);
void players_draw_hud(guest::Guest& g, uint32_t manager, uint32_t view);
int32_t player_ammo_icon(guest::Guest& g, uint32_t player);
void player_foe_meter_update(guest::Guest& g, guest::Unread unused, uint32_t meter);
// frame, offset and scale are neighbouring floats and id converts to float silently, so swapped
// arguments would compile without an error.
void world_marker_draw(guest::Guest& g, uint32_t view, uint32_t point, int32_t id, float frame, float offset,
                       float scale);
void player_mode13_overlay(guest::Guest& g, guest::Unread, uint32_t view);
void player_view_overlay_draw(guest::Guest& g, uint32_t overlay, uint32_t view);

}  // namespace game::player
