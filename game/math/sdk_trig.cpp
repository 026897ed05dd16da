// The console SDK's cosf, sinf and sqrtf: guest 0x002997A0 .. 0x0029A738.
// Coefficients, reduction factors and out-of-range results come from the
// game's data, so results match the game's bit for bit: double steps are
// IEEE double, float steps IEEE single, one operation at a time.
#include "game/math/sdk_trig.h"

#include <bit>
#include <cmath>

#include "lib/guest/numeric.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"

namespace game::math {

using guest::Guest;

namespace {

using namespace sdk_trig_data;

// S2..S4 part of the odd polynomial in double: ((S4 r2 + S3) r2 + S2) r2.
double poly_tail(const Guest& g, uint32_t table, double r2) {
  double u = g.f64(table + 32) * r2;
  u = (g.f64(table + 24) + u) * r2;
  return (g.f64(table + 16) + u) * r2;
}

}  // namespace

/// 0x002997A0: cosine as the sine of |x| reduced by the nearest whole number
/// of half periods after an offset; odd counts flip the sign. Even bit for
/// bit. Stores x's bits in the caller's argument slot 0(sp).
float cosf(Guest& g, float x) {
  const uint32_t bits = std::bit_cast<uint32_t>(x);
  g.write_u32(g.sp(), bits);
  if (((bits >> 23) & 0xFFu) >= 155) return g.f32(kCosOutOfRange);
  const double half = g.f64(kCosHalf);
  const double d = static_cast<double>(std::fabs(x));
  const double t = d * g.f64(kCosHalfPeriods) + half;
  const int32_t n = g.f64(kCosSignThreshold) <= t ? guest::f64_to_s32(t + half) : guest::f64_to_s32(t - half);
  const double e = static_cast<double>(n) - g.f64(kCosCountOffset);
  const double r = (d - e * g.f64(kCosPiHigh)) - e * g.f64(kCosPiLow);
  const double r2 = r * r;
  const double u = poly_tail(g, kCosCoefficients, r2);
  const double r3 = r2 * r;
  const double y = (g.f64(kCosCoefficients + 8) + u) * r3 + r;
  float f = static_cast<float>(y);
  if (n & 1) f = -f;
  return f;
}
GUEST_ROUTINE(cosf);

/// 0x0029A5B8: sine; |x| < 1.5 uses the odd polynomial directly (|x| < 2^-12
/// returns x itself), larger ones reduce by the nearest whole number of half
/// periods, rounding the reduced argument to single twice. Stores x's bits
/// in the caller's argument slot 0(sp).
float sinf(Guest& g, float x) {
  const uint32_t bits = std::bit_cast<uint32_t>(x);
  g.write_u32(g.sp(), bits);
  const uint32_t k = (bits >> 22) & 0x1FFu;  // exponent field and the top fraction bit
  if (k < 255) {
    if (k < 230) return x;
    const float x2 = x * x;
    const double u = poly_tail(g, kSinCoefficients, static_cast<double>(x2));
    const float x3 = x2 * x;
    const float q = static_cast<float>(g.f64(kSinCoefficients + 8) + u);
    return x3 * q + x;
  }
  if (k >= 310) return g.f32(kSinOutOfRange);
  const double d = static_cast<double>(x);
  const float t = static_cast<float>(d * g.f64(kSinHalfPeriods));
  const float rounded = t >= 0.0f ? t + g.f32(kSinRoundUp) : t - g.f32(kSinRoundDown);
  const int32_t n = guest::f32_to_s32(rounded);
  const double e = static_cast<double>(n);
  const float high_removed = static_cast<float>(d - e * g.f64(kSinPiHigh));
  const float r = static_cast<float>(static_cast<double>(high_removed) - e * g.f64(kSinPiLow));
  const float r2 = r * r;
  const double u = poly_tail(g, kSinCoefficients, static_cast<double>(r2));
  const float r3 = r2 * r;
  const float q = static_cast<float>(g.f64(kSinCoefficients + 8) + u);
  float y = r3 * q + r;
  if (n & 1) y = -y;
  return y;
}
GUEST_ROUTINE(sinf);

/// 0x0029A738: the correctly rounded single square root (-0 gives -0, a
/// negative x a NaN).
float sqrtf(Guest&, float x) { return std::sqrt(x); }
GUEST_ROUTINE(sqrtf);

}  // namespace game::math
