// The player's game data: the state table with its routines, the movement
// records, the movement, view and life constants, the character table, the
// one weapon slot with the held item's state tables, and the held item's
// kind set-up record.
//
// Units: world units and frame steps (one frame step a 30th of a second).
// The player walks at 8 units a step (240 a second), turns by up to 0.1
// radian a step, jumps 12 units a step up against a gravity of 2 a step
// squared, floats with its eyes at the liquid's surface and swims at 5.
#include <cmath>
#include <iterator>

#include "game/actor/anim_step.h"
#include "game/behaviour/held_weapon.h"
#include "game/behaviour/pickups.h"
#include "game/behaviour/sym.h"
#include "game/kernel/controllers.h"
#include "game/math/approach.h"
#include "game/player/sym.h"
#include "game/player/turn_look.h"
#include "game/records/actor/controller.h"
#include "game/records/player/life_data.h"
#include "game/records/player/movement_data.h"
#include "game/records/player/player_data.h"
#include "game/records/player/player_draw_data.h"
#include "game/records/player/state_table.h"
#include "game/records/player/weapon_data.h"
#include "game/records/player/weapon_table.h"
#include "tools/testcart/level_parts.h"
#include "tools/testcart/state_tables.h"

namespace testcart::level {

namespace {

using game::player::PlayerStateEntry;
namespace pl = game::player;
using guest::Global;
namespace mv = game::player::move;

constexpr float kPi = 3.14159265f;

struct StateDef {
  int32_t state;
  uint32_t enter, update;
  int32_t animation;
  int16_t weapon_state;  // 1: the weapon is put away
};

void state_table(Cart& c) {
  namespace s = sym;
  const uint32_t mover = game::actor::mover_choice::kPlayer;
  const StateDef states[] = {
      {pl::kStateStand, 0, s::player_stand_update, kAnimIdle, 0},
      {pl::kStateWalk, 0, s::player_walk_update, kAnimPlayerWalk, 0},
      {pl::kStateJumpRise, s::player_jump_start, s::player_jump_update, 0, 0},
      {pl::kStateFall, 0, s::player_air_update, 0, 0},
      {8, s::player_enter_liquid, s::player_surface_swim_update, kAnimPlayerSwimIdle, 1},
      {9, s::player_enter_liquid, s::player_surface_swim_update, kAnimPlayerSwim, 1},
      {10, s::player_damp_motion, s::player_underwater_update, kAnimPlayerSwimIdle, 1},
      {11, s::player_damp_motion, s::player_underwater_update, kAnimPlayerSwim, 1},
      {12, s::player_damp_motion, s::player_free_move_update, 0, 1},
      {13, s::player_damp_motion, s::player_free_move_update, 0, 1},
      {pl::kStateClimb, s::player_climb_start, s::player_climb_update, 0, 1},
      {pl::kStateOutOfPlay, s::player_out_of_play, 0, 0, 1},
      // Dying takes a life at once: the player respawns through the level's
      // transition, or after the last life leaves play (state 15).
      {pl::kStateDying, s::player_lose_life, 0, 0, 1},
      {pl::kStateEndOfPlay, s::actor_stop, 0, kAnimIdle, 1},
      {18, s::player_arc_start, s::player_arc_update, 0, 1},
      {pl::kStateReactGround, 0, s::player_reaction_update_1, kAnimIdle, 0},
      {pl::kStateReactLiquid, 0, s::player_reaction_update_2, kAnimPlayerSwimIdle, 1},
      {pl::kStateReactFree, 0, s::player_reaction_update_3, 0, 1},
  };
  // Every state moves the body with the players' MoverParams; states 0, 1,
  // 6 and 7 are never entered and keep only that.
  for (int32_t st = 0; st < pl::kPlayerStateCount; st++) c.put(pl::state_entry(st), PlayerStateEntry::mover, mover);
  for (const StateDef& d : states) {
    const uint32_t e = pl::state_entry(d.state);
    c.put(e, PlayerStateEntry::enter, d.enter);
    c.put(e, PlayerStateEntry::update, d.update);
    c.put(e, PlayerStateEntry::animation, d.animation);
    c.put(e, PlayerStateEntry::weapon_state, d.weapon_state);
  }
}

void planar(Cart& c, uint32_t r, float accel, float limit, float decel) {
  using P = pl::PlanarMoveParams;
  c.put(r, P::forward_accel, accel);
  c.put(r, P::forward_limit, limit);
  c.put(r, P::forward_decel, decel);
  c.put(r, P::side_accel, accel * 0.75f);
  c.put(r, P::side_limit, limit * 0.75f);
  c.put(r, P::side_decel, decel);
  c.put(r, P::dash, 0.0f);
  c.put(r, P::dash_decel, 1.0f);  // no dashes
}

void turn_look_record(Cart& c, uint32_t r) {
  using T = pl::TurnLookParams;
  c.put(r, T::turn_factor, 0.1f);
  c.put(r, T::turn_rate, 0.6f);
  c.put(r, T::pitch_rate, 0.5f);
  c.put(r, T::pitch_rate_2, 0.5f);
  c.put(r, T::pitch_range_down, 0.6f);
  c.put(r, T::pitch_range_up, 0.6f);
}

// The ten constants of a turn-and-look step: the stick turns the heading,
// the look axis tilts the view within the record's ranges.
void turn_look_constants(Cart& c, const pl::TurnLookConstants& k) {
  c.put(k.zoom_slow, 0.5f);
  c.put(k.base, 1.0f);
  c.put(k.turn_scale, -1.0f);
  c.put(k.turn_gain, 1.0f);
  c.put(k.look_scale, 1.0f);
  c.put(k.down_scale, 1.0f);
  c.put(k.up_scale, 1.0f);
  c.put(k.pitch_gain, 1.0f);
  c.put(k.pitch_low, -0.6f);
  c.put(k.pitch_high, 0.6f);
}

void movement(Cart& c) {
  // Pushing against the speed brakes twice as hard as it accelerates; a
  // smoothing factor of 1 lands at once.
  c.data().put_f32(game::math::approach_data::kBrakeFactor, 2.0f);
  c.data().put_f32(game::math::approach_data::kSnapRate, 1.0f);
  planar(c, pl::kPlanarWalk, 2.0f, 8.0f, 2.0f);
  planar(c, pl::kPlanarNarrow, 1.0f, 4.0f, 2.0f);
  planar(c, pl::kPlanarSwim, 0.8f, 5.0f, 0.5f);
  using O = pl::OrientedMoveParams;
  const uint32_t o = pl::kOrientedSwim;
  c.put(o, O::accel, 0.6f);
  c.put(o, O::limit, 4.0f);
  c.put(o, O::decel, 0.4f);
  c.put(o, O::dash, 0.0f);
  c.put(o, O::dash_decel, 1.0f);
  c.put(o, O::rise_accel, 0.5f);
  c.put(o, O::rise_limit, 3.0f);
  c.put(o, O::stroke, 2.0f);
  turn_look_record(c, pl::kTurnLookGround);
  turn_look_record(c, pl::kTurnLookSwim);
  for (const pl::TurnLookConstants* k :
       {&pl::kStandTurnLook, &pl::kWalkTurnLook, &pl::kAirTurnLook, &pl::kSurfaceTurnLook, &pl::kUnderwaterTurnLook,
        &pl::kFreeMoveTurnLook, &pl::kUtilityTurnLook})
    turn_look_constants(c, *k);

  // Headings: an actor of heading h faces (-sin h, -cos h); the side axis
  // pushes to its right.
  c.put(mv::jump_air_time, 3.0f);
  c.put(mv::forward_ratio, 1.0f);
  c.put(mv::side_ratio, 1.0f);
  c.put(mv::forward_over, 1.0f);
  c.put(mv::forward_angle, kPi);
  c.put(mv::side_over, 1.0f);
  c.put(mv::side_angle, -kPi / 2.0f);
  c.put(mv::back_dash, 1.0f);
  c.put(mv::dash_angle, kPi);
  c.put(mv::side_dash_plus, 1.0f);
  c.put(mv::side_dash_minus, 1.0f);
  c.put(mv::side_dash_decel, 1.0f);
  c.put(mv::side_dash_angle, -kPi / 2.0f);
  c.put(mv::dash_cooldown, 10.0f);
  c.put(mv::oriented_forward_over, 1.0f);
  c.put(mv::oriented_side_over, 1.0f);
  c.put(mv::oriented_side_minus, 1.0f);
  c.put(mv::oriented_side_plus, 1.0f);
  c.put(mv::oriented_back_dash, 1.0f);
  c.put(mv::oriented_side_dash_plus, 1.0f);
  c.put(mv::oriented_side_dash_minus, 1.0f);
  c.put(mv::oriented_side_dash_decel, 1.0f);
  c.put(mv::sink_reference, 1.0f);
  c.put(mv::roll_side, 0.02f);
  c.put(mv::roll_turn, 0.05f);
  c.put(mv::roll_gain, 1.0f);
  c.put(mv::oriented_cooldown, 10.0f);
  // The view's sway and bob: small and slow.
  c.put(mv::settle_sway_rate, 0.1f);
  c.put(mv::settle_rate_max, 0.3f);
  c.put(mv::settle_amplitude_max, 2.0f);
  c.put(mv::settle_rate_decay, 0.05f);
  c.put(mv::settle_amplitude_decay, 0.1f);
  c.put(mv::settle_amplitude_snap, 0.01f);
  c.put(mv::settle_phase, 1.0f);
  c.put(mv::settle_ratio, 1.0f);
  c.put(mv::settle_eye_scale, 0.9f);
  c.put(mv::settle_ratio_bare, 1.0f);
  c.put(mv::settle_eye_bare, 110.0f);
  c.put(mv::settle_bob_height, 1.0f);
  c.put(mv::settle_eye_rate, 0.25f);
  c.put(mv::settle_bob_side, 0.5f);
  c.put(mv::settle_bob_angle, 0.5f);
  c.put(mv::walk_sway_rate, 0.3f);
  c.put(mv::walk_back_amplitude, 0.5f);
  c.put(mv::walk_amplitude, 0.25f);
  c.put(mv::walk_amplitude_max, 2.0f);
  c.put(mv::walk_phase_step, 0.1f);
  c.put(mv::walk_phase, 1.0f);
  c.put(mv::walk_ratio, 1.0f);
  c.put(mv::walk_eye_scale, 0.9f);
  c.put(mv::walk_ratio_bare, 1.0f);
  c.put(mv::walk_eye_bare, 110.0f);
  c.put(mv::walk_dip_ratio, 0.0f);
  c.put(mv::walk_dip, 1.0f);
  c.put(mv::walk_dip_ratio_minus, 1.0f);
  c.put(mv::walk_dip_ratio_plus, 1.0f);
  c.put(mv::walk_eye_rate, 0.25f);
  c.put(mv::walk_side_ratio, 1.0f);
  c.put(mv::walk_side, 0.5f);
  c.put(mv::walk_side_angle, 0.5f);
  c.put(mv::walk_roll_sway, 0.01f);
  // Ground and air.
  c.put(mv::stand_turn_left, 0.01f);
  c.put(mv::stand_turn_right, -0.01f);
  c.put(mv::jump_hold_time, 4.0f);
  c.put(mv::jump_rise, 10.0f);
  c.put(mv::land_below, 20.0f);
  c.put(mv::land_above, 20.0f);
  // Swimming: a dive needs the view pitched well down.
  c.put(mv::dive_pitch, 1.0f);
  c.put(mv::dive_below, -0.5f);
  c.put(mv::float_depth, 1.0f);
  for (Global<float> s : {mv::surface_sway_1, mv::surface_sway_2, mv::surface_sway_3}) c.put(s, 0.05f);
  c.put(mv::surface_sway, 0.02f);
  c.put(mv::surface_jump, 14.0f);
  c.put(mv::surface_fast, 1.0f);
  c.put(mv::surface_slow, -1.0f);
  c.put(mv::surface_stroke_speed, 1.0f);
  c.put(mv::surface_stroke_period, 30.0f);
  for (Global<float> s : {mv::under_sway_1, mv::under_sway_2, mv::under_sway_3}) c.put(s, 0.05f);
  c.put(mv::under_sway, 0.02f);
  c.put(mv::under_fast, 1.0f);
  c.put(mv::under_slow, -1.0f);
  c.put(mv::under_stroke_speed, 1.0f);
  c.put(mv::under_stroke_period, 30.0f);
  c.put(mv::under_stroke_restart, 0.0f);
  // Climbing steep surfaces: slow, the view following the wall.
  c.put(mv::climb_lean, 0.1f);
  c.put(mv::climb_look, 1.0f);
  c.put(mv::climb_look_down, 0.5f);
  c.put(mv::climb_look_up, 0.5f);
  c.put(mv::climb_turn, 1.0f);
  c.put(mv::climb_turn_minus, 0.1f);
  c.put(mv::climb_turn_plus, 0.1f);
  c.put(mv::climb_top, 0.0f);
  c.put(mv::climb_top_below, 0.0f);
  c.put(mv::climb_top_scale, 0.01f);
  c.put(mv::climb_top_base, 1.0f);
  c.put(mv::climb_top_angle, kPi / 2.0f);
  c.put(mv::climb_top_ease, 0.5f);
  c.put(mv::climb_bottom_below, 0.0f);
  c.put(mv::climb_bottom_scale, 0.01f);
  c.put(mv::climb_bottom_base, 1.0f);
  c.put(mv::climb_bottom_angle, kPi / 2.0f);
  c.put(mv::climb_bottom_ease, 0.5f);
  c.put(mv::climb_bottom, 0.0f);
  c.put(mv::climb_pitch_min, -0.5f);
  c.put(mv::climb_pitch_gain, 1.0f);
  c.put(mv::climb_jump_angle, kPi);
  c.put(mv::climb_jump_push, 4.0f);
  c.put(mv::climb_roll_phase, 0.2f);
  c.put(mv::climb_accel, 0.5f);
  c.put(mv::climb_limit, 3.0f);
  c.put(mv::climb_decel, 1.0f);
  c.put(mv::climb_side_accel, 0.5f);
  c.put(mv::climb_side_minus, 2.0f);
  c.put(mv::climb_side_plus, 2.0f);
  c.put(mv::climb_side_decel, 1.0f);
  c.put(mv::climb_cycle, 20.0f);
  c.put(mv::climb_cycle_speed, 0.5f);
  c.put(mv::climb_side_angle, kPi / 2.0f);
  c.put(mv::climb_forward_angle, kPi);
  c.put(mv::arc_height, 4.0f);
}

void life(Cart& c) {
  namespace d = pl::data;
  c.put(d::spawn_scale, 1.0f);
  for (Global<float> f : {d::create_protection, d::init_protection, d::reset_protection}) c.put(f, 0.0f);
  c.put(d::time_limit_countdown, 90.0f);
  c.put(d::score_limit_countdown, 90.0f);
  c.put(d::camera_last, 0.0f);
  c.put(d::bob_rate_gain, 0.02f);
  c.put(d::bob_amplitude_gain, 0.05f);
  c.put(d::contact_speed_factor, 0.5f);
  c.put(d::jump_factor, 12.0f);
  c.put(d::float_depth, 1.0f);
  c.put(d::liquid_speed_factor, 0.5f);
  c.put(d::liquid_fall_factor, 0.25f);
  c.put(d::liquid_fall_floor, -2.0f);
  c.put(d::damp_speed_factor, 0.5f);
  c.put(d::damp_fall_factor, 0.5f);
  c.put(d::damp_fall_floor, -2.0f);
  c.put(d::climb_hand_start, 1.0f);
  c.put(d::dying_time, 45.0f);
  c.put(d::swim_fast, 1.0f);
  c.put(d::swim_back, -1.0f);
  c.put(d::float_depth_2, 1.0f);
  const pl::ViewDropConstants& vd = pl::kUpdateViewDrop;
  c.put(vd.narrow_target, 30.0f);
  c.put(vd.narrow_rate, 0.2f);
  c.put(vd.open_rate, 0.2f);
  c.put(vd.eye_base, 0.0f);
  c.put(vd.band_low, -1.0f);
  c.put(vd.band_high, 1.0f);
  c.put(pl::kUpdateSphere.radius_squared, 900.0f);
  c.put(pl::kUpdateSphere.floor_drop, 10.0f);
  namespace l = pl::data;
  c.put(l::zoom_in_target, 0.5f);
  c.put(l::zoom_further_step, 0.1f);
  c.put(l::zoom_further_max, 1.0f);
  c.put(l::zoom_snap_below, 0.01f);
  // Under water: a breath lasts about ten seconds, then it hurts.
  c.put(l::suffocation_rate, 1.0f);
  c.put(l::suffocation_limit, 300.0f);
  c.put(l::suffocation_relief, 0.05f);
  c.put(l::suffocation_relief_min, 1.0f);
  c.put(l::gasp_rate, 1.0f);
  c.put(l::gasp_period, 60.0f);
  c.put(l::swim_sink_limit, -4.0f);
  c.put(l::breath_meter_offset, 0.0f);
  c.put(l::breath_meter_scale, 1.0f / 300.0f);
  c.put(l::breath_meter_cap, 1.0f);
  c.put(l::breath_meter_full, 1.0f);
  c.put(l::breath_meter_top, 1.0f);
  c.put(l::view_height_fraction, 0.1f);
  c.put(l::low_state_step_factor, 1.0f);
  c.put(l::hit_rumble_gain, 0.01f);
  c.put(l::hit_rumble_cap, 1.0f);
  c.put(l::hit_rumble_time, 10.0f);
  c.put(l::ease_out_end, 1.0f);
  c.put(l::climb_pitch, 0.0f);
  c.put(l::far_distance, 500.0f);
  c.put(l::unscaled_factor, 1.0f);
  c.put(l::life_reset_value, 1.0f);
  c.put(l::respawn_distance, 300.0f);
  c.put(l::respawn_protection, 60.0f);
  c.put(l::lose_life_protection, 60.0f);
  // The eye 0.9 of the descriptor's height up (117 of 130).
  c.put(l::eye_scale, 1.0f);
  c.put(l::eye_factor, 0.9f);
  c.put(l::eye_scale_bare, 1.0f);
  c.put(l::eye_height_bare, 110.0f);
  c.put(l::height_scale, 1.0f);
  c.put(l::height_scale_bare, 1.0f);
  c.put(l::height_bare, 130.0f);
  c.put(l::voice_cue_cooldown_1, 30.0f);
  c.put(l::voice_cue_cooldown_2, 30.0f);
  c.put(l::voice_cue_cooldown_3, 30.0f);
}

// One character: the player's type, a portrait and a name.
void characters(Cart& c) {
  using E = pl::CharacterEntry;
  const uint32_t name_word = c.alloc(4);
  c.put(Global<uint32_t>{name_word}, c.text("HERO"));
  for (int32_t k = 0; k < 4; k++) {
    const uint32_t e = pl::character_entry(k);
    c.put(e, E::id, kTypeIds[kTypePlayer]);
    c.put(e, E::portrait, static_cast<uint16_t>(game::player::player_draw_data::kImagePortraits));
    c.put(e, E::hand_bone, static_cast<int8_t>(1));
    c.put(e, E::name, name_word);
  }
}

// Slot 0: bare hands, which raise and lower but never fire; the held item
// shows the held-item type in both views.
void weapons(Cart& c) {
  using W = pl::WeaponRecord;
  const uint32_t tables = c.alloc(32 + 32 * 4);
  c.put(tables, game::actor::ActorStateTable::next, 0u);
  write_state_rows(c.data(), tables + game::actor::ActorStateTable::entries,
                   {{0, sym::weapon_equip_and_raise, sym::weapon_no_op, 0, kAnimIdle},
                    {1, 0, sym::weapon_lower_update, 0, kAnimIdle},
                    {2, 0, sym::weapon_no_op, 0, kAnimIdle}});
  const uint32_t name_word = c.alloc(4);
  c.put(Global<uint32_t>{name_word}, c.text("HANDS"));
  const uint32_t r = c.alloc(0x48);
  c.put(r, W::name, name_word);
  c.put(r, W::type_first_person, kTypeIds[kTypeHeldItem]);
  c.put(r, W::type_shown, kTypeIds[kTypeHeldItem]);
  c.put(r, W::marker_image, -1);
  c.put(r, W::lock_image, -1);
  c.put(r, W::flags, pl::kWeaponNormalMode | pl::kWeaponAlternativeMode);
  c.put(r, W::interval, 10.0f);
  c.put(r, W::ammo_index, -1);
  c.put(r, W::max_ammo, 0);
  for (uint32_t k = 0; k < 3; k++) c.put(r, W::fire_types[k], -1);
  c.put(r, W::view_offset[0], 10.0f);
  c.put(r, W::view_offset[1], -20.0f);
  c.put(r, W::view_offset[2], 30.0f);
  c.put(r, W::state_tables, tables);
  c.data().put_u32(pl::WeaponTable::entry(0), r);
  // The held item starts on a copy of the same table.
  const uint32_t initial = game::behaviour::held_weapon::kInitialStateTable;
  c.put(initial, game::actor::ActorStateTable::next, tables);
  write_state_rows(c.data(), initial + game::actor::ActorStateTable::entries, {});
  c.put(game::behaviour::held_weapon::weapon_data::kInitial15C, 0.0f);
  // The held item's actor is set up by the weapon code.
  c.put(game::actor::kHeldItemSetup, game::actor::ActorKindSetup::setup_cb, sym::player_subactor_init);
  namespace wd = pl::weapon_data;
  c.put(wd::aim_distance, 1000.0f);
  c.put(wd::spring_gain, 0.2f);
  c.put(wd::spring_damping, 0.5f);
  c.put(wd::probe_length, -2000.0f);  // ahead: an actor faces -z before its turn
  c.put(wd::cone_factor, 1.0f);
}

}  // namespace

// The control layouts' movement: the stick's reach (80) is a full turn,
// look or forward push; the C buttons strafe, walk or look; the GREY-WING
// layout's action table keeps each button's own bit.
void controls(Cart& c) {
  using namespace game::kernel::action_map_data;
  constexpr float kStickReach = 1.0f / 80.0f;
  c.put(up_tilt::kStickScale, kStickReach);
  c.put(up_tilt::kStrafeRight, 1.0f), c.put(up_tilt::kStrafeLeft, -1.0f);
  c.put(up_tilt::kForward, 1.0f), c.put(up_tilt::kBack, -1.0f);
  c.put(grey_wing::kTurnScale, kStickReach);
  c.put(grey_wing::kLookUpRate, 0.02f), c.put(grey_wing::kLookUpMax, 0.6f);
  c.put(grey_wing::kLookDownRate, 0.02f), c.put(grey_wing::kLookDownMin, -0.6f);
  c.put(grey_wing::kLookReturnRate, 0.1f);
  c.put(grey_wing::kLookReturnEndBelow, 0.01f), c.put(grey_wing::kLookReturnEndAbove, 0.01f);
  c.put(grey_wing::kStrafeRight, 1.0f), c.put(grey_wing::kStrafeLeft, -1.0f);
  c.put(grey_wing::kForwardScale, kStickReach);
  uint32_t at = game::kernel::input::kActionTable;
  for (uint32_t bit = 0; bit < game::kernel::ControllerRecord::kEventBits; bit++) {
    if (bit == 6 || bit == 7) continue;  // no button's
    c.data().put_u32(at, 1u << bit);
    c.data().put_u32(at + 4, 1u << bit);
    at += 8;
  }
  c.data().put_u32(at, 0);
}

// The pickups: the timed effects and the bonus meter (the level's pickup,
// kTypeIds[kTypePickup]) go to the effects' handler; the level's pickup
// says what it gave. The other tables hold no entries (type 0 matches no
// item).
void pickups(Cart& c) {
  namespace b = game::behaviour;
  namespace pd = game::behaviour::pickup_data;
  const b::ItemTable& effects = b::kItemTables[1];
  const int16_t types[] = {b::kPickupPulse, b::kPickup5101,         b::kPickupMeter,
                           b::kPickup5103,  b::kPickupDoubleDamage, b::kPickupCompanion};
  static_assert(b::kItemTables[1].count == std::size(types));
  for (uint32_t i = 0; i < effects.count; i++) {
    const uint32_t e = effects.entry(i);
    c.put(e, b::ItemDefinition::type_id, types[i]);
    c.put(e, effects.handler, sym::pickup_apply);
  }
  const uint32_t text = c.alloc(4, 4);
  c.data().put_u32(text, c.text("BONUS"));
  c.put(effects.entry(2), b::ItemDefinition::text, text);
  static_assert(b::kPickupMeter == static_cast<int16_t>(kTypeIds[kTypePickup]));

  c.put(pd::kCannotCarrySwitch, 90.0f), c.put(pd::kCannotCarryAmmo, 90.0f), c.put(pd::kCannotCarryShown, 90.0f);
  c.data().put_u32(pd::kCannotCarryText.addr, c.text("CANNOT CARRY MORE"));
  // Timed effects: 20 seconds; the pulse swings the size by a tenth twice a second.
  for (auto t : {pd::kPulseTime, pd::kTime5101, pd::kTime5103, pd::kDoubleDamageTime}) c.put(t, 600.0f);
  c.put(pd::kPulsePhaseScale, 1.0f), c.put(pd::kPulseAmplitude, 0.1f), c.put(pd::kPulseBase, 1.0f);
  c.put(pd::kPulsePhaseRate, 2.0f * kPi / 15.0f), c.put(pd::kPulseSettled, 0.0001f);
  // The tint: a swing between its two colours, about once a second.
  c.put(pd::kTintRate, 2.0f * kPi / 30.0f), c.put(pd::kTintRateScale, 1.0f);
  for (uint32_t ch = 0; ch < 3; ch++) {
    c.put(pd::kTintWave[ch][0], 0.5f), c.put(pd::kTintWave[ch][1], 1.0f), c.put(pd::kTintWave[ch][2], 0.5f);
  }
  c.put(pd::kTintAlpha, 160.0f);
}

void add_player_data(Cart& c) {
  controls(c);
  pickups(c);
  state_table(c);
  movement(c);
  life(c);
  characters(c);
  weapons(c);
}

}  // namespace testcart::level
