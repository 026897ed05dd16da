// Slopes, alignment quaternions, edge and wall headings and centres.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "game/collision/mesh.h"
#include "game/collision/slope.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/math/quat.h"
#include "game/math/sym.h"
#include "game/math/vector.h"
#include "tests/collision/support/collision_test.h"

namespace {

using namespace game::collision;
using namespace game::collision::slope_data;
using game::math::QuatValue;
using game::math::read_quat;
using game::math::read_vec3;
using game::math::Vec3Value;
using game::guest::call_guest;

// Vectors and quaternions are both returned here, so a test must read one result before the next
// call replaces it.
constexpr uint32_t kOut = 0x80100000;

using colltest::single;
// Floor y = x over (0, 0), (0, 4), (4, 0); the ceiling 10 above it.
colltest::MeshSpec slope() { return colltest::sloped_triangle(0, 10); }
// Edge 0 runs toward +z and edge 2 from (4, 0) back to (0, 0), which the heading cases rely on.
colltest::MeshSpec flat(int32_t y) { return colltest::level_triangle(y, y + 10); }

// Comparing bits tells -0.0f from 0.0f, which == does not. The sign matters here because several
// results are negated angles.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// Double precision keeps the rounding of the expected values well below the tolerances of the
// checks.
struct QuatD {
  double x, y, z, w;
};
QuatD mul(QuatD a, QuatD b) {  // Hamilton product a (x) b
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// The up axis turned by q.
Vec3Value rotate_up(QuatValue q) {
  // q (x) up (x) conjugate of q. The conjugate is the inverse only for a quaternion of length 1,
  // which the alignment test checks separately.
  const QuatD p = mul(mul({q.x, q.y, q.z, q.w}, {0, 1, 0, 0}), {-q.x, -q.y, -q.z, q.w});
  return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

// Builds small meshes and calls the slope routines on their first triangle.
class SlopeTest : public colltest::CollisionTest {
 protected:
  uint32_t build(const colltest::MeshSpec& s) { return colltest::build_mesh(g, s).triangle(0); }
  // Expected angles use the same guest lookup as the tested routines, so its table error cancels
  // out and results can be compared exactly.
  float acos(float x) { return call_guest<float>(g, sym::acos_lookup, x); }
  float slope_angle(uint32_t t, float x1, float z1, float x2, float z2) {
    return call_guest<float>(g, sym::tri_slope_angle, t, x1, z1, x2, z2);
  }
  float uphill(uint32_t t, float x1, float z1, float x2, float z2) {
    return call_guest<float>(g, sym::tri_uphill_cos, t, x1, z1, x2, z2);
  }
};

TEST_F(SlopeTest, EdgeHeadings) {
  struct Case {
    const char* name;
    colltest::MeshSpec mesh;
    int32_t edge;
    float expected;
  };
  // The heading is the arc cosine of the edge's x share, negated unless the edge runs toward -z.
  // Toward +x the cosine is 1 and dz = 0 still counts as negated. The first edge differs only in
  // height, so it has no horizontal direction and gives 0.
  const Case kCases[] = {
      {"zero-length edge", single({{{1, 0, 1, 0}, {1, 5, 1, 0}, {3, 0, 0, 0}}}), 0, 0.0f},
      {"toward +x, dz = 0: negated", single({{{0, 0, 0, 0}, {2, 0, 0, 0}, {0, 0, 2, 0}}}), 0, -acos(1.0f)},
      {"toward +z: negated", flat(0), 0, -acos(0.0f)},
      {"toward -z", single({{{0, 0, 0, 0}, {0, 0, -3, 0}, {2, 0, 0, 0}}}), 0, acos(0.0f)},
      {"edge 2 wraps to v[0]: (4, 0) to (0, 0)", flat(0), 2, -acos(-1.0f)},
  };
  for (const Case& c : kCases) {
    const float h = call_guest<float>(g, sym::tri_edge_yaw, build(c.mesh), c.edge);
    EXPECT_EQ(bits(h), bits(c.expected)) << c.name;
  }
}

TEST_F(SlopeTest, SlopeBetweenTwoPositions) {
  // The floor y = x rises 1 over a horizontal step of 1, so the cosine of the slope is 1 / sqrt 2,
  // the root of 0.5.
  const float diagonal = acos(call_guest<float>(g, sym::sqrtf, 0.5f));
  enum Ground { kNull, kFlat, kSlope };
  struct Case {
    const char* name;
    Ground ground;
    float x1, z1, x2, z2;
    float expected;
  };
  // The angle is positive only when the second position is higher; level and downhill steps are
  // both negated. Two equal positions give a plain 0 and not the negated arc cosine.
  const Case kCases[] = {
      {"flat, two positions: the negated arc cosine of 1", kFlat, 0, 0, 3, 1, -acos(1.0f)},
      {"flat, one position", kFlat, 2, 2, 2, 2, 0.0f},
      {"uphill", kSlope, 0, 1, 1, 1, diagonal},
      {"downhill", kSlope, 1, 1, 0, 1, -diagonal},
      {"along the contour", kSlope, 1, 0, 1, 3, -acos(1.0f)},
      {"null triangle", kNull, 0, 0, 3, 1, 0.0f},
  };
  for (const Case& c : kCases) {
    const uint32_t t = c.ground == kNull ? 0 : build(c.ground == kFlat ? flat(5) : slope());
    EXPECT_EQ(bits(slope_angle(t, c.x1, c.z1, c.x2, c.z2)), bits(c.expected)) << c.name;
  }
}

TEST_F(SlopeTest, SlopeCosineIsClamped) {
  const uint32_t t = build(slope());
  // The limits are guest data, so the test can move them. Along the contour the cosine is 1 and is
  // cut to 0.5; the step is level, hence the minus sign.
  g.write_f32(kSlopeCosUpper, 0.5f);
  EXPECT_EQ(slope_angle(t, 1, 0, 1, 3), -acos(0.5f)) << "upper clamp";
  // Back to 1 first, so that the next check meets the lower limit alone: the cosine 0.707 is
  // raised to 0.9.
  g.write_f32(kSlopeCosUpper, 1.0f);
  g.write_f32(kSlopeCosLower, 0.9f);
  EXPECT_EQ(slope_angle(t, 0, 1, 1, 1), acos(0.9f)) << "lower clamp";
}

TEST_F(SlopeTest, UphillCosine) {
  // An unusual value, so that the three cases without a climb are seen to return this constant.
  g.write_f32(kUphillNone, 0.75f);
  const uint32_t t = build(slope());
  EXPECT_EQ(uphill(t, 0, 1, 1, 1), call_guest<float>(g, sym::sqrtf, 0.5f));
  EXPECT_EQ(uphill(t, 1, 1, 0, 1), 0.75f) << "downhill";
  EXPECT_EQ(uphill(t, 1, 0, 1, 3), 0.75f) << "level";
  EXPECT_EQ(uphill(0, 0, 1, 1, 1), 0.75f) << "null triangle";
}

TEST_F(SlopeTest, SlideVector) {
  g.write_f32(kSlideFactor, 2.0f);
  call_guest(g, sym::tri_slide_vector, kOut, build(flat(3)), -1.0f);
  Vec3Value v = read_vec3(g, kOut);
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_EQ(v.z, 0.0f);

  // Down the slope y = x: d = (-1, -1, 0) / sqrt 2, scaled by (d.y x
  // magnitude) x factor = sqrt 2 for a downward magnitude of -1.
  call_guest(g, sym::tri_slide_vector, kOut, build(slope()), -1.0f);
  v = read_vec3(g, kOut);
  EXPECT_NEAR(v.x, -1.0, 1e-6);
  EXPECT_NEAR(v.y, -1.0, 1e-6);
  EXPECT_EQ(v.z, 0.0f);

  // Non-zero beforehand, so the zeros below must have been written for the null triangle.
  game::math::write_vec3(g, kOut, {9, 9, 9});
  call_guest(g, sym::tri_slide_vector, kOut, 0u, -1.0f);
  v = read_vec3(g, kOut);
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_EQ(v.z, 0.0f);
}

TEST_F(SlopeTest, AlignQuatOfAFlatFloorHasNoAxis) {
  // The normal already points up, so there is no axis to turn about. The 2 comes back as w, which
  // shows that the quaternion is not brought to length 1 here.
  g.write_f32(kAlignUpY, 2.0f);
  call_guest(g, sym::tri_align_quat, kOut, build(flat(0)));
  const QuatValue q = read_quat(g, kOut);
  EXPECT_EQ(q.x, 0.0f);
  EXPECT_EQ(q.y, 0.0f);
  EXPECT_EQ(q.z, 0.0f);
  EXPECT_EQ(q.w, 2.0f);
}

TEST_F(SlopeTest, AlignQuatOfTheNullTriangleUsesItsDefault) {
  g.write_f32(kAlignNullY, 1.0f);
  // Set to a non-zero key so that the 0 checked at the end shows that the routine replaced it.
  kUnitFloorNormal.key.set(g, 0x80300000);
  call_guest(g, sym::tri_align_quat, kOut, 0u);
  EXPECT_EQ(read_quat(g, kOut).w, 1.0f);
  EXPECT_EQ(kUnitFloorNormal.key.get(g), 0u);
}

TEST_F(SlopeTest, AlignQuatsTurnUpOntoTheUnitNormal) {
  struct Case {
    const char* name;
    uint32_t routine, normal;
  };
  const Case kCases[] = {{"floor", sym::tri_align_quat, sym::tri_unit_normal},
                         {"ceiling", sym::ceiling_align_quat, sym::ceiling_unit_normal}};
  for (const Case& c : kCases) {
    const uint32_t t = build(slope());
    call_guest(g, c.routine, kOut, t);
    // Has to be read before the normal is fetched, because both routines write to kOut.
    const QuatValue q = read_quat(g, kOut);
    call_guest(g, c.normal, kOut, t);
    const Vec3Value u = read_vec3(g, kOut);
    const Vec3Value r = rotate_up(q);
    EXPECT_NEAR(r.x, u.x, 1e-4) << c.name;
    EXPECT_NEAR(r.y, u.y, 1e-4) << c.name;
    EXPECT_NEAR(r.z, u.z, 1e-4) << c.name;
    EXPECT_NEAR(std::hypot(std::hypot(q.x, q.y), std::hypot(q.z, q.w)), 1.0, 1e-5) << c.name;
  }
}

TEST_F(SlopeTest, EdgeQuatIsHeadingTimesTilt) {
  const uint32_t t = build(flat(0));
  call_guest(g, sym::tri_edge_quat, kOut, t, 0);
  const QuatValue q = read_quat(g, kOut);
  const double h = call_guest<float>(g, sym::tri_edge_yaw, t, 0);
  const double c = g.f32(kEdgeQuatTilt);
  // Heading about y times tilt about x, in that order, since the product does not commute. The
  // heading is halved as usual for a rotation angle, but the tilt constant goes into sine and
  // cosine as it stands.
  const QuatD e = mul({0, std::sin(h * 0.5), 0, std::cos(h * 0.5)}, {std::sin(c), 0, 0, std::cos(c)});
  EXPECT_NEAR(q.x, e.x, 1e-6);
  EXPECT_NEAR(q.y, e.y, 1e-6);
  EXPECT_NEAR(q.z, e.z, 1e-6);
  EXPECT_NEAR(q.w, e.w, 1e-6);
}

TEST_F(SlopeTest, EdgeNormalIsAcrossTheHeading) {
  // The result is a unit direction scaled by this constant, so the expected vector is (3, 0, 0).
  g.write_f32(kEdgeNormalLength, 3.0f);
  // Edge 0 toward -z: heading pi / 2, so the vector points along +x.
  call_guest(g, sym::tri_edge_normal_xz, kOut, build(single({{{0, 0, 0, 0}, {0, 0, -3, 0}, {2, 0, 0, 0}}})), 0);
  const Vec3Value v = read_vec3(g, kOut);
  EXPECT_NEAR(v.x, 3.0, 1e-5);
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_NEAR(v.z, 0.0, 1e-5);
}

TEST_F(SlopeTest, WallHeading) {
  // A wall over x = 0 whose normal points along -x.
  const colltest::MeshSpec wall = single({{{0, 1, 0, 1}, {0, 2, 2, 2}, {0, 6, 4, 6}}});
  struct Case {
    const char* name;
    colltest::MeshSpec mesh;
    uint16_t flags;
    float expected;
  };
  // The first two rows use the same wall, so it is the flag and not the geometry that enables the
  // heading. In the last row the flag is set, but a vertical normal has no horizontal direction,
  // and the result is 0.
  const Case kCases[] = {
      {"not steep", wall, 0, 0.0f},
      {"steep wall facing -x", wall, kTriSteep, -acos(0.0f)},
      {"steep by flag but flat: no horizontal normal", flat(0), kTriSteep, 0.0f},
  };
  for (const Case& c : kCases) {
    const uint32_t t = build(c.mesh);
    // Set after the build, so the triangle carries exactly the flags of the case.
    g.write(t, CollisionTriangle::flags, c.flags);
    EXPECT_EQ(bits(call_guest<float>(g, sym::tri_wall_yaw, t)), bits(c.expected)) << c.name;
  }
}

TEST_F(SlopeTest, Centres) {
  const uint32_t t = build(single({{{0, 5, 0, 0}, {3, 5, 0, 0}, {0, 5, 3, 0}}}));
  call_guest(g, sym::tri_centre_xz, t, kOut);
  const Vec3Value c = read_vec3(g, kOut);
  EXPECT_EQ(c.x, 1.0f);
  // The centre is taken in the plane: x and z are the mean (0 + 3 + 0) / 3 = 1, and y is 0
  // although the floor is at 5.
  EXPECT_EQ(c.y, 0.0f);
  EXPECT_EQ(c.z, 1.0f);

  colltest::MeshSpec two = single({{{0, 5, 0, 0}, {3, 5, 0, 0}, {0, 5, 3, 0}}});
  two.vertex(3, 9, 4);
  two.vertex(6, 9, 4);
  two.vertex(3, 9, 7);
  // Vertices 0 to 2 belong to the first triangle, so the second one uses 3 to 5.
  two.triangle(0, 0, 3, 4, 5);
  const colltest::Mesh m = colltest::build_mesh(g, two);
  // The centres are (1, 1) and (4, 5), so 3 and 4 apart, a distance of 5. The floors at 5 and 9 do
  // not count.
  EXPECT_FLOAT_EQ(call_guest<float>(g, sym::tri_centre_distance_xz, m.triangle(0), m.triangle(1)), 5.0f);
}

}  // namespace
