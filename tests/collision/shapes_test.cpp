// Quad and circle shapes: faces cut out of box corners, plane sides,
// segment crossings, containment and heights.
#include <gtest/gtest.h>

#include <vector>

#include "game/collision/shapes.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/math/vector.h"
#include "tests/collision/support/mover_support.h"

namespace {

using namespace game::collision;
using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using game::guest::call_guest;

constexpr uint32_t kBox = colltest::kBodyArea;
constexpr uint32_t kQuad = kBox + 0x100;
// Three vectors of 12 bytes, back to back; kOut also takes the single float of
// quad_segment_enter_t.
constexpr uint32_t kA = kBox + 0x200, kB = kA + 12, kOut = kB + 12;
constexpr uint32_t kCircle = kBox + 0x300;

// The box from (-1, 0, -2) to (1, 4, 2) in the two corner orders.
const std::vector<Vec3Value> kTopFirst = {{-1, 4, 2}, {1, 4, 2}, {1, 4, -2}, {-1, 4, -2},
                                          {-1, 0, 2}, {1, 0, 2}, {1, 0, -2}, {-1, 0, -2}};
// This is kTopFirst turned half round the x axis through the box centre: (x, y, z) becomes (x, 4 -
// y, -z). A rotation keeps the winding, so a face builder that gives an outward normal for one
// order gives it for the other.
const std::vector<Vec3Value> kMinYFirst = {{-1, 0, -2}, {1, 0, -2}, {1, 0, 2}, {-1, 0, 2},
                                           {-1, 4, -2}, {1, 4, -2}, {1, 4, 2}, {-1, 4, 2}};
constexpr Vec3Value kCentre{0, 2, 0};

// Places boxes, quads and segments at fixed guest addresses. Tests share the one quad at kQuad, so
// each builder or put_quad() call replaces the previous face.
class ShapesTest : public colltest::MoverTest {
 protected:
  void put_box(const std::vector<Vec3Value>& corners) {
    for (uint32_t i = 0; i < 8; i++) write_vec3(g, kBox + BoxCorners::corner(i), corners[i]);
  }
  void put_quad(std::vector<Vec3Value> corners) {
    for (uint32_t i = 0; i < 4; i++) write_vec3(g, kQuad + Quad::corner(i), corners[i]);
    // The normal follows from the corners and their winding, so it has to be computed after all
    // four are written.
    call_guest(g, sym::quad_update_normal, kQuad);
  }
  Vec3Value normal() { return read_vec3(g, kQuad + Quad::normal.off); }
  void segment(Vec3Value a, Vec3Value b) {
    write_vec3(g, kA, a);
    write_vec3(g, kB, b);
  }
};

// Whichever face a builder cuts out, the way from the box centre to the middle of the face points
// outward. A positive dot product with the normal therefore proves the direction without naming
// the face. For the max-x side the middle is (1, 2, 0) and the way out is (1, 0, 0).
TEST_F(ShapesTest, EveryFaceBuilderGivesAnOutwardNormalInBothCornerOrders) {
  const uint32_t kBuilders[] = {sym::quad_set_from_points,  sym::quad_set_from_corners, sym::quad_set_corners_0374,
                                sym::quad_set_corners_2156, sym::quad_set_corners_3267, sym::quad_set_corners_4510};
  for (const auto* order : {&kTopFirst, &kMinYFirst}) {
    put_box(*order);
    for (uint32_t builder : kBuilders) {
      call_guest(g, builder, kQuad, kBox);
      Vec3Value mid{0, 0, 0};
      for (uint32_t i = 0; i < 4; i++) {
        const Vec3Value c = read_vec3(g, kQuad + Quad::corner(i));
        mid = {mid.x + c.x / 4, mid.y + c.y / 4, mid.z + c.z / 4};
      }
      const Vec3Value n = normal(), out{mid.x - kCentre.x, mid.y - kCentre.y, mid.z - kCentre.z};
      EXPECT_GT(n.x * out.x + n.y * out.y + n.z * out.z, 0.0f)
          << std::hex << builder << (order == &kTopFirst ? " top first" : " min-y first");
    }
  }
}

TEST_F(ShapesTest, ContainmentOnEdgesAndCircles) {
  put_box(kMinYFirst);
  struct Case {
    const char* name;
    uint32_t builder;  // the face
    uint32_t routine;
    // In the order of the routine's name: x and z, y and z, or x and y.
    float u, v;  // the routine's coordinate pair
    uint32_t inside;
  };
  // The max-y face (corners 4..7 as the b4..b7 face), the max-x side
  // (2156) and the max-z side (3267).
  const Case kCases[] = {
      {"xz inside", sym::quad_set_from_corners, sym::quad_contains_xz, 0.5f, 1.0f, 1},
      {"xz on an edge", sym::quad_set_from_corners, sym::quad_contains_xz, 1.0f, 0.0f, 0},
      {"xz outside", sym::quad_set_from_corners, sym::quad_contains_xz, 1.5f, 0.0f, 0},
      {"yz inside", sym::quad_set_corners_2156, sym::quad_contains_yz, 2.0f, 0.0f, 1},
      {"yz on an edge", sym::quad_set_corners_2156, sym::quad_contains_yz, 4.0f, 1.0f, 1},
      {"yz outside", sym::quad_set_corners_2156, sym::quad_contains_yz, 4.5f, 1.0f, 0},
      {"xy inside", sym::quad_set_corners_3267, sym::quad_contains_xy, 0.0f, 2.0f, 1},
      {"xy on an edge", sym::quad_set_corners_3267, sym::quad_contains_xy, -1.0f, 2.0f, 1},
      {"xy outside", sym::quad_set_corners_3267, sym::quad_contains_xy, -1.5f, 2.0f, 0},
  };
  for (const Case& c : kCases) {
    call_guest(g, c.builder, kQuad, kBox);
    EXPECT_EQ(call_guest<uint32_t>(g, c.routine, kQuad, c.u, c.v), c.inside) << c.name;
  }
  call_guest(g, sym::quad_set_from_corners, kQuad, kBox);
  // Here the edges count as inside, even at x = 1 where quad_contains_xz says no. The height 9 is
  // far above the face at y = 4 and makes no difference.
  for (auto [x, z, inside] : {std::tuple{1.0f, 0.0f, 1u}, {0.0f, 2.0f, 1u}, {1.25f, 0.0f, 0u}})
    EXPECT_EQ(call_guest<uint32_t>(g, sym::quad_contains_point, kQuad, x, 9.0f, z), inside) << x << " " << z;

  write_vec3(g, kA, {3, 7, 4});
  call_guest(g, sym::circle_xz_set, kCircle, kA, 5.0f);
  EXPECT_EQ(g.read(kCircle, CircleXZ::radius_sq), 25.0f);
  // Compared in squares, with the rim inside: (6, 8) is 3 and 4 away from the centre, 9 + 16 = 25.
  // At z = 8.1 the sum is 25.81 and the point is out. The height of 100 is ignored.
  for (auto [x, z, inside] : {std::tuple{6.0f, 8.0f, 1u}, {3.0f, 9.0f, 1u}, {6.0f, 8.1f, 0u}}) {
    write_vec3(g, kB, {x, 100.0f, z});
    EXPECT_EQ(call_guest<uint32_t>(g, sym::circle_xz_contains, kCircle, kB), inside) << x << " " << z;
  }
}

TEST_F(ShapesTest, SegmentsCrossTheLineOfThePlaneAgainstItsNormal) {
  put_quad({{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}});  // normal up, y = 1
  struct Case {
    const char* name;
    Vec3Value a, b;
    uint32_t separates, crosses;
    float t;
  };
  // The plane is y = 1. From 3 down to -1 the crossing is at (3 - 1) / 4 = 0.5. From 3 down to 2
  // it is at 2 / 1 = 2, beyond the end: the endpoints are not separated, yet the line still
  // crosses. Moving along the normal or parallel to the plane gives no crossing.
  const Case kCases[] = {
      {"down through the plane", {0, 3, 0}, {0, -1, 0}, 1, 1, 0.5f},
      {"down, wholly in front", {0, 3, 0}, {0, 2, 0}, 0, 1, 2.0f},
      {"up through it, along the normal", {0, -1, 0}, {0, 3, 0}, 1, 0, colltest::kNoCrossing},
      {"parallel", {0, 3, 0}, {5, 3, 0}, 0, 0, colltest::kNoCrossing},
  };
  for (const Case& c : kCases) {
    segment(c.a, c.b);
    // A marker, so that a routine which finds no crossing can be seen to leave the output alone.
    write_vec3(g, kOut, {7, 7, 7});
    EXPECT_EQ(call_guest<uint32_t>(g, sym::quad_plane_separates, kQuad, kA, kB), c.separates) << c.name;
    EXPECT_EQ(call_guest<uint32_t>(g, sym::quad_segment_intersect, kQuad, kA, kB, kOut), c.crosses) << c.name;
    // Read before quad_segment_enter_t, which writes its fraction to the same address.
    const Vec3Value out = read_vec3(g, kOut);
    EXPECT_EQ(out.y, c.crosses ? 1.0f : 7.0f) << c.name << (c.crosses ? "" : ": untouched");
    EXPECT_EQ(call_guest<uint32_t>(g, sym::quad_segment_enter_t, kQuad, kA, kB, kOut), c.crosses) << c.name;
    // Unlike the crossing point, the fraction is written in the failing cases too, as kNoCrossing.
    EXPECT_EQ(g.f32(kOut), c.t) << c.name;
  }
  write_vec3(g, kA, {0, 0.5f, 0});
  EXPECT_EQ(call_guest<uint32_t>(g, sym::quad_point_behind, kQuad, kA), 1u);
  write_vec3(g, kA, {0, 1, 0});
  EXPECT_EQ(call_guest<uint32_t>(g, sym::quad_point_behind, kQuad, kA), 0u) << "on the plane counts as in front";
}

TEST_F(ShapesTest, HeightsOfSlopedAndVerticalFacesAndTranslation) {
  put_quad({{0, 0, 1}, {2, 2, 1}, {2, 2, -1}, {0, 0, -1}});  // y = x
  EXPECT_EQ(call_guest<float>(g, sym::quad_height_at, kQuad, 1.5f, 0.0f), 1.5f);
  put_quad({{0, 1, 0}, {0, 3, 0}, {0, 3, 2}, {0, 5, 2}});  // in the plane x = 0
  // A vertical face has no single height at a point, so the result is the mean of the corner
  // heights, (1 + 3 + 3 + 5) x 0.25 = 3, whatever the position.
  EXPECT_EQ(call_guest<float>(g, sym::quad_height_at, kQuad, 7.0f, 9.0f), 12.0f * 0.25f) << "sum times the weight";
  const Vec3Value n = normal();
  write_vec3(g, kA, {1, 2, 3});
  call_guest(g, sym::quad_translate, kQuad, kA);
  // Corner 3 moves from (0, 5, 2) by (1, 2, 3) to (1, 7, 5).
  EXPECT_EQ(read_vec3(g, kQuad + Quad::corner(3)).z, 5.0f);
  EXPECT_EQ(read_vec3(g, kQuad + Quad::corner(3)).y, 7.0f);
  EXPECT_EQ(normal().x, n.x) << "the normal stays";
}

}  // namespace
