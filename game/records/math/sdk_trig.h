// The records and game data of the console SDK's single-precision sine: the guest words that the routines of
// game/math/sdk_trig.h read and write.
#pragma once

#include "lib/guest/guest.h"

namespace game::math {

// Constants of the game's data image that the routines of sdk_trig.cpp read.
namespace sdk_trig_data {

// Five-entry double tables; entry 0 is not read, entries 1..4 are S1..S4.
inline constexpr uint32_t kCosCoefficients = 0x800AAC60;
inline constexpr uint32_t kCosHalfPeriods = 0x800AAC88;    // double R: |x| to half periods
inline constexpr uint32_t kCosPiHigh = 0x800AAC90;         // double P: half period, high part
inline constexpr uint32_t kCosPiLow = 0x800AAC98;          // double p: half period, low part
inline constexpr uint32_t kCosOutOfRange = 0x800AACA0;     // float result for |x| >= 2^28, inf, NaN
inline constexpr uint32_t kCosHalf = 0x800AACA8;           // double H: offset and rounding half
inline constexpr uint32_t kCosSignThreshold = 0x800AACB0;  // double Z
inline constexpr uint32_t kCosCountOffset = 0x800AACB8;    // double Q subtracted from the count

inline constexpr uint32_t kSinCoefficients = 0x800AAD30;
inline constexpr uint32_t kSinHalfPeriods = 0x800AAD58;  // double R'
inline constexpr uint32_t kSinPiHigh = 0x800AAD60;       // double P'
inline constexpr uint32_t kSinPiLow = 0x800AAD68;        // double p'
inline constexpr uint32_t kSinOutOfRange = 0x800AAD70;   // float result for |x| >= 2^28, inf, NaN
inline constexpr uint32_t kSinRoundUp = 0x800AAD74;      // float half added to a non-negative count
inline constexpr uint32_t kSinRoundDown = 0x800AAD78;    // float half subtracted from a negative count
}  // namespace sdk_trig_data

}  // namespace game::math
