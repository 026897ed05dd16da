// Hit records, item drops and spawned objects: 0x0022ABA0, 0x002415F8 ..
// 0x002426D0. Hooks, drops, probes and the object pool are reached through
// their guest addresses.
#include "game/actor/hit_records.h"

#include "game/actor/actor_init.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/math/quat.h"
#include "game/records/math/vector.h"
#include "game/records/world/world.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using math::Vec3Value;
using C = ActorStateController;
using namespace drop_data;

namespace {

constexpr uint32_t kSpawnFloorResponse = 0;  // the probe's floor response byte
constexpr uint32_t kSpawnActorCollision = 1;

// Drops the table's items whose mask meets mask, each with a fresh random
// value between low and high.
void drop_matching(Guest& g, uint32_t actor, uint32_t table, uint32_t mask, float low, float high) {
  for (uint32_t e = table; g.read(e, ItemDrop::mask) != 0; e += ItemDrop::size) {
    if ((g.read(e, ItemDrop::mask) & mask) == 0) continue;
    const float value = call_guest<float>(g, sym::rand_lerp, low, high);
    const Vec3Value p = math::read_vec3(g, actor + Actor::position.off);
    call_guest(g, sym::world_item_drop, actor, p.x, p.y, p.z, g.read(e, ItemDrop::item_id), value);
  }
}

}  // namespace

/// 0x0022ABA0 actor_ground_tilt_out: a0 quaternion out, a1 record; the
/// ground tilt into a0, which it returns.
uint32_t actor_ground_tilt_out(Guest& g, uint32_t out, uint32_t record) {
  actor_ground_tilt(g, out, record);
  return out;
}
GUEST_ROUTINE(actor_ground_tilt_out);

/// 0x002415F8 hit_record_fill: a0 HitRecord, a1 source, a2 hit kind, a3
/// amount, stack flags and extra word, stored in this order.
void hit_record_fill(Guest& g, uint32_t hit, uint32_t source, int32_t kind, float amount, uint32_t flags,
                     uint32_t extra) {
  g.write(hit, HitRecord::source, source);
  g.write(hit, HitRecord::kind, kind);
  g.write(hit, HitRecord::amount, amount);
  g.write(hit, HitRecord::flags, flags);
  g.write(hit, HitRecord::extra, extra);
}
GUEST_ROUTINE(hit_record_fill);

/// 0x00241F68 actor_drop_items: a0 actor, a1 word of bits already dropped,
/// a2 this drop's bit, a3 mask over the game's item table. A bit already
/// dropped returns (*a1 & a2), non-zero, and drops nothing; otherwise the
/// bit is set, the matching items dropped and 0 returned.
uint32_t actor_drop_items(Guest& g, uint32_t actor, uint32_t dropped, uint32_t bit, uint32_t mask) {
  const uint32_t done = g.u32(dropped);
  if (done & bit) return done & bit;
  g.write_u32(dropped, done | bit);
  drop_matching(g, actor, kDropTable, mask, kDropValueLow.get(g), kDropValueHigh.get(g));
  return 0;
}
GUEST_ROUTINE(actor_drop_items);

/// 0x00242014 actor_call_hook: a0 actor, a1 controller, a2 HitRecord. The
/// controller's hit hook's v0, or 0 without a hook.
uint32_t actor_call_hook(Guest& g, uint32_t actor, uint32_t c, uint32_t hit) {
  const uint32_t hook = g.read(c, C::hit_hook);
  if (hook == 0) return 0;
  return call_guest<uint32_t>(g, hook, actor, c, hit);
}
GUEST_ROUTINE(actor_call_hook);

/// 0x002422A4 actor_spawn_object: a0 source record, a1 object type id, a2,
/// a3 and stack the point. A model object at the point as a probe from the
/// source reaches it, moving with an actor's velocity, orientation and goal
/// target, or a world item's velocity and ground tilt; from any other
/// record kind at rest, upright, without a target. v0: object_spawn's.
uint32_t actor_spawn_object(Guest& g, uint32_t source, uint32_t type_id, float x, float y, float z) {
  GuestFrame frame(g, 0x30);
  const uint32_t position = frame.addr(0x00), floor = frame.addr(0x0C), quat = frame.addr(0x10);
  call_guest(g, sym::actor_place_at, source, x, y, z, position, floor, kSpawnFloorResponse, kSpawnActorCollision);

  Vec3Value v{0.0f, 0.0f, 0.0f};
  uint32_t target = 0;
  switch (g.read(source, Actor::kind)) {
    case kRecordActor:
      v = math::read_vec3(g, source + Actor::velocity.off);
      call_guest(g, sym::actor_orientation_quat, quat, source);
      target = g.read(source + Actor::controller, C::target_actor);
      break;
    case kRecordWorldItem:
      v = math::read_vec3(g, source + Actor::velocity.off);
      actor_ground_tilt_out(g, quat, source);
      break;
    default:  // kinds 0 and 2, and any other
      math::write_quat(g, quat, {0.0f, 0.0f, 0.0f, kSpawnIdentityW.get(g)});
      break;
  }
  const math::QuatValue q = math::read_quat(g, quat);
  const Vec3Value p = math::read_vec3(g, position);
  return call_guest<uint32_t>(g, sym::object_spawn, world::World::base + world::World::object_pool, source, source, 0u,
                              target, type_id, v.x, v.y, v.z, q.x, q.y, q.z, q.w, p.x, p.y, p.z, g.u32(floor), -1, 1,
                              guest::unread);
}
GUEST_ROUTINE(actor_spawn_object);

/// 0x002426D0 actor_drop_items_from: a0 actor, a1 not read, a2 mask, a3 an
/// item table. Drops the matching items; returns 0. Reached only through
/// game data.
uint32_t actor_drop_items_from(Guest& g, uint32_t actor, guest::Unread, uint32_t mask, uint32_t table) {
  drop_matching(g, actor, table, mask, kFromValueLow.get(g), kFromValueHigh.get(g));
  return 0;
}
GUEST_ROUTINE(actor_drop_items_from);

}  // namespace game::actor
