// An ADPCM encoder for the audio microcode's decoder: 9-byte frames of 16
// samples (a header byte of scale and predictor, then 16 four-bit codes)
// over a codebook of second-order predictors in 4.11. Each code is chosen by
// running the decoder's own arithmetic, so what the microcode decodes is what
// the encoder saw.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace testcart::adpcm {

// One predictor: row 1 weighs the sample two back, row 2 the last one; both
// are the predictor's response over the frame's eight samples.
struct Predictor {
  std::array<int16_t, 8> row1{}, row2{};
};
// x[n] = a1 x[n-1] + a2 x[n-2] as a predictor.
Predictor second_order(double a1, double a2);

// The microcode's constants the decoder uses: the output scale K[4] and the
// residual weight K[5] of its constant vector.
struct DecoderConstants {
  int32_t output_scale = 32;
  int32_t residual_weight = 2048;
};

struct Encoded {
  std::vector<uint8_t> frames;   // 9 bytes per 16 samples
  std::vector<int16_t> decoded;  // what the decoder makes of them, frame by frame
};

// The codebook's coefficients in the order the load filter hands them over:
// predictor by predictor, row 1 then row 2.
std::vector<int16_t> book_coefficients(const std::vector<Predictor>& book);
// samples is padded with zeros to whole frames; the history before the first
// frame is zero, as the decoder starts.
Encoded encode(const std::vector<int16_t>& samples, const std::vector<Predictor>& book, const DecoderConstants& k = {});
// Frames decoded as the microcode decodes them.
std::vector<int16_t> decode(const std::vector<uint8_t>& frames, const std::vector<Predictor>& book,
                            const DecoderConstants& k = {});

}  // namespace testcart::adpcm
