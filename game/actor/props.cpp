// Destructible props: 0x00244348 prop_damage_stage_draw, 0x0024CBE0 and
// 0x0024D144 (the set-ups of two prop families), 0x0024D060 prop_hit_hook.
// A prop cracks in two stages as it loses hit points; each break happens
// once, spawns its debris object and tells its neighbours by message 12.
#include "game/actor/props.h"

#include "game/actor/creature_reactions.h"
#include "game/actor/draw.h"
#include "game/actor/hit_records.h"
#include "game/actor/level_objects.h"
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/screen/overlays.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using world::World;
using C = ActorStateController;
using namespace prop_data;

namespace {

constexpr uint16_t kVariant77 = 77, kVariant78 = 78;

// What one break does by model variant: the stage timer and message 12's
// parameters (a, a, a, b).
struct Break {
  guest::Global<float> timer;
  uint16_t a, b;
};
struct BreakTable {
  Break v78, v77, other;
};
constexpr BreakTable kStage2Breaks{{kStage2Timer78, 100, 400}, {kStage2Timer77, 150, 600}, {kStage2Timer, 220, 800}};
constexpr BreakTable kStage1Breaks{{kStage1Timer78, 50, 300}, {kStage1Timer77, 90, 400}, {kStage1Timer, 120, 500}};

void or_flags(Guest& g, uint32_t at, guest::Field<uint32_t> f, uint32_t bits) { g.write(at, f, g.read(at, f) | bits); }

void break_once(Guest& g, uint32_t actor, uint32_t c, const BreakTable& table, guest::Field<uint32_t> done) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  const uint16_t variant = g.read(desc, prop_desc::model_variant);
  const float x = g.read(actor, Actor::position[0]), y = g.read(actor, Actor::position[1]),
              z = g.read(actor, Actor::position[2]);
  call_guest<uint32_t>(g, sym::actor_spawn_object, actor, static_cast<uint32_t>(kPropSpawnBase + variant), x, y, z);
  const Break& b = variant == kVariant78 ? table.v78 : variant == kVariant77 ? table.v77 : table.other;
  g.write(c, prop_words::stage_timer, b.timer.get(g));
  g.write(c, done, 1u);
  screen::meter_data::request.set(g, 1);
  // The four halves travel as one 8-byte block by value: two argument words,
  // the first half of each in its upper bits.
  const uint32_t aa = (static_cast<uint32_t>(b.a) << 16) | b.a;
  const uint32_t ab = (static_cast<uint32_t>(b.a) << 16) | b.b;
  call_guest(g, sym::msg_broadcast, actor, actor, kPropBreakMessage, guest::unread, x, y, z, aa, ab);
}

}  // namespace

uint16_t prop_take_damage(Guest& g, uint32_t c, uint32_t hit) {
  const int32_t damage = g.read(hit, HitRecord::kind);
  const uint16_t hp = g.read(c, C::hit_points);
  const uint16_t left = damage > static_cast<int32_t>(hp) ? uint16_t{0} : static_cast<uint16_t>(hp - damage);
  g.write(c, C::hit_points, left);
  return left;
}

/// 0x00244348 prop_damage_stage_draw: draw callback. Breaks the prop into
/// the stage its hit points reached and draws that stage's part, the one
/// before it while the stage timer runs. Other names: creature_draw_7300.
void prop_damage_stage_draw(Guest& g, uint32_t actor, uint32_t c, uint32_t rec) {
  float timer = g.read(c, prop_words::stage_timer);
  if (timer != 0.0f) {
    timer = timer - kernel::words::frame_step.get(g);
    if (timer <= 0.0f) timer = 0.0f;
    g.write(c, prop_words::stage_timer, timer);
  }
  const float hp = static_cast<float>(g.read(c, C::hit_points));
  const float max = static_cast<float>(g.read(c, C::max_hit_points));
  int32_t stage = 0;
  if (hp <= max * kStage2Share.get(g))
    stage = 2;
  else if (hp <= max * kStage1Share.get(g))
    stage = 1;

  if (stage == 2) {
    g.write(actor, Actor::flags, g.read(actor, Actor::flags) & ~kActorCollides);
    if (g.read(c, prop_words::stage2_done) == 0) {
      break_once(g, actor, c, kStage2Breaks, prop_words::stage2_done);
      const uint32_t attacker = g.read(c, C::last_hitter);
      if (attacker != 0 && g.read(attacker, Actor::kind) == kRecordActor) {
        const uint32_t ac = attacker + Actor::controller;
        or_flags(g, ac, C::flags, kControllerRouteFreed);
        const uint32_t route = g.read(ac, C::route_handle);
        if (route != 0) {
          call_guest(g, sym::mem_free, guest::unread, route);
          g.write(ac, C::route_handle, 0u);
        }
      }
      // deviation: the console walks from the floor word unchecked; a prop
      // without a floor has no triangles to clear.
      const uint32_t floor = g.read(actor, Actor::floor);
      if (floor != 0) call_guest(g, sym::tri_clear_flag1000, floor);
    }
  } else if (stage == 1 && g.read(c, prop_words::stage1_done) == 0) {
    break_once(g, actor, c, kStage1Breaks, prop_words::stage1_done);
  }

  const uint32_t desc = g.read(actor, Actor::descriptor);
  const int32_t part =
      g.read(desc, prop_desc::base_part) - (g.read(c, prop_words::stage_timer) != 0.0f ? 1 : 0) + stage;
  g.write(rec, DrawRecord::variant, part);
  g.write(c, C::part_mask, guest::shl32(1u, static_cast<uint32_t>(part)));
  if (g.read(rec, DrawRecord::draw) == 0) return;
  call_guest(g, sym::draw_queue_push, g.read(rec, DrawRecord::model), g.read(actor, Actor::node_matrices), 1u,
             actor_light_slot(g, actor), g.read(actor, Actor::flags) & kActorLit, 0u,
             g.read(rec, DrawRecord::variant_byte), static_cast<int8_t>(g.read(c, C::draw_param)));
}
GUEST_ROUTINE(prop_damage_stage_draw);

/// 0x0024CBE0 func_0024CBE0: kind set-up of a prop family. A prop whose bit
/// is set (broken on an earlier visit) starts broken and not in use.
void func_0024CBE0(Guest& g, uint32_t actor, uint32_t c) {
  g.write(c, C::tables, kBreakableTables);
  g.write(c, C::update_cb, sym::breakable_update);
  g.write(c, C::hit_hook, sym::prop_hit_hook);
  if (object_bit_test(g, actor) == 1) {
    call_guest(g, sym::actor_set_state, actor, c, 1);
    uint32_t flags = g.read(actor, Actor::flags) & ~kActorInUse;
    if (g.read(World::base, World::level_running) == 0) flags |= kActorSetUpIdle;
    g.write(actor, Actor::flags, flags);
  } else {
    call_guest(g, sym::actor_set_state, actor, c, 0);
    or_flags(g, actor, Actor::flags, kActorCollides);
  }
}
GUEST_ROUTINE(func_0024CBE0);

/// 0x0024D060 prop_hit_hook: a0 prop, a1 controller, a2 HitRecord. Ordinary
/// hits hurt a prop of flag 0x1, blasts one of flag 0x2; at 0 hit points it
/// breaks into state 2 (flag 0x40) or 1.
void prop_hit_hook(Guest& g, uint32_t actor, uint32_t c, uint32_t hit) {
  const uint32_t f = g.read(g.read(actor, Actor::descriptor), prop_desc::flags);
  const bool blast = (g.read(hit, HitRecord::flags) & kHitBlast) != 0;
  const bool both = (f & (kPropHurtByHits | kPropHurtByBlasts)) == (kPropHurtByHits | kPropHurtByBlasts);
  const bool hurt = ((f & kPropHurtByHits) && !blast) || ((f & kPropHurtByBlasts) && blast) || both;
  // deviation: read literally the hit points would drop on every hit; a prop
  // that is not hurt by this hit keeps them and its state.
  if (!hurt) return;
  if (prop_take_damage(g, c, hit) == 0)
    call_guest(g, sym::actor_set_state, actor, c, (f & kPropBreaksToState2) ? 2 : 1);
}
GUEST_ROUTINE(prop_hit_hook);

/// 0x0024D144 func_0024D144: kind set-up of another prop family; a set bit
/// starts it in state 1.
void func_0024D144(Guest& g, uint32_t actor, uint32_t c) {
  g.write(c, C::tables, kTimedPropTables);
  g.write(c, C::update_cb, sym::func_0024D110);
  g.write(c, prop_words::last_anim, 0);
  g.write(c, prop_words::rearm_on, 0u);
  if (object_bit_test(g, actor) == 1) {
    call_guest(g, sym::actor_set_state, actor, c, 1);
    if (g.read(World::base, World::level_running) == 0) or_flags(g, actor, Actor::flags, kActorSetUpIdle);
  } else {
    call_guest(g, sym::actor_set_state, actor, c, 0);
  }
}
GUEST_ROUTINE(func_0024D144);

}  // namespace game::actor
