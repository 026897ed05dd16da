// The object cylinder hook and circle_xz_segment_hit, called as collide_move
// calls the hook with the MoverState of one pass.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/actor/sym.h"
#include "game/collision/collision_records.h"
#include "game/collision/shapes.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/math/vector.h"
#include "game/records/actor/actor.h"
#include "tests/collision/support/object_support.h"

namespace {

using namespace game::collision;
using game::actor::Actor;
using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using game::guest::call_guest;
using S = MoverState;
using CR = CollisionResult;

// The state, the params and the actors live at fixed guest addresses; the two object addresses
// follow the body 0x800 apart so the records do not overlap.
constexpr uint32_t kState = 0x80310000;
constexpr uint32_t kParams = 0x80310100;
constexpr uint32_t kBody = colltest::kBodyArea;
constexpr uint32_t kObj = kBody + 0x800, kObj2 = kBody + 0x1000;
// Body and object share this cylinder, so their sides meet when the axes are 0.5 + 0.5 = 1 apart,
// and tops and bottoms lie 1 above each other.
constexpr colltest::Cylinder kUnit{.radius = 0.5f, .height = 1.0f};

class CylinderHookTest : public colltest::MoverTest {
 protected:
  colltest::ObjectHooks objects{g, fakes};
  void SetUp() override {
    MoverTest::SetUp();
    objects.set_up();
  }
  // Builds the state of a first pass with nothing found yet: nearest at 1 stands for the whole
  // move, and the zero fill leaves no candidate and no last shape. The from position and the unit
  // cylinder override whatever the body spec holds. Fields a test wants to differ must be written
  // after this call.
  void prepare(Vec3Value from, Vec3Value to, uint32_t flags, colltest::ObjectSpec body = {}) {
    body.x = from.x, body.y = from.y, body.z = from.z;
    body.cylinder = kUnit;
    objects.object(kBody, body);
    colltest::write_params(g, kParams, {.flags = flags, .object_response = kResponseSlide});
    g.fill(kState, 0, S::size);
    g.write(kState, S::body, kBody);
    g.write(kState, S::params, kParams);
    g.write(kState, S::nearest, 1.0f);
    write_vec3(g, kState + S::goal.off, to);
    write_vec3(g, kState + S::move.off, {to.x - from.x, to.y - from.y, to.z - from.z});
    g.write(kState, S::may_slide, 1);
  }
  void hook() { call_guest(g, sym::collide_hook_actors, kState); }
  float nearest() { return g.read(kState, S::nearest); }
};

// Each row changes one condition of the filter. Whether an object reached the cylinder test is
// seen from how often its height was asked for, and contacts passed on to other routines are
// recorded by the fakes instead.
TEST_F(CylinderHookTest, FilterRowsDecideWhichObjectsAreTested) {
  std::vector<uint32_t> handed;
  fake(sym::actor_contact_land, [&](guest::Guest& gg) { handed.push_back(gg.a1()); });
  // The low bit marks which routine got the object. Object addresses are even, so the bit cannot
  // clash with the address.
  fake(sym::actor_collide_shape, [&](guest::Guest& gg) { handed.push_back(gg.a1() | 1); });
  struct Case {
    const char* name;
    colltest::ObjectSpec obj;
    uint32_t flags = 0;
    colltest::ObjectSpec body{};
    // Puts the body into the list in place of the object, to show that it is not tested against
    // itself.
    bool body_listed = false;
    bool tested;
    int32_t pass_state = kPassSlide;
    int handed = 0;  // 1: actor_contact_land, 2: actor_collide_shape
  };
  const Case kCases[] = {
      {"an actor in the way", {.x = 2}, 0, {}, false, true},
      {"bounds only touching", {.x = 2, .z = 1.0f}, 0, {}, false, false, kPassFree},
      {"descriptor kind 6", {.x = 2, .descriptor_kind = 6}, 0, {}, false, false, kPassFree},
      {"type 2005", {.x = 2, .type_id = 2005}, 0, {}, false, false, kPassFree},
      {"the body itself", {.x = 9}, 0, {}, true, false, kPassFree},
      {"no hit points, dead pass through",
       {.x = 2, .hit_points = 0},
       kMoverDeadPassThrough,
       {},
       false,
       false,
       kPassFree},
      {"no hit points, without the flag", {.x = 2, .hit_points = 0}, 0, {}, false, true},
      {"world item, not a player's body", {.kind = 3, .x = 2}, kMoverItemCylinders, {}, false, false, kPassFree},
      {"world item, player's body, no item flag",
       {.kind = 3, .x = 2},
       0,
       {.actor_flags = game::actor::kActorPlayer},
       false,
       false,
       kPassFree},
      {"world item, player's body",
       {.kind = 3, .x = 2},
       kMoverItemCylinders,
       {.actor_flags = game::actor::kActorPlayer},
       false,
       true,
       kPassGoOn},
      {"box body onto an actor", {.x = 2}, 0, {.descriptor_kind = 2}, false, false, kPassFree, 1},
      {"a box actor", {.x = 2, .descriptor_kind = 2}, 0, {}, false, false, kPassFree, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    handed.clear();
    objects.cylinders.clear();
    prepare({0, 0, 0}, {4, 0, 0}, c.flags, c.body);
    colltest::ObjectSpec o = c.obj;
    o.cylinder = kUnit;
    objects.object(kObj, o);
    colltest::set_collidable(g, c.body_listed ? std::vector<uint32_t>{kBody} : std::vector<uint32_t>{kObj});
    // The count runs on across the cases, so only the difference over this one call says anything.
    const int before = objects.heights_asked(c.body_listed ? kBody : kObj);
    hook();
    EXPECT_EQ(objects.heights_asked(c.body_listed ? kBody : kObj) - before,
              (c.tested ? 1 : 0) + (c.body_listed ? 1 : 0))
        << "the body's own is asked once for its cylinder";
    EXPECT_EQ(g.read(kState, S::pass_state), c.pass_state);
    if (c.tested) {
      // The object stands at x = 2 and the radii add up to 1, so contact is at x = 1, a quarter of
      // the 4 unit move.
      EXPECT_EQ(nearest(), 0.25f) << "the sides meet at x = 1";
    }
    EXPECT_EQ(handed, c.handed == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{c.handed == 1 ? kObj : kObj | 1});
  }
}

// The body moves 3 units straight up or down and touches after 2, hence 2/3. From above, its
// bottom goes from 3 to the object's top at 1; from below, its top goes from -2 to the object's
// bottom at 0. Only a landable top stops the fall: it zeroes the vertical speed and records the
// object as stood on.
TEST_F(CylinderHookTest, VerticalCylindersMeetTopsAndBottoms) {
  struct Case {
    const char* name;
    uint32_t flags;
    uint32_t desc_flags;
    Vec3Value from, to;
    bool last_was_this;
    float nearest;
    int32_t pass_state;
    float velocity_y;
    uint32_t standing_on;
  };
  constexpr uint32_t kV = kMoverVerticalCylinders;
  const Case kCases[] = {
      {"landable top",
       kV,
       game::actor::kDescTopLandable,
       {0, 3, 0},
       {0, 0, 0},
       false,
       2.0f / 3.0f,
       kPassSlide,
       0.0f,
       kObj},
      {"plain top", kV, 0, {0, 3, 0}, {0, 0, 0}, false, 2.0f / 3.0f, kPassGoOn, -5.0f, 0},
      {"bottom from below", kV, 0, {0, -3, 0}, {0, 0, 0}, false, 2.0f / 3.0f, kPassGoOn, -5.0f, 0},
      {"the cylinder just accepted",
       kV,
       game::actor::kDescTopLandable,
       {0, 3, 0},
       {0, 0, 0},
       true,
       1.0f,
       kPassFree,
       -5.0f,
       0},
      {"no vertical tests: the side alone",
       0,
       game::actor::kDescTopLandable,
       {0, 3, 0},
       {0, 0, 0},
       false,
       1.0f,
       kPassFree,
       -5.0f,
       0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    prepare(c.from, c.to, c.flags);
    g.write(kBody, Actor::velocity[1], -5.0f);
    objects.object(kObj, {.descriptor_flags = c.desc_flags, .cylinder = kUnit});
    colltest::set_collidable(g, {kObj});
    if (c.last_was_this) {
      // Describes the last accepted contact as a cylinder of radius 1, the sum of both radii. The
      // hook must then pass over this object, or the body would meet the same top again at once.
      g.write(kState, S::last_shape, kShapeCylinder);
      g.write(kState, S::last_radius, 1.0f);
    }
    hook();
    EXPECT_FLOAT_EQ(nearest(), c.nearest);
    EXPECT_EQ(g.read(kState, S::pass_state), c.pass_state);
    EXPECT_EQ(g.read(kBody, Actor::velocity[1]), c.velocity_y);
    EXPECT_EQ(g.read(kBody, Actor::standing_on), c.standing_on);
    if (c.pass_state != kPassFree) {
      EXPECT_EQ(g.read(kState, S::candidate_shape), kShapeCylinder);
      EXPECT_EQ(g.read(kState, S::candidate_radius), 1.0f);
      // word2 and word_slot2 form a pair: the object's address and the result field it is to be
      // stored in if this candidate is accepted.
      EXPECT_EQ(g.read(kState, S::word2), kObj);
      EXPECT_EQ(g.read(kState, S::word_slot2), kHomeResult + CR::object.off);
      EXPECT_EQ(g.read(kState, S::word1), 0xFFFFFFFFu);
    }
  }
}

// The cylinder would be met at 0.25, nearer than the candidate at 0.5. Because the result already
// names an object, the hook takes neither: it puts nearest back to 1 and clears the pass state and
// the slots, so the pass ends up free of contacts.
TEST_F(CylinderHookTest, AnObjectHitAfterAnAcceptedObjectDropsThePassCandidate) {
  prepare({0, 0, 0}, {4, 0, 0}, kMoverVerticalCylinders);
  objects.object(kObj, {.x = 2, .cylinder = kUnit});
  colltest::set_collidable(g, {kObj});
  g.write(kHomeResult, CR::object, kObj2);  // accepted in an earlier pass
  // Another hook's candidate of this pass.
  g.write(kState, S::nearest, 0.5f);
  g.write(kState, S::pass_state, kPassSlide);
  g.write(kState, S::position_slot, kHomeResult + CR::wall_position.off);
  hook();
  EXPECT_EQ(nearest(), 1.0f);
  EXPECT_EQ(g.read(kState, S::pass_state), kPassFree);
  EXPECT_EQ(g.read(kState, S::position_slot), 0u);
  EXPECT_EQ(g.read(kState, S::word_slot2), 0u);
}

// The circle has its centre at x = 5 and radius 1, and heights are ignored, as the first row's y
// of 9 shows. The segment is entered at x = 4 of 8, so the fraction is 0.5.
TEST_F(CylinderHookTest, CircleSegmentHit) {
  constexpr uint32_t kCircle = kBody + 0x2000, kA = kCircle + 0x20, kB = kA + 12;
  write_vec3(g, kA, {5, 0, 0});
  // kA is overwritten by each case below, so the circle must hold its own copy of the centre.
  call_guest(g, sym::circle_xz_set, kCircle, kA, 1.0f);
  struct Case {
    const char* name;
    Vec3Value a, b;
    uint32_t hit;
    // A start inside the circle is no hit, yet the fraction is still computed: the entry point x =
    // 4 lies behind the start at 5, giving (4 - 5) / 4 = -0.25.
    float t;  // NaN: not computed
  };
  const Case kCases[] = {
      {"enters halfway", {0, 0, 0}, {8, 9, 0}, 1, 0.5f},
      {"zero XZ length", {0, 0, 0}, {0, 5, 0}, 0, NAN},
      {"starts inside", {5, 0, 0}, {9, 0, 0}, 0, -0.25f},
      {"misses", {0, 3, 0}, {8, 0, 3}, 0, NAN},
  };
  for (const Case& c : kCases) {
    write_vec3(g, kA, c.a);
    write_vec3(g, kB, c.b);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::circle_xz_segment_hit, kCircle, kA, kB), c.hit) << c.name;
    if (!std::isnan(c.t)) {
      // The guest routine returns its fraction in the first float register, beside the integer
      // result.
      EXPECT_EQ(g.fpr_f32(0), c.t) << c.name;
    }
  }
}

}  // namespace
