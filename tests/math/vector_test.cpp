// Vector routines, their zero-length cases and the aliasing they allow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/math/vector.h"
#include "tests/support/guest_test.h"

namespace {

using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using game::guest::call_guest;

// The vectors are 16 bytes apart and take 12 each, so they overlap only when a test passes the
// same address twice.
constexpr uint32_t kA = 0x80100000;
constexpr uint32_t kB = 0x80100010;
constexpr uint32_t kC = 0x80100020;
constexpr uint32_t kOut = 0x80100030;

class VectorTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // Constants the guest routines read from memory. The first is the length vec3_normalize scales
    // to; it is written again for every test, so the 10 set in Normalize does not carry over.
    g.write_f32(0x800A7A2C, 1.0f);
    g.write_f32(0x800A7A30, 1.0f);
  }
  // Compares exactly, without tolerance, so the expected values need inputs whose arithmetic comes
  // out exact. 0 and -0 count as equal.
  void expect_vec(uint32_t v, Vec3Value e, const char* what) {
    Vec3Value c = read_vec3(g, v);
    EXPECT_EQ(c.x, e.x) << what;
    EXPECT_EQ(c.y, e.y) << what;
    EXPECT_EQ(c.z, e.z) << what;
  }
};

// Routines of shape (out, a, b) with an optional float after the pointers.
struct AliasCase {
  const char* name;
  // A plain function pointer accepts only lambdas without captures, which is why the guest is
  // passed in as an argument.
  void (*call)(guest::Guest& g, uint32_t out, uint32_t a, uint32_t b);
};
const AliasCase kAliasCases[] = {
    {"add", [](guest::Guest& g, uint32_t o, uint32_t a, uint32_t b) { call_guest(g, sym::vec3_add, o, a, b); }},
    {"sub", [](guest::Guest& g, uint32_t o, uint32_t a, uint32_t b) { call_guest(g, sym::vec3_sub, o, a, b); }},
    {"scale", [](guest::Guest& g, uint32_t o, uint32_t a, uint32_t) { call_guest(g, sym::vec3_scale, o, a, 1.75f); }},
    {"lerp", [](guest::Guest& g, uint32_t o, uint32_t a, uint32_t b) { call_guest(g, sym::vec3_lerp, o, 0.3f, a, b); }},
    {"reflect",
     [](guest::Guest& g, uint32_t o, uint32_t a, uint32_t b) { call_guest(g, sym::vec3_reflect, o, a, b, 0.5f); }},
    {"project plane",
     [](guest::Guest& g, uint32_t o, uint32_t a, uint32_t b) { call_guest(g, sym::vec3_project_plane, o, a, b); }},
    {"slide", [](guest::Guest& g, uint32_t o, uint32_t a, uint32_t b) { call_guest(g, sym::vec3_slide, o, a, b); }},
    {"segment at y",
     [](guest::Guest& g, uint32_t o, uint32_t a, uint32_t b) { call_guest(g, sym::vec3_segment_at_y, o, a, b, 0.7f); }},
};

// Each routine runs with a separate output first, and that result is the reference for writing
// over a and then over b. A routine that stored x before reading all its inputs could differ in y
// or z.
TEST_F(VectorTest, OutputMayBeAnInput) {
  const Vec3Value a{1.5f, -2.25f, 3.0f};
  const Vec3Value b{0.6f, 0.8f, 0.0f};  // unit length, as a normal
  for (const AliasCase& c : kAliasCases) {
    write_vec3(g, kA, a);
    write_vec3(g, kB, b);
    c.call(g, kOut, kA, kB);
    const Vec3Value separate = read_vec3(g, kOut);
    c.call(g, kA, kA, kB);
    expect_vec(kA, separate, c.name);
    // The previous call replaced a with the result, so it is restored; b was only read and still
    // holds its value.
    write_vec3(g, kA, a);
    c.call(g, kB, kA, kB);
    expect_vec(kB, separate, c.name);
  }
}

TEST_F(VectorTest, CrossProduct) {
  write_vec3(g, kA, {1, 0, 0});
  write_vec3(g, kB, {0, 1, 0});
  call_guest(g, sym::vec3_cross, kOut, kA, kB);
  expect_vec(kOut, {0, 0, 1}, "x cross y");
  write_vec3(g, kA, {2, 3, 4});
  write_vec3(g, kB, {5, 6, 7});
  call_guest(g, sym::vec3_cross, kOut, kA, kB);
  // x = 3 * 7 - 4 * 6 = -3, y = 4 * 5 - 2 * 7 = 6 and z = 2 * 6 - 3 * 5 = -3.
  expect_vec(kOut, {-3, 6, -3}, "general");
}

TEST_F(VectorTest, Normalize) {
  // A zero vector has no direction; dividing by its length would give NaNs instead of the zeros
  // expected.
  write_vec3(g, kA, {0, 0, 0});
  call_guest(g, sym::vec3_normalize, kA);
  expect_vec(kA, {0, 0, 0}, "zero stays");
  write_vec3(g, kA, {3, 0, 4});
  call_guest(g, sym::vec3_normalize, kA);
  Vec3Value v = read_vec3(g, kA);
  // 3 / 5 and 4 / 5 have no exact float, so these two allow a few units in the last place.
  EXPECT_FLOAT_EQ(v.x, 0.6f);
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_FLOAT_EQ(v.z, 0.8f);
  g.write_f32(0x800A7A2C, 10.0f);
  write_vec3(g, kA, {0, -2, 0});
  call_guest(g, sym::vec3_normalize, kA);
  expect_vec(kA, {0, -10, 0}, "scaled to the constant's length");
}

TEST_F(VectorTest, ReflectKeepsAFractionOfTheNormalSpeed) {
  write_vec3(g, kA, {1, -2, 0});
  write_vec3(g, kB, {0, 1, 0});
  // The normal part is v . n = -2, and (1 + e) times it is taken away: y = -2 + 1.5 * 2 = 1 for e
  // = 0.5, and -2 + 2 = 0 for e = 0.
  call_guest(g, sym::vec3_reflect, kOut, kA, kB, 0.5f);
  expect_vec(kOut, {1, 1, 0}, "e = 0.5");
  call_guest(g, sym::vec3_reflect, kOut, kA, kB, 0.0f);
  expect_vec(kOut, {1, 0, 0}, "e = 0 slides");
}

TEST_F(VectorTest, SlideKeepsTheSpeed) {
  write_vec3(g, kB, {0, 1, 0});
  // Nothing is left along the surface, so there is no direction to give the speed to and the
  // result is zero.
  write_vec3(g, kA, {0, -1, 0});
  call_guest(g, sym::vec3_slide, kOut, kA, kB);
  expect_vec(kOut, {0, 0, 0}, "parallel to the normal");
  // Without its normal part the vector is (3, 0, 0); it is then stretched back to the original
  // length 5.
  write_vec3(g, kA, {3, -4, 0});
  call_guest(g, sym::vec3_slide, kOut, kA, kB);
  expect_vec(kOut, {5, 0, 0}, "along the surface");
}

TEST_F(VectorTest, ProjectPlaneAndOntoNormal) {
  write_vec3(g, kA, {1, 2, 3});
  write_vec3(g, kB, {0, 1, 0});
  call_guest(g, sym::vec3_project_plane, kOut, kA, kB);
  expect_vec(kOut, {1, 0, 3}, "plane");

  // The plane of (2, 0, 0) and (0, 0, 3) has the normal (0, -1, 0).
  write_vec3(g, kB, {2, 0, 0});
  write_vec3(g, kC, {0, 0, 3});
  // The sign of the normal does not matter: the dot product is -2, and -2 times (0, -1, 0) is (0,
  // 2, 0).
  call_guest(g, sym::vec3_project_onto_normal, kOut, kA, kB, kC);
  expect_vec(kOut, {0, 2, 0}, "onto normal");
  call_guest(g, sym::vec3_project_onto_normal, kA, kA, kB, kC);
  expect_vec(kA, {0, 2, 0}, "onto normal in place");

  write_vec3(g, kA, {1, 2, 3});
  write_vec3(g, kC, {4, 0, 0});  // parallel to kB: no plane
  call_guest(g, sym::vec3_project_onto_normal, kOut, kA, kB, kC);
  expect_vec(kOut, {0, 0, 0}, "parallel edges");
}

TEST_F(VectorTest, ClampAndLimitLength) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Both routines must leave the same vector; only vec3_clamp_length has its result checked, 1
  // when it rescaled and 0 when it did not. For max -5 the length 10 exceeds 5, and the factor -5
  // / 10 turns (6, 8) into (-3, -4).
  const struct {
    const char* name;
    Vec3Value v;
    float max;
    int32_t result;
    Vec3Value after;
  } kCases[] = {
      {"longer", {6, 8, 0}, 5, 1, {3, 4, 0}},
      {"exactly max", {3, 4, 0}, 5, 0, {3, 4, 0}},
      {"shorter", {1, 0, 0}, 5, 0, {1, 0, 0}},
      {"negative max tests its magnitude and keeps its sign", {6, 8, 0}, -5, 1, {-3, -4, 0}},
      {"max 0", {0, 2, 0}, 0, 1, {0, 0, 0}},
      {"zero vector, max 0", {0, 0, 0}, 0, 0, {0, 0, 0}},
  };
  for (const auto& c : kCases) {
    write_vec3(g, kA, c.v);
    EXPECT_EQ(call_guest<int32_t>(g, sym::vec3_clamp_length, kA, c.max), c.result) << c.name;
    expect_vec(kA, c.after, c.name);
    // The first routine may have changed the vector, so the second gets the original again.
    write_vec3(g, kA, c.v);
    call_guest(g, sym::vec3_limit_length, kA, c.max);
    expect_vec(kA, c.after, c.name);
  }
  write_vec3(g, kA, {nan, 1, 0});
  // The length is NaN, and a comparison with NaN is false, so it does not count as longer than the
  // maximum.
  EXPECT_EQ(call_guest<int32_t>(g, sym::vec3_clamp_length, kA, 0.5f), 0);
  EXPECT_TRUE(std::isnan(g.f32(kA))) << "left as it was";
}

TEST_F(VectorTest, SegmentAtHeight) {
  write_vec3(g, kA, {0, 0, 0});
  write_vec3(g, kB, {2, 2, -2});
  // The parameter is (3 - 0) / (2 - 0) = 1.5 and is not limited to 1, so x = 1.5 * 2 = 3.
  call_guest(g, sym::vec3_segment_at_y, kOut, kA, kB, 3.0f);
  expect_vec(kOut, {3, 3, -3}, "extrapolated beyond q");
  write_vec3(g, kA, {1, 5, 2});
  write_vec3(g, kB, {4, 5, 8});
  // Both ends have y = 5, so the divisor would be 0; the result is p, and its y is not the
  // requested 9.
  call_guest(g, sym::vec3_segment_at_y, kOut, kA, kB, 9.0f);
  expect_vec(kOut, {1, 5, 2}, "a horizontal segment gives p");
}

TEST_F(VectorTest, LerpEnds) {
  write_vec3(g, kA, {1.0f, 0.1f, -7.0f});
  write_vec3(g, kB, {1e-8f, 3.0f, 2.0f});
  call_guest(g, sym::vec3_lerp, kOut, 0.0f, kA, kB);
  expect_vec(kOut, {1.0f, 0.1f, -7.0f}, "t = 0 gives a");
  call_guest(g, sym::vec3_lerp, kOut, 1.0f, kA, kB);
  // Floats just below 1 are about 6e-8 apart, so 1e-8 - 1 rounds to -1, and adding 1 gives 0. At t
  // = 1 the result need not equal b.
  EXPECT_EQ(g.f32(kOut), 0.0f) << "(b - a) + a loses b's last bits";
}

TEST_F(VectorTest, Distances) {
  write_vec3(g, kA, {1, 2, 3});
  write_vec3(g, kB, {4, 6, 3});
  // The differences are 3, 4 and 0, so 9 + 16 = 25 and its root 5 are exact.
  EXPECT_EQ(call_guest<float>(g, sym::vec3_distance_sq, kA, kB), 25.0f);
  EXPECT_EQ(call_guest<float>(g, sym::vec3_distance, kA, kB), 5.0f);
}

}  // namespace
