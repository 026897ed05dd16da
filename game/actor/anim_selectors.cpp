// Flag-masked animation selectors: 0x00242768 .. 0x00243A78 (the other
// selectors in between live with the flag-table walk) and 0x00246A98. The walk itself, actor_pick_flag_anim, and the
// selectors that the composites draw from are reached through their guest addresses.
#include "game/actor/anim_selectors.h"

#include <initializer_list>

#include "game/actor/choice.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using C = ActorStateController;
using D = ActorDescriptor;

namespace {

constexpr uint16_t kMask58Always = 0x0007;
constexpr int16_t kPickWeight = 10;

bool is_creature_desc(const Guest& g, uint32_t desc) { return is_creature_kind(g.read(desc, D::kind)); }

// Only creature descriptors have the block; other kinds get mask 0, so the
// walk gives the table's first id.
uint32_t creature_mask(const Guest& g, uint32_t actor, guest::Field<uint16_t> field) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  return is_creature_desc(g, desc) ? g.read(desc, field) : 0u;
}

uint32_t signed_mask(const Guest& g, uint32_t actor, guest::Field<int16_t> field) {
  return static_cast<uint32_t>(static_cast<int32_t>(g.read(g.read(actor, Actor::descriptor), field)));
}

int32_t play(Guest& g, uint32_t actor, uint32_t table, uint32_t mask) {
  return call_guest<int32_t>(g, sym::actor_pick_flag_anim, actor, guest::unread, table, mask);
}

int32_t one_of_three(Guest& g, uint32_t actor, uint32_t c, std::initializer_list<uint32_t> selectors) {
  GuestFrame frame(g, WeightedChoice::size);
  const uint32_t list = frame.addr();
  choice_clear(g, list);
  for (uint32_t selector : selectors)
    choice_add(g, list, static_cast<int16_t>(call_guest<int32_t>(g, selector, actor, c)), kPickWeight);
  return static_cast<int16_t>(choice_pick(g, list));
}

}  // namespace

/// 0x00242768 anim_pick_58_a: +0x58 creature mask.
int32_t anim_pick_58_a(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k58a, creature_mask(g, actor, desc_masks::m58));
}
GUEST_ROUTINE(anim_pick_58_a);

/// 0x002427B0 anim_pick_58_or7: as anim_pick_58_a without the kind test, after
/// ORing 0x7 into the descriptor's +0x58 for good (every actor of the type).
int32_t anim_pick_58_or7(Guest& g, uint32_t actor, guest::Unread) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  const uint16_t mask = static_cast<uint16_t>(g.read(desc, desc_masks::m58) | kMask58Always);
  g.write(desc, desc_masks::m58, mask);
  return play(g, actor, flag_tables::k58a, mask);
}
GUEST_ROUTINE(anim_pick_58_or7);

/// 0x002427E8 anim_pick_58_b: +0x58 creature mask.
int32_t anim_pick_58_b(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k58b, creature_mask(g, actor, desc_masks::m58));
}
GUEST_ROUTINE(anim_pick_58_b);

/// 0x00242878 anim_pick_72_a: +0x72 signed mask, any kind.
int32_t anim_pick_72_a(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k72a, signed_mask(g, actor, desc_masks::m72));
}
GUEST_ROUTINE(anim_pick_72_a);

/// 0x002428D0 anim_pick_72_b: +0x72 signed mask, any kind.
int32_t anim_pick_72_b(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k72b, signed_mask(g, actor, desc_masks::m72));
}
GUEST_ROUTINE(anim_pick_72_b);

/// 0x002428FC anim_pick_74_a: +0x74 signed mask, any kind.
int32_t anim_pick_74_a(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k74a, signed_mask(g, actor, desc_masks::m74));
}
GUEST_ROUTINE(anim_pick_74_a);

/// 0x00242928 anim_pick_74_b: +0x74 signed mask, any kind.
int32_t anim_pick_74_b(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k74b, signed_mask(g, actor, desc_masks::m74));
}
GUEST_ROUTINE(anim_pick_74_b);

/// 0x00242954 anim_pick_74_c: +0x74 signed mask, any kind.
int32_t anim_pick_74_c(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k74c, signed_mask(g, actor, desc_masks::m74));
}
GUEST_ROUTINE(anim_pick_74_c);

/// 0x00242980 anim_pick_5a_a: +0x5A mask, any kind.
int32_t anim_pick_5a_a(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k5aa, g.read(g.read(actor, Actor::descriptor), desc_masks::m5a));
}
GUEST_ROUTINE(anim_pick_5a_a);

/// 0x002429AC anim_pick_5a_b: +0x5A mask, any kind.
int32_t anim_pick_5a_b(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k5ab, g.read(g.read(actor, Actor::descriptor), desc_masks::m5a));
}
GUEST_ROUTINE(anim_pick_5a_b);

/// 0x00242A04 anim_pick_5a_t1017: type 1017 plays 2011 or 2010 by controller
/// +0x188 bit 0x4, without the table; others as the creature selectors.
int32_t anim_pick_5a_t1017(Guest& g, uint32_t actor, uint32_t c) {
  if (g.read(actor, Actor::type_id) == kType1017)
    return (g.read(c, C::creature_flags2) & kCreatureFlag2Raised) ? kAnim1017Raised : kAnim1017Lowered;
  return play(g, actor, flag_tables::k5a1017, creature_mask(g, actor, desc_masks::m5a));
}
GUEST_ROUTINE(anim_pick_5a_t1017);

/// 0x00242B98 anim_pick_5a_c: +0x5A creature mask.
int32_t anim_pick_5a_c(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k5ac, creature_mask(g, actor, desc_masks::m5a));
}
GUEST_ROUTINE(anim_pick_5a_c);

/// 0x00242BE0 anim_pick_5a_d: +0x5A creature mask.
int32_t anim_pick_5a_d(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k5ad, creature_mask(g, actor, desc_masks::m5a));
}
GUEST_ROUTINE(anim_pick_5a_d);

/// 0x00242C28 anim_pick_5a_e: +0x5A creature mask.
int32_t anim_pick_5a_e(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k5ae, creature_mask(g, actor, desc_masks::m5a));
}
GUEST_ROUTINE(anim_pick_5a_e);

/// 0x00242C70 anim_pick_5a_f: +0x5A creature mask.
int32_t anim_pick_5a_f(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k5af, creature_mask(g, actor, desc_masks::m5a));
}
GUEST_ROUTINE(anim_pick_5a_f);

/// 0x00242DA8 anim_pick_one_of_three_a: one of the picks of three selectors
/// (0x00243010, 0x002430E8, 0x00243370), at equal weight.
int32_t anim_pick_one_of_three_a(Guest& g, uint32_t actor, uint32_t c) {
  return one_of_three(g, actor, c, {sym::func_00243010, sym::func_002430E8, sym::func_00243370});
}
GUEST_ROUTINE(anim_pick_one_of_three_a);

/// 0x00242E4C anim_pick_one_of_three_b: the same over 0x00243058,
/// anim_pick_60_a and 0x002433B8.
int32_t anim_pick_one_of_three_b(Guest& g, uint32_t actor, uint32_t c) {
  return one_of_three(g, actor, c, {sym::func_00243058, sym::anim_pick_60_a, sym::func_002433B8});
}
GUEST_ROUTINE(anim_pick_one_of_three_b);

/// 0x00242EF0 anim_pick_68_a: +0x68 creature mask.
int32_t anim_pick_68_a(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k68a, creature_mask(g, actor, desc_masks::m68));
}
GUEST_ROUTINE(anim_pick_68_a);

/// 0x00242F38 anim_pick_68_b: +0x68 creature mask.
int32_t anim_pick_68_b(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k68b, creature_mask(g, actor, desc_masks::m68));
}
GUEST_ROUTINE(anim_pick_68_b);

/// 0x00242FC8 anim_pick_5e_a: +0x5E creature mask.
int32_t anim_pick_5e_a(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k5ea, creature_mask(g, actor, desc_masks::m5e));
}
GUEST_ROUTINE(anim_pick_5e_a);

/// 0x00243130 anim_pick_60_a: +0x60 creature mask.
int32_t anim_pick_60_a(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k60, creature_mask(g, actor, desc_masks::m60));
}
GUEST_ROUTINE(anim_pick_60_a);

/// 0x00243178 anim_pick_62_a: +0x62 creature mask.
int32_t anim_pick_62_a(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k62a, creature_mask(g, actor, desc_masks::m62));
}
GUEST_ROUTINE(anim_pick_62_a);

/// 0x002431C0 anim_pick_62_b: +0x62 creature mask.
int32_t anim_pick_62_b(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k62b, creature_mask(g, actor, desc_masks::m62));
}
GUEST_ROUTINE(anim_pick_62_b);

/// 0x00243208 anim_pick_60_b: +0x60 creature mask.
int32_t anim_pick_60_b(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k60, creature_mask(g, actor, desc_masks::m60));
}
GUEST_ROUTINE(anim_pick_60_b);

/// 0x00243250 anim_pick_64_a: +0x64 creature mask.
int32_t anim_pick_64_a(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k64a, creature_mask(g, actor, desc_masks::m64));
}
GUEST_ROUTINE(anim_pick_64_a);

/// 0x00243298 anim_pick_64_b: +0x64 creature mask.
int32_t anim_pick_64_b(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k64b, creature_mask(g, actor, desc_masks::m64));
}
GUEST_ROUTINE(anim_pick_64_b);

/// 0x002432E0 anim_pick_60_c: +0x60 creature mask.
int32_t anim_pick_60_c(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k60, creature_mask(g, actor, desc_masks::m60));
}
GUEST_ROUTINE(anim_pick_60_c);

/// 0x00243400 anim_pick_6a_a: +0x6A creature mask.
int32_t anim_pick_6a_a(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k6aa, creature_mask(g, actor, desc_masks::m6a));
}
GUEST_ROUTINE(anim_pick_6a_a);

/// 0x00243490 anim_pick_6a_b: +0x6A creature mask.
int32_t anim_pick_6a_b(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k6ab, creature_mask(g, actor, desc_masks::m6a));
}
GUEST_ROUTINE(anim_pick_6a_b);

/// 0x002434D8 anim_pick_6c_a: +0x6C creature mask.
int32_t anim_pick_6c_a(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k6ca, creature_mask(g, actor, desc_masks::m6c));
}
GUEST_ROUTINE(anim_pick_6c_a);

/// 0x00243640 anim_pick_6e_a: +0x6E creature mask.
int32_t anim_pick_6e_a(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k6ea, creature_mask(g, actor, desc_masks::m6e));
}
GUEST_ROUTINE(anim_pick_6e_a);

/// 0x00243688 anim_pick_70_a: +0x70 creature mask.
int32_t anim_pick_70_a(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k70a, creature_mask(g, actor, desc_masks::m70));
}
GUEST_ROUTINE(anim_pick_70_a);

/// 0x002436D0 anim_pick_70_b: +0x70 creature mask.
int32_t anim_pick_70_b(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k70b, creature_mask(g, actor, desc_masks::m70));
}
GUEST_ROUTINE(anim_pick_70_b);

/// 0x00243718 anim_pick_70_c: +0x70 creature mask.
int32_t anim_pick_70_c(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k70c, creature_mask(g, actor, desc_masks::m70));
}
GUEST_ROUTINE(anim_pick_70_c);

/// 0x00243760 anim_pick_5c_a: +0x5C creature mask.
int32_t anim_pick_5c_a(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k5ca, creature_mask(g, actor, desc_masks::m5c));
}
GUEST_ROUTINE(anim_pick_5c_a);

/// 0x002437A8 anim_pick_5c_b: +0x5C creature mask.
int32_t anim_pick_5c_b(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k5cb, creature_mask(g, actor, desc_masks::m5c));
}
GUEST_ROUTINE(anim_pick_5c_b);

/// 0x00243880 anim_pick_5c_c: +0x5C creature mask.
int32_t anim_pick_5c_c(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k5cc, creature_mask(g, actor, desc_masks::m5c));
}
GUEST_ROUTINE(anim_pick_5c_c);

/// 0x00243A78 anim_pick_5a_g: +0x5A creature mask.
int32_t anim_pick_5a_g(Guest& g, uint32_t actor, guest::Unread) {
  return play(g, actor, flag_tables::k5ag, creature_mask(g, actor, desc_masks::m5a));
}
GUEST_ROUTINE(anim_pick_5a_g);

/// 0x00246A98 anim_pick_by_mode: a creature type's fixed animation when it has
/// one; else by the first behaviour byte set: anim_pick_58_a, anim_pick_58_b,
/// or 0x00242830 when neither is.
int32_t anim_pick_by_mode(Guest& g, uint32_t actor, uint32_t c) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  // Other kinds have no creature block: their fixed id counts as 0.
  const int32_t fixed = is_creature_desc(g, desc) ? g.read(desc, desc_masks::fixed_anim) : 0;
  if (fixed != 0) return fixed;
  if (g.read(c, behaviour_slots::ids[0]) != 0) return anim_pick_58_a(g, actor, guest::unread);
  if (g.read(c, behaviour_slots::ids[1]) != 0) return anim_pick_58_b(g, actor, guest::unread);
  return call_guest<int32_t>(g, sym::func_00242830, actor, guest::unread);
}
GUEST_ROUTINE(anim_pick_by_mode);

}  // namespace game::actor
