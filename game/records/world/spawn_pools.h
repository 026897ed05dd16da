// The records and game data of the World's two spawn pools: the guest words that the routines of
// game/world/spawn_pools.h read and write.
#pragma once

#include <cstdint>

#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/actor/world_item.h"
#include "game/records/kernel/list.h"
#include "game/records/world/world.h"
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
  static constexpr Field<uint32_t> prev{0x368};  // of the free or the active list
  static constexpr Field<uint32_t> next{0x36C};
  static constexpr Field<uint32_t> counter{0x370};  // caller's s32 counting its live actors, 0 none
  static constexpr uint32_t size = 0x378;
};
static_assert(PooledActor::prev.off == actor::Actor::size);
static_assert(PooledActor::size * kPoolSlots == 0x6F00);

// A WorldItem followed by the pool's words.
struct PooledItem {
  static constexpr Field<float> lifetime{0x1B0};       // frame-step units; 0 or less lives on
  static constexpr Field<uint32_t> pool_flags{0x1B4};  // kItemInUse
  static constexpr Field<uint32_t> counter{0x1B8};     // caller's s32 counting its live items, 0 none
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
inline constexpr uint32_t kDefaultItemFlags = 0x4;  // ORed into what tex_handle_init leaves
inline constexpr uint32_t kDefaultItemSize = 1;     // +0x14 bit 0: the fixed item collision size

// The despawn countdown's words of the state controller: a non-zero word
// makes an actor that stays away from the players count down and go.
inline constexpr auto kDespawnWord = actor::ActorStateController::parent;
inline constexpr auto kDespawnCountdown = actor::ActorStateController::unk_f8;

// Game data (ROM) the pools read.
namespace pool_data {

inline constexpr guest::Global<float> kItemStepHalfSize{0x800A93C4};  // box kept by the step
inline constexpr guest::Global<float> kItemSpawnValue13C{0x800A93C8};
inline constexpr guest::Global<float> kItemSpawnHalfSize{0x800A93CC};  // box set at spawn
inline constexpr guest::Global<float> kItemFadeBelow{0x800A93D0};      // lifetime under which an item fades
inline constexpr guest::Global<float> kItemFadeFactor{0x800A93D4};     // lifetime to fade level
inline constexpr guest::Global<float> kItemLightHeight{0x800A93D8};    // part of the collision height
inline constexpr guest::Global<float> kDespawnIdle{0x800A93EC};        // countdown not running
inline constexpr guest::Global<float> kDespawnStart{0x800A93F0};
inline constexpr guest::Global<float> kDropUp{0x800A80D8};  // y of a drop's base direction
inline constexpr guest::Global<uint32_t> kActorInitWord =
    actor::item_data::kDefaultVisibility;                    // handed to actor_init, not read
inline constexpr guest::Global<float> kNoPoint{0x800A75E8};  // "none" index of a point search, below 0
inline constexpr guest::Global<float> kMarkerScale{0x800A75EC};
}  // namespace pool_data

}  // namespace game::world
