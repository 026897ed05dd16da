// Status effect 4 (damage over time, 0x0028A510..0x0028AC24): an effect
// actor of type 1000 that sits on a struck actor, costs it 6 hit points per
// period and ends with the victim's death or the loss of its status bit 4.
#include <bit>

#include "game/actor/sym.h"
#include "game/behaviour/special_families.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/player/object_records.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/world/sym.h"

namespace game::behaviour {

using game::actor::Actor;
using game::world::World;
using guest::call_guest;
using guest::Guest;
using C = game::actor::ActorStateController;
namespace s4 = families::status4;
namespace st = family_steps;

namespace {

constexpr int32_t kEffectPlacementWord = 1, kEffectPlacementId = 701;
constexpr int32_t kEnterState = 11;
constexpr int32_t kColourIndex = 5;
constexpr int32_t kTickDamage = 6, kEndDamage = 10000;
constexpr int32_t kEndObject = 2029;
constexpr uint32_t kNode6 = 6 * 64, kNode7 = 7 * 64;  // MtxFixed per node
constexpr uint32_t kMtx = 64;

// Victim types whose effect takes its anchor from its own model nodes.
bool node_anchored(uint32_t type) {
  return (type >= 101 && type <= 104) || type == 114 || type == 115 || (type >= 118 && type <= 120);
}

float collision_height(Guest& g, uint32_t actor) { return call_guest<float>(g, sym::actor_collision_height, actor); }

// A periodic hit {source, 6, 0.0, plain kind, 0} to the victim's hook, credited to source.
void tick_hit(Guest& g, uint32_t source, uint32_t victim) {
  g.write(victim + Actor::controller, C::last_hitter, source);
  st::strike(g, source, victim, kTickDamage, std::bit_cast<uint32_t>(0.0f));
}

void end_effect(Guest& g, uint32_t effect, uint32_t c, uint32_t victim, uint32_t owner) {
  // The end hit goes to the effect's own hook; the victim credits the effect.
  g.write(victim + Actor::controller, C::last_hitter, effect);
  st::strike(g, effect, effect, kEndDamage, std::bit_cast<uint32_t>(0.0f));
  g.write(c, s4::damage_timer, 0.0f);
  g.write(victim, Actor::effects, g.read(victim, Actor::effects) & ~game::actor::kEffectViewOverlay);

  const uint32_t by = owner != 0 ? owner : effect;
  guest::GuestFrame frame(g, 16);
  const uint32_t q = frame.addr();
  call_guest(g, sym::quat_from_direction, q, effect + Actor::velocity.off);
  call_guest<int32_t>(g, sym::object_spawn, game::player::ObjectPool::base, by, by, 0u, by, kEndObject,
                      g.read(effect, Actor::velocity[0]), g.read(effect, Actor::velocity[1]),
                      g.read(effect, Actor::velocity[2]), g.f32(q), g.f32(q + 4), g.f32(q + 8), g.f32(q + 12),
                      g.read(by, Actor::position[0]), g.read(by, Actor::position[1]), g.read(by, Actor::position[2]),
                      g.read(by, Actor::floor), -8, 1, guest::unread);
  call_guest(g, sym::actor_release_pooled, effect);
}

}  // namespace

/// 0x0028A510 actor_status4_effect_spawn: a0 source, a1 victim, a2 hit
/// index, a3 striking object. Sizes an effect actor by the victim's
/// collision radius, takes it from the World's dynamic pool and sets it on
/// the victim, whose status bit 4 it then sets. Returns 1, or 0 with no
/// source or victim or when the pool yields nothing (the bit stays clear).
uint32_t actor_status4_effect_spawn(Guest& g, uint32_t source, uint32_t victim, int32_t hit_index, uint32_t object) {
  if (source == 0 || victim == 0) return 0;
  const int32_t index = call_guest<int32_t>(g, sym::world_type_index, World::base, families::kTypeEffect);
  const uint32_t placement =
      call_guest<uint32_t>(g, sym::world_placement_find, World::base, kEffectPlacementWord, kEffectPlacementId);
  const float radius = call_guest<float>(g, sym::actor_collision_radius, victim);
  const float s = (radius * 2.0f * s4::kSizeA.get(g) + s4::kSizeB.get(g)) * s4::kSizeC.get(g);
  const uint32_t effect = call_guest<uint32_t>(
      g, sym::actor_spawn_pooled, World::base + World::actor_pool, index, families::kTypeEffect, placement,
      g.read(victim, Actor::floor), g.read(victim, Actor::position[0]), g.read(victim, Actor::position[1]),
      g.read(victim, Actor::position[2]), g.read(victim, Actor::heading), g.read(victim, Actor::velocity[0]),
      g.read(victim, Actor::velocity[1]), g.read(victim, Actor::velocity[2]), s, s, s, 0u);
  if (effect == 0) return 0;

  const uint32_t c = effect + Actor::controller;
  g.write(c, C::tables, s4::kStateTable);
  g.write(c, C::update_cb, sym::status4_effect_update);
  g.write(c, C::draw_cb, sym::model_draw_actor);
  g.write(c, C::after_move_cb, sym::status4_effect_after_move);
  g.write(c, C::model_matrix_cb, sym::status4_effect_transform);
  st::set_state(g, effect, c, kEnterState);
  g.write(c, s4::victim, victim);
  g.write(c, s4::source, source);
  g.write(c, s4::hit_index, hit_index);
  g.write(c, s4::object, object);
  g.write(c, s4::colour_a, kColourIndex);
  g.write(c, s4::colour_b, kColourIndex);
  g.write(c, s4::anchor, node_anchored(g.read(victim, Actor::type_id)) ? 0 : 1);
  g.write(effect, Actor::flags, g.read(effect, Actor::flags) & ~game::actor::kActorCollides);
  g.write(victim, Actor::effects, g.read(victim, Actor::effects) | game::actor::kEffectViewOverlay);
  return 1;
}
GUEST_ROUTINE(actor_status4_effect_spawn);

/// 0x0028A750 status4_effect_transform: transform hook. The world matrix
/// follows the victim's heading and position, tilted by the effect's pitch,
/// lowered by a collision height and raised by the victim's health ratio;
/// posed effects anchored by nodes shift by node 7 minus node 6, and free
/// the striking object once.
void status4_effect_transform(Guest& g, uint32_t effect, uint32_t c) {
  const uint32_t victim = g.read(c, s4::victim);
  const uint32_t nodes = g.read(effect, Actor::node_matrices);
  const int32_t anchor = g.read(c, s4::anchor);
  float ax = g.read(victim, Actor::position[0]);
  float ay = g.read(victim, Actor::position[1]);
  float az = g.read(victim, Actor::position[2]);

  constexpr uint32_t kQuatY = 2 * kMtx, kQ1 = kQuatY + 16, kQ2 = kQ1 + 16, kT6 = kQ2 + 16, kT7 = kT6 + 12;
  guest::GuestFrame frame(g, kT7 + 12);
  if (anchor == 0 && nodes != 0) {
    const uint32_t m6 = frame.addr(0), m7 = frame.addr(kMtx), t6 = frame.addr(kT6), t7 = frame.addr(kT7);
    call_guest(g, sym::mtxf_from_fixed, m6, nodes + kNode6);
    call_guest(g, sym::mtxf_from_fixed, m7, nodes + kNode7);
    call_guest(g, sym::mtx_get_translation, m6, t6);
    call_guest(g, sym::mtx_get_translation, m7, t7);
    ax = ax + (g.f32(t7) - g.f32(t6));
    az = az + (g.f32(t7 + 8) - g.f32(t6 + 8));
  }
  if (const uint32_t object = g.read(c, s4::object); object != 0 && nodes != 0) {
    call_guest(g, sym::object_free_if_active, object);
    g.write(c, s4::object, 0);
  }
  g.write(c, families::pitch, s4::kPitch.get(g));
  const float heading = g.read(victim, Actor::heading);
  g.write(effect, Actor::heading, heading);

  const uint32_t qy = frame.addr(kQuatY), q1 = frame.addr(kQ1), q2 = frame.addr(kQ2);
  const float half = heading * s4::kHalf.get(g);
  g.write_f32(qy, 0.0f);
  g.write_f32(qy + 4, call_guest<float>(g, sym::sinf, half));
  g.write_f32(qy + 8, 0.0f);
  g.write_f32(qy + 12, call_guest<float>(g, sym::cosf, half));
  call_guest(g, sym::quat_mul, q1, effect + Actor::base_quat.off, qy);
  call_guest(g, sym::quat_mul, q2, q1, effect + Actor::tilt.off);
  const uint32_t world = effect + Actor::world_matrix.off;
  call_guest(g, sym::quat_to_mtx, q2, world);
  call_guest(g, sym::mtx_prescale, world, g.read(effect, Actor::scale[0]), g.read(effect, Actor::scale[1]),
             g.read(effect, Actor::scale[2]));
  call_guest(g, sym::mtx_rotate_x, world, g.read(c, families::pitch));
  const float drop = collision_height(g, anchor == 1 ? effect : victim) * s4::kHalf.get(g);
  call_guest(g, sym::mtx_pretranslate, world, 0.0f, -drop, 0.0f);

  const float h = collision_height(g, victim);
  const uint32_t vc = victim + Actor::controller;
  const float r = static_cast<float>(g.read(vc, C::hit_points)) / static_cast<float>(g.read(vc, C::max_hit_points));
  ay = ay + (h * s4::kLiftBase.get(g) + h * r * s4::kLiftHealth.get(g));
  call_guest(g, sym::mtx_add_translation, world, ax, ay, az);
  call_guest(g, sym::mtx_swap_rows_yz, world);
}
GUEST_ROUTINE(status4_effect_transform);

/// 0x0028A9B0 status4_effect_update: per-frame hook. Follows the victim's
/// floor, deals 6 to the victim each time the damage timer runs out (the
/// period carried over, so it does not drift), and ends the effect when a
/// player's victim has no hit points left, another victim's death has run
/// its course, or the victim's status bit 4 is gone.
void status4_effect_update(Guest& g, uint32_t effect, uint32_t c) {
  using namespace game::actor;
  const uint32_t victim = g.read(c, s4::victim);
  const uint32_t vc = victim + Actor::controller;
  const bool player = (g.read(victim, Actor::flags) & kActorPlayer) != 0;
  const uint32_t owner = player && g.read(victim, Actor::kind) == kRecordActor ? g.read(vc, C::owner) : 0;
  g.write(effect, Actor::floor, g.read(victim, Actor::floor));

  const bool ends = (player ? g.read(vc, C::hit_points) == 0 : (g.read(vc, C::flags) & kControllerOutOfPlay) != 0) ||
                    !(g.read(victim, Actor::effects) & kEffectViewOverlay);
  const float timer = g.read(c, s4::damage_timer) - st::frame_step(g) * s4::kTimerRate.get(g);
  g.write(c, s4::damage_timer, timer);
  if (ends) {
    end_effect(g, effect, c, victim, owner);
  } else if (timer <= 0.0f) {
    tick_hit(g, g.read(c, s4::source), victim);
    g.write(c, s4::damage_timer, g.read(c, s4::damage_timer) + s4::kPeriod.get(g));
  }
}
GUEST_ROUTINE(status4_effect_update);

/// 0x0028AC24 status4_effect_after_move: after-move hook; nothing to do.
void status4_effect_after_move(Guest&, guest::Unread, guest::Unread, guest::Unread) {}
GUEST_ROUTINE(status4_effect_after_move);

}  // namespace game::behaviour
