/*
 * Sets up one player whose movement can be worked out by hand and drives it frame by frame. set_up
 * writes the movement constants, the tables the math reads, the player with its descriptor, and
 * the recording fakes. A test then installs a routine with use_state, picks the state with
 * start_in, sets flags, axes and actions, and calls frame. Everything passes through guest memory:
 * the setters write fields of the player or its controller, player_update works on them, and
 * state, animation and f read the outcome.
 */
#include "tests/player/support/movement_fixture.h"

#include <cmath>

#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/math/approach.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/player/movement_data.h"
#include "game/records/player/player.h"
#include "game/records/player/state_table.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "tests/math/support/data_image.h"
#include "tests/support/data_image.h"

namespace playertest {

using game::actor::Actor;
using game::actor::ActorStateController;
using game::player::OrientedMoveParams;
using game::player::PlanarMoveParams;
using game::player::Player;
using game::player::PlayerStateEntry;
using game::player::TurnLookConstants;
using game::player::TurnLookParams;
using game::kernel::PlayerInput;
namespace move = game::player::move;

namespace {

// Writes the record as eight consecutive floats, so the order of the array is the record's layout.
// The static_assert ties the last one, index 7, to offset 0x1C; it does not catch two fields
// swapped in between.
void put_planar(tftest::DataImageWriter d, uint32_t at, float scale) {
  using namespace move_values;
  using P = PlanarMoveParams;
  const float v[] = {kAccel, kLimit, kDecel, kSideAccel, kSideLimit, kSideDecel, kDash, kDashDecel};
  // The scale touches just the forward and side limits, indices 1 and 4. The narrow record at 0.5
  // gets limits 2 and 1.5, the swimming one at 0.75 gets 3 and 2.25, while accelerations,
  // decelerations and dashes stay as in walking.
  for (uint32_t i = 0; i < 8; i++) d.put_f32(at + 4 * i, v[i] * (i == 1 || i == 4 ? scale : 1.0f));
  static_assert(P::dash_decel.off == 0x1C);
}

void put_turn_look(tftest::DataImageWriter d, const TurnLookConstants& c) {
  // k = 1, heading target h + turn axis, look target -look axis.
  d.put(c.zoom_slow, 0.0f);
  // Factors of 1 drop out of the products, which leaves the axis values themselves visible in the
  // result.
  d.put(c.base, 1.0f);
  d.put(c.turn_scale, 1.0f);
  d.put(c.turn_gain, 1.0f);
  d.put(c.look_scale, 1.0f);
  d.put(c.down_scale, 1.0f);
  d.put(c.up_scale, 1.0f);
  d.put(c.pitch_gain, 1.0f);
  d.put(c.pitch_low, -1.0f);
  d.put(c.pitch_high, 1.0f);
}

void put_move_data(tftest::DataImageWriter d) {
  using namespace move_values;
  using namespace game::player;
  d.put_f32(game::math::approach_data::kBrakeFactor, kBrakeFactor);
  d.put_f32(game::math::approach_data::kSnapRate, kSnapRate);
  put_planar(d, kPlanarWalk, 1.0f);
  put_planar(d, kPlanarNarrow, 0.5f);
  put_planar(d, kPlanarSwim, 0.75f);
  // The stroke sound is a 16-bit field outside the eight floats, so put_planar does not write it.
  // Of the planar records, swimming alone is given one here.
  d.put_u16(kPlanarSwim + PlanarMoveParams::stroke_sound.off, static_cast<uint16_t>(kSurfaceStrokeSound));
  using Q = OrientedMoveParams;
  // Same scheme as the planar record: the array order must follow the field order of
  // OrientedMoveParams, with stroke last at 0x1C.
  const float o[] = {kOAccel, kOLimit, kODecel, kODash, kODashDecel, kRiseAccel, kRiseLimit, kStroke};
  for (uint32_t i = 0; i < 8; i++) d.put_f32(kOrientedSwim + 4 * i, o[i]);
  static_assert(Q::stroke.off == 0x1C);
  d.put_u16(kOrientedSwim + Q::stroke_sound.off, static_cast<uint16_t>(kUnderStrokeSound));
  // Ground and swimming share the same numbers, so a result cannot tell which of the two records
  // was read.
  for (uint32_t t : {kTurnLookGround, kTurnLookSwim}) {
    d.put_f32(t + TurnLookParams::turn_factor.off, 1.0f);
    d.put_f32(t + TurnLookParams::turn_rate.off, kTurnRate);
    d.put_f32(t + TurnLookParams::pitch_rate.off, 0.5f);
    d.put_f32(t + TurnLookParams::pitch_rate_2.off, 1.0f);
    d.put_f32(t + TurnLookParams::pitch_range_down.off, 1.0f);
    d.put_f32(t + TurnLookParams::pitch_range_up.off, 1.0f);
  }
  // Each kind of movement has its own set of addresses, so every set used by a state under test
  // has to be listed here to get its values.
  for (const TurnLookConstants* c :
       {&kStandTurnLook, &kWalkTurnLook, &kAirTurnLook, &kSurfaceTurnLook, &kUnderwaterTurnLook, &kFreeMoveTurnLook})
    put_turn_look(d, *c);

  // Movement physics; angles 0, so forward and dashes move along +z.
  d.put(move::jump_air_time, kJumpAirTime);
  d.put(move::forward_ratio, 1.0f);
  d.put(move::side_ratio, 1.0f);
  d.put(move::forward_over, kForwardOver);
  d.put(move::side_over, kSideOver);
  d.put(move::back_dash, kBackDash);
  // The two sides differ (0.75 and 0.625), and both differ from the 0.5 of the backward dash, so a
  // mixed-up direction shows in the speed.
  d.put(move::side_dash_plus, kSideDashPlus);
  d.put(move::side_dash_minus, kSideDashMinus);
  d.put(move::side_dash_decel, kSideDashDecel);
  d.put(move::dash_cooldown, kDashCooldown);
  d.put(move::oriented_forward_over, 2.0f);
  d.put(move::oriented_side_over, 2.0f);
  d.put(move::oriented_side_minus, kOSideMinus);
  d.put(move::oriented_side_plus, kOSidePlus);
  d.put(move::oriented_back_dash, 0.5f);
  d.put(move::oriented_side_dash_plus, 0.5f);
  d.put(move::oriented_side_dash_minus, 0.5f);
  d.put(move::oriented_side_dash_decel, 1.0f);
  d.put(move::sink_reference, kSinkReference);
  d.put(move::roll_side, 1.0f);
  d.put(move::roll_turn, 1.0f);
  d.put(move::roll_gain, 0.5f);
  d.put(move::oriented_cooldown, kOCooldown);

  // View settle and bob.
  d.put(move::settle_sway_rate, 0.5f);
  d.put(move::settle_rate_max, kSettleRateMax);
  d.put(move::settle_amplitude_max, kSettleAmplitudeMax);
  d.put(move::settle_rate_decay, kSettleRateDecay);
  d.put(move::settle_amplitude_decay, kSettleAmplitudeDecay);
  d.put(move::settle_amplitude_snap, kSettleSnap);
  d.put(move::settle_phase, 1.0f);
  d.put(move::settle_ratio, 1.0f);
  // With the descriptor from set_up this gives an eye height of 20 x 0.5 = 10, against 12 for the
  // bare case, so a test can tell which of the two was taken.
  d.put(move::settle_eye_scale, kEyeScale);
  d.put(move::settle_ratio_bare, 1.0f);
  d.put(move::settle_eye_bare, kEyeBare);
  d.put(move::settle_bob_height, 1.0f);
  // Takes the same constant as the approach data's snap rate near the top of this function. The
  // two have to stay equal for the eye to land on its target.
  d.put(move::settle_eye_rate, kSnapRate);
  d.put(move::settle_bob_side, 0.5f);
  d.put(move::walk_sway_rate, 0.25f);
  d.put(move::walk_back_amplitude, kWalkBack);
  d.put(move::walk_amplitude, kWalkForward);
  d.put(move::walk_amplitude_max, kWalkMax);
  d.put(move::walk_phase_step, 1.0f);
  d.put(move::walk_phase, 0.5f);
  d.put(move::walk_ratio, 1.0f);
  d.put(move::walk_eye_scale, kEyeScale);
  d.put(move::walk_ratio_bare, 1.0f);
  d.put(move::walk_eye_bare, kEyeBare);
  d.put(move::walk_dip_ratio, 1.0f);
  d.put(move::walk_dip, kWalkDip);
  d.put(move::walk_dip_ratio_minus, 1.0f);
  d.put(move::walk_dip_ratio_plus, 1.0f);
  d.put(move::walk_eye_rate, kSnapRate);
  d.put(move::walk_side_ratio, 1.0f);
  d.put(move::walk_side, 0.5f);
  d.put(move::walk_roll_sway, 0.5f);

  // States.
  d.put(move::stand_turn_left, kStandTurnLeft);
  d.put(move::stand_turn_right, kStandTurnRight);
  d.put(move::jump_hold_time, kJumpHold);
  d.put(move::jump_rise, kJumpRise);
  d.put(move::land_below, kLandBelow);
  d.put(move::land_above, kLandAbove);
  d.put(move::dive_pitch, 1.0f);
  d.put(move::dive_below, kDiveBelow);
  d.put(move::float_depth, kFloatDepth);
  d.put(move::surface_sway_1, 1.0f);
  d.put(move::surface_sway, 0.5f);
  d.put(move::surface_sway_2, 2.0f);
  d.put(move::surface_sway_3, 3.0f);
  d.put(move::surface_jump, kSurfaceJump);
  // Surface and underwater swimming get different speeds and stroke periods (4 here, 3 below), so
  // a state that reads the other one's data gives different numbers.
  d.put(move::surface_fast, kSurfaceFast);
  d.put(move::surface_slow, kSurfaceSlow);
  d.put(move::surface_stroke_speed, kSurfaceStrokeSpeed);
  d.put(move::surface_stroke_period, kSurfaceStrokePeriod);
  d.put(move::under_sway_1, 1.0f);
  d.put(move::under_sway, 0.25f);
  d.put(move::under_sway_2, 2.0f);
  d.put(move::under_sway_3, 3.0f);
  d.put(move::under_fast, kUnderFast);
  d.put(move::under_slow, kUnderSlow);
  d.put(move::under_stroke_speed, kUnderStrokeSpeed);
  d.put(move::under_stroke_period, kUnderStrokePeriod);
  d.put(move::under_stroke_restart, kUnderRestart);
  // Many climbing values are plain numbers here and have no name in move_values, so a test that
  // depends on one must repeat it and be changed along with it.
  d.put(move::climb_lean, 0.5f);
  d.put(move::climb_look, 1.0f);
  d.put(move::climb_look_down, 1.0f);
  d.put(move::climb_look_up, 1.0f);
  d.put(move::climb_turn, 1.0f);
  d.put(move::climb_turn_minus, 1.0f);
  d.put(move::climb_turn_plus, 1.0f);
  d.put(move::climb_top, 0.25f);
  d.put(move::climb_pitch_min, -2.0f);
  d.put(move::climb_pitch_gain, 1.0f);
  d.put(move::climb_jump_push, kClimbJumpPush);
  d.put(move::climb_roll_phase, 1.0f);
  d.put(move::climb_accel, 1.0f);
  d.put(move::climb_limit, 2.0f);
  d.put(move::climb_decel, 0.5f);
  d.put(move::climb_side_accel, 1.0f);
  d.put(move::climb_side_minus, 1.0f);
  d.put(move::climb_side_plus, 1.0f);
  d.put(move::climb_side_decel, 0.5f);
  d.put(move::climb_cycle, kClimbCycle);
  d.put(move::climb_cycle_speed, kClimbCycleSpeed);
  d.put(move::arc_height, kArcHeight);
}

}  // namespace

// The manager is built before the player's own fields are written, so the step, descriptor and
// animation set here are the ones a test starts with.
void MoveBench::set_up() {
  guest::Guest& g = m_g;
  put_move_data(tftest::DataImageWriter(g));
  mathtest::write_trig_data(tftest::DataImageWriter(g));
  mathtest::write_matrix_units(tftest::DataImageWriter(g));
  m_t.build_manager(1, {0});
  // The global frame step and the player's own step are both 1, so a rate per unit of step is also
  // the amount per frame. Change the two together.
  g.write_f32(game::kernel::kFrameStep, 1.0f);
  g.write(p, Player::step, 1.0f);
  g.write(p, Actor::descriptor, kDescriptor);
  // The descriptor lies in the fixture's spare memory at kMisc + 0x800; a test that uses this area
  // for its own data must keep clear of it.
  g.write(kDescriptor, game::actor::ActorDescriptor::size_20, move_values::kJumpStrength);
  g.write(kDescriptor, game::actor::ActorDescriptor::size_30, move_values::kDescriptorHeight);
  g.write(p, Player::animation, 0);
  struct Row {
    uint32_t addr;
    const char* name;
    int words;
  };
  static const Row kRows[] = {
      {sym::actor_ground_height, "actor_ground_height", 2},
      {sym::actor_y_below_floor_high, "actor_y_below_floor_high", 1},
      {sym::actor_y_above_floor_low, "actor_y_above_floor_low", 1},
      {sym::tri_is_steep, "tri_is_steep", 1},
      {sym::tri_wall_yaw, "tri_wall_yaw", 1},
      {sym::world_area_record, "world_area_record", 2},
      {sym::sound_play_at, "sound_play_at", 6},
  };
  for (const Row& r : kRows) m_t.record(r.addr, r.name, r.words);
  // No tilt: the orientation is the heading's turn about the vertical.
  m_t.record(sym::actor_orientation_quat, "actor_orientation_quat", 2, [](guest::Guest& tg) {
    // A quaternion holds half the angle, hence the 0.5. The four floats are x, y, z and w: heading
    // 0 gives (0, 0, 0, 1), and a half turn gives (0, 1, 0, 0) up to rounding. The result goes to
    // the address in a0, so a fake that just noted the call would leave the caller reading stale
    // memory.
    const float h = tg.read(tg.a1(), Actor::heading) * 0.5f;
    const uint32_t q = tg.a0();
    tg.write_f32(q, 0.0f);
    tg.write_f32(q + 4, std::sin(h));
    tg.write_f32(q + 8, 0.0f);
    tg.write_f32(q + 12, std::cos(h));
  });
}

// Changes the update and enter words of the state's table entry and leaves its other fields alone.
// Leaving out enter writes 0 and so removes an enter routine set earlier for that state.
void MoveBench::use_state(int s, uint32_t update, uint32_t enter) {
  const uint32_t e = game::player::state_entry(s);
  m_g.write(e, PlayerStateEntry::update, update);
  m_g.write(e, PlayerStateEntry::enter, enter);
}

// Calls through the guest address with the player as argument. The bench does not reset axes or
// actions between frames.
void MoveBench::frame() { game::guest::call_guest(m_g, sym::player_update, p); }
// Writes the state number alone; no enter routine runs, so whatever that routine would prepare is
// up to the test.
void MoveBench::start_in(int16_t s) { m_g.write(p, Player::state, s); }
int16_t MoveBench::state() const { return m_g.read(p, Player::state); }
int32_t MoveBench::animation() const { return m_g.read(p, Player::animation); }

// Replaces the whole flags word of the player's controller. To add a flag, pass the ones to keep
// as well.
void MoveBench::set_flags(uint32_t f) { m_g.write(game::player::controller_of(p), ActorStateController::flags, f); }

// Writes all four axes on each call, so one that should stay in force has to be passed again. The
// side value goes into the strafe field.
void MoveBench::set_axes(float turn, float look, float side, float forward) {
  m_g.write(p + Player::input, PlayerInput::turn, turn);
  m_g.write(p + Player::input, PlayerInput::look, look);
  m_g.write(p + Player::input, PlayerInput::strafe, side);
  m_g.write(p + Player::input, PlayerInput::forward, forward);
}

// The two words are independent. To play a button held over two frames, pass its bit in both for
// the first frame and in held alone for the second.
void MoveBench::set_actions(uint32_t held, uint32_t pressed) {
  m_g.write(p + Player::input, PlayerInput::actions[0], held);
  m_g.write(p + Player::input, PlayerInput::actions[1], pressed);
}

}  // namespace playertest
