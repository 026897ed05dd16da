// Family words of the creatures: controller offsets from +0x17C that the
// creature behaviours keep (other families use the same words otherwise).
#pragma once

#include <cstdint>

#include "lib/guest/field.h"

namespace game::behaviour::creature {

inline constexpr guest::Field<uint32_t> reaction_flags{0x188};  // kReaction*

inline constexpr uint32_t kReactionPathEnd = 0x20;  // a sweeper's path cursor stopped at the path's start

}  // namespace game::behaviour::creature
