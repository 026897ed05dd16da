// The records and game data of menu values: the guest words that the routines of game/frontend/menu_values.h read and
// write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::frontend {

using guest::Field;

struct MenuValueSpec {
  static constexpr Field<uint32_t> label{0x00};  // text, 0 none
  static constexpr Field<int32_t> type{0x04};    // MenuValueType
  static constexpr Field<float> minimum{0x08};
  static constexpr Field<float> maximum{0x0C};
  static constexpr Field<float> step{0x10};
  static constexpr Field<float> divisor{0x14};  // shown as value / divisor
  static constexpr Field<uint32_t> get{0x18};   // (state) -> address of the value
  static constexpr uint32_t size = 0x1C;
};

enum MenuValueType : int32_t {
  kValueF32 = 0,
  kValueS32a = 1,
  kValueS32b = 2,
  kValueS8 = 3,
  kValueS16 = 4,
  kValueS32c = 5,
  kValueU8 = 6,
  kValueU16 = 7,
  kValueU32 = 8,  // any other type reads as 0.0 and stores nothing
};

// The texts menu_format_value prints: the result, and the number right after it.
namespace value_words {

inline constexpr uint32_t kResultText = 0x80105948;
inline constexpr uint32_t kResultTextSize = 64;
inline constexpr uint32_t kNumberText = kResultText + kResultTextSize;
inline constexpr uint32_t kNumberTextSize = 32;
}  // namespace value_words
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, value_words::kResultText,
                                          value_words::kResultTextSize + value_words::kNumberTextSize));

}  // namespace game::frontend
