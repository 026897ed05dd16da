// The cut-scene player: its one sequence record, the level's cut-scene
// table rows, the expanded sequence's records, the player's globals and the
// constants of the game's data image it reads. Values of the data image come
// from the user's ROM; the code reads them at these addresses.
#pragma once

#include <cstdint>

#include "game/records/frontend/cutscene.h"
#include "game/records/world/world.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::frontend {

using guest::Field;
using guest::Global;
using guest::Guest;

// --- 14.101 (cutscene_player.cpp, cutscene_queries.cpp) ---
void cutscene_stop(Guest& g);
int32_t cutscene_play(Guest& g, int32_t row);
int32_t cutscene_start(Guest& g, int32_t id);
void cutscene_fire_events(Guest& g, float from, float to, int32_t flush);
void cutscene_step(Guest& g);
int32_t cutscene_playing(Guest& g);
int32_t cutscene_in_window(Guest& g);
uint32_t cutscene_table_get(Guest& g);
uint32_t cutscene_shot_count(Guest& g);
uint32_t cutscene_shot(Guest& g, int32_t shot);
uint32_t cutscene_shot_position_curve(Guest& g, int32_t shot);
uint32_t cutscene_shot_target_curve(Guest& g, int32_t shot);
uint32_t cutscene_shot_position_still(Guest& g, int32_t shot);
uint32_t cutscene_shot_target_still(Guest& g, int32_t shot);
uint32_t cutscene_overlay_track(Guest& g);
uint32_t cutscene_fov_track(Guest& g);
uint32_t array_records(Guest& g, uint32_t block);

// --- 14.102 (cutscene_curves.cpp, cutscene_expand.cpp) ---
uint32_t cutscene_curve_eval(Guest& g, uint32_t out, uint32_t keys, int32_t count, float time);
uint32_t cutscene_eval_position(Guest& g, uint32_t out, float time);
uint32_t cutscene_eval_target(Guest& g, uint32_t out, float time);
void spline_second_derivatives(Guest& g, int32_t n, uint32_t y, uint32_t x, uint32_t y2);
void cutscene_curve_build(Guest& g, int32_t n, uint32_t points, uint32_t times, uint32_t out);
void cutscene_data_expand(Guest& g, guest::Unread arg, uint32_t request);
uint32_t scratch_alloc(Guest& g, uint32_t size);
void scratch_free(Guest& g, uint32_t array);
uint32_t cutscene_shot_expanded_size(Guest& g, uint32_t stored_shot);

// --- 14.104 (cutscene_overlay.cpp) ---
void cutscene_bars_draw(Guest& g);

}  // namespace game::frontend
