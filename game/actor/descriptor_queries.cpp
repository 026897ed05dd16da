// Descriptor queries beside the collision shape (0x00228F94..0x00229DBC).
// Each takes a0 = the object (actor, model object or world item); a masked
// bit counts as true when non-zero.
#include "game/actor/descriptor_queries.h"

#include "game/actor/actor.h"
#include "game/actor/sym.h"
#include "game/guest/registry.h"

namespace game::actor {

using guest::Guest;
using C = ActorStateController;
using D = ActorDescriptor;

namespace {

bool is_actor(const Guest& g, uint32_t obj) { return g.read(obj, Actor::kind) == kRecordActor; }
bool is_creature(int32_t kind) { return kind == kDescCreature || kind == kDescCreature12; }

// Bits of a creature's second flags word; 0 for other kinds and without a descriptor.
uint32_t creature_flag_bits(const Guest& g, uint32_t obj, uint32_t mask) {
  const uint32_t desc = g.read(obj, Actor::descriptor);
  if (desc == 0 || !is_creature(g.read(desc, D::kind))) return 0;
  return g.read(desc, D::creature_flags) & mask;
}

}  // namespace

/// 0x00228F94 actor_desc_bit14_0010 (also actor_leash_flag): kinds 1, 4 and
/// 12: descriptor +0x14 & 0x10.
uint32_t actor_desc_bit14_0010(Guest& g, uint32_t obj) {
  const uint32_t desc = g.read(obj, Actor::descriptor);
  if (desc == 0) return 0;
  const int32_t kind = g.read(desc, D::kind);
  if (!is_creature(kind) && kind != kDescTurret) return 0;
  return g.read(desc, D::flags14) & 0x10;
}
GUEST_ROUTINE(actor_desc_bit14_0010);

/// 0x00228FF0 actor_is_player_kind: a player character's descriptor (kind
/// 11). The object must have a descriptor.
uint32_t actor_is_player_kind(Guest& g, uint32_t obj) {
  return g.read(g.read(obj, Actor::descriptor), D::kind) == kDescPlayer ? 1 : 0;
}
GUEST_ROUTINE(actor_is_player_kind);

/// 0x00229140 actor_desc_bit3c_0008.
uint32_t actor_desc_bit3c_0008(Guest& g, uint32_t obj) { return creature_flag_bits(g, obj, 0x8); }
GUEST_ROUTINE(actor_desc_bit3c_0008);

/// 0x002291D8 actor_desc_bit3c_1000.
uint32_t actor_desc_bit3c_1000(Guest& g, uint32_t obj) { return creature_flag_bits(g, obj, 0x1000); }
GUEST_ROUTINE(actor_desc_bit3c_1000);

/// 0x002292B0 actor_desc_bit3c_0200.
uint32_t actor_desc_bit3c_0200(Guest& g, uint32_t obj) { return creature_flag_bits(g, obj, 0x200); }
GUEST_ROUTINE(actor_desc_bit3c_0200);

/// 0x00229330 actor_query_true: a query slot that always answers yes.
uint32_t actor_query_true(Guest&, uint32_t) { return 1; }
GUEST_ROUTINE(actor_query_true);

/// 0x002293A8 actor_is_live_creature: 0 for anything but an actor; 1 for an
/// actor that is not a creature; a creature only while it has hit points, is
/// active and has a current state entry. An actor must have a descriptor.
uint32_t actor_is_live_creature(Guest& g, uint32_t obj) {
  if (!is_actor(g, obj)) return 0;
  if (!is_creature(g.read(g.read(obj, Actor::descriptor), D::kind))) return 1;
  const uint32_t c = obj + Actor::controller;
  return g.read(c, C::hit_points) != 0 && (g.read(obj, Actor::flags) & kActorActive) && g.read(c, C::entry) != 0
             ? 1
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

}  // namespace game::actor
