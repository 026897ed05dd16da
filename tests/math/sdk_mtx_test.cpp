// The console SDK's matrix routines: identities, fixed-point conversions and
// the camera matrices with the perspective normalisation value.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "tests/math/support/data_image.h"
#include "tests/math/mtx_support.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/math/matrix.h"
#include "game/math/vector.h"
#include "tests/support/guest_test.h"

namespace {

using game::math::Mtx44Value;
using game::math::read_mtx44;
using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_mtx44;
using game::math::write_vec3;
using game::guest::call_guest;
using mathtest::bits;
using mathtest::kIdentity;

// Tests the float and fixed-point matrix routines against each other and against values worked out
// by hand. The float version of a matrix is checked first, then converted with mtxf_to_fixed and
// compared word by word with the routine that builds the fixed-point form directly. A fixed-point
// matrix takes 16 words: the integer halves of all elements come first, two to a word, followed by
// the fraction halves. The routines read their constants from data words that the fixture writes,
// and some tests change those to reach a branch.
constexpr uint32_t kM = 0x80100000;
constexpr uint32_t kFixed = 0x80100040;
constexpr uint32_t kFixed2 = 0x80100080;
constexpr uint32_t kM2 = 0x801000C0;
constexpr uint32_t kNorm = 0x80100100;
constexpr uint32_t kP = 0x80100110;
constexpr uint32_t kOut = 0x80100120;

class SdkMtxTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    mathtest::write_trig_data(g);
    g.write_f32(0x800AACD8, 1.0f);  // identity unit
    g.write_f32(0x800AACDC, 65536.0f);
    g.write_f32(0x800AACE0, 1.0f / 65536.0f);
    g.write_f32(0x800AACD0, 1.0f);
    g.write_f32(0x800AACD4, 65536.0f);
    for (uint32_t base : {0x800AACE8u, 0x800AACF4u}) {  // ortho: element 15, numerators of 0/5 and 10
      g.write_f32(base, 1.0f);
      g.write_f32(base + 4, 2.0f);
      g.write_f32(base + 8, -2.0f);
    }
    for (uint32_t base : {0x800AAD00u, 0x800AAD18u}) {  // perspective
      g.write_f32(base, static_cast<float>(M_PI / 180));
      g.write_f32(base + 4, 0.5f);
      g.write_f32(base + 8, -1.0f);
      g.write_f32(base + 12, 2.0f);
      // The last two words are the numerator of the normalisation quotient and the point, 2^31,
      // from which it is converted as unsigned. The word before them is the smallest near + far
      // that gets divided.
      g.write_f32(base + 16, 131072.0f);
      g.write_f32(base + 20, 2147483648.0f);
    }
    for (uint32_t base : {0x800AACC0u, 0x800AACC8u}) {  // look-at: K1, K2
      g.write_f32(base, -1.0f);
      g.write_f32(base + 4, 1.0f);
    }
  }
  // Reads a fixed-point matrix as raw words, so integer and fraction halves can be compared by
  // position.
  std::vector<uint32_t> words(uint32_t a) {
    std::vector<uint32_t> w(16);
    for (uint32_t i = 0; i < 16; i++) w[i] = g.u32(a + 4 * i);
    return w;
  }
  Mtx44Value look_at(Vec3Value eye, Vec3Value at, Vec3Value up) {
    call_guest(g, sym::mtxf_look_at, kM, eye.x, eye.y, eye.z, at.x, at.y, at.z, up.x, up.y, up.z);
    return read_mtx44(g, kM);
  }
  // A norm of 0 is passed on as a null pointer, for a caller that does not want the normalisation
  // value.
  Mtx44Value perspective(uint32_t norm, float fovy, float aspect, float n, float f, float s) {
    call_guest(g, sym::mtxf_perspective, kM, norm, fovy, aspect, n, f, s);
    return read_mtx44(g, kM);
  }
};

TEST_F(SdkMtxTest, IdentityToFixedAndBack) {
  call_guest(g, sym::mtxf_identity, kM);
  EXPECT_EQ(bits(read_mtx44(g, kM)), bits(kIdentity));
  call_guest(g, sym::mtxf_to_fixed, kM, kFixed);
  // Element 0 is the upper half of word 0 and element 5 the lower half of word 2, so the ones
  // alternate between 0x00010000 and 0x00000001. Words 8 to 15 hold the fractions, all 0 here.
  const std::vector<uint32_t> expected{0x00010000, 0, 0x00000001, 0, 0, 0x00010000, 0, 0x00000001,
                                       0,          0, 0,          0, 0, 0,          0, 0};
  EXPECT_EQ(words(kFixed), expected);
  call_guest(g, sym::mtx_fixed_identity, kFixed2);
  EXPECT_EQ(words(kFixed2), expected);
  // Filling the target with 0xFF first exposes any element the conversion fails to write.
  g.fill(kM2, 0xFF, 64);
  call_guest(g, sym::mtxf_from_fixed, kM2, kFixed);
  EXPECT_EQ(bits(read_mtx44(g, kM2)), bits(kIdentity));
}

TEST_F(SdkMtxTest, FromFixedReassemblesTheHalves) {
  // The halves join into 0xFFFE8000 before the sign is applied: -2 from the integer half plus 0.5
  // from the fraction gives -1.5.
  g.write_u32(kFixed, 0xFFFE0000);
  g.write_u32(kFixed + 32, 0x80000000);
  call_guest(g, sym::mtxf_from_fixed, kM, kFixed);
  EXPECT_EQ(g.f32(kM), -1.5f);
  EXPECT_EQ(g.f32(kM + 4), 0.0f);
}

TEST_F(SdkMtxTest, FixedRoundTripKeepsSixteenFractionBits) {
  // Each value is a multiple of 1/65536 and lies inside the signed 16-bit integer range, so
  // nothing is rounded and the comparison can be bit for bit.
  const Mtx44Value m{1.5f, -0.25f, 3.0f / 65536, -7.75f, 100.125f, -32767.5f, 0, 2, -1, 0.5f, 12, -12, 300, -400, 5, 1};
  write_mtx44(g, kM, m);
  call_guest(g, sym::mtxf_to_fixed, kM, kFixed);
  call_guest(g, sym::mtxf_from_fixed, kM2, kFixed);
  EXPECT_EQ(bits(read_mtx44(g, kM2)), bits(m));
}

TEST_F(SdkMtxTest, OrthoMapsTheBoxOntoTheUnitCube) {
  // The box measures 16 by 8 by 8, so the divisions are exact and so are the expected corners. The
  // camera looks down -z: near 1 is z = -1, which maps to -1 * -0.25 - 1.25 = -1.
  call_guest(g, sym::mtxf_ortho, kM, -4.0f, 12.0f, -3.0f, 5.0f, 1.0f, 9.0f, 1.0f);
  struct Case {
    const char* name;
    Vec3Value p, expected;
  };
  const Case cases[] = {{"left bottom near", {-4, -3, -1}, {-1, -1, -1}}, {"right top far", {12, 5, -9}, {1, 1, 1}}};
  for (const Case& c : cases) {
    write_vec3(g, kP, c.p);
    call_guest(g, sym::mtx_transform_point, kM, kP, kOut);
    const Vec3Value o = read_vec3(g, kOut);
    EXPECT_EQ(o.x, c.expected.x) << c.name;
    EXPECT_EQ(o.y, c.expected.y) << c.name;
    EXPECT_EQ(o.z, c.expected.z) << c.name;
  }
  const Mtx44Value unit = read_mtx44(g, kM);
  call_guest(g, sym::mtxf_ortho, kM, -4.0f, 12.0f, -3.0f, 5.0f, 1.0f, 9.0f, 2.0f);
  const Mtx44Value twice = read_mtx44(g, kM);
  // The scale multiplies all 16 elements, including element 15.
  for (int k = 0; k < 16; k++) EXPECT_EQ(twice[k], 2 * unit[k]) << k;
  call_guest(g, sym::mtx_fixed_ortho, kFixed, -4.0f, 12.0f, -3.0f, 5.0f, 1.0f, 9.0f, 2.0f);
  call_guest(g, sym::mtxf_to_fixed, kM, kFixed2);
  EXPECT_EQ(words(kFixed), words(kFixed2));
}

TEST_F(SdkMtxTest, PerspectiveElements) {
  const Mtx44Value m = perspective(0, 90.0f, 2.0f, 10.0f, 1000.0f, 3.0f);
  EXPECT_NEAR(m[5], 3.0, 1e-5) << "cot(45 degrees) times the scale";
  EXPECT_NEAR(m[0], 1.5, 1e-5);
  EXPECT_EQ(m[11], -3.0f) << "scale times the data's element 11";
  EXPECT_EQ(m[15], 0.0f);
  // The depth terms are (n + f) / (n - f) and 2nf / (n - f), each times the scale: 1010 / -990 and
  // 20000 / -990.
  EXPECT_EQ(m[10], 3.0f * (1010.0f / -990.0f));
  EXPECT_EQ(m[14], 3.0f * (20000.0f / -990.0f));
  for (int k : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13}) EXPECT_EQ(m[k], 0.0f) << k;
}

TEST_F(SdkMtxTest, PerspectiveNormalisationValue) {
  struct Case {
    const char* name;
    float n, f;
    uint16_t expected;
  };
  // The value is 131072 / (n + f) cut to an integer: 129.77 becomes 129. A sum of 2 or less skips
  // the division and gives 0xFFFF, and 131072 / 200100 would cut to 0, which is raised to 1.
  const Case cases[] = {{"sum at the minimum", 0.5f, 1.5f, 0xFFFF},
                        {"sum below the minimum", 0.5f, 1.0f, 0xFFFF},
                        {"ordinary", 10.0f, 1000.0f, 129},  // 131072 / 1010
                        {"quotient below 1 becomes 1", 100.0f, 200000.0f, 1}};
  for (const Case& c : cases) {
    // The preset differs from every expected value, so a missing store is noticed.
    g.write_u16(kNorm, 0x1234);
    perspective(kNorm, 60.0f, 1.0f, c.n, c.f, 1.0f);
    EXPECT_EQ(g.u16(kNorm), c.expected) << c.name;
  }
  // Lowering the minimum to 1 lets a sum of 2 through to the division. The quotient 65536 has a
  // low half of 0, so the raise to 1 applies to the 16 bits that are stored. Near equals far here,
  // which makes the depth terms divide by 0, so only the normalisation value is checked.
  g.write_f32(0x800AAD24, 1.0f);
  perspective(kNorm, 60.0f, 1.0f, 1.0f, 1.0f, 1.0f);  // 65536: low half 0
  EXPECT_EQ(g.u16(kNorm), 1);
  g.write_f32(0x800AAD28, 5e9f);  // a quotient of 2.5e9, at or above the unsigned threshold
  perspective(kNorm, 60.0f, 1.0f, 1.0f, 1.0f, 1.0f);
  EXPECT_EQ(g.u16(kNorm), 2500000000u & 0xFFFF);
}

TEST_F(SdkMtxTest, PerspectiveWithoutANormPointerWritesOnlyTheMatrix) {
  g.fill(kNorm, 0x77, 4);
  const Mtx44Value with = perspective(kNorm, 60.0f, 1.5f, 5.0f, 500.0f, 1.0f);
  // The first call stored into kNorm, so the pattern has to be restored before the null-pointer
  // call.
  g.fill(kNorm, 0x77, 4);
  const Mtx44Value without = perspective(0, 60.0f, 1.5f, 5.0f, 500.0f, 1.0f);
  EXPECT_EQ(bits(with), bits(without));
  EXPECT_EQ(g.u32(kNorm), 0x77777777u);
}

TEST_F(SdkMtxTest, FixedPerspectiveConvertsTheFloatOne) {
  perspective(kNorm, 45.0f, 1.33f, 8.0f, 4000.0f, 1.0f);
  call_guest(g, sym::mtxf_to_fixed, kM, kFixed2);
  const uint16_t norm = g.u16(kNorm);
  // Clearing the value proves that the fixed-point call writes it itself.
  g.write_u16(kNorm, 0);
  call_guest(g, sym::mtx_fixed_perspective, kFixed, kNorm, 45.0f, 1.33f, 8.0f, 4000.0f, 1.0f);
  EXPECT_EQ(words(kFixed), words(kFixed2));
  EXPECT_EQ(g.u16(kNorm), norm);
}

TEST_F(SdkMtxTest, LookAtDownMinusZIsTheIdentityWithNegativeZeros) {
  const Mtx44Value m = look_at({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
  Mtx44Value expected = kIdentity;
  // The comparison is on bits because float equality would not tell -0 from 0. The signs matter as
  // part of the routine's exact result.
  for (int k : {2, 4, 6, 12, 13, 14}) expected[k] = -0.0f;
  EXPECT_EQ(bits(m), bits(expected));
  Mtx44Value moved = expected;
  // The translation is minus the eye position along the view axes, so an eye at z = 5 changes this
  // element to -5.
  moved[14] = -5.0f;
  EXPECT_EQ(bits(look_at({0, 0, 5}, {0, 0, 4}, {0, 1, 0})), bits(moved)) << "only element 14 changes";
}

TEST_F(SdkMtxTest, LookAtPutsTheEyeAtTheOrigin) {
  const Vec3Value eye{3, 4, -2}, at{-1, 2, 6};
  look_at(eye, at, {0, 1, 0});
  write_vec3(g, kP, eye);
  call_guest(g, sym::mtx_transform_point, kM, kP, kOut);
  const Vec3Value o = read_vec3(g, kOut);
  EXPECT_NEAR(o.x, 0, 1e-5);
  EXPECT_NEAR(o.y, 0, 1e-5);
  EXPECT_NEAR(o.z, 0, 1e-5);
  write_vec3(g, kP, at);
  call_guest(g, sym::mtx_transform_point, kM, kP, kOut);
  const Vec3Value a = read_vec3(g, kOut);
  EXPECT_NEAR(a.x, 0, 1e-5);
  EXPECT_NEAR(a.y, 0, 1e-5);
  // The view direction is (-4, -2, 8), of length sqrt(84), about 9.165.
  EXPECT_NEAR(a.z, -std::sqrt(16.0 + 4.0 + 64.0), 1e-5) << "at lies down -z at its distance";
  call_guest(g, sym::mtx_fixed_look_at, kFixed, eye.x, eye.y, eye.z, at.x, at.y, at.z, 0.0f, 1.0f, 0.0f);
  // kM still holds the matrix from look_at, since the point transforms wrote to kOut.
  call_guest(g, sym::mtxf_to_fixed, kM, kFixed2);
  EXPECT_EQ(words(kFixed), words(kFixed2));
}

}  // namespace
