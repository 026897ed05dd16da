// Spinning objects and the yaw transform: the matrices are checked against
// the same sequence of the math's own routines; the set-up's state request
// and the part rotations are fakes that note their arguments.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "game/actor/hit_records.h"
#include "game/actor/pose.h"
#include "game/actor/props.h"
#include "game/actor/sym.h"
#include "game/collision/slope.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/math/quat.h"
#include "game/math/sym.h"
#include "game/math/vector.h"
#include "game/records/actor/actor.h"
#include "game/records/world/world.h"
#include "tests/actor/actor_fixture.h"

namespace {

using namespace game::actor;
using game::world::World;
using game::guest::call_guest;
using C = ActorStateController;
using Strings = std::vector<std::string>;

constexpr uint32_t kScratch = 0x80288000;  // expected matrix and its quaternions
constexpr uint32_t kHit = 0x80288200;
constexpr uint32_t kPart = 0x80288300;
constexpr uint32_t kMtx = 0x80288400;

// The fixture puts one spinner in guest memory and gives its rotations, scale and position unequal
// values, so a skipped or swapped step changes the resulting words. Tests run the transform first
// and build the expected matrix afterwards, because that matrix reads the position the transform
// has already altered.
class SpinnersTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    build({kDescSpinning});
    a = actor(0);
    c = controller(0);
    desc = g.read(a, Actor::descriptor);
    game::math::write_quat(g, a + Actor::base_quat.off, {0.1f, 0.2f, 0.3f, 0.9f});
    game::math::write_quat(g, a + Actor::tilt.off, {-0.2f, 0.0f, 0.1f, 0.97f});
    game::math::write_vec3(g, a + Actor::scale.off, {2.0f, 3.0f, 0.5f});
    game::math::write_vec3(g, a + Actor::position.off, {18000.0f, 0.0f, 24000.0f});  // length 30000
    g.write(a, Actor::heading, 0.7f);
    // Both yaw factors are 0.5, so heading 0.7 becomes the half angle 0.35 in either transform.
    // The two spin factors differ: spin 2.0 gives 2.0 * 0.25 = 0.5 for the sine and 2.0 * 0.75 =
    // 1.5 for the cosine, which shows which factor feeds which call.
    prop_data::kYawHalf.set(g, 0.5f);
    prop_data::kSpinnerYawHalf.set(g, 0.5f);
    prop_data::kSpinSinHalf.set(g, 0.25f);
    prop_data::kSpinCosHalf.set(g, 0.75f);
    // With -1 here spinner_transform turns by the heading; a test that wants the spin writes a
    // part index instead.
    g.write(desc, prop_desc::z_part, -1);
    fake(sym::actor_set_state, [this](guest::Guest& g) { log.note("state " + std::to_string(g.a2())); });
    // Drops whatever the set-up noted, so a test can compare the whole log with its own calls.
    log.clear();
  }
  // Sine and cosine come from the guest's routines, not the host's, because the results are
  // compared bit for bit and a difference in the last digit would fail.
  float sin_of(float x) { return call_guest<float>(g, sym::sinf, x); }
  float cos_of(float x) { return call_guest<float>(g, sym::cosf, x); }

  // The world matrix the same sequence gives for q = (0, s, 0, c), at the
  // actor's (already pulled in) position.
  std::vector<uint32_t> expected_matrix(float s, float c) {
    // The matrix fills 16 words, 0x40 bytes, so q starts right behind it; q1 and q2 follow at
    // +0x50 and +0x60, which stays below kHit at +0x200.
    const uint32_t q = kScratch + 0x40, q1 = q + 16, q2 = q1 + 16, m = kScratch;
    // The parameter c is the cosine here and hides the member c, the controller's address.
    game::math::write_quat(g, q, {0.0f, s, 0.0f, c});
    // The first argument receives the product, so the yaw sits between the two stored rotations:
    // q1 is base_quat by yaw, q2 is q1 by tilt. Quaternion products do not commute, so swapping
    // operands gives another matrix.
    call_guest(g, sym::quat_mul, q1, a + Actor::base_quat.off, q);
    call_guest(g, sym::quat_mul, q2, q1, a + Actor::tilt.off);
    call_guest(g, sym::quat_to_mtx, q2, m);
    // These three factors repeat what SetUp writes to Actor::scale; change both places together.
    call_guest(g, sym::mtx_prescale, m, 2.0f, 3.0f, 0.5f);
    call_guest(g, sym::mtx_add_translation, m, g.read(a, Actor::position[0]), g.read(a, Actor::position[1]),
               g.read(a, Actor::position[2]));
    call_guest(g, sym::mtx_swap_rows_yz, m);
    return words(m);
  }
  // Raw words leave no tolerance in a comparison: even 0.0 and -0.0 count as different.
  std::vector<uint32_t> words(uint32_t m) const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < 16; i++) out.push_back(g.u32(m + 4 * i));
    return out;
  }
  std::vector<uint32_t> world_matrix() const { return words(a + Actor::world_matrix.off); }
  // (12000, 0, 16000) is two thirds of the starting position: the direction stays and the length
  // drops from 30000 to 20000. The tolerance covers rounding in the scaling, while y starts at
  // zero and must stay exactly zero.
  void expect_pulled_in() const {
    EXPECT_NEAR(g.read(a, Actor::position[0]), 12000.0f, 0.01f);
    EXPECT_EQ(g.read(a, Actor::position[1]), 0.0f);
    EXPECT_NEAR(g.read(a, Actor::position[2]), 16000.0f, 0.01f);
  }

  uint32_t a = 0, c = 0, desc = 0;
};

TEST_F(SpinnersTest, YawTransformBuildsTheSequenceAndPullsTheActorIn) {
  call_guest(g, sym::actor_yaw_transform, a);
  expect_pulled_in();
  const float s = sin_of(0.35f);
  // The transform also leaves the half angle's sine in a global scratch word, so that side effect
  // is checked by its bits too.
  EXPECT_EQ(std::bit_cast<uint32_t>(game::collision::kQuatSineScratch.get(g)), std::bit_cast<uint32_t>(s));
  EXPECT_EQ(world_matrix(), expected_matrix(s, cos_of(0.35f)));
}

TEST_F(SpinnersTest, SpinnerTransformTurnsByHeadingWithoutAZPartAndBySpinWithOne) {
  call_guest(g, sym::spinner_transform, a, c);
  expect_pulled_in();
  EXPECT_EQ(world_matrix(), expected_matrix(sin_of(0.35f), cos_of(0.35f)));

  // The heading stays at 0.7, so the part index alone must switch the source of the angle to the
  // spin.
  g.write(desc, prop_desc::z_part, 2);
  g.write(c, prop_words::spin, 2.0f);
  call_guest(g, sym::spinner_transform, a, c);
  const float s = sin_of(0.5f);
  EXPECT_EQ(std::bit_cast<uint32_t>(game::collision::kQuatSineScratch.get(g)), std::bit_cast<uint32_t>(s));
  EXPECT_EQ(world_matrix(), expected_matrix(s, cos_of(1.5f)));
}

TEST_F(SpinnersTest, PartTransformTurnsOnlyTheTwoNamedParts) {
  fake(sym::mtx_postrotate_x,
       [this](guest::Guest& g) { log.note("x " + hex(g.a0()) + " " + std::to_string(std::bit_cast<float>(g.a1()))); });
  fake(sym::mtx_postrotate_z,
       [this](guest::Guest& g) { log.note("z " + hex(g.a0()) + " " + std::to_string(std::bit_cast<float>(g.a1()))); });
  g.write(desc, prop_desc::x_part, 4);
  g.write(desc, prop_desc::z_part, 6);
  g.write(c, prop_words::x_angle, 0.25f);
  g.write(c, prop_words::spin, 2.0f);
  g.write(kPart, PoseContext::actor, a);
  struct Case {
    int32_t part;
    Strings want;
  };
  // The x part gets x_angle unchanged. The z part gets 1.3, which is spin 2.0 less heading 0.7.
  // Parts 5 and 0 match neither index, so no rotation may be logged.
  for (const Case& k : {Case{4, {"x " + hex(kMtx) + " 0.250000"}}, Case{6, {"z " + hex(kMtx) + " 1.300000"}},
                        Case{5, {}}, Case{0, {}}}) {
    g.write(kPart, PoseContext::node_index, k.part);
    log.clear();
    call_guest(g, sym::spinner_part_transform, kMtx, kPart);
    EXPECT_EQ(log.lines(), k.want) << k.part;
  }
}

TEST_F(SpinnersTest, InitInstallsItsCallbacksAndStartsByItsFlags) {
  fake(sym::anim_set_last_frame, [this](guest::Guest& g) { log.note("last " + hex(g.a0())); });
  g.write(desc, prop_desc::initial_timer, 6.5f);
  struct Case {
    uint32_t flags;
    int32_t running;
    uint32_t actor_flags;
    const char* state;
  };
  const uint32_t shown = kActorActive | kActorInUse | 0x1u;
  // Bit 0x1 stands for unrelated actor flags and must survive in each row. The hidden flag alone
  // drops kActorInUse and asks for state 0 instead of 1; the rows with kSpinnerOutOfPlay, run
  // while the level is running, drop both actor bits.
  for (const Case& k : {Case{0, 0, shown, "state 1"}, Case{kSpinnerOutOfPlay, 1, 0x1u, "state 1"},
                        Case{kSpinnerStartsHidden, 0, kActorActive | 0x1u, "state 0"},
                        Case{kSpinnerOutOfPlay | kSpinnerStartsHidden, 1, 0x1u, "state 0"}}) {
    SCOPED_TRACE(k.flags);
    g.write(desc, prop_desc::flags, k.flags);
    g.write(World::base, World::level_running, k.running);
    // The rows share one actor, so its flags are restored and the fields that init must zero are
    // filled with non-zero values; otherwise a missing write would go unnoticed.
    g.write(a, Actor::flags, shown);
    g.write(c, C::sub_state, uint8_t{5});
    g.write(c, prop_words::x_angle, 1.0f);
    g.write(c, prop_words::rearm_on, 1u);
    log.clear();
    call_guest(g, sym::spinner_init, a, c);
    EXPECT_EQ(g.read(c, C::tables), kSpinnerTables);
    EXPECT_EQ(g.read(c, C::update_cb), sym::actor_state_forwarders);
    EXPECT_EQ(g.read(c, C::hit_hook), sym::spinner_hit_hook);
    EXPECT_EQ(g.read(c, C::model_matrix_cb), sym::spinner_transform);
    EXPECT_EQ(g.read(c, C::part_matrix_cb), sym::spinner_part_transform);
    EXPECT_EQ(g.read(c, prop_words::x_angle), 0.0f);
    EXPECT_EQ(g.read(c, prop_words::rearm_on), 0u);
    EXPECT_EQ(g.read(c, prop_words::timer), 6.5f);
    EXPECT_EQ(g.read(c, C::sub_state), 0);
    EXPECT_EQ(g.read(a, Actor::flags), k.actor_flags);
    // The state request has to come first, and the jump to the last frame follows only when
    // level_running was 0.
    Strings want{k.state};
    if (k.running == 0) want.push_back("last " + hex(a + Actor::anim));
    EXPECT_EQ(log.lines(), want);
  }
}

// The hit's kind is the amount taken off: 50 - 20 leaves 30 and requests nothing. The next hit of
// 31 exceeds what is left, so the unsigned count must stop at 0 instead of wrapping to 65535, and
// state 67 is requested once.
TEST_F(SpinnersTest, HitHookDestroysAtZero) {
  g.write(c, C::hit_points, uint16_t{50});
  g.write(kHit, HitRecord::kind, 20);
  call_guest(g, sym::spinner_hit_hook, a, c, kHit);
  EXPECT_EQ(g.read(c, C::hit_points), 30);
  EXPECT_TRUE(log.lines().empty());
  g.write(kHit, HitRecord::kind, 31);
  call_guest(g, sym::spinner_hit_hook, a, c, kHit);
  EXPECT_EQ(g.read(c, C::hit_points), 0);
  EXPECT_EQ(log.lines(), Strings{"state 67"});
}

}  // namespace
