// Hit application (0x002632A4 hit_apply) and the nine hit handlers
// (0x00263BD0 .. 0x0026418C), each a message handler that adds its area,
// turn and kind bits to the message.
#include "game/behaviour/hits.h"

#include <algorithm>
#include <bit>

#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/behaviour/neighbour_records.h"
#include "game/records/math/vector.h"
#include "game/records/player/player.h"
#include "game/records/world/world.h"
#include "game/screen/sym.h"
#include "lib/guest/numeric.h"

namespace game::behaviour {

using game::actor::Actor;
using game::actor::ActorDescriptor;
using game::math::Vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using game::world::World;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using C = game::actor::ActorStateController;
using collision::CollisionResult;
using collision::HitZone;
using players::ObjectFields;

namespace {

// The size is fixed by hand and must match what hit_record_fill writes, because the record sits
// directly before the matrix in Locals.
constexpr uint32_t kHitRecordSize = 20;
constexpr uint32_t kMatrixSize = 64;

// Limits only hits whose sender is an actor. Hits sent by objects never pass through this list, so
// they can reach targets of other kinds.
bool descriptor_kind_hittable(int32_t kind) {
  using namespace game::actor;
  return kind == kDescCreature || kind == kDescTurret || kind == kDescTrigger7 || kind == kDescPlayer ||
         kind == kDescCreature12;
}

bool never_pushed(uint16_t type) {
  return std::find(std::begin(kTypesNeverPushed), std::end(kTypesNeverPushed), type) != std::end(kTypesNeverPushed);
}

int32_t descriptor_kind(const Guest& g, uint32_t actor) {
  return g.read(g.read(actor, Actor::descriptor), ActorDescriptor::kind);
}

// The controller is embedded in the actor, so this is plain address arithmetic: it reads no guest
// memory and gives a meaningless non-zero address for actor 0. Callers must test the actor first.
uint32_t controller_of(uint32_t actor) { return actor + Actor::controller; }

bool is_player_actor(const Guest& g, uint32_t actor) {
  return (g.read(actor, Actor::flags) & game::actor::kActorPlayer) != 0;
}

// Byte 0 is bits 31..24.
float s8_float(uint32_t word, unsigned byte) {
  // The shift drops the lower bytes and the int8_t cast keeps the lowest eight bits with their
  // sign. For 0x40FF0002, bytes 0 to 3 give 64, -1, 0 and 2.
  return static_cast<float>(static_cast<int8_t>(word >> (24 - 8 * byte)));
}

// The frame hit_apply keeps its guest-side vectors in.
struct Locals {
  static constexpr uint32_t push = 0x00;                  // Vec3
  static constexpr uint32_t origin = 0x0C;                // Vec3
  static constexpr uint32_t point = 0x18;                 // Vec3: the clamped point, then the away direction
  static constexpr uint32_t record = 0x24;                // HitRecord
  static constexpr uint32_t matrix = 0x38;                // 4x4 rotation about Y
  static constexpr uint32_t zone = matrix + kMatrixSize;  // HitZone from actor_nearest_part
  static constexpr uint32_t size = zone + HitZone::size;
};
// The record fits with no byte to spare: 0x24 + 20 = 0x38, where the matrix starts. Growing the
// record means moving the matrix, and the zone moves along because its offset is derived.
static_assert(Locals::record + kHitRecordSize <= Locals::matrix);

}  // namespace

/// 0x002632A4 hit_apply: the handler shape, then sp+0x20 area, +0x24 turn,
/// +0x28 kind bits. Refuses silently (nothing changes) at the target and
/// source filters and, for an area hit, beyond reach; otherwise marks the
/// attacker, scales the damage, calls the target's hit hook when there is
/// damage, and pushes the target even when there is none.
void hit_apply(Guest& g, const Message& m, const HitStyle& style) {
  using namespace game::actor;
  const uint32_t target = m.receiver, source = m.sender;
  const uint32_t strength = m.payload[3];
  uint32_t push = m.payload[4];
  // One payload word carries two signed halves, the range above and the damage below. 0x000A0014
  // gives a range of 10 and a damage of 20, each before its own scale. Both stay floats so that
  // the later factors lose no fraction.
  float range = static_cast<float>(static_cast<int16_t>(strength >> 16)) * hit_data::kRangeScale.get(g);
  float damage = static_cast<float>(static_cast<int16_t>(strength & 0xFFFF)) * hit_data::kDamageScale.get(g);
  // Doubles as the test for a player target throughout the routine: 0 means the target is not a
  // player.
  const uint32_t player = is_player_actor(g, target) ? g.read(controller_of(target), C::owner) : 0;
  const uint16_t target_type = g.read(target, Actor::type_id);
  const uint8_t source_kind = g.read(source, Actor::kind);

  // The filters down to the frame set-up only read and return, so a refused hit leaves no trace on
  // either side.
  if (target == source && player == 0) return;
  if (target_type == kTypeSparedByObjects && source_kind == kRecordObject) {
    const uint16_t object_type = g.read(source, ObjectFields::type_id);
    if (object_type == kObjectTypeSparingA || object_type == kObjectTypeSparingB) return;
  }
  // Player targets are exempt from the collision flag; other targets must have it set.
  if (player == 0 && (g.read(target, Actor::flags) & kActorCollides) == 0) return;

  // At most one of these becomes non-zero: source_actor for an actor's own attack,
  // projectile_owner for an object. Both stay 0 for an object without an owner or a sender of
  // another kind, and the hit then has no attacker.
  uint32_t source_actor = 0, projectile_owner = 0;
  if (source_kind == kRecordActor) {
    const int32_t kind = descriptor_kind(g, target);
    // An actor cannot hit a target of its own descriptor kind, so one creature's own attack does
    // not hurt another creature. Objects skip this test.
    if (kind == descriptor_kind(g, source) || !descriptor_kind_hittable(kind)) return;
    source_actor = source;
    // The message's range is for an unscaled attacker, so a larger one reaches further.
    range = range * call_guest<float>(g, sym::actor_scale_magnitude, source);
    // A heavy attack discards the push word of the message altogether, both its strength and its
    // direction.
    if (g.read(controller_of(source), C::entry_flags) & kEntryAttackHeavy) push = kHeavyPush;
  } else if (source_kind == kRecordObject) {
    const uint32_t owner = g.read(source, ObjectFields::source);
    // An owner is spared only when the object's type has this flag; otherwise its own projectile
    // can hit it.
    if (owner == target && (g.u32(g.read(source, ObjectFields::type)) & players::kObjectTypeSparesOwner)) return;
    projectile_owner = owner;
  }

  // The called routines take guest addresses, so the vectors need guest memory. Nothing in this
  // frame may be kept by address after the routine returns.
  GuestFrame frame(g, Locals::size);
  const uint32_t p = frame.addr(Locals::push), origin = frame.addr(Locals::origin), point = frame.addr(Locals::point);
  const Vec3Value o{std::bit_cast<float>(m.payload[0]), std::bit_cast<float>(m.payload[1]),
                    std::bit_cast<float>(m.payload[2])};
  write_vec3(g, origin, o);
  // Byte 0 is the strength and bytes 1 to 3 the direction. With bytes 2, 0, 5, 0 the push is (0,
  // 10, 0) times the push scale.
  const float push_strength = s8_float(push, 0) * hit_data::kPushScale.get(g);
  write_vec3(g, p,
             {s8_float(push, 1) * push_strength, s8_float(push, 2) * push_strength, s8_float(push, 3) * push_strength});

  const bool target_kind12 = descriptor_kind(g, target) == kDescCreature12;
  if (source_actor != 0) {
    // Scaling the lift before the rotation is harmless, since a turn about Y leaves y alone.
    if (target_kind12) g.write(p, Vec3::y, g.read(p, Vec3::y) * hit_data::kKind12LiftFromActor.get(g));
    const uint32_t mtx = frame.addr(Locals::matrix);
    // The push is given relative to the attacker, so it is turned by the attacker's heading plus a
    // fixed angle to become a world direction.
    call_guest(g, sym::mtx_rotation_y, mtx, g.read(source, Actor::heading) + hit_data::kPushTurn.get(g));
    call_guest(g, sym::mtx_transform_points, mtx, p, p, 1u);
  } else {
    call_guest(g, sym::vec3_sub, point, target + Actor::position.off, origin);
    // Height is dropped before normalizing so that the sideways push does not weaken when the
    // origin lies far above or below the target. The fixed lift is put in afterwards. This path
    // replaces the vector built above, and only byte 0 of the push word still counts.
    g.write(point, Vec3::y, 0.0f);
    call_guest(g, sym::vec3_normalize, point);
    g.write(point, Vec3::y, hit_data::kPushAwayY.get(g));
    const float away = s8_float(push, 0) * hit_data::kPushScale.get(g) * hit_data::kPushAwayScale.get(g);
    call_guest(g, sym::vec3_scale, p, point, away);
    if (target_kind12) g.write(p, Vec3::y, g.read(p, Vec3::y) * hit_data::kKind12LiftAway.get(g));
  }

  // A projectile's hit is credited to its owner, not to the projectile.
  const uint32_t attacker = projectile_owner != 0 ? projectile_owner : source_actor;
  bool attacker_is_player = false;
  uint32_t attacker_foe = 0;
  if (attacker != 0) {
    if (descriptor_kind(g, attacker) == kDescPlayer)
      attacker_is_player = true;
    else
      attacker_foe = g.read(controller_of(attacker), C::steer_object);
  }

  const uint32_t result = game::collision::kHomeResult;
  // An area hit skips the reach test only in the one world where a non-player attacker strikes the
  // non-player target it is steering at. A hit without an attacker is still tested, as
  // attacker_foe is then 0.
  if (style.area != 0 &&
      !(g.read(World::base, World::destination_key) == static_cast<uint32_t>(kWorldRelaxedAreaTest) && player == 0 &&
        !attacker_is_player && attacker_foe == target)) {
    const float bottom = g.read(target, Actor::position[1]) + g.read(target, Actor::collision_offset);
    const float top = bottom + call_guest<float>(g, sym::actor_collision_height, target);
    // Takes the height on the target nearest to the origin. For a target spanning 10 to 30, an
    // origin at 50 is measured from 30, while one at 20 leaves only the horizontal distance.
    const float y = o.y > top ? top : (o.y < bottom ? bottom : o.y);
    write_vec3(g, point, {g.read(target, Actor::position[0]), y, g.read(target, Actor::position[2])});
    const float reach = range + call_guest<float>(g, sym::actor_collision_radius, target);
    const float dist = call_guest<float>(g, sym::vec3_distance, origin, point);
    // This is the last refusal and must stay ahead of the first write to the target. The falloff
    // after it is not capped at 1: with a reach of 12, a distance of 4 doubles the damage, 6
    // leaves it unchanged, 9 cuts it to a third and 12 brings it to 0.
    if (dist > reach) return;
    // deviation: at distance 0 the falloff would divide by zero; the damage stays as it is there.
    if (g.read(result, CollisionResult::part_index) == collision::kNoHit && player != 0 &&
        (style.kind_bits & kHitKind21) && dist != 0.0f)
      damage = damage * ((reach - dist) / dist);
  }

  // Written even if the damage turns out to be 0, and an attacker of 0 overwrites the previous
  // hitter.
  g.write(controller_of(target), C::last_hitter, attacker);

  uint32_t zone = 0;
  // The shared collision result is used only if it names this target and a part; it may describe
  // some other contact. Otherwise the part nearest to the unclamped origin is looked up. If
  // neither yields a zone, the damage stays unscaled.
  if (source_kind == kRecordObject && g.read(result, CollisionResult::object) == target &&
      g.read(result, CollisionResult::part_index) != collision::kNoHit) {
    zone = result + CollisionResult::part_record;
  } else if (call_guest<uint32_t>(g, sym::actor_nearest_part, target, o.x, o.y, o.z, frame.addr(Locals::zone)) != 0) {
    zone = frame.addr(Locals::zone);
  }
  if (zone != 0) {
    const float factor = g.read(zone, HitZone::factor);
    if (target_type == kTypeZoneTarget) {
      // For this target type the factor is a label, not a multiplier: the selector picks which
      // value counts, an exact match keeps the full damage and any other value cancels it.
      const bool first = g.read(controller_of(target), zone_target::zone_selector) == 0;
      const float accepted = first ? hit_data::kZoneFactorA.get(g) : hit_data::kZoneFactorB.get(g);
      if (factor != accepted) damage = 0.0f;
    } else {
      damage = damage * factor;
    }
  }

  // The damage half is signed, so negative values are skipped here as well as 0. The push below
  // still applies.
  if (damage > 0.0f) {
    g.write(controller_of(target), C::hit_marker, 1u);
    g.write(controller_of(target), C::hit_flash_timer, hit_data::kHitTimer.get(g));
    // Only projectiles are doubled, not a player's own direct attack. The actor flag is tested
    // first because only then is the controller's owner read as a Player.
    if (projectile_owner != 0 && is_player_actor(g, projectile_owner) &&
        g.read(g.read(controller_of(projectile_owner), C::owner), game::player::Player::effect_timers[2]) != 0.0f)
      damage = damage * 2.0f;
    const uint32_t record = frame.addr(Locals::record);
    // The record names the sender itself, which for a projectile is the object and not its owner.
    // The zone may be 0.
    call_guest(g, sym::hit_record_fill, record, source, guest::f32_to_s32(damage), range, style.kind_bits, zone);
    call_guest(g, sym::actor_call_hook, target, controller_of(target), record);
    if (source_actor != 0) {
      const uint32_t sc = controller_of(source_actor);
      g.write(sc, C::flags, g.read(sc, C::flags) | kControllerLandedHit);
      const uint32_t attack = g.read(sc, C::entry_flags);
      // The player here is the target, so it is the victim's view that shakes. When both attack
      // flags are set, the shake values win over the heavy ones.
      if ((attack & (kEntryAttackShake | kEntryAttackHeavy)) && player != 0) {
        const uint32_t view = g.read(player, game::player::Player::view);
        const bool shake = attack & kEntryAttackShake;
        const float s = shake ? hit_data::kShakeStrength.get(g) : hit_data::kHeavyShakeStrength.get(g);
        const float radius = shake ? hit_data::kShakeRadius.get(g) : hit_data::kHeavyShakeRadius.get(g);
        call_guest(g, sym::view_shake_start, view, s, shake ? kShakeMiddle : kHeavyShakeMiddle, s, radius,
                   kShakeChannelState, o.x, o.y, o.z);
      }
      // Turning needs an actor as sender and damage above 0; a projectile never turns its target,
      // whatever the style says.
      if (style.turn != 0) {
        const float angle = call_guest<float>(g, sym::actor_angle_to, target, g.read(source_actor, Actor::position[0]),
                                              guest::unread, g.read(source_actor, Actor::position[2]));
        g.write(target, Actor::heading, g.read(target, Actor::heading) + angle * hit_data::kTurnScale.get(g));
      }
    }
  }

  if (never_pushed(target_type) || descriptor_kind(g, target) == kDescBox) return;
  // This type moves only under a direct attack by the pusher type. A projectile owned by a pusher
  // does not count, since source_actor is 0 then.
  if (target_type == kTypePushedOnlyBy && !(source_actor != 0 && g.read(source_actor, Actor::type_id) == kTypePusher))
    return;
  const uint32_t velocity = target + Actor::velocity.off;
  // Added to the velocity rather than stored over it, so several hits build up and existing motion
  // is kept.
  call_guest(g, sym::vec3_add, velocity, velocity, p);
}
void hit_apply(uint8_t* rdram, recomp_context* ctx) {
  Guest g(rdram, ctx);
  // The stack arguments are counted in words: 8, 9 and 10 are the offsets 0x20, 0x24 and 0x28.
  hit_apply(g, read_handler_args(g), HitStyle{g.stack_arg(8), g.stack_arg(9), g.stack_arg(10)});
}
GUEST_HOOK(hit_apply);

namespace {

// The style is a template argument so that each combination becomes a function of its own, which
// handler_entry can take as its template argument.
template <HitStyle Style>
uint32_t hit_handler(Guest& g, const Message& m) {
  hit_apply(g, m, Style);
  return 0;
}

uint32_t direct_hit_k19(Guest& g, const Message& m) {
  // The kind is tested first because hit_apply reads the receiver as an Actor. With area 0 no
  // reach test is made, and the range only travels on in the hit record.
  if (g.read(m.receiver, Actor::kind) == game::actor::kRecordActor) hit_apply(g, m, HitStyle{0, 0, kHitKind19});
  return 0;
}

}  // namespace

/// 0x00263BD0 msg_hit_direct_k19: a direct hit of kind 0x80000, on actors only.
void msg_hit_direct_k19(uint8_t* rdram, recomp_context* ctx) { handler_entry<direct_hit_k19>(rdram, ctx); }
GUEST_HOOK(msg_hit_direct_k19);

/// 0x00263C30 msg_hit_area_k19: an area hit of kind 0x80000.
void msg_hit_area_k19(uint8_t* r, recomp_context* c) { handler_entry<hit_handler<HitStyle{1, 0, kHitKind19}>>(r, c); }
GUEST_HOOK(msg_hit_area_k19);

/// 0x00263C88 msg_hit_area_turn_k19: an area hit of kind 0x80000 that turns the target.
void msg_hit_area_turn_k19(uint8_t* r, recomp_context* c) {
  handler_entry<hit_handler<HitStyle{1, 1, kHitKind19}>>(r, c);
}
GUEST_HOOK(msg_hit_area_turn_k19);

/// 0x00263FD4 msg_hit_area_k20: an area hit of kind 0x100000.
void msg_hit_area_k20(uint8_t* r, recomp_context* c) { handler_entry<hit_handler<HitStyle{1, 0, kHitKind20}>>(r, c); }
GUEST_HOOK(msg_hit_area_k20);

/// 0x0026402C msg_hit_area_turn_k20: an area hit of kind 0x100000 that turns the target.
void msg_hit_area_turn_k20(uint8_t* r, recomp_context* c) {
  handler_entry<hit_handler<HitStyle{1, 1, kHitKind20}>>(r, c);
}
GUEST_HOOK(msg_hit_area_turn_k20);

/// 0x00264084 msg_hit_area_k21: an area hit of kind 0x200000.
void msg_hit_area_k21(uint8_t* r, recomp_context* c) { handler_entry<hit_handler<HitStyle{1, 0, kHitKind21}>>(r, c); }
GUEST_HOOK(msg_hit_area_k21);

/// 0x002640DC msg_hit_area_turn_k21: an area hit of kind 0x200000 that turns the target.
void msg_hit_area_turn_k21(uint8_t* r, recomp_context* c) {
  // Kind 21 is the one hit_apply itself looks at, for the distance falloff on players.
  handler_entry<hit_handler<HitStyle{1, 1, kHitKind21}>>(r, c);
}
GUEST_HOOK(msg_hit_area_turn_k21);

/// 0x00264134 msg_hit_area_k22: an area hit of kind 0x400000.
void msg_hit_area_k22(uint8_t* r, recomp_context* c) { handler_entry<hit_handler<HitStyle{1, 0, kHitKind22}>>(r, c); }
GUEST_HOOK(msg_hit_area_k22);

/// 0x0026418C msg_hit_area_turn_k22: an area hit of kind 0x400000 that turns the target.
void msg_hit_area_turn_k22(uint8_t* r, recomp_context* c) {
  // Like kinds 19 and 20, this bit does not alter the calculation in hit_apply; it is only passed
  // to the target's hook in the hit record.
  handler_entry<hit_handler<HitStyle{1, 1, kHitKind22}>>(r, c);
}
GUEST_HOOK(msg_hit_area_turn_k22);

}  // namespace game::behaviour
