// The records and game data of the game's formatted printing: the guest words that the routines of game/math/print.h
// read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::math {

// The engine's record of one conversion, on the engine's guest stack frame;
// the 32-byte prefix buffer follows it, and a number's digits are written
// into that buffer right after the prefix.
struct PrintField {
  static constexpr guest::Field<int64_t> value{0x00};         // integer conversions
  static constexpr guest::Field<double> value_f64{0x00};      // floating-point conversions
  static constexpr guest::Field<uint32_t> text{0x08};         // address of the converted text
  static constexpr guest::Field<int32_t> prefix_len{0x0C};    // sign, 0 or 0x in the prefix buffer
  static constexpr guest::Field<int32_t> prefix_zeros{0x10};  // zeroes after the prefix
  static constexpr guest::Field<int32_t> text_len{0x14};
  static constexpr guest::Field<int32_t> text_zeros{0x18};  // never set by this engine's conversions
  static constexpr guest::Field<int32_t> tail_len{0x1C};    // second text part right after the text; never set
  static constexpr guest::Field<int32_t> tail_zeros{0x20};  // never set
  static constexpr guest::Field<int32_t> precision{0x24};   // -1 when none
  static constexpr guest::Field<int32_t> width{0x28};
  static constexpr guest::Field<int32_t> count{0x2C};      // characters sent so far (for %n)
  static constexpr guest::Field<uint32_t> flags{0x30};     // PrintFlag bits
  static constexpr guest::Field<uint8_t> qualifier{0x34};  // 0, 'h', 'l' or 'L' (also for "ll")
  static constexpr uint32_t size = 0x38;
  static constexpr uint32_t prefix_buffer_size = 32;
};
static_assert(PrintField::qualifier.end() <= PrintField::size);

enum PrintFlag : uint32_t {
  kPrintSpace = 1,
  kPrintPlus = 2,
  kPrintLeft = 4,
  kPrintAlternate = 8,
  kPrintZero = 16,
};

// Constants of the game's data image that the routines of print.cpp read.
namespace print_data {

inline constexpr uint32_t kFlagChars = 0x800AAF18;       // " +-#0", 0-terminated
inline constexpr uint32_t kFlagBits = 0x800AAF20;        // s32 PrintFlag of each flag character
inline constexpr uint32_t kQualifierChars = 0x800AAF38;  // "hlL", 0-terminated
inline constexpr uint32_t kSpaces = 0x800B4630;          // 32 spaces
inline constexpr uint32_t kZeros = 0x800B4654;           // 32 zero characters
inline constexpr uint32_t kLowerDigits = 0x800B4678;     // "0123456789abcdef"
inline constexpr uint32_t kUpperDigits = 0x800B468C;     // "0123456789ABCDEF"
}  // namespace print_data

}  // namespace game::math
