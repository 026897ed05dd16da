/*
 * Packs 16-bit samples into nine-byte frames of sixteen 4-bit codes and unpacks them again. The
 * encoder tries each predictor of the book with each scale, picks the codes one sample at a time
 * and keeps the trial with the least squared error. Encoder and decoder share the same half-frame
 * arithmetic, and both carry the last two decoded samples from frame to frame, starting from zero.
 * Frames must therefore be decoded in order, with the book and constants they were encoded with.
 */
#include "tools/testcart/sound_adpcm.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace testcart::adpcm {

namespace {

constexpr int kFrameSamples = 16;
constexpr int kFrameBytes = 9;
constexpr int kLargestScale = 12;  // scales above it decode as 12
constexpr double kOne = 2048.0;    // 1.0 in 4.11

int16_t sat16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

int32_t residual(int code, int scale) { return code * (1 << std::min(scale, kLargestScale)); }

// Output i of a decoder half: from the two samples before the half and its
// residuals. The microcode forms the sum exactly in 32 bits, so a sum beyond
// them is never chosen by the encoder.
int64_t half_sum(const Predictor& p, int i, int32_t p1, int32_t p2, const int32_t* r, const DecoderConstants& k) {
  // row1 weighs the older of the two preceding samples, row2 the newer.
  int64_t s = int64_t{p.row1[i]} * p1 + int64_t{p.row2[i]} * p2 + int64_t{k.residual_weight} * r[i];
  // An earlier residual acts on later outputs as a preceding sample does, through row2: for i = 2
  // this adds row2[1] * r[0] + row2[0] * r[1].
  for (int j = 0; j < i; j++) s += int64_t{p.row2[i - 1 - j]} * r[j];
  return s;
}
bool fits(int64_t s) { return s >= std::numeric_limits<int32_t>::min() && s <= std::numeric_limits<int32_t>::max(); }
int16_t scaled(int64_t s, const DecoderConstants& k) {
  return sat16((int64_t{static_cast<int32_t>(s)} * k.output_scale) >> 16);
}
int16_t half_output(const Predictor& p, int i, int32_t p1, int32_t p2, const int32_t* r, const DecoderConstants& k) {
  return scaled(half_sum(p, i, p1, p2, r, k), k);
}

struct Trial {
  int codes[kFrameSamples];
  int16_t out[kFrameSamples];
  double error = 0;
};

Trial try_frame(const int16_t* target, int16_t h1, int16_t h2, const Predictor& p, int scale,
                const DecoderConstants& k) {
  Trial t;
  int32_t r[kFrameSamples] = {};
  for (int half = 0; half < 2; half++) {
    const int32_t p1 = half == 0 ? h1 : t.out[6], p2 = half == 0 ? h2 : t.out[7];
    int32_t* hr = r + 8 * half;
    for (int i = 0; i < 8; i++) {
      int best = 0;
      double best_err = std::numeric_limits<double>::max();
      for (int c = -8; c <= 7; c++) {
        hr[i] = residual(c, scale);
        const int64_t s = half_sum(p, i, p1, p2, hr, k);
        // If no code fits, best_err stays at the largest double, so the trial's error cannot beat
        // the starting value in encode.
        if (!fits(s)) continue;
        const double e = double(target[8 * half + i]) - scaled(s, k);
        if (e * e < best_err) {
          best_err = e * e;
          best = c;
        }
      }
      // The search leaves the residual of code 7 here; the chosen one must replace it, because the
      // later sums of this half read it.
      hr[i] = residual(best, scale);
      t.codes[8 * half + i] = best;
      t.out[8 * half + i] = half_output(p, i, p1, p2, hr, k);
      t.error += best_err;
    }
  }
  return t;
}

}  // namespace

Predictor second_order(double a1, double a2) {
  Predictor p;
  // The response over eight samples to a unit two back (row 1) and one back (row 2).
  for (int which = 0; which < 2; which++) {
    double x2 = which == 0 ? 1 : 0, x1 = which == 0 ? 0 : 1;
    for (int i = 0; i < 8; i++) {
      // The recursion runs on unclamped values; only the stored coefficients are rounded and
      // limited. With a1 = 0.5 and a2 = 0, row2 starts 1024, 512, 256 and row1 is all zero.
      const double x = a1 * x1 + a2 * x2;
      (which == 0 ? p.row1 : p.row2)[i] = static_cast<int16_t>(std::lround(std::clamp(x * kOne, -32768.0, 32767.0)));
      x2 = x1;
      x1 = x;
    }
  }
  return p;
}

std::vector<int16_t> book_coefficients(const std::vector<Predictor>& book) {
  std::vector<int16_t> out;
  for (const Predictor& p : book) {
    out.insert(out.end(), p.row1.begin(), p.row1.end());
    out.insert(out.end(), p.row2.begin(), p.row2.end());
  }
  return out;
}

Encoded encode(const std::vector<int16_t>& samples, const std::vector<Predictor>& book, const DecoderConstants& k) {
  Encoded e;
  std::vector<int16_t> padded = samples;
  // Zeros fill the last frame: 20 samples become 32, hence 18 bytes, and decoded holds the padding
  // too.
  padded.resize((samples.size() + kFrameSamples - 1) / kFrameSamples * kFrameSamples, 0);
  int16_t h1 = 0, h2 = 0;
  for (size_t f = 0; f < padded.size(); f += kFrameSamples) {
    Trial best;
    int best_scale = 0, best_predictor = 0;
    best.error = std::numeric_limits<double>::max();
    for (int p = 0; p < static_cast<int>(book.size()); p++)
      for (int scale = 0; scale <= kLargestScale; scale++) {
        Trial t = try_frame(&padded[f], h1, h2, book[static_cast<size_t>(p)], scale, k);
        // On a tie the earlier predictor, then the smaller scale, stays.
        if (t.error < best.error) {
          best = t;
          best_scale = scale;
          best_predictor = p;
        }
      }
    // Scale 5 with predictor 2 gives 0x52; four bits for the index limit the book to 16
    // predictors.
    e.frames.push_back(static_cast<uint8_t>(best_scale << 4 | best_predictor));
    for (int i = 0; i < kFrameSamples; i += 2)
      e.frames.push_back(static_cast<uint8_t>((best.codes[i] & 15) << 4 | (best.codes[i + 1] & 15)));
    e.decoded.insert(e.decoded.end(), best.out, best.out + kFrameSamples);
    // History comes from the decoded output, not the source, so that coding errors do not build up
    // unseen by the encoder.
    h1 = best.out[14];
    h2 = best.out[15];
  }
  return e;
}

std::vector<int16_t> decode(const std::vector<uint8_t>& frames, const std::vector<Predictor>& book,
                            const DecoderConstants& k) {
  std::vector<int16_t> out;
  int16_t h1 = 0, h2 = 0;
  // An incomplete frame at the end is ignored.
  for (size_t f = 0; f + kFrameBytes <= frames.size(); f += kFrameBytes) {
    const int scale = frames[f] >> 4;
    // The index is not checked: the book must hold each predictor the frames name.
    const Predictor& p = book[frames[f] & 15];
    int32_t r[kFrameSamples];
    for (int i = 0; i < kFrameSamples; i++) {
      const uint8_t b = frames[f + 1 + static_cast<size_t>(i / 2)];
      const int nibble = i % 2 == 0 ? b >> 4 : b & 15;
      // Nibbles are signed, high one first: 13 means -3, which at scale 4 gives -48.
      r[i] = residual(nibble >= 8 ? nibble - 16 : nibble, scale);
    }
    int16_t o[kFrameSamples];
    for (int half = 0; half < 2; half++) {
      const int32_t p1 = half == 0 ? h1 : o[6], p2 = half == 0 ? h2 : o[7];
      for (int i = 0; i < 8; i++) o[8 * half + i] = half_output(p, i, p1, p2, r + 8 * half, k);
    }
    out.insert(out.end(), o, o + kFrameSamples);
    h1 = o[14];
    h2 = o[15];
  }
  return out;
}

}  // namespace testcart::adpcm
