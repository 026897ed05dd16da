// The results screen's words that the spoken lines of the results read and
// write: the ranking (best first) and the flags of its two lines.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"

namespace game::frontend {

// An 18-byte ranking entry; only the field the lines read.
struct ResultEntry {
  static constexpr guest::Field<int8_t> row{0x03};  // roster row of its character
};

namespace results {
inline constexpr guest::Global<uint32_t> line102_allowed{0x800C1A18};
inline constexpr guest::Global<int32_t> line103_awaited{0x800C1A20};  // the screen waits while it is set
inline constexpr guest::Global<float> line103_time{0x800C1A24};       // counted down by the screen
inline constexpr guest::Global<uint32_t> line102_owner{0x800C61BC};   // World +0x173C, the owner of line 102's sound
inline constexpr guest::Global<int32_t> ranked_count{0x801066A0};
inline constexpr uint32_t kRankedEntries = 0x801066A8;              // ResultEntry addresses, best first
}  // namespace results

}  // namespace game::frontend
