// The model objects' events: each type's table of 14 events (message, child,
// sound) fired for the contacts of the sweep, every update and at expiry
// (0x0025089C .. 0x002517F0, 0x00257124 .. 0x0025734C).
#include <bit>
#include <cmath>

#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/objects.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/behaviour/messages.h"
#include "game/records/collision/collision_records.h"
#include "game/records/player/object_records.h"
#include "game/records/player/object_update_data.h"
#include "game/records/player/player.h"
#include "game/records/screen/view.h"
#include "game/sound/sym.h"

namespace game::player {

using guest::call_guest;
using O = ObjectInstance;
using CR = collision::CollisionResult;
using E = object_update_data::ObjectEventTable;
namespace ud = object_update_data;

namespace {

constexpr uint32_t kResult = collision::kHomeResult;
constexpr int32_t kSurfaceAsZero = 10;                               // a surface kind that fires event 0
constexpr uint32_t kMessageFreesObject = 0x1;                        // MessageEntry::flags
constexpr uint32_t kMessageToObject = behaviour::kMessageBroadcast;  // the object receives, not the record hit
constexpr uint32_t kMessageOnEveryHit = 0x4;                         // event 5's message goes out on any hit
constexpr uint32_t kMoverNoGround = collision::kMoverNoGround;
constexpr int32_t kNoNode = -1;
constexpr float kBumpDistance = std::bit_cast<float>(0x3F83126Fu);  // 1.024
constexpr uint32_t kFreeOnRecordHit = 0, kFreeOnWall = 1, kFreeOnFloor = 2;

struct Event {
  uint16_t child, message, sound;
  uint32_t arg0, arg1;
};

Event read_event(const Guest& g, uint32_t object, uint32_t e) {
  const uint32_t t = g.read(g.read(object, O::type), ObjectType::events);
  return {g.u16(t + E::children + 2 * e), g.u16(t + E::messages + 2 * e), g.u16(t + E::sounds + 2 * e),
          g.u32(t + E::args + 8 * e), g.u32(t + E::args + 8 * e + 4)};
}

uint32_t message_flags(const Guest& g, uint16_t id) {
  return g.read(behaviour::message_entry(id), behaviour::MessageEntry::flags);
}

struct Point {
  float v[3];
};
Point point_at(const Guest& g, uint32_t at) { return {{g.f32(at), g.f32(at + 4), g.f32(at + 8)}}; }
Point object_pos(const Guest& g, uint32_t object) { return point_at(g, object + O::pos.off); }

void send_message(Guest& g, uint32_t receiver, uint32_t object, uint16_t id, const Point& c, uint32_t w0, uint32_t w1) {
  call_guest(g, sym::msg_broadcast, receiver, object, static_cast<uint32_t>(id), guest::unread, c.v[0], c.v[1], c.v[2],
             w0, w1);
}

void play_sound(Guest& g, uint16_t id, const Point& c) {
  if (id == E::kNone) return;
  call_guest(g, sym::sound_play_at, static_cast<int32_t>(static_cast<int16_t>(id)), c.v[0], c.v[1], c.v[2], 0u, 0u);
}

bool free_byte(const Guest& g, uint32_t object, uint32_t which) {
  const Field<int8_t> bytes[] = {O::mover_byte_a, O::mover_byte_b, O::mover_byte_c};
  return g.read(object, bytes[which]) == 1;
}

uint32_t surface_event(int32_t kind) { return static_cast<uint32_t>(kind == kSurfaceAsZero ? 0 : kind); }

// A terrain event: the object receives the message; the child comes from the
// contact spawn of that contact.
using ContactSpawn = int32_t (*)(Guest&, uint32_t, int32_t);
void fire_terrain(Guest& g, uint32_t object, uint32_t e, uint32_t point, ContactSpawn spawn) {
  const Event ev = read_event(g, object, e);
  const Point c = point_at(g, point);
  if (ev.message != E::kNone) send_message(g, object, object, ev.message, c, ev.arg0, ev.arg1);
  if (ev.child != E::kNone) spawn(g, object, ev.child);
  play_sound(g, ev.sound, c);
}

// Tick and expiry: at the object's place, land or water event.
void fire_own(Guest& g, uint32_t object, uint32_t land_event) {
  const uint32_t e = land_event + (object_in_water(g, object) ? ud::kEventInWaterStep : 0);
  const Event ev = read_event(g, object, e);
  const Point c = object_pos(g, object);
  if (ev.message != E::kNone) send_message(g, object, object, ev.message, c, ev.arg0, ev.arg1);
  if (ev.child != E::kNone) object_spawn_child(g, object, ev.child, g.read(object, O::mode), 1);
  play_sound(g, ev.sound, c);
}

uint32_t record_receiver(const Guest& g, uint32_t object, uint16_t message) {
  return (message_flags(g, message) & kMessageToObject) ? object : g.read(kResult, CR::object);
}

// object_bump_actor's and its keep-mode twin's steps.
void bump(Guest& g, uint32_t object, uint32_t list, int32_t mode) {
  const uint32_t r = g.read(kResult, CR::object);
  const uint32_t e = static_cast<uint32_t>(call_guest<int32_t>(g, sym::actor_type_class, r));
  guest::GuestFrame frame(g, 16);
  const uint32_t n = frame.addr();
  g.copy(n, kResult + CR::contact_normal.off, 12);
  call_guest(g, sym::vec3_normalize, n);
  for (uint32_t i = 0; i < 3; i++)
    g.write(object, O::pos[i], g.read(object, O::pos[i]) + g.f32(n + 4 * i) * kBumpDistance);
  const Event ev = read_event(g, object, e);
  const Point c = point_at(g, kResult + CR::object_position.off);
  if (ev.message != E::kNone)
    send_message(g, record_receiver(g, object, ev.message), object, ev.message, c, ev.arg0, ev.arg1);
  if (ev.child != E::kNone) object_spawn_child(g, object, ev.child, mode, 1);
  play_sound(g, ev.sound, c);
  if (free_byte(g, object, kFreeOnWall)) object_free(g, ObjectPool::base, object, list);
}

// Children 2050 / 2056 / 2095 bind to a player hit without a node only when
// the object is level with its eye and inside its View's cone.
bool player_sees(Guest& g, uint32_t object, uint32_t r) {
  using actor::Actor;
  if ((g.read(r, Actor::flags) & actor::kActorPlayer) == 0) return false;
  const uint32_t p = g.u32(r + actor::actor_offset(actor::ActorStateController::owner));
  if (p == 0) return false;
  const uint32_t view = g.read(p, Player::view);
  if (view == 0) return false;
  const float h = call_guest<float>(g, sym::player_eye_height, p);
  const float dy = g.read(object, O::pos[1]) - (g.read(p, Actor::position[1]) + h);
  if (!(std::fabs(dy) < ud::eye_band_factor.get(g) * h)) return false;
  guest::GuestFrame frame(g, 32);
  const uint32_t f = frame.addr(), t = frame.addr(16);
  g.copy(f, view + screen::View::eye_pitch.off, 12);  //! faithful: the eye's three angles, read as a vector
  call_guest(g, sym::vec3_normalize, f);
  call_guest(g, sym::vec3_sub, t, p + Actor::position.off, object + O::pos.off);
  call_guest(g, sym::vec3_normalize, t);
  const float dot = g.f32(f) * g.f32(t) + g.f32(f + 4) * g.f32(t + 4) + g.f32(f + 8) * g.f32(t + 8);
  const float cone = g.read(view, screen::View::fovy) * ud::view_cone_factor.get(g);
  return -cone <= dot && dot <= cone;
}

}  // namespace

/// 0x0025089C object_hit_wall: a0 object, a1 its active list. The wall event
/// by the floor's slope surface kind, once only for a type flagged 0x800.
void object_hit_wall(Guest& g, uint32_t object, uint32_t list) {
  const bool once = (g.read(g.read(object, O::type), ObjectType::flags) & kTypeMoverFlag1) != 0;
  if (!(once && (g.read(object, O::flags) & kObjectWallHandled))) {
    const int32_t kind = call_guest<int32_t>(g, sym::tri_slope_surface_kind, g.read(object, O::floor));
    fire_terrain(g, object, surface_event(kind), kResult + CR::wall_position.off, object_spawn_at_contact_wall);
  }
  if (free_byte(g, object, kFreeOnWall)) object_free(g, ObjectPool::base, object, list);
}
GUEST_ROUTINE(object_hit_wall);

/// 0x00250B08 object_cross_water: a0 object, a1 its active list. Flips the
/// in-water bit; event 2.
void object_cross_water(Guest& g, uint32_t object, uint32_t list) {
  g.write(object, O::flags, g.read(object, O::flags) ^ kObjectInWater);
  fire_terrain(g, object, ud::kEventWater, kResult + CR::liquid_position.off, object_spawn_at_contact_water);
  if (g.read(g.read(object, O::type), ObjectType::flags) & kTypeFreeInWater)
    object_free(g, ObjectPool::base, object, list);
}
GUEST_ROUTINE(object_cross_water);

/// 0x00250D40 object_hit_floor: a0 object, a1 its active list.
void object_hit_floor(Guest& g, uint32_t object, uint32_t list) {
  const uint32_t floor = g.read(object, O::floor);
  const int32_t kind = call_guest<uint32_t>(g, sym::tri_is_steep, floor) != 0
                           ? call_guest<int32_t>(g, sym::tri_slope_surface_kind, floor)
                           : call_guest<int32_t>(g, sym::tri_surface_kind, floor);
  fire_terrain(g, object, surface_event(kind), kResult + CR::surface_position.off, object_spawn_at_contact_floor);
  if (free_byte(g, object, kFreeOnFloor)) object_free(g, ObjectPool::base, object, list);
}
GUEST_ROUTINE(object_hit_floor);

/// 0x00250FAC object_hit_ceiling: a0 object, a1 its active list.
void object_hit_ceiling(Guest& g, uint32_t object, uint32_t list) {
  const int32_t kind = call_guest<int32_t>(g, sym::tri_slope_surface_kind, g.read(object, O::floor));
  fire_terrain(g, object, surface_event(kind), kResult + CR::surface_position.off, object_spawn_at_contact_ceiling);
  if (free_byte(g, object, kFreeOnFloor)) object_free(g, ObjectPool::base, object, list);
}
GUEST_ROUTINE(object_hit_ceiling);

/// 0x002511F0 object_hit_actor: a0 object, a1 its active list. The event of
/// the record hit: by its class, or by the hit class of the node hit.
void object_hit_actor(Guest& g, uint32_t object, uint32_t list) {
  using actor::Actor;
  const uint32_t r = g.read(kResult, CR::object);
  if (g.read(object, O::floor) == 0) g.write(object, O::floor, g.read(r, Actor::floor));
  const int32_t node = g.read(kResult, CR::part_index);
  const uint32_t e = node == kNoNode ? static_cast<uint32_t>(call_guest<int32_t>(g, sym::actor_type_class, r))
                                     : g.read(kResult, CR::hit_class);
  const Event ev = read_event(g, object, e);
  bool spawn_child = ev.child != E::kNone;
  if (g.read(r, Actor::kind) == actor::kRecordActor) {
    const uint32_t controller = r + Actor::controller;
    if (const uint32_t cb = g.read(controller, actor::ActorStateController::object_hit_cb); cb != 0)
      call_guest(g, cb, r, controller, object);
    switch (ev.child) {
      case 2050:
      case 2056:
      case 2095:
        if (node >= 0 || player_sees(g, object, r)) {
          g.write(object, O::target, r);
        } else {
          g.write(object, O::target, 0u);
          spawn_child = false;
        }
        break;
      case 2064:
        if (call_guest<uint32_t>(g, sym::actor_desc_bit14_0080, r) != 0) g.write(object, O::target, r);
        break;
      case 2068:
        if (call_guest<uint32_t>(g, sym::actor_desc_bit14_0200, r) != 0) g.write(object, O::target, r);
        break;
      default: break;
    }
  }
  const Point c = point_at(g, kResult + CR::object_position.off);
  if (ev.message != E::kNone)
    send_message(g, record_receiver(g, object, ev.message), object, ev.message, c, ev.arg0, ev.arg1);
  if (e != ud::kEventHitAll) {
    const Event all = read_event(g, object, ud::kEventHitAll);
    if (all.message != E::kNone && (message_flags(g, all.message) & kMessageOnEveryHit))
      send_message(g, record_receiver(g, object, all.message), object, all.message, c, all.arg0, all.arg1);
  }
  if (spawn_child) object_spawn_child(g, object, ev.child, kModeAlongDir, 0);
  play_sound(g, ev.sound, c);
  if (g.read(object, O::flags) & kObjectSticks) return;
  if (free_byte(g, object, kFreeOnRecordHit) ||
      (ev.message != E::kNone && (message_flags(g, ev.message) & kMessageFreesObject)))
    object_free(g, ObjectPool::base, object, list);
}
GUEST_ROUTINE(object_hit_actor);

/// 0x00251634 object_bump_actor: a0 object, a1 its active list; a kind-0
/// record met by a weightless mover: pushed out, the class's event.
void object_bump_actor(Guest& g, uint32_t object, uint32_t list) { bump(g, object, list, kModeAlongDir); }
GUEST_ROUTINE(object_bump_actor);

/// 0x002517F0 object_bump_actor_keep_mode: as object_bump_actor, the child
/// in the object's own mode (the bumps type 105 marks).
void object_bump_actor_keep_mode(Guest& g, uint32_t object, uint32_t list) {
  bump(g, object, list, g.read(object, O::mode));
}
GUEST_ROUTINE(object_bump_actor_keep_mode);

/// 0x00257124 surface_event_index: a0 surface kind; 10 counts as 0.
int32_t surface_event_index(Guest&, int32_t kind) { return static_cast<int32_t>(surface_event(kind)); }
GUEST_ROUTINE(surface_event_index);

/// 0x0025713C object_event_expire2: a0 object; object_event_expire's twin.
void object_event_expire2(Guest& g, uint32_t object) { fire_own(g, object, ud::kEventExpire); }
GUEST_ROUTINE(object_event_expire2);

/// 0x00257244 object_event_tick: a0 object; event 11, 13 in water.
void object_event_tick(Guest& g, uint32_t object) { fire_own(g, object, ud::kEventTick); }
GUEST_ROUTINE(object_event_tick);

/// 0x0025734C object_event_expire: a0 object; event 10, 12 in water. The
/// caller frees the object.
void object_event_expire(Guest& g, uint32_t object) { fire_own(g, object, ud::kEventExpire); }
GUEST_ROUTINE(object_event_expire);

}  // namespace game::player
