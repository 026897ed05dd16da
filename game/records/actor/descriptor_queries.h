// The records and game data of questions about an object through its descriptor and its flags: the guest words that the
// routines of game/actor/descriptor_queries.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

// Game data actor_shadow_radius reads (floats).
namespace shadow_data {

inline constexpr guest::Global<float> kShadowCreature{0x800A8090};    // kinds 1, 11 and 12
inline constexpr guest::Global<float> kShadowBox{0x800A8094};         // kind 2 without a shape
inline constexpr guest::Global<float> kShadowPooledItem{0x800A8098};  // kind 8 with +0x14 bit 0x1
inline constexpr guest::Global<float> kShadowOther{0x800A809C};       // every other kind
}  // namespace shadow_data

}  // namespace game::actor
