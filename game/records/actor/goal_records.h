// The records and game data of where a creature is heading: the guest words that the routines of
// game/actor/goal_records.h read and write.
#pragma once

#include <cstdint>

#include "game/records/actor/controller.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

using guest::ArrayField;
using guest::Field;
using guest::Global;

// 0x44 bytes, owned by the caller (usually on its stack).
struct ActorGoal {
  static constexpr Field<int32_t> kind{0x00};     // kGoal*
  static constexpr Field<uint32_t> target{0x04};  // the target it was built for, 0 none
  static constexpr Field<float> angle{0x08};      // turn toward the goal, wrapped
  static constexpr ArrayField<float, 3> point{0x0C};
  static constexpr ArrayField<float, 3> offset{0x18};  // point minus the actor's position
  static constexpr Field<float> distance{0x24};
  static constexpr ArrayField<float, 3> point_flat{0x28};   // y 0
  static constexpr ArrayField<float, 3> offset_flat{0x34};  // y 0
  static constexpr Field<float> distance_flat{0x40};
  static constexpr uint32_t size = 0x44;
};
static_assert(ActorGoal::distance_flat.end() == ActorGoal::size);
using SteerResult = ActorGoal;  // actor_steer_target's name for it

// The pair actor_goals_update fills for a creature.
struct ActorGoals {
  static constexpr uint32_t threat = 0x00;             // for the threat actor (controller +0x74)
  static constexpr uint32_t target = ActorGoal::size;  // for the current target (controller +0x78)
  static constexpr uint32_t size = 2 * ActorGoal::size;
};

enum GoalKind : int32_t {
  /* 0 */ kGoalTarget,
  /* 1 */ kGoalOwner,
  /* 2 */ kGoalHome,
  /* 3 */ kGoalPathPoint,
  /* 4 */ kGoalKind5Target,
  /* 5 */ kGoalDead,
  /* 6 */ kGoalWander,
  /* 7 */ kGoalStandoff,
};

// The current point of a path cursor.
struct PathPoint {
  static constexpr ArrayField<float, 3> position{0x00};
  static constexpr Field<uint32_t> floor{0x0C};
  static constexpr Field<float> heading{0x10};
  static constexpr Field<uint16_t> flags{0x14};       // kPathPointFacing
  static constexpr Field<uint16_t> anim_mask1{0x16};  // idle animations at the point (func_00245AC8)
  static constexpr Field<uint16_t> anim_mask2{0x18};
};
inline constexpr uint16_t kPathPointFacing = 0x1;  // turn to the point's heading, not toward it

// Controller fields of goals and target choice (ActorStateController +...).
namespace goal_fields {

inline constexpr auto boldness = ActorStateController::sub_state;  // 0: kind-1 creatures take no hunt target
inline constexpr auto goal_target = ActorStateController::target_actor;
inline constexpr auto hunt_target = ActorStateController::steer_object;
inline constexpr auto route_heading = ActorStateController::desired_heading;
inline constexpr auto home_heading = ActorStateController::unk_84;
inline constexpr Field<float> wander_timer{0x17C};   // 0: pick a new wander point
inline constexpr Field<float> state11_timer{0x190};  // copy of the wander timer given with state 11
}  // namespace goal_fields

// Controller flags of goals and target choice.
inline constexpr uint32_t kControllerNoHunting = 0x08000000;
inline constexpr uint32_t kControllerKeepHunt = 0x10000000;
inline constexpr uint32_t kControllerNoGoalTarget = 0x20000000;
inline constexpr uint32_t kControllerHuntNow = 0x40000000;
// creature_flags2 (+0x188).
inline constexpr uint32_t kFlags2NoSightSearch = 0x02;
inline constexpr uint32_t kFlags2NewWander = 0x40;
inline constexpr uint32_t kFlags2Wandering = 0x80;

// Behaviour byte values (behaviour_slots::ids) tested here.
inline constexpr uint8_t kBehaviourChase = 8;  // of the slot the behaviour mode selects
inline constexpr uint8_t kBehaviourWander = 10;
inline constexpr uint8_t kBehaviour11 = 11, kBehaviour12 = 12, kBehaviour17 = 17, kBehaviour20 = 20;

inline constexpr int8_t kState7 = 7;  // the wander kind does not apply in it
inline constexpr int8_t kStateWanderPause = 11;
inline constexpr int8_t kStateFollowPath = 12;  // kind-1 creatures follow their path in it

inline constexpr int32_t kRankLimitReset = 255;
inline constexpr uint32_t kMaxListedActors = 112;  // candidates the actor-array walk lists
inline constexpr uint32_t kCandidateSlots = 128;

// Game data.
namespace goal_data {

inline constexpr Global<float> kStandoffGap{0x800A8958};
inline constexpr Global<float> kRouteHeadingAdd{0x800A895C};
inline constexpr Global<float> kAimRange{0x800A8960};
inline constexpr Global<float> kAimHalfAngle{0x800A8964};
inline constexpr Global<float> kWander12Low{0x800A8968};
inline constexpr Global<float> kWander12High{0x800A896C};
inline constexpr Global<float> kWander12Push{0x800A8970};
inline constexpr Global<float> kTargetDropShare{0x800A8980};
inline constexpr Global<float> kTargetHuntShare{0x800A898C};
inline constexpr Global<float> kPauseLow{0x800A8994};
inline constexpr Global<float> kPauseHigh{0x800A8998};
inline constexpr Global<float> kWanderLowL{0x800A899C};
inline constexpr Global<float> kWanderHighL{0x800A89A0};
inline constexpr Global<float> kWanderPushL{0x800A89A4};
inline constexpr Global<float> kLeashRetryScale{0x800A89B8};
inline constexpr Global<float> kWanderTimerBase{0x800A89BC};
inline constexpr Global<float> kViewAimBias{0x800A89C0};
inline constexpr float kWanderMaxLength = 20000.0f;
inline constexpr uint32_t kWanderTries = 3;
inline constexpr uint32_t kLeashRedraws = 8;
}  // namespace goal_data

}  // namespace game::actor
