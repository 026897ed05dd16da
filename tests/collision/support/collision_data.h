// Offers: the values of the game's data image that the collision mesh
// queries read (tools/testcart's, which the test cartridge writes too), and
// those of the math routines they call. Tests that tell two constants apart
// write their own over these.
#pragma once

#include "game/math/mtx_build.h"
#include "game/math/vector.h"
#include "tests/math/support/data_image.h"
#include "tests/support/data_image.h"
#include "tools/testcart/collision_data.h"

namespace colltest {

inline void write_collision_data(tftest::DataImageWriter d) {
  mathtest::write_trig_data(d);
  mathtest::write_acos_data(d);
  d.put_f32(game::math::vector_data::kUnitLength, 1.0f);
  d.put_f32(game::math::mtx_build_data::kRotationYOne, 1.0f);
  testcart::write_collision_data(d);
}

// The values that tests compare with.
inline constexpr float kVertical = testcart::kCollisionVertical;
inline constexpr float kSteepCosine = testcart::kSteepCosine;

}  // namespace colltest
