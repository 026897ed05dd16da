#include "tools/testcart/math_data.h"

#include <cmath>

#include "game/math/angle.h"
#include "game/math/matrix.h"
#include "game/math/mtx_build.h"
#include "game/math/quat.h"
#include "game/math/sdk_mtx.h"

namespace testcart {

namespace {

constexpr double kCoefficients[5] = {1.0, -0.16666659988168103, 0.008333075659120762, -0.000198102063732951,
                                     2.606978466149913e-06};
constexpr double kInvPi = 0x1.45f306dc9c883p-2;
constexpr double kPiHigh = 0x1.921fb6p+1;  // pi rounded to single: e * P is exact for every count
constexpr double kPiLow = -0x1.777a5cf72cecep-24;

}  // namespace

void write_trig_data(DataImageWriter d, float sin_out_of_range, float cos_out_of_range) {
  for (uint32_t i = 0; i < 5; i++) {
    d.put_f64(0x800AAC60 + 8 * i, kCoefficients[i]);
    d.put_f64(0x800AAD30 + 8 * i, kCoefficients[i]);
  }
  d.put_f64(0x800AAC88, kInvPi);
  d.put_f64(0x800AAC90, kPiHigh);
  d.put_f64(0x800AAC98, kPiLow);
  d.put_f32(kCosOutOfRange, cos_out_of_range);
  d.put_f64(0x800AACA8, 0.5);  // H
  d.put_f64(0x800AACB0, 0.0);  // Z
  d.put_f64(0x800AACB8, 0.5);  // Q: counts are taken after the quarter-period offset
  d.put_f64(kSinHalfPeriods, kInvPi);
  d.put_f64(0x800AAD60, kPiHigh);
  d.put_f64(0x800AAD68, kPiLow);
  d.put_f32(kSinOutOfRange, sin_out_of_range);
  d.put_f32(0x800AAD74, 0.5f);
  d.put_f32(0x800AAD78, 0.5f);
}

void write_print_tables(DataImageWriter d) {
  d.put_text(0x800AAF18, " +-#0");
  const int32_t bits[6] = {1, 2, 4, 8, 16, 0};
  for (uint32_t i = 0; i < 6; i++) d.put_u32(0x800AAF20 + 4 * i, static_cast<uint32_t>(bits[i]));
  d.put_text(0x800AAF38, "hlL");
  d.put_text(0x800B4630, "                                ");
  d.put_text(0x800B4654, "00000000000000000000000000000000");
  d.put_text(0x800B4678, "0123456789abcdef");
  d.put_text(0x800B468C, "0123456789ABCDEF");
}

void write_int64_data(DataImageWriter d) {
  d.put_f64(0x800AB538, 4294967296.0);
  d.put_f64(0x800AB540, 65536.0);
  d.put_f64(0x800AB548, 4294967296.0);
}

void write_acos_data(DataImageWriter d) {
  const uint32_t last = game::math::kAcosTableLast;
  for (uint32_t i = 0; i <= last; i++)
    d.put_f32(game::math::kAcosTable + 4 * i, static_cast<float>(std::acos(static_cast<double>(i) / last)));
  d.put_f32(0x800A7AD0, static_cast<float>(last));
  d.put_f32(0x800A7ACC, -static_cast<float>(last));
  d.put_f32(0x800A7AD4, static_cast<float>(M_PI));
  d.put_f32(0x800A7AD8, static_cast<float>(M_PI));
}

void write_matrix_units(DataImageWriter d) {
  namespace mb = game::math::mtx_build_data;
  for (uint32_t a : {mb::kIdentityOne, mb::kTranslationOne, mb::kScalingOne, mb::kRotationXOne, mb::kRotationYOne,
                     mb::kRotationZOne,
                     game::math::matrix_data::kInverseOne, game::math::matrix_data::kAffineOne,
                     game::math::quat_data::kMatrixOne, game::math::sdk_mtx_data::kLookAt.k1,
                     game::math::sdk_mtx_data::kLookAt.k2, game::math::sdk_mtx_data::kIdentityUnit})
    d.put_f32(a, 1.0f);
  d.put_f32(game::math::matrix_data::kFixedScale, 65536.0f);
  d.put_f32(game::math::sdk_mtx_data::kToFixedScale, 65536.0f);
  d.put_f32(game::math::sdk_mtx_data::kFromFixedScale, 1.0f / 65536.0f);
  d.put_f32(mb::kClampUpper, 32767.0f);
  d.put_f32(mb::kClampLower, -32768.0f);
}

}  // namespace testcart
