/*
 * Writes the floating-point constants that the clip, sampling, decoding and bit-stream routines
 * read from the data image, then those of the math routines they call. The writer is passed on to
 * the math helpers for their trigonometry and arc cosine data, and the quaternion and angle-wrap
 * values follow. A routine run before this would work with whatever the image held.
 */
#include "tests/anim/support/anim_data.h"

#include <cmath>

#include "game/collision/anim_bits.h"
#include "game/collision/anim_clip.h"
#include "game/collision/anim_decode.h"
#include "game/collision/anim_sample.h"
#include "game/math/angle.h"
#include "game/math/quat.h"
#include "tests/math/support/data_image.h"

namespace animtest {

void write_anim_data(tftest::DataImageWriter d) {
  namespace c = game::collision;
  // Four routines' worth of heading scales sit at separate addresses, and all must hold the same
  // unit for headings to agree.
  for (uint32_t k : {c::anim_data::kHeadingScale, c::anim_data::kHeadingScaleLoop, c::anim_data::kHeadingScaleNew,
                     c::anim_data::kHeadingScaleYawAt})
    d.put_f32(k, kHeadingUnit);
  d.put_f32(c::anim_data::kTimeScale, 1.0f);
  d.put_f32(c::sample_data::kOne, 1.0f);
  d.put_f32(c::sample_data::kQuatScaleSample, kQuatUnit);
  d.put_f32(c::sample_data::kQuatScaleRefs, kQuatUnit);
  // A weight of 1 makes rotation smoothing a plain mean of the frames in its window.
  d.put_f32(c::decode_data::kSmoothWeight, 1.0f);
  // The rotation range is stored twice, and both copies have to match the range the stream writer
  // encodes against.
  d.put_f32(c::decode_data::kRotationLo, kRotationLo);
  d.put_f32(c::decode_data::kRotationHi, kRotationHi);
  d.put_f32(c::decode_data::kAllRotationLo, kRotationLo);
  d.put_f32(c::decode_data::kAllRotationHi, kRotationHi);
  d.put_f32(c::decode_data::kCurveK, 1.0f / 3.0f);
  d.put_f32(c::decode_data::kFlatFraction, kFlatFraction);
  d.put_f32(c::decode_data::kSegmentC1, 1.0f);
  d.put_f32(c::decode_data::kSegmentS1, 1.0f);
  d.put_f32(c::bits_data::kStreamRounding, 0.5f);
  d.put_f32(c::bits_data::kWriteRounding, 0.5f);
  d.put_f32(c::bits_data::kToleranceLimit, 1.0f);
  d.put_f32(c::bits_data::kToleranceBase, 1.0f);

  // What quat_slerp, quat_normalize, angle_lerp and angle_diff read.
  mathtest::write_trig_data(d);
  mathtest::write_acos_data(d);
  namespace m = game::math;
  d.put_f32(m::quat_data::kSlerpOne, 1.0f);
  d.put_f32(m::quat_data::kNormalizeOne, 1.0f);
  // Worked out in double and then narrowed, so each is the float nearest to its value. Angles are
  // kept between -pi and pi by adding or taking off one full turn.
  const float pi = static_cast<float>(M_PI), turn = static_cast<float>(2 * M_PI);
  d.put_f32(m::angle_data::kWrapLower, -pi);
  d.put_f32(m::angle_data::kWrapUpper, pi);
  for (uint32_t a : {m::angle_data::kWrapTurnUp, m::angle_data::kWrapTurnDown, m::angle_data::kDiffWay.turn_up,
                     m::angle_data::kDiffWay.turn_down, m::angle_data::kLerpWay.turn_up,
                     m::angle_data::kLerpWay.turn_down})
    d.put_f32(a, turn);
}

}  // namespace animtest
