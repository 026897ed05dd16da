// The collision cylinder of actors and world items (0x00227F38..0x00228180,
// 0x002295F0): height, radius, base offset and whether the object takes part
// in this frame's collisions, all by descriptor kind. Per kind (descriptor
// offsets; "actor" = record kind byte 1):
//
//   kind   height                radius                       collidable
//   0      +0x1C                 +0x18                        +0x14 & 0x2
//   1, 12  +0x2C                 +0x24                        live actor with an entry: flag 0x800000
//   2      0                     sub-kind 2: max(+0x1C, +0x20, +0x28) x K; else +0x1C   actor: flag 0x800000
//   3, 9   0                     0                            no
//   4/5/7  +0x2C/+0x1C/+0x20     +0x24/+0x18/+0x1C            active actor: flag 0x800000
//   6      constant              0                            yes
//   8      +0x14 & 0x1: two constants; else +0x1C, +0x18      yes
//   10     +0x1C                 +0x18                        active actor: +0x14 & 0x1
//   11     +0x30                 +0x28                        actor
//   13     0                     0                            yes
//   14     +0x1C                 +0x18                        +0x14 & 0x1
//
// The collidable test returns the bit it tested (or 1); callers test non-zero.
#include "game/actor/collision_shape.h"

#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using C = ActorStateController;
using D = ActorDescriptor;
using namespace shape_data;

namespace {

constexpr uint32_t kPooledItem = 0x1;  // kind 8, flags14: the pool's default descriptor
constexpr uint32_t kFlags14Bit1 = 0x1;
constexpr uint32_t kFlags14Bit2 = 0x2;
constexpr uint16_t kBoxLargest = 2;  // box sub-kind sized by its largest extent

bool is_actor(const Guest& g, uint32_t obj) { return g.read(obj, Actor::kind) == kRecordActor; }
uint32_t flags(const Guest& g, uint32_t obj) { return g.read(obj, Actor::flags); }
uint16_t hit_points(const Guest& g, uint32_t obj) { return g.read(obj + Actor::controller, C::hit_points); }

}  // namespace

/// 0x00227F38 actor_is_collidable: a0 object; non-zero when it takes part
/// in collisions (the tested bit itself, or 1).
uint32_t actor_is_collidable(Guest& g, uint32_t obj) {
  const uint32_t desc = g.read(obj, Actor::descriptor);
  if (desc == 0) return 0;
  switch (g.read(desc, D::kind)) {
    case kDescKind0: return g.read(desc, D::flags14) & kFlags14Bit2;
    case kDescCreature:
    case kDescCreature12:
      if (is_actor(g, obj) && hit_points(g, obj) != 0 && (flags(g, obj) & kActorActive) &&
          g.read(obj + Actor::controller, C::entry) != 0)
        return flags(g, obj) & kActorCollides;
      return 0;
    case kDescBox: return is_actor(g, obj) ? flags(g, obj) & kActorCollides : 0;
    case kDescTurret:
    case kDescTrigger5:
    case kDescTrigger7: return is_actor(g, obj) && (flags(g, obj) & kActorActive) ? flags(g, obj) & kActorCollides : 0;
    case kDescTrigger6:
    case kDescItem:
    case kDescKind13: return 1;
    case kDescTrigger10:
      return is_actor(g, obj) && (flags(g, obj) & kActorActive) ? g.read(desc, D::flags14) & kFlags14Bit1 : 0;
    case kDescPlayer: return is_actor(g, obj) ? 1 : 0;
    case kDescSpinning: return g.read(desc, D::flags14) & kFlags14Bit1;
    default:  // 3, 9 and kinds outside 0..14
      return 0;
  }
}
GUEST_ROUTINE(actor_is_collidable);

/// 0x0022804C actor_collision_height: a0 object; the cylinder's height. An
/// actor without hit points, and a target below its share of hit points,
/// report the descriptor's lowered height instead.
float actor_collision_height(Guest& g, uint32_t obj) {
  const uint32_t desc = g.read(obj, Actor::descriptor);
  if (desc == 0) return 0.0f;
  if (is_actor(g, obj) && hit_points(g, obj) == 0) return call_guest<float>(g, sym::actor_collision_height_low, obj);
  //! faithful: the type id and hit points are read whatever the record kind.
  if (g.read(obj, Actor::type_id) == kTypeTarget) {
    const float max = static_cast<float>(g.read(obj + Actor::controller, C::max_hit_points));
    if (static_cast<float>(hit_points(g, obj)) < max * kTargetLoweredShare.get(g))
      return call_guest<float>(g, sym::actor_collision_height_low, obj);
  }
  switch (g.read(desc, D::kind)) {
    case kDescKind0:
    case kDescTrigger5:
    case kDescTrigger10:
    case kDescSpinning: return g.read(desc, D::size_1c);
    case kDescCreature:
    case kDescCreature12:
    case kDescTurret: return g.read(desc, D::size_2c);
    case kDescTrigger6: return kTrigger6Height.get(g);
    case kDescTrigger7: return g.read(desc, D::size_20);
    case kDescItem:
      return (g.read(desc, D::flags14) & kPooledItem) ? kPooledItemHeight.get(g) : g.read(desc, D::size_1c);
    case kDescPlayer: return g.read(desc, D::size_30);
    default:  // 2, 3, 9, 13 and kinds outside 0..14
      return 0.0f;
  }
}
GUEST_ROUTINE(actor_collision_height);

/// 0x00228180 actor_collision_radius: a0 object; the cylinder's radius.
float actor_collision_radius(Guest& g, uint32_t obj) {
  const uint32_t desc = g.read(obj, Actor::descriptor);
  if (desc == 0) return 0.0f;
  switch (g.read(desc, D::kind)) {
    case kDescKind0:
    case kDescTrigger5:
    case kDescTrigger10:
    case kDescSpinning: return g.read(desc, D::size_18);
    case kDescCreature:
    case kDescCreature12:
    case kDescTurret: return g.read(desc, D::size_24);
    case kDescBox: {
      if (g.read(desc, D::box_sub_kind) != kBoxLargest) return g.read(desc, D::size_1c);
      float largest = g.read(desc, D::size_1c);
      const float b = g.read(desc, D::size_20);
      const float c = g.read(desc, D::size_28);
      if (b > largest) largest = b;
      if (c > largest) largest = c;
      return largest * kBoxRadiusScale.get(g);
    }
    case kDescTrigger7: return g.read(desc, D::size_1c);
    case kDescItem:
      return (g.read(desc, D::flags14) & kPooledItem) ? kPooledItemRadius.get(g) : g.read(desc, D::size_18);
    case kDescPlayer: return g.read(desc, D::size_28);
    default:  // 3, 6, 9, 13 and kinds outside 0..14
      return 0.0f;
  }
}
GUEST_ROUTINE(actor_collision_radius);

/// 0x002295F0 actor_collision_offset: a0 object; how far above its position
/// the cylinder starts. The object must have a descriptor unless it is an
/// actor.
float actor_collision_offset(Guest& g, uint32_t obj) {
  if (is_actor(g, obj)) return g.read(obj, Actor::collision_offset);
  const uint32_t desc = g.read(obj, Actor::descriptor);
  return g.read(desc, D::kind) == kDescKind0 ? g.read(desc, D::size_20) : 0.0f;
}
GUEST_ROUTINE(actor_collision_offset);

}  // namespace game::actor
