// The World's two spawn pools (World +0x16EC world items, World +0x171C
// spawned actors): their shared header, the pool words after each record,
// the default descriptor of pooled items and the game data the pools read.
// The record arrays are allocated once at boot; every level start rebuilds
// the lists (actor_pool.cpp, item_pool.cpp).
#pragma once

#include <cstdint>

#include "game/actor/actor.h"
#include "game/actor/controller.h"
#include "game/actor/world_item.h"
#include "game/kernel/list.h"
#include "game/world/world.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::world {

struct PoolHeader {
  static constexpr Field<uint32_t> handle{0x00};   // MemHandle of the record array
  static constexpr Field<uint32_t> records{0x04};  // the handle's data word
  static constexpr uint32_t free_list = 0x08;      // ListHeader
  static constexpr uint32_t active_list = 0x1C;    // ListHeader; the newest spawn at its head
  static constexpr uint32_t size = 0x30;
};
static_assert(PoolHeader::active_list + kernel::ListHeader::size == PoolHeader::size);
static_assert(World::item_pool + PoolHeader::size == World::actor_pool);
static_assert(World::actor_pool + PoolHeader::size == World::level_info.off);
static_assert(World::actor_pool + PoolHeader::active_list == World::actor_pool_active.off);

inline constexpr uint32_t kPoolSlots = 32;

// An Actor followed by the pool's words.
struct PooledActor {
  static constexpr Field<uint32_t> prev{0x368};     // of the free or the active list
  static constexpr Field<uint32_t> next{0x36C};
  static constexpr Field<uint32_t> counter{0x370};  // caller's s32 counting its live actors, 0 none
  static constexpr uint32_t size = 0x378;
};
static_assert(PooledActor::prev.off == actor::Actor::size);
static_assert(PooledActor::size * kPoolSlots == 0x6F00);

// A WorldItem followed by the pool's words.
struct PooledItem {
  static constexpr Field<float> lifetime{0x1B0};    // frame-step units; 0 or less lives on
  static constexpr Field<uint32_t> pool_flags{0x1B4};  // kItemInUse
  static constexpr Field<uint32_t> counter{0x1B8};  // caller's s32 counting its live items, 0 none
  static constexpr Field<uint32_t> prev{0x1BC};
  static constexpr Field<uint32_t> next{0x1C0};
  static constexpr uint32_t size = 0x1C8;
};
static_assert(PooledItem::lifetime.off == actor::WorldItem::size);
static_assert(PooledItem::size * kPoolSlots == 0x3900);
inline constexpr uint32_t kItemInUse = 0x1;
inline constexpr uint16_t kPooledItemFlags = 0x1A;  // may collide, pooled, growing in

// The one descriptor of every pooled item, rebuilt by each level start (zeroed data).
inline constexpr uint32_t kDefaultItemDescriptor = 0x800E92F0;
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, kDefaultItemDescriptor, 0x18));
inline constexpr uint32_t kDefaultItemFlags = 0x4;   // ORed into what tex_handle_init leaves
inline constexpr uint32_t kDefaultItemSize = 1;      // +0x14 bit 0: the fixed item collision size

// The despawn countdown's words of the state controller: a non-zero word
// makes an actor that stays away from the players count down and go.
inline constexpr auto kDespawnWord = actor::ActorStateController::parent;
inline constexpr auto kDespawnCountdown = actor::ActorStateController::unk_f8;

// Game data (ROM) the pools read.
namespace pool_data {
inline constexpr guest::Global<float> kItemStepHalfSize{0x800A93C4};   // box kept by the step
inline constexpr guest::Global<float> kItemSpawnValue13C{0x800A93C8};
inline constexpr guest::Global<float> kItemSpawnHalfSize{0x800A93CC};  // box set at spawn
inline constexpr guest::Global<float> kItemFadeBelow{0x800A93D0};      // lifetime under which an item fades
inline constexpr guest::Global<float> kItemFadeFactor{0x800A93D4};     // lifetime to fade level
inline constexpr guest::Global<float> kItemLightHeight{0x800A93D8};    // part of the collision height
inline constexpr guest::Global<float> kDespawnIdle{0x800A93EC};        // countdown not running
inline constexpr guest::Global<float> kDespawnStart{0x800A93F0};
inline constexpr guest::Global<float> kDropUp{0x800A80D8};             // y of a drop's base direction
inline constexpr guest::Global<uint32_t> kActorInitWord = actor::item_data::kDefaultVisibility;  // handed to actor_init, not read
inline constexpr guest::Global<float> kNoPoint{0x800A75E8};            // "none" index of a point search, below 0
inline constexpr guest::Global<float> kMarkerScale{0x800A75EC};
}  // namespace pool_data

// Type id of a marker actor by its placement sub-id (601..606), 1018 for any other.
uint16_t marker_type_id(int32_t sub_id);
// A pooled actor of the type-12 placement with the sub-id, on the floor
// under the position, of that size and with its type id by the sub-id; 0
// when there is no such placement or the pool is full.
uint32_t marker_actor_spawn(guest::Guest& g, uint32_t world, float x, float y, float z, int32_t type_index,
                            int32_t sub_id, float scale);

// Allocates a pool's record array once at boot and zeroes it; stops the
// game when the heap has no room for it.
void pool_array_alloc(guest::Guest& g, uint32_t pool, uint32_t bytes, const char* name);

// Typed forms used by the level lifecycle and the placement code.
uint32_t actor_spawn_pooled(guest::Guest& g, uint32_t pool, int32_t type_index, uint32_t type_id, uint32_t descriptor,
                            uint32_t floor, float x, float y, float z, float heading, float vx, float vy, float vz,
                            float sx, float sy, float sz, uint32_t counter);
void actor_release_pooled_to(guest::Guest& g, uint32_t pool, uint32_t actor);
uint32_t world_item_spawn(guest::Guest& g, uint32_t pool, uint32_t counter, uint32_t type_id, float vx, float vy,
                          float vz, float x, float y, float z, uint32_t floor, float lifetime);
void world_item_release_from(guest::Guest& g, uint32_t pool, uint32_t item);
uint32_t world_placement_find(guest::Guest& g, uint32_t world, int32_t type, int32_t sub_id);

}  // namespace game::world
