// How a creature looks, steers, swims and dies: the look-at step and the
// transform, draw and contact callbacks of its controller, the steering
// state callbacks, the death and vanishing states and the swimming steps,
// with the game data they read.
#pragma once

#include <cstdint>

#include "game/records/actor/geometry.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

using guest::Global;

// The states these callbacks enter or test.
namespace creature_states {

// These numbers are also used outside this header: goal_records.h has 7, 11 and 12 again as
// kState7, kStateWanderPause and kStateFollowPath. Renumber one side without the other and the
// goal code would test for a different state than these callbacks enter.
inline constexpr int32_t kPath = 3, kRoam = 4, kTurnInPlace = 6, kBite = 7, kRecover = 11, kFollowPath = 12;
inline constexpr int32_t kAlerted = 13, kStandoff = 14, kHold = 15, kLunge = 17, kAim = 18, kHeld = 20;
// The goal code declares its state constants as int8_t while these are int32_t, so a new state
// must stay at or below 127 to have an equal there. kDead is a state, 40, and not to be mixed up
// with kGoalDead, a goal kind, 5.
inline constexpr int32_t kTake = 22, kSwimSpot = 25, kDead = 40, kVanish = 47, kAfterAim = 48, kAimTurn = 49;
}  // namespace creature_states

// Type 2004 has a second name, kTypeHomeless in geometry.h, so a search for users of this type has
// to cover both names.
inline constexpr uint16_t kType2004 = 2004, kType1018 = 1018;

// Game data of the look-at, transform, draw and contact callbacks.
namespace look_data {

// The number in braces is the guest address of a float, not its value. Neighbouring words lie 4
// bytes apart: 0x800A8AA4 + 4 gives kYawLow at 0x800A8AA8.
inline constexpr Global<float> kEyeShare{0x800A8AA4};  // of the collision height
inline constexpr Global<float> kYawLow{0x800A8AA8};
inline constexpr Global<float> kYawHigh{0x800A8AAC};
// Type 2003 has a pitch pair of its own, but there is only one yaw pair here, with no variant for
// that type.
inline constexpr Global<float> kPitchLow2003{0x800A8AB0};
inline constexpr Global<float> kPitchHigh2003{0x800A8AB4};
inline constexpr Global<float> kPitchLow{0x800A8AB8};
inline constexpr Global<float> kPitchHigh{0x800A8ABC};
inline constexpr Global<float> kShareRate{0x800A8AC0};
inline constexpr Global<float> kFlashColour{0x800A8C18};
inline constexpr Global<float> kFlashAlpha{0x800A8C1C};  // times the timer
// A different guest word from draw_data::kHalfAngle at 0x800A7CBC, so a change to one does not
// reach the other.
inline constexpr Global<float> kHalfHeading{0x800A8C28};
inline constexpr Global<float> kFadeRate{0x800A8CF8};
inline constexpr Global<float> kFadeStart{0x800A8CFC};
// A compile-time number, unlike its neighbours: changing the guest data does not move it.
// goal_data::kWanderMaxLength has the same value but is a separate constant.
inline constexpr float kFarthest = 20000.0f;
}  // namespace look_data

// Bank header (entry 0 of the animation bank's offset block).
namespace bank_header {

inline constexpr guest::Field<int8_t> first_head_node{0x18};
// The byte must be read as signed: 0xFF then gives -1, where an unsigned read would give 255 and
// miss the test for none.
inline constexpr guest::Field<int8_t> last_head_node{0x19};  // -1 none
inline constexpr guest::Field<int8_t> head_nodes{0x1A};      // sharing the turn
}  // namespace bank_header

// Game data of the steering states: turn rates, limits and ranges.
namespace steer_data {

inline constexpr Global<float> kSwimHuntFar{0x800A8B3C};
// Turn rates mostly come as three successive words, plain, 1009 and boost, here 0x800A8B40,
// 0x800A8B44 and 0x800A8B48. kFacing has only the first two.
inline constexpr Global<float> kSwimTurn{0x800A8B40};
inline constexpr Global<float> kSwimTurn1009{0x800A8B44};
inline constexpr Global<float> kSwimTurnBoost{0x800A8B48};
inline constexpr Global<float> kSwimClimbShare{0x800A8B4C};
// The upper limit comes first here, the reverse of the low-then-high pairs in look_data, so
// address order does not tell which bound is which.
inline constexpr Global<float> kSwimClimbMax{0x800A8B50};
inline constexpr Global<float> kSwimClimbMin{0x800A8B54};
inline constexpr Global<float> kSwimPitchShare{0x800A8B58};
inline constexpr Global<float> kSwimPitchMax{0x800A8B5C};
inline constexpr Global<float> kSwimPitchMin{0x800A8B60};
inline constexpr Global<float> kHuntTurn{0x800A8B64};
inline constexpr Global<float> kHuntTurn1009{0x800A8B68};
inline constexpr Global<float> kHuntTurnBoost{0x800A8B6C};
inline constexpr Global<float> kHuntNear{0x800A8B70};
inline constexpr Global<float> kHuntNearFactor{0x800A8B74};
inline constexpr Global<float> kHuntPathFactor{0x800A8B78};
inline constexpr Global<float> kGoalTurn{0x800A8B7C};
inline constexpr Global<float> kGoalTurn1009{0x800A8B80};
inline constexpr Global<float> kGoalTurnBoost{0x800A8B84};
inline constexpr Global<float> kFacing{0x800A8B88};
inline constexpr Global<float> kFacing1009{0x800A8B8C};
// Kinds 3 and 7 are kGoalPathPoint and kGoalStandoff in goal_records.h.
inline constexpr Global<float> kReachPath{0x800A8B90};  // hunt kinds 3 and 7
inline constexpr Global<float> kReach{0x800A8B94};
inline constexpr Global<float> kReachGoalAdd{0x800A8B98};
// Negate this before comparing it with a signed angle: if the word held 0.5, the limit on that
// side would be -0.5. kTurnInPlaceRight needs no such step.
inline constexpr Global<float> kTurnInPlaceLeft{0x800A8B9C};  // magnitude of a negative angle
inline constexpr Global<float> kTurnInPlaceRight{0x800A8BA0};
inline constexpr Global<float> kHoldSideAngle{0x800A8BA4};
inline constexpr Global<float> kHoldSideTurn{0x800A8BA8};
inline constexpr Global<float> kHoldSideTurn1009{0x800A8BAC};
inline constexpr Global<float> kHoldSideTurnBoost{0x800A8BB0};
inline constexpr Global<float> kHoldTurn{0x800A8BB4};
inline constexpr Global<float> kHoldTurn1009{0x800A8BB8};
inline constexpr Global<float> kHoldTurnBoost{0x800A8BBC};
inline constexpr Global<float> kTauntLow2003{0x800A8BC0};
inline constexpr Global<float> kTauntHigh2003{0x800A8BC4};
inline constexpr Global<float> kTauntSkillA{0x800A8BC8};
inline constexpr Global<float> kTauntSkillB{0x800A8BCC};
inline constexpr Global<float> kTauntBase{0x800A8BD0};
// The addresses jump here from 0x800A8BD0 to 0x800A8C0C. Words in between belong to ground_data
// and death_data, such as kJumpTurn and kSquashUntil, so this list cannot be walked as one array.
inline constexpr Global<float> kTurnRate{0x800A8C0C};
inline constexpr Global<float> kTurnRate1009{0x800A8C10};
inline constexpr Global<float> kTurnRateBoost{0x800A8C14};
inline constexpr Global<float> kRouteTurn{0x800A8C2C};
inline constexpr Global<float> kRouteTurn1009{0x800A8C30};
inline constexpr Global<float> kRouteTurnBoost{0x800A8C34};
inline constexpr Global<float> kDodgeLinger{0x800A8C44};
inline constexpr Global<float> kAimDelayMax{0x800A8CD8};
inline constexpr Global<float> kAlertTurn{0x800A8CEC};
inline constexpr Global<float> kAlertTurn1009{0x800A8CF0};
inline constexpr Global<float> kAlertTurnBoost{0x800A8CF4};
}  // namespace steer_data

// Game data of the death and vanishing states.
namespace death_data {

inline constexpr Global<float> kSquashUntil{0x800A8BE4};
inline constexpr Global<float> kSquashEnd{0x800A8BE8};
inline constexpr Global<float> kSquashRate{0x800A8BEC};
// Despite its name this is a guest word like the others, and a literal 1.0f in its place would no
// longer follow the game data.
inline constexpr Global<float> kSquashOne{0x800A8BF0};
inline constexpr Global<float> kDeadLinger{0x800A8C00};
inline constexpr Global<float> kRisePhaseRate{0x800A8C78};
inline constexpr Global<float> kRiseWaveRate{0x800A8C7C};
inline constexpr Global<float> kRiseWave{0x800A8C80};
inline constexpr Global<float> kRiseBase{0x800A8C84};
inline constexpr Global<float> kRiseMax{0x800A8C88};
inline constexpr Global<float> kRiseMin{0x800A8C8C};
inline constexpr Global<float> kCountedSpeed{0x800A8CC0};
inline constexpr Global<float> kFadeLinger{0x800A8CCC};
}  // namespace death_data

// Game data of the swimming steps.
namespace swim_data {

inline constexpr Global<float> kOwnerSpeed{0x800A8DA0};
inline constexpr Global<float> kOwnerTurn{0x800A8DA4};
inline constexpr Global<float> kPreySpeed{0x800A8DA8};
inline constexpr Global<float> kPreyTurn{0x800A8DAC};
inline constexpr Global<float> kStrokeFrequency{0x800A8DB0};
inline constexpr Global<float> kStrokeOffset{0x800A8DB4};
inline constexpr Global<float> kStrokeAmplitude{0x800A8DB8};
inline constexpr Global<float> kTurnStrokeBase{0x800A8DBC};
inline constexpr Global<float> kTurnStrokeAmplitude{0x800A8DC0};
inline constexpr Global<float> kStrokeApproach{0x800A8DC4};
inline constexpr Global<float> kBobFrequency{0x800A8DC8};
inline constexpr Global<float> kBobAmplitude{0x800A8DCC};
inline constexpr Global<float> kCruiseClimbMax{0x800A8DD0};
inline constexpr Global<float> kCruiseClimbMin{0x800A8DD4};
inline constexpr Global<float> kCruiseGuard{0x800A8DD8};
inline constexpr Global<float> kBiteReach{0x800A8DDC};
inline constexpr Global<float> kBiteLeft{0x800A8DE0};  // magnitude of a negative angle
inline constexpr Global<float> kBiteRight{0x800A8DE4};
inline constexpr Global<float> kSpotRadiusLow{0x800A8DE8};
inline constexpr Global<float> kSpotRadiusHigh{0x800A8DEC};
inline constexpr Global<float> kSpotAngleLow{0x800A8DF0};
// This radius word lies between the two angle limits, so neither the radius nor the angle words
// form a consecutive low, high, add triple. Each has to be read by its own address.
inline constexpr Global<float> kSpotRadiusAdd{0x800A8DF4};
inline constexpr Global<float> kSpotAngleHigh{0x800A8DF8};
inline constexpr Global<float> kSpotAngleAdd{0x800A8DFC};
inline constexpr Global<float> kBaseLow{0x800A8E00};
inline constexpr Global<float> kBaseHigh{0x800A8E04};
inline constexpr Global<float> kBaseWeight{0x800A8E08};
inline constexpr Global<float> kRestLongest{0x800A8E34};
inline constexpr Global<float> kRestSpeed{0x800A8E38};
// Not next to kRestSpeed: ground_data's kWaitLow and kWaitHigh take up 0x800A8E3C and 0x800A8E40
// between them.
inline constexpr Global<float> kRestSpeedFlagged{0x800A8E44};
inline constexpr Global<float> kSteerClimbMax{0x800A8E58};
inline constexpr Global<float> kSteerClimbMin{0x800A8E5C};
}  // namespace swim_data

// Descriptor fields of the creature block read here.
namespace creature_desc {

inline constexpr guest::Field<uint32_t> drop_mask{0x20};
// Offset 0x48 is turret_desc::turn_rate in a kind-4 descriptor, so the descriptor must be known to
// be a creature's before this is read as a reach.
inline constexpr guest::Field<float> lunge_reach{0x48};  // of swim behaviour 5
// Shares its offset with turret_desc::view_range, so the same condition on the descriptor's kind
// applies.
inline constexpr guest::Field<float> aim_range{0x50};
}  // namespace creature_desc

}  // namespace game::actor
