// The creatures' behaviour core, movement and steering, behaviour 12's
// sweep and behaviour 7 and 8's followers and wanderers. Callbacks take
// (actor, controller); the game data reaches them by guest address.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::behaviour {

// Tilt and climb: pitch and roll toward the vertical speed and the turn
// angle R+0x4C, then the vertical speed toward the report's height
// difference. block: nine floats (pitch scale, max, min, roll scale, max,
// min, climb scale, speed max, min); pitch_sign +1 or -1; tilt false skips
// pitch and roll. Only while the selector is 1.
void creature_tilt_climb(guest::Guest& g, uint32_t actor, uint32_t c, uint32_t report, uint32_t home_delta,
                         uint32_t block, float pitch_sign, bool tilt = true);

void creature_init(guest::Guest& g, uint32_t actor, uint32_t c);
void creature_react_update(guest::Guest& g, uint32_t actor, uint32_t c);
void creature_marker_test(guest::Guest& g, uint32_t actor, uint32_t c, uint32_t marker, uint32_t report);
void creature_steer(guest::Guest& g, uint32_t actor, uint32_t c, uint32_t report, uint32_t home_delta);
void creature_move_update(guest::Guest& g, uint32_t actor, uint32_t c);
int32_t creature_child_choose(guest::Guest& g, uint32_t actor, uint32_t desc14, uint32_t c, uint32_t out_class,
                              uint32_t out_type);
void creature_child_spawn(guest::Guest& g, uint32_t actor, uint32_t c);
uint32_t sweeper_turn_step(guest::Guest& g, uint32_t actor, uint32_t margin_bits, uint32_t rate_bits, uint32_t request);
void sweeper_attack_update(guest::Guest& g, uint32_t actor, uint32_t c);
void sweeper_attack_enter(guest::Guest& g, uint32_t actor, uint32_t c);
void creature_vary_init(guest::Guest& g, uint32_t actor, uint32_t c);

}  // namespace game::behaviour
