// Values of the game's data image that the movement steps, the view sway and
// bob and the movement state updates read (0x800A8344..0x800A8624), and the
// movement parameter records of the game data. Each routine reads its own
// copies; the values come from the user's ROM.
#pragma once

#include <cstdint>

#include "game/records/player/turn_look.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"

namespace game::player {

using guest::Global;
}

namespace game::player {

// PlanarMoveParams (game data, 36 bytes): the planar movement step's rates.
struct PlanarMoveParams {
  static constexpr guest::Field<float> forward_accel{0x00};  // per unit of forward axis
  static constexpr guest::Field<float> forward_limit{0x04};
  static constexpr guest::Field<float> forward_decel{0x08};
  static constexpr guest::Field<float> side_accel{0x0C};
  static constexpr guest::Field<float> side_limit{0x10};
  static constexpr guest::Field<float> side_decel{0x14};
  static constexpr guest::Field<float> dash{0x18};
  static constexpr guest::Field<float> dash_decel{0x1C};
  static constexpr guest::Field<int16_t> stroke_sound{0x22};  // read only from the swimming record
  static constexpr uint32_t size = 36;
};
inline constexpr uint32_t kPlanarWalk = 0x800ADB74;    // walking and in the air
inline constexpr uint32_t kPlanarNarrow = 0x800ADBBC;  // walking in a narrow place
inline constexpr uint32_t kPlanarSwim = 0x800ADBF8;    // swimming at a surface
static_assert(kPlanarSwim + PlanarMoveParams::stroke_sound.off == 0x800ADC1A);

// OrientedMoveParams (game data, 36 bytes): under water and moving freely.
struct OrientedMoveParams {
  static constexpr guest::Field<float> accel{0x00};  // forward and side, per unit of axis
  static constexpr guest::Field<float> limit{0x04};  // also the sink compensation's reference speed
  static constexpr guest::Field<float> decel{0x08};
  static constexpr guest::Field<float> dash{0x0C};
  static constexpr guest::Field<float> dash_decel{0x10};
  static constexpr guest::Field<float> rise_accel{0x14};  // while jump is held
  static constexpr guest::Field<float> rise_limit{0x18};
  static constexpr guest::Field<float> stroke{0x1C};  // added to the vertical velocity
  static constexpr guest::Field<int16_t> stroke_sound{0x22};
  static constexpr uint32_t size = 36;
};
inline constexpr uint32_t kOrientedSwim = 0x800ADC1C;
static_assert(kOrientedSwim + OrientedMoveParams::stroke_sound.off == 0x800ADC3E);

namespace move {

// --- movement physics ---
inline constexpr Global<float> jump_air_time{0x800A8344};  // a jump is refused once air_time exceeds it
inline constexpr Global<float> forward_ratio{0x800A8348};  // the size ratio while not resized
inline constexpr Global<float> side_ratio{0x800A834C};
inline constexpr Global<float> forward_over{0x800A8350};   // braking factor above the limit
inline constexpr Global<float> forward_angle{0x800A8354};  // added to the heading
inline constexpr Global<float> side_over{0x800A8358};
inline constexpr Global<float> side_angle{0x800A835C};  // taken off the heading
inline constexpr Global<float> back_dash{0x800A8360};
inline constexpr Global<float> dash_angle{0x800A8364};
inline constexpr Global<float> side_dash_plus{0x800A8368};
inline constexpr Global<float> side_dash_minus{0x800A836C};
inline constexpr Global<float> side_dash_decel{0x800A8370};
inline constexpr Global<float> side_dash_angle{0x800A8374};
inline constexpr Global<float> dash_cooldown{0x800A8378};
inline constexpr Global<float> oriented_forward_over{0x800A837C};
inline constexpr Global<float> oriented_side_over{0x800A8380};
inline constexpr Global<float> oriented_side_minus{0x800A8384};  // side limit factor by the axis sign
inline constexpr Global<float> oriented_side_plus{0x800A8388};
inline constexpr Global<float> oriented_back_dash{0x800A838C};
inline constexpr Global<float> oriented_side_dash_plus{0x800A8390};
inline constexpr Global<float> oriented_side_dash_minus{0x800A8394};
inline constexpr Global<float> oriented_side_dash_decel{0x800A8398};
inline constexpr Global<float> sink_reference{0x800A839C};
inline constexpr Global<float> roll_side{0x800A83A0};
inline constexpr Global<float> roll_turn{0x800A83A4};
inline constexpr Global<float> roll_gain{0x800A83A8};
inline constexpr Global<float> oriented_cooldown{0x800A83AC};

// --- view sway and bob: settling ---
inline constexpr Global<float> settle_sway_rate{0x800A83B0};
inline constexpr Global<float> settle_rate_max{0x800A83B4};
inline constexpr Global<float> settle_amplitude_max{0x800A83B8};
inline constexpr Global<float> settle_rate_decay{0x800A83BC};
inline constexpr Global<float> settle_amplitude_decay{0x800A83C0};
inline constexpr Global<float> settle_amplitude_snap{0x800A83C4};  // both snap to 0 below it
inline constexpr Global<float> settle_phase{0x800A83C8};
inline constexpr Global<float> settle_ratio{0x800A83CC};      // size ratio while not resized
inline constexpr Global<float> settle_eye_scale{0x800A83D0};  // times the descriptor's height
inline constexpr Global<float> settle_ratio_bare{0x800A83D4};
inline constexpr Global<float> settle_eye_bare{0x800A83D8};  // without a descriptor
inline constexpr Global<float> settle_bob_height{0x800A83DC};
inline constexpr Global<float> settle_eye_rate{0x800A83E0};
inline constexpr Global<float> settle_bob_side{0x800A83E4};
inline constexpr Global<float> settle_bob_angle{0x800A83E8};

// --- view sway and bob: walking ---
inline constexpr Global<float> walk_sway_rate{0x800A83EC};
inline constexpr Global<float> walk_back_amplitude{0x800A83F0};
inline constexpr Global<float> walk_amplitude{0x800A83F4};
inline constexpr Global<float> walk_amplitude_max{0x800A83F8};
inline constexpr Global<float> walk_phase_step{0x800A83FC};
inline constexpr Global<float> walk_phase{0x800A8400};
inline constexpr Global<float> walk_ratio{0x800A8404};
inline constexpr Global<float> walk_eye_scale{0x800A8408};
inline constexpr Global<float> walk_ratio_bare{0x800A840C};
inline constexpr Global<float> walk_eye_bare{0x800A8410};
inline constexpr Global<float> walk_dip_ratio{0x800A8414};  // the dip's sign test
inline constexpr Global<float> walk_dip{0x800A8418};
inline constexpr Global<float> walk_dip_ratio_minus{0x800A841C};
inline constexpr Global<float> walk_dip_ratio_plus{0x800A8420};
inline constexpr Global<float> walk_eye_rate{0x800A8424};
inline constexpr Global<float> walk_side_ratio{0x800A8428};
inline constexpr Global<float> walk_side{0x800A842C};
inline constexpr Global<float> walk_side_angle{0x800A8430};
inline constexpr Global<float> walk_roll_sway{0x800A8434};

// --- ground and air states ---
inline constexpr Global<float> stand_turn_left{0x800A8460};  // heading change of this frame
inline constexpr Global<float> stand_turn_right{0x800A8464};
inline constexpr Global<float> jump_hold_time{0x800A8490};
inline constexpr Global<float> jump_rise{0x800A8494};  // times the descriptor's jump strength
inline constexpr Global<float> land_below{0x800A84C0};
inline constexpr Global<float> land_above{0x800A84C4};

// --- swimming ---
inline constexpr Global<float> dive_pitch{0x800A84F0};
inline constexpr Global<float> dive_below{0x800A84F4};
inline constexpr Global<float> float_depth{0x800A84F8};  // times the eye height
inline constexpr Global<float> surface_sway_1{0x800A84FC};
inline constexpr Global<float> surface_sway{0x800A8500};
inline constexpr Global<float> surface_sway_2{0x800A8504};
inline constexpr Global<float> surface_sway_3{0x800A8508};
inline constexpr Global<float> surface_jump{0x800A850C};  // the jump out in multi-player
inline constexpr Global<float> surface_fast{0x800A8510};
inline constexpr Global<float> surface_slow{0x800A8514};
inline constexpr Global<float> surface_stroke_speed{0x800A8518};
inline constexpr Global<float> surface_stroke_period{0x800A851C};
inline constexpr Global<float> under_sway_1{0x800A8548};
inline constexpr Global<float> under_sway{0x800A854C};
inline constexpr Global<float> under_sway_2{0x800A8550};
inline constexpr Global<float> under_sway_3{0x800A8554};
inline constexpr Global<float> under_fast{0x800A8558};
inline constexpr Global<float> under_slow{0x800A855C};
inline constexpr Global<float> under_stroke_speed{0x800A8560};
inline constexpr Global<float> under_stroke_period{0x800A8564};
inline constexpr Global<float> under_stroke_restart{0x800A8568};  // the timer restarts below it

// --- climbing ---
inline constexpr Global<float> climb_lean{0x800A8594};
inline constexpr Global<float> climb_look{0x800A8598};
inline constexpr Global<float> climb_look_down{0x800A859C};
inline constexpr Global<float> climb_look_up{0x800A85A0};
inline constexpr Global<float> climb_turn{0x800A85A4};
inline constexpr Global<float> climb_turn_minus{0x800A85A8};
inline constexpr Global<float> climb_turn_plus{0x800A85AC};
inline constexpr Global<float> climb_top{0x800A85B0};
inline constexpr Global<float> climb_top_below{0x800A85B4};
inline constexpr Global<float> climb_top_scale{0x800A85B8};
inline constexpr Global<float> climb_top_base{0x800A85BC};
inline constexpr Global<float> climb_top_angle{0x800A85C0};
inline constexpr Global<float> climb_top_ease{0x800A85C4};
inline constexpr Global<float> climb_bottom_below{0x800A85C8};
inline constexpr Global<float> climb_bottom_scale{0x800A85CC};
inline constexpr Global<float> climb_bottom_base{0x800A85D0};
inline constexpr Global<float> climb_bottom_angle{0x800A85D4};
inline constexpr Global<float> climb_bottom_ease{0x800A85D8};
inline constexpr Global<float> climb_bottom{0x800A85DC};
inline constexpr Global<float> climb_pitch_min{0x800A85E0};
inline constexpr Global<float> climb_pitch_gain{0x800A85E4};
inline constexpr Global<float> climb_jump_angle{0x800A85E8};
inline constexpr Global<float> climb_jump_push{0x800A85EC};
inline constexpr Global<float> climb_roll_phase{0x800A85F0};
inline constexpr Global<float> climb_accel{0x800A85F4};
inline constexpr Global<float> climb_limit{0x800A85FC};
inline constexpr Global<float> climb_decel{0x800A8600};
inline constexpr Global<float> climb_side_accel{0x800A8604};
inline constexpr Global<float> climb_side_minus{0x800A8608};
inline constexpr Global<float> climb_side_plus{0x800A860C};
inline constexpr Global<float> climb_side_decel{0x800A8610};
inline constexpr Global<float> climb_cycle{0x800A8614};
inline constexpr Global<float> climb_cycle_speed{0x800A8618};
inline constexpr Global<float> climb_side_angle{0x800A861C};
inline constexpr Global<float> climb_forward_angle{0x800A8620};

// --- launch arc ---
inline constexpr Global<float> arc_height{0x800A8624};
}  // namespace move

// The turn-and-look constants of the six movement state updates.
inline constexpr TurnLookConstants kStandTurnLook{{0x800A8438}, {0x800A843C}, {0x800A8440}, {0x800A8444}, {0x800A8448},
                                                  {0x800A844C}, {0x800A8450}, {0x800A8454}, {0x800A8458}, {0x800A845C}};
inline constexpr TurnLookConstants kWalkTurnLook{{0x800A8468}, {0x800A846C}, {0x800A8470}, {0x800A8474}, {0x800A8478},
                                                 {0x800A847C}, {0x800A8480}, {0x800A8484}, {0x800A8488}, {0x800A848C}};
inline constexpr TurnLookConstants kAirTurnLook{{0x800A8498}, {0x800A849C}, {0x800A84A0}, {0x800A84A4}, {0x800A84A8},
                                                {0x800A84AC}, {0x800A84B0}, {0x800A84B4}, {0x800A84B8}, {0x800A84BC}};
inline constexpr TurnLookConstants kSurfaceTurnLook{{0x800A84C8}, {0x800A84CC}, {0x800A84D0}, {0x800A84D4},
                                                    {0x800A84D8}, {0x800A84DC}, {0x800A84E0}, {0x800A84E4},
                                                    {0x800A84E8}, {0x800A84EC}};
inline constexpr TurnLookConstants kUnderwaterTurnLook{{0x800A8520}, {0x800A8524}, {0x800A8528}, {0x800A852C},
                                                       {0x800A8530}, {0x800A8534}, {0x800A8538}, {0x800A853C},
                                                       {0x800A8540}, {0x800A8544}};
inline constexpr TurnLookConstants kFreeMoveTurnLook{{0x800A856C}, {0x800A8570}, {0x800A8574}, {0x800A8578},
                                                     {0x800A857C}, {0x800A8580}, {0x800A8584}, {0x800A8588},
                                                     {0x800A858C}, {0x800A8590}};

// Pressed and held action bits of the movement.
inline constexpr uint32_t kActionSideDashPlus = 0x01, kActionSideDashMinus = 0x02;
inline constexpr uint32_t kActionDashBack = 0x04, kActionDashForward = 0x08, kActionJump = 0x10;

// Animation ids the movement states request.
inline constexpr int32_t kAnimStill = 1, kAnimIdleSwim = 20;
inline constexpr int32_t kAnimWalk = 2010, kAnimWalkBack = 2015, kAnimLand = 2040;
inline constexpr int32_t kAnimSwimFast = 2210, kAnimSwimBack = 2215;
inline constexpr int32_t kAnimNarrowStand = 2600, kAnimNarrowWalk = 2610, kAnimNarrowBack = 2615;
inline constexpr int32_t kAnimClimbStill = 2620, kAnimClimbUp = 2630;
inline constexpr int32_t kAnimTurnRight = 2900, kAnimTurnLeft = 2910;
inline constexpr int32_t kAnimOneShotA = 4400, kAnimOneShotB = 4405, kAnimSwimStroke = 4420;

}  // namespace game::player
