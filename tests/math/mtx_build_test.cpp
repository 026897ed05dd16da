// Matrix builders and the transforms of points and directions.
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

// kM to kM3 are 64 bytes apart, one matrix each. kP and kOut have room for one vector, and the two
// arrays lie a page apart.
constexpr uint32_t kM = 0x80100000;
constexpr uint32_t kM2 = 0x80100040;
constexpr uint32_t kM3 = 0x80100080;
constexpr uint32_t kP = 0x80100100;
constexpr uint32_t kOut = 0x80100110;
constexpr uint32_t kIn = 0x80101000;
constexpr uint32_t kOutArray = 0x80102000;

// An affine matrix with no zero in its 3x3 part and a translation.
constexpr Mtx44Value kAffine{0.5f, -1.25f, 2, 0, 3, 0.75f, -0.5f, 0, -2, 1.5f, 0.25f, 0, 10, -20, 30, 1};

class MtxBuildTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // The rotation builders need sine and cosine, which read these tables.
    mathtest::write_trig_data(g);
    for (uint32_t a : {0x800A7A40u, 0x800A7A4Cu, 0x800A7A50u, 0x800A7A54u, 0x800A7A58u, 0x800A7A5Cu, 0x800A7A60u,
                       0x800A7A6Cu, 0x800A7A70u, 0x800A7A78u, 0x800A7A7Cu, 0x800A7A80u})
      g.write_f32(a, 1.0f);
    g.write_f32(0x800A7A44, 100.0f);  // mtx_clamp's bounds
    g.write_f32(0x800A7A48, -100.0f);
    write_vec3(g, 0x800A794C, {0, 1, 0});  // mtx_from_direction's up
    g.write_f32(0x800A7A64, 0.999f);
    g.write_f32(0x800A7A68, 0.999f);
  }
  // Each call overwrites kP and kOut, so a test that wants an earlier result must keep the
  // returned value. The matrix at m is passed by address and must already be written.
  Vec3Value transform(uint32_t routine, uint32_t m, Vec3Value p) {
    write_vec3(g, kP, p);
    call_guest(g, routine, m, kP, kOut);
    return read_vec3(g, kOut);
  }
  // The matrix is always built at kM and replaces what was there; a test that needs a second
  // matrix has to put it elsewhere.
  Mtx44Value build(uint32_t routine, float angle) {
    call_guest(g, routine, kM, angle);
    return read_mtx44(g, kM);
  }
  // This comparison is exact, for results that must come from the same operations or from exact
  // inputs; expect_near is for those that pass through sine, cosine or rounding.
  void expect_vec(Vec3Value a, Vec3Value e, const char* what) {
    EXPECT_EQ(a.x, e.x) << what;
    EXPECT_EQ(a.y, e.y) << what;
    EXPECT_EQ(a.z, e.z) << what;
  }
  void expect_near(Vec3Value a, Vec3Value e, const char* what) {
    EXPECT_NEAR(a.x, e.x, 1e-6) << what;
    EXPECT_NEAR(a.y, e.y, 1e-6) << what;
    EXPECT_NEAR(a.z, e.z, 1e-6) << what;
  }
};

TEST_F(MtxBuildTest, TransformPointAndItsAliasing) {
  Mtx44Value m = kIdentity;
  m[1] = 1;  // y' = x + y
  m[12] = 10;
  write_mtx44(g, kM, m);
  expect_vec(transform(sym::mtx_transform_point, kM, {2, 3, 5}), {12, 5, 5}, "separate records");
  write_vec3(g, kP, {2, 3, 5});
  // x is stored first and becomes 12, and y is then 12 + 3 = 15 instead of 2 + 3 = 5. Callers must
  // not use the same record for both unless they want this result.
  call_guest(g, sym::mtx_transform_point, kM, kP, kP);
  expect_vec(read_vec3(g, kP), {12, 15, 5}, "out = p: y uses the stored new x");
}

TEST_F(MtxBuildTest, TransformPointsInPlaceEqualsSeparate) {
  write_mtx44(g, kM, kAffine);
  constexpr uint32_t kCount = 7;
  for (uint32_t i = 0; i < kCount; i++) write_vec3(g, kIn + 12 * i, {1.5f * i, -0.25f * i + 1, 3.0f - i});
  call_guest(g, sym::mtx_transform_points, kM, kIn, kOutArray, kCount);
  for (uint32_t i = 0; i < kCount; i++)
    expect_vec(read_vec3(g, kOutArray + 12 * i), transform(sym::mtx_transform_point, kM, read_vec3(g, kIn + 12 * i)),
               "one by one");
  // Unlike the single-point routine, the array routine reads a whole point before storing it, so
  // working in place gives the same results.
  call_guest(g, sym::mtx_transform_points, kM, kIn, kIn, kCount);
  for (uint32_t i = 0; i < kCount; i++)
    expect_vec(read_vec3(g, kIn + 12 * i), read_vec3(g, kOutArray + 12 * i), "in place");
}

TEST_F(MtxBuildTest, TransformPointsOfZeroWritesNothing) {
  write_mtx44(g, kM, kAffine);
  // The pattern covers two points, so writing even one at a count of zero would show.
  g.fill(kOutArray, 0x5A, 24);
  call_guest(g, sym::mtx_transform_points, kM, kIn, kOutArray, 0u);
  for (uint32_t a = kOutArray; a < kOutArray + 24; a += 4) EXPECT_EQ(g.u32(a), 0x5A5A5A5Au);
}

TEST_F(MtxBuildTest, ProjectPointDividesByW) {
  Mtx44Value m = kAffine;
  m[15] = 0;  // column 3 all zero: w = 0, left undivided
  write_mtx44(g, kM, m);
  const Vec3Value p{1, 2, 3};
  const Vec3Value plain = transform(sym::mtx_transform_point, kM, p);
  // Dividing by a w of 0 would give infinities or NaN; the routine returns the transformed point
  // as it is.
  expect_vec(transform(sym::mtx_project_point, kM, p), plain, "w = 0");
  m[15] = 1;
  write_mtx44(g, kM, m);
  expect_vec(transform(sym::mtx_project_point, kM, p), plain, "w = 1");
  m[15] = 0.5f;
  m[11] = 0.5f;  // w = 0.5 + 1.5 = 2
  write_mtx44(g, kM, m);
  // Halving is exact in binary, so the comparison needs no tolerance.
  expect_vec(transform(sym::mtx_project_point, kM, p), {plain.x / 2, plain.y / 2, plain.z / 2}, "w = 2");
}

TEST_F(MtxBuildTest, RotateAndUnrotateVectors) {
  call_guest(g, sym::mtx_rotation_rph, kM, 0.3f, -1.1f, 2.0f);
  g.write_f32(kM + 48, 50.0f);  // a translation, which neither reads
  const Vec3Value v{1, -2, 0.5f};
  const Vec3Value r = transform(sym::mtx_rotate_vector, kM, v);
  expect_near(transform(sym::mtx_unrotate_vector, kM, r), v, "unrotate undoes rotate");
  // With the translation cleared, transforming a point must give the same bits as rotating it.
  g.write_f32(kM + 48, 0.0f);
  expect_vec(transform(sym::mtx_transform_point, kM, v), r, "rotate = transform without translation");
}

TEST_F(MtxBuildTest, IdentityTranslationScaling) {
  // Filling the memory first makes any element that the builder leaves unwritten visible.
  g.fill(kM, 0xFF, 64);
  call_guest(g, sym::mtx_identity, kM);
  EXPECT_EQ(bits(read_mtx44(g, kM)), bits(kIdentity));
  call_guest(g, sym::mtx_translation, kM, 1.5f, -2.0f, 3.0f);
  Mtx44Value t = kIdentity;
  t[12] = 1.5f, t[13] = -2.0f, t[14] = 3.0f;
  EXPECT_EQ(bits(read_mtx44(g, kM)), bits(t));
  // The matrix at kM still holds the translation, so this also checks that the scaling builder
  // clears row 3.
  call_guest(g, sym::mtx_scaling, kM, 2.0f, 3.0f, 4.0f);
  const Mtx44Value s{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1};
  EXPECT_EQ(bits(read_mtx44(g, kM)), bits(s));
}

TEST_F(MtxBuildTest, AxisRotationsTurnTheRightWay) {
  struct Case {
    const char* name;
    uint32_t routine;
    Vec3Value from, to;
  };
  const Case cases[] = {{"x: +y to +z", sym::mtx_rotation_x, {0, 1, 0}, {0, 0, 1}},
                        {"y: +z to +x", sym::mtx_rotation_y, {0, 0, 1}, {1, 0, 0}},
                        {"z: +x to +y", sym::mtx_rotation_z, {1, 0, 0}, {0, 1, 0}}};
  for (const Case& c : cases) {
    // Half pi rounded to single leaves a cosine that is not quite 0, so the comparison allows a
    // small error.
    build(c.routine, static_cast<float>(M_PI / 2));
    expect_near(transform(sym::mtx_transform_point, kM, c.from), c.to, c.name);
  }
  // At angle 0 the sine is +0 and element 4 is its negation, -0. A float comparison would also
  // accept +0.
  const Mtx44Value z = build(sym::mtx_rotation_z, 0.0f);
  EXPECT_EQ(std::bit_cast<uint32_t>(z[4]), 0x80000000u) << "-s is an exact negation";
}

TEST_F(MtxBuildTest, AxisRotationAboutTheAxesEqualsTheAxisBuilders) {
  struct Case {
    const char* name;
    Vec3Value axis;
    uint32_t builder;
  };
  const Case cases[] = {{"x", {1, 0, 0}, sym::mtx_rotation_x},
                        {"y", {0, 1, 0}, sym::mtx_rotation_y},
                        {"z", {0, 0, 1}, sym::mtx_rotation_z}};
  for (const Case& c : cases) {
    for (float angle : {0.7f, static_cast<float>(M_PI / 2), -1.3f, 3.0f, -2.9f}) {
      // This matrix goes to kM2 because build writes to kM. The two must agree in every bit, so
      // the general formula may leave no rounding error for a unit axis.
      call_guest(g, sym::mtx_rotation_axis, kM2, angle, c.axis.x, c.axis.y, c.axis.z);
      EXPECT_EQ(bits(read_mtx44(g, kM2)), bits(build(c.builder, angle))) << c.name << " " << angle;
    }
  }
}

TEST_F(MtxBuildTest, RphComposesXThenYThenZ) {
  const float roll = 0.4f, pitch = -0.9f, heading = 2.2f;
  call_guest(g, sym::mtx_rotation_x, kM, roll);
  call_guest(g, sym::mtx_rotation_y, kM2, pitch);
  // With row vectors the left factor acts first, so the order X * Y * Z turns about x, then y,
  // then z.
  call_guest(g, sym::mtx_mul, kM3, kM, kM2);
  call_guest(g, sym::mtx_rotation_z, kM2, heading);
  call_guest(g, sym::mtx_mul, kM, kM3, kM2);
  // The product is read out before the next call builds its own matrix over kM.
  const Mtx44Value expected = read_mtx44(g, kM);
  call_guest(g, sym::mtx_rotation_rph, kM, roll, pitch, heading);
  const Mtx44Value m = read_mtx44(g, kM);
  // The direct formula rounds in other places than two matrix products do, so the elements agree
  // only within a tolerance.
  for (int k = 0; k < 16; k++) EXPECT_NEAR(m[k], expected[k], 1e-6) << k;
  call_guest(g, sym::mtx_rotation_rph, kM, roll, 0.0f, heading);
  EXPECT_EQ(g.u32(kM + 8), 0x80000000u) << "m2 = -sinf(0) = -0.0";
}

TEST_F(MtxBuildTest, FromDirection) {
  write_vec3(g, kP, {1, 0, 0});
  call_guest(g, sym::mtx_from_direction, kM, kP);
  // Row 2 is the direction and row 0 is up x dir: {0, 1, 0} x {1, 0, 0} = {0, 0, -1}. Row 1 is row
  // 0 x dir, which gives {0, -1, 0}.
  const Mtx44Value horizontal{0, 0, -1, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(read_mtx44(g, kM), horizontal);
  // SetUp writes 1 to both words. Different values here reveal which elements they feed: 2 goes to
  // element 0 and 3 to element 15.
  g.write_f32(0x800A7A6C, 2.0f);
  g.write_f32(0x800A7A70, 3.0f);
  write_vec3(g, kP, {0, 1, 0});
  call_guest(g, sym::mtx_from_direction, kM, kP);
  const Mtx44Value vertical{2, 0, 0, 0, 0, 0, 2, 0, 0, 1, 0, 0, 0, 0, 0, 3};
  EXPECT_EQ(read_mtx44(g, kM), vertical) << "row 0 from the data, row 1 = row 0 x dir";
  write_vec3(g, kP, {0, -1, 0});
  call_guest(g, sym::mtx_from_direction, kM, kP);
  EXPECT_EQ(g.f32(kM), 2.0f) << "straight down is vertical too";
}

TEST_F(MtxBuildTest, FromDirectionRowsAreNotNormalised) {
  const float c = static_cast<float>(std::sqrt(0.5));
  write_vec3(g, kP, {c, c, 0});  // 45 degrees from up
  call_guest(g, sym::mtx_from_direction, kM, kP);
  const Mtx44Value m = read_mtx44(g, kM);
  // Row 0 is a cross product with up, so its length is the sine of the angle between them, 0.707
  // at 45 degrees, and it stays that short. Only directions at right angles to up give unit rows.
  EXPECT_NEAR(std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]), c, 1e-6);
  EXPECT_EQ(m[8], c);
  EXPECT_EQ(m[9], c);
}

TEST_F(MtxBuildTest, FlattenOntoY) {
  write_vec3(g, kP, {1, -2, 0.5f});
  call_guest(g, sym::mtx_flatten_onto_y, kM, kP, 1.0f);
  // The point is 4 above the plane and d falls by 2 per unit, so it moves by 2 * d: x = 3 + 2 and
  // z = 1 + 1.
  expect_vec(transform(sym::mtx_transform_point, kM, {3, 5, 1}), {5, 1, 2}, "the shadow along d on y = 1");
  expect_vec(transform(sym::mtx_transform_point, kM, {-4, 1, 7}), {-4, 1, 7}, "a point on the plane stays");
}

TEST_F(MtxBuildTest, CopyIsWordForWord) {
  // All words differ, so an element copied to the wrong place shows. The first pattern is a NaN,
  // which is why words and not floats are compared.
  for (uint32_t k = 0; k < 16; k++) g.write_u32(kM + 4 * k, 0x7FC00000u + k * 0x01010101u);
  call_guest(g, sym::mtx_copy, kM2, kM);
  for (uint32_t k = 0; k < 16; k++) EXPECT_EQ(g.u32(kM2 + 4 * k), g.u32(kM + 4 * k)) << k;
}

TEST_F(MtxBuildTest, ClampLimitsOnlyOutOfRangeElements) {
  Mtx44Value m = kAffine;
  m[0] = 1e5f;
  m[5] = -1e5f;
  // -0 lies within the bounds and a NaN compares false with both, so each must come back with its
  // bits unchanged.
  m[10] = -0.0f;
  m[15] = std::nanf("");
  write_mtx44(g, kM, m);
  call_guest(g, sym::mtx_clamp, kM);
  Mtx44Value expected = m;
  expected[0] = 100;
  expected[5] = -100;
  EXPECT_EQ(bits(read_mtx44(g, kM)), bits(expected));
}

}  // namespace
