// Offers: the data-image values the animation routines read, and what they
// need of the math library's (trigonometry, arc cosine, quaternion and
// angle-wrap constants).
//
// The values are our choice: headings in 1/65536 of a turn, quaternion
// constants in 1/16384, rotation bounds -1 .. 1, K = 1/3, W = 1, C1 = S1 = 1.
#pragma once

#include "tests/support/data_image.h"

namespace animtest {

inline constexpr float kHeadingUnit = 6.28318530717958647692f / 65536.0f;  // K_h
inline constexpr float kQuatUnit = 1.0f / 16384.0f;                      // K_q
inline constexpr float kFlatFraction = 0.5f;                             // Cz
inline constexpr float kRotationLo = -1.0f;
inline constexpr float kRotationHi = 1.0f;

void write_anim_data(tftest::DataImageWriter d);

}  // namespace animtest
