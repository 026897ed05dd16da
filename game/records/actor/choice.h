// The records and game data of the weighted choice: the guest words that the routines of game/actor/choice.h read and
// write.
#pragma once

#include <cstdint>

#include "game/records/math/choice.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::actor {

// Usually on the caller's stack. The slot after the last pair is room for
// the -1 that choice_pick writes there, so a full list needs pair 24's value.
struct WeightedChoice {
  static constexpr guest::Field<int16_t> count{0x00};
  static constexpr uint32_t pairs = 0x02;  // math::ChoicePair records
  static constexpr int16_t capacity = 24;
  static constexpr uint32_t size = 100;
};
static_assert(WeightedChoice::pairs + WeightedChoice::capacity * math::ChoicePair::size +
                  math::ChoicePair::weight.off ==
              WeightedChoice::size);

}  // namespace game::actor
