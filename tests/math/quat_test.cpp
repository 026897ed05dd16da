// Quaternions: product order, matrix form, the interpolations, the
// per-frame turn and the rotation of +z onto a direction.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "game/guest/call.h"
#include "game/math/matrix.h"
#include "game/math/quat.h"
#include "game/math/sym.h"
#include "game/math/vector.h"
#include "game/records/kernel/frame_step.h"
#include "tests/math/support/data_image.h"
#include "tests/support/guest_test.h"

namespace {

using game::math::Mtx44Value;
using game::math::QuatValue;
using game::math::read_mtx44;
using game::math::read_quat;
using game::math::Vec3Value;
using game::math::write_quat;
using game::math::write_vec3;
using game::guest::call_guest;

// Exercises the guest quaternion routines against closed-form results computed on the host.
// Operands are written to fixed guest addresses, the routine is run through call_guest with those
// addresses, and the result is read back as a host value. The fixture first fills in the constants
// the routines load from the data image, so a test can overwrite one word to move a threshold or a
// rate. The addresses are shared by the helpers, so each helper call overwrites the operands of
// the previous one.
constexpr uint32_t kA = 0x80100000;
constexpr uint32_t kB = 0x80100010;
constexpr uint32_t kOut = 0x80100020;
constexpr uint32_t kVec = 0x80100030;
constexpr uint32_t kM1 = 0x80100100;
constexpr uint32_t kM2 = 0x80100140;
constexpr uint32_t kM3 = 0x80100180;

constexpr QuatValue kIdentity{0, 0, 0, 1};

// Both signs stand for the same rotation, which lets the tests check that a routine picks the sign
// nearer to its first operand.
QuatValue negated(QuatValue q) { return {-q.x, -q.y, -q.z, -q.w}; }
// A rotation by angle about the unit axis (x, y, z).
QuatValue rotation(double angle, double x, double y, double z) {
  // A quaternion holds the half angle: a quarter turn about y gives (0, sin 45°, 0, cos 45°),
  // about (0, 0.7071, 0, 0.7071). The axis must already have length 1 or the result is not a unit
  // quaternion.
  const double s = std::sin(angle / 2);
  return {static_cast<float>(x * s), static_cast<float>(y * s), static_cast<float>(z * s),
          static_cast<float>(std::cos(angle / 2))};
}

class QuatTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    mathtest::write_trig_data(g);
    mathtest::write_acos_data(g);
    // A step of 1 makes the per-frame rates below equal to the movement of one call.
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    g.write_f32(0x800A7964, 1.0f);     // slerp
    g.write_f32(0x800A7968, 0.9995f);  // slerp_nlerp's closeness threshold
    g.write_f32(0x800A796C, 1.0f);
    g.write_f32(0x800A7970, 1.0f);
    g.write_f32(0x800A79A0, 1.0f);  // quat_from_direction
    g.write_f32(0x800A79A4, 1.0f);
    g.write_f32(0x800A79A8, 0.9999f);
    g.write_f32(0x800A79AC, 0.9999f);
    g.write_f32(0x800A79B0, 1.0f);
    g.write_f32(0x800A79B4, 0.5f);
    g.write_f32(0x800A7AAC, 1.0f);  // quat_normalize
    g.write_f32(0x800A7AB0, 1.0f);  // quat_to_mtx
    g.write_f32(0x800A7AB4, 0.0f);  // quat_turn_toward: per radian, floor, whole
    g.write_f32(0x800A7AB8, 0.1f);
    g.write_f32(0x800A7ABC, 1.0f);
  }
  // Float equality accepts -0 for 0 but fails on NaN, so the exact checks on zero input also rule
  // out a 0/0 in the result.
  void expect_eq(QuatValue a, QuatValue e, const char* what) {
    EXPECT_EQ(a.x, e.x) << what;
    EXPECT_EQ(a.y, e.y) << what;
    EXPECT_EQ(a.z, e.z) << what;
    EXPECT_EQ(a.w, e.w) << what;
  }
  void expect_near(QuatValue a, QuatValue e, double tol, const char* what) {
    EXPECT_NEAR(a.x, e.x, tol) << what;
    EXPECT_NEAR(a.y, e.y, tol) << what;
    EXPECT_NEAR(a.z, e.z, tol) << what;
    EXPECT_NEAR(a.w, e.w, tol) << what;
  }
  QuatValue mul(QuatValue a, QuatValue b) {
    write_quat(g, kA, a);
    write_quat(g, kB, b);
    call_guest(g, sym::quat_mul, kOut, kA, kB);
    return read_quat(g, kOut);
  }
  // The factor t sits between the output address and the two operands in the argument order that
  // the interpolating routines share.
  QuatValue interpolate(uint32_t routine, float t, QuatValue a, QuatValue b) {
    write_quat(g, kA, a);
    write_quat(g, kB, b);
    call_guest(g, routine, kOut, t, kA, kB);
    return read_quat(g, kOut);
  }
  // The matrix also stays in guest memory at m, so a later guest call such as mtx_mul can take it
  // as an operand.
  Mtx44Value to_mtx(QuatValue q, uint32_t m) {
    write_quat(g, kA, q);
    call_guest(g, sym::quat_to_mtx, kA, m);
    return read_mtx44(g, m);
  }
  QuatValue from_direction(Vec3Value v) {
    write_vec3(g, kVec, v);
    // The routine hands back its output address as well as filling it.
    EXPECT_EQ(call_guest<uint32_t>(g, sym::quat_from_direction, kOut, kVec), kOut);
    return read_quat(g, kOut);
  }
};

TEST_F(QuatTest, ProductWithTheIdentityAndItsOrder) {
  const QuatValue a{0.1f, 0.2f, 0.3f, 0.9f};
  const QuatValue b = rotation(0.8, 0, 0.6, 0.8);
  expect_eq(mul(kIdentity, b), b, "a = identity gives b");
  expect_eq(mul(a, kIdentity), a, "b = identity gives a");
  const QuatValue ab = mul(a, b), ba = mul(b, a);
  // Swapping the operands flips the cross-product part. Its x is (0.2 * 0.8 - 0.3 * 0.6) * sin
  // 0.4, about -0.008, so the two products differ by about 0.016 in x.
  EXPECT_NE(ab.x, ba.x);
}

TEST_F(QuatTest, MatrixOfTheProductAppliesAFirst) {
  const QuatValue a = rotation(0.7, 1, 0, 0), b = rotation(-1.2, 0, 0.6, 0.8);
  to_mtx(a, kM1);
  to_mtx(b, kM2);
  call_guest(g, sym::mtx_mul, kM3, kM1, kM2);
  const Mtx44Value expected = read_mtx44(g, kM3);
  // kM1 is reused for the product's matrix, which works because the expected value was already
  // copied out of kM3.
  const Mtx44Value product = to_mtx(mul(a, b), kM1);
  for (int k = 0; k < 16; k++) EXPECT_NEAR(product[k], expected[k], 1e-6) << k;
}

TEST_F(QuatTest, NormalizeScalesToUnitAndKeepsZero) {
  // The length is sqrt(1 + 4 + 4 + 16) = 5.
  write_quat(g, kA, {1, 2, 2, 4});
  call_guest(g, sym::quat_normalize, kA);
  expect_near(read_quat(g, kA), {0.2f, 0.4f, 0.4f, 0.8f}, 1e-7, "length 5");
  write_quat(g, kA, {0, 0, 0, 0});
  call_guest(g, sym::quat_normalize, kA);
  expect_eq(read_quat(g, kA), {0, 0, 0, 0}, "zero stays");
}

// The diagonal is built from sums of squares, w² + x² - y² - z² = 9 + 0.25 - 1 - 4 = 4.25 for
// element 0. The shorter form 1 - 2(y² + z²) would give -9, so a non-unit input tells them apart.
// The inputs are small binary fractions, which makes exact comparison possible.
TEST_F(QuatTest, ToMatrixOfANonUnitQuat) {
  g.write_f32(0x800A7AB0, 2.0f);  // element 15 comes from the data
  const Mtx44Value m = to_mtx({0.5f, 1, -2, 3}, kM1);
  const Mtx44Value expected{4.25f, -11, -8, 0, 13, 5.75f, -1, 0, 4, -7, 11.75f, 0, 0, 0, 0, 2};
  for (int k = 0; k < 16; k++) EXPECT_EQ(m[k], expected[k]) << k;
}

TEST_F(QuatTest, LerpIsComponentwiseAndMayWriteOverA) {
  write_quat(g, kA, {0, 1, 2, 3});
  write_quat(g, kB, {4, -3, 2, 7});
  // With out = a, each component has to be read before it is overwritten: y goes 1 + 0.25 * (-3 -
  // 1) = 0.
  call_guest(g, sym::quat_lerp, kA, 0.25f, kA, kB);
  expect_eq(read_quat(g, kA), {1, 0, 2, 4}, "out = a");
}

TEST_F(QuatTest, SlerpOfEqualOrOppositeQuatsReturnsTheFirst) {
  const QuatValue q = rotation(1.1, 0, 0.6, 0.8);
  expect_eq(interpolate(sym::quat_slerp, 0.3f, q, q), q, "equal");
  // The angle between q and -q is 0 once the sign is chosen, and spherical weights divide by the
  // sine of that angle, so this case has to return the first operand bit for bit.
  expect_eq(interpolate(sym::quat_slerp, 0.3f, q, negated(q)), q, "q and -q");
}

TEST_F(QuatTest, SlerpFollowsTheShorterArc) {
  const QuatValue b = rotation(M_PI / 2, 0, 1, 0);
  expect_near(interpolate(sym::quat_slerp, 0.5f, kIdentity, b), rotation(M_PI / 4, 0, 1, 0), 1e-5, "half way");
  // The dot product with -b is -cos 45°, so the interpolation heads for b and reaches it at t = 1,
  // not the -b that was passed in.
  expect_near(interpolate(sym::quat_slerp, 1.0f, kIdentity, negated(b)), b, 1e-5, "t = 1 with a . b < 0 gives -b");
  // out may be b.
  write_quat(g, kA, kIdentity);
  write_quat(g, kB, b);
  call_guest(g, sym::quat_slerp, kB, 0.5f, kA, kB);
  expect_near(read_quat(g, kB), rotation(M_PI / 4, 0, 1, 0), 1e-5, "out = b");
}

TEST_F(QuatTest, SlerpNlerpMixesLinearlyWhenClose) {
  const QuatValue b = rotation(0.02, 1, 0, 0);  // cosine 0.99995, above the threshold
  const double t = 0.3;
  // The expected mix starts from the identity: x grows from 0, w moves from 1 towards b.w, and
  // both are divided by the length because a straight mix falls inside the unit sphere.
  const double x = b.x * t, w = 1 + (b.w - 1) * t, len = std::sqrt(x * x + w * w);
  expect_near(interpolate(sym::quat_slerp_nlerp, 0.3f, kIdentity, b),
              {static_cast<float>(x / len), 0, 0, static_cast<float>(w / len)}, 1e-7, "normalised mix");
  expect_near(interpolate(sym::quat_slerp_nlerp, 1.0f, kIdentity, negated(b)), b, 1e-6, "-b chosen");
  expect_eq(interpolate(sym::quat_slerp_nlerp, 0.5f, {0, 0, 0, 0}, {0, 0, 0, 0}), {0, 0, 0, 0}, "zero quats");
  const QuatValue far = rotation(M_PI / 2, 0, 1, 0);
  expect_near(interpolate(sym::quat_slerp_nlerp, 0.5f, kIdentity, far), rotation(M_PI / 4, 0, 1, 0), 1e-5,
              "spherical when apart");
}

// Only a cosine above the threshold mixes linearly: one equal to it takes
// the spherical path.
TEST_F(QuatTest, SlerpNlerpAtExactlyItsThresholdIsSpherical) {
  const QuatValue b{0, 0, 0.6f, 0.8f};  // cosine with the identity exactly 0.8f
  const float t = 0.25f;
  const QuatValue spherical = interpolate(sym::quat_slerp, t, kIdentity, b);
  // At t = 0.25 the linear mix is (0.15, 0.95) before scaling and gives z of about 0.1560, while
  // the spherical path gives sin(0.25 * acos 0.8), about 0.1602.
  const double z = 0.6 * t, w = 1 + (0.8 - 1) * t, len = std::sqrt(z * z + w * w);
  const QuatValue linear{0, 0, static_cast<float>(z / len), static_cast<float>(w / len)};
  // Without a visible gap between the paths, the checks below could not tell which one ran.
  ASSERT_GT(std::fabs(spherical.z - linear.z), 1e-3) << "the two paths differ here";

  g.write_f32(0x800A7968, 0.8f);
  expect_eq(interpolate(sym::quat_slerp_nlerp, t, kIdentity, b), spherical, "at the threshold");
  // Lowering the threshold by one float leaves the cosine of 0.8f just above it, with the operands
  // unchanged.
  g.write_f32(0x800A7968, std::nextafter(0.8f, 0.0f));
  expect_near(interpolate(sym::quat_slerp_nlerp, t, kIdentity, b), linear, 1e-6, "just above it");
}

TEST_F(QuatTest, TurnTowardLeavesAReachedTargetAlone) {
  // No angle is left to turn through, so there is nothing to divide a step by, and the quaternion
  // has to come back exactly as it was.
  const QuatValue q{0, 0.6f, 0, 0.8f};  // its dot with itself rounds to 1
  write_quat(g, kA, q);
  write_quat(g, kB, q);
  call_guest(g, sym::quat_turn_toward, kA, kB);
  expect_eq(read_quat(g, kA), q, "unchanged");
}

TEST_F(QuatTest, TurnTowardMovesByTheFloorPerFrameStep) {
  // With no per-radian part the quaternion angle moves by the floor, 0.1.
  write_quat(g, kA, kIdentity);
  // The quaternion angle is half the rotation angle, so the target is 0.8 away and one floor step
  // of 0.1 shows up as a rotation of 0.2.
  write_quat(g, kB, rotation(1.6, 0, 1, 0));
  call_guest(g, sym::quat_turn_toward, kA, kB);
  expect_near(read_quat(g, kA), rotation(0.2, 0, 1, 0), 1e-4, "one step");
  g.write_f32(game::kernel::kFrameStep, 2.0f);
  // The turn works in place and carries on from the previous result: 0.1 * 2 adds a rotation of
  // 0.4, for 0.6 in total.
  call_guest(g, sym::quat_turn_toward, kA, kB);
  expect_near(read_quat(g, kA), rotation(0.6, 0, 1, 0), 1e-4, "a step twice as long");
}

TEST_F(QuatTest, TurnTowardNeverOvershoots) {
  const QuatValue target = rotation(1.0, 0, 1, 0);
  write_quat(g, kA, kIdentity);
  write_quat(g, kB, negated(target));  // the same rotation with the other sign
  g.write_f32(0x800A7AB4, 0.5f);
  float previous = 0.0f;
  // The loop keeps calling long after arrival. Once less than the floor of 0.1 remains, an uncut
  // step would pass the target and q.y would exceed sin 0.5.
  for (int i = 0; i < 200; i++) {
    call_guest(g, sym::quat_turn_toward, kA, kB);
    const QuatValue q = read_quat(g, kA);
    EXPECT_GE(q.y, previous - 1e-7f) << i;  // the normalised mix may move the last bit
    EXPECT_LE(q.y, target.y + 1e-6f) << i;
    previous = q.y;
  }
  expect_near(read_quat(g, kA), target, 1e-4, "converged on the sign-chosen target");
}

TEST_F(QuatTest, TurnTowardWithAHugeFrameStepLandsOnTheTarget) {
  const QuatValue target = rotation(2.0, 0.6, 0, 0.8);
  g.write_f32(game::kernel::kFrameStep, 1e30f);
  write_quat(g, kA, kIdentity);
  write_quat(g, kB, negated(target));
  call_guest(g, sym::quat_turn_toward, kA, kB);
  expect_near(read_quat(g, kA), target, 1e-5, "the fraction is clamped to the whole way");
}

TEST_F(QuatTest, FromDirection) {
  const float half = static_cast<float>(std::sqrt(0.5));
  expect_near(from_direction({1, 0, 0}), {0, half, 0, half}, 1e-6, "+x");
  expect_near(from_direction({0, 0, 5}), kIdentity, 1e-6, "+z");
  // The cross product of +z and -z is zero and yields no axis, so straight back gives the identity
  // and is not carried onto -z.
  expect_near(from_direction({0, 0, -5}), kIdentity, 1e-6, "-z turns by 0 too");
  // The odd value shows that w for a zero vector is read from the data.
  g.write_f32(0x800A79A0, 0.75f);
  expect_eq(from_direction({0, 0, 0}), {0, 0, 0, 0.75f}, "zero vector");
}

TEST_F(QuatTest, FromDirectionCarriesZOntoTheDirection) {
  // A fixed seed repeats the same directions on every run.
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> d(-3.0f, 3.0f);
  for (int i = 0; i < 30; i++) {
    const Vec3Value v{d(rng), d(rng), d(rng)};
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const Mtx44Value m = to_mtx(from_direction(v), kM1);
    EXPECT_NEAR(m[8], v.x / len, 1e-4) << i;  // row 2: the image of +z
    EXPECT_NEAR(m[9], v.y / len, 1e-4) << i;
    EXPECT_NEAR(m[10], v.z / len, 1e-4) << i;
  }
}

}  // namespace
