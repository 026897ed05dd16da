// Box-kind actor collision shapes: their corners, and bodies meeting them
// through collide_move and the object cylinder hook.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "game/actor/box_shape.h"
#include "game/actor/sym.h"
#include "game/collision/collision_records.h"
#include "game/collision/shapes.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/math/vector.h"
#include "game/records/actor/actor.h"
#include "tests/collision/support/object_support.h"

namespace {

using namespace game::actor;
using game::collision::BoxCorners;
using game::collision::CollisionResult;
using game::collision::kHomeResult;
using game::collision::MoverState;
using game::collision::Quad;
using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using game::guest::call_guest;
using S = MoverState;
using CR = CollisionResult;
using C = ActorStateController;

// The boxes and the corner output lie at fixed offsets from the body, far enough apart for each
// record to be written on its own.
constexpr uint32_t kParams = 0x80310100;
constexpr uint32_t kBody = colltest::kBodyArea;
constexpr uint32_t kBoxA = kBody + 0x800, kBoxB = kBody + 0x1000;
constexpr uint32_t kCorners = kBody + 0x2000;
// Lies below the default box's base at 0, so a bottom corner at -7 can only come from the floor
// query.
constexpr float kFloorHeight = -7.0f;

// The defaults give a cylinder of radius 2 standing on the origin with its top at height 3. Tests
// override only what they are about.
struct BoxSpec {
  Vec3Value at{};
  uint16_t shape = kBoxShapeCylinder;
  uint32_t flags = 0;
  float radius = 2, size_x = 4, height = 3, size_z = 4;
  float heading = 0;
};

// Places boxes and one falling body in guest memory, then either asks for a box's corners or moves
// the body through collide_move with the actor hook as the only entry in the hook list. Floor
// height, the box-top test and the landing are faked, so the results depend on the shape code and
// on what these fakes write.
class BoxShapeTest : public colltest::MoverTest {
 protected:
  colltest::ObjectHooks objects{g, fakes};
  void SetUp() override {
    MoverTest::SetUp();
    objects.set_up();
    fake(sym::actor_floor_height, [](guest::Guest& gg) { gg.set_fpr_f32(0, kFloorHeight); });
    // Counts its calls and reports no hit, so a test can tell that the flat shape was sent here
    // without a landing following from it.
    fake(sym::actor_contact_box_top, [this](guest::Guest& gg) {
      flat_tests++;
      gg.set_v0(0);
    });
    // The landing as the box-top code gives it.
    fake(sym::actor_contact_box_hit, [](guest::Guest& gg) {
      const uint32_t q = gg.a0(), box = gg.a1(), mover = gg.a2(), quad = gg.a3();
      const float a = gg.read(box + Actor::controller, box_controller::pitch);
      const uint32_t hit = call_guest<uint32_t>(gg, sym::collide_contact, q, quad + Quad::normal.off, quad, 0u,
                                                int32_t{2}, std::sin(a) * std::cos(a), 0u);
      if (hit) {
        uint32_t f = gg.read(box + Actor::controller, C::flags) | kControllerLandedOn;
        if (gg.read(mover, Actor::flags) & kActorPlayer) f |= kControllerPlayerLandedOn;
        gg.write(box + Actor::controller, C::flags, f);
        gg.write(mover, Actor::standing_on, box);
        if (gg.read(mover, Actor::velocity[1]) < 0.0f) gg.write(mover, Actor::velocity[1], 0.0f);
      }
      gg.set_v0(hit);
    });
    colltest::write_hook_list(g, {sym::collide_hook_actors});
    colltest::write_params(g, kParams, {.object_response = game::collision::kResponseSlide});
  }
  // Writes both the actor and its descriptor, so calling it again at the same address replaces the
  // earlier box. The object's own cylinder takes the larger of radius and size_x, so it is never
  // narrower than either.
  uint32_t box(uint32_t at, const BoxSpec& b) {
    objects.object(at, {.x = b.at.x,
                        .y = b.at.y,
                        .z = b.at.z,
                        .descriptor_kind = kDescBox,
                        .cylinder = {.radius = b.radius > b.size_x ? b.radius : b.size_x}});
    const uint32_t d = g.read(at, Actor::descriptor);
    g.write(d, box_desc::flags, b.flags);
    g.write(d, box_desc::shape, b.shape);
    g.write(d, box_desc::radius, b.radius);
    g.write(d, box_desc::size_x, b.size_x);
    g.write(d, box_desc::height, b.height);
    g.write(d, box_desc::size_z, b.size_z);
    // A w of 1 with the other parts zero is the identity rotation, which leaves the heading as the
    // only turn applied to the box.
    g.write(at, Actor::base_quat[3], 1.0f);
    g.write(at, Actor::tilt[3], 1.0f);
    g.write(at, Actor::heading, b.heading);
    return at;
  }
  // The body has radius 0.5 and height 1, the amounts by which the shapes grow in the tests below.
  // It starts with a downward velocity so that a landing has something to clear.
  void body(Vec3Value at, uint32_t flags = 0) {
    objects.object(
        kBody, {.x = at.x, .y = at.y, .z = at.z, .actor_flags = flags, .cylinder = {.radius = 0.5f, .height = 1.0f}});
    g.write(kBody, Actor::velocity[1], -5.0f);
  }
  uint32_t move(Vec3Value to, uint32_t params = kParams) {
    return call_guest<uint32_t>(g, sym::collide_move, kBody, to.x, to.y, to.z, params);
  }
  Vec3Value corner(uint32_t i) { return read_vec3(g, kCorners + BoxCorners::corner(i)); }
  uint32_t box_flags(uint32_t b) { return g.read(b + Actor::controller, C::flags); }
  int flat_tests = 0;
};

// Corners go through sine and cosine when the box is turned, so they are compared within a
// tolerance.
void expect_near(Vec3Value a, Vec3Value b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

// Corner 0 is the top one at -x, +z and corner 6 the bottom one at +x, -z, so the pair fixes the
// whole extent. A cylinder of radius 2 grown by 0.5 spans 1 - 2.5 = -1.5 to 3.5 in x. A box grows
// by the full radius, or by half of it for a player (2 + 0.25), and its bottom also drops by the
// body's height, to -1.
TEST_F(BoxShapeTest, CornersByShape) {
  body({0, 0, 0});
  struct Case {
    const char* name;
    BoxSpec box;
    uint32_t grow_by;  // 0 or the body
    uint32_t body_flags;
    Vec3Value c0, c6;  // corner 0 (top) and corner 6 (bottom)
  };
  // A quarter turn carries the unturned corner (-2, 3, 1) to (1, 3, 2), so swapped sizes or a turn
  // the wrong way would show.
  const float q = std::numbers::pi_v<float> / 2;
  const Case kCases[] = {
      {"flat: about the floor", {.at = {10, 0, 20}, .shape = kBoxShapeFlat}, kBody, 0, {9, 0.5f, 21}, {11, -0.5f, 19}},
      {"cylinder grown by the radius", {.at = {1, 2, 3}}, kBody, 0, {-1.5f, 5, 5.5f}, {3.5f, 2, 0.5f}},
      {"cylinder alone", {.at = {1, 2, 3}}, 0, 0, {-1, 5, 5}, {3, 2, 1}},
      {"box, player's body", {.shape = kBoxShapeBox}, kBody, kActorPlayer, {-2.25f, 3, 2.25f}, {2.25f, -1, -2.25f}},
      {"box, other body", {.shape = kBoxShapeBox}, kBody, 0, {-2.5f, 3, 2.5f}, {2.5f, -1, -2.5f}},
      {"box, quarter turn",
       {.shape = kBoxShapeBox, .size_x = 4, .size_z = 2, .heading = q},
       0,
       0,
       {1, 3, 2},
       {-1, 0, -2}},
      {"reaching the floor", {.flags = kBoxReachesFloor}, 0, 0, {-2, 3, 2}, {2, kFloorHeight, -2}},
      {"shape 3: no box", {.at = {4, 5, 6}, .shape = 3}, kBody, 0, {4, 5, 6}, {4, 5, 6}},
  };
  for (const Case& c : kCases) {
    box(kBoxA, c.box);
    // Set for each case because the growth depends on the player flag; the body's radius and
    // height stay as body() wrote them.
    g.write(kBody, Actor::flags, c.body_flags);
    call_guest(g, sym::actor_box_corners, kBoxA, kCorners, c.grow_by);
    expect_near(corner(0), c.c0, c.name);
    expect_near(corner(6), c.c6, c.name);
  }
}

TEST_F(BoxShapeTest, FallingBodiesLandOnCylinderAndBoxShapes) {
  struct Case {
    const char* name;
    uint16_t shape;
    uint32_t body_flags;
    uint32_t box_flags;
  };
  const Case kCases[] = {
      {"cylinder", kBoxShapeCylinder, 0, kControllerLandedOn},
      {"box", kBoxShapeBox, 0, kControllerLandedOn},
      {"box, a player's body", kBoxShapeBox, kActorPlayer, kControllerLandedOn | kControllerPlayerLandedOn},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    box(kBoxA, {.shape = c.shape});
    colltest::set_collidable(g, {kBoxA});
    // The move from height 5 to 1 crosses the top at 3, with x = 0.5 well inside both shapes.
    body({0.5f, 5, 0}, c.body_flags);
    EXPECT_GT(move({0.5f, 1, 0}), 0u);
    EXPECT_EQ(g.read(kBody, Actor::velocity[1]), 0.0f);
    EXPECT_EQ(g.read(kBody, Actor::standing_on), kBoxA);
    EXPECT_EQ(box_flags(kBoxA), c.box_flags);
    EXPECT_EQ(g.read(kHomeResult, CR::shape_actor), kBoxA);
    EXPECT_EQ(g.read(kHomeResult, CR::shape_floor), 0u);
    EXPECT_EQ(read_vec3(g, kHomeResult + CR::shape_position.off).y, 3.0f) << "the body's position on the top";
    EXPECT_GE(g.read(kBody, Actor::position[1]), 3.0f);
  }
}

// The tops are at 3 and 4. Falling from 6 to 0, the body reaches the higher one after a third of
// the move and the lower one after half. Both list orders are run because the nearer landing must
// win whichever box comes first.
TEST_F(BoxShapeTest, OfTwoOverlappingBoxesTheHigherCarries) {
  for (bool higher_first : {false, true}) {
    box(kBoxA, {.at = {0, 0, 0}});
    box(kBoxB, {.at = {1, 1, 0}});
    colltest::set_collidable(g,
                             higher_first ? std::vector<uint32_t>{kBoxB, kBoxA} : std::vector<uint32_t>{kBoxA, kBoxB});
    body({0.5f, 6, 0});
    move({0.5f, 0, 0});
    EXPECT_EQ(g.read(kBody, Actor::standing_on), kBoxB) << higher_first;
    EXPECT_EQ(g.read(kHomeResult, CR::shape_actor), kBoxB) << higher_first;
  }
}

// The body climbs from -3 to 1 under a base at 0. The cylinder stops it, while the box shape lets
// it reach its goal exactly. Neither may set a landing flag on the box.
TEST_F(BoxShapeTest, RisingBodiesMeetACylinderUndersideAndPassThroughABox) {
  for (uint16_t shape : {kBoxShapeCylinder, kBoxShapeBox}) {
    box(kBoxA, {.shape = shape});
    colltest::set_collidable(g, {kBoxA});
    body({0.5f, -3, 0});
    move({0.5f, 1, 0});
    if (shape == kBoxShapeCylinder) {
      EXPECT_LT(g.read(kBody, Actor::position[1]), 0.0f) << "held below the underside";
      EXPECT_EQ(g.read(kHomeResult, CR::shape_actor), kBoxA);
    } else {
      EXPECT_EQ(g.read(kBody, Actor::position[1]), 1.0f);
      // The cylinder pass ran first and left kBoxA in this field, so 0 also shows that an old
      // contact does not linger.
      EXPECT_EQ(g.read(kHomeResult, CR::shape_actor), 0u);
    }
    EXPECT_EQ(box_flags(kBoxA), 0u);
  }
}

// The body moves sideways at height -10, below even the faked floor at -7. With the flag the wall
// must still stop it short of x = -2, so the wall reaches the body itself and does not end at the
// floor height.
TEST_F(BoxShapeTest, ReachingTheFloorExtendsTheCylinderWallDownToTheBody) {
  for (uint32_t flags : {0u, kBoxReachesFloor}) {
    box(kBoxA, {.flags = flags});
    colltest::set_collidable(g, {kBoxA});
    body({-5, -10, 0});
    move({5, -10, 0});
    if (flags) {
      EXPECT_LT(g.read(kBody, Actor::position[0]), -2.0f);
      EXPECT_EQ(g.read(kHomeResult, CR::shape_actor), kBoxA);
    } else {
      EXPECT_EQ(g.read(kBody, Actor::position[0]), 5.0f) << "under the wall";
    }
  }
}

// Calls actor_collide_shape directly on a mover state built by hand, because its return value
// separates the cases: 1 when actor collision is skipped for this mover, 0 when the shape was
// considered without a hit. The carry record has a non-zero response, so its skip comes from the
// record itself.
TEST_F(BoxShapeTest, TheCarryRecordNoActorCollisionAndOtherShapesTestNoShape) {
  constexpr uint32_t kState = 0x80310200;
  struct Case {
    const char* name;
    uint32_t params;
    int8_t response;
    uint16_t shape;
    uint32_t result;
  };
  const Case kCases[] = {
      {"the carry record", game::collision::kMoverSpecial, 2, kBoxShapeCylinder, 1},
      {"no actor collision", kParams, 0, kBoxShapeCylinder, 1},
      {"shape 3", kParams, 2, 3, 0},
      {"flat: the box-top test", kParams, 2, kBoxShapeFlat, 0},
  };
  for (const Case& c : kCases) {
    box(kBoxA, {.shape = c.shape});
    body({0.5f, 5, 0});
    colltest::write_params(g, c.params, {.object_response = c.response});
    g.fill(kState, 0, S::size);
    g.write(kState, S::body, kBody);
    g.write(kState, S::params, c.params);
    // 1 means the whole move is still free. Landing on the top at 3 would come halfway from 5 to
    // 1, so an unchanged 1 shows that no contact was taken.
    g.write(kState, S::nearest, 1.0f);
    write_vec3(g, kState + S::goal.off, {0.5f, 1, 0});
    write_vec3(g, kState + S::move.off, {0, -4, 0});
    // The count builds up across calls, so it starts again for each case.
    flat_tests = 0;
    EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_collide_shape, kState, kBoxA), c.result) << c.name;
    EXPECT_EQ(g.read(kState, S::nearest), 1.0f) << c.name;
    EXPECT_EQ(g.read(kState, S::word_slot2), 0u) << c.name;
    EXPECT_EQ(g.read(kBody, Actor::standing_on), 0u) << c.name;
    EXPECT_EQ(flat_tests, c.shape == kBoxShapeFlat ? 1 : 0) << c.name;
  }
  colltest::write_params(g, game::collision::kMoverSpecial, {.object_response = 2});
  box(kBoxA, {});
  colltest::set_collidable(g, {kBoxA});
  body({0.5f, 5, 0});
  // The same move with kParams lands on the top at 3; here only the parameter record differs, and
  // the body reaches 1.
  move({0.5f, 1, 0}, game::collision::kMoverSpecial);
  EXPECT_EQ(g.read(kBody, Actor::position[1]), 1.0f) << "a carried body passes its platform";
}

}  // namespace
