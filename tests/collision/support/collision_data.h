// Offers: the values of the game's data image that the collision mesh
// queries read, and those of the math routines they call.
//
// Our own plausible choices, not the game's: edge ends 1, 2, 0; vertex
// scale 1; null floor normals and up vectors (0, 1, 0), null ceiling
// normals (0, -1, 0); vertical-plane factors 1/3 (the mean height); crossing
// limits 1, misses 0, a parallel segment -1; steep at or below cos 60
// degrees; cosine clamps [0, 1]; half-angle factors 1/2, edge tilt 1/4;
// edge-normal length 1; midpoint 1/2.
// Tests that tell two constants apart write their own over these.
#pragma once

#include "tests/support/data_image.h"

namespace colltest {

void write_collision_data(tftest::DataImageWriter d);

// The values above that tests compare with.
inline constexpr float kVertical = 1.0f / 3.0f;
inline constexpr float kSteepCosine = 0.5f;

}  // namespace colltest
