// The records and game data of weighted random pick over a bare pair list: the guest words that the routines of
// game/math/choice.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::math {

// One {value, weight} pair; a list ends with a pair whose value is -1 (its
// weight is not read).
struct ChoicePair {
  static constexpr guest::Field<int16_t> value{0x00};
  static constexpr guest::Field<int16_t> weight{0x02};
  static constexpr uint32_t size = 0x04;
};
static_assert(ChoicePair::weight.end() == ChoicePair::size);
inline constexpr int16_t kChoiceEnd = -1;

}  // namespace game::math
