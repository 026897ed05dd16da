// Questions about an object through its descriptor and its flags: flag bits
// by descriptor kind, per-kind sizes, shadows and the type id.
#pragma once

#include <cstdint>

#include "game/records/actor/descriptor_queries.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

// Answers questions about one object by following its descriptor and branching on the descriptor's
// kind, since one offset can mean different things per kind. The flag queries share one
// rule-driven helper and most size queries another, both giving 0 without a descriptor.
uint32_t actor_desc_bit14_0020(guest::Guest& g, uint32_t obj);
uint32_t actor_desc_bit14_0001(guest::Guest& g, uint32_t obj);
uint32_t actor_desc_bit14_0002(guest::Guest& g, uint32_t obj);
// A creature with the bit set yields 0x80 but a player character yields 1, so test for non-zero,
// not equality with 1.
uint32_t actor_desc_bit14_0080(guest::Guest& g, uint32_t obj);
uint32_t actor_desc_bit14_0100(guest::Guest& g, uint32_t obj);
uint32_t actor_desc_bit14_0200(guest::Guest& g, uint32_t obj);
uint32_t actor_desc_bit14_0010(guest::Guest& g, uint32_t obj);
uint32_t actor_is_player_kind(guest::Guest& g, uint32_t obj);
uint32_t actor_desc_bit3c_0001(guest::Guest& g, uint32_t obj);
uint32_t actor_desc_bit3c_0002(guest::Guest& g, uint32_t obj);
// Kind is tested before hit points, so a dead turret or player character still gets 0.
uint32_t actor_desc_bit3c_0004(guest::Guest& g, uint32_t obj);
uint32_t actor_desc_bit3c_0008(guest::Guest& g, uint32_t obj);
uint32_t actor_desc_bit3c_0800(guest::Guest& g, uint32_t obj);
uint32_t actor_desc_bit3c_1000(guest::Guest& g, uint32_t obj);
uint32_t actor_desc_bit3c_0010(guest::Guest& g, uint32_t obj);
uint32_t actor_desc_bit3c_0020(guest::Guest& g, uint32_t obj);
uint32_t actor_desc_bit3c_0200(guest::Guest& g, uint32_t obj);
uint32_t actor_desc_bit3c_0400(guest::Guest& g, uint32_t obj);
uint32_t actor_query_true(guest::Guest& g, guest::Unread obj);
uint32_t actor_casts_shadow(guest::Guest& g, uint32_t obj);
uint32_t actor_is_live_creature(guest::Guest& g, uint32_t obj);
uint32_t actor_is_creature_kind(guest::Guest& g, uint32_t obj);
uint32_t actor_desc_bit04_0004(guest::Guest& g, uint32_t obj);
// Without a descriptor the result is 0, not the constant for unlisted kinds.
float actor_shadow_radius(guest::Guest& g, uint32_t obj);
float actor_collision_height_low(guest::Guest& g, uint32_t obj);
float actor_wall_radius(guest::Guest& g, uint32_t obj);
float actor_desc_float_40(guest::Guest& g, uint32_t obj);
// The kind test matters: a player character's descriptor keeps its lowered collision height at
// this offset.
float actor_desc_value34(guest::Guest& g, uint32_t obj);
uint32_t actor_flag_0001(guest::Guest& g, uint32_t obj);
uint32_t actor_type_id(guest::Guest& g, uint32_t obj);

}  // namespace game::actor
