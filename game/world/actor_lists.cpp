// The World's per-frame actor lists and the queries over them (0x00204EA8 ..
// 0x00206810): registering one actor in every list it qualifies for, the
// clears, nearest searches, followers, the actor slot, the kind-13 list,
// the level-wide releases and removals, the targets' total and the key-pair
// compares of the sorts.
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/list.h"
#include "game/records/kernel/resource.h"
#include "game/records/player/roster_slots.h"
#include "game/records/screen/view.h"
#include "game/world/spawn_pools.h"
#include "game/world/sym.h"
#include "game/world/world_frame.h"

namespace game::world {

using actor::Actor;
using guest::call_guest;
using guest::Guest;
using C = actor::ActorStateController;
using D = actor::ActorDescriptor;

namespace {

int32_t descriptor_kind(Guest& g, uint32_t a) { return g.read(g.read(a, Actor::descriptor), D::kind); }

bool is_creature_kind(int32_t kind) { return kind == actor::kDescCreature || kind == actor::kDescCreature12; }

uint32_t array_actor(Guest& g, uint32_t world, int32_t i) {
  return g.read(world, World::actors) + static_cast<uint32_t>(i) * Actor::size;
}

float distance_sq(Guest& g, uint32_t a, uint32_t b) {
  const float dx = g.read(b, Actor::position[0]) - g.read(a, Actor::position[0]);
  const float dy = g.read(b, Actor::position[1]) - g.read(a, Actor::position[1]);
  const float dz = g.read(b, Actor::position[2]) - g.read(a, Actor::position[2]);
  return dx * dx + dy * dy + dz * dz;
}

// The first strictly nearest candidate of a list, 0 when none qualifies.
template <uint32_t N, class Accept>
uint32_t nearest(Guest& g, uint32_t world, guest::ArrayField<uint32_t, N> list, guest::Field<int32_t> count,
                 uint32_t from, Accept accept) {
  uint32_t best = 0;
  float best_d = 0.0f;
  const int32_t n = g.read(world, count);
  for (int32_t i = 0; i < n; i++) {
    const uint32_t a = g.read(world, list[static_cast<uint32_t>(i)]);
    if (!accept(a)) continue;
    const float d = distance_sq(g, from, a);
    if (best == 0 || d < best_d) {
      best = a;
      best_d = d;
    }
  }
  return best;
}

template <uint32_t N>
uint32_t nearest_free_kind5(Guest& g, uint32_t world, guest::ArrayField<uint32_t, N> list, guest::Field<int32_t> count,
                            uint32_t from) {
  return nearest(g, world, list, count, from, [&](uint32_t a) {
    return descriptor_kind(g, a) == actor::kDescTrigger5 &&
           call_guest<uint32_t>(g, sym::actor_behaviour_word_get, guest::unread, a + Actor::controller) == 0;
  });
}

Field<uint32_t> follower_word() { return Field<uint32_t>{Actor::controller + C::owner.off}; }

}  // namespace

bool box_in_rect(const Guest& g, uint32_t box, uint32_t rect) {
  return g.f32(box) < g.f32(rect + 8) && g.f32(box + 12) > g.f32(rect) && g.f32(box + 8) < g.f32(rect + 12) &&
         g.f32(box + 20) > g.f32(rect + 4);
}

bool box_in_active_area(const Guest& g, uint32_t box) { return box_in_rect(g, box, screen::kWorldActiveArea); }

/// 0x00204EA8 world_actor_register: a0 World, a1 Actor. The actor starts its
/// frame and enters every list it qualifies for that has room.
void world_actor_register(Guest& g, uint32_t world, uint32_t a) {
  call_guest(g, sym::actor_frame_reset, a);
  if (call_guest<uint32_t>(g, sym::actor_is_collidable, a) != 0)
    frame_list_add(g, world, World::collidable, World::collidable_count, a);
  if (call_guest<uint32_t>(g, sym::actor_is_live_creature, a) != 0)
    frame_list_add(g, world, World::live_creatures, World::live_creature_count, a);
  frame_list_add(g, world, World::frame_actors, World::frame_actor_count, a);
  const int32_t kind = descriptor_kind(g, a);
  if (g.read(world, World::creature_count) < static_cast<int32_t>(World::creatures.count) && is_creature_kind(kind)) {
    frame_list_add(g, world, World::creatures, World::creature_count, a);
    // The turn number is the low byte of the word (World byte +0xF13).
    const int32_t turns = g.read(world, World::creatures_not_targets);
    g.write(a + Actor::controller, C::target_slot, static_cast<int8_t>(turns & 0xFF));
    if (g.read(a, Actor::type_id) != actor::kTypeTarget) g.write(world, World::creatures_not_targets, turns + 1);
  }
  if ((g.read(a, Actor::flags) & actor::kActorTrigger) != 0)
    frame_list_add(g, world, World::triggers, World::trigger_count, a);
  if (kind == actor::kDescTrigger5) frame_list_add(g, world, World::kind5_actors, World::kind5_count, a);
}
GUEST_ROUTINE(world_actor_register);

/// 0x00205018 world_nearest_free_kind5: a0 World, a1 Actor. The nearest
/// kind-5 actor of the frame whose behaviour word is 0 (not taken), or 0.
uint32_t world_nearest_free_kind5(Guest& g, uint32_t world, uint32_t from) {
  return nearest_free_kind5(g, world, World::kind5_actors, World::kind5_count, from);
}
GUEST_ROUTINE(world_nearest_free_kind5);

/// 0x0020511C world_nearest_idle_actor: as world_nearest_free_kind5 over the
/// second kind-5 list, which is cleared every frame and filled by nothing.
uint32_t world_nearest_idle_actor(Guest& g, uint32_t world, uint32_t from) {
  //! faithful: the list stays empty, so this finds nothing.
  return nearest_free_kind5(g, world, World::kind5_actors_b, World::kind5_count_b, from);
}
GUEST_ROUTINE(world_nearest_idle_actor);

/// 0x00205220 world_nearest_actor_of_kind: a0 World, a1 Actor, a2 descriptor
/// kind. The nearest other actor of the frame's list of that kind, or 0.
uint32_t world_nearest_actor_of_kind(Guest& g, uint32_t world, uint32_t from, int32_t kind) {
  return nearest(g, world, World::frame_actors, World::frame_actor_count, from,
                 [&](uint32_t a) { return a != from && descriptor_kind(g, a) == kind; });
}
GUEST_ROUTINE(world_nearest_actor_of_kind);

/// 0x002052BC world_followers_hand_over: a0 World, a1 the actor that goes
/// away. Its first follower in the frame's list leads the others; returns
/// that new leader, or 0 when nobody followed a1.
uint32_t world_followers_hand_over(Guest& g, uint32_t world, uint32_t leader) {
  const int32_t n = g.read(world, World::frame_actor_count);
  uint32_t next = 0;
  for (int32_t i = 0; i < n && next == 0; i++) {
    const uint32_t a = g.read(world, World::frame_actors[static_cast<uint32_t>(i)]);
    if (g.read(a, follower_word()) == leader) {
      next = a;
      g.write(a, follower_word(), 0u);
    }
  }
  if (next == 0) return 0;
  for (int32_t i = 0; i < n; i++) {
    const uint32_t a = g.read(world, World::frame_actors[static_cast<uint32_t>(i)]);
    if (g.read(a, follower_word()) == leader) g.write(a, follower_word(), next);
  }
  return next;
}
GUEST_ROUTINE(world_followers_hand_over);

/// 0x00205328 world_followers_clear: a0 World, a1 Actor. Nobody of the
/// frame's list follows a1 any more.
void world_followers_clear(Guest& g, uint32_t world, uint32_t leader) {
  const int32_t n = g.read(world, World::frame_actor_count);
  for (int32_t i = 0; i < n; i++) {
    const uint32_t a = g.read(world, World::frame_actors[static_cast<uint32_t>(i)]);
    if (g.read(a, follower_word()) == leader) g.write(a, follower_word(), 0u);
  }
}
GUEST_ROUTINE(world_followers_clear);

/// 0x00205C40 world_frame_lists_clear: a0 World. Every per-frame count and
/// the loaded-cell count become 0; the turn index +0xF14 stays.
void world_frame_lists_clear(Guest& g, uint32_t world) {
  for (guest::Field<int32_t> f :
       {World::collidable_count, World::live_creature_count, World::ticked_instance_count, World::frame_actor_count,
        World::creature_count, World::creatures_not_targets, World::trigger_count, World::kind5_count,
        World::kind5_count_b, World::sorted_draw_count, World::loaded_cell_count})
    g.write(world, f, 0);
}
GUEST_ROUTINE(world_frame_lists_clear);

/// 0x00205E78 world_actor_slot: a0 World, a1 Actor. Its slot in the actor
/// array (bounds compared unsigned), -1 outside it.
int32_t world_actor_slot(Guest& g, uint32_t world, uint32_t a) {
  const uint32_t base = g.read(world, World::actors);
  const uint32_t count = static_cast<uint32_t>(g.read(world, World::actor_count));
  const uint32_t last = base + (count - 1u) * Actor::size;
  if (a < base || a > last) return -1;
  return static_cast<int32_t>((a - base) / Actor::size);
}
GUEST_ROUTINE(world_actor_slot);

/// 0x00205FA4 world_cells_release: a0 World. Drops this frame's reference
/// of every loaded cell's data, then clears the frame's lists.
void world_cells_release(Guest& g, uint32_t world) {
  const int32_t n = g.read(world, World::loaded_cell_count);
  for (int32_t i = 0; i < n; i++) {
    const uint32_t cell = world + World::loaded_cells[static_cast<uint32_t>(i)].off;
    call_guest(g, sym::res_release, guest::unread, g.read(cell, LoadedCell::data));
  }
  world_frame_lists_clear(g, world);
}
GUEST_ROUTINE(world_cells_release);

/// 0x00206018 world_type7300_total (also world_targets_remaining): a0 World.
/// The hit points of every target actor of the array still above its share
/// (max hit points x K) of them.
int32_t world_type7300_total(Guest& g, uint32_t world) {
  return targets_strength(g, world, frame_data::kTargetWeight.get(g));
}
GUEST_ROUTINE(world_type7300_total);

int32_t targets_strength(Guest& g, uint32_t world, float k) {
  int32_t total = 0;
  const int32_t n = g.read(world, World::actor_count);
  for (int32_t i = 0; i < n; i++) {
    const uint32_t a = array_actor(g, world, i);
    if (g.read(a, Actor::type_id) != actor::kTypeTarget) continue;
    const uint32_t c = a + Actor::controller;
    const uint16_t hp = g.read(c, C::hit_points);
    if (static_cast<float>(g.read(c, C::max_hit_points)) * k < static_cast<float>(hp)) total += hp;
  }
  return total;
}

/// 0x00206538 pair_swap: a0, a1 two 8-byte key pairs; exchanges them.
void pair_swap(Guest& g, uint32_t a, uint32_t b) {
  for (uint32_t off = 0; off < KeyPair::size; off += 4) {
    const uint32_t t = g.u32(a + off);
    g.write_u32(a + off, g.u32(b + off));
    g.write_u32(b + off, t);
  }
}
GUEST_ROUTINE(pair_swap);

/// 0x00206574 pair_cmp_ascending: -1 when b's key is greater than a's, else
/// 1 (never 0, also for equal keys).
int32_t pair_cmp_ascending(Guest& g, uint32_t a, uint32_t b) {
  return g.read(b, KeyPair::key) > g.read(a, KeyPair::key) ? -1 : 1;
}
GUEST_ROUTINE(pair_cmp_ascending);

/// 0x00206598 pair_cmp_descending: -1 when b's key is less than a's, else 1.
int32_t pair_cmp_descending(Guest& g, uint32_t a, uint32_t b) {
  return g.read(b, KeyPair::key) < g.read(a, KeyPair::key) ? -1 : 1;
}
GUEST_ROUTINE(pair_cmp_descending);

/// 0x002065BC world_actors_release_flagged: a0 World. Every actor of the
/// array, then of the spawned-actor pool's active list, that knows its model
/// gives its resources back.
void world_actors_release_flagged(Guest& g, uint32_t world) {
  const int32_t n = g.read(world, World::actor_count);
  for (int32_t i = 0; i < n; i++) {
    const uint32_t a = array_actor(g, world, i);
    if ((g.read(a, Actor::flags) & actor::kActorModelKnown) != 0) call_guest(g, sym::actor_release_resources, a);
  }
  const uint32_t active = world + World::actor_pool_active.off;
  for (uint32_t a = g.read(active, kernel::ListHeader::head); a != 0;) {
    const uint32_t next = g.read(a, PooledActor::next);
    if ((g.read(a, Actor::flags) & actor::kActorModelKnown) != 0) call_guest(g, sym::actor_release_resources, a);
    a = next;
  }
}
GUEST_ROUTINE(world_actors_release_flagged);

/// 0x00206664 world_kind13_find: a0 World. Lists the first 32 kind-13 actors
/// of the array; the first of them with descriptor sub-id 0 becomes the
/// radar's target.
void world_kind13_find(Guest& g, uint32_t world) {
  g.write(world, World::radar_target, 0u);
  for (uint32_t i = 0; i < World::kind13_actors.count; i++) g.write(world, World::kind13_actors[i], 0u);
  uint32_t listed = 0;
  const int32_t n = g.read(world, World::actor_count);
  for (int32_t i = 0; i < n && listed < World::kind13_actors.count; i++) {
    const uint32_t a = array_actor(g, world, i);
    if (descriptor_kind(g, a) == actor::kDescKind13) g.write(world, World::kind13_actors[listed++], a);
  }
  for (uint32_t i = 0; i < listed; i++) {
    const uint32_t a = g.read(world, World::kind13_actors[i]);
    if (g.read(g.read(a, Actor::descriptor), D::sub_id) == 0) {
      g.write(world, World::radar_target, a);
      break;
    }
  }
}
GUEST_ROUTINE(world_kind13_find);

/// 0x00206810 world_roster_actors_despawn: a0 World. A level's creature of a
/// playable character that a player has taken in the roster goes.
void world_roster_actors_despawn(Guest& g, uint32_t world) {
  struct RosterCharacter {
    uint16_t type_id;
    uint32_t slot;
  };
  static constexpr RosterCharacter kCharacters[] = {{103, 0}, {101, 1}, {102, 2}, {104, 3}};
  constexpr uint8_t kRosterBehaviour = 10;  // ground behaviour id of a playable character's creature
  const int32_t end = g.read(world, World::actor_count);
  for (int32_t i = g.read(world, World::first_non_player); i < end; i++) {
    const uint32_t a = array_actor(g, world, i);
    const uint32_t c = a + Actor::controller;
    if (descriptor_kind(g, a) != actor::kDescCreature || g.read(c, actor::behaviour_slots::ids[0]) != kRosterBehaviour)
      continue;
    const uint16_t type = g.read(a, Actor::type_id);
    for (const RosterCharacter& r : kCharacters)
      if (r.type_id == type && player::roster_slots[r.slot].get(g) != 0)
        call_guest(g, sym::actor_despawn, a, c, guest::unread);
  }
}
GUEST_ROUTINE(world_roster_actors_despawn);

}  // namespace game::world
