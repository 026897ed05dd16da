// The records and game data of hits, item drops and spawned objects: the guest words that the routines of
// game/actor/hit_records.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

// Five words, usually on the caller's stack.
struct HitRecord {
  static constexpr guest::Field<uint32_t> source{0x00};  // the hitting actor or player body; 0 the environment
  // The hit kind the hooks tell hits apart by (2, 4, 5, 6, 20, 80, an area's
  // hazard kind); actor_resize_double doubles it and some hooks read it as
  // the damage.
  static constexpr guest::Field<int32_t> kind{0x04};
  static constexpr guest::Field<float> amount{0x08};    // 0.0 for kinds without one
  static constexpr guest::Field<uint32_t> flags{0x0C};  // 0x80000 on every hit of constant arguments
  static constexpr guest::Field<uint32_t> extra{0x10};
  static constexpr uint32_t size = 0x14;
};
static_assert(HitRecord::extra.end() == HitRecord::size);

// Item tables: 8-byte entries up to the first whose mask is 0.
struct ItemDrop {
  static constexpr guest::Field<uint32_t> mask{0x00};
  static constexpr guest::Field<uint32_t> item_id{0x04};
  static constexpr uint32_t size = 0x08;
};

// Game data read here.
namespace drop_data {

inline constexpr uint32_t kDropTable = 0x800AE51C;                // actor_drop_items' ItemDrop table
inline constexpr guest::Global<float> kDropValueLow{0x800A8A1C};  // actor_drop_items' random value range
inline constexpr guest::Global<float> kDropValueHigh{0x800A8A20};
inline constexpr guest::Global<float> kFromValueLow{0x800A8A84};  // actor_drop_items_from's
inline constexpr guest::Global<float> kFromValueHigh{0x800A8A88};
inline constexpr guest::Global<float> kSpawnIdentityW{0x800A8A78};  // orientation of objects spawned from non-actors
}  // namespace drop_data

}  // namespace game::actor
