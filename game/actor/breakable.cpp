// The breakable object: intact (state 0), broken (1) or shattered (2). A
// break is remembered in the persistence bit, so a reloaded level enters
// state 1 at once; the sound, debris and drops are kept for breaks while the
// level runs, and each drop happens once per break kind. A shatter is not
// remembered.
#include "game/actor/hit_records.h"
#include "game/actor/state_machine.h"
#include "game/actor/stateful_objects.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"

namespace game::actor {

using guest::call_guest;
using guest::Field;
using guest::Guest;
using world::World;
using C = ActorStateController;

namespace {

struct BreakKind {
  Field<int32_t> anim, debris, sound;
  Field<uint32_t> drop;
  uint32_t dropped;
};
constexpr BreakKind kBreak{breakable::broken_anim, breakable::break_debris, breakable::break_sound,
                           breakable::break_drop, kBrokenDropped};
constexpr BreakKind kShatter{breakable::shatter_anim, breakable::shatter_debris, breakable::shatter_sound,
                             breakable::shatter_drop, kShatteredDropped};

// What follows either break: without an animation it leaves play; while the
// level runs, the sound, the debris and the drop.
void break_common(Guest& g, uint32_t actor, uint32_t c, const BreakKind& k) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  if (g.read(desc, k.anim) == 0) actor_flags_change(g, actor, 0, kActorInPlay);
  if (g.read(World::base, World::level_running) == 0) return;
  const float x = g.read(actor, Actor::position[0]), y = g.read(actor, Actor::position[1]),
              z = g.read(actor, Actor::position[2]);
  const int32_t sound = g.read(desc, k.sound);
  if (sound != kNoneId)
    call_guest<int32_t>(g, sym::sound_play_at, static_cast<int32_t>(static_cast<int16_t>(sound)), x, y, z, 0u, 0u);
  const int32_t debris = g.read(desc, k.debris);
  if (debris != kNoneId) call_guest<uint32_t>(g, sym::actor_spawn_object, actor, debris, x, y, z);
  call_guest<uint32_t>(g, sym::actor_drop_items, actor, c + C::flags.off, k.dropped, g.read(desc, k.drop));
}

}  // namespace

/// 0x0024CCA8 breakable_update: a0 object, a1 controller. Runs the state's slot.
void breakable_update(Guest& g, uint32_t actor, uint32_t c) { state_entry_update_run(g, actor, c); }
GUEST_ROUTINE(breakable_update);

/// 0x0024CCDC breakable_anim_intact: a0 object. Its intact animation, 21300
/// when the descriptor names none.
int32_t breakable_anim_intact(Guest& g, uint32_t actor) {
  const int32_t id = g.read(g.read(actor, Actor::descriptor), breakable::intact_anim);
  return id == 0 ? kBreakableIntactDefault : id;
}
GUEST_ROUTINE(breakable_anim_intact);

/// 0x0024CCF8 breakable_anim_broken: a0 object. Its broken animation.
int32_t breakable_anim_broken(Guest& g, uint32_t actor) {
  return g.read(g.read(actor, Actor::descriptor), breakable::broken_anim);
}
GUEST_ROUTINE(breakable_anim_broken);

/// 0x0024CD08 breakable_break: a0 object, a1 controller. On-enter slot of
/// state 1, also at a set-up with the bit set. It stops colliding only when
/// its hit points are gone, not when an event broke it.
void breakable_break(Guest& g, uint32_t actor, uint32_t c) {
  object_bit_set(g, actor, 1);
  call_guest(g, sym::events_fire_for_actor, actor, kBreakTrigger, guest::unread);
  if (g.read(c, C::hit_points) == 0) actor_flags_change(g, actor, 0, kActorCollides);
  break_common(g, actor, c, kBreak);
}
GUEST_ROUTINE(breakable_break);

/// 0x0024CE84 breakable_shatter: a0 object, a1 controller. On-enter slot of
/// state 2; leaves the bit alone.
void breakable_shatter(Guest& g, uint32_t actor, uint32_t c) {
  actor_flags_change(g, actor, 0, kActorCollides);
  call_guest(g, sym::events_fire_for_actor, actor, kBreakTrigger, guest::unread);
  break_common(g, actor, c, kShatter);
}
GUEST_ROUTINE(breakable_shatter);

/// 0x0024D03C hit_has_flag200000: a0 HitRecord. v0 its flag 0x200000, v1
/// its whole flags word.
uint64_t hit_has_flag200000(Guest& g, uint32_t hit) {
  const uint32_t flags = g.read(hit, HitRecord::flags);
  return (static_cast<uint64_t>(flags & kHitFlag200000) << 32) | flags;
}
GUEST_ROUTINE(hit_has_flag200000);

/// 0x0024D04C hit_lacks_flag200000: a0 HitRecord. 1 without flag 0x200000.
uint32_t hit_lacks_flag200000(Guest& g, uint32_t hit) {
  return (g.read(hit, HitRecord::flags) & kHitFlag200000) == 0 ? 1 : 0;
}
GUEST_ROUTINE(hit_lacks_flag200000);

}  // namespace game::actor
