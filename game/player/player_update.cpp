// One frame of one player in play (0x002308EC player_update): the body's
// actor update, the voice prompt, the movement step with the state's update,
// the collision move, contacts, areas and exits, then the pose copies,
// refills, weapon cycling, aiming and the death check. Also the view drop and
// sphere-bound steps that other routines repeat with their own constants.
#include <array>
#include <cstdint>

#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/collision/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/player_steps.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/floor_queries.h"
#include "game/records/collision/collision_records.h"
#include "game/records/collision/mesh.h"
#include "game/records/game_state.h"
#include "game/records/kernel/controllers.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/state_table.h"
#include "game/records/world/world.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::player {

using actor::Actor;
using actor::ActorStateController;
using collision::AreaRecord;
using collision::CollisionResult;
using guest::call_guest;
using guest::GuestFrame;
using kernel::GameState;
using kernel::PlayerInput;
using world::World;

namespace {

// AreaRecord::area_flags.
constexpr uint32_t kAreaSphere = 0x4000;  // hazard at or below the floor; the sphere bound
// An exit works on the step into it: areas_and_exits wants this bit in the area after the move and
// not in the one before, so standing in an exit or crossing between two exit areas starts nothing.
constexpr uint32_t kAreaExit = 0x40000;
constexpr uint32_t kAreaExitAnyHeight = 0x200000;
constexpr uint32_t kAreaCheckpoint = 0x4000000;
constexpr uint32_t kAreaTextB = 0x8000000;
constexpr uint32_t kAreaRememberEntry = 0x10000000;
// AreaRecord::unk_54.
constexpr uint16_t kAreaArrivalMode1 = 0x1;
constexpr uint16_t kAreaNotice = 0x2;
constexpr uint32_t kArrivalMode1 = 1, kArrivalMode2 = 2;

// Events' trigger masks.
constexpr uint32_t kArrive = 1, kLeave = 2, kTouch = 4;

// Voice lines and the entry keys that choose them.
constexpr int32_t kLineMarkerLevel = 141, kLineRosterIncomplete = 130, kLineDeath = 131;
constexpr uint32_t kMarkerEntryKey = 500, kNoPromptEntryKey = 10300;
constexpr int32_t kNoAlternative = -1;
constexpr uint32_t kNotPositional = 1;

// Contacts by the touched actor's type id.
constexpr uint16_t kTypeWeaponItem = 1023;
// A touched weapon item has type id 1023, but its table entry is looked up under this separate
// item id.
constexpr int16_t kWeaponItemId = 5206;
constexpr uint16_t kTypeCharacterFirst = 101, kTypeCharacterLast = 104;
constexpr uint16_t kTypeHazard = 1004;
constexpr uint8_t kHazardArmedState = 15;
constexpr uint32_t kHazardHitKind = 4, kHazardHitFlags = 0x80000;
constexpr float kHazardHitAmount = 40.96f;
constexpr uint32_t kHitRecordSize = 20;

constexpr int32_t kDamageAlways = 999;  // applies even while protected
constexpr int16_t kFullAmmo = 100;
constexpr uint32_t kPressedNextWeapon = 0x8000, kPressedPreviousWeapon = 0x4000;
constexpr int32_t kCycleNext = 1, kCyclePrevious = -1;

uint32_t area_flags(const Guest& g, uint32_t area) { return g.read(area, AreaRecord::area_flags); }
uint32_t cutscene_playing(Guest& g) { return call_guest<uint32_t>(g, sym::cutscene_playing); }
// The mover word is the address of parameters that belong to the state, not to the player. Read it
// after the state's update has run, since a changed state brings another mover.
uint32_t state_mover(const Guest& g, uint32_t p) {
  return g.read(state_entry(g.read(p, Player::state)), PlayerStateEntry::mover);
}
float body(const Guest& g, uint32_t p, uint32_t axis) { return g.read(p, Actor::position[axis]); }

void say(Guest& g, uint32_t p, int32_t line) {
  call_guest(g, sym::voice_say_line, p, line, kNoAlternative, kNotPositional);
}

// A single-shot timer, started by level_reset in respawn.cpp. It stands still outside play mode,
// in multi-player and during a cutscene, and 0 means that no prompt is due.
void voice_prompt(Guest& g, uint32_t p) {
  if (g.read(GameState::base, GameState::mode) != kernel::kModePlay || is_multi_player(g) || cutscene_playing(g) != 0)
    return;
  const float countdown = data::voice_prompt_countdown.get(g);
  if (countdown == 0.0f) return;
  const float left = countdown - frame_step(g);
  data::voice_prompt_countdown.set(g, left);
  if (left > 0.0f) return;
  // Must be exactly 0, the one value the early return recognises. With 0.05 left and a step of 0.1
  // the rest is -0.05; left in place, it would bring the line back on each later frame.
  data::voice_prompt_countdown.set(g, 0.0f);
  const uint32_t key = g.read(World::base, World::destination_key);
  if (key == kMarkerEntryKey) {
    say(g, p, kLineMarkerLevel);
  } else if (call_guest<uint32_t>(g, sym::roster_all_active) == 0 && key != kNoPromptEntryKey) {
    say(g, p, kLineRosterIncomplete);
  }
}

// The first of count entries whose id is id, or 0. The entry is the item
// definition its pickup function reads.
uint32_t pickup_entry(const Guest& g, uint32_t table, uint32_t stride, int count, guest::Field<int16_t> id_field,
                      int16_t id) {
  for (int i = 0; i < count; i++) {
    const uint32_t e = table + stride * static_cast<uint32_t>(i);
    if (g.read(e, id_field) == id) return e;
  }
  return 0;
}

void despawn(Guest& g, uint32_t c) { call_guest(g, sym::actor_despawn, c, controller_of(c), guest::unread); }
void push(Guest& g, uint32_t p, uint32_t c) { call_guest(g, sym::actor_resize_effect_push, p, c); }

// The touched actor's event goes out before its type is examined, so it fires even when a pickup
// is refused or a hazard is not armed.
void touch_actor(Guest& g, uint32_t p, uint32_t c) {
  call_guest(g, sym::events_fire_for_actor, c, kLeave, guest::unread);
  const uint16_t type = g.read(c, Actor::type_id);
  // deviation: the pickup functions read their item definition from a1, which
  // the game leaves as it happens to be; they get the matching entry.
  if (type == kTypeWeaponItem) {
    const uint32_t e = pickup_entry(g, kWeaponItemTable, WeaponItemEntry::size, kWeaponItemCount,
                                    WeaponItemEntry::item_id, kWeaponItemId);
    // The entry holds the address of its pickup function, and a non-zero result means the item was
    // taken. A refused weapon item stays and, unlike a refused character, does not push the
    // player.
    if (e != 0 && call_guest<uint32_t>(g, g.read(e, WeaponItemEntry::pickup), p, e) != 0) despawn(g, c);
  } else if (type >= kTypeCharacterFirst && type <= kTypeCharacterLast) {
    const uint32_t e = pickup_entry(g, kCharacterPickupTable, CharacterPickupEntry::size, kCharacterPickupCount,
                                    CharacterPickupEntry::character_id, static_cast<int16_t>(type));
    if (e == 0) return;
    if (call_guest<uint32_t>(g, g.read(e, CharacterPickupEntry::pickup), p, e) != 0)
      despawn(g, c);
    else
      push(g, p, c);
  } else if (type == kTypeHazard) {
    // In any other state the hazard does nothing at all; it does not fall through to the push of
    // the last branch.
    if (g.read(controller_of(c), ActorStateController::state_unsigned) != kHazardArmedState) return;
    GuestFrame hit(g, kHitRecordSize);
    call_guest(g, sym::hit_record_fill, hit.addr(), c, kHazardHitKind, kHazardHitAmount, kHazardHitFlags, 0u);
    call_guest(g, sym::actor_call_hook, p, controller_of(p), hit.addr());
  } else {
    push(g, p, c);
  }
}

void contacts(Guest& g, uint32_t p) {
  const uint32_t r = collision::kHomeResult;
  // Only actor records are handled here. A world item in the same result field is left to
  // pickup_try_collect in movement_step, which is reached even when collide_move returned 0.
  if (const uint32_t c = g.read(r, CollisionResult::object); c != 0 && g.read(c, Actor::kind) == actor::kRecordActor)
    touch_actor(g, p, c);
  if (const uint32_t key = g.read(r, CollisionResult::wall_floor); key != 0)
    call_guest(g, sym::events_fire_for_id, key, kTouch, guest::unread);
  call_guest(g, sym::player_update_stub_a, guest::unread, guest::unread, guest::unread);
  call_guest(g, sym::player_update_stub_b, guest::unread, guest::unread, guest::unread);
  const int16_t state = g.read(p, Player::state);
  if (g.read(r, CollisionResult::surface_kind) != collision::kSurfaceMetCeiling ||
      (state != kStateJumpRise && state != kStateFall))
    return;
  // Only upward speed is cancelled: 3 becomes 0, while -2 stays, so a fall already under way keeps
  // its speed.
  if (g.read(p, Actor::velocity[1]) > 0.0f) g.write(p, Actor::velocity[1], 0.0f);
  const float k = data::contact_speed_factor.get(g);
  g.write(p, Player::forward_speed, g.read(p, Player::forward_speed) * k);
  g.write(p, Player::side_speed, g.read(p, Player::side_speed) * k);
  // Written directly, so player_set_state does not run for this change from rise to fall.
  g.write(p, Player::state, kStateFall);
}

void area_message(Guest& g, uint32_t p, guest::Global<uint32_t> text) {
  const uint32_t view = g.read(p, Player::view);
  // deviation: the game adds the message to the player's View unchecked; a
  // player without a View gets none.
  if (view == 0) return;
  call_guest(g, sym::view_message_add, GameState::at(GameState::screen), view, text.get(g));
}

void areas_and_exits(Guest& g, uint32_t p, uint32_t before, uint32_t after) {
  const uint32_t flags = area_flags(g, after);
  const uint16_t more = g.read(after, AreaRecord::unk_54);
  const uint32_t key = g.read(after, AreaRecord::area_key);
  if (more & kAreaNotice) call_guest(g, sym::player_notice_show, p);
  // The stored key keeps the message from repeating: with 40 stored, a step in area 40 does
  // nothing, and a step into checkpoint area 41 stores 41 and shows the text. It is also the start
  // point that player_lose_life and the single-player player_respawn use.
  if ((flags & kAreaCheckpoint) && key != g.read(p, Player::checkpoint)) {
    g.write(p, Player::checkpoint, key);
    area_message(g, p, data::checkpoint_text);
  }
  if ((flags & kAreaTextB) && key != g.read(p, Player::area_text_b)) {
    g.write(p, Player::area_text_b, key);
    area_message(g, p, data::area_text_b);
  }
  if ((area_flags(g, before) & kAreaExit) || !(flags & kAreaExit)) return;
  if (!(flags & kAreaExitAnyHeight)) {
    const float h = call_guest<float>(g, sym::surface_height, g.read(p, Actor::floor), body(g, p, 0), body(g, p, 2));
    // The heights are compared as integers, so a player a fraction above the surface can still
    // leave when both convert to the same number.
    if (guest::f32_to_s32(h) < guest::f32_to_s32(body(g, p, 1))) return;
  }
  const uint32_t mode = (more & kAreaArrivalMode1) ? kArrivalMode1 : kArrivalMode2;
  const uint32_t target = g.read(after, AreaRecord::exit_target);
  // One return place is kept. With destination key 500 and target 700, this stores 500 and goes to
  // 700; the next exit without the bit goes to 500 instead of its own target and clears the flag.
  // The words are written before player_move_to_start, because that call can hand the World a new
  // key.
  if (flags & kAreaRememberEntry) {
    g.write(World::base, World::return_flag, 1);
    g.write(World::base, World::return_key, static_cast<int32_t>(g.read(World::base, World::destination_key)));
    call_guest(g, sym::player_move_to_start, p, target, mode);
  } else if (g.read(World::base, World::return_flag) != 0) {
    g.write(World::base, World::return_flag, 0);
    call_guest(g, sym::player_move_to_start, p, g.read(World::base, World::return_key), mode);
  } else {
    call_guest(g, sym::player_move_to_start, p, target, mode);
  }
}

// Runs only for a positive frame step. Timers and speed come first, then the attempts to change
// state, the state's own update, and the collision move toward move_target. Contacts, events and
// exits come last because they depend on where the move ended.
void movement_step(Guest& g, uint32_t p) {
  const uint32_t c = controller_of(p);
  call_guest(g, sym::actor_surface_flags_update, p, c);
  // Keeps the state as it was at the start of the step, before the attempts and the update below
  // can change it.
  g.write(p, Player::frame_state, g.read(p, Player::state));
  g.write(p, Player::frame_state_value, g.read(p, Player::state_value));
  const uint32_t area = area_of(g, p);
  call_guest(g, sym::player_step_factor_update, p, p, area);
  const float step = frame_step(g);
  // Only this step is scaled by the area: 0.5 with a factor of 0.5 gives 0.25, and without an area
  // it stays 0.5. state_time and air_time below use the unscaled frame step.
  g.write(p, Player::step, area != 0 ? step * g.read(p, Player::area_step_factor) : step);
  call_guest(g, sym::player_area_view_height_update, p, p);
  const float fwd = g.read(p, Player::forward_speed), side = g.read(p, Player::side_speed);
  // Forward and side speed are at right angles, so 3 and 4 give 5; vertical velocity has no part
  // in it.
  const float speed = call_guest<float>(g, sym::sqrtf, fwd * fwd + side * side);
  g.write(p, Player::speed, speed);
  g.write(p, Player::bob_rate, g.read(p, Player::bob_rate) + speed * data::bob_rate_gain.get(g));
  g.write(p, Player::bob_amplitude, g.read(p, Player::bob_amplitude) + speed * data::bob_amplitude_gain.get(g));
  // Starts the target at the present position, so that a state without an update, and no area
  // flow, asks for a move of zero length.
  g.copy(p + Player::move_target.off, p + Actor::position.off, 12);
  g.write(p, Player::state_time, g.read(p, Player::state_time) + frame_step(g));
  if (call_guest<uint32_t>(g, sym::actor_is_on_ground, p) != 0 || g.read(p, Player::state) == kStateClimb ||
      (controller_flags(g, p) & actor::kControllerAboveLiquid))
    g.write(p, Player::air_time, 0.0f);
  else
    g.write(p, Player::air_time, g.read(p, Player::air_time) + frame_step(g));

  if (g.read(p, Player::state) >= kStateStand && g.read(p, Player::hit_points) != 0) {
    for (uint32_t step_fn : std::initializer_list<uint32_t>{sym::player_try_free_move, sym::player_try_launch,
                                                            sym::player_try_swim, sym::player_try_climb})
      call_guest(g, step_fn, p, p);
    call_guest(g, sym::player_zoom_update, p);
    call_guest(g, sym::player_reaction_status_check, p);
  }
  call_guest(g, sym::player_view_overlay_update, p + Player::view_overlay);
  // The state is read again because an attempt above may have changed it. An update address of 0
  // means the state has none and must not be called.
  if (const uint32_t update = g.read(state_entry(g.read(p, Player::state)), PlayerStateEntry::update); update != 0)
    call_guest(g, update, p, p);
  if (area != 0) {
    call_guest(g, sym::actor_apply_area_flow, p, area, p + Player::move_target.off, 1u);
    // A surface at or above the player's y means the player is in the hazard. The area is the one
    // found before this step's move.
    if ((area_flags(g, area) & kAreaSphere) && call_guest<float>(g, sym::surface_height, g.read(p, Actor::floor),
                                                                 body(g, p, 0), body(g, p, 2)) >= body(g, p, 1))
      call_guest(g, sym::player_take_damage, p, p, kDamageAlways, guest::unread, guest::unread);
  }
  const uint32_t mover = state_mover(g, p);
  view_drop_step(g, p, controller_of(p) + ActorStateController::flags.off, mover, kUpdateViewDrop);
  call_guest(g, sym::player_area_hazards, p, p, area);
  // On the mode's first frame the player has not crossed into any area yet, so the starting floor
  // gets its arrival event here; later ones need a change of area.
  if (kernel::words::mode_frame_count.get(g) == 0)
    call_guest(g, sym::events_fire_for_id, g.read(p, Actor::floor), kArrive, guest::unread);

  // Old floor, position and area must be saved before collide_move, which can change all three;
  // the leave event, the trigger check and the exit test need them.
  const uint32_t old_floor = g.read(p, Actor::floor);
  GuestFrame start(g, 12);
  g.copy(start.addr(), p + Actor::position.off, 12);
  const uint32_t before = area_of(g, p);
  g.write(p, Actor::flags, g.read(p, Actor::flags) | actor::kActorCollides);
  const uint32_t passes =
      call_guest<uint32_t>(g, sym::collide_move, p, g.read(p, Player::move_target[0]),
                           g.read(p, Player::move_target[1]), g.read(p, Player::move_target[2]), mover);
  // The collision flag is set only around collide_move. An early return added between the two
  // writes would leave it on.
  g.write(p, Actor::flags, g.read(p, Actor::flags) & ~actor::kActorCollides);
  const uint32_t new_floor = g.read(p, Actor::floor);
  const uint32_t after = area_of(g, p);
  // Area records are compared, not floors, so moving between two floors of one area fires nothing.
  // The events themselves carry the floors.
  if (before != after) {
    call_guest(g, sym::events_fire_for_id, old_floor, kLeave, guest::unread);
    call_guest(g, sym::events_fire_for_id, new_floor, kArrive, guest::unread);
  }
  call_guest(g, sym::world_trigger_check, World::base, p, start.addr(), p + Actor::position.off);
  if (passes != 0) contacts(g, p);
  if (const uint32_t t = g.read(collision::kHomeResult, CollisionResult::object);
      t != 0 && g.read(t, Actor::kind) == actor::kRecordWorldItem)
    call_guest(g, sym::pickup_try_collect, p, t);
  if (before != 0 && after != 0) areas_and_exits(g, p, before, after);
}

}  // namespace

void view_drop_step(Guest& g, uint32_t p, uint32_t flags, uint32_t mover, const ViewDropConstants& c) {
  float drop = g.read(p, Player::view_drop);
  if (g.u32(flags) & actor::kControllerNarrow)
    drop = drop + (c.narrow_target.get(g) - drop) * c.narrow_rate.get(g) * frame_step(g);
  else
    drop = drop + (-drop) * c.open_rate.get(g) * frame_step(g);
  g.write(p, Player::view_drop, drop);
  const float eye = c.eye_base.get(g) - drop;
  const uint32_t word = g.u32(mover);
  const bool in_band = c.band_low.get(g) <= eye && eye <= c.band_high.get(g);
  // Only the band bit changes. The word belongs to the state's entry, which players in the same
  // state share, so it has to be set for this player before its collide_move.
  g.write_u32(mover, in_band ? word | kMoverViewDropBand : word & ~kMoverViewDropBand);
}

void keep_in_sphere(Guest& g, uint32_t p, const SphereConstants& c) {
  const uint32_t area = area_of(g, p);
  if (area == 0 || !(area_flags(g, area) & kAreaSphere)) return;
  const float x = body(g, p, 0), y = body(g, p, 1), z = body(g, p, 2);
  const float r2 = c.radius_squared.get(g);
  // The sphere is centred on the world's origin. With a squared radius of 25, the point (3, 6, 0)
  // gives 45 and is outside; x and z stay, and y becomes the root of 25 - 9, which is 4.
  if (!(x * x + y * y + z * z > r2)) return;
  float rest = r2 - x * x - z * z;
  // When x and z alone lie beyond the radius, no height is on the sphere; 0 keeps a negative
  // number out of sqrtf.
  if (rest < 0.0f) rest = 0.0f;
  float on_sphere = call_guest<float>(g, sym::sqrtf, rest);
  if (y < 0.0f) on_sphere = -on_sphere;
  g.write(p, Actor::position[1], on_sphere);
  // The height on the sphere has to be stored first, so that the floor query on p starts from the
  // corrected position.
  g.write(p, Actor::position[1], call_guest<float>(g, sym::actor_floor_height, p, 0u) - c.floor_drop.get(g));
}

/// 0x002308EC player_update: a0 Player. One frame of a player in play, while
/// the game is not paused and its View has no menu open.
void player_update(Guest& g, uint32_t p) {
  for (uint32_t a : {p + Player::body, p + Player::held, p + Player::held_copy})
    g.write(controller_of(a), ActorStateController::owner, p);
  // The frame step is a global word. It is put back after actor_update and again after the
  // movement, so a change made during either does not reach the rest of this frame or the next
  // player.
  const float step = frame_step(g);
  g.write(p, Actor::flags, g.read(p, Actor::flags) & ~actor::kActorRootMotion);
  call_guest(g, sym::actor_surface_flags_update, p, controller_of(p));
  call_guest(g, sym::actor_update, p);
  set_frame_step(g, step);
  call_guest(g, sym::actor_ride_platform, p, controller_of(p));
  call_guest(g, sym::player_pickup_effects_update, p);
  voice_prompt(g, p);

  std::array<uint8_t, PlayerInput::size> input{};
  // The movement may alter the player's input. This copy is written back afterwards, so weapon
  // cycling and aiming see the buttons as they arrived.
  g.copy_to_host(input.data(), p + Player::input, input.size());
  call_guest(g, sym::actor_resize_effect_update, p);
  if (frame_step(g) > 0.0f) movement_step(g, p);
  g.copy_from_host(p + Player::input, input.data(), input.size());
  set_frame_step(g, step);
  keep_in_sphere(g, p, kUpdateSphere);

  const int32_t animation = g.read(p, Player::animation);
  call_guest(g, sym::actor_set_type, World::base, p, g.read(p, Player::character_type), animation);
  call_guest(g, sym::actor_play_anim, p, g.read(p, Player::animation), 0u);
  // Done after the sphere bound, so the held item follows the body's final place. The second copy
  // is posed only in multi-player.
  copy_pose(g, p, p + Player::held);
  if (is_multi_player(g)) copy_pose(g, p, p + Player::held_copy);
  g.copy(p + Player::last_position.off, p + Actor::position.off, 12);

  const uint32_t options = kernel::state::option_word0.get(g);
  // Refilled on each frame while the option is set; clearing it leaves the ammo already given.
  if (options & kOptionFullAmmo)
    for (uint32_t i = 0; i < Player::ammo.count; i++) g.write(p, Player::ammo[i], kFullAmmo);
  if (options & kOptionAllWeapons)
    for (uint32_t i = 0; i < Player::weapons_owned.count; i++) g.write(p, Player::weapons_owned[i], 1);

  if (cutscene_playing(g) == 0) {
    const uint32_t pressed = g.read(p + Player::input, PlayerInput::actions[1]);
    // Next wins when both buttons are pressed in one frame.
    if (pressed & kPressedNextWeapon)
      call_guest(g, sym::player_weapon_cycle, p, controller_of(p), kCycleNext);
    else if (pressed & kPressedPreviousWeapon)
      call_guest(g, sym::player_weapon_cycle, p, controller_of(p), kCyclePrevious);
  }
  call_guest(g, sym::player_aim_update, p);

  const uint32_t controller = g.read(p + Player::input, PlayerInput::controller);
  for (uint32_t i = 0; i < 3; i++) g.write(controller, kernel::ControllerRecord::listener[i], body(g, p, i));

  const int16_t state = g.read(p, Player::state);
  // Damage can take hit points below 0, hence the range test. Leaving out the dying and
  // out-of-play states makes the line and the event happen once per death, not on each frame.
  if (g.read(p, Player::hit_points) <= 0 && state != kStateOutOfPlay && state != kStateDying) {
    player_set_state(g, p, p, kStateDying);
    say(g, p, kLineDeath);
    call_guest(g, sym::events_fire_for_actor, p, kArrive, guest::unread);
  }
}
GUEST_ROUTINE(player_update);

}  // namespace game::player
