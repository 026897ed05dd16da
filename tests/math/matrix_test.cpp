// Float matrix products, the affine inverse, the box transform and the
// fixed-point conversion.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/math/matrix.h"
#include "tests/support/guest_test.h"

namespace {

using game::math::Mtx44Value;
using game::math::read_mtx44;
using game::math::write_mtx44;
using game::guest::call_guest;

// The matrices lie 64 bytes apart, exactly the size of sixteen floats, so a write past the end of
// one damages the next.
constexpr uint32_t kA = 0x80100000;
constexpr uint32_t kB = 0x80100040;
constexpr uint32_t kOut = 0x80100080;
constexpr uint32_t kBoxIn = 0x80100100;
constexpr uint32_t kBoxOut = 0x80100120;

// Points are row vectors throughout, so a matrix stores its translation in elements 12 to 14, and
// column 3 is 0, 0, 0, 1 when it is affine.
constexpr Mtx44Value kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class MatrixTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    g.write_f32(0x800A7948, 1.0f);
    g.write_f32(0x800A7958, 1.0f);
    // A scale of 65536 gives fixed-point numbers with 16 integer and 16 fraction bits.
    g.write_f32(0x800A795C, 65536.0f);
    g.write_f32(0x800A7960, 65536.0f);
  }
  std::vector<uint32_t> fixed_words(uint32_t m) {
    std::vector<uint32_t> w(16);
    for (uint32_t i = 0; i < 16; i++) w[i] = g.u32(m + 4 * i);
    return w;
  }
  // A random affine matrix with a well-conditioned 3x3 part.
  Mtx44Value random_affine(std::mt19937& rng) {
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    Mtx44Value m{};
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) m[4 * i + j] = d(rng) + (i == j ? 4.0f : 0.0f);
    // Translations reach 40 in size, well above the entries of the 3x3 part, so rounding errors in
    // this row are the largest.
    for (int j = 0; j < 3; j++) m[12 + j] = 20.0f * d(rng);
    m[15] = 1.0f;
    return m;
  }
};

// Comparing bit patterns tells 0 from -0 and lets equal NaNs match, which comparing floats does
// not.
std::vector<uint32_t> bits(const Mtx44Value& m) {
  std::vector<uint32_t> b;
  for (float f : m) b.push_back(std::bit_cast<uint32_t>(f));
  return b;
}

TEST_F(MatrixTest, IdentityToFixed) {
  write_mtx44(g, kA, kIdentity);
  call_guest(g, sym::mtx_to_fixed, kA, kOut);
  // A fixed matrix keeps the integer halves of all elements in its first eight words and the
  // fraction halves in the last eight, two elements to a word. The 1 of element 0 is thus in the
  // upper half of word 0, and that of element 5 in the lower half of word 2.
  const std::vector<uint32_t> expected{0x00010000, 0, 0x00000001, 0, 0, 0x00010000, 0, 0x00000001,
                                       0,          0, 0,          0, 0, 0,          0, 0};
  EXPECT_EQ(fixed_words(kOut), expected);
}

TEST_F(MatrixTest, FixedConversionRoundsTowardZero) {
  Mtx44Value m{};
  m[0] = -1.5f;
  m[1] = -0.5f / 65536.0f;
  m[2] = 2.25f;
  m[3] = -1.0f / 65536.0f;
  write_mtx44(g, kA, m);
  call_guest(g, sym::mtx_to_fixed, kA, kOut);
  // Element 0 is 0xFFFE8000, element 1 is 0; 2 is 0x00024000, 3 is 0xFFFFFFFF.
  EXPECT_EQ(g.u32(kOut + 0), 0xFFFE0000u);
  // The fractions lie 32 bytes after the integer halves of the same elements.
  EXPECT_EQ(g.u32(kOut + 32), 0x80000000u);
  EXPECT_EQ(g.u32(kOut + 4), 0x0002FFFFu);
  EXPECT_EQ(g.u32(kOut + 36), 0x4000FFFFu);
  // -1.5 is stored as -2 plus a fraction of 0x8000 / 65536 = 0.5, so the integer half alone is the
  // floor, although the conversion truncates. Guest memory is big-endian, which is why the upper
  // half of the word is at the lower address.
  EXPECT_EQ(g.s16(kOut + 0), -2) << "integer half of element 0";
  EXPECT_EQ(g.u16(kOut + 32), 0x8000u) << "fraction half of element 0";
}

TEST_F(MatrixTest, OffsetConversionAddsTheTranslationInFixedPoint) {
  Mtx44Value m = kIdentity;
  m[12] = 0.25f;
  m[13] = -3.0f;
  write_mtx44(g, kA, m);
  call_guest(g, sym::mtx_to_fixed_offset, kA, kOut, 1.0f, 0.5f, 2.0f);
  // Element 12 = 0x00014000 (one unit on top of the matrix's own fraction),
  // 13 = -3 + 0.5, 14 = 2.
  EXPECT_EQ(g.u32(kOut + 24), 0x0001FFFDu);
  // -2.5 is 0xFFFD8000. Its fraction half 0x8000 shares this word with the 0x4000 of element 12.
  EXPECT_EQ(g.u32(kOut + 56), 0x40008000u);
  EXPECT_EQ(g.u32(kOut + 28), 0x00020001u);
  EXPECT_EQ(g.u32(kOut + 60), 0x00000000u);
  EXPECT_EQ(g.u32(kOut + 0), 0x00010000u);
}

TEST_F(MatrixTest, ProductWithIdentityIsUnchanged) {
  std::mt19937 rng(7);
  Mtx44Value m = random_affine(rng);
  // Column 3 gets values that no affine matrix has, so a product that fills it with constants
  // would fail.
  m[3] = 0.125f, m[7] = -3.0f, m[11] = 9.5f, m[15] = 2.0f;
  write_mtx44(g, kA, m);
  write_mtx44(g, kB, kIdentity);
  call_guest(g, sym::mtx_mul, kOut, kA, kB);
  EXPECT_EQ(bits(read_mtx44(g, kOut)), bits(m));
  call_guest(g, sym::mtx_mul, kOut, kB, kA);
  EXPECT_EQ(bits(read_mtx44(g, kOut)), bits(m));
}

TEST_F(MatrixTest, ProductSumsLeftToRight) {
  Mtx44Value a{}, b{};
  // Floats near 1e8 are 8 apart, so adding 1 changes nothing. Summing in another order, with 1e8
  // and -1e8 first, would give 1.
  a[0] = 1e8f, a[1] = 1.0f, a[2] = -1e8f, a[3] = 0.0f;
  b[0] = b[4] = b[8] = b[12] = 1.0f;
  write_mtx44(g, kA, a);
  write_mtx44(g, kB, b);
  call_guest(g, sym::mtx_mul, kOut, kA, kB);
  EXPECT_EQ(g.f32(kOut), 0.0f) << "(1e8 + 1) rounds to 1e8 before -1e8 is added";
}

TEST_F(MatrixTest, ProductsMatchADoubleReference) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> d(-10.0f, 10.0f);
  constexpr double kU = 0x1p-24;  // unit roundoff of single precision
  for (int round = 0; round < 50; round++) {
    // All sixteen elements are random, so neither input is affine. This shows that mtx_mul_affine
    // ignores column 3.
    Mtx44Value a, b;
    for (auto& v : a) v = d(rng);
    for (auto& v : b) v = d(rng);
    write_mtx44(g, kA, a);
    write_mtx44(g, kB, b);
    call_guest(g, sym::mtx_mul, kOut, kA, kB);
    Mtx44Value full = read_mtx44(g, kOut);
    call_guest(g, sym::mtx_mul_affine, kOut, kA, kB);
    Mtx44Value affine = read_mtx44(g, kOut);
    for (int i = 0; i < 4; i++) {
      for (int j = 0; j < 4; j++) {
        // mag sums the absolute terms. The error bound has to follow it and not the sum, which may
        // come out close to zero through cancellation.
        double sum = 0, mag = 0;
        for (int k = 0; k < 4; k++) {
          sum += double(a[4 * i + k]) * b[4 * k + j];
          mag += std::fabs(double(a[4 * i + k]) * b[4 * k + j]);
        }
        // Four products and three sums, each rounded once.
        EXPECT_NEAR(full[4 * i + j], sum, 5 * kU * mag + 1e-30) << i << "," << j;
        if (j == 3) continue;
        double asum = 0, amag = 0;
        for (int k = 0; k < 3; k++) {
          asum += double(a[4 * i + k]) * b[4 * k + j];
          amag += std::fabs(double(a[4 * i + k]) * b[4 * k + j]);
        }
        // The affine product takes element 15 of A as 1, so row 3 adds B's translation unscaled.
        if (i == 3) asum += b[12 + j], amag += std::fabs(b[12 + j]);
        EXPECT_NEAR(affine[4 * i + j], asum, 5 * kU * amag + 1e-30) << "affine " << i << "," << j;
      }
    }
    EXPECT_EQ(affine[3], 0.0f);
    EXPECT_EQ(affine[7], 0.0f);
    EXPECT_EQ(affine[11], 0.0f);
    EXPECT_EQ(affine[15], 1.0f) << "from the constant, whatever column 3 of A and B holds";
  }
}

TEST_F(MatrixTest, InverseTimesInputIsIdentity) {
  std::mt19937 rng(3);
  for (int round = 0; round < 50; round++) {
    Mtx44Value m = random_affine(rng);
    write_mtx44(g, kA, m);
    // The destination comes first here and in mtx_mul, while mtx_to_fixed takes its source first.
    call_guest(g, sym::mtx_inverse_affine, kB, kA);
    Mtx44Value inv = read_mtx44(g, kB);
    EXPECT_EQ(inv[3], 0.0f);
    EXPECT_EQ(inv[7], 0.0f);
    EXPECT_EQ(inv[11], 0.0f);
    EXPECT_EQ(inv[15], 1.0f);
    call_guest(g, sym::mtx_mul, kOut, kA, kB);
    Mtx44Value p = read_mtx44(g, kOut);
    for (int k = 0; k < 16; k++) EXPECT_NEAR(p[k], kIdentity[k], 1e-4) << "element " << k;
  }
}

TEST_F(MatrixTest, SingularInverseCopiesAllSixteenWords) {
  // Rows 0 and 1 of the 3x3 part are equal: the determinant is exactly 0.
  const Mtx44Value m{1, 2, 3, 5, 1, 2, 3, 6, 4, 5, 6, 7, 10, 20, 30, 8};
  write_mtx44(g, kA, m);
  // kB starts as the identity, so a routine that wrote nothing would be noticed. The copy includes
  // column 3 with 5, 6, 7, 8, where a regular inverse stores 0, 0, 0, 1.
  write_mtx44(g, kB, kIdentity);
  call_guest(g, sym::mtx_inverse_affine, kB, kA);
  EXPECT_EQ(bits(read_mtx44(g, kB)), bits(m));
}

TEST_F(MatrixTest, BoxTransformWithMirroredX) {
  Mtx44Value m = kIdentity;
  m[0] = -1.0f;
  m[12] = 10.0f, m[13] = 1.0f, m[14] = -1.0f;
  write_mtx44(g, kA, m);
  const float box[6] = {1, 2, 3, 4, 5, 6};
  for (uint32_t i = 0; i < 6; i++) g.write_f32(kBoxIn + 4 * i, box[i]);
  call_guest(g, sym::aabb_transform, kA, kBoxIn, kBoxOut);
  // A box is its three minima followed by its three maxima. x becomes 10 - x, so 1 and 4 turn into
  // 9 and 6 and must change places to keep the minimum first.
  const float expected[6] = {6, 3, 2, 9, 6, 5};
  for (uint32_t i = 0; i < 6; i++) EXPECT_EQ(g.f32(kBoxOut + 4 * i), expected[i]) << i;

  // This call overwrites its own input, so it has to come last. It also requires that no input is
  // read after its place has been written.
  call_guest(g, sym::aabb_transform, kA, kBoxIn, kBoxIn);
  for (uint32_t i = 0; i < 6; i++) EXPECT_EQ(g.f32(kBoxIn + 4 * i), expected[i]) << "in place " << i;
}

}  // namespace
