// The projectile's aim. The math is the real one on the math tests' data;
// the shooter's orientation, the nearest player and the collision height
// are fakes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "game/actor/projectile_aim.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/math/quat.h"
#include "game/math/sym.h"
#include "game/math/vector.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/player/player_manager.h"
#include "tests/actor/actor_fixture.h"
#include "tests/math/support/data_image.h"

namespace {

using namespace game::actor;
using game::math::QuatValue;
using game::guest::call_guest;
using C = ActorStateController;
using Strings = std::vector<std::string>;

constexpr uint32_t kOut = 0x80288000;
constexpr float kPi = 3.14159265f;

class ProjectileAimTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    build({kDescCreature, kDescPlayer, kDescKind0});
    shooter = actor(0);
    player = actor(1);
    other = actor(2);
    tftest::DataImageWriter d(g);
    mathtest::write_trig_data(d);
    mathtest::write_acos_data(d);
    mathtest::write_matrix_units(d);
    g.write_f32(game::math::vector_data::kUnitLength, 1.0f);
    aim_data::kForwardActor.set(g, 1.0f);
    aim_data::kForward.set(g, 1.0f);
    aim_data::kFallbackW.set(g, 0.5f);
    aim_data::kAimShare.set(g, 0.5f);
    aim_data::kRotationHalf.set(g, 0.5f);
    aim_data::kSwivelBase.set(g, 0.0f);
    aim_data::kSwivelAdd.set(g, 0.0f);
    aim_data::kHalfAngle.set(g, 0.5f);
    aim_data::kMountedAimShare.set(g, 0.5f);
    aim_data::kPitchBase.set(g, kPi / 2.0f);
    fake(sym::actor_orientation_quat, [this](guest::Guest& g) {
      game::math::write_quat(g, g.a0(), orientation);
      g.set_v0(g.a0());
    });
    fake(sym::player_nearest, [this](guest::Guest& g) {
      log.note("nearest " + hex(g.a0()) + " " + std::to_string(std::bit_cast<float>(g.a1())) + " " +
               std::to_string(std::bit_cast<float>(g.a2())) + " " + std::to_string(std::bit_cast<float>(g.a3())));
      g.set_v0(nearest);
    });
    fake(sym::actor_collision_height, [](guest::Guest& g) { g.set_fpr_f32(0, 10.0f); });
    // Everyone stands at the origin's height with no collision offset; the
    // aim point is 5 above.
    for (uint32_t r : {shooter, player, other}) game::math::write_vec3(g, r + Actor::position.off, {0.0f, 0.0f, 0.0f});
    log.clear();
  }
  QuatValue aim(uint32_t who, float x, float y, float z) {
    EXPECT_EQ(call_guest<uint32_t>(g, sym::projectile_aim, kOut, who, x, y, z), kOut);
    return game::math::read_quat(g, kOut);
  }
  void place(uint32_t r, float x, float y, float z) { game::math::write_vec3(g, r + Actor::position.off, {x, y, z}); }
  // Where q turns the vector v.
  game::math::Vec3Value turn(const QuatValue& q, game::math::Vec3Value v) {
    const uint32_t m = kOut + 0x40, p = m + 0x40, out = p + 12;
    game::math::write_quat(g, kOut + 0x20, q);
    call_guest(g, sym::quat_to_mtx, kOut + 0x20, m);
    game::math::write_vec3(g, p, v);
    call_guest(g, sym::mtx_transform_point, m, p, out);
    return game::math::read_vec3(g, out);
  }

  uint32_t shooter = 0, player = 0, other = 0, nearest = 0;
  QuatValue orientation{0.0f, 0.0f, 0.0f, 1.0f};
};

void expect_quat(const QuatValue& got, const QuatValue& want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
  EXPECT_NEAR(got.w, want.w, 1e-4f);
}

TEST_F(ProjectileAimTest, WithoutShooterAndPlayerTheFallback) {
  expect_quat(aim(0, 1.0f, 2.0f, 3.0f), {0.0f, 0.0f, 0.0f, 0.5f});
  EXPECT_EQ(log.lines(), Strings{"nearest " + hex(game::player::PlayerManager::base) + " 1.000000 2.000000 3.000000"});
  expect_quat(aim(shooter, 1.0f, 2.0f, 3.0f), {0.0f, 0.0f, 0.0f, 0.5f});
}

TEST_F(ProjectileAimTest, ATargetStraightAheadKeepsTheShootersOrientation) {
  // Half a turn about y: forward is exactly -z, so the turn is (0, 0, 0, 1).
  orientation = {0.0f, 1.0f, 0.0f, 0.0f};
  place(other, 0.0f, -5.0f, -40.0f);  // aim point (0, 0, -40)
  g.write(shooter + Actor::controller, C::target_actor, other);
  const QuatValue q = aim(shooter, 0.0f, 0.0f, 0.0f);
  expect_quat(q, orientation);
  EXPECT_TRUE(log.lines().empty());  // the target word was used

  // Any other orientation comes back for a target along its forward axis.
  orientation = {0.0f, std::sin(0.3f), 0.0f, std::cos(0.3f)};
  const game::math::Vec3Value ahead = turn(orientation, {0.0f, 0.0f, 1.0f});
  place(other, 40.0f * ahead.x, 40.0f * ahead.y - 5.0f, 40.0f * ahead.z);
  const QuatValue r = aim(shooter, 0.0f, 0.0f, 0.0f);
  EXPECT_NEAR(r.y, orientation.y, 1e-3f);
  EXPECT_NEAR(r.w, orientation.w, 1e-3f);
}

TEST_F(ProjectileAimTest, AZeroTargetWordAimsAtThePlayerNearestTheMuzzle) {
  place(shooter, 500.0f, 0.0f, 500.0f);
  place(player, 10.0f, -5.0f, 0.0f);  // aim point (10, 0, 0): a quarter turn from +z about y
  nearest = player;
  const QuatValue q = aim(shooter, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(log.lines(), Strings{"nearest " + hex(game::player::PlayerManager::base) + " 0.000000 0.000000 0.000000"});
  const game::math::Vec3Value d = turn(q, {0.0f, 0.0f, 1.0f});
  EXPECT_NEAR(d.x, 1.0f, 1e-3f);
  EXPECT_NEAR(d.y, 0.0f, 1e-3f);
  EXPECT_NEAR(d.z, 0.0f, 1e-3f);
  // A non-actor shooter aims from the plain forward axis alike.
  g.write(other, Actor::kind, kRecordObject);
  const game::math::Vec3Value e = turn(aim(other, 0.0f, 0.0f, 0.0f), {0.0f, 0.0f, 1.0f});
  EXPECT_NEAR(e.x, 1.0f, 1e-3f);
  EXPECT_NEAR(e.z, 0.0f, 1e-3f);
}

TEST_F(ProjectileAimTest, MountedShooterIgnoresItsTargetAndPitchesAtTheNearestPlayer) {
  const uint32_t c = shooter + Actor::controller;
  g.write(c, behaviour_slots::ids[0], kMountedMode);
  g.write(c, C::state, kMountedState);
  g.write(c, aim_words::swivel, 0.5f);
  g.write(shooter, Actor::heading, 1.5f);
  g.write(c, C::target_actor, other);
  nearest = 0;
  expect_quat(aim(shooter, 0.0f, 0.0f, 0.0f), {0.0f, 0.0f, 0.0f, 0.5f});
  EXPECT_EQ(log.lines().size(), 1u);

  // The player's aim point straight level ahead: acos 0 less a quarter turn gives no pitch.
  nearest = player;
  place(player, 0.0f, -5.0f, 30.0f);
  const float h = (0.0f - 0.5f + 1.5f + 0.0f) * 0.5f;
  expect_quat(aim(shooter, 0.0f, 0.0f, 0.0f), {0.0f, std::sin(h), 0.0f, std::cos(h)});

  // Another state is the general case.
  g.write(c, C::state, int8_t{3});
  log.clear();
  aim(shooter, 0.0f, 0.0f, 0.0f);
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
