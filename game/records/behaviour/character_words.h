// Family words of the character and collectable actors (types 101..104 and
// 1023): their controller words from +0x17C and the constants of the
// read-only data they read.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"

namespace game::behaviour::character {

using guest::ArrayField;
using guest::Field;
using guest::Global;

inline constexpr Field<float> activity_timer{0x17C};  // counted down by character_timer_update
inline constexpr Field<float> state_timer{0x190};     // counted down by the watch; the idle step leaves on it
inline constexpr Field<float> wall_timer{0x194};      // moves only in frames with a wall contact
inline constexpr Field<float> talk_timer{0x198};      // to the next line of a speaking character
inline constexpr ArrayField<float, 3> walk_point{0x1B0};

namespace data {

inline constexpr Global<float> wall_time{0x800AA2C0};
inline constexpr uint32_t kSteerBlock = 0x800AA2C4;  // the nine floats of the tilt and climb
inline constexpr Global<float> arrive_sq{0x800AA2E8};
inline constexpr Global<float> talk_base{0x800AA2EC};
inline constexpr Global<float> tilt_decay{0x800AA2F0};
inline constexpr Global<float> talk_stagger{0x800AA2F4};
inline constexpr Global<float> first_talk_base{0x800AA2F8};
inline constexpr Global<float> walk_arrive{0x800AA2FC};
inline constexpr Global<float> walk_time{0x800AA300};
inline constexpr Global<float> greet_range_sq{0x800AA304};
}  // namespace data

}  // namespace game::behaviour::character
