// Flag-selected animation tables: 0x00241948 actor_pick_flag_anim, the
// selectors over fixed tables from 0x00242830 to 0x00243A30 and
// 0x00242CB8 func_00242CB8, which picks among three of them.
#include "game/actor/flag_anim.h"

#include "game/actor/choice.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;

namespace {

constexpr int32_t kNoClip = -1;

bool has_clip(Guest& g, uint32_t actor, int32_t id) {
  return call_guest<int32_t>(g, sym::actor_find_anim, actor, id, kNoClip) != kNoClip;
}

uint16_t desc_u16(const Guest& g, uint32_t actor, guest::Field<uint16_t> word) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  // deviation: the console reads through the descriptor unchecked; an actor
  // without one offers no flags.
  return desc == 0 ? 0 : g.read(desc, word);
}

int32_t select_by(Guest& g, uint32_t actor, FlagSelector s) {
  return actor_pick_flag_anim(g, actor, guest::unread, s.table, desc_u16(g, actor, s.word));
}

}  // namespace

/// 0x00241948 actor_pick_flag_anim: a2 table, a3 flag word (callers pass a
/// u16; all 32 bits are tested). The entries of the first group with a
/// match whose clip the model has, at equal weight (at most 24); the
/// table's default when none qualifies or the pick's 16-bit id has no clip.
int32_t actor_pick_flag_anim(Guest& g, uint32_t actor, guest::Unread, uint32_t table, uint32_t flags) {
  GuestFrame frame(g, WeightedChoice::size);
  const uint32_t list = frame.addr();
  choice_clear(g, list);
  const int32_t fallback = g.read(table, FlagAnimEntry::anim_id);
  if (g.read(table, FlagAnimEntry::mask) != kFlagAnimEnd) {
    for (uint32_t e = table;; e += FlagAnimEntry::size) {
      const uint32_t mask = g.read(e, FlagAnimEntry::mask);
      if (mask == kFlagAnimEnd) break;
      if (mask == 0) {
        if (g.read(list, WeightedChoice::count) != 0) break;
        continue;
      }
      const int32_t id = g.read(e, FlagAnimEntry::anim_id);
      if ((mask & flags) != 0 && has_clip(g, actor, id)) choice_add(g, list, static_cast<int16_t>(id), kFlagAnimWeight);
    }
  }
  if (g.read(list, WeightedChoice::count) == 0) choice_add(g, list, static_cast<int16_t>(fallback), kFlagAnimWeight);
  const int16_t picked = static_cast<int16_t>(choice_pick(g, list));
  return has_clip(g, actor, picked) ? picked : fallback;
}
GUEST_ROUTINE(actor_pick_flag_anim);

// The selectors: a0 actor, a1 controller; their table over their flag word.
/// 0x00242830 func_00242830: its table over the descriptor +0x58.
int32_t func_00242830(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k00242830); }
GUEST_ROUTINE(func_00242830);

/// 0x002428A4 func_002428A4: its table over the descriptor +0x72.
int32_t func_002428A4(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k002428A4); }
GUEST_ROUTINE(func_002428A4);

/// 0x002429D8 func_002429D8: its table over the descriptor +0x5A.
int32_t func_002429D8(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k002429D8); }
GUEST_ROUTINE(func_002429D8);

/// 0x00242A78 func_00242A78: its table over the descriptor +0x5A.
int32_t func_00242A78(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k00242A78); }
GUEST_ROUTINE(func_00242A78);

/// 0x00242AC0 func_00242AC0: its table over the descriptor +0x5A.
int32_t func_00242AC0(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k00242AC0); }
GUEST_ROUTINE(func_00242AC0);

/// 0x00242B08 func_00242B08: its table over the descriptor +0x5A.
int32_t func_00242B08(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k00242B08); }
GUEST_ROUTINE(func_00242B08);

/// 0x00242B50 func_00242B50: its table over the descriptor +0x5A.
int32_t func_00242B50(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k00242B50); }
GUEST_ROUTINE(func_00242B50);

/// 0x00242CB8 func_00242CB8: one of up to three selectors' ids, each
/// offered when the low five bits of its creature-block word are set; -1
/// when none is.
int32_t func_00242CB8(Guest& g, uint32_t actor, uint32_t controller) {
  GuestFrame frame(g, WeightedChoice::size);
  const uint32_t list = frame.addr();
  choice_clear(g, list);
  const struct {
    guest::Field<uint16_t> word;
    uint32_t selector;
  } offers[] = {
      {kChanceWordA, sym::func_00242FC8}, {kChanceWordB, sym::func_002430A0}, {kChanceWordC, sym::func_00243328}};
  for (const auto& o : offers)
    if ((desc_u16(g, actor, o.word) & kChanceBits) != 0)
      choice_add(g, list, static_cast<int16_t>(call_guest<int32_t>(g, o.selector, actor, controller)), kFlagAnimWeight);
  return static_cast<int16_t>(choice_pick(g, list));
}
GUEST_ROUTINE(func_00242CB8);

/// 0x00242F80 func_00242F80: its table over the descriptor +0x68.
int32_t func_00242F80(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k00242F80); }
GUEST_ROUTINE(func_00242F80);

/// 0x00243010 func_00243010: its table over the descriptor +0x5E.
int32_t func_00243010(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k00243010); }
GUEST_ROUTINE(func_00243010);

/// 0x00243058 func_00243058: its table over the descriptor +0x5E.
int32_t func_00243058(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k00243058); }
GUEST_ROUTINE(func_00243058);

/// 0x002430A0 func_002430A0: its table over the descriptor +0x60.
int32_t func_002430A0(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k002430A0); }
GUEST_ROUTINE(func_002430A0);

/// 0x002430E8 func_002430E8: its table over the descriptor +0x60.
int32_t func_002430E8(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k002430E8); }
GUEST_ROUTINE(func_002430E8);

/// 0x00243328 func_00243328: its table over the descriptor +0x66.
int32_t func_00243328(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k00243328); }
GUEST_ROUTINE(func_00243328);

/// 0x00243370 func_00243370: its table over the descriptor +0x66.
int32_t func_00243370(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k00243370); }
GUEST_ROUTINE(func_00243370);

/// 0x002433B8 func_002433B8: its table over the descriptor +0x66.
int32_t func_002433B8(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k002433B8); }
GUEST_ROUTINE(func_002433B8);

/// 0x00243448 func_00243448: its table over the descriptor +0x6A.
int32_t func_00243448(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k00243448); }
GUEST_ROUTINE(func_00243448);

/// 0x00243520 func_00243520: its table over the descriptor +0x6C.
int32_t func_00243520(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k00243520); }
GUEST_ROUTINE(func_00243520);

/// 0x00243568 func_00243568: its table over the descriptor +0x6C.
int32_t func_00243568(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k00243568); }
GUEST_ROUTINE(func_00243568);

/// 0x002435B0 func_002435B0: its table over the descriptor +0x6E.
int32_t func_002435B0(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k002435B0); }
GUEST_ROUTINE(func_002435B0);

/// 0x002435F8 func_002435F8: its table over the descriptor +0x6E.
int32_t func_002435F8(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k002435F8); }
GUEST_ROUTINE(func_002435F8);

/// 0x002437F0 func_002437F0: its table over the descriptor +0x5C.
int32_t func_002437F0(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k002437F0); }
GUEST_ROUTINE(func_002437F0);

/// 0x00243838 func_00243838: its table over the descriptor +0x5C.
int32_t func_00243838(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k00243838); }
GUEST_ROUTINE(func_00243838);

/// 0x002438C8 func_002438C8: its table over the descriptor +0x5C.
int32_t func_002438C8(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k002438C8); }
GUEST_ROUTINE(func_002438C8);

/// 0x00243910 func_00243910: its table over the descriptor +0x5A.
int32_t func_00243910(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k00243910); }
GUEST_ROUTINE(func_00243910);

/// 0x00243958 func_00243958: its table over the descriptor +0x5A.
int32_t func_00243958(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k00243958); }
GUEST_ROUTINE(func_00243958);

/// 0x002439A0 func_002439A0: its table over the descriptor +0x5A.
int32_t func_002439A0(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k002439A0); }
GUEST_ROUTINE(func_002439A0);

/// 0x002439E8 func_002439E8: its table over the descriptor +0x5A.
int32_t func_002439E8(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k002439E8); }
GUEST_ROUTINE(func_002439E8);

/// 0x00243A30 func_00243A30: its table over the descriptor +0x5A.
int32_t func_00243A30(Guest& g, uint32_t a, guest::Unread) { return select_by(g, a, flag_selectors::k00243A30); }
GUEST_ROUTINE(func_00243A30);

}  // namespace game::actor
