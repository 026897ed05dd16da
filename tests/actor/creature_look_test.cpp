// A creature's look-at step, node aim, transform, draws and contacts. The
// bank request, the angle queries, the state machine, the draw and the
// contact services are fakes at their guest addresses; the transform runs
// on the real matrix routines.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "game/actor/creature.h"
#include "game/actor/pose.h"
#include "game/actor/sym.h"
#include "game/collision/collision_records.h"
#include "game/collision/slope.h"
#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/creature_moves.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/render/records.h"
#include "tests/actor/actor_fixture.h"
#include "tests/math/support/data_image.h"

namespace {

using namespace game::actor;
using game::guest::call_guest;
using game::render::ModelTint;
using C = ActorStateController;
using D = ActorDescriptor;

// The fakes chain these addresses: the handle's data word points at kBankData, and entry 0 of that
// bank is kHeader. The draw tests pass kScratch through as a bare address and expect it back
// unchanged.
constexpr uint32_t kHandle = 0x80290000;
constexpr uint32_t kBankData = 0x80290100;
constexpr uint32_t kHeader = 0x80290200;
constexpr uint32_t kScratch = 0x80291000;

// Fakes get float arguments as raw bits in integer registers, so the bits are reinterpreted. A
// plain conversion would turn the bits of 0.5 into a number above a billion.
float as_f(uint32_t r) { return std::bit_cast<float>(r); }

// The look tests' scene on the actor fixture holding it: a creature (a, c)
// and a trigger (other), the creature's state set by a fake.
struct LookScene {
  explicit LookScene(actortest::ActorTest& fixture) : t(fixture) {}
  // Must run after the fixture's own SetUp, since it builds actors and installs a fake through it.
  // Actor 0 is the creature under test and actor 1 the thing it looks at, hunts or touches.
  void set_up() {
    t.build({kDescCreature, kDescTrigger5});
    a = t.actor(0);
    c = t.controller(0);
    other = t.actor(1);
    // With a step of 1 a rate per frame equals the change in one call, so expected values can be
    // worked out by hand.
    t.g.write_f32(game::kernel::kFrameStep, 1.0f);
    t.fake(sym::actor_set_state, [this](guest::Guest& g) {
      t.log.note("set_state " + std::to_string(static_cast<int32_t>(g.a2())));
      // The state is really stored, not just noted, so a test can check which controller received
      // it, as the wake test does for the claimed object.
      g.write(g.a1(), C::state, static_cast<int8_t>(g.a2()));
    });
  }
  actortest::ActorTest& t;
  uint32_t a = 0, c = 0, other = 0;
};

class CreatureLookTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
  }
  // Declared ahead of the references below, because members are initialised in order of
  // declaration. The references bind to the scene's fields while those are still 0 and show the
  // real addresses once set_up has filled them.
  LookScene scene{*this};
  uint32_t &a = scene.a, &c = scene.c, &other = scene.other;
};

// The look-at step: the bank header decides whether there is a head at all.
class AimUpdateTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
    g.write(kHandle, game::kernel::MemHandle::data, kBankData);
    fake(sym::res_get, [this](guest::Guest& g) {
      log.note("res_get " + hex(g.a1()) + " " + hex(g.a2()));
      g.set_v0(kHandle);
    });
    // Answers for entry 0 of the right bank alone. A wrong bank or index gives 0, so the code
    // would then miss the head node fields written at kHeader.
    fake(sym::block_entry, [](guest::Guest& g) { g.set_v0(g.a0() == kBankData && g.a1() == 0 ? kHeader : 0); });
    fake(sym::res_release, [this](guest::Guest& g) { log.note("release " + hex(g.a1())); });
    // With the eye share of 0.5 set below, a height of 10 puts the eyes 5 above an actor's
    // position, for the creature and for its target alike.
    fake(sym::actor_collision_height, [](guest::Guest& g) { g.set_fpr_f32(0, 10.0f); });
    // The angle to the point is its x (the yaw target its negation); the pitch is the vector's y.
    fake(sym::actor_angle_to, [this](uint32_t, float x, guest::Unread, float z) {
      log.note("angle_to " + std::to_string(x) + " " + std::to_string(z));
      return -x;
    });
    fake(sym::vec3_pitch, [](guest::Guest& g) { g.set_fpr_f32(0, g.f32(g.a0() + 4)); });
    // Jumps straight to the target angle, so a single run shows what the step asks for rather than
    // the first part of a gradual approach.
    fake(sym::approach_smooth, [](guest::Guest& g) { g.write_f32(g.a0(), as_f(g.a1())); });
    look_data::kEyeShare.set(g, 0.5f);
    // The limits differ in size (yaw 1, pitch 2, and 3 for the type 2003 pitch), so a clamped
    // result tells which limit was applied.
    look_data::kYawLow.set(g, -1.0f);
    look_data::kYawHigh.set(g, 1.0f);
    look_data::kPitchLow.set(g, -2.0f);
    look_data::kPitchHigh.set(g, 2.0f);
    look_data::kPitchLow2003.set(g, -3.0f);
    look_data::kPitchHigh2003.set(g, 3.0f);
    header(2, 3, 2);
    g.write(a, Actor::bank_key, 0x00400000);
    g.write(a, Actor::bank_size, 0x800);
    // This flag, the hit points and the target are together what makes the creature look.
    // ACreatureThatDoesNotLookTurnsBackToZero takes them away one at a time.
    g.write(c, C::entry_flags, 0x2);
    g.write(c, C::hit_points, 10);
    g.write(c, C::target_actor, other);
    // The starting shares are neither 0 nor a value the tests expect as a result, so "left alone"
    // can be told from "turned back to zero" and from a fresh aim.
    g.write(c, creature::aim_yaw_share, 0.25f);
    g.write(c, creature::aim_pitch_share, 0.125f);
    for (uint32_t k = 0; k < 3; k++) {
      g.write(a, Actor::position[k], 0.0f);
      g.write(other, Actor::position[k], k == 0 ? 5.0f : k == 1 ? 4.0f : 0.0f);
    }
  }
  // Nodes first to last, both included, belong to the head, while n is the divisor that splits the
  // angles. A negative first or last node, or an n of 0, means there is no head to turn.
  void header(int8_t first, int8_t last, int8_t n) {
    g.write(kHeader, bank_header::first_head_node, first);
    g.write(kHeader, bank_header::last_head_node, last);
    g.write(kHeader, bank_header::head_nodes, n);
  }
  void run() { call_guest(g, sym::creature_aim_update, a, c); }
  float yaw() const { return g.read(c, creature::aim_yaw_share); }
  float pitch() const { return g.read(c, creature::aim_pitch_share); }
  LookScene scene{*this};
  uint32_t &a = scene.a, &c = scene.c, &other = scene.other;
};

// Leaving the shares alone is different from aiming at 0. The header must be fetched before the
// missing head can be known, so the request and the release still happen, with no angle query
// between them.
TEST_F(AimUpdateTest, ABankWithoutAHeadIsLeftAlone) {
  struct Case {
    const char* name;
    int8_t first, last, n;
  };
  const Case cases[] = {{"no last node", 2, -1, 2}, {"no first node", -1, 3, 2}, {"no nodes share", 2, 3, 0}};
  for (const Case& k : cases) {
    header(k.first, k.last, k.n);
    log.clear();
    run();
    EXPECT_EQ(yaw(), 0.25f) << k.name;
    EXPECT_EQ(pitch(), 0.125f) << k.name;
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"res_get 00400000 00000800", "release " + hex(kHandle)}))
        << k.name;
  }
}

TEST_F(AimUpdateTest, WithoutABankNothingHappens) {
  // This replacement notes nothing, so the empty log below means that a null handle is not
  // released and that no angle is asked for.
  fake(sym::res_get, [](guest::Guest& g) { g.set_v0(0); });
  run();
  EXPECT_EQ(yaw(), 0.25f);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(AimUpdateTest, EachHeadNodeTakesItsShareOfTheClampedAngles) {
  // Aimed point (5, 4 + 5, 0) from (0, 5, 0): yaw 5 clamped to 1, pitch 4 clamped to 2, over two nodes.
  run();
  EXPECT_EQ(yaw(), 0.5f);
  EXPECT_EQ(pitch(), 1.0f);
  EXPECT_EQ(log.lines().back(), "release " + hex(kHandle));

  // The same geometry gives a yaw of 5 / 2 nodes = 2.5 with no limit, and a pitch of 4 held to 3,
  // then 3 / 2 = 1.5.
  g.write(a, Actor::type_id, kType2003);
  run();
  EXPECT_EQ(yaw(), 2.5f) << "type 2003's yaw is not clamped";
  EXPECT_EQ(pitch(), 1.5f) << "its pitch has limits of its own";
}

TEST_F(AimUpdateTest, InState13TheAlertPointIsAimedAtEvenWithAGoalTarget) {
  // The alert point is used as it stands, with no eye height added: pitch 6 - 5 = 1 and yaw 0.75,
  // both inside their limits, then halved over two nodes to 0.5 and 0.375.
  g.write_f32(creature_data::kAlertPoint, 0.75f);
  g.write_f32(creature_data::kAlertPoint + 4, 6.0f);
  g.write_f32(creature_data::kAlertPoint + 8, -2.0f);
  g.write(c, C::state, creature_states::kAlerted);
  run();
  // Entry 0 of the log is the bank request. The coordinates noted here are the alert point's; the
  // goal target would have given 5 and 0.
  EXPECT_EQ(log.lines().at(1), "angle_to 0.750000 -2.000000");
  EXPECT_EQ(yaw(), 0.375f);
  EXPECT_EQ(pitch(), 0.5f);

  g.write(c, C::target_actor, 0);
  run();
  EXPECT_EQ(yaw(), 0.375f) << "state 13 looks without a goal target too";
}

// Unlike a bank without a head, these cases do write the shares: the aim target becomes 0, and the
// fake approach reaches it in one run.
TEST_F(AimUpdateTest, ACreatureThatDoesNotLookTurnsBackToZero) {
  struct Case {
    const char* name;
    uint32_t flags;
    uint16_t hit_points;
    uint32_t target;
  };
  const Case cases[] = {{"entry does not look", 0, 10, 1}, {"dead", 0x2, 0, 1}, {"nothing to look at", 0x2, 10, 0}};
  for (const Case& k : cases) {
    g.write(c, C::entry_flags, k.flags);
    g.write(c, C::hit_points, k.hit_points);
    // The 1 in the table just means "has a target"; the real record address is known only after
    // set_up, so it is put in here.
    g.write(c, C::target_actor, k.target ? other : 0);
    g.write(c, creature::aim_yaw_share, 0.25f);
    run();
    EXPECT_EQ(yaw(), 0.0f) << k.name;
    EXPECT_EQ(pitch(), 0.0f) << k.name;
  }
}

// The callback finds the header through the context's caller word, so this test needs no bank
// fakes. Nodes 0 to 6 cover both sides of the range 2 to 4 and show that both ends belong to it.
TEST_F(CreatureLookTest, NodeAimTurnsOnlyTheHeadNodes) {
  fake(sym::mtx_postrotate_z,
       [this](guest::Guest& g) { log.note("z " + hex(g.a0()) + " " + std::to_string(as_f(g.a1()))); });
  fake(sym::mtx_postrotate_x,
       [this](guest::Guest& g) { log.note("x " + hex(g.a0()) + " " + std::to_string(as_f(g.a1()))); });
  constexpr uint32_t kCtx = 0x80292000, kMtx = 0x80293000;
  g.write(kHeader, bank_header::first_head_node, 2);
  g.write(kHeader, bank_header::last_head_node, 4);
  g.write(kCtx, PoseContext::actor, a);
  g.write(kCtx, PoseContext::caller_word, kHeader);
  g.write(c, creature::aim_yaw_share, 0.5f);
  g.write(c, creature::aim_pitch_share, 0.25f);
  std::vector<std::string> turned;
  for (int32_t node = 0; node < 7; node++) {
    g.write(kCtx, PoseContext::node_index, node);
    // Cleared per node, so that a non-empty log means this very node was turned.
    log.clear();
    call_guest(g, sym::creature_node_aim, kMtx, kCtx);
    if (!log.lines().empty()) {
      // The order matters, since rotations about different axes do not commute: the yaw share
      // about z comes first, then the pitch share about x.
      EXPECT_EQ(log.lines(), (std::vector<std::string>{"z 80293000 0.500000", "x 80293000 0.250000"}));
      turned.push_back(std::to_string(node));
    }
  }
  EXPECT_EQ(turned, (std::vector<std::string>{"2", "3", "4"}));
}

// Row-vector matrices in double precision.
using M = std::array<double, 16>;
// With row vectors the left factor acts first, so mul(p, q) is p followed by q.
M mul(const M& p, const M& q) {
  M r{};
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++)
      for (int k = 0; k < 4; k++) r[4 * i + j] += p[4 * i + k] * q[4 * k + j];
  return r;
}
// A turn in the plane of axes i and j, taking axis i toward axis j for a positive angle. Thus (0,
// 1) turns about z and (1, 2) about x. The diagonal entries sit at 5 * i, the others at 4 * row +
// column.
M rotation(int i, int j, double angle) {
  M m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  m[5 * i] = m[5 * j] = std::cos(angle);
  m[4 * i + j] = std::sin(angle);
  m[4 * j + i] = -std::sin(angle);
  return m;
}
struct Qd {
  double x, y, z, w;
};
// The product p q rotates by q first and then by p, the reverse of the reading order of mul above.
Qd hamilton(Qd p, Qd q) {
  return {p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y, p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
          p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w, p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z};
}
// Laid out for row vectors, so it is the transpose of the usual column form. The formula gives a
// rotation only for a quaternion of length 1, which is why the test passes its inputs through
// unit.
M quat_matrix(Qd q) {
  const double x = q.x, y = q.y, z = q.z, w = q.w;
  return {1 - 2 * (y * y + z * z),
          2 * (x * y + w * z),
          2 * (x * z - w * y),
          0,
          2 * (x * y - w * z),
          1 - 2 * (x * x + z * z),
          2 * (y * z + w * x),
          0,
          2 * (x * z + w * y),
          2 * (y * z - w * x),
          1 - 2 * (x * x + y * y),
          0,
          0,
          0,
          0,
          1};
}
Qd unit(Qd q) {
  const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// The expected matrix is rebuilt independently in double precision and compared with what the
// guest routine stored. Odd angles, uneven scales and tilted quaternions are used so that a
// swapped order or axis changes the result.
TEST_F(CreatureLookTest, TransformComposesRollPitchAndTheRotationsAndPullsBackAStray) {
  // The real matrix and trigonometry routines run here and read their constants from guest memory,
  // so those must be in place before the call.
  mathtest::write_matrix_units(g);
  mathtest::write_trig_data(g);
  look_data::kHalfHeading.set(g, 0.5f);
  const double roll = 0.3, pitch = -0.4, heading = 1.1;
  const Qd base = unit({0.1, 0.2, -0.3, 0.9}), tilt = unit({-0.2, 0.05, 0.1, 0.95});
  g.write(c, creature::body_roll, static_cast<float>(roll));
  g.write(c, creature::body_pitch, static_cast<float>(pitch));
  g.write(a, Actor::heading, static_cast<float>(heading));
  const double bq[4] = {base.x, base.y, base.z, base.w}, tq[4] = {tilt.x, tilt.y, tilt.z, tilt.w};
  for (uint32_t k = 0; k < 4; k++) {
    g.write(a, Actor::base_quat[k], static_cast<float>(bq[k]));
    g.write(a, Actor::tilt[k], static_cast<float>(tq[k]));
  }
  const double scale[3] = {1.5, 0.5, 2.0};
  for (uint32_t k = 0; k < 3; k++) g.write(a, Actor::scale[k], static_cast<float>(scale[k]));
  // A 3-4-5 triangle keeps the sum simple: the length 50000 is cut to 20000, a factor of 0.4,
  // which gives 12000 and 16000.
  const double pos[3] = {30000.0, 0.0, 40000.0};  // 50000 from the origin
  for (uint32_t k = 0; k < 3; k++) g.write(a, Actor::position[k], static_cast<float>(pos[k]));

  call_guest(g, sym::creature_transform, a, c);

  EXPECT_NEAR(g.read(a, Actor::position[0]), 12000.0f, 0.01f) << "shortened to 20000 in the record";
  EXPECT_NEAR(g.read(a, Actor::position[2]), 16000.0f, 0.01f);
  // The routine leaves the sine of the half heading, here sin(0.55), in a collision scratch word
  // as a side effect, and the test pins that too.
  EXPECT_NEAR(game::collision::kQuatSineScratch.get(g), std::sin(heading / 2), 1e-5);

  // The heading is a turn about the y axis, written as a quaternion of half the angle.
  const Qd qh{0, std::sin(heading / 2), 0, std::cos(heading / 2)};
  const M r = mul(rotation(0, 1, roll), rotation(1, 2, pitch));
  // Read from the inside, base comes first, then the heading, then the tilt. Roll and pitch act
  // before all three, because r is the left factor.
  M m = mul(r, quat_matrix(hamilton(tilt, hamilton(qh, base))));
  // Row i holds the image of model axis i, so scaling by rows stretches the model along its own
  // axes before it is turned.
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) m[4 * i + j] *= scale[i];
  m[12] = 12000.0;
  m[13] = 0.0;
  m[14] = 16000.0;
  // The record keeps the second and third axis rows exchanged. The swap comes after the scaling,
  // so row 1 ends up with the z row and its factor 2.0, not 0.5.
  for (int j = 0; j < 3; j++) std::swap(m[4 + j], m[8 + j]);
  for (uint32_t k = 0; k < 16; k++) {
    // Floats near 12000 are about 0.001 apart, so the translation row cannot meet the tolerance
    // used for the rotation entries.
    const double tolerance = k >= 12 ? 0.01 : 1e-5;
    EXPECT_NEAR(g.read(a, Actor::world_matrix[k]), m[k], tolerance) << "element " << k;
  }
}

TEST_F(CreatureLookTest, HitFlashTintsWhileItRunsDownAndLeavesTheTintOff) {
  std::vector<int32_t> seen;
  // The mode is sampled inside the draw because it is back at 0 by the time the call returns;
  // checking afterwards would miss it.
  fake(sym::actor_draw_part, [&](guest::Guest& g) {
    EXPECT_EQ(g.a0(), a);
    EXPECT_EQ(g.a2(), kScratch);
    seen.push_back(g.read(ModelTint::base, ModelTint::mode));
  });
  look_data::kFlashColour.set(g, 200.0f);
  look_data::kFlashAlpha.set(g, 40.0f);
  // Alpha is taken from the timer before it runs down: 40 * 1.5 = 60. The timer then goes 1.5,
  // 0.5, and stops at 0 instead of reaching -0.5.
  g.write(c, C::hit_flash_timer, 1.5f);
  call_guest(g, sym::creature_draw_hit_flash, a, c, kScratch);
  EXPECT_EQ(g.read(ModelTint::base, ModelTint::r), 200.0f);
  EXPECT_EQ(g.read(ModelTint::base, ModelTint::b), 200.0f);
  EXPECT_EQ(g.read(ModelTint::base, ModelTint::alpha), 60.0f);
  EXPECT_EQ(g.read(c, C::hit_flash_timer), 0.5f);
  call_guest(g, sym::creature_draw_hit_flash, a, c, kScratch);
  EXPECT_EQ(g.read(c, C::hit_flash_timer), 0.0f) << "stops at 0";
  // With the timer at 0 the draw sees whatever mode was there before, here 5, since no flash sets
  // it to 3. The reset to 0 afterwards happens all the same.
  g.write(ModelTint::base, ModelTint::mode, 5);
  call_guest(g, sym::creature_draw_hit_flash, a, c, kScratch);
  EXPECT_EQ(seen, (std::vector<int32_t>{3, 3, 5}));
  EXPECT_EQ(g.read(ModelTint::base, ModelTint::mode), 0) << "off after the draw without a flash too";
}

TEST_F(CreatureLookTest, FadeAlphaFallsWithTheTimeInStateAndStopsAtZero) {
  int32_t seen = -1;
  fake(sym::actor_draw_part, [&](guest::Guest& g) { seen = g.read(ModelTint::base, ModelTint::mode); });
  look_data::kFadeStart.set(g, 255.0f);
  look_data::kFadeRate.set(g, 10.0f);
  // Alpha is 255 - 10 * time: 5 gives 205, and 30 would give -45, which is held at 0.
  const float cases[][2] = {{0.0f, 255.0f}, {5.0f, 205.0f}, {30.0f, 0.0f}};
  for (const auto& k : cases) {
    g.write(c, C::state_time, k[0]);
    call_guest(g, sym::creature_draw_fade, a, c, kScratch);
    EXPECT_EQ(g.read(ModelTint::base, ModelTint::alpha), k[1]) << k[0];
    EXPECT_EQ(seen, 1);
  }
}

// The touched record is passed to the contact step through the global word kHomeResult, not as an
// argument. Scene defaults give the creature hit points and a touched actor, so a test has to
// change only what it is about.
class ContactTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
    fake(sym::actor_set_taken_by, [this](guest::Guest& g) {
      log.note("taken_by " + hex(g.a1()) + " " + hex(g.a2()));
      // The taker's record address is stored as raw bits in the word that body_pitch names, so the
      // mark has to be compared through a bit cast.
      g.write(g.a1(), creature::body_pitch, std::bit_cast<float>(g.a2()));
    });
    fake(sym::actor_resize_effect_push,
         [this](guest::Guest& g) { log.note("push " + hex(g.a0()) + " " + hex(g.a1())); });
    g.write(c, C::hit_points, 5);
    touch(other);
  }
  void touch(uint32_t rec) { g.write_u32(game::collision::kHomeResult, rec); }
  void run() { call_guest(g, sym::creature_move_contact, a, c, guest::unread); }
  std::string push() const { return "push " + hex(a) + " " + hex(other); }
  LookScene scene{*this};
  uint32_t &a = scene.a, &c = scene.c, &other = scene.other;
};

// A claim needs the touched record to be the steer object, a descriptor of kind 5 and entry flag
// 0x1000 clear. The push is a separate step and follows whether or not the claim was made.
TEST_F(ContactTest, TheHuntedTakeableObjectIsClaimed) {
  g.write(c, C::steer_object, other);
  run();
  EXPECT_EQ(g.read(c, creature::claimed), other);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"taken_by " + hex(other + Actor::controller) + " " + hex(a),
                                                   "set_state 22", push()}));

  log.clear();
  // Cleared so that a claim made in the next run would show.
  g.write(c, creature::claimed, 0);
  g.write(c, C::entry_flags, 0x1000);
  run();
  EXPECT_EQ(g.read(c, creature::claimed), 0u) << "not under entry flag 0x1000";
  EXPECT_EQ(log.lines(), (std::vector<std::string>{push()}));

  log.clear();
  g.write(c, C::entry_flags, 0);
  g.write(w.descriptors[1], D::kind, kDescTrigger6);
  run();
  EXPECT_EQ(log.lines(), (std::vector<std::string>{push()})) << "only a kind-5 object is taken";
}

TEST_F(ContactTest, ActorsArePushedUnlessEitherIsInTheSpecialMode) {
  struct Side {
    uint16_t type;
    uint8_t behaviour;
    uint32_t word;
  };
  struct Case {
    const char* name;
    Side self, touched;
    bool pushed;
  };
  // The special mode takes three things at once: a type from 1005 to 1008, behaviour 7 or 8, and a
  // nonzero word_184. The plain side fails by type alone, special_off by the word and other_mode
  // by the behaviour.
  const Side plain{1000, 7, 1}, special{1006, 8, 1}, special_off{1006, 8, 0}, other_mode{1005, 6, 1};
  const Side edge_low{1005, 7, 1}, edge_high{1008, 7, 1}, outside{1009, 7, 1};
  const Case cases[] = {
      {"plain", plain, plain, true},
      {"self special", special, plain, false},
      {"touched special", plain, special, false},
      {"switch off", special_off, special_off, true},
      {"mode 6", other_mode, other_mode, true},
      {"type 1005", plain, edge_low, false},
      {"type 1008", edge_high, plain, false},
      {"type 1009", outside, outside, true},
  };
  for (const Case& k : cases) {
    // Both records are rewritten for each case, so nothing carries over from the one before. No
    // steer object is set, which keeps claims out of the log.
    for (auto [rec, side] : {std::pair{a, k.self}, std::pair{other, k.touched}}) {
      g.write(rec, Actor::type_id, side.type);
      g.write(rec + Actor::controller, behaviour_slots::ids[0], side.behaviour);
      g.write(rec + Actor::controller, creature::word_184, side.word);
    }
    log.clear();
    run();
    EXPECT_EQ(log.lines(), k.pushed ? std::vector<std::string>{push()} : std::vector<std::string>{}) << k.name;
  }
}

TEST_F(ContactTest, NothingTouchedOrNoHitPointsDoesNothing) {
  g.write(c, C::steer_object, other);
  touch(0);
  run();
  EXPECT_TRUE(log.lines().empty());
  touch(other);
  g.write(c, C::hit_points, 0);
  run();
  EXPECT_TRUE(log.lines().empty());
  // The hit points are restored and the steer object cleared, so the record kind alone is left to
  // hold back the push.
  g.write(other, Actor::kind, kRecordObject);
  g.write(c, C::hit_points, 5);
  g.write(c, C::steer_object, 0);
  run();
  EXPECT_TRUE(log.lines().empty()) << "a touched model object is not pushed";
}

TEST_F(ContactTest, ClaimingNothingClearsOnlyTheCreaturesWord) {
  call_guest(g, sym::creature_claim_object, a, c, other);
  EXPECT_EQ(g.read(other + Actor::controller, creature::body_pitch), std::bit_cast<float>(a));
  // A claim of 0 has no object to mark, so actor_set_taken_by is not called again and the earlier
  // mark stays.
  call_guest(g, sym::creature_claim_object, a, c, 0u);
  EXPECT_EQ(g.read(c, creature::claimed), 0u);
  EXPECT_EQ(g.read(other + Actor::controller, creature::body_pitch), std::bit_cast<float>(a))
      << "the object keeps its mark";
  // The single line is the first claim's mark. Claiming sets no state by itself; state 22 in the
  // contact test comes from the contact step around it.
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(ContactTest, WakeClaimedWakesOnlyAClaimedObject) {
  call_guest(g, sym::creature_wake_claimed, guest::unread, c);
  EXPECT_TRUE(log.lines().empty());
  g.write(c, creature::claimed, other);
  call_guest(g, sym::creature_wake_claimed, guest::unread, c);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"set_state 1"}));
  // The state goes to the object's own controller, not to that of the creature that claimed it.
  EXPECT_EQ(g.read(other + Actor::controller, C::state), 1);
}

TEST_F(ContactTest, AFlyerThatTouchedSomethingInState4Bites) {
  struct Case {
    int8_t mode, state;
    uint32_t touched;
    bool bites;
  };
  // The first case meets all three conditions: mode 1, state 4 and something touched. The others
  // drop one each, so a bite there would point to a missing check.
  const Case cases[] = {{1, 4, 1, true}, {0, 4, 1, false}, {1, 5, 1, false}, {1, 4, 0, false}};
  // Hands the stored mode back, which lets the table steer the routine through the creature's own
  // field.
  fake(sym::actor_user_byte3_get,
       [](guest::Guest& g) { g.set_v0(static_cast<uint32_t>(g.read(g.a1(), creature::mode))); });
  for (const Case& k : cases) {
    g.write(c, creature::mode, k.mode);
    g.write(c, C::state, k.state);
    touch(k.touched ? other : 0);
    log.clear();
    call_guest(g, sym::creature_flyer_touch, a, c);
    EXPECT_EQ(log.lines().size(), k.bites ? 1u : 0u) << int(k.mode) << " " << int(k.state);
  }
}

}  // namespace
