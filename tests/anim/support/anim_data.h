// Offers: the data-image values the animation routines read (tools/testcart's,
// which the test cartridge writes too), and what they need of the math
// library's (trigonometry, arc cosine, quaternion and angle-wrap constants).
#pragma once

#include <cmath>

#include "game/math/angle.h"
#include "game/math/quat.h"
#include "tests/math/support/data_image.h"
#include "tests/support/data_image.h"
#include "tools/testcart/collision_data.h"

namespace animtest {

using testcart::kFlatFraction;
using testcart::kHeadingUnit;
using testcart::kQuatUnit;
using testcart::kRotationHi;
using testcart::kRotationLo;

inline void write_anim_data(tftest::DataImageWriter d) {
  testcart::write_anim_data(d);
  // What quat_slerp, quat_normalize, angle_lerp and angle_diff read.
  mathtest::write_trig_data(d);
  mathtest::write_acos_data(d);
  namespace m = game::math;
  d.put_f32(m::quat_data::kSlerpOne, 1.0f);
  d.put_f32(m::quat_data::kNormalizeOne, 1.0f);
  const float pi = static_cast<float>(M_PI), turn = static_cast<float>(2 * M_PI);
  d.put_f32(m::angle_data::kWrapLower, -pi);
  d.put_f32(m::angle_data::kWrapUpper, pi);
  for (uint32_t a :
       {m::angle_data::kWrapTurnUp, m::angle_data::kWrapTurnDown, m::angle_data::kDiffWay.turn_up,
        m::angle_data::kDiffWay.turn_down, m::angle_data::kLerpWay.turn_up, m::angle_data::kLerpWay.turn_down})
    d.put_f32(a, turn);
}

}  // namespace animtest
