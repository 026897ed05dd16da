// The records and game data of PathCursor: the guest words that the routines of game/behaviour/path_cursor.h read and
// write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::behaviour {

struct PathCursor {
  static constexpr guest::Field<int8_t> state{0x00};   // kPathCursor*; other values do nothing
  static constexpr guest::Field<uint8_t> path{0x01};   // entry of the point-set block
  static constexpr guest::Field<int16_t> index{0x02};  // current point; may lie outside the path
  static constexpr uint32_t size = 0x04;
};
static_assert(PathCursor::index.end() == PathCursor::size);

inline constexpr int8_t kPathCursorStopped = 0;
inline constexpr int8_t kPathCursorForward = 1;
inline constexpr int8_t kPathCursorStarted = 2;  // steps forward
inline constexpr int8_t kPathCursorBackward = 3;
inline constexpr int8_t kPathCursorBackward4 = 4;  // steps like kPathCursorBackward

// The slot-0 behaviour whose followers stop at the start of a bouncing path
// (raising creature::kReactionPathEnd) instead of turning round.
inline constexpr uint8_t kBehaviourSweeper = 12;

}  // namespace game::behaviour
