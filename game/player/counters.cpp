// The score counters of the first player (0x0023656C): defeats credited by
// the kind of the defeated actor, the next marker of a marker level, and
// the player's comment.
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/player/player_manager.h"
#include "game/records/world/marker_level.h"
#include "game/records/world/start_point.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"

namespace game::player {

using guest::Guest;

using actor::Actor;
using actor::ActorStateController;
using guest::call_guest;
using world::World;
namespace ml = world::marker_level;

namespace {

// Player::counters, all wrapping bytes.
constexpr uint32_t kKind12Defeats = 0, kKind12Left = 1, kOtherDefeats = 2, kKind1Attack10Defeats = 3;
constexpr int32_t kKindMarker = 12, kKindCreature = 1;
constexpr int8_t kAttackKindCounted = 10;
constexpr uint32_t kCounted = 0x100;  // ActorStateController::creature_flags2: this defeat is counted
// The behaviours' attack kind of the defeat (a controller behaviour field).
constexpr guest::Field<int8_t> kAttackKind{0x174};
constexpr uint32_t kCommentDefeat = 1;

void add(Guest& g, uint32_t p, uint32_t i, int d) {
  g.write(p, Player::counters[i], static_cast<uint8_t>(g.read(p, Player::counters[i]) + d));
}

void spawn_next_marker(Guest& g, uint32_t n) {
  guest::GuestFrame range(g, 8);
  const uint32_t base = call_guest<uint32_t>(g, sym::world_start_points_find, World::base, ml::kMarkerPointKey,
                                             range.addr(0), range.addr(4));
  //! faithful: n is trusted; the level's set-up leaves at most the table's count.
  const int32_t i = g.s32(range.addr(0)) + g.s32(ml::order_entry(n));
  const uint32_t r = base + world::StartPoint::size * static_cast<uint32_t>(i);
  call_guest(g, sym::world_spawn_marker_actor, World::base, g.read(r, world::StartPoint::position[0]),
             g.read(r, world::StartPoint::position[1]), g.read(r, world::StartPoint::position[2]),
             ml::actor_type_index.get(g), ml::placement_sub_id.get(g));
}

}  // namespace

/// 0x0023656C player_update_counters: a0 defeated Actor, a1 its controller.
/// Credits a defeat by the first player's body or held item to that player.
void player_update_counters(Guest& g, uint32_t x, uint32_t c) {
  const uint32_t s = g.read(c, ActorStateController::last_hitter);
  const uint32_t p1 = g.read(PlayerManager::base, PlayerManager::player_array);
  if (g.read(PlayerManager::base, PlayerManager::record_count) <= 0) return;
  if (s == 0 || (s != p1 && s != p1 + Player::held) || g.read(s, Actor::kind) != actor::kRecordActor) return;
  const int32_t kind = g.read(g.read(x, Actor::descriptor), actor::ActorDescriptor::kind);
  const uint32_t flags = g.read(c, ActorStateController::creature_flags2);
  const bool counted = (flags & kCounted) != 0;
  if (kind == kKindMarker && static_cast<int32_t>(g.read(World::base, World::destination_key)) == ml::kEntryKey) {
    if (!counted) {
      add(g, p1, kKind12Defeats, 1);
      g.write(c, ActorStateController::creature_flags2, flags | kCounted);
      if (const uint8_t n = g.read(p1, Player::counters[kKind12Left]); n != 0) {
        spawn_next_marker(g, n);
        add(g, p1, kKind12Left, -1);
      }
    }
  } else if (kind == kKindCreature && g.read(c, kAttackKind) == kAttackKindCounted) {
    add(g, p1, kKind1Attack10Defeats, 1);
  } else if (kind == kKindMarker && (g.read(x, Actor::flags) & actor::kActorPooled) == 0) {
    if (!counted) {
      add(g, p1, kKind12Defeats, 1);
      add(g, p1, kKind12Left, -1);
      g.write(World::base, World::kind12_count, g.read(World::base, World::kind12_count) - 1);
      g.write(c, ActorStateController::creature_flags2, flags | kCounted);
    }
  } else {
    add(g, p1, kOtherDefeats, 1);
  }
  call_guest(g, sym::voice_comment_on_score, p1, x, kCommentDefeat);
}
GUEST_ROUTINE(player_update_counters);

}  // namespace game::player
