// Plane and cylinder contacts and their responses; box and rectangle entry.
#include <gtest/gtest.h>

#include <cmath>

#include "game/collision/collision_records.h"
#include "game/collision/contact.h"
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
using S = MoverState;

// Guest addresses of the blocks the tests fill by hand. State and params start 0x100 apart. The
// three small slots after them are 0x10 apart, enough for one 12-byte vector or a single result
// word each.
constexpr uint32_t kState = 0x80310000;
constexpr uint32_t kParams = 0x80310100;
constexpr uint32_t kNormal = 0x80310200;
constexpr uint32_t kPoint = 0x80310210;
constexpr uint32_t kOut = 0x80310220;
constexpr uint32_t kBody = colltest::kBodyArea;
// Height above the floor at which the sliding rows expect the next goal: with the floor at y = -2
// the goal has y = -2 + 0.2048 = -1.7952.
constexpr float kPush = 0.2048f;

// One attempted move and the mover's condition. The default path drops 4 over 4 units of x, so a
// floor at y = -2 cuts it at fraction 0.5 and leaves (2, -2, 0) still to travel.
struct Move {
  Vec3Value from{0, 0, 0}, to{4, -4, 0}, velocity{1, -1, 0};
  bool ballistic = true, may_slide = true, on_ground = false;
  float elasticity = 0.5f;
};

class ContactTest : public colltest::MoverTest {
 protected:
  // Sets up body, params and state as they stand before any contact is found. Tests that need
  // markers or a remembered last shape must write them after this call, because it zeroes the
  // whole state.
  void prepare(const Move& s = {}) {
    colltest::make_body(g, kBody, {.x = s.from.x, .y = s.from.y, .z = s.from.z});
    write_vec3(g, kBody + 0x18, s.velocity);
    // Clearing comes before the field writes below and drops the candidate and last-shape fields
    // that an earlier row left behind.
    g.fill(kState, 0, S::size);
    g.write(kState, S::body, kBody);
    g.write(kState, S::params, kParams);
    colltest::write_params(g, kParams, {.elasticity = s.elasticity});
    // Fractions run from 0 at the start to 1 at the goal, so 1 leaves the whole move open to a
    // contact.
    g.write(kState, S::nearest, 1.0f);
    write_vec3(g, kState + S::goal.off, s.to);
    // The state holds the displacement as well as the goal; both are derived from the same two
    // points here so that they agree.
    write_vec3(g, kState + S::move.off, {s.to.x - s.from.x, s.to.y - s.from.y, s.to.z - s.from.z});
    g.write(kState, S::ballistic, s.ballistic ? 1 : 0);
    g.write(kState, S::may_slide, s.may_slide ? 1 : 0);
    g.write(kState, S::on_ground, s.on_ground ? 1 : 0);
  }
  // Offers one plane to the mover and returns the guest's answer, 1 if the contact was taken and 0
  // if it was ignored. The normal need not have unit length, and p may be any point of the plane.
  // A nonzero behind accepts a plane that the path met before its start.
  uint32_t plane(Vec3Value n, Vec3Value p, uint32_t one_sided, int32_t kind, float loss = 0.0f, uint32_t behind = 0) {
    write_vec3(g, kNormal, n);
    write_vec3(g, kPoint, p);
    return call_guest<uint32_t>(g, sym::collide_contact, kState, kNormal, kPoint, one_sided, kind, loss, behind);
  }
  Vec3Value vec(uint32_t off) { return read_vec3(g, kState + off); }
};

// Compares exactly, without a tolerance, so expected values that are not round must be worked out
// in single precision, as r2 and r8 are below.
void expect_vec(Vec3Value a, Vec3Value b, const char* what) {
  EXPECT_EQ(a.x, b.x) << what;
  EXPECT_EQ(a.y, b.y) << what;
  EXPECT_EQ(a.z, b.z) << what;
}

// The floor y = -2 with normal (0, 2, 0) met halfway along (0,0,0) -> (4,-4,0):
// contact (2,-2,0), rest (2,-2,0), velocity (1,-1,0).
TEST_F(ContactTest, ResponsesOverAnAxisPlane) {
  // Full lengths of the velocity (1, -1, 0) and of the rest (2, -2, 0). Kind 4 turns the whole
  // length along the floor, giving velocity x = r2 and goal x = 2 + r8, and its loss of 0.5
  // changes neither.
  const float r2 = std::sqrt(2.0f), r8 = std::sqrt(8.0f);
  // Kind 5 lies a quarter of the way from the slide's length to the full one: 2 + (2.828 - 2) *
  // 0.25 is about 2.207 for the rest, and 1 + (1.414 - 1) * 0.25 about 1.104 for the velocity.
  const float mix_rest = 2.0f + (r8 - 2.0f) * 0.25f;
  const float mix_vel = 1.0f + (r2 - 1.0f) * 0.25f;
  struct Case {
    const char* name;
    int32_t kind;
    float loss;
    Move setup;
    // In these rows state 3 comes with a new goal, state 2 ends the move with next_goal untouched,
    // 1 lets the mover through to its old goal and 0 means no response was chosen. Shape 1 marks a
    // plane being slid along. A value of -7 means the field must keep its marker.
    int32_t state, shape;
    Vec3Value velocity, goal;
  };
  const Move air{}, ground{.on_ground = true}, no_slide{.may_slide = false};
  // The bounce reverses the part along the normal and scales it by the elasticity 0.5: velocity
  // (1, -1) becomes (1, 0.5), the rest (2, -2) becomes (2, 1), and the goal is (2, -2) + (2, 1) =
  // (4, -1). A slide drops that part instead, and a loss of 0.5 halves what is left, so the goal's
  // x is 2 + 1 = 3.
  const Case kCases[] = {
      {"stop", 1, 0, air, 2, 0, {0, 0, 0}, {-7, -7, -7}},
      {"slide", 2, 0, air, 3, 1, {1, 0, 0}, {4, -2.0f + kPush, 0}},
      {"slide with loss", 2, 0.5f, air, 3, 1, {0.5f, 0, 0}, {3, -2.0f + kPush, 0}},
      {"bounce", 3, 0, air, 3, 0, {1, 0.5f, 0}, {4, -1, 0}},
      {"glide", 4, 0.5f, air, 3, 1, {r2, 0, 0}, {2 + r8, -2.0f + kPush, 0}},
      {"mixed", 5, 0, air, 3, 1, {mix_vel, 0, 0}, {2 + mix_rest, -2.0f + kPush, 0}},
      {"by ground, on it: slide", 6, 0, ground, 3, 1, {1, 0, 0}, {4, -2.0f + kPush, 0}},
      {"by ground, in the air: bounce", 6, 0, air, 3, 0, {1, 0.5f, 0}, {4, -1, 0}},
      {"pass", 7, 0, air, 1, 0, {1, -1, 0}, {4, -4, 0}},
      {"slide, no slide left", 2, 0, no_slide, 2, 1, {1, 0, 0}, {-7, -7, -7}},
      {"bounce, no slide left", 3, 0, no_slide, 2, 0, {1, 0.5f, 0}, {-7, -7, -7}},
      {"out of range", 9, 0, air, 0, -7, {-7, -7, -7}, {-7, -7, -7}},
  };
  for (const Case& c : kCases) {
    prepare(c.setup);
    // Markers that no row expects as a computed result, so a response that skips a field can be
    // told from one that writes zero.
    g.write(kState, S::candidate_shape, -7);
    write_vec3(g, kState + S::new_velocity.off, {-7, -7, -7});
    write_vec3(g, kState + S::next_goal.off, {-7, -7, -7});
    // The plane's point lies well away from the path, which shows that the plane has no extent and
    // just its height matters.
    EXPECT_EQ(plane({0, 2, 0}, {9, -2, 5}, 0, c.kind, c.loss), 1u) << c.name;
    // Fraction, contact point and normal are the same for every kind, even the one out of range,
    // so recording the contact does not depend on the response. The normal comes back with its
    // length of 2, not normalised.
    EXPECT_EQ(g.read(kState, S::nearest), 0.5f) << c.name;
    expect_vec(vec(S::contact.off), {2, -2, 0}, c.name);
    expect_vec(read_vec3(g, kHomeResult + CollisionResult::contact_normal.off), {0, 2, 0}, c.name);
    EXPECT_EQ(g.read(kState, S::pass_state), c.state) << c.name;
    EXPECT_EQ(g.read(kState, S::candidate_shape), c.shape) << c.name;
    expect_vec(vec(S::new_velocity.off), c.velocity, c.name);
    expect_vec(vec(S::next_goal.off), c.goal, c.name);
    if (c.shape == 1) expect_vec(vec(S::candidate_normal.off), {0, 2, 0}, c.name);
  }
}

// Kind 3 would normally bounce, but here it ends in state 2 with no velocity. The move is an
// eighth of the default length and the elasticity is 0.125; the plane is still met at fraction
// 0.5.
TEST_F(ContactTest, LowElasticityOnAShortMoveStops) {
  prepare({.to = {0.5f, -0.5f, 0}, .elasticity = 0.125f});
  EXPECT_EQ(plane({0, 2, 0}, {0, -0.25f, 0}, 0, 3), 1u);
  EXPECT_EQ(g.read(kState, S::pass_state), 2);
  expect_vec(vec(S::new_velocity.off), {0, 0, 0}, "stopped");
}

TEST_F(ContactTest, IgnoredPlanes) {
  struct Case {
    const char* name;
    Vec3Value n, p;
    uint32_t one_sided, behind;
    // The "not nearer" row meets its plane at 0.5 with nearest already 0.5, so a tie keeps the
    // earlier contact.
    float nearest;
    bool last_slid;
    uint32_t expected;
  };
  // A plane at y = 2 is met at fraction -0.5 of the falling path, hence behind the start. The
  // parallel row sets behind to 1 so that its refusal cannot come from that rule. Moving away
  // means that move and normal point the same way: (4, -4, 0) dot (0, -2, 0) = 8.
  const Case kCases[] = {
      {"parallel", {0, 0, 3}, {0, 0, 1}, 0, 1, 1, false, 0},
      {"the plane just slid along, elsewhere", {0, 2, 0}, {0, -1, 0}, 0, 0, 1, true, 0},
      {"not nearer than the nearest", {0, 2, 0}, {0, -2, 0}, 0, 0, 0.5f, false, 0},
      {"behind the start", {0, 2, 0}, {0, 2, 0}, 0, 0, 1, false, 0},
      {"behind the start, accepted", {0, 2, 0}, {0, 2, 0}, 0, 1, 1, false, 1},
      {"one-sided, moving away", {0, -2, 0}, {0, -2, 0}, 1, 0, 1, false, 0},
      {"two-sided, moving away", {0, -2, 0}, {0, -2, 0}, 0, 0, 1, false, 1},
  };
  for (const Case& c : kCases) {
    prepare();
    g.write(kState, S::nearest, c.nearest);
    // The remembered plane is matched by shape and normal. The row's plane is at y = -1, which the
    // path would otherwise meet at 0.25.
    if (c.last_slid) {
      g.write(kState, S::last_shape, 1);
      write_vec3(g, kState + S::last_normal.off, {0, 2, 0});
    }
    EXPECT_EQ(plane(c.n, c.p, c.one_sided, 2, 0.0f, c.behind), c.expected) << c.name;
  }
  // This same plane is taken with kind 2 from a fresh state, so the refusal is due to the kind.
  // Kind 9 in the table of responses, by contrast, still records a contact.
  prepare();
  EXPECT_EQ(plane({0, 2, 0}, {0, -2, 0}, 0, 0), 0u) << "kind 0";
}

TEST_F(ContactTest, FractionIsRaisedToTheLowest) {
  // The plane is met at 0.5, but the fraction is raised to 0.625 and the contact moves with it to
  // 0.625 * (4, -4, 0), past the plane.
  g.write_f32(contact_data::kLowestFraction, 0.625f);
  prepare();
  EXPECT_EQ(plane({0, 2, 0}, {0, -2, 0}, 0, 7), 1u);
  EXPECT_EQ(g.read(kState, S::nearest), 0.625f);
  expect_vec(vec(S::contact.off), {2.5f, -2.5f, 0}, "contact at the lowest fraction");
}

TEST_F(ContactTest, Cylinders) {
  struct Case {
    const char* name;
    Vec3Value to, centre;
    uint32_t height_check, approach_only;
    // Upper height, tested against a lower one of -1 when height_check is set. The path runs at y
    // = 0, so a top of 1 admits it and a top of -1 does not.
    float top;
    bool last_same;
    uint32_t expected;
  };
  // The axis is vertical: without the height check the centre's y of 5 is ignored. A radius of 1
  // about x = 2 puts the near side at x = 1, which is 0.25 of a move of 4.
  const Case kCases[] = {
      {"met at a quarter", {4, 0, 0}, {2, 5, 0}, 0, 1, 0, false, 1},
      {"vertical move", {0, -4, 0}, {0, 0, 0.5f}, 0, 0, 0, false, 0},
      {"approach-only, moving away", {4, 0, 0}, {-2, 0, 0}, 0, 1, 0, false, 0},
      {"above the top", {4, 0, 0}, {2, 0, 0}, 1, 1, -1, false, 0},
      {"within the heights", {4, 0, 0}, {2, 0, 0}, 1, 1, 1, false, 1},
      {"the last cylinder again", {4, 0, 0}, {2, 5, 0}, 0, 1, 0, true, 0},
  };
  for (const Case& c : kCases) {
    prepare({.to = c.to});
    write_vec3(g, kPoint, c.centre);
    // For shape 2 the last_normal field holds the cylinder's centre, and it takes the same centre
    // and radius to count as the last cylinder.
    if (c.last_same) {
      g.write(kState, S::last_shape, 2);
      g.write(kState, S::last_radius, 1.0f);
      write_vec3(g, kState + S::last_normal.off, c.centre);
    }
    const uint32_t r = call_guest<uint32_t>(g, sym::collide_contact_kind2, kState, kPoint, 1.0f, c.height_check, c.top,
                                            -1.0f, c.approach_only, 7, 0.0f, 0u);
    EXPECT_EQ(r, c.expected) << c.name;
    // Both accepted rows meet the cylinder at the same spot, so one set of values serves them. The
    // candidate keeps centre and radius, while the real normal, pointing back at the mover, goes
    // to the result record.
    if (r == 1) {
      EXPECT_EQ(g.read(kState, S::nearest), 0.25f) << c.name;
      EXPECT_EQ(g.read(kState, S::candidate_shape), 2) << c.name;
      EXPECT_EQ(g.read(kState, S::candidate_radius), 1.0f) << c.name;
      expect_vec(vec(S::candidate_normal.off), c.centre, c.name);
      expect_vec(read_vec3(g, kHomeResult + CollisionResult::contact_normal.off), {-1, 0, 0}, c.name);
    }
  }
}

TEST_F(ContactTest, BoxAndRectangleEntry) {
  constexpr uint32_t kBox = 0x80310300, kRect = 0x80310340;
  // Min x, y, z and then max x, y, z. The rectangle below has min x, min z, max x, max z.
  const float box[6] = {1, -1, -1, 3, 1, 1};
  for (uint32_t i = 0; i < 6; i++) g.write_f32(kBox + 4 * i, box[i]);
  const float rect[4] = {1, -1, 3, 1};
  for (uint32_t i = 0; i < 4; i++) g.write_f32(kRect + 4 * i, rect[i]);
  struct Case {
    const char* name;
    Vec3Value from, to;
    uint32_t expected;
    float fraction;
  };
  // A return of 1 does not mean the box lies ahead. From (2, 2, 0) to (3, 3, 0) the line touches
  // it at (1, 1, 0), one whole move before the start, and the fraction is -1. A start inside gives
  // 0.
  const Case kCases[] = {
      {"through the min-x face", {0, 0, 0}, {4, 0, 0}, 1, 0.25f},
      {"from inside", {2, 0, 0}, {9, 9, 9}, 1, 0.0f},
      {"along a face, inclusive", {0, 1, 1}, {4, 1, 1}, 1, 0.25f},
      {"a face behind the start", {2, 2, 0}, {3, 3, 0}, 1, -1.0f},
      {"missing", {0, 2, 0}, {4, 2, 0}, 0, 0},
  };
  for (const Case& c : kCases) {
    prepare({.from = c.from, .to = c.to});
    // On a miss the output must keep this marker, so a caller cannot read a fraction without
    // checking the return value.
    g.write_f32(kOut, 77.0f);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::mover_box_entry, kState, kBox, kOut), c.expected) << c.name;
    EXPECT_EQ(g.f32(kOut), c.expected ? c.fraction : 77.0f) << c.name;
  }
  // Both paths run at y = 5, which the rectangle ignores. The first enters at x = 1, a quarter of
  // the way; the second starts inside and gives 0.
  prepare({.from = {0, 5, 0}, .to = {4, 5, 0}});
  EXPECT_EQ(call_guest<uint32_t>(g, sym::mover_rect_entry_xz, kState, kRect, kOut), 1u);
  EXPECT_EQ(g.f32(kOut), 0.25f);
  prepare({.from = {2, 5, 0.5f}, .to = {9, 5, 9}});
  EXPECT_EQ(call_guest<uint32_t>(g, sym::mover_rect_entry_xz, kState, kRect, kOut), 1u);
  EXPECT_EQ(g.f32(kOut), 0.0f);
}

}  // namespace
