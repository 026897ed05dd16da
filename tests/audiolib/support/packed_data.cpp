/*
 * Fills the tables and constants of the packed decoder through an image writer, after the
 * trigonometric data. Integer tables are computed from their index, and the FFT plan receives
 * table addresses only, not contents.
 */
#include "tests/audiolib/support/packed_data.h"

#include <numbers>

#include "game/audiolib/packed_wave.h"
#include "tests/math/support/data_image.h"

namespace audiotest {

using namespace game::audiolib;

void write_packed_data(tftest::DataImageWriter d) {
  mathtest::write_trig_data(d);
  // k = 5 gives the mask 31 and the sign bit 16, k = 16 gives 0xFFFF and 0x8000; sign entry 0 is
  // set apart because k - 1 would wrap to a huge shift count.
  for (uint32_t k = 0; k < 18; k++) {
    d.put_u16(packed::mask_table + 2 * k, static_cast<uint16_t>((1u << k) - 1));
    d.put_u16(packed::sign_table + 2 * k, static_cast<uint16_t>(k == 0 ? 0 : 1u << (k - 1)));
  }
  for (uint32_t b = 0; b < 16; b++) d.put_u16(packed::band_end + 2 * b, static_cast<uint16_t>(16 * (b + 1)));
  for (uint32_t i = 0; i < 64; i++) d.put_f32(packed::divisor + 4 * i, static_cast<float>(1 + i));
  d.put_u32(packed::fft_plan + FftPlan::cos_table.off, kFftCosTable);
  d.put_u32(packed::fft_plan + FftPlan::sin_table.off, kFftSinTable);
  d.put_u32(packed::fft_plan + FftPlan::perm.off, kFftPermTable);
  // An inverse MDCT's angles for N = 256.
  const float pi = std::numbers::pi_v<float>;
  d.put(packed::window_scale, 1.0f);
  d.put(packed::window_offset, 0.125f);
  d.put(packed::window_angle, 2 * pi / 256);
  d.put(packed::rotate_angle, 2 * pi / 256);
  d.put(packed::twiddle_angle, 2 * pi);
  d.put(packed::dequant_gain, 1.0f);
  d.put(packed::output_gain, 1.0f);
  for (const auto& lim : {packed::transform_limits, packed::sample_limits}) {
    d.put(lim.round, 0.5f);
    d.put(lim.round_neg, 0.5f);
    d.put(lim.high, 32767.0f);
    d.put(lim.low, -32768.0f);
  }
}

}  // namespace audiotest
