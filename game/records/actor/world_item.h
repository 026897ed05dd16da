// The records and game data of world items: the guest words that the routines of game/actor/world_item.h read and
// write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

using guest::ArrayField;
using guest::Field;

struct WorldItem {
  static constexpr Field<uint8_t> kind{0x00};  // kRecordWorldItem
  static constexpr Field<uint16_t> type_index{0x02};
  static constexpr ArrayField<float, 3> position{0x04};
  static constexpr Field<uint32_t> floor{0x10};  // CollisionTriangle, 0 none
  static constexpr Field<uint32_t> descriptor{0x14};
  static constexpr ArrayField<float, 3> velocity{0x18};        // pooled items; 0 for the level's
  static constexpr ArrayField<uint32_t, 4> drift_words{0x24};  // drift velocity and support, cleared at a pool spawn
  static constexpr Field<uint32_t> model_key{0x34};            // a 24-byte resource naming the model
  static constexpr uint32_t matrices = 0x38;                   // MtxFixed by frame parity
  static constexpr uint32_t shadow_matrices = 0xB8;            // MtxFixed by frame parity
  static constexpr Field<float> unk_138{0x138};                // 0 at a pool spawn
  static constexpr Field<float> unk_13c{0x13C};                // a game constant at a pool spawn
  static constexpr Field<float> unk_140{0x140};
  static constexpr Field<float> heading{0x144};
  static constexpr Field<float> unk_148{0x148};
  static constexpr ArrayField<float, 6> box{0x14C};       // min x, y, z, max x, y, z
  static constexpr Field<float> scale{0x164};             // grows in from the initial scale
  static constexpr Field<float> lift{0x168};              // added to y when drawn
  static constexpr Field<uint16_t> flags{0x16C};          // kItem*; the rest from the placement
  static constexpr Field<uint16_t> persist_index{0x16E};  // of the item in its level
  static constexpr Field<float> grow_time{0x170};
  static constexpr Field<float> spin{0x174};  // per frame, descriptor kind 14
  static constexpr uint32_t light = 0x178;    // 24-byte light sample
  static constexpr uint32_t light_copy = 0x190;
  static constexpr Field<uint32_t> visibility{0x1A8};   // ANDed with a View's region mask
  static constexpr Field<uint8_t> matrix_stamp{0x1AC};  // frame counter's low byte at the last build
  static constexpr Field<uint8_t> update_stamp{0x1AD};
  static constexpr uint32_t size = 0x1B0;
};
static_assert(WorldItem::light + 24 == WorldItem::light_copy);
static_assert(WorldItem::light_copy + 24 == WorldItem::visibility.off);
static_assert(WorldItem::matrices + 2 * 64 == WorldItem::shadow_matrices);

// Item flags (+0x16C).
inline constexpr uint16_t kItemTaken = 0x1;
inline constexpr uint16_t kItemInitialised = 0x2;
inline constexpr uint16_t kItemPooled = 0x8;
inline constexpr uint16_t kItemGrowing = 0x10;
inline constexpr uint16_t kItemDrawFlag = 0x100;  // handed to the model draw, cleared at each matrix build

// Level data, 32 bytes each.
struct ItemPlacement {
  static constexpr Field<uint32_t> visibility{0x00};
  static constexpr ArrayField<float, 3> position{0x04};
  static constexpr Field<float> radius{0x10};
  static constexpr Field<uint16_t> type_index{0x14};
  static constexpr Field<uint16_t> floor_index{0x16};  // kNoItemFloor none
  static constexpr Field<uint16_t> flags{0x18};
  static constexpr Field<uint16_t> persist_index{0x1A};
  static constexpr Field<uint16_t> descriptor_index{0x1C};
  static constexpr Field<int8_t> heading{0x1E};  // level byte angle units
  static constexpr uint32_t size = 0x20;
};
inline constexpr uint16_t kNoItemFloor = 0xFFFF;

// Game data read here.
namespace item_data {

inline constexpr guest::Global<float> kHeadingUnit{0x800A8118};
inline constexpr guest::Global<float> kInitialScale{0x800A811C};
inline constexpr guest::Global<float> kLightHeight{0x800A8120};  // part of the collision height
// Shadow size: min(r k1, r k1 - dy k2) < 0 gives none, else min(r k3, r k3 - dy k4).
inline constexpr guest::Global<float> kShadowK1{0x800A8124};
inline constexpr guest::Global<float> kShadowK2{0x800A8128};
inline constexpr guest::Global<float> kShadowK3{0x800A812C};
inline constexpr guest::Global<float> kShadowK4{0x800A8130};
// Grow-in: timer rate, timer end, timer to scale, final scale; the update's
// set and the stand-alone grow step's.
struct GrowConstants {
  guest::Global<float> rate, end, factor, final_scale;
};
inline constexpr GrowConstants kGrowUpdate{{0x800A8158}, {0x800A815C}, {0x800A8160}, {0x800A8164}};
inline constexpr GrowConstants kGrowStep{{0x800A8168}, {0x800A816C}, {0x800A8170}, {0x800A8174}};
// Visibility mask of an item without a floor; also the word the pools hand
// actor_init, which does not read it.
inline constexpr guest::Global<uint32_t> kDefaultVisibility{0x800B22A0};
inline constexpr float kFarthest = 20000.0f;  // positions drawn are cut to this distance from the origin
inline constexpr int32_t kShadowAlpha = 150;
}  // namespace item_data

}  // namespace game::actor
