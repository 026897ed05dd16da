/*
 * Fills guest memory with the constants and tables that the math routines read from fixed
 * addresses. Each writer covers one group of routines and keeps no state, so a fixture calls the
 * ones it needs before its first guest call, and a second call simply overwrites the same words.
 * Sine and cosine have separate copies of the same coefficients and of pi split into two parts.
 */
#include "tests/math/data_image.h"

#include <cmath>
#include <cstring>

#include "game/math/angle.h"

namespace mathtest {

namespace {

constexpr double kCoefficients[5] = {1.0, -0.16666659988168103, 0.008333075659120762, -0.000198102063732951,
                                     2.606978466149913e-06};
constexpr double kInvPi = 0x1.45f306dc9c883p-2;
constexpr double kPiHigh = 0x1.921fb6p+1;  // pi rounded to single: e * P is exact for every count
// This is pi minus kPiHigh, negative because the rounded value is too large. Subtracting the two
// parts in turn keeps digits that a single constant would lose.
constexpr double kPiLow = -0x1.777a5cf72cecep-24;

void write_string(guest::Guest& g, uint32_t addr, const char* s) {
  // The bound i <= n also copies the terminating zero.
  for (size_t i = 0, n = std::strlen(s); i <= n; i++) g.write_u8(addr + static_cast<uint32_t>(i), static_cast<uint8_t>(s[i]));
}

}  // namespace

void write_trig_data(guest::Guest& g, float sin_out_of_range, float cos_out_of_range) {
  for (uint32_t i = 0; i < 5; i++) {
    g.write_f64(0x800AAC60 + 8 * i, kCoefficients[i]);
    g.write_f64(0x800AAD30 + 8 * i, kCoefficients[i]);
  }
  g.write_f64(0x800AAC88, kInvPi);
  g.write_f64(0x800AAC90, kPiHigh);
  g.write_f64(0x800AAC98, kPiLow);
  g.write_f32(kCosOutOfRange, cos_out_of_range);
  g.write_f64(0x800AACA8, 0.5);  // H
  g.write_f64(0x800AACB0, 0.0);  // Z
  g.write_f64(0x800AACB8, 0.5);  // Q: counts are taken after the quarter-period offset
  g.write_f64(kSinHalfPeriods, kInvPi);
  g.write_f64(0x800AAD60, kPiHigh);
  g.write_f64(0x800AAD68, kPiLow);
  g.write_f32(kSinOutOfRange, sin_out_of_range);
  g.write_f32(0x800AAD74, 0.5f);
  g.write_f32(0x800AAD78, 0.5f);
}

void write_print_tables(guest::Guest& g) {
  write_string(g, 0x800AAF18, " +-#0");
  // Each bit belongs to the flag character at the same index in the string above; the final 0
  // lines up with its terminator.
  const int32_t bits[6] = {1, 2, 4, 8, 16, 0};
  for (uint32_t i = 0; i < 6; i++) g.write_s32(0x800AAF20 + 4 * i, bits[i]);
  write_string(g, 0x800AAF38, "hlL");
  write_string(g, 0x800B4630, "                                ");
  write_string(g, 0x800B4654, "00000000000000000000000000000000");
  write_string(g, 0x800B4678, "0123456789abcdef");
  write_string(g, 0x800B468C, "0123456789ABCDEF");
}

void write_int64_data(guest::Guest& g) {
  g.write_f64(0x800AB538, 4294967296.0);
  g.write_f64(0x800AB540, 65536.0);
  g.write_f64(0x800AB548, 4294967296.0);
}

void write_acos_data(guest::Guest& g) {
  const uint32_t last = game::math::kAcosTableLast;
  // last is an index and not a count, so the loop includes it. The entries run from pi / 2 at
  // index 0 down to 0 at the last.
  for (uint32_t i = 0; i <= last; i++)
    g.write_f32(game::math::kAcosTable + 4 * i, static_cast<float>(std::acos(static_cast<double>(i) / last)));
  g.write_f32(0x800A7AD0, static_cast<float>(last));
  // Scaling a negative argument by this value gives a positive index: with a last index of 1023,
  // both 0.5 and -0.5 map to 511.5.
  g.write_f32(0x800A7ACC, -static_cast<float>(last));
  g.write_f32(0x800A7AD4, static_cast<float>(M_PI));
  g.write_f32(0x800A7AD8, static_cast<float>(M_PI));
}

}  // namespace mathtest
