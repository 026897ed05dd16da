// The world's per-View drawing: the level cells (cells_draw.cpp) and the draw
// lists that follow them (draw_lists.cpp). Both append to the World's
// depth-sorted list, whose records start with their kind byte.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::world {

// Records that need depth sorting: actor flag (Actor::flags), instance flag
// (kInstanceDepthSorted) and world item flag (WorldItem::flags).
inline constexpr uint32_t kActorDepthSorted = 0x4;
inline constexpr uint16_t kItemDepthSorted = 0x20;

// Clip ratios of the passes: 1 or 2 for the cells, 3 for actors and the shared sub-list.
inline constexpr int32_t kClipRatioNear = 1;
inline constexpr int32_t kClipRatioDefault = 2;
inline constexpr int32_t kClipRatioWide = 3;
inline constexpr uint32_t kPlayerNearClip = 0x100;  // Player::state_value bit of the first Player: clip ratio 1

}  // namespace game::world
