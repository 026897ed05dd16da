// Where a creature is heading: the ActorGoal pair that actor_goals_update
// fills every frame (goal record, then hunt record), the path points its
// cursor walks, the controller fields of goals, routes and target choice,
// and the globals and game data of those routines.
#pragma once

#include <cstdint>

#include "game/records/actor/controller.h"
#include "game/records/actor/goal_records.h"
#include "game/records/world/world.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

using guest::ArrayField;
using guest::Field;
using guest::Global;
using SteerResult = ActorGoal;  // actor_steer_target's name for it

// The creature whose turn it is to think this frame.
inline constexpr Global<int32_t> kThinkSlot =
    guest::global(game::world::World::base, game::world::World::creature_round_robin);

uint32_t actor_route_to_goal(guest::Guest& g, uint32_t actor, uint32_t controller, uint32_t target, uint32_t commit);
uint32_t actor_choose_target(guest::Guest& g, uint32_t actor, uint32_t controller, uint32_t sight_mode,
                             uint32_t route_mode);

}  // namespace game::actor
