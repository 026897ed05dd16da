// The records and game data of game/behaviour/special_families.h's routines (special families): the guest words they
// read and write.
#pragma once

#include <cstdint>

#include "game/records/actor/actor.h"
#include "game/records/actor/creature_moves.h"
#include "game/records/behaviour/creature_words.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::behaviour {

namespace families {

using guest::ArrayField;
using guest::Field;
using guest::Global;

// The ActorMoveReport fields beyond creature::report's.
namespace report {

using namespace creature::report;
inline constexpr auto goal_angle = ActorGoal::angle;
inline constexpr auto target_point = in_target(ActorGoal::point[0]);  // three floats
inline constexpr auto target_flat_distance = in_target(ActorGoal::distance_flat);
}  // namespace report

// Controller words every family here uses as the creatures do.
using creature::pitch;
using creature::turn_rate;
inline constexpr auto cruise_speed = game::actor::ActorStateController::anim_speed_factor;  // the flyers' speed
inline constexpr auto target = game::actor::ActorStateController::steer_object;             // +0x78
// The point the move steers to without a goal actor, and the one before it.
inline constexpr auto aim_point = game::actor::ActorStateController::home_point;
inline constexpr auto aim_floor = game::actor::ActorStateController::home_floor;
inline constexpr auto previous_aim = game::actor::ActorStateController::behaviour_point;
// Of the ActorDescriptor: the attack range, and the mask actor_drop_items takes.
inline constexpr auto desc_attack_range = game::actor::creature_desc::lunge_reach;
inline constexpr auto desc_drop_mask = game::actor::creature_desc::drop_mask;

inline constexpr uint32_t kHitKindPlain = 0x80000;  // the HitRecord kind bits of every hit here
inline constexpr uint32_t kPush25_6 = 0x41CCCCCC;   // 25.6 as the game's literal
inline constexpr int32_t kTypeEffect = 1000;        // status effect 4, and the circling flyer's own type
inline constexpr int32_t kTypePushable = 1205;      // pushed by the boss and the bumper

// Shared chase step (state 4).
namespace chase {

inline constexpr Field<int32_t> mode{0x180};          // 0 or 1: 17, 19 and the retreat only in 1
inline constexpr Field<int32_t> action_limit{0x184};  // actions before a weakened actor retreats
inline constexpr Field<int32_t> action_count{0x188};  // chosen states entered since the last retreat
inline constexpr Global<float> kAngle18Neg{0x800AA614};
inline constexpr Global<float> kAngle18Pos{0x800AA618};
inline constexpr Global<float> kRetreatLow{0x800AA61C};   // fraction of the maximum
inline constexpr Global<float> kRetreatHigh{0x800AA620};  // fraction of the maximum
inline constexpr Global<float> kLimitA{0x800AA624};
inline constexpr Global<float> kLimitB{0x800AA628};
}  // namespace chase

// Status effect 4 (damage over time): the effect actor's words.
namespace status4 {

inline constexpr uint32_t kStateTable = 0x800B2EA8;
inline constexpr Field<int32_t> colour_a{0x17C};
inline constexpr Field<int32_t> colour_b{0x180};
inline constexpr Field<float> damage_timer{0x18C};
inline constexpr Field<uint32_t> source{0x190};
inline constexpr Field<uint32_t> victim{0x194};
inline constexpr Field<int32_t> hit_index{0x198};
inline constexpr Field<uint32_t> object{0x19C};  // the striking object, freed once posed
inline constexpr Field<int32_t> anchor{0x1A0};   // 1 the victim's position, 0 shifted by nodes 6 and 7
inline constexpr Global<float> kSizeA{0x800AA508};
inline constexpr Global<float> kSizeB{0x800AA50C};
inline constexpr Global<float> kSizeC{0x800AA510};
inline constexpr Global<float> kPitch{0x800AA568};
inline constexpr Global<float> kHalf{0x800AA56C};  // heading and height factor
inline constexpr Global<float> kLiftBase{0x800AA570};
inline constexpr Global<float> kLiftHealth{0x800AA574};
inline constexpr Global<float> kTimerRate{0x800AA578};
inline constexpr Global<float> kPeriod{0x800AA57C};
}  // namespace status4

// Circling flyer.
namespace flyer {

inline constexpr Field<float> altitude{0x8C};
inline constexpr Field<float> repick_timer{0x17C};
inline constexpr Field<uint32_t> circled{0x180};
// The nine constants of a circle pick: radius lerp, radius add, turn add,
// turn lerp, altitude factor, altitude lerp.
struct CirclePick {
  uint32_t r1, r2, r3, a4, a5, a6, h7, h8, h9;
};
inline constexpr CirclePick kCircleStep{0x800AA314, 0x800AA318, 0x800AA320, 0x800AA328, 0x800AA31C,
                                        0x800AA324, 0x800AA334, 0x800AA32C, 0x800AA330};
inline constexpr CirclePick kCircleEnter{0x800AA364, 0x800AA368, 0x800AA370, 0x800AA378, 0x800AA36C,
                                         0x800AA374, 0x800AA384, 0x800AA37C, 0x800AA380};
inline constexpr Global<float> kCircleRate{0x800AA308};
inline constexpr Global<float> kCircleSpeed{0x800AA30C};
inline constexpr Global<float> kCircleTurn{0x800AA310};
inline constexpr Global<float> kRepick1000Low{0x800AA338};
inline constexpr Global<float> kRepick1000High{0x800AA33C};
inline constexpr Global<float> kRepickLow{0x800AA340};
inline constexpr Global<float> kRepickHigh{0x800AA344};
inline constexpr Global<float> kCircleMinTime{0x800AA348};
inline constexpr Global<float> kCircleNear{0x800AA34C};
inline constexpr Global<float> kCircleMaxTime{0x800AA350};
inline constexpr Global<float> kInitTurn{0x800AA354};
inline constexpr Global<float> kChaseRate{0x800AA358};
inline constexpr Global<float> kChaseSpeed{0x800AA35C};
inline constexpr Global<float> kChaseTurn{0x800AA360};
inline constexpr Global<float> kEnter1000Low{0x800AA388};
inline constexpr Global<float> kEnter1000High{0x800AA38C};
inline constexpr Global<float> kEnterLow{0x800AA390};
inline constexpr Global<float> kEnterHigh{0x800AA394};
inline constexpr Global<float> kFlySpeed{0x800AA398};
inline constexpr Global<float> kFlyTurn{0x800AA39C};
}  // namespace flyer

// Diving flyer.
namespace diver {

inline constexpr Field<float> stalk_height{0x6C};
inline constexpr Field<float> altitude{0x8C};
inline constexpr Field<float> repick_timer{0x17C};
inline constexpr Field<uint32_t> circled{0x180};
inline constexpr Field<int32_t> landed{0x184};
inline constexpr Field<float> strike_x{0x188};
inline constexpr Field<float> strike_y{0x18C};
inline constexpr Field<float> strike_z{0x190};
// pitch scale, roll scale, climb factor, vertical speed max and min.
struct Steer {
  uint32_t s1, s2, s3, s4, s5;
};
inline constexpr Steer kSteerOwn{0x800AA480, 0x800AA484, 0x800AA488, 0x800AA48C, 0x800AA490};
inline constexpr Steer kSteerStalk{0x800AA3CC, 0x800AA3D0, 0x800AA3D4, 0x800AA3D8, 0x800AA3DC};
inline constexpr Steer kSteerCircle{0x800AA3FC, 0x800AA400, 0x800AA404, 0x800AA408, 0x800AA40C};
// radius lerp, radius add, turn add, turn lerp, altitude span D, fixed altitude F.
struct CirclePick {
  uint32_t r1, r2, r3, a4, a5, a6, d7, f8;
};
inline constexpr CirclePick kCircleStep{0x800AA410, 0x800AA414, 0x800AA41C, 0x800AA424,
                                        0x800AA418, 0x800AA420, 0x800AA42C, 0x800AA428};
inline constexpr CirclePick kCircleEnter{0x800AA454, 0x800AA458, 0x800AA460, 0x800AA468,
                                         0x800AA45C, 0x800AA464, 0x800AA470, 0x800AA46C};
inline constexpr uint32_t kPitchRate = 0x3D8EFA36;  // 4 degrees
inline constexpr uint32_t kRollRate = 0x3E32B8C4;   // 10 degrees
inline constexpr Global<float> kStrikeXLow{0x800AA3A0};
inline constexpr Global<float> kStrikeXHigh{0x800AA3A4};
inline constexpr Global<float> kStrikeZLow{0x800AA3A8};
inline constexpr Global<float> kStrikeZHigh{0x800AA3AC};
inline constexpr Global<float> kStalkRise{0x800AA3B0};
inline constexpr Global<float> kStalkSink{0x800AA3B4};
inline constexpr Global<float> kStalkLevel{0x800AA3B8};
inline constexpr Global<float> kStalkTurn{0x800AA3BC};
inline constexpr Global<float> kStalkFixed{0x800AA3C0};
inline constexpr Global<float> kStalkSpan{0x800AA3C4};
inline constexpr Global<float> kStalkHeight{0x800AA3C8};
inline constexpr Global<float> kDiveTime{0x800AA3E0};
inline constexpr Global<float> kDiveNeg{0x800AA3E4};
inline constexpr Global<float> kDivePos{0x800AA3E8};
inline constexpr Global<float> kDiveAbove{0x800AA3EC};
inline constexpr Global<float> kCircleRate{0x800AA3F0};
inline constexpr Global<float> kCircleSpeed{0x800AA3F4};
inline constexpr Global<float> kCircleTurn{0x800AA3F8};
inline constexpr Global<float> kRepickLow{0x800AA430};
inline constexpr Global<float> kRepickHigh{0x800AA434};
inline constexpr Global<float> kCircleMinTime{0x800AA438};
inline constexpr Global<float> kCircleNear{0x800AA43C};
inline constexpr Global<float> kCircleMaxTime{0x800AA440};
inline constexpr Global<float> kFallPitch{0x800AA444};
inline constexpr Global<float> kFallDrag{0x800AA448};
inline constexpr Global<float> kInitTime{0x800AA44C};
inline constexpr Global<float> kInitTurn{0x800AA450};
inline constexpr Global<float> kEnterLow{0x800AA474};
inline constexpr Global<float> kEnterHigh{0x800AA478};
inline constexpr Global<float> kDeathVy{0x800AA47C};
inline constexpr Global<float> kAltFixed{0x800AA494};
inline constexpr Global<float> kAltSpan{0x800AA498};
}  // namespace diver

// Hovering wobbler.
namespace wobbler {

inline constexpr ArrayField<float, 3> spin{0x17C};       // pitch, heading, roll (radians)
inline constexpr ArrayField<float, 3> spin_rate{0x188};  // per frame, not frame-step scaled
inline constexpr Field<float> wait_low{0x194};
inline constexpr Field<float> wait_high{0x198};
inline constexpr Field<float> wait_timer{0x19C};
inline constexpr Field<int32_t> repeat_low{0x1A0};
inline constexpr Field<int32_t> repeat_high{0x1A4};
inline constexpr Field<int32_t> repeats{0x1A8};
inline constexpr Field<float> hover_height{0x1AC};  // absolute
inline constexpr Global<float> kNearBelow{0x800AA580};
inline constexpr Global<float> kNearAbove{0x800AA584};
inline constexpr Global<float> kHoverRising{0x800AA588};
inline constexpr Global<float> kHoverFalling{0x800AA58C};
inline constexpr Global<float> kHealthOne{0x800AA590};
inline constexpr Global<float> kSpinScale{0x800AA5A0};
// Per axis: the base rate and its health factor.
inline constexpr uint32_t kSpinBase[3] = {0x800AA59C, 0x800AA5A4, 0x800AA5AC};
inline constexpr uint32_t kSpinHurt[3] = {0x800AA594, 0x800AA598, 0x800AA5A8};
// A row of the health table: r below the threshold takes the wait and repeat ranges.
struct HealthRow {
  uint32_t threshold, wait_low, wait_high;  // threshold 0: the last row
  int32_t repeat_low, repeat_high;
  bool wait_low_zero;  // the row's wait_low is 0, not a constant
};
inline constexpr HealthRow kHealthRows[5] = {{0x800AA5B0, 0x800AA5B4, 0x800AA5B8, 2, 4, false},
                                             {0x800AA5BC, 0x800AA5C0, 0x800AA5C0, 2, 3, false},
                                             {0x800AA5C4, 0x800AA5C8, 0x800AA5CC, 2, 2, false},
                                             {0x800AA5D0, 0, 0x800AA5D4, 1, 1, true},
                                             {0, 0x800AA5D8, 0x800AA5DC, 3, 4, false}};
inline constexpr uint32_t kInitRate[3] = {0x800AA5E0, 0x800AA5E4, 0x800AA5E8};
inline constexpr Global<float> kInitWaitLow{0x800AA5EC};
inline constexpr Global<float> kInitWaitHigh{0x800AA5F0};
inline constexpr Global<float> kInitHover{0x800AA5F4};
inline constexpr Global<float> kDeadDelay{0x800AA5F8};
inline constexpr uint32_t kPush40_96 = 0x4223D70A;
inline constexpr uint32_t kDescKeepInUse = 0x20;  // descriptor flags14: actor flag 0x8000 stays when done
}  // namespace wobbler

// Arena boss and its device.
namespace boss {

inline constexpr Global<uint32_t> kBoss{0x800B329C};
inline constexpr Global<uint32_t> kDevice{0x800B32A0};
inline constexpr Global<uint32_t> kStartFloor{0x800B32A4};
inline constexpr Global<float> kRegenTimer{0x800B32A8};
inline constexpr uint32_t kStartPosition = 0x800ED1C8;  // three floats
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, kStartPosition, 12));
inline constexpr Field<int32_t> phase{0x17C};  // 1, then 2 once badly hurt
inline constexpr Field<float> cooldown{0x18C};
inline constexpr Field<int32_t> stage{0x17C};        // device: 0 off, 1..4 cycling
inline constexpr Field<int32_t> level{0x180};        // device: 0..24
inline constexpr Field<float> stage_timer{0x184};    // device
inline constexpr uint32_t kHeadingHome = 0x8000000;  // controller flag while it heads for its start
inline constexpr Global<float> kKnockY{0x800AA600};
inline constexpr Global<float> kKnockZ{0x800AA604};
inline constexpr Global<float> kKnockTurn{0x800AA608};
inline constexpr Global<float> kRegenTurn{0x800AA62C};
inline constexpr Global<float> kMeter04{0x800AA630};
inline constexpr Global<float> kMeter14{0x800AA634};
inline constexpr Global<float> kMeter18{0x800AA638};
inline constexpr Global<float> kRegenPeriod{0x800AA63C};
inline constexpr Global<float> kInitTurn{0x800AA640};
inline constexpr Global<float> kLimitA{0x800AA644};
inline constexpr Global<float> kLimitB{0x800AA648};
inline constexpr Global<float> kHurtFraction{0x800AA64C};
inline constexpr Global<float> kPhase2Fraction{0x800AA650};
inline constexpr Global<float> kTrackTurn{0x800AA654};
inline constexpr Global<float> kDeviceOnTime{0x800AA658};
inline constexpr Global<float> kDeviceOffTime{0x800AA65C};
inline constexpr Global<float> kReturnTurn{0x800AA660};
inline constexpr Global<float> kReturnNear{0x800AA664};
inline constexpr Global<float> kDeviceInitTime{0x800AA668};
inline constexpr Global<float> kStageTime{0x800AA66C};
}  // namespace boss

// Moving bumper.
namespace bumper {

inline constexpr Global<float> kPushY{0x800AA670};
inline constexpr Global<float> kPushZ{0x800AA674};
inline constexpr Global<float> kPushTurn{0x800AA678};
}  // namespace bumper

}  // namespace families

// Steps these families share (special_steps.cpp).
namespace family_steps {

// A per-frame step's ActorMoveReport and ActorHomeDelta on the guest stack.
struct MoveFrame {
  explicit MoveFrame(guest::Guest& g)
      : frame(g, families::report::size + game::actor::HomeDelta::size),
        report(frame.addr()),
        home(frame.addr(families::report::size)) {}
  guest::GuestFrame frame;
  uint32_t report, home;
};
}  // namespace family_steps

}  // namespace game::behaviour
