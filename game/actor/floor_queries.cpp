// Floor, area and liquid queries and the collision probe (0x002297C8 ..
// 0x00229D74). a0 is the object: an actor, model object or world item,
// which share the first 24 bytes (kind, position, floor, descriptor).
#include "game/actor/floor_queries.h"

#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/player/player.h"
#include "game/records/world/level_data.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"

namespace game::actor {

using game::collision::AreaRecord;
using game::collision::CollisionTriangle;
using game::collision::CollisionVertex;
using game::world::World;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using C = ActorStateController;

namespace {

// The probe keeps the object's first six words: kind word, position, floor, descriptor.
constexpr uint32_t kProbeSavedWords = 6;
static_assert(Actor::descriptor.end() == 4 * kProbeSavedWords);

bool is_actor(const Guest& g, uint32_t obj) { return g.read(obj, Actor::kind) == kRecordActor; }
float y_of(const Guest& g, uint32_t obj) { return g.read(obj, Actor::position[1]); }

bool over_liquid(const Guest& g, uint32_t floor) {
  return floor != 0 && (g.read(floor, CollisionTriangle::flags) & game::collision::kTriLiquid) != 0;
}

float vertex_y(const Guest& g, uint32_t floor, uint32_t i) {
  return g.read(g.read(floor, CollisionTriangle::v[i]), CollisionVertex::floor);
}

}  // namespace

ProbeResult actor_probe_move(Guest& g, uint32_t obj, float x, float y, float z, uint8_t floor_response,
                             uint8_t object_response) {
  uint32_t saved[kProbeSavedWords];
  for (uint32_t i = 0; i < kProbeSavedWords; i++) saved[i] = g.u32(obj + 4 * i);
  const uint32_t saved_result = probe::kResultPointer.get(g);
  const int8_t saved_floor_response = g.read(probe::kMover, probe::kFloorResponse);
  const int8_t saved_object_response = g.read(probe::kMover, probe::kObjectResponse);

  GuestFrame scratch(g, probe::kResultSize);
  probe::kResultPointer.set(g, scratch.addr());
  g.write(probe::kMover, probe::kFloorResponse, static_cast<int8_t>(floor_response));
  g.write(probe::kMover, probe::kObjectResponse, static_cast<int8_t>(object_response));
  call_guest<uint32_t>(g, sym::collide_move, obj, x, y, z, probe::kMover);
  probe::kResultPointer.set(g, saved_result);

  const ProbeResult r{g.read(obj, Actor::position[0]), y, g.read(obj, Actor::position[2]), g.read(obj, Actor::floor)};
  for (uint32_t i = 0; i < kProbeSavedWords; i++) g.write_u32(obj + 4 * i, saved[i]);
  g.write(probe::kMover, probe::kFloorResponse, saved_floor_response);
  g.write(probe::kMover, probe::kObjectResponse, saved_object_response);
  return r;
}

/// 0x002297C8 actor_is_on_ground: 1 for an actor flagged on the ground or
/// grounded by its controller while not riding a platform; otherwise (and
/// for other objects) 1 when its y is at most the tolerance above what it
/// stands on, below it included.
uint32_t actor_is_on_ground(Guest& g, uint32_t obj) {
  if (is_actor(g, obj)) {
    if (g.read(obj, Actor::flags) & kActorOnGround) return 1;
    const uint32_t flags = g.read(obj + Actor::controller, C::flags);
    if ((flags & kControllerGrounded) && !(flags & kControllerOnPlatform)) return 1;
  }
  const float ground = call_guest<float>(g, sym::actor_ground_height, obj);
  return y_of(g, obj) - ground <= kOnGroundTolerance.get(g) ? 1 : 0;
}
GUEST_ROUTINE(actor_is_on_ground);

/// 0x00229908 actor_floor_height: a1 an offset vector or 0; the floor's
/// height at the object's x and z plus the vector's x and z (its y is not
/// used); the object's own y without a floor.
float actor_floor_height(Guest& g, uint32_t obj, uint32_t offset) {
  const uint32_t floor = g.read(obj, Actor::floor);
  if (floor == 0) return y_of(g, obj);
  const float dx = offset != 0 ? g.f32(offset) : 0.0f;
  const float dz = offset != 0 ? g.f32(offset + 8) : 0.0f;
  return call_guest<float>(g, sym::surface_height, floor, g.read(obj, Actor::position[0]) + dx,
                           g.read(obj, Actor::position[2]) + dz);
}
GUEST_ROUTINE(actor_floor_height);

/// 0x002299D8 actor_turn_from_home (also actor_platform_turn): an actor's
/// heading minus its controller's saved heading, through actor_home_delta;
/// 0 for other objects.
float actor_turn_from_home(Guest& g, uint32_t obj) {
  if (!is_actor(g, obj)) return 0.0f;
  GuestFrame record(g, HomeDelta::size);
  call_guest(g, sym::actor_home_delta, obj, obj + Actor::controller, record.addr());
  return g.read(record.addr(), HomeDelta::turn);
}
GUEST_ROUTINE(actor_turn_from_home);

/// 0x00229AA4 actor_place_at: a1..a3 the goal, stack +0x10 three floats
/// and +0x14 a word for the result, +0x18 and +0x1C the floor and object
/// response bytes of the probe. The object is left as it was; the result
/// is written after it is restored, so the object's own position and floor
/// word may receive it.
void actor_place_at(Guest& g, uint32_t obj, float x, float y, float z, uint32_t position_out, uint32_t floor_out,
                    uint32_t floor_response, uint32_t object_response) {
  const ProbeResult r =
      actor_probe_move(g, obj, x, y, z, static_cast<uint8_t>(floor_response), static_cast<uint8_t>(object_response));
  g.write_f32(position_out, r.x);
  g.write_f32(position_out + 4, r.y);
  g.write_f32(position_out + 8, r.z);
  g.write_u32(floor_out, r.floor);
}
GUEST_ROUTINE(actor_place_at);

/// 0x00229C08 actor_area_record: the area record of the object's floor, 0
/// without a floor.
uint32_t actor_area_record(Guest& g, uint32_t obj) {
  const uint32_t floor = g.read(obj, Actor::floor);
  return floor == 0 ? 0 : call_guest<uint32_t>(g, sym::world_area_record, World::base, floor);
}
GUEST_ROUTINE(actor_area_record);

/// 0x00229C38 actor_floor_liquid_level: the liquid level of the floor's
/// area when the floor is a liquid surface, else 0.
float actor_floor_liquid_level(Guest& g, uint32_t obj) {
  if (!over_liquid(g, g.read(obj, Actor::floor))) return 0.0f;
  const uint32_t area = actor_area_record(g, obj);
  return area == 0 ? 0.0f : g.read(area, AreaRecord::liquid_level);
}
GUEST_ROUTINE(actor_floor_liquid_level);

/// 0x00229C90 actor_liquid_level_for_view: as actor_floor_liquid_level;
/// for a player's actor relative to its View's eye height. Without liquid
/// 0, and no View is read.
float actor_liquid_level_for_view(Guest& g, uint32_t obj) {
  if (!over_liquid(g, g.read(obj, Actor::floor))) return 0.0f;
  const float level = actor_floor_liquid_level(g, obj);
  if (!is_actor(g, obj) || !(g.read(obj, Actor::flags) & kActorPlayer)) return level;
  const uint32_t player = g.read(obj + Actor::controller, C::owner);
  return level - g.read(g.read(player, game::player::Player::view), kViewEyePoint[1]);
}
GUEST_ROUTINE(actor_liquid_level_for_view);

/// 0x00229D2C actor_y_below_floor_high: the highest corner of the floor
/// minus the object's y. The object must have a floor.
float actor_y_below_floor_high(Guest& g, uint32_t obj) {
  const uint32_t floor = g.read(obj, Actor::floor);
  float high = vertex_y(g, floor, 0);
  for (uint32_t i = 1; i < 3; i++)
    if (vertex_y(g, floor, i) > high) high = vertex_y(g, floor, i);
  return high - y_of(g, obj);
}
GUEST_ROUTINE(actor_y_below_floor_high);

/// 0x00229D74 actor_y_above_floor_low: the object's y minus the lowest
/// corner of the floor. The object must have a floor.
float actor_y_above_floor_low(Guest& g, uint32_t obj) {
  const uint32_t floor = g.read(obj, Actor::floor);
  float low = vertex_y(g, floor, 0);
  for (uint32_t i = 1; i < 3; i++)
    if (vertex_y(g, floor, i) < low) low = vertex_y(g, floor, i);
  return y_of(g, obj) - low;
}
GUEST_ROUTINE(actor_y_above_floor_low);

}  // namespace game::actor
