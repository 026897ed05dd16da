// The records and game data of creatures' hit reaction: the guest words that the routines of
// game/actor/creature_reactions.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

using guest::Field;
using guest::Global;

// Hit flags of a HitRecord (and the controller's copy of the last hit kind).
inline constexpr uint32_t kHitLight = 0x80000;
inline constexpr uint32_t kHitHeavy = 0x100000;
inline constexpr uint32_t kHitBlast = 0x200000;
inline constexpr uint32_t kHitBlastVariant = 0x400000;
inline constexpr uint32_t kHitKindMask = 0x780000;

// Creature behaviour words read here (controller offsets).
namespace reaction {

inline constexpr Field<float> pitch{0x154};  // flyers
inline constexpr Field<float> bank{0x158};
inline constexpr Field<uint32_t> holder{0x154};     // held objects: the actor holding it
inline constexpr Field<int32_t> start_anim{0x154};  // actor_anim_start_reset's animation id
inline constexpr Field<float> tilt{0x154};          // turrets
inline constexpr Field<uint32_t> linked{0x15C};     // a holder's carried actor
inline constexpr Field<float> turn_rate{0x160};
inline constexpr Field<float> rest_scale{0x164};
inline constexpr Field<float> wander_timer{0x16C};
inline constexpr Field<float> retarget_timer{0x170};
inline constexpr Field<uint32_t> behaviour_flags{0x188};
inline constexpr Field<float> rise_speed{0x1B0};
inline constexpr Field<int8_t> hurt_counter{0x1C4};  // a hurt sound needs 11 or more
}  // namespace reaction

// Game data of the hit reaction.
namespace reaction_data {

inline constexpr Global<float> kScorePerHitPoint{0x800A8AD0};
inline constexpr Global<float> kKnockHorizontal{0x800A8AD8};
inline constexpr Global<float> kKnockVertical{0x800A8ADC};
inline constexpr Global<float> kCooldownHigh{0x800A8C48};
inline constexpr Global<float> kCooldown[3] = {{0x800A8C4C}, {0x800A8C50}, {0x800A8C54}};  // pain x k0 x k1 + k2
inline constexpr Global<float> kStagger[3] = {{0x800A8C58}, {0x800A8C5C}, {0x800A8C60}};
inline constexpr Global<float> kPainTimer[3] = {{0x800A8CB0}, {0x800A8CB4}, {0x800A8CB8}};
}  // namespace reaction_data

// Game data of the walking creatures' callbacks.
namespace ground_data {

struct TurnRate {
  Global<float> base, base_1009, slow;
};
inline constexpr TurnRate kJumpTurn{{0x800A8BD4}, {0x800A8BD8}, {0x800A8BDC}};
inline constexpr Global<float> kEvadeAbove{0x800A8BE0};
inline constexpr TurnRate kNoiseTurn{{0x800A8C38}, {0x800A8C3C}, {0x800A8C40}};
inline constexpr Global<float> kReleaseFrames{0x800A8C64};
inline constexpr TurnRate kCarryTurn{{0x800A8C68}, {0x800A8C6C}, {0x800A8C70}};
inline constexpr Global<float> kCarryTurnLast{0x800A8C74};
inline constexpr Global<float> kTimerCap{0x800A8CBC};
inline constexpr Global<float> kRiseLimit{0x800A8CC4};
inline constexpr Global<float> kRiseTime{0x800A8CC8};
inline constexpr TurnRate kSteerTurn{{0x800A8CE0}, {0x800A8CE4}, {0x800A8CE8}};
inline constexpr Global<float> kWaitLow{0x800A8E3C};
inline constexpr Global<float> kWaitHigh{0x800A8E40};
}  // namespace ground_data

// Game data of the flying creatures' callbacks.
namespace flyer_data {

inline constexpr Global<float> kFleeWaitHigh{0x800A8CD0};
inline constexpr Global<float> kFleeSize{0x800A8CD4};
inline constexpr Global<float> kPitchScale{0x800A8D10};
inline constexpr Global<float> kPitchHigh{0x800A8D14};
inline constexpr Global<float> kPitchLow{0x800A8D18};
inline constexpr Global<float> kBankScale{0x800A8D1C};
inline constexpr Global<float> kBankHigh{0x800A8D20};
inline constexpr Global<float> kBankLow{0x800A8D24};
inline constexpr Global<float> kClimbScale{0x800A8D28};
inline constexpr Global<float> kClimbHigh{0x800A8D2C};
inline constexpr Global<float> kClimbLow{0x800A8D30};
inline constexpr Global<float> kRetargetWait{0x800A8D34};
inline constexpr Global<float> kEnterWanderLow{0x800A8D38};
inline constexpr Global<float> kEnterWanderHigh{0x800A8D3C};
inline constexpr Global<float> kLevelRate{0x800A8D40};
inline constexpr Global<float> kChaseNear{0x800A8D5C};
inline constexpr Global<float> kChaseLate{0x800A8D60};
inline constexpr Global<float> kSmoothScale{0x800A8D68};
inline constexpr Global<float> kSmoothHigh{0x800A8D6C};
inline constexpr Global<float> kSmoothLow{0x800A8D70};
inline constexpr Global<float> kPulseRate{0x800A8D74};
inline constexpr Global<float> kPulse[5] = {{0x800A8D78}, {0x800A8D7C}, {0x800A8D80}, {0x800A8D84}, {0x800A8D88}};
inline constexpr Global<float> kScaleRate{0x800A8D8C};
inline constexpr Global<float> kWanderTimerLow{0x800A8D90};
inline constexpr Global<float> kWanderTimerHigh{0x800A8D94};
inline constexpr Global<float> kWanderLow{0x800A8D98};
inline constexpr Global<float> kWanderHigh{0x800A8D9C};
inline constexpr Global<float> kEnterTime{0x800A8E0C};
inline constexpr Global<float> kEnterTurn{0x800A8E10};
inline constexpr Global<float> kDiveRate{0x800A8E14};
inline constexpr Global<float> kDiveTurn{0x800A8E18};
inline constexpr Global<float> kDiveBeat{0x800A8E1C};
inline constexpr Global<float> kDiveHigh{0x800A8E20};
inline constexpr Global<float> kDiveLow{0x800A8E24};
inline constexpr Global<float> kDiveAfter{0x800A8E28};
inline constexpr Global<float> kDiveNear{0x800A8E2C};
inline constexpr Global<float> kDiveLate{0x800A8E30};
inline constexpr Global<float> kHoverBeat{0x800A8E48};
inline constexpr Global<float> kHoverTurn{0x800A8E4C};
inline constexpr Global<float> kHoverHigh{0x800A8E50};
inline constexpr Global<float> kHoverLow{0x800A8E54};
}  // namespace flyer_data

// Turret tuning of a kind-4 descriptor.
namespace turret_desc {

inline constexpr Field<float> turn_rate{0x48};  // turn and tilt
inline constexpr Field<float> yaw_limit{0x4C};  // around the rest direction
inline constexpr Field<float> view_range{0x50};
inline constexpr Field<float> view_angle{0x54};
inline constexpr Field<float> fire_range{0x58};
inline constexpr Field<float> fire_angle{0x5C};
inline constexpr Field<uint8_t> mode_in_view{0x74};
inline constexpr Field<uint8_t> mode_idle{0x75};
}  // namespace turret_desc

// Game data of the held objects and turrets.
namespace held_data {

inline constexpr uint32_t kCarryPoints[2] = {0x800B0958, 0x800B0968};  // word part index, then a point
inline constexpr Field<uint32_t> carry_part{0x00};
inline constexpr uint32_t carry_point = 0x04;
inline constexpr uint32_t kCarryState = 0x800ECC9C;  // byte among the mover's parameters: 2 thrown
inline constexpr Global<float> kGravity{0x800ECCA0};
inline constexpr Global<float> kViewFactor{0x800A8F3C};
inline constexpr Global<float> kFireFactor{0x800A8F40};
inline constexpr Global<float> kEyeFactor{0x800A8F44};
inline constexpr Global<float> kYawUnlimited{0x800A8F48};
inline constexpr Global<float> kMidpoint{0x800A8F54};
inline constexpr Global<float> kDropSpeed{0x800A8F70};  // holder not throwing
inline constexpr Global<float> kDropLift{0x800A8F74};
inline constexpr Global<float> kTimeLow{0x800A8F78};
inline constexpr Global<float> kTimeHigh{0x800A8F7C};
inline constexpr Global<float> kArc{0x800A8F80};
inline constexpr Global<float> kBlindSpeed{0x800A8F84};  // throwing without a target
inline constexpr Global<float> kBlindLift{0x800A8F88};
inline constexpr Global<float> kExtraLift{0x800A8F8C};
inline constexpr Global<float> kHeadingOffset{0x800A8F90};
}  // namespace held_data

}  // namespace game::actor
