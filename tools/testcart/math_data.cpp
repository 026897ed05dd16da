/*
 * Fills a data image with the constants and tables that the math routines read from fixed guest
 * addresses: trigonometry, number printing, 64-bit conversion, arc cosine, matrices, vectors and
 * random numbers. The functions do not call each other; each writes its own group through the
 * writer it is given, at addresses named by the game/math headers. The width of each put is part
 * of the layout, because a double fills eight bytes and a float four.
 */
#include "tools/testcart/math_data.h"

#include <cmath>

#include "game/math/angle.h"
#include "game/math/int64.h"
#include "game/math/matrix.h"
#include "game/math/mtx_build.h"
#include "game/math/print.h"
#include "game/math/quat.h"
#include "game/math/random.h"
#include "game/math/sdk_mtx.h"
#include "game/math/sdk_trig.h"
#include "game/math/vector.h"

namespace testcart {

namespace {

// Factors of 1, r^2, r^4, r^6 and r^8; the sum times r gives sin(r). At r = pi/2 the sum is about
// 0.63662, which is 2/pi, so the product comes to 1.
constexpr double kCoefficients[5] = {1.0, -0.16666659988168103, 0.008333075659120762, -0.000198102063732951,
                                     2.606978466149913e-06};
constexpr double kInvPi = 0x1.45f306dc9c883p-2;
// The single has 24 significant bits, which leaves 29 of a double's 53 for the count.
constexpr double kPiHigh = 0x1.921fb6p+1;  // pi rounded to single: e * P is exact for every count
// Pi minus kPiHigh, about -8.74e-8. It is negative because the rounded single lies above pi; the
// two parts must change together.
constexpr double kPiLow = -0x1.777a5cf72cecep-24;

}  // namespace

// Sine and cosine get the same coefficients and the same split of pi, since cosine is sine moved
// by a quarter period. The two out-of-range results are parameters so that a test can tell them
// apart from an ordinary 0.
void write_trig_data(DataImageWriter d, float sin_out_of_range, float cos_out_of_range) {
  for (uint32_t i = 0; i < 5; i++) {
    d.put_f64(game::math::sdk_trig_data::kCosCoefficients + 8 * i, kCoefficients[i]);
    d.put_f64(game::math::sdk_trig_data::kSinCoefficients + 8 * i, kCoefficients[i]);
  }
  d.put_f64(game::math::sdk_trig_data::kCosHalfPeriods, kInvPi);
  d.put_f64(game::math::sdk_trig_data::kCosPiHigh, kPiHigh);
  d.put_f64(game::math::sdk_trig_data::kCosPiLow, kPiLow);
  d.put_f32(kCosOutOfRange, cos_out_of_range);
  d.put_f64(game::math::sdk_trig_data::kCosHalf, 0.5);           // H
  d.put_f64(game::math::sdk_trig_data::kCosSignThreshold, 0.0);  // Z
  d.put_f64(game::math::sdk_trig_data::kCosCountOffset, 0.5);    // Q: counts are taken after the quarter-period offset
  d.put_f64(kSinHalfPeriods, kInvPi);
  d.put_f64(game::math::sdk_trig_data::kSinPiHigh, kPiHigh);
  d.put_f64(game::math::sdk_trig_data::kSinPiLow, kPiLow);
  d.put_f32(kSinOutOfRange, sin_out_of_range);
  // The sine's rounding halves are singles, while the cosine's 0.5 values above are doubles.
  d.put_f32(game::math::sdk_trig_data::kSinRoundUp, 0.5f);
  d.put_f32(game::math::sdk_trig_data::kSinRoundDown, 0.5f);
}

void write_print_tables(DataImageWriter d) {
  d.put_text(game::math::print_data::kFlagChars, " +-#0");
  // Parallel to the flag characters: space is 1, plus 2, minus 4, # 8 and the digit zero 16. The
  // sixth entry, 0, has no character. Reordering one table means reordering the other.
  const int32_t bits[6] = {1, 2, 4, 8, 16, 0};
  for (uint32_t i = 0; i < 6; i++) d.put_u32(game::math::print_data::kFlagBits + 4 * i, static_cast<uint32_t>(bits[i]));
  d.put_text(game::math::print_data::kQualifierChars, "hlL");
  d.put_text(game::math::print_data::kSpaces, "                                ");
  d.put_text(game::math::print_data::kZeros, "00000000000000000000000000000000");
  // Indexed by digit value: 11 gives b here and B in the upper-case table.
  d.put_text(game::math::print_data::kLowerDigits, "0123456789abcdef");
  d.put_text(game::math::print_data::kUpperDigits, "0123456789ABCDEF");
}

void write_int64_data(DataImageWriter d) {
  // 2^32, what a word with its top bit set lacks when read as signed: 0xFFFFFFFF reads as -1, and
  // adding 4294967296 gives 4294967295.
  d.put_f64(game::math::int64_data::kHighWordCorrection, 4294967296.0);
  d.put_f64(game::math::int64_data::kHalfWordScale, 65536.0);
  d.put_f64(game::math::int64_data::kLowWordCorrection, 4294967296.0);
}

void write_acos_data(DataImageWriter d) {
  const uint32_t last = game::math::kAcosTableLast;
  // The end is included, so the table has last + 1 entries. Entry 0 is acos(0) = pi/2, and the
  // last is acos(1) = 0, because i / last reaches exactly 1.
  for (uint32_t i = 0; i <= last; i++)
    d.put_f32(game::math::kAcosTable + 4 * i, static_cast<float>(std::acos(static_cast<double>(i) / last)));
  d.put_f32(game::math::angle_data::kAcosScale, static_cast<float>(last));
  // Converted before it is negated: last is unsigned, and -last would wrap to 4294966273.
  d.put_f32(game::math::angle_data::kAcosScaleNegative, -static_cast<float>(last));
  // For negative inputs acos(-x) = pi - acos(x): -0.5 times -1023 gives position 511.5, whose
  // angle is about 1.047, and pi minus that is 2.094.
  d.put_f32(game::math::angle_data::kAcosReflect, static_cast<float>(M_PI));
  d.put_f32(game::math::angle_data::kAcosReflectEnd, static_cast<float>(M_PI));
}

void write_matrix_units(DataImageWriter d) {
  namespace mb = game::math::mtx_build_data;
  // The constant 1 is stored once for each of these addresses, so a routine that reads a further
  // address needs its own entry here.
  for (uint32_t a : {mb::kIdentityOne,
                     mb::kTranslationOne,
                     mb::kScalingOne,
                     mb::kAxisOne,
                     mb::kRphOne,
                     mb::kFlattenOne,
                     mb::kRotationXOne,
                     mb::kRotationYOne,
                     mb::kRotationZOne,
                     mb::kProjectOne,
                     game::math::matrix_data::kInverseOne,
                     game::math::matrix_data::kAffineOne,
                     game::math::quat_data::kMatrixOne,
                     game::math::sdk_mtx_data::kLookAt.k2,
                     game::math::sdk_mtx_data::kIdentityUnit,
                     game::math::quat_data::kNormalizeOne,
                     game::math::quat_data::kSlerpOne,
                     game::math::quat_data::kNlerpSlerpOne,
                     game::math::quat_data::kNlerpUnit,
                     game::math::quat_data::kDirUnit,
                     game::math::quat_data::kDirAxisUnit,
                     game::math::quat_data::kTurnWhole})
    d.put_f32(a, 1.0f);
  d.put_f32(game::math::quat_data::kDirHalf, 0.5f);
  // 16.16 fixed point: 1.5 becomes 98304, or 0x00018000.
  d.put_f32(game::math::matrix_data::kFixedScale, 65536.0f);
  d.put_f32(game::math::sdk_mtx_data::kToFixedScale, 65536.0f);
  // A power of two, so the reciprocal is exact in a float and scaling there and back adds no
  // rounding of its own.
  d.put_f32(game::math::sdk_mtx_data::kFromFixedScale, 1.0f / 65536.0f);
  // The bounds are the range of a signed 16-bit integer, which is the whole part of a 16.16
  // number.
  d.put_f32(mb::kClampUpper, 32767.0f);
  d.put_f32(mb::kClampLower, -32768.0f);
  // The projections, float and fixed alike: the ortho box maps to -1..1
  // (depth reversed), the perspective takes half of fovy in degrees.
  namespace sm = game::math::sdk_mtx_data;
  // The look-at normalises its view direction negated, as the console SDK's does: positive z lies behind the
  // eye. The view's fixed look-at from the origin toward +z then turns the camera half round, back to the way
  // its culling pyramid looks; with +1 the scene was drawn from behind the player.
  for (const sm::LookAtConstants& k : {sm::kLookAt, sm::kFixedLookAt}) d.put_f32(k.k1, -1.0f), d.put_f32(k.k2, 1.0f);
  for (const sm::OrthoConstants& k : {sm::kOrtho, sm::kFixedOrtho}) {
    d.put_f32(k.one, 1.0f);
    d.put_f32(k.xy, 2.0f);
    // The minus sign is what reverses depth; x and y use +2, as the box is 2 wide from -1 to 1.
    d.put_f32(k.z, -2.0f);
  }
  for (const sm::PerspectiveConstants& k : {sm::kPerspective, sm::kFixedPerspective}) {
    // Degrees to radians, then halved by angle2: a fovy of 60 becomes 1.0472 and then 0.5236.
    d.put_f32(k.angle1, static_cast<float>(M_PI / 180.0));
    d.put_f32(k.angle2, 0.5f);
    d.put_f32(k.w, -1.0f);
    d.put_f32(k.min_sum, 2.0f);  // near + far at or below it: the largest normalisation
    // 2 * 65536, to be divided by near + far: a sum of 4000 gives 32.768. A sum of 2 would give
    // 65536, one more than 16 bits hold.
    d.put_f32(k.numerator, 131072.0f);
    d.put_f32(k.threshold, 2147483648.0f);
  }
}

void write_vector_and_random_data(DataImageWriter d) {
  d.put_f32(game::math::vector_data::kUnitLength, 1.0f);
  // The largest 15-bit sample, 32767, gives 0.99997, so 1 is not reached.
  d.put_f32(game::math::random_data::kFloatScale, 1.0f / 32768.0f);
  d.put_f32(game::math::random_data::kLerpScale, 1.0f / 10000.0f);
  d.put_f32(game::math::random_data::kLerpOne, 1.0f);
}

}  // namespace testcart
