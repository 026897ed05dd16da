// An actor's geometry: vectors into its frame, probes toward points of its
// frame, its nearest model part, the head turn toward what it looks at; the
// ground and platform under a record; and the steering queries (angle to a
// point, turns, distances, motion since the tick, line of sight, aim and
// threat tests). Floats that follow an integer argument travel as bits.
#pragma once

#include <cstdint>

#include "game/records/actor/actor.h"
#include "game/records/actor/geometry.h"
#include "game/records/math/vector.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

using guest::Global;

void actor_rotate_vector(guest::Guest& g, uint32_t out, uint32_t actor, float x, float y, float z);
// The signed angle from the heading to (x, z), its cosine clamped to [lo, hi];
// 0 at the actor's own x, z.
float angle_to_point(guest::Guest& g, uint32_t actor, float x, float z, float lo, float hi);
float actor_angle_to(guest::Guest& g, uint32_t actor, float x, guest::Unread y, float z);
float actor_dist2_to_point(guest::Guest& g, uint32_t actor, float x, float y, float z);
float actor_dist2_xz(guest::Guest& g, uint32_t actor, float x, guest::Unread y, float z);
void actor_home_delta(guest::Guest& g, uint32_t actor, uint32_t controller, uint32_t out);
void actor_turn_by(guest::Guest& g, uint32_t actor, float angle);
uint32_t actor_aim_at_actor(guest::Guest& g, uint32_t actor, uint32_t target, float range, float half_angle);
void actor_goal_neutral(guest::Guest& g, uint32_t actor, guest::Unread unused, uint32_t out);

// The line-of-sight probe: collide_move of other from its raised position
// toward the viewer's eye; 0 when clear or when the viewer is met first.
// The other's first 52 bytes are put back.
uint32_t sight_probe(guest::Guest& g, uint32_t viewer, uint32_t other);

}  // namespace game::actor
