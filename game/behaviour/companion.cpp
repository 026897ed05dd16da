// The player companion and the player link (0x00289910 .. 0x0028A460): the
// spawn a pickup gives, the companion's guard, ramming, steering, init and
// following state, and the two link operations of the player code.
#include "game/records/behaviour/companion.h"

#include <bit>

#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/actor/hit_records.h"
#include "game/records/behaviour/creature_words.h"
#include "game/records/collision/collision_records.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"

namespace game::behaviour {

using game::actor::Actor;
using game::actor::HitRecord;
using game::actor::HomeDelta;
using game::player::controller_of;
using game::player::Player;
using game::world::World;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using C = game::actor::ActorStateController;
namespace cd = companion::data;
namespace cw = creature;
namespace rp = creature::report;

namespace {

constexpr uint32_t kHitKind = 0x80000;
constexpr int32_t kOwnerGoneDamage = 80;  // also the link's destruction
constexpr int32_t kRamCost = 5, kRamDamage = 5;
constexpr float kRamPush = std::bit_cast<float>(0x41CCCCCCu);  // 25.6
constexpr uint8_t kSelectorFlying = 1;
constexpr int8_t kOwnerDead = 40, kOwnerGone = 45;
constexpr float kPitchRate = std::bit_cast<float>(0x3DB2B8C4u);  // 5 degrees
constexpr float kRollRate = std::bit_cast<float>(0x3E32B8C4u);   // 10 degrees
constexpr float kTurnRate = std::bit_cast<float>(0x3FA0D97Du);   // 72 degrees
constexpr uint8_t kRestartAnimation = 0xFF;

float rand_lerp(Guest& g, float a, float b) { return call_guest<float>(g, sym::rand_lerp, a, b); }
float clamp_to(float v, float hi, float lo) { return v > hi ? hi : v < lo ? lo : v; }

// A HitRecord of the kind every hit here has, on the caller's frame.
void fill_hit(Guest& g, uint32_t record, uint32_t source, int32_t damage, float push) {
  call_guest(g, sym::hit_record_fill, record, source, damage, push, kHitKind, 0u);
}

void enter_dead_state(Guest& g, uint32_t actor) {
  const int32_t dead = call_guest<int32_t>(g, sym::actor_dead_state_id);
  call_guest(g, sym::actor_set_state, actor, controller_of(actor), dead);
}

// Hit points less the damage, not below 0; dead on reaching 0 from above.
void take_damage(Guest& g, uint32_t actor, int32_t damage) {
  const uint32_t c = controller_of(actor);
  const int32_t h = g.read(c, C::hit_points);
  const int32_t left = h - damage >= 0 ? h - damage : 0;
  g.write(c, C::hit_points, static_cast<uint16_t>(left));
  if (left == 0 && h != 0) enter_dead_state(g, actor);
}

// The actor takes the damage by a hit of the usual kind, noting the hitter.
void hit_and_take_damage(Guest& g, uint32_t actor, uint32_t hitter, int32_t damage) {
  GuestFrame frame(g, HitRecord::size);
  fill_hit(g, frame.addr(), actor, damage, 0.0f);
  g.write(controller_of(actor), C::last_hitter, hitter);
  take_damage(g, actor, damage);
}

// One pass over the link slot, which holds at most one actor: the linked
// actor takes what it can of the damage, and a dead one leaves the link.
//! faithful to the one-slot link: a single pass, which also ends when the linked actor has no hit points
//! left and no owner word to clear.
int32_t absorb(Guest& g, uint32_t p, uint32_t source, int32_t damage) {
  if (p == 0) return damage;
  const uint32_t linked = g.read(p, Player::link);
  if (damage <= 0 || linked == 0) return damage;
  const uint32_t c = controller_of(linked);
  const int32_t h = g.read(c, C::hit_points);
  hit_and_take_damage(g, linked, source != 0 ? source : linked, damage);
  const int32_t left = g.read(c, C::hit_points);
  damage -= h - left;
  if (left == 0 && g.read(c, C::owner) != 0) {
    g.write(p, Player::link, 0u);
    g.write(c, C::owner, 0u);
  }
  return damage;
}

bool owner_gone(const Guest& g, uint32_t owner) {
  if (owner == 0) return true;
  const uint32_t oc = controller_of(owner);
  const int8_t state = g.read(oc, C::state);
  return state == kOwnerDead || state == kOwnerGone || (g.read(oc, C::flags) & game::actor::kControllerOutOfPlay) != 0;
}

}  // namespace

/// 0x00289910 companion_spawn_for_player: a0 Player. A companion beside the
/// player, moving as it moves, linked to it; 1 when one was spawned, 0 when
/// the link is taken or the pool gives none.
uint32_t companion_spawn_for_player(Guest& g, uint32_t p) {
  if (p == 0 || g.read(p, Player::link) != 0) return 0;
  const uint32_t w = World::base;
  const int32_t type_index = call_guest<int32_t>(g, sym::world_type_index, w, uint32_t{companion::kType});
  const uint32_t placement = call_guest<uint32_t>(g, sym::world_placement_find, w, companion::kPlacementWord,
                                                  uint32_t{companion::kPlacementId});
  GuestFrame frame(g, 12);
  const uint32_t pos = frame.addr();
  const float dx = rand_lerp(g, cd::kSpawnOffsetA.get(g), cd::kSpawnOffsetB.get(g));
  g.write_f32(pos, g.read(p, Actor::position[0]) + dx);
  g.write_f32(pos + 4, g.read(p, Actor::position[1]));
  const float dz = rand_lerp(g, cd::kSpawnOffsetA.get(g), cd::kSpawnOffsetB.get(g));
  g.write_f32(pos + 8, g.read(p, Actor::position[2]) + dz);
  const uint32_t floor = call_guest<uint32_t>(g, sym::region_query, w, pos);
  const float s = cd::kScale.get(g);
  const uint32_t a = call_guest<uint32_t>(g, sym::actor_spawn_pooled, w + World::actor_pool, type_index,
                                          uint32_t{companion::kType}, placement, floor, g.f32(pos), g.f32(pos + 4),
                                          g.f32(pos + 8), g.read(p, Actor::heading), g.read(p, Actor::velocity[0]),
                                          g.read(p, Actor::velocity[1]), g.read(p, Actor::velocity[2]), s, s, s, 0u);
  if (a == 0) return 0;
  const uint32_t c = controller_of(a);
  g.write(c, C::after_move_cb, sym::companion_touch_hook);
  g.write(c, C::hit_hook, sym::companion_hit_ignore);
  g.write(c, C::owner, p);
  g.write(g.read(a, Actor::descriptor), game::actor::ActorDescriptor::size_34, cd::kDescriptorFloat.get(g));
  g.write(p, Player::link, a);
  return 1;
}
GUEST_ROUTINE(companion_spawn_for_player);

/// 0x00289AEC companion_update: (actor, controller) every frame. Levels out
/// when not flying, costs itself 80 hit points each frame its owner is gone
/// (none, in state 40 or 45, or out of play), and re-rolls its offset.
void companion_update(Guest& g, uint32_t actor, uint32_t c) {
  if (g.read(c, game::actor::behaviour_slots::selector) != kSelectorFlying) {
    const float rate = cd::kLevelRate.get(g);
    g.write(c, cw::roll, call_guest<float>(g, sym::approach_zero, g.read(c, cw::roll), rate));
    g.write(c, cw::pitch, call_guest<float>(g, sym::approach_zero, g.read(c, cw::pitch), rate));
  }
  if (owner_gone(g, g.read(c, C::owner))) hit_and_take_damage(g, actor, actor, kOwnerGoneDamage);
  const float t = g.read(c, C::alert) - kernel::words::frame_step.get(g);
  g.write(c, C::alert, t);
  if (t <= 0.0f) {
    g.write(c, C::alert, rand_lerp(g, cd::kRerollA.get(g), cd::kRerollB.get(g)));
    g.write(c, C::target_offset[1], rand_lerp(g, cd::kOffsetRerollA.get(g), cd::kOffsetRerollB.get(g)));
  }
}
GUEST_ROUTINE(companion_update);

/// 0x00289C64 companion_touch_hook: (actor, controller, mover record) after
/// each collision move. Touching another player's or nobody's actor, the
/// companion first pays 5 from its player's link, then hits it for its player.
void companion_touch_hook(Guest& g, uint32_t actor, uint32_t c, guest::Unread) {
  if (g.read(c, C::hit_points) == 0) return;
  const uint32_t touched = g.read(game::collision::kHomeResult, game::collision::CollisionResult::object);
  const uint32_t owner = g.read(c, C::owner);
  if (touched == 0 || touched == owner || g.read(controller_of(touched), C::owner) == owner ||
      g.read(touched, Actor::kind) != game::actor::kRecordActor ||
      g.read(actor, Actor::type_id) == companion::kTypeNeverRams)
    return;
  absorb(g, owner, touched, kRamCost);
  const uint32_t player = g.read(c, C::owner);
  if (player == 0) return;
  GuestFrame frame(g, HitRecord::size);
  fill_hit(g, frame.addr(), player, kRamDamage, kRamPush);
  g.write(controller_of(touched), C::last_hitter, actor);
  call_guest(g, sym::voice_say_kind_line, player, uint32_t{companion::kType});
  call_guest(g, sym::actor_call_hook, touched, controller_of(touched), frame.addr());
}
GUEST_ROUTINE(companion_touch_hook);

/// 0x00289E44 companion_steer: (actor, controller, ActorMoveReport,
/// HomeDelta). Tilts and climbs toward the target while flying, turns to it,
/// and puts the guide point on a circle around its player, or on the player
/// when the circle's point is too far from it.
void companion_steer(Guest& g, uint32_t actor, uint32_t c, uint32_t report, uint32_t home) {
  if (g.read(c, game::actor::behaviour_slots::selector) == kSelectorFlying) {
    const float hi = cd::kTiltMax.get(g), lo = cd::kTiltMin.get(g);
    const float vy = g.read(actor, Actor::velocity[1]);
    const float pitch = clamp_to(-vy * cd::kPitchGain.get(g), hi, lo);
    g.write(c, cw::pitch, call_guest<float>(g, sym::approach, g.read(c, cw::pitch), pitch, kPitchRate));
    const float roll = clamp_to(g.read(report, rp::target_angle) * cd::kRollGain.get(g), hi, lo);
    g.write(c, cw::roll, call_guest<float>(g, sym::approach, g.read(c, cw::roll), roll, kRollRate));
    const float climb = call_guest<float>(g, sym::accelerate_clamped, vy, g.read(report, rp::target_dy),
                                          g.read(home, HomeDelta::moved_length) * cd::kClimbLimitGain.get(g));
    g.write(actor, Actor::velocity[1], clamp_to(climb, cd::kClimbMax.get(g), cd::kClimbMin.get(g)));
  }
  call_guest(g, sym::actor_turn_toward, actor, guest::unread, kTurnRate, g.read(report, rp::target_angle));
  const uint32_t owner = g.read(c, C::owner);
  if (owner == 0) return;
  const uint32_t p = g.read(controller_of(owner), C::owner);
  const float angle = g.read(c, companion::orbit_angle), radius = cd::kOrbitRadius.get(g);
  const float x = g.read(p, Actor::position[0]) + call_guest<float>(g, sym::sinf, angle) * radius;
  const float z = g.read(p, Actor::position[2]) + call_guest<float>(g, sym::cosf, angle) * radius;
  float y = g.read(actor, Actor::position[1]);
  g.write(c, C::tick_position[0], x);
  g.write(c, C::tick_position[2], z);
  if (call_guest<uint32_t>(g, sym::player_state_test, p) != 0) {
    g.write(actor, Actor::velocity[1], 0.0f);
    y = g.read(p, Actor::position[1]) + call_guest<float>(g, sym::actor_collision_height, p) * cd::kRaisedHeight.get(g);
    g.write(c, C::tick_position[1], y);
  }
  g.write(c, companion::orbit_angle, angle + cd::kOrbitRate.get(g) * kernel::words::frame_step.get(g));
  g.write(actor, Actor::floor, g.read(p, Actor::floor));
  const float dx = g.read(p, Actor::position[0]) - x, dy = g.read(p, Actor::position[1]) - y;
  const float dz = g.read(p, Actor::position[2]) - z;
  if (call_guest<float>(g, sym::sqrtf, dx * dx + dy * dy + dz * dz) > cd::kOrbitReach.get(g))
    for (uint32_t i = 0; i < 3; i++) g.write(c, C::tick_position[i], g.read(p, Actor::position[i]));
}
GUEST_ROUTINE(companion_steer);

/// 0x0028A130 player_link_destroy: a0 Player. The linked actor takes a
/// deadly 80 from itself and leaves the link.
void player_link_destroy(Guest& g, uint32_t p) {
  if (p == 0) return;
  const uint32_t linked = g.read(p, Player::link);
  if (linked == 0) return;
  const uint32_t c = controller_of(linked);
  GuestFrame frame(g, HitRecord::size);
  fill_hit(g, frame.addr(), linked, kOwnerGoneDamage, 0.0f);
  g.write(c, C::last_hitter, linked);
  call_guest(g, sym::actor_apply_hit_damage, linked, guest::unread, frame.addr());
  g.write(p, Player::link, 0u);
  g.write(c, C::owner, 0u);
}
GUEST_ROUTINE(player_link_destroy);

/// 0x0028A200 player_link_absorb_damage: a0 Player, a1 source actor (0
/// none), a2 damage. The linked actor takes the damage first; the result is
/// what still reaches the player (the damage itself without a Player).
int32_t player_link_absorb_damage(Guest& g, uint32_t p, uint32_t source, int32_t damage) {
  return absorb(g, p, source, damage);
}
GUEST_ROUTINE(player_link_absorb_damage);

/// 0x0028A334 companion_init: (actor, controller): draws its offsets,
/// cruise speed and turn rate, and starts the re-roll timer at once.
void companion_init(Guest& g, guest::Unread, uint32_t c) {
  for (uint32_t i = 0; i < 3; i++)
    g.write(c, C::target_offset[i], rand_lerp(g, cd::kOffsetA.get(g), cd::kOffsetB.get(g)));
  g.write(c, C::alert, 0.0f);
  g.write(c, C::anim_speed_factor, rand_lerp(g, cd::kCruiseA.get(g), cd::kCruiseB.get(g)));
  g.write(c, cw::turn_rate, rand_lerp(g, cd::kTurnA.get(g), cd::kTurnB.get(g)));
}
GUEST_ROUTINE(companion_init);

/// 0x0028A3D8 companion_hit_ignore: the companion's hit hook; ordinary hits
/// do nothing to it (its damage comes through the link).
void companion_hit_ignore(Guest&, guest::Unread, guest::Unread, guest::Unread) {}
GUEST_ROUTINE(companion_hit_ignore);

/// 0x0028A3E0 actor_apply_hit_damage: a0 actor, a1 controller, a2
/// HitRecord. Its damage off the hit points, not below 0; reaching 0 from
/// above enters the dead state.
void actor_apply_hit_damage(Guest& g, uint32_t actor, guest::Unread, uint32_t record) {
  take_damage(g, actor, g.read(record, HitRecord::kind));
}
GUEST_ROUTINE(actor_apply_hit_damage);

/// 0x0028A460 companion_state_follow: (actor, controller) every frame of the
/// following state: moves, steers, and takes up the action the actor system
/// proposes once it has a target or goal.
void companion_state_follow(Guest& g, uint32_t actor, uint32_t c) {
  GuestFrame frame(g, rp::size + HomeDelta::size);
  const uint32_t report = frame.addr(), home = frame.addr(rp::size);
  call_guest(g, sym::actor_move, actor, c, report, 1, 1);
  call_guest(g, sym::actor_home_delta, actor, c, home);
  companion_steer(g, actor, c, report, home);
  if (g.read(report, rp::target_actor) == 0 && g.read(report, rp::goal_actor) == 0) return;
  const int32_t next = call_guest<int32_t>(g, sym::actor_choose_action, actor, c, report);
  if (next == 0) return;
  g.write(c, C::applied_state, static_cast<int8_t>(kRestartAnimation));
  call_guest(g, sym::actor_set_state, actor, c, next);
}
GUEST_ROUTINE(companion_state_follow);

}  // namespace game::behaviour
