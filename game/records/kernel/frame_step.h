// The time step of the current frame. The kernel's frame timing writes it
// once per frame before the frame's update and draw run; every per-frame
// rate of the game is multiplied by it, read afresh by each user.
#pragma once

#include <cstdint>

namespace game::kernel {

inline constexpr uint32_t kFrameStep = 0x800AB6B8;  // float: retraces of the frame x 15 / the rate base

}  // namespace game::kernel
