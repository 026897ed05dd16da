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

inline constexpr guest::Global<uint32_t> line102_allowed{0x800C1A18};  // the clear winner: the top two scores differ
inline constexpr guest::Global<int32_t> clear_loser{0x800C1A1C};       // the bottom two differ; picks the ending
inline constexpr guest::Global<int32_t> line103_awaited{0x800C1A20};   // the screen waits while it is set
inline constexpr guest::Global<float> line103_time{0x800C1A24};        // counted down by the screen
inline constexpr guest::Global<uint32_t> line102_owner{0x800C61BC};    // World +0x173C, the owner of line 102's sound
inline constexpr guest::Global<int32_t> ranked_count{0x801066A0};
inline constexpr uint32_t kRankedEntries = 0x801066A8;  // ResultEntry addresses, best first
inline constexpr uint32_t kRankRows = 0x801066B8;       // RankRow per character on the stage
inline constexpr uint32_t kMaxRanked = 4;
static_assert(kRankedEntries + 4 * kMaxRanked == kRankRows);
}  // namespace results

// One character placed on the results stage.
struct RankRow {
  static constexpr guest::Field<int32_t> rank{0x00};    // dense: equal scores share one
  static constexpr guest::Field<int32_t> lift{0x04};    // added under its pedestal
  static constexpr guest::Field<uint32_t> actor{0x08};  // 0 when none was spawned
  static constexpr uint32_t size = 12;
};

// The game's data the results screen reads.
namespace results_data {

inline constexpr uint32_t kTitle = 0x800BCDF8;
inline constexpr uint32_t kRankLabels = 0x800BCE00;   // 4-byte texts by rank
inline constexpr uint32_t kRankLabels2 = 0x800BCE10;  // second labels by rank
inline constexpr uint32_t kScoreSingular = 0x800BCE20;
inline constexpr uint32_t kScorePlural = 0x800BCE28;
inline constexpr uint32_t kEndTitles[3] = {0x800BCE7C, 0x800BCE90, 0x800BCE9C};  // by end reason 1..3
inline constexpr uint32_t kStageLift = 0x800AFF36;  // s16 per model type: which lift placement (id 200 + it)
}  // namespace results_data

}  // namespace game::frontend
