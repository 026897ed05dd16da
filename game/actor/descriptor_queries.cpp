// Descriptor queries beside the collision shape (0x00228D80..0x00229DE0).
// Each takes a0 = the object (actor, model object or world item); a masked
// bit counts as true when non-zero. Without a descriptor every flag and size
// query answers 0.
//
// The flag queries (one rule each, below): the bit of descriptor word +0x14
// or +0x3C for creatures (kinds 1 and 12, some also kind 4), a fixed answer
// for a player character (kind 11), 0 for the other kinds. Some count a dead
// creature (hit points 0) as having the bit; some answer 0/1 instead of the
// masked bit.
#include "game/actor/descriptor_queries.h"

#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"

namespace game::actor {

using guest::Guest;
using C = ActorStateController;
using D = ActorDescriptor;
using namespace shadow_data;

namespace {

bool is_actor(const Guest& g, uint32_t obj) { return g.read(obj, Actor::kind) == kRecordActor; }
bool is_creature(int32_t kind) { return kind == kDescCreature || kind == kDescCreature12; }

struct FlagRule {
  guest::Field<uint32_t> word;
  uint32_t bit;
  bool turrets = false;      // kind 4 too
  uint32_t player = 0;       // the answer for kind 11
  bool dead_counts = false;  // a dead creature answers 1
  bool zero_one = false;     // 0/1 rather than the masked bit
};
constexpr FlagRule creature_bit(guest::Field<uint32_t> word, uint32_t bit) { return {.word = word, .bit = bit}; }

uint32_t desc_flag(const Guest& g, uint32_t obj, const FlagRule& r) {
  const uint32_t desc = g.read(obj, Actor::descriptor);
  if (desc == 0) return 0;
  const int32_t kind = g.read(desc, D::kind);
  if (kind == kDescPlayer) return r.player;
  if (!is_creature(kind) && !(r.turrets && kind == kDescTurret)) return 0;
  //! faithful: the hit points are read at the Actor's offset whatever the record kind.
  if (r.dead_counts && g.read(obj + Actor::controller, C::hit_points) == 0) return 1;
  const uint32_t bits = g.read(desc, r.word) & r.bit;
  return r.zero_one ? (bits != 0 ? 1 : 0) : bits;
}

constexpr uint32_t kPooledItem = 0x1;  // kind 8, +0x14: the pool's default descriptor

float desc_size(const Guest& g, uint32_t obj, float (*by_kind)(const Guest&, uint32_t desc, int32_t kind)) {
  const uint32_t desc = g.read(obj, Actor::descriptor);
  return desc == 0 ? 0.0f : by_kind(g, desc, g.read(desc, D::kind));
}

}  // namespace

/// 0x00228D80 actor_desc_bit14_0020: kinds 1, 4 and 12. Reached only through
/// its guest address.
uint32_t actor_desc_bit14_0020(Guest& g, uint32_t obj) {
  return desc_flag(g, obj, {.word = D::flags14, .bit = 0x20, .turrets = true});
}
GUEST_ROUTINE(actor_desc_bit14_0020);

/// 0x00228DDC actor_desc_bit14_0001: kinds 1 and 12.
uint32_t actor_desc_bit14_0001(Guest& g, uint32_t obj) { return desc_flag(g, obj, {.word = D::flags14, .bit = 0x1}); }
GUEST_ROUTINE(actor_desc_bit14_0001);

/// 0x00228E1C actor_desc_bit14_0002: kinds 1 and 12.
uint32_t actor_desc_bit14_0002(Guest& g, uint32_t obj) { return desc_flag(g, obj, {.word = D::flags14, .bit = 0x2}); }
GUEST_ROUTINE(actor_desc_bit14_0002);

/// 0x00228E5C actor_desc_bit14_0080: kinds 1, 4 and 12; 1 for a player character.
uint32_t actor_desc_bit14_0080(Guest& g, uint32_t obj) {
  return desc_flag(g, obj, {.word = D::flags14, .bit = 0x80, .turrets = true, .player = 1});
}
GUEST_ROUTINE(actor_desc_bit14_0080);

/// 0x00228EC8 actor_desc_bit14_0100: kinds 1, 4 and 12; 1 for a player character.
uint32_t actor_desc_bit14_0100(Guest& g, uint32_t obj) {
  return desc_flag(g, obj, {.word = D::flags14, .bit = 0x100, .turrets = true, .player = 1});
}
GUEST_ROUTINE(actor_desc_bit14_0100);

/// 0x00228F34 actor_desc_bit14_0200: kinds 1 and 12; 1 for a player character.
uint32_t actor_desc_bit14_0200(Guest& g, uint32_t obj) {
  return desc_flag(g, obj, {.word = D::flags14, .bit = 0x200, .player = 1});
}
GUEST_ROUTINE(actor_desc_bit14_0200);

/// 0x00228F94 actor_desc_bit14_0010 (also actor_leash_flag): kinds 1, 4 and
/// 12: descriptor +0x14 & 0x10.
uint32_t actor_desc_bit14_0010(Guest& g, uint32_t obj) {
  return desc_flag(g, obj, {.word = D::flags14, .bit = 0x10, .turrets = true});
}
GUEST_ROUTINE(actor_desc_bit14_0010);

/// 0x00228FF0 actor_is_player_kind: a player character's descriptor (kind
/// 11). The object must have a descriptor.
uint32_t actor_is_player_kind(Guest& g, uint32_t obj) {
  return g.read(g.read(obj, Actor::descriptor), D::kind) == kDescPlayer ? 1 : 0;
}
GUEST_ROUTINE(actor_is_player_kind);

/// 0x00229004 actor_desc_bit3c_0001: kinds 1 and 12; 1 for a player character, as 0/1.
uint32_t actor_desc_bit3c_0001(Guest& g, uint32_t obj) {
  return desc_flag(g, obj, {.word = D::creature_flags, .bit = 0x1, .player = 1, .zero_one = true});
}
GUEST_ROUTINE(actor_desc_bit3c_0001);

/// 0x00229064 actor_desc_bit3c_0002: kinds 1 and 12; 1 for a player character, 1 for a dead creature, as 0/1.
uint32_t actor_desc_bit3c_0002(Guest& g, uint32_t obj) {
  return desc_flag(g, obj, {.word = D::creature_flags, .bit = 0x2, .player = 1, .dead_counts = true, .zero_one = true});
}
GUEST_ROUTINE(actor_desc_bit3c_0002);

/// 0x002290E8 actor_desc_bit3c_0004: kinds 1 and 12; 1 for a dead creature, as 0/1.
uint32_t actor_desc_bit3c_0004(Guest& g, uint32_t obj) {
  return desc_flag(g, obj, {.word = D::creature_flags, .bit = 0x4, .dead_counts = true, .zero_one = true});
}
GUEST_ROUTINE(actor_desc_bit3c_0004);

/// 0x00229140 actor_desc_bit3c_0008.
uint32_t actor_desc_bit3c_0008(Guest& g, uint32_t obj) {
  return desc_flag(g, obj, creature_bit(D::creature_flags, 0x8));
}
GUEST_ROUTINE(actor_desc_bit3c_0008);

/// 0x00229180 actor_desc_bit3c_0800: kinds 1 and 12; 1 for a dead creature, as 0/1.
uint32_t actor_desc_bit3c_0800(Guest& g, uint32_t obj) {
  return desc_flag(g, obj, {.word = D::creature_flags, .bit = 0x800, .dead_counts = true, .zero_one = true});
}
GUEST_ROUTINE(actor_desc_bit3c_0800);

/// 0x002291D8 actor_desc_bit3c_1000.
uint32_t actor_desc_bit3c_1000(Guest& g, uint32_t obj) {
  return desc_flag(g, obj, creature_bit(D::creature_flags, 0x1000));
}
GUEST_ROUTINE(actor_desc_bit3c_1000);

/// 0x00229218 actor_desc_bit3c_0010: kinds 1 and 12; 1 for a dead creature, as 0/1.
uint32_t actor_desc_bit3c_0010(Guest& g, uint32_t obj) {
  return desc_flag(g, obj, {.word = D::creature_flags, .bit = 0x10, .dead_counts = true, .zero_one = true});
}
GUEST_ROUTINE(actor_desc_bit3c_0010);

/// 0x00229270 actor_desc_bit3c_0020: kinds 1 and 12.
uint32_t actor_desc_bit3c_0020(Guest& g, uint32_t obj) {
  return desc_flag(g, obj, {.word = D::creature_flags, .bit = 0x20});
}
GUEST_ROUTINE(actor_desc_bit3c_0020);

/// 0x002292B0 actor_desc_bit3c_0200.
uint32_t actor_desc_bit3c_0200(Guest& g, uint32_t obj) {
  return desc_flag(g, obj, creature_bit(D::creature_flags, 0x200));
}
GUEST_ROUTINE(actor_desc_bit3c_0200);

/// 0x002292F0 actor_desc_bit3c_0400: kinds 1 and 12.
uint32_t actor_desc_bit3c_0400(Guest& g, uint32_t obj) {
  return desc_flag(g, obj, {.word = D::creature_flags, .bit = 0x400});
}
GUEST_ROUTINE(actor_desc_bit3c_0400);

/// 0x00229330 actor_query_true: a query slot that always answers yes.
uint32_t actor_query_true(Guest&, guest::Unread) { return 1; }
GUEST_ROUTINE(actor_query_true);

/// 0x00229338 actor_casts_shadow: 1 for a player's actor (descriptor or
/// not), else for descriptor kinds 1, 5, 8 and 12.
uint32_t actor_casts_shadow(Guest& g, uint32_t obj) {
  if (is_actor(g, obj) && (g.read(obj, Actor::flags) & kActorPlayer)) return 1;
  const uint32_t desc = g.read(obj, Actor::descriptor);
  if (desc == 0) return 0;
  const int32_t kind = g.read(desc, D::kind);
  return is_creature(kind) || kind == kDescTrigger5 || kind == kDescItem ? 1 : 0;
}
GUEST_ROUTINE(actor_casts_shadow);

/// 0x002293A8 actor_is_live_creature: 0 for anything but an actor; 1 for an
/// actor that is not a creature; a creature only while it has hit points, is
/// active and has a current state entry. An actor must have a descriptor.
uint32_t actor_is_live_creature(Guest& g, uint32_t obj) {
  if (!is_actor(g, obj)) return 0;
  if (!is_creature(g.read(g.read(obj, Actor::descriptor), D::kind))) return 1;
  const uint32_t c = obj + Actor::controller;
  return g.read(c, C::hit_points) != 0 && (g.read(obj, Actor::flags) & kActorActive) && g.read(c, C::entry) != 0 ? 1
                                                                                                                 : 0;
}
GUEST_ROUTINE(actor_is_live_creature);

/// 0x0022940C actor_is_creature_kind: descriptor kinds 1, 5 and 12, but never
/// a player's actor.
uint32_t actor_is_creature_kind(Guest& g, uint32_t obj) {
  if (is_actor(g, obj) && (g.read(obj, Actor::flags) & kActorPlayer)) return 0;
  const uint32_t desc = g.read(obj, Actor::descriptor);
  if (desc == 0) return 0;
  const int32_t kind = g.read(desc, D::kind);
  return is_creature(kind) || kind == kDescTrigger5 ? 1 : 0;
}
GUEST_ROUTINE(actor_is_creature_kind);

/// 0x00229484 actor_desc_bit04_0004: descriptor +0x04 bit 0x4 (tilts with
/// its floor) as 1 or 0.
uint32_t actor_desc_bit04_0004(Guest& g, uint32_t obj) {
  const uint32_t desc = g.read(obj, Actor::descriptor);
  return desc != 0 && (g.read(desc, D::flags) & 0x4) ? 1 : 0;
}
GUEST_ROUTINE(actor_desc_bit04_0004);

/// 0x002294A8 actor_shadow_radius: kinds 1, 11, 12 a constant; a box its
/// +0x1C when it has a shape, else a constant; kind 5 +0x18; kind 8 a
/// constant for pooled items, else +0x18; any other kind a constant.
float actor_shadow_radius(Guest& g, uint32_t obj) {
  return desc_size(g, obj, [](const Guest& g, uint32_t desc, int32_t kind) {
    switch (kind) {
      case kDescCreature:
      case kDescPlayer:
      case kDescCreature12: return kShadowCreature.get(g);
      case kDescBox: return g.read(desc, D::box_sub_kind) != 0 ? g.read(desc, D::size_1c) : kShadowBox.get(g);
      case kDescTrigger5: return g.read(desc, D::size_18);
      case kDescItem:
        return (g.read(desc, D::flags14) & kPooledItem) ? kShadowPooledItem.get(g) : g.read(desc, D::size_18);
      default: return kShadowOther.get(g);
    }
  });
}
GUEST_ROUTINE(actor_shadow_radius);

/// 0x00229574 actor_collision_height_low (also actor_collision_height_alt):
/// the lowered cylinder height: kinds 1, 4, 12 +0x30; kind 11 +0x34; else 0.
float actor_collision_height_low(Guest& g, uint32_t obj) {
  return desc_size(g, obj, [](const Guest& g, uint32_t desc, int32_t kind) {
    if (is_creature(kind) || kind == kDescTurret) return g.read(desc, D::size_30);
    if (kind == kDescPlayer) return g.read(desc, D::size_34);
    return 0.0f;
  });
}
GUEST_ROUTINE(actor_collision_height_low);

/// 0x00229634 actor_wall_radius: kinds 1, 4, 12 +0x28; kind 5 +0x18; kind
/// 11 +0x2C; else 0.
float actor_wall_radius(Guest& g, uint32_t obj) {
  return desc_size(g, obj, [](const Guest& g, uint32_t desc, int32_t kind) {
    if (is_creature(kind) || kind == kDescTurret) return g.read(desc, D::size_28);
    if (kind == kDescTrigger5) return g.read(desc, D::size_18);
    if (kind == kDescPlayer) return g.read(desc, D::size_2c);
    return 0.0f;
  });
}
GUEST_ROUTINE(actor_wall_radius);

/// 0x002296B0 actor_desc_float_40: kinds 1 and 12 +0x40; else 0. Reached
/// only through its guest address.
float actor_desc_float_40(Guest& g, uint32_t obj) {
  return desc_size(g, obj, [](const Guest& g, uint32_t desc, int32_t kind) {
    return is_creature(kind) ? g.read(desc, D::float_40) : 0.0f;
  });
}
GUEST_ROUTINE(actor_desc_float_40);

/// 0x002296F4 actor_desc_value34 (also actor_leash_radius): kinds 1 and 12:
/// the float at descriptor +0x34; else 0.
float actor_desc_value34(Guest& g, uint32_t obj) {
  const uint32_t desc = g.read(obj, Actor::descriptor);
  if (desc == 0 || !is_creature(g.read(desc, D::kind))) return 0.0f;
  return g.read(desc, D::size_34);
}
GUEST_ROUTINE(actor_desc_value34);

/// 0x00229DBC actor_flag_0001: an actor's flag 0x1; 0 for other records.
uint32_t actor_flag_0001(Guest& g, uint32_t obj) {
  return is_actor(g, obj) ? g.read(obj, Actor::flags) & kActorFlag0001 : 0;
}
GUEST_ROUTINE(actor_flag_0001);

/// 0x00229DE0 actor_type_id: an actor's type id; for any other record the
/// level's type id of its type index.
uint32_t actor_type_id(Guest& g, uint32_t obj) {
  if (is_actor(g, obj)) return g.read(obj, Actor::type_id);
  return guest::call_guest<uint32_t>(g, sym::world_type_id, world::World::base,
                                     static_cast<int32_t>(g.read(obj, Actor::type_index)));
}
GUEST_ROUTINE(actor_type_id);

}  // namespace game::actor
