// Actor pose building: every model node's matrix of this frame, sampled from
// the first AnimState's clip (mixed with the second's during a cross-fade),
// turned by the node callback and the hit wobble, and written in fixed point
// to the actor's node-matrix array.
#pragma once

#include <cstdint>

#include "game/records/actor/pose.h"
#include "game/records/collision/anim_sample.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

using guest::Field;

void actor_pose_node(guest::Guest& g, uint32_t actor, uint32_t context, int32_t node, uint32_t parent);
uint32_t actor_pose_refresh(guest::Guest& g, uint32_t actor, uint32_t wait);
void vec3_lerp_alt(guest::Guest& g, uint32_t out, float t, uint32_t a, uint32_t b);
void track_sample_position(guest::Guest& g, uint32_t refs, int32_t node, uint32_t out);
void track_sample_rotation(guest::Guest& g, uint32_t refs, int32_t node, uint32_t out);

}  // namespace game::actor
