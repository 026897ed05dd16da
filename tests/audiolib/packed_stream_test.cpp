// Packed streams built by the test encoder, decoded by the decoder: every
// leaf class, a change of book inside a block, coded band indexes, and the
// block transform against a double-precision evaluation.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>

#include "game/audiolib/packed_wave.h"
#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "tests/audiolib/support/packed_data.h"
#include "tests/audiolib/support/packed_stream.h"
#include "tests/support/guest_test.h"

namespace audiotest {
namespace {

using namespace game::audiolib;
using game::guest::call_guest;
using Sym = PackedSym;

constexpr uint32_t kStream = 0x80300000;
constexpr uint32_t kTables = 0x80190600;
constexpr uint32_t kRateOut = 0x80190000;
constexpr uint16_t kEscape = kLeafEscape;

// Book A codes the band deltas and coefficients 0..99, book B the rest; the
// last entry stands behind the list's end.
PackedStreamEncoder make_encoder() {
  const PackedBookSpec a{{{"000", 0},
                          {"001", 3},
                          {"010", 0xFFFE},  // -2
                          {"011", kEscape},
                          {"100", kLeafRun | 0},
                          {"1010", kLeafRun | 1},
                          {"1011", kLeafEnd},
                          {"110", 0x100},
                          {"1110", 0xC05},
                          {"1111", kEscape | 1}},
                         {{1, -1, 2}, {4, 4, 4, 4}}};
  const PackedBookSpec b{{{"0", kLeafEnd}, {"10", 7}, {"110", kEscape}, {"111", kLeafRun | 0}}, {{-7, 9}}};
  return PackedStreamEncoder({a, b}, {{1, 0, 16, 0}, {0, 0, 100, 0}, {0, 100, 156, 1}, {0, 0, 0x7FFF, 1}});
}

class PackedStreamTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    write_packed_data(g);
  }
  void open(const PackedStreamEncoder& enc) {
    enc.write_tables(g, kTables);
    enc.write_stream(g, kStream, 16000);
    call_guest<uint32_t>(g, sym::packed_wave_open, kStream, 22050, kRateOut);
  }
  std::vector<int16_t> state_s16(uint32_t off, uint32_t n) const {
    std::vector<int16_t> v;
    for (uint32_t i = 0; i < n; i++) v.push_back(g.s16(PackedWaveState::base + off + 2 * i));
    return v;
  }
};

std::vector<int16_t> as_vector(const std::array<uint16_t, 16>& a) { return {a.begin(), a.end()}; }

TEST_F(PackedStreamTest, EncodedBlocksDecodeToTheirCoefficients) {
  PackedStreamEncoder enc = make_encoder();
  // Block 1: every class of book A, then a run across the change to book B
  // at 100, book B's leaves and its end leaf.
  std::vector<Sym> s1{{3}, {0xFFFE}, {0x100}, {kEscape, 0x8123}, {0xC05}, {kEscape | 1}, {kLeafRun | 0}, {kLeafRun | 1},
                      {0}};
  for (int r = 0; r < 21; r++) s1.push_back({kLeafRun | 1});
  for (int r = 0; r < 3; r++) s1.push_back({0});
  s1.insert(s1.end(), {{kLeafRun | 0}, {7}, {kEscape, 0x7FFF}, {kLeafRun | 0}, {kLeafEnd}});
  const std::array<uint16_t, 16> i1{5, 0, 63, 45, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const std::vector<int16_t> c1 = enc.block(i1, s1);
  // Block 2: deltas 3, -2, 0 as literals and -40 as an escape; the book
  // changes exactly at 100 and the block ends without an end leaf.
  std::vector<Sym> s2;
  for (int r = 0; r < 25; r++) s2.push_back({kLeafRun | 1});
  for (int r = 0; r < 78; r++) s2.push_back({kLeafRun | 0});
  std::array<uint16_t, 16> i2 = i1;
  i2[0] = 8, i2[1] = 0, i2[2] = 61, i2[3] = 5;
  const std::vector<int16_t> c2 = enc.block(i2, s2);
  // Block 3: the coefficient pass starts with an end leaf.
  const std::vector<int16_t> c3 = enc.block(i2, {{kLeafEnd}});

  std::vector<int16_t> want1{3, -2, -32477, 1, -1, 2, 4, 4, 4, 4, 0};
  for (int r = 0; r < 84; r++) want1.push_back(4);
  want1.insert(want1.end(), {0, 0, 0, 1, -1, 2, 7, 0x7FFF, -7, 9});
  want1.resize(256, 0);
  ASSERT_EQ(c1, want1);
  ASSERT_EQ(c2[99], 4);
  ASSERT_EQ(c2[100], -7);
  ASSERT_EQ(c3, std::vector<int16_t>(256, 0));

  open(enc);
  const std::pair<std::array<uint16_t, 16>, std::vector<int16_t>> blocks[] = {{i1, c1}, {i2, c2}, {i2, c3}};
  for (const auto& [index, coefficients] : blocks) {
    ASSERT_NE(call_guest<uint32_t>(g, sym::packed_wave_decode), 0u);
    EXPECT_EQ(state_s16(PackedWaveState::band_index, 16), as_vector(index));
    EXPECT_EQ(state_s16(PackedWaveState::coefficients, 256), coefficients);
  }
  EXPECT_EQ(call_guest<uint32_t>(g, sym::packed_wave_decode), 0u);
}

TEST_F(PackedStreamTest, AClass100LeafStoresNothing) {
  std::vector<int16_t> got[2];
  for (int with : {0, 1}) {
    fakes.restore();
    SetUp();
    PackedStreamEncoder enc = make_encoder();
    std::vector<Sym> s{{3}};
    if (with) s.insert(s.end(), {{0x100}, {0x100}});
    s.insert(s.end(), {{0xFFFE}, {kLeafEnd}});
    got[with] = enc.block({}, s);
    open(enc);
    call_guest<uint32_t>(g, sym::packed_wave_decode);
    EXPECT_EQ(state_s16(PackedWaveState::coefficients, 256), got[with]);
  }
  EXPECT_EQ(got[0], got[1]);
}

// The transform of the blocks' coefficients evaluated directly in double
// precision: band division, fold, rotation, a 128-point DFT with the
// decoder's sign, rotation, overlap and the rounding conversion.
std::vector<int32_t> reference_block(const guest::Guest& g, const std::vector<int16_t>& q,
                                     const std::array<uint16_t, 16>& index, std::vector<double>& overlap) {
  const double k1 = packed::window_scale.get(g), k2 = packed::window_offset.get(g), k3 = packed::window_angle.get(g);
  const double k4 = packed::rotate_angle.get(g), gain_in = packed::dequant_gain.get(g);
  const double gain_out = packed::output_gain.get(g);
  std::vector<double> x(256, 0.0);
  int k = 0;
  for (int b = 0; b < 16; b++)
    for (const int end = g.u16(packed::band_end + 2 * b); k < end; k++)
      x[k] = q[k] / static_cast<double>(g.f32(packed::divisor + 4 * index[b])) * gain_in;
  using C = std::complex<double>;
  std::vector<C> z(128), y(128);
  std::vector<double> c(128), s(128);
  for (int i = 0; i < 128; i++) {
    const double theta = (i * k1 + k2) * k3;
    c[i] = std::cos(theta), s[i] = std::sin(theta);
    z[i] = C(x[2 * i], x[255 - 2 * i]) * C(c[i], s[i]);
  }
  for (int m = 0; m < 128; m++) {
    for (int n = 0; n < 128; n++) y[m] += z[n] * std::polar(1.0, 2 * std::numbers::pi * n * m / 128);
    const double phi = m * k4;
    y[m] *= C(std::cos(phi) + std::sin(phi), std::sin(phi) - std::cos(phi));
  }
  auto convert = [](double v) {
    return static_cast<int32_t>(v >= 0 ? std::min(v + 0.5, 32767.0) : std::max(v - 0.5, -32768.0));
  };
  std::vector<int32_t> out(256);
  for (int i = 0; i < 128; i++) {
    out[2 * i] = convert((y[i].imag() * s[i] + overlap[i] * c[i]) * gain_out);
    out[255 - 2 * i] = convert((s[i] * overlap[i] - y[i].imag() * c[i]) * gain_out);
    overlap[i] = y[i].real();
  }
  return out;
}

TEST_F(PackedStreamTest, BlocksMatchADoublePrecisionTransform) {
  // Random coefficients, as escapes, over bands with divisors 1 to 4; the
  // second block's indexes differ and its samples carry the first's overlap.
  PackedStreamEncoder enc = make_encoder();
  std::mt19937 rng(58);
  std::uniform_int_distribution<int> coef(-600, 600);
  std::array<uint16_t, 16> index[2];
  std::vector<int16_t> q[2];
  for (int blk = 0; blk < 2; blk++) {
    std::vector<Sym> s;
    for (int i = 0; i < 256; i++) s.push_back({kEscape, static_cast<uint16_t>(coef(rng))});
    for (uint16_t b = 0; b < 16; b++) index[blk][b] = static_cast<uint16_t>((b + 3 * blk) % 4);
    q[blk] = enc.block(index[blk], s);
  }
  open(enc);
  std::vector<double> overlap(128, 0.0);
  for (int blk = 0; blk < 2; blk++) {
    SCOPED_TRACE(blk);
    const uint32_t out = call_guest<uint32_t>(g, sym::packed_wave_decode);
    ASSERT_EQ(state_s16(PackedWaveState::coefficients, 256), q[blk]);
    const std::vector<int32_t> want = reference_block(g, q[blk], index[blk], overlap);
    // Single precision: within one step of the rounded sample (the exact
    // value may sit next to a rounding boundary); the kept real parts within
    // 1e-5 of their size.
    int32_t peak = 0;
    for (uint32_t i = 0; i < 256; i++) {
      EXPECT_NEAR(g.s16(out + 2 * i), want[i], 1) << i;
      peak = std::max(peak, std::abs(want[i]));
    }
    EXPECT_GT(peak, 1000);
    EXPECT_LT(peak, 32767);
    for (uint32_t i = 0; i < 128; i++)
      EXPECT_NEAR(g.f32(packed::overlap + 4 * i), overlap[i], 1e-5 * std::max(1.0, std::abs(overlap[i]))) << i;
  }
}

}  // namespace
}  // namespace audiotest
