// The spawner: 0x0024AA28 spawner_spawn_one, 0x0024AE90 spawner_init,
// 0x0024AEE8 spawner_update, 0x0024AF50 spawner_delay_start and its
// persistence bit (0x0024B09C .. 0x0024B0F4). Children are model objects,
// world items or pooled actors; each gets the live counter's address, so its
// pool keeps the count, and an actor child gets the spawner as its parent.
#include "game/actor/level_objects.h"
#include "game/actor/state_machine.h"
#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/math/vector.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using math::Vec3Value;
using world::World;
using C = ActorStateController;
using namespace spawner_data;

namespace {

constexpr uint16_t kScatterFirst = 4018, kScatterLast = 4021;

// The type id an actor child of these spawner types takes.
struct ChildType {
  uint16_t spawner, child;
};
constexpr ChildType kChildTypes[] = {
    {4010, 1002}, {4011, 1000}, {4012, 1001}, {4013, 1005}, {4014, 1006}, {4015, 1007}, {4016, 1008},
    {4017, 1011}, {4018, 1013}, {4019, 1015}, {4020, 1016}, {4021, 1014}, {4022, 1023},
};

float rand_lerp(Guest& g, float a, float b) { return call_guest<float>(g, sym::rand_lerp, a, b); }

void spawns_left_less(Guest& g, uint32_t c, int32_t n) {
  g.write(c, parent_counts::spawns_to_come, g.read(c, parent_counts::spawns_to_come) - n);
}

void spawn_object(Guest& g, uint32_t actor, uint32_t c, uint32_t desc, Vec3Value p, uint32_t floor) {
  const Vec3Value v = math::read_vec3(g, actor + Actor::velocity.off);
  auto tilt = [&](uint32_t i) { return g.read(actor, Actor::tilt[i]); };
  // The pool's answer is the number it made, which is what the count loses.
  const int32_t made =
      call_guest<int32_t>(g, sym::object_spawn, World::at(World::object_pool), actor, actor, c + spawner::live.off, 0u,
                          static_cast<int32_t>(g.read(desc, spawner::object_kind)), v.x, v.y, v.z, tilt(0), tilt(1),
                          tilt(2), tilt(3), p.x, p.y, p.z, floor, -1, 0, guest::unread);
  spawns_left_less(g, c, made);
}

void spawn_item(Guest& g, uint32_t actor, uint32_t c, uint32_t desc, Vec3Value p, uint32_t floor) {
  Vec3Value v = math::read_vec3(g, actor + Actor::velocity.off);
  if (v.x * v.x + v.y * v.y + v.z * v.z < kItemStillSpeed2.get(g)) v = {0.0f, kItemThrowSpeed.get(g), 0.0f};
  const uint32_t id = call_guest<uint32_t>(g, sym::world_type_id, World::base,
                                           static_cast<int32_t>(g.read(desc, spawner::child_type))) &
                      0xFFFF;
  const uint32_t item = call_guest<uint32_t>(g, sym::world_item_spawn, World::at(World::item_pool),
                                             c + spawner::live.off, id, v.x, v.y, v.z, p.x, p.y, p.z, floor, 0.0f);
  if (item != 0) spawns_left_less(g, c, 1);
}

void spawn_actor(Guest& g, uint32_t actor, uint32_t c, uint32_t desc, uint32_t placement, Vec3Value p, uint32_t floor) {
  const Vec3Value v = math::read_vec3(g, actor + Actor::velocity.off);
  auto scale = [&](uint32_t i) { return g.read(desc, spawner::child_scale[i]); };
  const uint32_t child = call_guest<uint32_t>(g, sym::actor_spawn_pooled, World::at(World::actor_pool),
                                              static_cast<int32_t>(g.read(desc, spawner::child_type)), 0u, placement,
                                              floor, p.x, p.y, p.z, g.read(actor, Actor::heading), v.x, v.y, v.z,
                                              scale(0), scale(1), scale(2), c + spawner::live.off);
  if (child == 0) return;
  spawns_left_less(g, c, 1);
  g.write(c, parent_counts::live_children, g.read(c, parent_counts::live_children) + 1);
  g.write(child + Actor::controller, C::parent, actor);
  const uint16_t type = g.read(actor, Actor::type_id);
  for (const ChildType& t : kChildTypes)
    if (t.spawner == type) g.write(child, Actor::type_id, t.child);
}

}  // namespace

/// 0x0024AA28 spawner_spawn_one: a0 spawner, a1 controller. One child at the
/// spawner, or scattered about it for four types; never below its floor.
void spawner_spawn_one(Guest& g, uint32_t actor, uint32_t c) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  const Vec3Value here = math::read_vec3(g, actor + Actor::position.off);
  Vec3Value p = here;
  uint32_t floor = g.read(actor, Actor::floor);
  const uint16_t type = g.read(actor, Actor::type_id);
  if (type >= kScatterFirst && type <= kScatterLast) {
    p.x = p.x + rand_lerp(g, kScatterLow.get(g), kScatterHigh.get(g));
    p.z = p.z + rand_lerp(g, kScatterLow.get(g), kScatterHigh.get(g));
    GuestFrame frame(g, math::Vec3::size);
    math::write_vec3(g, frame.addr(), p);
    floor = call_guest<uint32_t>(g, sym::region_query, World::base, frame.addr());
    if (floor == 0) {
      p = here;
      floor = g.read(actor, Actor::floor);
    }
  }
  if (floor != 0) {
    // At the spawner's own x and z, not the scattered point's.
    const float h = call_guest<float>(g, sym::surface_height, floor, here.x, here.z);
    if (h > p.y) p.y = h;
  }
  switch (g.read(desc, spawner::mode)) {
    case kSpawnObject: spawn_object(g, actor, c, desc, p, floor); break;
    case kSpawnTemplate: {
      const uint32_t placement = call_guest<uint32_t>(g, sym::world_placement, World::base,
                                                      static_cast<int32_t>(g.read(desc, spawner::child_placement)));
      // deviation: the console reads the kind word of a missing template at
      // address 0; no template spawns nothing, as an unknown kind does.
      if (placement == 0) break;
      const int32_t kind = g.read(placement, ActorDescriptor::kind);
      if (kind == kDescItem)
        spawn_item(g, actor, c, desc, p, floor);
      else if (kind >= kDescCreature && kind <= kDescTrigger10)
        spawn_actor(g, actor, c, desc, placement, p, floor);
      break;
    }
    default: break;
  }
}
GUEST_ROUTINE(spawner_spawn_one);

/// 0x0024AE90 spawner_init: a0 spawner, a1 controller. The set-up callback:
/// its state table, the dispatcher and the counters, then state 0 with no
/// delay before the first spawn.
void spawner_init(Guest& g, uint32_t actor, uint32_t c) {
  g.write(c, C::tables, kSpawnerTables);
  g.write(c, C::update_cb, sym::spawner_update);
  g.write(c, spawner::live, 0);
  g.write(c, parent_counts::live_children, 0);
  g.write(c, parent_counts::spawns_to_come,
          static_cast<int32_t>(g.read(g.read(actor, Actor::descriptor), spawner::spawns)));
  call_guest(g, sym::actor_set_state, actor, c, 0);
  // After the on-enter slot, which draws a delay.
  g.write(c, spawner::delay, 0.0f);
}
GUEST_ROUTINE(spawner_init);

/// 0x0024AEE8 spawner_update: a0 spawner, a1 controller. A spawner works only
/// while its bit is set; a pooled record outside the actor array tests 0.
void spawner_update(Guest& g, uint32_t actor, uint32_t c) {
  if (object_bit_test(g, actor) == 1) state_entry_update_run(g, actor, c);
}
GUEST_ROUTINE(spawner_update);

/// 0x0024AF50 spawner_delay_start: a0 spawner, a1 controller. On-enter slot:
/// a random delay before the next spawn.
void spawner_delay_start(Guest& g, uint32_t actor, uint32_t c) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  g.write(c, spawner::delay, rand_lerp(g, g.read(desc, spawner::delay_low), g.read(desc, spawner::delay_high)));
}
GUEST_ROUTINE(spawner_delay_start);

/// 0x0024B09C spawner_persist_on: a0 spawner. Sets its bit.
void spawner_persist_on(Guest& g, uint32_t actor) { object_bit_set(g, actor, 1); }
GUEST_ROUTINE(spawner_persist_on);

/// 0x0024B0C4 spawner_persist_record_on: a0 event record. Sets the bit of its actor.
void spawner_persist_record_on(Guest& g, uint32_t event) { object_bit_write_record(g, event, 1); }
GUEST_ROUTINE(spawner_persist_record_on);

/// 0x0024B0F4 spawner_persist_off: a0 spawner. Clears its bit.
void spawner_persist_off(Guest& g, uint32_t actor) { object_bit_set(g, actor, 0); }
GUEST_ROUTINE(spawner_persist_off);

}  // namespace game::actor
