// Creature behaviour core: set-up, the per-frame reaction step, the birth of
// children and model objects, and the small state callbacks that finish a
// state once its animation has played.
#include <cmath>

#include "game/actor/sym.h"
#include "game/behaviour/creature.h"
#include "game/behaviour/sym.h"
#include "game/collision/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/actor/creature.h"
#include "game/records/behaviour/creature_data.h"
#include "game/records/behaviour/creature_words.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/player/player_records.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::behaviour {

using game::actor::Actor;
using game::actor::ActorDescriptor;
using game::world::World;
using guest::call_guest;
using guest::Guest;
using C = game::actor::ActorStateController;
namespace cw = creature;
namespace cd = creature_data;
namespace cdesc = creature::desc;
namespace slots = game::actor::behaviour_slots;

namespace {

// The selector is an index into the three behaviour id slots, so 1 means that the second id is in
// force.
constexpr uint8_t kSelectorFlying = 1;
// Handed to actor_find_anim together with the current clip; attack takes a result of 0 or more as
// a find and turns to its per-type rules on a negative one.
constexpr int32_t kFirstNoAnimClip = 11260;
// Either bit in the halfword at floor + 2 is enough to keep a creature on that floor from
// attacking.
constexpr uint32_t kFloorBarsAttack = 0x1 | 0x8;
constexpr uint32_t kBehaviourSweeper = 12;
constexpr int kColourVariants = 6;

void set_state(Guest& g, uint32_t actor, uint32_t c, int32_t id) { call_guest(g, sym::actor_set_state, actor, c, id); }
uint32_t desc_of(Guest& g, uint32_t actor) { return g.read(actor, Actor::descriptor); }
uint32_t type_of(Guest& g, uint32_t actor) { return g.read(actor, Actor::type_id); }
float rand_lerp(Guest& g, float a, float b) { return call_guest<float>(g, sym::rand_lerp, a, b); }
// n must be above 0. The callers here pass the constant 6 or a weight sum already tested to be
// positive.
int32_t rand_mod(Guest& g, int32_t n) { return guest::mod_s32(call_guest<int32_t>(g, sym::rand_next), n); }
bool persisted(Guest& g, uint32_t actor) {
  return call_guest<uint32_t>(g, sym::persist_bit_test, World::base, actor) != 0;
}
// Reads the word again rather than using a caller's copy, so bits that changed since that copy was
// taken are kept.
void or_flags(Guest& g, uint32_t c, uint32_t bits) {
  g.write(c, cw::reaction_flags, g.read(c, cw::reaction_flags) | bits);
}

// Pitch and roll ease back to level outside the flying slot.
void level_out(Guest& g, uint32_t c, float rate) {
  // Slot 1 is left alone because the flying code drives pitch and roll itself; easing them to 0
  // here as well would pull against it.
  if (g.read(c, slots::selector) == kSelectorFlying) return;
  g.write(c, cw::roll, call_guest<float>(g, sym::approach_zero, g.read(c, cw::roll), rate));
  g.write(c, cw::pitch, call_guest<float>(g, sym::approach_zero, g.read(c, cw::pitch), rate));
}

// A cap of the maximum children by weight; a positive weight never gets
// less than one. Both weights 0 give no room at all.
int8_t class_cap(int16_t total, int16_t weight, int16_t other) {
  // Both weights widen to 32 bits before the addition, so the sum of two 16-bit values can't
  // overflow.
  const int32_t sum = weight + other;
  if (sum == 0) return 0;
  // The share is total * weight / sum. With 6 children and weights 2 and 1 the caps are 4 and 2.
  // With 4 children, weight 1 against 9 gives 0.4, which becomes 0 and is then raised to 1.
  // Through that raise the two caps together can exceed the total, so the total is checked
  // separately before a birth.
  int32_t cap = guest::f32_to_s32(static_cast<float>(total) * static_cast<float>(weight) / static_cast<float>(sum));
  if (cap <= 0 && weight > 0) cap = 1;
  return static_cast<int8_t>(cap);
}

// The sweep words are reached without a controller, so there is one set for the whole game:
// setting up a sweeper restarts the sweep for any other that uses them.
void sweep_reset(Guest& g) {
  namespace s = cw::sweep;
  s::phase.set(g, 0);
  for (uint32_t i = 0; i < 3; i++) g.write_f32(s::drop_point + 4 * i, 0.0f);
  s::margin.set(g, cd::kSweepMargin.get(g));
  s::rate.set(g, cd::kSweepRate.get(g));
  s::retreat_fraction.set(g, cd::kSweepRetreat.get(g));
}

// The player whose body or held item is `attacker`, or 0.
uint32_t player_of(Guest& g, uint32_t attacker) {
  using game::player::Player;
  using game::player::PlayerManager;
  // The kind is tested before any address is compared, so a hitter that is another sort of record,
  // or none, ends here with 0.
  if (attacker == 0 || g.read(attacker, Actor::kind) != game::actor::kRecordActor) return 0;
  const uint32_t array = g.read(PlayerManager::base, PlayerManager::player_array);
  const int32_t n = g.read(PlayerManager::base, PlayerManager::record_count);
  for (int32_t i = 0; i < n; i++) {
    const uint32_t p = array + Player::size * static_cast<uint32_t>(i);
    // The held item lies inside the Player record, so a hit by it carries the address p +
    // Player::held. Both comparisons need the exact start address; a pointer elsewhere into the
    // record doesn't match.
    if (attacker == p || attacker == p + Player::held) return p;
  }
  return 0;
}

// Fills the foe meter of the player who made the last hit. When the last hitter is neither a
// player nor a held item, no meter is touched.
void report_hit(Guest& g, uint32_t actor, uint32_t c) {
  using game::player::FoeMeter;
  const uint32_t p = player_of(g, g.read(c, C::last_hitter));
  if (p == 0) return;
  const uint32_t m = p + game::player::Player::foe_meter;
  const uint32_t type = type_of(g, actor);
  g.write(m, FoeMeter::kind, type == 1009 || type == 2000 || type == 2003 ? game::player::kFoeMeterShow : 1);
  g.write(m, FoeMeter::time, cd::kMeter04.get(g));
  g.write(m, FoeMeter::target_x, cd::kMeter14.get(g));
  g.write(m, FoeMeter::target_y, cd::kMeter18.get(g));
  // Both counts become floats before the division, as an integer division would give 0 for
  // anything short of full health. 30 of 120 hit points gives 0.25.
  g.write(m, FoeMeter::fraction,
          static_cast<float>(g.read(c, C::hit_points)) / static_cast<float>(g.read(c, C::max_hit_points)));
}

// A chain of vetoes that changes nothing, so it can be asked each frame. One failed test is enough
// to refuse.
bool may_attack(Guest& g, uint32_t actor, uint32_t c, uint32_t d) {
  if (g.read(c, C::state) == 48 || g.read(c, cw::attack_enable) == 0) return false;
  const uint32_t floor = g.read(actor, Actor::floor);
  // A creature without a floor passes this test; the null check also keeps the halfword from being
  // read at address 2.
  if (floor != 0 && (g.u16(floor + 2) & kFloorBarsAttack)) return false;
  if (g.read(c, cw::live_children) == g.read(d, cdesc::max_children)) return false;
  // Room in one of the two classes is enough. Both caps come from the descriptor, where
  // creature_init put them, so a creature with both weights 0 has caps of 0 and finds no room here
  // while its live counts are 0.
  if (!(g.read(c, cw::class2_live) < g.read(d, cdesc::cap2) || g.read(c, cw::class1_live) < g.read(d, cdesc::cap1)))
    return false;
  const uint32_t attack = g.read(d, cdesc::attack_flags);
  // Without the flag a used-up budget ends the attacks; with it the creature goes on attacking on
  // a budget of 0.
  if (!(attack & cw::kAttackEmptyBudget) && g.read(c, cw::spawn_budget) == 0) return false;
  if ((attack & cw::kAttackNotWhilePosed) && (g.read(actor, Actor::flags) & game::actor::kActorPosed)) return false;
  return g.read(c, C::state_time) >= g.read(c, cw::attack_delay);
}

// Chooses the attack state but gives no birth itself; births go through the birth flag and
// creature_react_update.
void attack(Guest& g, uint32_t actor, uint32_t c, uint32_t d, float h, float m) {
  const uint32_t flags = g.read(c, cw::reaction_flags);
  if (flags & cw::kReactionLowHealth) {
    // At low health no state is entered from here. The attack is only noted in this word, and the
    // current state runs on.
    g.write(c, cw::low_health_attack, 1);
    return;
  }
  const uint32_t type = type_of(g, actor);
  if (call_guest<int32_t>(g, sym::actor_find_anim, actor, kFirstNoAnimClip, int32_t{g.read(c, C::clip)}) >= 0) {
    // State 42 is the choice at or below a fraction of full health, or whenever attack_enable
    // holds the special value. With 200 maximum hit points and a fraction of 0.25, it starts at
    // 50.
    const bool heavy =
        h <= m * g.read(d, cdesc::always42_fraction) || g.read(c, cw::attack_enable) == cw::kAttackAlways42;
    set_state(g, actor, c, heavy ? 42 : 41);
  } else if (type == 1018) {
    // State 15 needs class 1 to be next, room under its cap and a weight on its first entry.
    // creature_child_spawn sets next_class to 2 after a class 1 birth, which sends the following
    // attack to the branch below.
    if (g.read(c, cw::next_class) < 2 && g.read(c, cw::class1_live) < g.read(d, cdesc::cap1) &&
        g.read(d, cdesc::class1_weights[0]) != 0) {
      set_state(g, actor, c, 15);
    } else {
      // State 15 is also the fallback when class 2 has no weight on its first entry, so this type
      // enters a state in either case.
      set_state(g, actor, c, g.read(d, cdesc::class2_weights[0]) != 0 ? 41 : 15);
    }
  } else if (type == 1017) {
    // With the flag set this type attacks directly; without it, it passes through 51 first.
    // creature_anim_end_return uses the same flag the other way round, going through 51 when it is
    // set.
    if (flags & cw::kReactionNo43) {
      set_state(g, actor, c, 41);
    } else {
      set_state(g, actor, c, 51);
      // Written after the state entry, so 41 stands in the queue whatever the entry did to it.
      // creature_anim_end_next takes it from there.
      g.write(c, cw::queued_next, 41);
    }
  } else {
    set_state(g, actor, c, 41);
  }
}

// The child's type id by its mother's; 0 leaves it.
uint16_t child_type(uint32_t mother, int32_t klass) {
  // The class matters for mother 1018 alone; the other mothers give the same type for both
  // classes.
  switch (mother) {
    case 1003: return 1002;
    case 1012: return 1011;
    case 1017: return 1015;
    case 1018: return klass == 1 ? 1000 : 1001;
    case 1019: return 1005;
    case 1020: return 1006;
    case 1021: return 1007;
    case 1022: return 1008;
    default: return 0;
  }
}

constexpr bool grows(uint32_t mother) { return mother >= 1019 && mother <= 1022; }

}  // namespace

/// 0x00284BD0 creature_init: set-up callback of creature kinds. Hooks,
/// state tables, behaviour slots, the child class caps (written into the
/// shared descriptor), starting flags and alert, then state 0.
void creature_init(Guest& g, uint32_t actor, uint32_t c) {
  using namespace game::actor;
  const uint32_t d = desc_of(g, actor);
  for (uint32_t i = 0; i < 4; i++) g.write(c, C::hit_nodes[i], 0xFF);
  g.write(c, C::hit_react_countdown, 0);
  g.write(c, C::unk_0e, 20);
  g.write(c, C::hit_axis[1], 0.0f);
  g.write(c, C::hit_axis[2], 0.0f);
  g.write(c, C::hit_axis[0], cd::kHitAxisX.get(g));

  const int16_t total = g.read(d, cdesc::max_children);
  const int16_t w2 = g.read(d, cdesc::weight2), w1 = g.read(d, cdesc::weight1);
  // These go into the descriptor, not the controller, so creatures sharing a descriptor share the
  // caps. Repeating the sum is harmless as long as the total and weights stay the same, since it
  // yields the same values. may_attack and creature_child_choose read them later.
  g.write(d, cdesc::cap2, class_cap(total, w2, w1));
  g.write(d, cdesc::cap1, class_cap(total, w1, w2));

  g.write(c, C::tables, game::actor::creature_data::kStateTable);
  g.write(c, C::update_cb, sym::creature_update);
  g.write(c, C::draw_cb, sym::creature_draw_hit_flash);
  g.write(c, C::hit_hook, sym::creature_hit_hook);
  g.write(c, C::after_move_cb, sym::creature_move_contact);
  g.write(c, C::object_hit_cb, sym::creature_cb_empty);
  g.write(c, C::model_matrix_cb, sym::creature_transform);
  g.write(c, C::part_matrix_cb, sym::creature_node_aim);
  g.write(c, cw::pitch, 0.0f);
  g.write(c, cw::roll, 0.0f);

  // The first non-zero id picks the slot: ids 0, 7, 3 give selector 1, the flying slot. With three
  // zeros the selector stays 0. The loop doesn't stop at the find, because the remaining ids must
  // still be copied.
  uint8_t selector = 0;
  bool found = false;
  for (uint32_t i = 0; i < 3; i++) {
    const uint8_t id = g.read(d, creature_desc::behaviour_ids[i]);
    g.write(c, behaviour_slots::ids[i], id);
    if (id != 0 && !found) {
      selector = static_cast<uint8_t>(i);
      found = true;
    }
  }
  g.write(c, behaviour_slots::selector, selector);

  g.write(c, cw::word_170, rand_lerp(g, cd::kIdleLow.get(g), cd::kIdleHigh.get(g)));
  g.write(c, cw::class_mode, cw::kClassModeEither);
  g.write(c, cw::marker_last, 255);
  g.write(c, cw::word_168, 0.0f);
  g.write(c, cw::reaction_flags, 0);
  g.write(c, cw::next_class, 0);
  g.write(c, cw::attack_enable, 0);
  g.write(c, cw::marker_next, 0);
  // -1 marks an empty queue, since 0 is a real state. creature_anim_end_next tests both words
  // against it.
  g.write(c, cw::queued_after, -1);
  g.write(c, cw::queued_next, -1);
  g.write(c, cw::notice_given, 0);
  g.write(c, cw::live_children, 0);
  g.write(c, cw::attack_delay, g.read(d, cdesc::attack_delay));
  // The budget is copied so that births are charged to this creature and the descriptor keeps the
  // starting figure.
  g.write(c, cw::spawn_budget, g.read(d, cdesc::spawn_budget));

  if (type_of(g, actor) == 2000) {
    g.write(d, cdesc::float_24, cd::kType2000Float24.get(g));
    g.write(d, cdesc::float_28, cd::kType2000Float28.get(g));
  }
  const uint32_t dflags = g.read(d, ActorDescriptor::flags14);
  // A dormant creature loses both flags, a fixed one only kActorInUse. creature_show sets both
  // again.
  if (dflags & kCreatureDormant)
    g.write(actor, Actor::flags, g.read(actor, Actor::flags) & ~(kActorActive | kActorInUse));
  if (dflags & kCreatureFixed) g.write(actor, Actor::flags, g.read(actor, Actor::flags) & ~kActorInUse);

  // Comes after the tables and hooks are stored, so the first state entry already finds them. In
  // state 0 creature_react_update does no more than level out, and creature_appear leads on to
  // state 2.
  set_state(g, actor, c, 0);
  g.write(c, C::sub_state, kAlertCalm);
  // A creature whose persistence bit is set is taken out of use, and creature_appear and
  // creature_show both refuse to bring it back.
  if (persisted(g, actor)) g.write(actor, Actor::flags, g.read(actor, Actor::flags) & ~kActorInUse);
  // Only the low five bits count: 0x40 sets the flag, 0x41 doesn't. The flag goes into the
  // descriptor and so holds for whatever else uses it.
  if ((g.read(d, cdesc::chance_5e) & 0x1F) == 0)
    g.write(d, ActorDescriptor::flags14, g.read(d, ActorDescriptor::flags14) | kCreatureNoAnimMask);
  if (!(g.read(d, ActorDescriptor::flags14) & kCreatureQuiet)) {
    // Calm was stored above as the default; a creature without the quiet flag replaces it and
    // raises the alert at its own position.
    g.write(c, C::sub_state, kAlertAlerted);
    call_guest(g, sym::actor_alert_raise, guest::unread, c, actor + Actor::position.off, 3);
  }

  g.write(c, C::draw_cb, sym::creature_draw_hit_flash);
  for (uint32_t i = 0; i < 15; i++) g.write_f32(c + cw::five_records + 4 * i, cd::kRecordFill.get(g));
  // Only the first slot is looked at, so behaviour 12 in the second or third slot leaves the sweep
  // words as they are.
  if (g.read(c, behaviour_slots::ids[0]) == kBehaviourSweeper) sweep_reset(g);
}
GUEST_ROUTINE(creature_init);

/// 0x00284FE0 creature_react_update: per-frame callback. Levels out, serves
/// a pending birth, shows a player the creature it hit, applies the
/// hit-point thresholds and decides on an attack.
void creature_react_update(Guest& g, uint32_t actor, uint32_t c) {
  const uint32_t d = desc_of(g, actor);
  level_out(g, c, cd::kTiltDecay.get(g));
  // Leaves before the birth flag and hit marker are looked at, so both stay pending while the
  // creature is in state 0.
  if (g.read(c, C::state) == 0) return;
  const float hurt = g.read(d, cdesc::hurt_fraction);
  const float low = g.read(d, cdesc::low_fraction);
  // The middle threshold is the sum of the other two times a factor from the game data; a factor
  // of 0.5 would put it at 0.4 for 0.6 and 0.2. A hurt fraction of 0 switches off states 43 and 44
  // altogether.
  const float mid = hurt > 0.0f ? (hurt + low) * cd::kMidThreshold.get(g) : 0.0f;

  const uint32_t flags = g.read(c, cw::reaction_flags);
  // When the creature already has its maximum of children the flag is kept, so the birth waits
  // until one of them is gone.
  if ((flags & cw::kReactionBirth) && g.read(c, cw::live_children) < g.read(d, cdesc::max_children)) {
    // Cleared before the call, so one request gives one try, even if the spawn finds no entry,
    // floor or free actor.
    g.write(c, cw::reaction_flags, flags & ~cw::kReactionBirth);
    call_guest(g, sym::creature_child_spawn, actor, c);
  }
  if (g.read(c, C::hit_marker) != 0) {
    g.write(c, C::hit_marker, 0);
    report_hit(g, actor, c);
  }

  // The flags are read again here because the spawn call above may have changed them. A creature
  // without hit points or with the landed flag gets neither thresholds nor attacks.
  if (g.read(c, C::hit_points) == 0 || (g.read(c, cw::reaction_flags) & cw::kReactionLanded)) return;
  const float h = static_cast<float>(g.read(c, C::hit_points));
  const float m = static_cast<float>(g.read(c, C::max_hit_points));
  if (h <= m * low) {
    // Nothing in this routine takes the flag away again, so from here on attack follows its
    // low-health branch even if hit points rise.
    or_flags(g, c, cw::kReactionLowHealth);
  } else if (hurt > 0.0f) {
    const uint32_t f = g.read(c, cw::reaction_flags);
    // The middle threshold is tested before the hurt one: where it is the lower of the two, the
    // wider test would otherwise catch the same hit points first. With 44 barred by its flag, the
    // creature can still drop into 43 below.
    if (h <= m * mid && !(f & cw::kReactionNo44)) {
      set_state(g, actor, c, 44);
    } else if (h <= m * hurt && !(f & cw::kReactionNo43)) {
      set_state(g, actor, c, 43);
    }
  }
  // Also reached on a frame that just entered 43 or 44. may_attack reads the state and its time
  // afresh, while h and m are the values read above.
  if (may_attack(g, actor, c, d)) attack(g, actor, c, d, h, m);
}
GUEST_ROUTINE(creature_react_update);

/// 0x00285D28 creature_child_choose: a0 actor, a1 its descriptor +0x14, a2
/// controller, a3 out class, stack +0x10 out World type index. Picks the
/// class and a weighted entry of it; returns the entry's placement index, or
/// -1 with the outputs untouched. The class mode is back at 3 afterwards.
int32_t creature_child_choose(Guest& g, uint32_t actor, uint32_t desc14, uint32_t c, uint32_t out_class,
                              uint32_t out_type) {
  // The caller passes the address of a field within the descriptor, so its offset is taken off to
  // get back to the start.
  const uint32_t d = desc14 - game::actor::ActorDescriptor::flags14.off;
  const int32_t mode = g.read(c, cw::class_mode);
  const bool room1 = g.read(c, cw::class1_live) < g.read(d, cdesc::cap1);
  const bool room2 = g.read(c, cw::class2_live) < g.read(d, cdesc::cap2);
  int32_t klass = 0;
  if (mode == cw::kClassMode1 || mode == cw::kClassMode2) {
    // A forced class is taken without looking at its room.
    klass = mode;
  } else if (mode == cw::kClassModeEither) {
    if (g.read(c, cw::next_class) < 2) {
      // next_class is a preference, not a rule: when the preferred class is full the other gets
      // the birth, and with both full the result is 0.
      klass = room1 ? 1 : room2 ? 2 : 0;
    } else {
      klass = room2 ? 2 : room1 ? 1 : 0;
    }
  }
  // Reset before the early return, so a forced mode lasts for one call even when that call finds
  // nothing.
  g.write(c, cw::class_mode, cw::kClassModeEither);
  if (klass == 0) return -1;

  const bool picky = type_of(g, actor) == 1018;  // its first class-1 entry only in mode 1
  auto weights = [&](int32_t k, int32_t w[3]) {
    int32_t sum = 0;
    for (uint32_t i = 0; i < 3; i++) {
      w[i] = k == 1 ? g.read(d, cdesc::class1_weights[i]) : g.read(d, cdesc::class2_weights[i]);
      // The entry's weight drops to 0 and leaves the sum too, so the remaining entries share the
      // whole draw.
      if (k == 1 && i == 0 && picky && mode != cw::kClassMode1) w[i] = 0;
      sum += w[i];
    }
    return sum;
  };
  int32_t w[3];
  int32_t sum = weights(klass, w);
  if (sum <= 0) {
    // Subtracting from 3 swaps 1 and 2. The second call to weights overwrites w, so the draw below
    // uses the weights of the new class.
    klass = 3 - klass;
    sum = weights(klass, w);
  }
  int32_t entry = -1;
  if (klass == 1 && picky && mode == cw::kClassMode1 && !room1) {
    // The forced case with class 1 full takes the first entry outright and draws no random number.
    entry = 0;
  } else if (sum > 0) {
    // The first entry whose running sum exceeds r wins. Weights 2, 0, 3 make a sum of 5: r of 0 or
    // 1 gives entry 0, and 2 to 4 give entry 2. An entry of weight 0 doesn't move the running sum
    // and so isn't drawn here.
    const int32_t r = rand_mod(g, sum);
    int32_t run = 0;
    for (int32_t i = 0; i < 3 && entry < 0; i++) {
      run += w[i];
      if (run > r) entry = i;
    }
  }
  if (entry < 0) return -1;
  const uint32_t i = static_cast<uint32_t>(entry);
  g.write_s32(out_class, klass);
  g.write_s32(out_type, klass == 1 ? g.read(d, cdesc::class1_types[i]) : g.read(d, cdesc::class2_types[i]));
  return klass == 1 ? g.read(d, cdesc::class1_placements[i]) : g.read(d, cdesc::class2_placements[i]);
}
GUEST_ROUTINE(creature_child_choose);

/// 0x0028603C creature_child_spawn: gives birth to one child creature at
/// the spawn point, from the World's dynamic actor pool (birth mode 0).
void creature_child_spawn(Guest& g, uint32_t actor, uint32_t c) {
  using namespace game::actor;
  const uint32_t d = desc_of(g, actor);
  // Birth mode 1 belongs to creature_object_spawn; the two routines split the modes between them.
  if (g.read(d, cdesc::birth_mode) != 0) return;
  int32_t index, klass, type_index;
  {
    // The frame gets its own block so that its guest stack space is given back before the spawn
    // calls below. The results are copied out first, as the address is no good afterwards.
    guest::GuestFrame frame(g, 8);
    const uint32_t out = frame.addr();
    g.write_s32(out, -1);
    g.write_s32(out + 4, -1);
    index =
        call_guest<int32_t>(g, sym::creature_child_choose, actor, d + ActorDescriptor::flags14.off, c, out, out + 4);
    klass = g.s32(out);
    type_index = g.s32(out + 4);
  }
  if (index == -1) return;
  const uint32_t pd = call_guest<uint32_t>(g, sym::world_placement, World::base, index);
  // The fields used below are creature fields, so a missing placement or one of another kind stops
  // the birth here.
  if (pd == 0 || !is_creature_kind(g.read(pd, ActorDescriptor::kind))) return;
  const uint32_t spawn = c + cw::spawn_point.off;
  const uint32_t floor = call_guest<uint32_t>(g, sym::region_query, World::base, spawn);
  // A spawn point outside every region has no floor to stand on. Up to here nothing has been
  // charged, so budget and counts are unchanged.
  if (floor == 0) return;
  const float s = cd::kChildScale.get(g);
  // The last argument is the address of the mother's live_children. This routine doesn't raise
  // that count itself, only the class counts further down.
  const uint32_t child = call_guest<uint32_t>(
      g, sym::actor_spawn_pooled, World::base + World::actor_pool, type_index, 0, pd, floor, g.f32(spawn),
      g.f32(spawn + 4), g.f32(spawn + 8), g.read(actor, Actor::heading), g.read(actor, Actor::velocity[0]),
      g.read(actor, Actor::velocity[1]), g.read(actor, Actor::velocity[2]), s, s, s, c + cw::live_children.off);
  if (child == 0) return;
  const uint32_t cc = child + Actor::controller;
  // Charged only once the pool has given an actor, so a failed birth costs nothing.
  g.write(c, cw::spawn_budget, g.read(c, cw::spawn_budget) - 1);
  g.write(cc, C::parent, actor);
  if (klass == 1) {
    g.write(c, cw::class1_live, g.read(c, cw::class1_live) + 1);
    // Slot and class run crosswise: class 1 gets slot 2, class 2 gets slot 1. Only class 1
    // children get the mother as owner as well as parent.
    g.write(cc, C::parent_slot, 2);
    g.write(cc, C::owner, actor);
    // Naming the other class next makes births alternate while both have room.
    g.write(c, cw::next_class, 2);
  } else {
    g.write(c, cw::class2_live, g.read(c, cw::class2_live) + 1);
    g.write(cc, C::parent_slot, 1);
    g.write(c, cw::next_class, 1);
  }
  const uint32_t mother = type_of(g, actor);
  // The type id is replaced after the spawn, which was given 0 for it. A result of 0 from
  // child_type means that the spawned value stays.
  if (const uint16_t t = child_type(mother, klass); t != 0) g.write(child, Actor::type_id, t);
  const uint8_t child_behaviour = g.read(cc, behaviour_slots::ids[0]);
  if (mother == 1018 && klass == 1 && child_behaviour == 7) {
    g.write(cc, C::draw_cb, sym::model_draw_actor);
    g.write(cc, cw::colour_a, rand_mod(g, kColourVariants));
    g.write(cc, cw::colour_b, rand_mod(g, kColourVariants));
  }
  if (grows(mother)) {
    call_guest(g, sym::actor_resize_effect_start, child);
    // The child starts at a tenth of its saved scale, so 1.5 becomes 0.15. saved_scale is read
    // after the effect has been started, and that order should be kept.
    for (uint32_t i = 0; i < 3; i++) g.write(child, Actor::scale[i], g.read(child, Actor::saved_scale[i]) * 0.1f);
    g.write(child, Actor::resize_duration, cd::kChildResizeDuration.get(g));
    g.write(child, Actor::resize_time, cd::kChildResizeTime.get(g));
    // creature_death_check clears this once the resize effect has ended.
    if (child_behaviour == 7 || child_behaviour == 8) g.write(cc, cw::growing, 1);
  }
}
GUEST_ROUTINE(creature_child_spawn);

/// 0x00286A60 creature_appear: shows a creature that is not yet defeated
/// and, from state 0, enters state 2.
void creature_appear(Guest& g, uint32_t actor, uint32_t c) {
  // The state test makes repeated calls harmless: once the creature has left state 0 nothing
  // happens.
  if (persisted(g, actor) || g.read(c, C::state) != 0) return;
  call_guest(g, sym::creature_show, actor, guest::unread);
  set_state(g, actor, c, 2);
}
GUEST_ROUTINE(creature_appear);

/// 0x00286AD8 creature_show: actor flags 0x108000 unless the persistence
/// bit is set.
void creature_show(Guest& g, uint32_t actor, guest::Unread) {
  using namespace game::actor;
  if (!persisted(g, actor)) g.write(actor, Actor::flags, g.read(actor, Actor::flags) | kActorActive | kActorInUse);
}
GUEST_ROUTINE(creature_show);

/// 0x00286B20 actor_cutscene_request: a0 reference object, a1 not read, a2
/// placement record.
void actor_cutscene_request(Guest& g, uint32_t object, guest::Unread, uint32_t placement) {
  call_guest(g, sym::cutscene_request_for, object, placement);
}
GUEST_ROUTINE(actor_cutscene_request);

/// 0x00286B4C creature_object_spawn: state callback of birth mode 1;
/// spawns the descriptor's model objects and takes them off the budget.
void creature_object_spawn(Guest& g, uint32_t actor, uint32_t c) {
  const uint32_t d = desc_of(g, actor);
  if (g.read(d, cdesc::birth_mode) != 1) return;
  const int32_t n = call_guest<int32_t>(
      g, sym::object_spawn, World::base + World::object_pool, actor, actor, c + cw::live_children.off, 0u,
      int32_t{g.read(d, cdesc::object_type)}, g.read(actor, Actor::velocity[0]), g.read(actor, Actor::velocity[1]),
      g.read(actor, Actor::velocity[2]), g.read(actor, Actor::tilt[0]), g.read(actor, Actor::tilt[1]),
      g.read(actor, Actor::tilt[2]), g.read(actor, Actor::tilt[3]), g.read(actor, Actor::position[0]),
      g.read(actor, Actor::position[1]), g.read(actor, Actor::position[2]), g.read(actor, Actor::floor), -1, 0,
      guest::unread);
  // n is the number the spawn call reports, so one call can take several off the budget.
  g.write(c, cw::spawn_budget, g.read(c, cw::spawn_budget) - n);
}
GUEST_ROUTINE(creature_object_spawn);

/// 0x00286C18 creature_anim_end_return: once the state's animation is done,
/// back to state 4 (type 1017 with flag 0x4 through 51, queuing 4).
void creature_anim_end_return(Guest& g, uint32_t actor, uint32_t c) {
  // A loop count of 0 means that the animation hasn't played through yet, so the state goes on.
  if (g.read(c, C::loops) == 0) return;
  if (type_of(g, actor) == 1017 && (g.read(c, cw::reaction_flags) & cw::kReactionNo43)) {
    set_state(g, actor, c, 51);
    g.write(c, cw::queued_next, 4);
  } else {
    set_state(g, actor, c, 4);
  }
}
GUEST_ROUTINE(creature_anim_end_return);

/// 0x00286CFC creature_noop_1: an empty entry of the game data's tables.
void creature_noop_1(Guest&) {}
GUEST_ROUTINE(creature_noop_1);

/// 0x00286D04 creature_noop_2: as creature_noop_1.
void creature_noop_2(Guest&) {}
GUEST_ROUTINE(creature_noop_2);

/// 0x00286D0C creature_anim_end_next: once the state's animation is done,
/// the queued state (+0x1A8 only from state 50), else state 11; each with a
/// forced restart of the animation.
void creature_anim_end_next(Guest& g, uint32_t actor, uint32_t c) {
  if (g.read(c, C::loops) == 0) return;
  // Must come before the state change: with the old value still there, entering the same state
  // again would not count as new.
  g.write(c, C::applied_state, -1);
  // The queue word is cleared after the entry, whose callback still sees it.
  if (const int32_t q = g.read(c, cw::queued_next); q != -1) {
    set_state(g, actor, c, q);
    // This also wipes anything the entry callback put in the queue, so a callback reached this way
    // can't queue a follow-up here.
    g.write(c, cw::queued_next, -1);
  } else if (const int32_t a = g.read(c, cw::queued_after); a != -1 && g.read(c, C::state) == 50) {
    // From any state but 50 this word is left in place, so it waits until state 50 ends with
    // nothing in queued_next.
    set_state(g, actor, c, a);
    g.write(c, cw::queued_after, -1);
  } else {
    set_state(g, actor, c, 11);
  }
}
GUEST_ROUTINE(creature_anim_end_next);

/// 0x00286F8C creature_vary_init: fresh random speed and turn rate, no
/// wander offset; type 1000 draws in one of its colour variants.
void creature_vary_init(Guest& g, uint32_t actor, uint32_t c) {
  for (uint32_t i = 0; i < 3; i++) g.write(c, C::target_offset[i], 0.0f);
  // Speed and turn rate come from the same range but from separate draws, so a fast creature
  // needn't turn fast.
  g.write(c, C::anim_speed_factor, rand_lerp(g, cd::kVaryLow.get(g), cd::kVaryHigh.get(g)));
  g.write(c, cw::turn_rate, rand_lerp(g, cd::kVaryLow.get(g), cd::kVaryHigh.get(g)));
  if (type_of(g, actor) == 1000) {
    g.write(c, C::draw_cb, sym::model_draw_actor);
    g.write(c, cw::colour_a, rand_mod(g, kColourVariants));
    g.write(c, cw::colour_b, rand_mod(g, kColourVariants));
  }
}
GUEST_ROUTINE(creature_vary_init);

/// 0x00287058 creature_death_check: per-frame callback. Levels out, ends
/// the growth once the resize effect is over, and enters state 40 at 0 hit
/// points.
void creature_death_check(Guest& g, uint32_t actor, uint32_t c) {
  level_out(g, c, cd::kDeathDecay.get(g));
  if (g.read(c, cw::growing) != 0 && !(g.read(actor, Actor::effects) & game::actor::kEffectResize))
    g.write(c, cw::growing, 0);
  const int8_t state = g.read(c, C::state);
  // State 40 is excluded because it would otherwise be entered anew each frame at 0 hit points; 47
  // is likewise left to run.
  if (g.read(c, C::hit_points) == 0 && state != 40 && state != 47) set_state(g, actor, c, 40);
}
GUEST_ROUTINE(creature_death_check);

}  // namespace game::behaviour
