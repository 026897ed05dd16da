// Controller words and read-only constants of the special behaviour
// families: the shared chase step, status effect 4, the circling and diving
// flyers, the wobbler, the arena boss with its device, and the bumper. Each
// family keeps its own meaning of the controller words from +0x17C; the
// floats are the game's read-only data, read where the ROM image puts them.
// Also the few steps all of these families take alike.
#pragma once

#include <cstdint>

#include "game/records/actor/actor.h"
#include "game/records/actor/creature_moves.h"
#include "game/records/behaviour/creature_words.h"
#include "game/records/behaviour/special_families.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::behaviour {

namespace families {

using guest::ArrayField;
using guest::Field;
using guest::Global;

// Controller words every family here uses as the creatures do.
using creature::pitch;
using creature::roll;
using creature::turn_rate;

}  // namespace families

// Steps these families share (special_steps.cpp).
namespace family_steps {

float frame_step(guest::Guest& g);
void set_state(guest::Guest& g, uint32_t actor, uint32_t c, int32_t id);
float rand_lerp(guest::Guest& g, float a, float b);
float approach(guest::Guest& g, float v, float target, float rate);
// actor_move (report, 1, 1) then actor_home_delta (home).
void move(guest::Guest& g, uint32_t actor, uint32_t c, uint32_t report, uint32_t home);
void turn(guest::Guest& g, uint32_t actor, float rate, float angle);
// The descriptor kind of a touched record; -1 for a record that is not an
// actor (a world item or a level model instance keeps no descriptor there).
int32_t actor_kind(guest::Guest& g, uint32_t record);
// Its type id, -1 for a record that is not an actor.
int32_t actor_type(guest::Guest& g, uint32_t record);
// HitRecord {source, damage, push, kHitKindPlain, 0} to target's hit hook.
void strike(guest::Guest& g, uint32_t source, uint32_t target, int32_t damage, uint32_t push_bits);
// target velocity += (0, y, z) turned about Y by heading + turn.
void push(guest::Guest& g, uint32_t target, float y, float z, float heading_turn);
// The death shared by the diver and the wobbler: 0 hit points, animation
// restart, root motion, placement events (kinds 1, 12, 4), persistence,
// the parent's notice (when asked) and the players' counters.
void mark_dead(guest::Guest& g, uint32_t actor, uint32_t c, bool notify_parent);
// The first record of the player manager's array, 0 without players.
uint32_t first_player(guest::Guest& g);
}  // namespace family_steps

}  // namespace game::behaviour
