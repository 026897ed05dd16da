// Target choice and steering: the target modes and points of
// actor_steer_target, the probing turn, the mode of another object,
// placing beside and the nearest other player; the target choice, route
// step, angle queries, placing and liquid level faked.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "game/actor/geometry.h"
#include "game/actor/goal_records.h"
#include "game/actor/steering.h"
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/math/vector.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/world/world.h"
#include "tests/actor/geometry_fixture.h"
#include "tests/support/data_image.h"

namespace {

using namespace game::actor;
using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using game::guest::call_guest;
using C = ActorStateController;
using R = SteerResult;

constexpr uint32_t kOut = 0x802F0000;
constexpr uint32_t kPoint = 0x802F0100;   // what the path cursor fake returns
constexpr uint32_t kPlayer = 0x802F1000;  // a Player the nearest-player fake returns
constexpr uint32_t kChosen = 0x802F2000;  // what actor_move_collide "chooses"
// The two angles differ and are exact in binary, so an exact comparison of the result's angle
// tells which of the two queries supplied it.
constexpr float kDirectAngle = 0.125f, kProbeAngle = 0.25f, kWall = 2.0f, kLiquid = -3.0f;
constexpr float kOwnerExtra = 0.5f, kStandoff = 0.5f, kFactor = 3.0f;

// The steering tests' scene on the actor fixture holding it: the geometry
// bench, three actors (a, b, c) and fakes of the probes, noting their
// arguments.
struct SteeringScene {
  explicit SteeringScene(actortest::ActorTest& fixture) : t(fixture) {}
  actortest::ActorTest& t;
  // Needs the fixture's own SetUp first. It leaves actor 0 at the origin as the one that steers,
  // actors 1, 3 and 4 at (10, 0, 0) as targets, and everyone with hit points and no slot, so a
  // test changes just what its case is about.
  void set_up() {
    geometry.set_up();
    // The order fixes the indices the tests use: 2 is the kind-12 actor, 3 the kind-5 one, 4 the
    // kind-13 one, and 5 a spare creature that serves as the third object.
    t.build({kDescCreature, kDescCreature, kDescCreature12, kDescTrigger5, kDescKind13, kDescCreature});
    a = t.actor(0);
    b = t.actor(1);
    c = t.controller(0);
    for (uint32_t i = 0; i < 6; i++) {
      geometry.place(t.actor(i), 0, 0, 0);
      t.g.write(t.controller(i), C::hit_points, static_cast<uint16_t>(10));
      // Slot -1 can't match the current slot 5 set below, so no target is chosen unless a test
      // asks for it.
      t.g.write(t.controller(i), C::target_slot, static_cast<int8_t>(-1));
    }
    geometry.place(b, 10, 0, 0);
    geometry.place(t.actor(3), 10, 0, 0);
    geometry.place(t.actor(4), 10, 0, 0);
    kThinkSlot.set(t.g, 5);
    t.g.write_f32(steer_data::kOwnerStopExtra.addr, kOwnerExtra);
    t.g.write_f32(steer_data::kStandoffMargin.addr, kStandoff);
    t.g.write_f32(steer_data::kProbeFactor.addr, kFactor);
    // Returns kChosen in v0, so a test can tell a newly chosen target from the one it had put in
    // steer_object.
    t.fake(sym::actor_move_collide, [this](guest::Guest& fg) {
      t.log.note("move_collide " + t.hex(fg.a0()) + " " + t.hex(fg.a1()) + " " + t.hex(fg.a2()) + " " + t.hex(fg.a3()));
      fg.set_v0(kChosen);
    });
    t.fake(sym::func_0023EC34, [this](guest::Guest& fg) {
      t.log.note("route_to_goal " + t.hex(fg.a0()) + " " + t.hex(fg.a1()) + " " + t.hex(fg.a2()) + " " +
                 t.hex(fg.a3()));
    });
    t.fake(sym::actor_angle_to, [this](guest::Guest& fg) {
      t.log.note("angle_to");
      fg.set_fpr_f32(0, kDirectAngle);
    });
    // The point's coordinates travel as raw float bits in a1 to a3, and the factor is the sixth
    // argument, on the stack at sp + 20. Both are kept for the tests to check.
    t.fake(sym::actor_steer_angle, [this](guest::Guest& fg) {
      t.log.note("steer_angle");
      probe_args = {std::bit_cast<float>(fg.a1()), std::bit_cast<float>(fg.a2()), std::bit_cast<float>(fg.a3())};
      probe_factor = fg.f32(fg.sp() + 20);
      fg.set_fpr_f32(0, kProbeAngle);
    });
    t.fake(sym::actor_wall_radius, [](guest::Guest& fg) { fg.set_fpr_f32(0, kWall); });
    t.fake(sym::actor_floor_liquid_level, [](guest::Guest& fg) { fg.set_fpr_f32(0, kLiquid); });
    // Accepts the position as given, without any collision, and writes a recognisable floor word,
    // so a caller's own arithmetic can be read from the output.
    t.fake(sym::actor_place_at, [this](guest::Guest& fg, uint32_t obj, float x, float y, float z, uint32_t pos,
                                       uint32_t floor, uint32_t floor_response, uint32_t object_response) {
      t.log.note("place_at " + t.hex(obj));
      place_bytes = {floor_response, object_response};
      write_vec3(fg, pos, {x, y, z});
      fg.write_u32(floor, 0x80123450);
    });
    t.fake(sym::path_cursor_point, [](guest::Guest& fg) { fg.set_v0(kPoint); });
    write_vec3(t.g, kPoint, {0.0f, 0.0f, -6.0f});
  }
  // Its initialiser uses t, so it has to stay declared after t.
  actortest::GeometryBench geometry{t.g, t.fakes};

  // Clears the log first, so called() answers for this one steering call and not for earlier ones
  // in the same test.
  void steer(uint32_t actor_rec) {
    t.log.clear();
    call_guest(t.g, sym::actor_steer_target, actor_rec, actor_rec + Actor::controller, guest::unread, kOut);
  }
  Vec3Value point() const { return read_vec3(t.g, kOut + R::point.off); }
  // Matches the start of a line, so a test can give just the routine's name or add as many of the
  // noted arguments as matter.
  bool called(const std::string& prefix) const {
    for (const std::string& l : t.log.lines())
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }

  uint32_t a = 0, b = 0, c = 0;
  Vec3Value probe_args{};
  float probe_factor = 0.0f;
  std::array<uint32_t, 2> place_bytes{};  // actor_place_at's floor response and actor-collision bytes
};

class SteeringTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
  }
  SteeringScene scene{*this};
  // These references let the tests use the scene's members by their short names. They bind to
  // parts of scene and so must follow it.
  decltype(SteeringScene::geometry)& geometry = scene.geometry;
  decltype(SteeringScene::a)& a = scene.a;
  decltype(SteeringScene::b)& b = scene.b;
  decltype(SteeringScene::c)& c = scene.c;
  decltype(SteeringScene::probe_args)& probe_args = scene.probe_args;
  decltype(SteeringScene::probe_factor)& probe_factor = scene.probe_factor;
  decltype(SteeringScene::place_bytes)& place_bytes = scene.place_bytes;
};

void expect_near(Vec3Value v, Vec3Value want, const std::string& what) {
  EXPECT_NEAR(v.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(v.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(v.z, want.z, 1e-4f) << what;
}

// Each row sets up one rule and often a lower one too, so the mode shows which wins: no hit points
// beats mode byte 10, and mode byte 10 beats an ordinary target unless the state is 7. A target at
// 10 is approached to 10 - 1 - 1 = 8, less both radii; the owner to 7.5, with the extra 0.5; a
// home point at 5 to 4, less the actor's own radius.
TEST_F(SteeringTest, ModesInRuleOrder) {
  struct Case {
    const char* name;
    uint32_t actor_index;
    uint16_t hit_points;
    int8_t mode_byte, state;
    uint32_t flags2;
    int32_t target_index;  // -1 none
    uint8_t route;
    bool owner, standoff;
    int32_t mode;
    Vec3Value p;
    bool probe;
  };
  // Target B at (10, 0, 0), radii 1; the home point (0, 0, 5), the stored point (0, 0, -5).
  const Case kCases[] = {
      {"no hit points before mode byte 10", 0, 0, 10, 0, 0, 1, 0, false, false, 5, {8, 0, 0}, true},
      {"mode byte 10 in state 7 is not 6", 0, 10, 10, 7, 0, 1, 0, false, false, 0, {8, 0, 0}, true},
      {"mode byte 10", 0, 10, 10, 0, 0, 1, 0, false, false, 6, {8, 0, 0}, true},
      {"kind 12 with bit 0x80: the stored point", 2, 10, 0, 0, 0x80, 1, 0, false, false, 6, {0, 0, -4}, true},
      {"no target, route 0: home", 0, 10, 0, 0, 0, -1, 0, false, false, 2, {0, 0, 4}, true},
      {"no target, route 3: the route point", 0, 10, 0, 0, 0, -1, 3, false, false, 3, {0, 0, -6}, false},
      {"no target, route 2: the route point by probe", 0, 10, 0, 0, 0, -1, 2, false, false, 3, {0, 0, -6}, true},
      {"no hit points, no target: itself, less its radius", 0, 0, 0, 0, 0, -1, 0, false, false, 5, {0, 0, -1}, false},
      {"the owner", 0, 10, 0, 0, 0, 1, 0, true, false, 1, {7.5f, 0, 0}, true},
      {"kind 5: no stop distance", 0, 10, 0, 0, 0, 3, 0, false, false, 4, {10, 0, 0}, true},
      {"type 4300: beside the target", 0, 10, 0, 0, 0, 1, 0, false, true, 7, {7.5f, 0, 0}, true},
      {"any other target", 0, 10, 0, 0, 0, 1, 0, false, false, 0, {8, 0, 0}, true},
  };
  // The cases share one fixture, so each one rewrites every field that an earlier case may have
  // changed.
  for (const Case& k : kCases) {
    const uint32_t self = actor(k.actor_index), sc = controller(k.actor_index);
    const uint32_t target = k.target_index < 0 ? 0 : actor(static_cast<uint32_t>(k.target_index));
    g.write(sc, C::hit_points, k.hit_points);
    g.write(sc, behaviour_slots::ids[0], static_cast<uint8_t>(k.mode_byte));
    g.write(sc, C::state, k.state);
    g.write(sc, C::creature_flags2, k.flags2);
    g.write(sc, C::steer_object, target);
    g.write(sc, C::route_state, k.route);
    g.write(sc, C::owner, k.owner ? target : 0u);
    g.write(b, Actor::type_id, static_cast<uint16_t>(k.standoff ? 4300 : 0));
    g.write(sc, C::target_actor, k.standoff ? actor(5) : 0u);
    // The third object stands beyond the target, so the place beside the target, away from it,
    // lies on the steering actor's side.
    geometry.place(actor(5), 20, 0, 0);
    write_vec3(g, sc + C::home_point.off, {0, 0, 5});
    write_vec3(g, sc + C::wander_point.off, {0, 0, -5});
    scene.steer(self);
    EXPECT_EQ(g.read(kOut, R::kind), k.mode) << k.name;
    EXPECT_EQ(g.read(kOut, R::target), target) << k.name;
    expect_near(scene.point(), k.p, k.name);
    // The angle reveals which query was used: the probing turn or the plain angle.
    EXPECT_EQ(g.read(kOut, R::angle), k.probe ? kProbeAngle : kDirectAngle) << k.name;
    EXPECT_EQ(scene.called("place_at " + hex(b)), k.standoff) << k.name;
  }
}

// A choice is made when the actor's slot equals the current slot 5 or when bit 0x40000000 asks for
// it. With bit 0x10000000 set in its slot frame, the actor keeps its target and goes through the
// route step instead.
TEST_F(SteeringTest, TargetChosenOnlyInItsSlotFrameOrWhenAsked) {
  struct Case {
    const char* name;
    int8_t slot;
    uint32_t flags;
    const char* call;  // nullptr: no choice
  };
  const Case kCases[] = {
      {"another slot", 4, 0, nullptr},
      {"its slot", 5, 0, "move_collide"},
      {"asked", 4, 0x40000000, "move_collide"},
      {"refresh", 5, 0x10000000, "route_to_goal"},
  };
  for (const Case& k : kCases) {
    g.write(c, C::target_slot, k.slot);
    g.write(c, C::flags, k.flags);
    // An earlier case may have replaced the target with kChosen, so it is put back for each case.
    g.write(c, C::steer_object, b);
    scene.steer(a);
    // The request bit must be clear after each of these calls, or the choice would be repeated in
    // the next frame.
    EXPECT_EQ(g.read(c, C::flags) & 0x40000000, 0u) << k.name;
    if (k.call == nullptr) {
      EXPECT_FALSE(scene.called("move_collide") || scene.called("route_to_goal")) << k.name;
      EXPECT_EQ(g.read(c, C::steer_object), b) << k.name;
    } else if (std::string(k.call) == "move_collide") {
      EXPECT_TRUE(scene.called("move_collide " + hex(a) + " " + hex(c) + " 00000000 00000001")) << k.name;
      EXPECT_EQ(g.read(c, C::steer_object), kChosen) << k.name;
    } else {
      EXPECT_TRUE(scene.called("route_to_goal " + hex(a) + " " + hex(c) + " " + hex(b) + " 00000000")) << k.name;
    }
  }
  // A kind-12 actor after a kind-13 target or a target-level target refreshes with V = 1.
  const uint32_t a12 = actor(2), c12 = controller(2);
  // The slot stays at 5 for the rest of the test, so every later call for this actor falls in its
  // slot frame.
  g.write(c12, C::target_slot, static_cast<int8_t>(5));
  for (const uint32_t t : {actor(4), b}) {
    g.write(b, Actor::type_id, kTypeTarget);
    g.write(c12, C::flags, 0x10000000u);
    g.write(c12, C::steer_object, t);
    scene.steer(a12);
    EXPECT_TRUE(scene.called("route_to_goal " + hex(a12) + " " + hex(c12) + " " + hex(t) + " 00000001")) << hex(t);
  }
  // Both reasons for a choice now hold, the slot and the request, and bit 0x80 still prevents it.
  // The request bit is left set, unlike in the cases above.
  g.write(c12, C::creature_flags2, 0x80u);
  g.write(c12, C::flags, 0x40000000u);
  scene.steer(a12);
  EXPECT_FALSE(scene.called("route_to_goal") || scene.called("move_collide")) << "bit 0x80: no choice";
  EXPECT_EQ(g.read(c12, C::flags), 0x40000000u);
}

// With a target, the odd states 1 and 3 move on to 2 and 4, while 0 and 2 stay as they are, so
// repeated steering doesn't advance the state further.
TEST_F(SteeringTest, RouteStatesAdvanceWhenATargetIsTaken) {
  g.write(c, C::steer_object, b);
  for (const auto& [from, to] : {std::pair<uint8_t, uint8_t>{1, 2}, {3, 4}, {2, 2}, {0, 0}}) {
    g.write(c, C::route_state, from);
    scene.steer(a);
    EXPECT_EQ(g.read(c, C::route_state), to) << int(from);
  }
}

// The steps build on each other: the type and the medium set on the way stay in force. The stop
// takes 2 off along x and leaves the height alone, so (10, 4, 0) becomes (8, 4, 0).
TEST_F(SteeringTest, OffsetStopShortAndLiquidCap) {
  g.write(c, C::steer_object, b);
  write_vec3(g, c + C::target_offset.off, {0.0f, 4.0f, 0.0f});
  scene.steer(a);
  expect_near(scene.point(), {8, 4, 0}, "offset added, then stopped short");
  g.write(a, Actor::type_id, kTypeHomeless);
  scene.steer(a);
  expect_near(scene.point(), {10, 4, 0}, "type 2004 never stops short");
  g.write(c, behaviour_slots::selector, static_cast<uint8_t>(2));
  scene.steer(a);
  EXPECT_EQ(scene.point().y, kLiquid) << "medium 2: at or below the liquid surface";
  // The liquid level is an upper limit, not a height to snap to: 4 was lowered to -3, but -9
  // stays.
  write_vec3(g, c + C::target_offset.off, {0.0f, -9.0f, 0.0f});
  scene.steer(a);
  EXPECT_EQ(scene.point().y, -9.0f) << "already below";
}

// In home mode the probe doesn't aim at the home point, which is put far off at (50, 0, 50) to
// show it. It aims one wall radius, 2, ahead along the heading: from (1, 2, 3) at heading 0.5 that
// is about (1.96, 2, 4.76).
TEST_F(SteeringTest, HomeSteersByProbeTowardTheDesiredHeading) {
  geometry.place(a, 1, 2, 3);
  g.write(c, C::desired_heading, 0.5f);
  write_vec3(g, c + C::home_point.off, {50, 0, 50});
  scene.steer(a);
  ASSERT_TRUE(scene.called("steer_angle"));
  EXPECT_FALSE(scene.called("angle_to"));
  EXPECT_NEAR(probe_args.x, 1 + kWall * std::sin(0.5f), 1e-3f);
  EXPECT_EQ(probe_args.y, 2.0f);
  EXPECT_NEAR(probe_args.z, 3 + kWall * std::cos(0.5f), 1e-3f);
  EXPECT_EQ(probe_factor, kFactor);
}

// From (1, 1, 1) to (4, 5, 13) the offset is (3, 4, 12), whose length is exactly 13. Dropping the
// height leaves 9 + 144 = 153 under the root.
TEST_F(SteeringTest, EveryResultFieldIsFilled) {
  geometry.place(a, 1, 1, 1);
  g.write(c, C::steer_object, actor(3));  // kind 5: the point is the target's position
  geometry.place(actor(3), 4, 5, 13);
  // A recognisable pattern is written over the whole result first, so a field that the call skips
  // can't pass as a leftover zero.
  for (uint32_t off = 0; off < R::size; off += 4) g.write_u32(kOut + off, 0xDEADBEEF);
  scene.steer(a);
  EXPECT_EQ(g.read(kOut, R::kind), kGoalKind5Target);
  EXPECT_EQ(g.read(kOut, R::target), actor(3));
  EXPECT_EQ(g.read(kOut, R::angle), kProbeAngle);
  expect_near(scene.point(), {4, 5, 13}, "point");
  expect_near(read_vec3(g, kOut + R::offset.off), {3, 4, 12}, "offset");
  EXPECT_EQ(g.read(kOut, R::distance), 13.0f);
  expect_near(read_vec3(g, kOut + R::point_flat.off), {4, 0, 13}, "flat point");
  expect_near(read_vec3(g, kOut + R::offset_flat.off), {3, 0, 12}, "flat offset");
  EXPECT_NEAR(g.read(kOut, R::distance_flat), std::sqrt(153.0f), 1e-5f);
}

// actor_steer_angle itself, with the way probes faked.
class SteerAngleTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
    tftest::DataImageWriter d(g);
    d.put(steer_data::kCosUpper, 1.0f);
    d.put(steer_data::kCosLower, -0.5f);
    d.put(steer_data::kProbeStep, 0.1f);
    d.put(steer_data::kProbeHeadingOffset, 0.0f);
    // The two sides add different amounts, so the returned angle alone tells which side was taken.
    d.put(steer_data::kPlusSideAdd, 0.01f);
    d.put(steer_data::kMinusSideAdd, -0.02f);
    // Records each probed point and answers blocked for the first blocked_calls calls, so a test
    // opens the way at any chosen step of the search.
    fake(sym::actor_path_blocked, [this](guest::Guest& fg) {
      probes.push_back({std::bit_cast<float>(fg.a1()), std::bit_cast<float>(fg.a2()), std::bit_cast<float>(fg.a3())});
      const size_t i = probes.size() - 1;
      fg.set_v0(i < blocked_calls ? 1 : 0);
    });
  }
  // The typed routine: the fixture's fake holds its guest address.
  float angle(Vec3Value p) { return actor_steer_angle(g, a, p.x, p.y, p.z, guest::unread, 2.0f); }
  std::vector<Vec3Value> probes;
  size_t blocked_calls = 0;
  SteeringScene scene{*this};
  decltype(SteeringScene::a)& a = scene.a;
};

// The point at +z lies straight behind, with cosine -1. The lower bound raises that to -0.5, so
// the angle is -acos(-0.5), about -2.094, instead of half a turn. Points toward -x give positive
// angles and points toward +x negative ones.
TEST_F(SteerAngleTest, DirectAngleSignAndClamp) {
  EXPECT_EQ(angle({0, 7, 0}), 0.0f) << "at its own x, z";
  const float behind = angle({0, 0, 5});
  EXPECT_NEAR(behind, -std::acos(-0.5f), 2e-3f) << "cosine clamped, the sign rule at 0 negative";
  const float left = angle({-1, 0, -1}), right = angle({1, 0, -1});
  EXPECT_GT(left, 0.0f);
  EXPECT_LT(right, 0.0f);
  EXPECT_TRUE(probes.empty()) << "flag 0x10000 clear: no probe";
}

TEST_F(SteerAngleTest, ProbesMinusThenPlusSide) {
  g.write(a, Actor::flags, g.read(a, Actor::flags) | kActorProbes);
  const Vec3Value t{-1, 0, -1};
  const float direct = angle(t);
  ASSERT_EQ(probes.size(), 1u) << "the way clear: one look";
  expect_near(probes[0], t, "the point itself");

  struct Case {
    const char* name;
    size_t blocked;     // calls answered blocked, the first the direct way
    float want_offset;  // from the direct angle, before the wrap
  };
  const Case kCases[] = {
      {"i = 1, minus side", 1, -0.1f - 0.02f},
      {"i = 1, plus side", 2, 0.1f + 0.01f},
      {"i = 2, minus side", 3, -0.2f - 0.02f},
      {"i = 5, plus side", 10, 0.5f + 0.01f},
  };
  for (const Case& k : kCases) {
    // The fake counts calls by the list's length, so the list has to be emptied before each
    // search.
    probes.clear();
    blocked_calls = k.blocked;
    EXPECT_NEAR(angle(t), direct + k.want_offset, 1e-5f) << k.name;
    EXPECT_EQ(probes.size(), k.blocked + 1) << k.name;
  }
  probes.clear();
  blocked_calls = 11;
  EXPECT_EQ(angle(t), direct) << "all ten blocked";
  ASSERT_EQ(probes.size(), 11u);
  // Probe points: radius 1 times factor 2 along a + h, minus side first.
  for (int i = 1; i <= 5; i++) {
    for (int side = 0; side < 2; side++) {
      // The side's small addition is left out here: it goes into the returned angle but not into
      // the direction that is probed.
      const float cand = direct + (side == 0 ? -0.1f : 0.1f) * static_cast<float>(i);
      // Entry 0 is the direct look, so step i has its minus side at 2i - 1 and its plus side at
      // 2i: steps 1 to 5 fill entries 1 to 10.
      const Vec3Value p = probes[static_cast<size_t>(2 * i - 1 + side)];
      EXPECT_NEAR(p.x, 2.0f * std::sin(cand), 1e-3f) << i << " " << side;
      EXPECT_NEAR(p.z, 2.0f * std::cos(cand), 1e-3f) << i << " " << side;
      EXPECT_EQ(p.y, 0.0f);
    }
  }
}

TEST_F(SteeringTest, DispositionFollowsTheModeTable) {
  struct Case {
    const char* name;
    uint16_t hit_points;
    uint8_t mode_byte;
    int8_t state;
    // An actor index, where 0 stands for no other object. Index 0 is the asking actor itself, so
    // the value is free for that.
    uint32_t other;
    uint8_t route;
    int32_t mode;
  };
  const Case kCases[] = {
      {"dead", 0, 10, 0, 0, 0, 5},
      {"mode byte 10", 10, 10, 0, 0, 0, 6},
      {"mode byte 10 in state 7", 10, 10, 7, 0, 0, 2},
      {"none, no route", 10, 0, 0, 0, 0, 2},
      {"none, route", 10, 0, 0, 0, 1, 3},
      {"owner", 10, 0, 0, 1, 0, 1},
      {"kind 5", 10, 0, 0, 3, 0, 4},
      {"another", 10, 0, 0, 4, 0, 0},
  };
  // The owner stays set for every case, so it must affect the answer just where the other object
  // is that owner.
  g.write(c, C::owner, b);
  for (const Case& k : kCases) {
    g.write(c, C::hit_points, k.hit_points);
    g.write(c, behaviour_slots::ids[0], k.mode_byte);
    g.write(c, C::state, k.state);
    g.write(c, C::route_state, k.route);
    const uint32_t other = k.other == 0 ? 0 : actor(k.other);
    EXPECT_EQ(call_guest<int32_t>(g, sym::actor_disposition_toward, a, c, other), k.mode) << k.name;
  }
  // Runs on the fields of the last case, which gave mode 0 for this same actor. The type alone
  // turns the answer into 7.
  g.write(actor(4), Actor::type_id, static_cast<uint16_t>(4300));
  EXPECT_EQ(call_guest<int32_t>(g, sym::actor_disposition_toward, a, c, actor(4)), 7);
  g.write(controller(2), C::creature_flags2, 0x80u);
  g.write(controller(2), C::hit_points, static_cast<uint16_t>(1));
  EXPECT_EQ(call_guest<int32_t>(g, sym::actor_disposition_toward, actor(2), controller(2), b), 6) << "kind 12, 0x80";
}

// C stands at (10, 0, 10) and the target at (10, 0, 0), so away from C means toward -z. The two
// radii and the margin make 3, which gives (10, 0, -3). Without C there is no direction, and the
// target's own position is asked for.
TEST_F(SteeringTest, PlaceBesideMovesAwayFromTheThirdObject) {
  g.write_f32(steer_data::kBesideMargin.addr, 1.0f);
  geometry.place(actor(5), 10, 0, 10);
  for (const bool with_c : {true, false}) {
    log.clear();
    g.fill(g.sp() - 0x100, 0xA5, 0x100);  // the probe's byte settings are passed, not left as the stack holds
    call_guest(g, sym::actor_place_beside, a, guest::unread, b, with_c ? actor(5) : 0u, kOut, kOut + 12);
    EXPECT_TRUE(scene.called("place_at " + hex(b)));
    EXPECT_EQ(place_bytes, (std::array<uint32_t, 2>{0, 0})) << "a plain probe: no floor response, no actor collision";
    const Vec3Value want = with_c ? Vec3Value{10, 0, -3} : Vec3Value{10, 0, 0};
    expect_near(read_vec3(g, kOut), want, with_c ? "away from C by 1 + 1 + 1" : "zero direction without C");
    EXPECT_EQ(g.u32(kOut + 12), 0x80123450u);
  }
}

TEST_F(SteeringTest, NearestPlayerWithin) {
  g.write_f32(steer_data::kUnsignedBound.addr, 2147483648.0f);
  // Starts at a value that the routine isn't expected to pass, so the check for 0 shows that the
  // argument really arrived.
  uint32_t excluded = 0xFFFFFFFF;
  // The player to leave out is the fifth argument, read from the stack at sp + 16.
  fake(sym::player_nearest_other, [&](guest::Guest& fg) {
    EXPECT_EQ(fg.a0(), game::player::PlayerManager::base);
    excluded = fg.u32(fg.sp() + 16);
    fg.set_v0(kPlayer);
  });
  g.write(kPlayer, Actor::position[0], 3.0f);
  g.write(kPlayer, Actor::position[2], 4.9f);  // distance 5.8: truncated 5
  struct Case {
    const char* name;
    int16_t state;
    int32_t range;
    uint32_t expected;
  };
  // The distance is cut to a whole number before it is compared: 5.7 counts as 5, so range 5 still
  // includes the player and range 4 doesn't. A player in state 1 is refused even within range 6.
  const Case kCases[] = {
      {"inside", 0, 6, kPlayer}, {"bound included", 0, 5, kPlayer}, {"outside", 0, 4, 0}, {"state 1", 1, 6, 0}};
  for (const Case& k : kCases) {
    g.write(kPlayer, game::player::Player::state, k.state);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_nearest_player_within, a, k.range), k.expected) << k.name;
    EXPECT_EQ(excluded, 0u) << k.name;
  }
  // For an actor that is a player's body or held item, its owner must not count as the nearest
  // player.
  g.write(c, C::owner, 0x80299000u);
  for (const uint32_t held : {kActorPlayerBody, kActorPlayerItem}) {
    g.write(a, Actor::flags, held);
    call_guest<uint32_t>(g, sym::actor_nearest_player_within, a, 6);
    EXPECT_EQ(excluded, 0x80299000u) << "held: the owner is left out";
  }
}

}  // namespace
