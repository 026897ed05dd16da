// Creature action choice and evasion (0x002450FC actor_choose_action,
// 0x00245484 actor_try_evade, func_00245AC8), the user byte accessors
// (0x00246854 .. 0x0024688C) and the two on-enter callbacks that set all
// three behaviour mode bytes.
#include "game/actor/action_choice.h"

#include <bit>

#include "game/actor/choice.h"
#include "game/actor/creature.h"
#include "game/actor/flag_anim.h"
#include "game/actor/geometry.h"
#include "game/actor/goal_records.h"
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/controller.h"
#include "lib/guest/numeric.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using namespace action_data;
using namespace creature_tuning;
using C = ActorStateController;

namespace {

constexpr int16_t kAction15 = 15, kAction16 = 16, kAction17 = 17, kAction18 = 18, kAction19 = 19;
constexpr int16_t kActionWeight = 100;
constexpr int32_t kStateEvadeMinus = 9, kStateEvadePlus = 10;
constexpr uint16_t kType1009 = 1009;
constexpr uint32_t kEvadeDraws = 10000;
constexpr uint32_t kSecondPickDraws = 1000, kSecondPickBelow = 501;

// The 5-bit field of the current medium, 0 for a medium other than 0, 1 and 2.
uint16_t medium_mask(const Guest& g, uint32_t c) {
  switch (g.read(c, creature::mode)) {
    case 0: return 0x001F;
    case 1: return 0x03E0;
    case 2: return 0x7C00;
    default: return 0;
  }
}

uint32_t rand_next(Guest& g) { return call_guest<uint32_t>(g, sym::rand_next); }

int32_t point_pick(Guest& g, uint32_t actor, uint32_t c, uint16_t mask, const uint32_t (&tables)[3]) {
  const int8_t medium = g.read(c, creature::mode);
  if (mask == 0 || medium < 0 || medium > 2) return -1;
  return call_guest<int32_t>(g, sym::actor_pick_flag_anim, actor, guest::unread, tables[medium],
                             static_cast<uint32_t>(mask));
}

}  // namespace

/// 0x002450FC actor_choose_action: a0 creature, a1 controller, a2 the
/// ActorGoals filled this frame. A special action (state 15..19) drawn
/// with equal weights among those the distances allow, 0 when none.
int32_t actor_choose_action(Guest& g, uint32_t actor, uint32_t c, uint32_t goals) {
  const uint32_t threat_goal = goals + ActorGoals::threat, target_goal = goals + ActorGoals::target;
  // deviation: other kinds have no creature block; its words would be other fields.
  if (!is_creature_kind(record_desc_kind(g, actor))) return 0;
  if (g.read(target_goal, ActorGoal::kind) == kGoalKind5Target) return 0;
  const uint32_t desc = g.read(actor, Actor::descriptor);
  const uint32_t threat = g.read(threat_goal, ActorGoal::target);
  bool on15 = false, on16 = false, on17 = false, on18 = false, on19 = false;
  if (threat != 0 && g.read(threat_goal, ActorGoal::kind) == kGoalTarget &&
      record_desc_kind(g, threat) != kDescKind13) {
    if (const uint16_t mask = medium_mask(g, c); mask != 0) {
      on15 = (g.read(desc, chance15) & mask) != 0;
      on16 = (g.read(desc, chance16) & mask) != 0;
      on17 = (g.read(desc, chance17) & mask) != 0;
      on19 = (g.read(desc, chance19) & mask) != 0;
      on18 = (g.read(desc, chance18) & mask) != 0;
    }
  }

  GuestFrame frame(g, WeightedChoice::size);
  const uint32_t list = frame.addr();
  choice_clear(g, list);
  auto add = [&](int16_t action) { call_guest(g, sym::choice_add, list, action, kActionWeight); };
  const uint32_t target = g.read(target_goal, ActorGoal::target);
  const float target_d = g.read(target_goal, ActorGoal::distance), threat_d = g.read(threat_goal, ActorGoal::distance);
  if (g.read(target_goal, ActorGoal::kind) != kGoalStandoff) {
    if (on15) {
      const float reach = g.read(desc, reach15);
      if (target != 0 && reach >= target_d)
        add(kAction15);
      else if (record_desc_kind(g, actor) == kDescCreature12 && threat != 0 && reach >= threat_d)
        add(kAction15);
    }
    auto near_preferred = [&](float p, float t) { return p - t <= target_d && target_d <= p + t; };
    if (on16 && target != 0 && near_preferred(g.read(desc, preferred16), kTolerance16.get(g))) add(kAction16);
    if (on17 && target != 0 && near_preferred(g.read(desc, preferred17), kTolerance17.get(g))) add(kAction17);
  }
  const bool cooled = g.read(c, creature::timer) <= 0.0f;
  if (on19 && cooled && g.read(desc, reach19) >= threat_d) add(kAction19);
  if (on18 && cooled && g.read(desc, reach18) >= threat_d && threat_d > g.read(desc, least18) &&
      (g.read(actor, Actor::type_id) != kType1009 || threat_d > kLeast18Type1009.get(g)))
    add(kAction18);

  if (g.read(list, WeightedChoice::count) == 0) return 0;
  return static_cast<int16_t>(call_guest<int32_t>(g, sym::choice_pick, list));
}
GUEST_ROUTINE(actor_choose_action);

/// 0x00245484 actor_try_evade: a0 creature, a1 controller. With a chance
/// that grows with the square of the pain counter, dodges a threat aiming
/// at it: state 10 to one side, 9 to the other.
void actor_try_evade(Guest& g, uint32_t actor, uint32_t c) {
  const uint16_t mask = medium_mask(g, c);
  if (mask == 0 || (g.read(g.read(actor, Actor::descriptor), evade_chance) & mask) == 0) return;
  const float x = static_cast<float>(g.read(c, C::pain)) * kEvadeE0.get(g);
  const int32_t threshold = guest::f32_to_s32(kEvadeE2.get(g) + kEvadeE1.get(g) * x * x);
  const int32_t r = static_cast<int32_t>(rand_next(g) % kEvadeDraws);
  if (r >= threshold) return;
  const int32_t side = call_guest<int32_t>(g, sym::actor_threat_side, actor, guest::unread, g.read(c, C::target_actor),
                                           std::bit_cast<float>(kEvadeHalfAngleBits));
  if (side == 1)
    call_guest(g, sym::actor_set_state, actor, c, kStateEvadePlus);
  else if (side == -1)
    call_guest(g, sym::actor_set_state, actor, c, kStateEvadeMinus);
}
GUEST_ROUTINE(actor_try_evade);

/// 0x00245AC8 func_00245AC8: a0 creature, a1 controller. An idle
/// animation for the route cursor's current point from its two masks, 0
/// to keep the current one; with two picks the second wins 501 in 1000.
int32_t func_00245AC8(Guest& g, uint32_t actor, uint32_t c) {
  const uint32_t point = call_guest<uint32_t>(g, sym::path_cursor_point, c + C::path_cursor);
  const int32_t first = point_pick(g, actor, c, g.read(point, PathPoint::anim_mask1), kPointTables1);
  const int32_t second = point_pick(g, actor, c, g.read(point, PathPoint::anim_mask2), kPointTables2);
  if (first == -1 && second == -1) return 0;
  if (first == -1) return second;
  if (second == -1) return first;
  return rand_next(g) % kSecondPickDraws < kSecondPickBelow ? second : first;
}
GUEST_ROUTINE(func_00245AC8);

/// 0x00246854 actor_user_byte3_get: a1 controller; the medium byte +0x177.
int32_t actor_user_byte3_get(Guest& g, guest::Unread, uint32_t c) { return g.read(c, creature::mode); }
GUEST_ROUTINE(actor_user_byte3_get);

/// 0x00246860 actor_user_byte3_set: a1 controller, a2 value for +0x177.
void actor_user_byte3_set(Guest& g, guest::Unread, uint32_t c, uint32_t v) {
  g.write(c, creature::mode, static_cast<int8_t>(v));
}
GUEST_ROUTINE(actor_user_byte3_set);

/// 0x00246878 actor_user_byte_current_get: a1 controller; the behaviour
/// mode byte of the current medium (+0x174 + medium).
int32_t actor_user_byte_current_get(Guest& g, guest::Unread, uint32_t c) {
  return g.s8(c + behaviour_slots::ids.off + static_cast<uint32_t>(static_cast<int32_t>(g.read(c, creature::mode))));
}
GUEST_ROUTINE(actor_user_byte_current_get);

/// 0x0024688C actor_user_byte_set: a1 controller, a2 index 0..3, a3 value.
void actor_user_byte_set(Guest& g, guest::Unread, uint32_t c, int32_t index, uint32_t v) {
  g.write_u8(c + behaviour_slots::ids.off + static_cast<uint32_t>(index), static_cast<uint8_t>(v));
}
GUEST_ROUTINE(actor_user_byte_set);

namespace {
void set_mode_bytes(Guest& g, uint32_t c, uint8_t v) {
  for (uint32_t i = 0; i < 3; i++) g.write(c, behaviour_slots::ids[i], v);
}
}  // namespace

/// 0x00247258 func_00247258: on enter, all three behaviour mode bytes 1.
void func_00247258(Guest& g, guest::Unread, uint32_t c) { set_mode_bytes(g, c, 1); }
GUEST_ROUTINE(func_00247258);

/// 0x0024726C func_0024726C: on enter, all three behaviour mode bytes 2.
void func_0024726C(Guest& g, guest::Unread, uint32_t c) { set_mode_bytes(g, c, 2); }
GUEST_ROUTINE(func_0024726C);

}  // namespace game::actor
