// Type class, slope facing and root motion; the type id, the triangle
// normal, the channel sampler and the mover faked, the math real.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>

#include "game/actor/root_motion.h"
#include "game/actor/sym.h"
#include "game/collision/anim_clip.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/math/matrix.h"
#include "game/math/quat.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "tests/actor/actor_fixture.h"
#include "tests/math/support/data_image.h"

namespace {

using namespace game::actor;
using game::collision::AnimState;
using game::guest::call_guest;
using Vec = std::array<float, 3>;

// Two different addresses, so a test can tell the floor the actor stood on before a move from the
// one the fake mover reports.
constexpr uint32_t kFloor = 0x80290000, kFoundFloor = 0x80290040;
constexpr uint32_t kAnim = 0x80290100;  // an AnimState
constexpr uint32_t kOut = 0x80290200, kMatrix = 0x80290300;
constexpr float kHalfPi = 1.57079633f;

// One creature actor set up so that mix-ups show. Position and scale differ on all three axes, so
// a swapped axis or a scale taken from the wrong one changes the result. The base quaternion
// starts as the identity, with w last, so a test that wants a turn has to write it itself.
class RootMotionTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    // The math routines run for real and read their tables and constants from guest memory, so
    // these must be in place before a test calls anything that turns a vector.
    mathtest::write_trig_data(g);
    mathtest::write_matrix_units(g);
    build({kDescCreature});
    a = actor();
    for (uint32_t i = 0; i < 3; i++) {
      g.write(a, Actor::position[i], start[i]);
      g.write(a, Actor::scale[i], scale[i]);
    }
    game::math::write_quat(g, a + Actor::base_quat.off, {0.0f, 0.0f, 0.0f, 1.0f});
    // The root channel at time t: (x, forward, up) = (t, 2t, 100 + t).
    fake(sym::anim_sample_channel, [this](guest::Guest& fg) {
      // The sampler's arguments are the clip state, channel 0, the time as raw float bits in an
      // integer register, and the address for the three results.
      EXPECT_EQ(fg.a0(), kAnim);
      EXPECT_EQ(fg.a1(), 0u);
      const float t = std::bit_cast<float>(fg.a2());
      const Vec v{t, 2.0f * t, 100.0f + t};
      for (uint32_t i = 0; i < 3; i++) fg.write_f32(fg.a3() + 4 * i, v[i]);
    });
  }
  Vec read_vec(uint32_t p) const { return {g.f32(p), g.f32(p + 4), g.f32(p + 8)}; }
  // The game's sine and cosine are fits: turns by 0 are near, not exact.
  static void expect_near(const Vec& got, const Vec& want, const char* name) {
    for (uint32_t i = 0; i < 3; i++) EXPECT_NEAR(got[i], want[i], 1e-3f) << name << " " << i;
  }

  uint32_t a = 0;
  Vec start{5.0f, 6.0f, 7.0f}, scale{2.0f, 3.0f, 4.0f};
};

// Walks the id-to-class mapping along its edges. Ids up to 20 go mostly in pairs, 13, 16 and 21
// fall back to class 0, and 100 to 149 form one block of class 5 with 99 and 150 just outside it.
TEST_F(RootMotionTest, TypeClasses) {
  struct Case {
    int32_t id, type_class;
  };
  const Case kCases[] = {{0, 0},  {1, 0},  {2, 0},  {3, 1},  {4, 1},  {5, 2},   {6, 2},   {7, 3},
                         {8, 3},  {9, 4},  {10, 4}, {11, 5}, {12, 5}, {13, 0},  {16, 0},  {17, 8},
                         {18, 8}, {19, 9}, {20, 9}, {21, 0}, {99, 0}, {100, 5}, {149, 5}, {150, 0}};
  int32_t id = 0;
  // Captures id by reference, so the one fake answers with whatever the loop below has just
  // stored.
  fake(sym::actor_type_id, [&](guest::Guest& fg) {
    EXPECT_EQ(fg.a0(), a);
    fg.set_v0(static_cast<uint32_t>(id));
  });
  for (const Case& k : kCases) {
    id = k.id;
    EXPECT_EQ(call_guest<int32_t>(g, sym::actor_type_class, a), k.type_class) << k.id;
  }
}

TEST_F(RootMotionTest, FacesUphillOnlyAgainstTheSlope) {
  struct Case {
    const char* name;
    uint32_t floor;
    Vec normal;
    float heading;
    uint32_t uphill;
  };
  // The ground rises toward -x; heading pi/2 faces -x.
  const Vec slope{0.5f, 1.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
  // The last case is the boundary: at heading 0 the actor neither climbs nor descends, and that
  // must count as not uphill.
  const Case kCases[] = {
      {"no floor", 0, up, kHalfPi, 0},
      {"flat", kFloor, up, kHalfPi, 0},
      {"facing up the slope", kFloor, slope, kHalfPi, 1},
      {"facing down it", kFloor, slope, -kHalfPi, 0},
      {"across it", kFloor, slope, 0.0f, 0},
  };
  Vec normal{};
  // Starts at a value that is no case's floor. The first case expects 0 here, which holds only if
  // the normal is asked for even when the actor has no floor.
  uint32_t asked = 1;
  fake(sym::tri_normal, [&](guest::Guest& fg) {
    asked = fg.a1();
    for (uint32_t i = 0; i < 3; i++) fg.write_f32(fg.a0() + 4 * i, normal[i]);
  });
  for (const Case& k : kCases) {
    normal = k.normal;
    g.write(a, Actor::floor, k.floor);
    g.write(a, Actor::heading, k.heading);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_faces_uphill, a), k.uphill) << k.name;
    EXPECT_EQ(asked, k.floor) << k.name;
  }
}

TEST_F(RootMotionTest, RootOffsetSwapsForwardAndUpAndScalesPerAxis) {
  g.write(kAnim, AnimState::time, 3.0f);
  // Unturned: channel (3, 6, 103) is (x, z, y).
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_anim_root_offset, kOut, a, kAnim), kOut);
  // With the sample (3, 6, 103) and scale (2, 3, 4) this expects (6, 309, 24).
  expect_near(read_vec(kOut), {3.0f * 2.0f, 103.0f * 3.0f, 6.0f * 4.0f}, "unturned");

  // Turned: the quaternion's matrix rotated by the heading, as a rotation only.
  const float s = std::sin(0.3f), c = std::cos(0.3f);
  // Sine and cosine of 0.3 in x and w make a turn of 0.6 about x, which mixes up and forward
  // before the heading turns them about y.
  game::math::write_quat(g, a + Actor::base_quat.off, {s, 0.0f, 0.0f, c});
  g.write(a, Actor::heading, 0.7f);
  g.write(a, Actor::world_matrix[12], 1000.0f);  // a translation anywhere must not count
  call_guest(g, sym::actor_anim_root_offset, kOut, a, kAnim);
  // The expected matrix is built in the same order as the turn described above: base quaternion
  // first, then the heading applied in place. Swapping the two would give another rotation.
  call_guest(g, sym::quat_to_mtx, a + Actor::base_quat.off, kMatrix);
  call_guest(g, sym::mtx_rotate_y, kMatrix, 0.7f);
  const Vec p{3.0f, 103.0f, 6.0f};
  const Vec o = read_vec(kOut);
  for (uint32_t j = 0; j < 3; j++) {
    float e = 0.0f;
    // Row vector times matrix: element 4 * i + j is row i, column j. Leaving out row 3 keeps
    // translation out of the expected value, and the scale is applied per axis after the rotation.
    for (uint32_t i = 0; i < 3; i++) e += p[i] * g.read(kMatrix, game::math::Mtx44::m[4 * i + j]);
    EXPECT_NEAR(o[j], e * scale[j], 1e-3f) << j;
  }
}

// At time 2 the scaled move is (4, 0, 16), so the goal is (9, 6, 23). The channel's own height
// also grows, from 100 to 102, but must not reach the goal.
TEST_F(RootMotionTest, ApplyRootMovesByTheHorizontalDisplacementAndTakesTheFloor) {
  struct Case {
    const char* name;
    float time;
    Vec goal;
  };
  // From time 0 to t the root moves (t, 0, 2t), scaled by x 2 and z 4.
  const Case kCases[] = {
      {"clip time 0", 0.0f, start},
      {"clip time 2", 2.0f, {start[0] + 2.0f * 2.0f, start[1], start[2] + 4.0f * 4.0f}},
  };
  Vec goal{};
  fake(sym::collide_move, [&](guest::Guest& fg) {
    goal = {std::bit_cast<float>(fg.a1()), std::bit_cast<float>(fg.a2()), std::bit_cast<float>(fg.a3())};
    // The fake lands the actor exactly on the goal and gives it a new floor, so the checks below
    // also show that neither is overwritten once the mover has returned.
    for (uint32_t i = 0; i < 3; i++) fg.write(fg.a0(), Actor::position[i], goal[i]);
    fg.write(fg.a0(), Actor::floor, kFoundFloor);
  });
  for (const Case& k : kCases) {
    g.write(kAnim, AnimState::time, k.time);
    // The previous case moved the actor and changed its floor, so both are put back first.
    for (uint32_t i = 0; i < 3; i++) g.write(a, Actor::position[i], start[i]);
    g.write(a, Actor::floor, kFloor);
    call_guest(g, sym::actor_apply_anim_root, a, kAnim);
    expect_near(goal, k.goal, k.name);
    // Compared exactly, not within a tolerance: the height has to be passed through untouched
    // rather than recomputed.
    EXPECT_EQ(goal[1], start[1]) << k.name;
    if (k.time == 0.0f) {
      EXPECT_EQ(goal, start) << "exactly where it was";
    }
    EXPECT_EQ(read_vec(a + Actor::position.off), goal) << k.name;
    EXPECT_EQ(g.read(a, Actor::floor), kFoundFloor) << k.name;
  }
}

}  // namespace
