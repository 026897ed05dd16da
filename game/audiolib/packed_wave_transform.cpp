// The packed stream's block transform (0x002A274C .. 0x002A327C): band
// dequantization, then a 128-point complex FFT between two rotations that
// together form an inverse MDCT, overlapped by half a block. Single
// precision, one operation at a time, as the game computes it.
#include "game/audiolib/packed_wave.h"
#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "lib/guest/numeric.h"

namespace game::audiolib {

namespace {

using S = PackedWaveState;

float sin_of(Guest& g, float a) { return guest::call_guest<float>(g, sym::sinf, a); }
float cos_of(Guest& g, float a) { return guest::call_guest<float>(g, sym::cosf, a); }

uint32_t f32_at(uint32_t table, uint32_t i) { return table + 4 * i; }

// Complex value i of an array of (re, im) f32 pairs.
uint32_t re_at(uint32_t z, uint32_t i) { return z + 8 * i; }
uint32_t im_at(uint32_t z, uint32_t i) { return z + 8 * i + 4; }

int16_t to_sample(const Guest& g, float y, const packed::SampleLimits& lim) {
  if (y >= 0.0f) {
    y = y + lim.round.get(g);
    if (y > lim.high.get(g)) y = lim.high.get(g);
  } else {
    y = y - lim.round_neg.get(g);
    if (y < lim.low.get(g)) y = lim.low.get(g);
  }
  return static_cast<int16_t>(guest::f32_to_s32(y));
}

// The bit-reversal permutation of n = 2^m indexes by the classic swap pass.
void bit_reverse_table(Guest& g, uint32_t table, int32_t n) {
  for (int32_t m = 0; m < n; m++) g.write_s32(table + 4u * m, m);
  for (int32_t i = 0, j = 0; i < n - 1; i++) {
    if (i < j) {
      const int32_t t = g.s32(table + 4u * i);
      g.write_s32(table + 4u * i, g.s32(table + 4u * j));
      g.write_s32(table + 4u * j, t);
    }
    int32_t k = n >> 1;
    while (k >= 1 && k <= j) {
      j -= k;
      k >>= 1;
    }
    j += k;
  }
}

}  // namespace

/// 0x002A274C packed_wave_tables_init: the window and rotation tables and a
/// cleared overlap, for a new stream.
void packed_wave_tables_init(Guest& g) {
  const float k1 = packed::window_scale.get(g);
  const float k2 = packed::window_offset.get(g);
  const float k3 = packed::window_angle.get(g);
  const float k4 = packed::rotate_angle.get(g);
  for (uint32_t i = 0; i < kPackedHalf; i++) {
    const float fi = static_cast<float>(i);
    const float theta = (fi * k1 + k2) * k3;
    g.write_f32(f32_at(packed::window_cos, i), cos_of(g, theta));
    g.write_f32(f32_at(packed::window_sin, i), sin_of(g, theta));
    g.write_f32(f32_at(packed::overlap, i), 0.0f);
    const float phi = fi * k4;
    const float c = cos_of(g, phi);
    const float s = sin_of(g, phi);
    g.write_f32(f32_at(packed::rotate_re, i), c + s);
    g.write_f32(f32_at(packed::rotate_im, i), s - c);
  }
}
GUEST_ROUTINE(packed_wave_tables_init);

/// 0x002A28B4 fft_plan_init: a0 n points; fills the plan's twiddle and
/// permutation tables (addresses from the game's data) and returns the plan.
uint32_t fft_plan_init(Guest& g, int32_t n) {
  const uint32_t plan = packed::fft_plan;
  const float k5 = packed::twiddle_angle.get(g);
  const uint32_t cos_table = g.read(plan, FftPlan::cos_table);
  const uint32_t sin_table = g.read(plan, FftPlan::sin_table);
  for (int32_t i = 0; i < n / 2; i++) {
    const float a = (static_cast<float>(i) * k5) / static_cast<float>(n);
    g.write_f32(f32_at(cos_table, static_cast<uint32_t>(i)), cos_of(g, a));
    g.write_f32(f32_at(sin_table, static_cast<uint32_t>(i)), -sin_of(g, a));
  }
  bit_reverse_table(g, g.read(plan, FftPlan::perm), n);
  g.write(plan, FftPlan::count, n);
  return plan;
}
GUEST_ROUTINE(fft_plan_init);

/// 0x002A2A3C packed_wave_dequantize: a0 f32[256], a1 the state's band
/// indexes (the coefficients follow them); band by band, zero above the last.
int32_t packed_wave_dequantize(Guest& g, uint32_t dst, uint32_t side) {
  const float gain = packed::dequant_gain.get(g);
  const uint32_t q = side + (S::coefficients - S::band_index);
  int32_t k = 0;
  for (uint32_t b = 0; b < kPackedBands; b++) {
    const int32_t end = g.u16(packed::band_end + 2 * b);
    const uint32_t idx = static_cast<uint32_t>(g.s16(side + 2 * b));
    const float div = g.f32(f32_at(packed::divisor, idx));
    for (; k < end; k++) {
      const uint32_t at = static_cast<uint32_t>(k);
      g.write_f32(f32_at(dst, at), (static_cast<float>(g.s16(q + 2 * at)) / div) * gain);
    }
  }
  for (k = g.u16(packed::band_end + 2 * (kPackedBands - 1)); k < kPackedBlockSamples; k++) {
    g.write_f32(f32_at(dst, static_cast<uint32_t>(k)), 0.0f);
  }
  return 1;
}
GUEST_ROUTINE(packed_wave_dequantize);

/// 0x002A2B60 fft_complex: in-place radix-2 decimation-in-time FFT of n
/// complex values; a2 direction +1 or -1 (the sign of the twiddles' sine),
/// a3 and the stack the plan's tables.
void fft_complex(Guest& g, uint32_t z, int32_t n, int32_t dir, uint32_t cos_table, uint32_t sin_table, uint32_t perm) {
  for (int32_t m = 0; m < n; m++) {
    const int32_t p = g.s32(perm + 4u * m);
    if (m < p) {
      const uint32_t a = static_cast<uint32_t>(m), b = static_cast<uint32_t>(p);
      const float re = g.f32(re_at(z, a)), im = g.f32(im_at(z, a));
      g.write_f32(re_at(z, a), g.f32(re_at(z, b)));
      g.write_f32(im_at(z, a), g.f32(im_at(z, b)));
      g.write_f32(re_at(z, b), re);
      g.write_f32(im_at(z, b), im);
    }
  }
  const float fdir = static_cast<float>(dir);
  for (int32_t h = 1, s = n / 2; s > 0; s /= 2, h *= 2) {
    for (int32_t k = 0; k < h; k++) {
      const uint32_t t = static_cast<uint32_t>(k * s);
      const float wre = g.f32(f32_at(cos_table, t));
      const float wim = fdir * g.f32(f32_at(sin_table, t));
      for (int32_t m = k; m < n; m += 2 * h) {
        const uint32_t a = static_cast<uint32_t>(m), b = static_cast<uint32_t>(m + h);
        const float bre = g.f32(re_at(z, b)), bim = g.f32(im_at(z, b));
        const float tre = wre * bre - wim * bim;
        const float tim = bre * wim + wre * bim;
        const float are = g.f32(re_at(z, a)), aim = g.f32(im_at(z, a));
        g.write_f32(re_at(z, b), are - tre);
        g.write_f32(im_at(z, b), aim - tim);
        g.write_f32(re_at(z, a), are + tre);
        g.write_f32(im_at(z, a), aim + tim);
      }
    }
  }
}
GUEST_ROUTINE(fft_complex);

/// 0x002A2CE4 packed_wave_transform: a0 s16[256] output, a1 the state; one
/// block's samples, keeping its real parts as the next block's overlap.
void packed_wave_transform(Guest& g, uint32_t out, uint32_t state) {
  if (packed::tables_ready.get(g) == 0) {
    packed_wave_tables_init(g);
    packed::plan_addr.set(g, fft_plan_init(g, kPackedHalf));
    packed::tables_ready.set(g, 1);
  }
  guest::GuestFrame frame(g, 4 * kPackedBlockSamples + 8 * kPackedHalf);
  const uint32_t x = frame.addr(0);
  const uint32_t z = frame.addr(4 * kPackedBlockSamples);
  packed_wave_dequantize(g, x, state + S::band_index);
  packed_wave_fold(g, z, x);
  complex_rotate(g, z, packed::window_cos, packed::window_sin);
  fft_run(g, z, packed::plan_addr.get(g), -1);
  complex_rotate(g, z, packed::rotate_re, packed::rotate_im);

  const float gain = packed::output_gain.get(g);
  for (uint32_t i = 0; i < kPackedHalf; i++) {
    const float c = g.f32(f32_at(packed::window_cos, i));
    const float s = g.f32(f32_at(packed::window_sin, i));
    const float o = g.f32(f32_at(packed::overlap, i));
    const float im = g.f32(im_at(z, i));
    const float y0 = (im * s + o * c) * gain;
    const float y1 = (s * o - im * c) * gain;
    g.write_s16(out + 4 * i, to_sample(g, y0, packed::transform_limits));
    g.write_s16(out + 2 * (kPackedBlockSamples - 1 - 2 * i), to_sample(g, y1, packed::transform_limits));
    g.write_f32(f32_at(packed::overlap, i), g.f32(re_at(z, i)));
  }
}
GUEST_ROUTINE(packed_wave_transform);

/// 0x002A3074 packed_wave_read_block_ok: 1 when the block reads, else 0.
int32_t packed_wave_read_block_ok(Guest& g, uint32_t state) { return packed_wave_read_block(g, state) >= 0 ? 1 : 0; }
GUEST_ROUTINE(packed_wave_read_block_ok);

/// 0x002A30A0 fft_perm_init: a0 table, a1 n; the plan's permutation.
void fft_perm_init(Guest& g, uint32_t table, int32_t n) { bit_reverse_table(g, table, n); }
GUEST_ROUTINE(fft_perm_init);

/// 0x002A3168 packed_wave_fold: z[i] = X[2i] + j X[255 - 2i].
void packed_wave_fold(Guest& g, uint32_t z, uint32_t x) {
  for (uint32_t i = 0; i < kPackedHalf; i++) {
    g.write_f32(re_at(z, i), g.f32(f32_at(x, 2 * i)));
    g.write_f32(im_at(z, i), g.f32(f32_at(x, kPackedBlockSamples - 1 - 2 * i)));
  }
}
GUEST_ROUTINE(packed_wave_fold);

/// 0x002A31C8 complex_rotate: z[i] *= c[i] + j s[i] for the 128 values.
void complex_rotate(Guest& g, uint32_t z, uint32_t cos_table, uint32_t sin_table) {
  for (uint32_t i = 0; i < kPackedHalf; i++) {
    const float c = g.f32(f32_at(cos_table, i));
    const float s = g.f32(f32_at(sin_table, i));
    const float re = g.f32(re_at(z, i));
    const float im = g.f32(im_at(z, i));
    g.write_f32(re_at(z, i), re * c - im * s);
    g.write_f32(im_at(z, i), im * c + s * re);
  }
}
GUEST_ROUTINE(complex_rotate);

/// 0x002A3244 fft_run: fft_complex with the plan's count and tables.
void fft_run(Guest& g, uint32_t z, uint32_t plan, int32_t dir) {
  fft_complex(g, z, g.read(plan, FftPlan::count), dir, g.read(plan, FftPlan::cos_table),
              g.read(plan, FftPlan::sin_table), g.read(plan, FftPlan::perm));
}
GUEST_ROUTINE(fft_run);

/// 0x002A327C float_to_sample: f12 to a rounded, limited s16 in v0.
int16_t float_to_sample(Guest& g, float y) { return to_sample(g, y, packed::sample_limits); }
GUEST_ROUTINE(float_to_sample);

}  // namespace game::audiolib
