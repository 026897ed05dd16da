// An actor's orientation quaternion and its hit reaction, with the real
// math routines and a model of six nodes in a chain.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "game/actor/orientation.h"
#include "game/actor/sym.h"
#include "game/collision/slope.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/math/vector.h"
#include "game/records/actor/actor.h"
#include "game/records/player/player.h"
#include "game/screen/view.h"
#include "tests/actor/model_fixture.h"
#include "tests/math/support/data_image.h"

namespace {

using namespace game::actor;
using namespace orientation_data;
using game::player::Player;
using game::screen::View;
using game::guest::call_guest;
using C = ActorStateController;
using Q = std::array<float, 4>;

// Scratch addresses above the bench's blocks: the last node block built below starts at
// 0x80281700, so what is written from 0x80284000 on does not overwrite the model.
constexpr uint32_t kOut = 0x80284000, kPlayerAt = 0x80300000, kView = 0x80286000;
constexpr uint32_t kStriker = 0x80284100, kMtx = 0x80284200, kRot = 0x80284300;
constexpr float kTol = 1e-5f;

// p (x) q, Hamilton order, (x, y, z, w).
Q mul(const Q& p, const Q& q) {
  return {p[3] * q[0] + p[0] * q[3] + p[1] * q[2] - p[2] * q[1], p[3] * q[1] - p[0] * q[2] + p[1] * q[3] + p[2] * q[0],
          p[3] * q[2] + p[0] * q[1] - p[1] * q[0] + p[2] * q[3], p[3] * q[3] - p[0] * q[0] - p[1] * q[1] - p[2] * q[2]};
}
// The argument is half the turn, so qx(0.2f) turns by 0.4 about x.
Q qx(float a) { return {std::sin(a), 0, 0, std::cos(a)}; }
Q qy(float a) { return {0, std::sin(a), 0, std::cos(a)}; }

// The orientation tests' scene on the actor fixture holding it: the model
// bench's actor (a) and controller (c), a heading and a tilt, and the data
// constants the orientation reads.
struct OrientationScene {
  explicit OrientationScene(actortest::ActorTest& fixture) : t(fixture) {}
  actortest::ActorTest& t;
  void set_up() {
    // The bench has to be set up first: a and c are 0 until it builds the actor, and the writes
    // below go through a.
    models.set_up();
    mathtest::write_matrix_units(t.g);
    mathtest::write_trig_data(t.g);
    t.g.write_f32(game::math::vector_data::kUnitLength, 1.0f);
    // The two heading offsets differ (0.1 and 0.25), so a form that takes the wrong one misses its
    // expected quaternion.
    kHeldYaw.set(t.g, 0.3f);
    kNoViewW.set(t.g, 0.75f);
    kKind4Half.set(t.g, 0.5f);
    kKind4Offset.set(t.g, 0.25f);
    kHeadingOffset.set(t.g, 0.1f);
    kHeadingHalf.set(t.g, 0.5f);
    t.g.write(a, Actor::heading, 1.0f);
    const Q tilt = qx(0.2f);
    for (uint32_t k = 0; k < 4; k++) t.g.write(a, Actor::tilt[k], tilt[k]);
  }
  // Declaration order matters: models needs t, and the two references below need models.
  actortest::ModelBench models{t};
  uint32_t &a = models.a, &c = models.c;  // the model's actor and controller
  Q quat(uint32_t at) const { return {t.g.f32(at), t.g.f32(at + 4), t.g.f32(at + 8), t.g.f32(at + 12)}; }
  // Compares component by component, so the sign counts: -q is the same rotation as q but fails
  // here.
  void expect_quat(const Q& q, const char* what) {
    const Q got = quat(kOut);
    for (int k = 0; k < 4; k++) EXPECT_NEAR(got[k], q[k], kTol) << what << " component " << k;
  }
};

class OrientationTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
  }
  OrientationScene scene{*this};
  // An alias into scene.models, so it shows the address that set_up stores there later.
  decltype(OrientationScene::a)& a = scene.a;
  decltype(OrientationScene::c)& c = scene.c;
};

TEST_F(OrientationTest, QuaternionOfEachForm) {
  // The routine also returns its output address.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_orientation_quat, kOut, a), kOut);
  scene.expect_quat(mul(qx(0.2f), qy((1.0f + 0.1f) * 0.5f)), "tilt and heading");
  EXPECT_NEAR(game::collision::kQuatSineScratch.get(g), std::sin(0.55f), kTol) << "the sine left behind";

  // The descriptor keeps this kind to the end of the test, which is what gives the last case its
  // point.
  g.write(w.descriptors[0], ActorDescriptor::kind, kDescTurret);
  g.write(a, kind4_actor::pitch, 0.6f);
  call_guest(g, sym::actor_orientation_quat, kOut, a);
  // Half angles (1.0 + 0.25) x 0.5 = 0.625 and 0.6 x 0.5 = 0.3. The heading is the left factor
  // here, and the tilt plays no part.
  scene.expect_quat(mul(qy((1.0f + 0.25f) * 0.5f), qx(0.6f * 0.5f)), "kind 4: heading and pitch");

  // Held by a player in first person: the View's eye turned by the fixed yaw.
  g.write(a, Actor::flags, kActorPlayerBody);
  // The first-person form hangs on a chain: the body flag, the controller's owner, that player's
  // control at 1, and its View.
  g.write(c, C::owner, kPlayerAt);
  g.write(kPlayerAt, Player::control, 1);
  g.write(kPlayerAt, Player::view, kView);
  const Q eye = qy(0.9f);
  for (uint32_t k = 0; k < 4; k++) g.write_f32(kView + View::eye_quat + 4 * k, eye[k]);
  call_guest(g, sym::actor_orientation_quat, kOut, a);
  // The fixed yaw goes in as a half angle as it stands, without being halved.
  scene.expect_quat(mul(eye, qy(0.3f)), "first person");
  g.write(kPlayerAt, Player::view, 0);
  call_guest(g, sym::actor_orientation_quat, kOut, a);
  scene.expect_quat({0, 0, 0, 0.75f}, "first person without a View");
  g.write(kPlayerAt, Player::control, 2);
  call_guest(g, sym::actor_orientation_quat, kOut, a);
  scene.expect_quat(mul(qx(0.2f), qy((1.0f + 0.1f) * 0.5f)), "held otherwise: the general form, kind 4 or not");
}

class HitReactTest : public actortest::ActorTest {
 protected:
  // Builds a model whose second entry is the node table. Each node is itself a block of two
  // entries, the second being its info record with parent and flags.
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
    // Node table: nodes 0..5, each the parent of the next; node 5 takes no reaction.
    const uint32_t nodes = actortest::kModelData + 0x100;
    models.offset_block(actortest::kModelData, {actortest::kModelData + 0x20, nodes});
    std::vector<uint32_t> entries;
    for (uint32_t n = 0; n < 6; n++) entries.push_back(nodes + 0x100 + 0x100 * n);
    models.offset_block(nodes, entries);
    for (uint32_t n = 0; n < 6; n++) {
      const uint32_t e = entries[n];
      models.offset_block(e, {e + 0x10, e + 0x20});
      g.write(e + 0x20, ModelNodeInfo::parent, static_cast<int8_t>(n == 0 ? -1 : static_cast<int>(n) - 1));
      g.write(e + 0x20, ModelNodeInfo::flags, static_cast<uint8_t>(n == 5 ? 0x7 : 0x4));
    }
    // The striker stands at the origin, so the struck point passed by react is also the vector
    // from striker to point.
    for (uint32_t k = 0; k < 3; k++) g.write_f32(kStriker + 0x30 + 4 * k, 0.0f);
  }
  // The struck point is (1, 0, 0). The expected axis is the cross product of that vector with dir:
  // (1, 0, 0) x (0, 1, 0) = (0, 0, 1).
  void react(int32_t node, std::array<float, 3> dir = {0, 1, 0}) {
    call_guest(g, sym::actor_hit_react, a, c, kStriker, 1.0f, 0.0f, 0.0f, dir[0], dir[1], dir[2], node);
  }
  // Read as signed bytes, because -1 marks the places past the root.
  std::array<int8_t, 4> chain() const {
    std::array<int8_t, 4> r{};
    for (uint32_t i = 0; i < 4; i++) r[i] = static_cast<int8_t>(g.read(c, C::hit_nodes[i]));
    return r;
  }
  int8_t countdown() const { return static_cast<int8_t>(g.read(c, C::hit_react_countdown)); }
  std::array<float, 3> axis() const {
    return {g.read(c, C::hit_axis[0]), g.read(c, C::hit_axis[1]), g.read(c, C::hit_axis[2])};
  }
  // Zeroes the countdown so that the next blow is accepted, and fills chain and axis with marker
  // values that show whether a blow wrote them.
  void reset() {
    g.write(c, C::hit_react_countdown, 0);
    for (uint32_t i = 0; i < 4; i++) g.write(c, C::hit_nodes[i], 0x77);
    for (uint32_t k = 0; k < 3; k++) g.write(c, C::hit_axis[k], 9.0f);
  }
  OrientationScene scene{*this};
  decltype(OrientationScene::models)& models = scene.models;
  decltype(OrientationScene::a)& a = scene.a;
  decltype(OrientationScene::c)& c = scene.c;
};

TEST_F(HitReactTest, ChainCountdownAndAxis) {
  // The chain holds the struck node and up to three ancestors. From node 4 the root no longer
  // fits; from node 2 the fourth place is -1.
  struct Case {
    const char* name;
    int32_t node;
    std::array<int8_t, 4> chain;
    int8_t countdown;
  };
  const Case cases[] = {
      {"a middle node and three ancestors", 4, {4, 3, 2, 1}, 25},
      {"near the root", 2, {2, 1, 0, -1}, 25},
      {"the root: no countdown", 0, {0, -1, -1, -1}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    reset();
    // Cleared for each case so that the count below shows exactly one release of the model per
    // blow.
    log.clear();
    react(k.node);
    EXPECT_EQ(chain(), k.chain);
    EXPECT_EQ(countdown(), k.countdown);
    EXPECT_EQ(axis(), (std::array<float, 3>{0, 0, 1}));
    EXPECT_EQ(log.count("release " + hex(actortest::kModelHandle)), 1);
  }
  reset();
  react(1, {0, -1, 0});
  EXPECT_EQ(axis(), (std::array<float, 3>{0, 0, -1}));
  reset();
  react(1, {2, 0, 0});
  EXPECT_EQ(axis(), (std::array<float, 3>{0, 0, 0})) << "a blow along V - S";
}

TEST_F(HitReactTest, BlowsThatAreIgnored) {
  // A row departs in one respect from a blow that would be taken: state 0, type 0, countdown 0,
  // node 3, model resident.
  struct Case {
    const char* name;
    int8_t state;
    uint16_t type;
    int8_t countdown;
    int32_t node;
    bool model;
  };
  const Case cases[] = {
      {"state 45", 45, 0, 0, 3, true},
      {"state 46", 46, 0, 0, 3, true},
      {"state 47", 47, 0, 0, 3, true},
      {"type 2004", 0, 2004, 0, 3, true},
      {"type 2005", 0, 2005, 0, 3, true},
      {"type 1013", 0, 1013, 0, 3, true},
      {"countdown 23", 0, 0, 23, 3, true},
      {"countdown 24", 0, 0, 24, 3, true},
      {"a node without reaction", 0, 0, 0, 5, true},
      {"model not resident", 0, 0, 0, 3, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    reset();
    g.write(c, C::state, k.state);
    g.write(a, Actor::type_id, k.type);
    // Has to follow reset, which puts the countdown at 0.
    g.write(c, C::hit_react_countdown, static_cast<uint8_t>(k.countdown));
    models.model_resident = k.model;
    react(k.node);
    EXPECT_EQ(chain(), (std::array<int8_t, 4>{0x77, 0x77, 0x77, 0x77}));
    EXPECT_EQ(countdown(), k.countdown);
    EXPECT_EQ(axis(), (std::array<float, 3>{9, 9, 9}));
  }
  g.write(c, C::state, 0);
  g.write(a, Actor::type_id, 0);
  // The last row leaves the model not resident; without this the two blows below would be ignored
  // as well.
  models.model_resident = true;
  reset();
  react(3);
  // The first blow has just set the countdown to 25. Had this one been taken, the chain would read
  // 2, 1, 0, -1 and the axis would point to -z.
  react(2, {0, -1, 0});
  EXPECT_EQ(chain(), (std::array<int8_t, 4>{3, 2, 1, 0})) << "of two blows in a row the first holds";
  EXPECT_EQ(axis(), (std::array<float, 3>{0, 0, 1}));
}

TEST_F(HitReactTest, BendTurnsTheNodeAboutItsOrigin) {
  // The entries all differ, so a wrong table index shows up as a wrong angle.
  for (uint32_t i = 0; i < 26; i++) g.write_f32(kBendTable + 4 * i, 0.1f * static_cast<float>(i));
  kBendScale.set(g, 0.5f);
  // Replaces the level as the factor at level 5: 0.5 x 0.5 x 3 = 0.75, where level 4 gives 0.5 x
  // 0.5 x 4 = 1.
  kBendLevel5.set(g, 3.0f);
  kBendPivot.set(g, -1.0f);
  // Loads a matrix of 2 on the diagonal, then sets the corner element to 1 and the origin to (10,
  // 20, 30).
  auto load = [this] {
    for (uint32_t k = 0; k < 16; k++) g.write_f32(kMtx + 4 * k, k % 5 == 0 ? 2.0f : 0.0f);
    g.write_f32(kMtx + 60, 1.0f);
    for (uint32_t k = 0; k < 3; k++) g.write_f32(kMtx + 48 + 4 * k, 10.0f * static_cast<float>(k + 1));
  };
  struct Case {
    const char* name;
    int32_t node, level;
    std::array<float, 3> axis;
    float angle;  // < 0: the matrix stays
    // The call for the struck node, hit_nodes[0], takes one off the countdown, even with a zero
    // axis; calls for other nodes leave it at 20.
    int8_t countdown_after;
  };
  // Countdown 20: table entry 5 (0.5) times the scale (0.5) times the level.
  const Case cases[] = {
      {"the struck node, level 4", 3, 4, {0, 0, 1}, 1.0f, 19},
      {"an ancestor, level 2", 2, 2, {0, 1, 0}, 0.5f, 20},
      {"level 5 takes its factor", 1, 5, {1, 0, 0}, 0.75f, 20},
      {"a zero axis leaves the node", 3, 4, {0, 0, 0}, -1.0f, 19},
      {"node 0: nothing", 0, 4, {0, 0, 1}, -1.0f, 20},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    g.write(c, C::hit_react_countdown, 20);
    g.write(c, C::hit_nodes[0], 3);
    for (uint32_t i = 0; i < 3; i++) g.write(c, C::hit_axis[i], k.axis[i]);
    load();
    call_guest(g, sym::actor_hit_bend_node, guest::unread, c, kMtx, k.node, k.level);
    EXPECT_EQ(countdown(), k.countdown_after);
    // The result is copied out before load writes the starting matrix over it again.
    std::array<float, 16> got{};
    for (uint32_t e = 0; e < 16; e++) got[e] = g.f32(kMtx + 4 * e);
    // Expected: the rotation part (2 I) times the turn; the origin kept.
    load();
    if (k.angle >= 0.0f) call_guest(g, sym::mtx_rotation_axis, kRot, k.angle, k.axis[0], k.axis[1], k.axis[2]);
    for (uint32_t e = 0; e < 16; e++) {
      // The first three elements of the first three rows; the rest, the origin among them, must
      // equal the reloaded matrix.
      const bool rotation = e < 12 && e % 4 != 3;
      const float want = k.angle >= 0.0f && rotation ? 2.0f * g.f32(kRot + 4 * e) : g.f32(kMtx + 4 * e);
      EXPECT_NEAR(got[e], want, kTol) << "element " << e;
    }
  }
}

}  // namespace
