// The records and game data of the console SDK's matrix routines: the guest words that the routines of
// game/math/sdk_mtx.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::math {

// Constants of the game's data image that the routines of sdk_mtx.cpp read.
namespace sdk_mtx_data {

inline constexpr uint32_t kIdentityUnit = 0x800AACD8;    // float: diagonal of mtxf_identity and the builders' start
inline constexpr uint32_t kToFixedScale = 0x800AACDC;    // float: float to s15.16
inline constexpr uint32_t kFromFixedScale = 0x800AACE0;  // float: s15.16 to float
inline constexpr uint32_t kFixedIdentityUnit = 0x800AACD0;
inline constexpr uint32_t kFixedIdentityScale = 0x800AACD4;

// Numerators of the view-direction normalisation (K1) and of the other two
// (K2, also element 15).
struct LookAtConstants {
  uint32_t k1, k2;
};
inline constexpr LookAtConstants kLookAt{0x800AACC8, 0x800AACCC};
inline constexpr LookAtConstants kFixedLookAt{0x800AACC0, 0x800AACC4};

// Element 15; numerator of elements 0 and 5; numerator of element 10.
struct OrthoConstants {
  uint32_t one, xy, z;
};
inline constexpr OrthoConstants kOrtho{0x800AACF4, 0x800AACF8, 0x800AACFC};
inline constexpr OrthoConstants kFixedOrtho{0x800AACE8, 0x800AACEC, 0x800AACF0};

// The two factors turning fovy into the angle whose cotangent is taken,
// element 11, and the normalisation's minimum sum, numerator and
// unsigned-conversion threshold.
struct PerspectiveConstants {
  uint32_t angle1, angle2, w, min_sum, numerator, threshold;
};
inline constexpr PerspectiveConstants kPerspective{0x800AAD18, 0x800AAD1C, 0x800AAD20,
                                                   0x800AAD24, 0x800AAD28, 0x800AAD2C};
inline constexpr PerspectiveConstants kFixedPerspective{0x800AAD00, 0x800AAD04, 0x800AAD08,
                                                        0x800AAD0C, 0x800AAD10, 0x800AAD14};
}  // namespace sdk_mtx_data

}  // namespace game::math
