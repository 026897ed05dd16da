// Goal records and routes: the kinds of the goal record, the path
// follower's exception, the neutral fill, the think slot, and the route's
// goal point, planning word and heading; target choice, hunt sensing, path
// cursor, mover and route follower faked.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

#include "game/actor/geometry.h"
#include "game/actor/goal_records.h"
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/collision/collision_records.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/records/actor/actor.h"
#include "game/world/sym.h"
#include "tests/actor/geometry_fixture.h"

namespace {

using namespace game::actor;
using game::guest::call_guest;
using C = ActorStateController;

// Not 0, so that an angle taken relative to the actor differs from an absolute heading: home's
// heading 1.0 must come out as 0.8.
constexpr float kHeading = 0.2f;

// The acting creature stands at the origin with three possible goal targets around it: an ordinary
// one, one of descriptor kind 5, and one whose type the tests change. SetUp leaves it alive, with
// no wandering behaviour, so each test writes just the fields that move it off that footing.
class GoalsTest : public actortest::ActorTest {
 protected:
  actortest::GeometryBench geometry{g, fakes};
  void SetUp() override {
    ActorTest::SetUp();
    geometry.set_up();
    build({kDescCreature, kDescCreature, kDescTrigger5, kDescCreature});
    a = actor(0);
    c = controller(0);
    target = actor(1);
    // The path point and the goal records share the scratch space past the world; the records
    // begin 0x40 bytes on, so filling them leaves the path point whole.
    path_point = w.end;
    records = w.end + 0x40;
    geometry.place(a, 0, 0, 0, kHeading);
    geometry.place(target, 3, 1, -4);
    geometry.place(actor(2), 6, 0, -8);
    geometry.place(actor(3), -3, 0, 4);
    g.write(c, C::hit_points, uint16_t{50});
    // The think-slot test matches its counter against this 5.
    g.write(c, C::target_slot, int8_t{5});
    // Wander, home and path points get (1, 2, 3), (10, 11, 12) and (20, 21, 22), and their floors
    // differ too, so a record or route built from the wrong source is seen at once.
    for (uint32_t i = 0; i < 3; i++) {
      g.write(c, C::wander_point[i], 1.0f + i);
      g.write(c, C::home_point[i], 10.0f + i);
      g.write(path_point, PathPoint::position[i], 20.0f + i);
    }
    g.write(c, goal_fields::home_heading, 1.0f);
    g.write(path_point, PathPoint::heading, 0.5f);
    g.write(path_point, PathPoint::floor, 0x80281111u);
    g.write(c, C::wander_floor, 0x80282222u);
    g.write(c, C::home_floor, 0x80283333u);
    // The cursor is reached through the controller, so the address check makes sure the goal code
    // passes this creature's own cursor.
    fake(sym::path_cursor_point, [this](guest::Guest& fg) {
      EXPECT_EQ(fg.a0(), c + C::path_cursor);
      fg.set_v0(path_point);
    });
  }
  // Expected angles come from the angle query itself, which is not faked here. The goal tests
  // therefore check which point is steered for, and leave the angle arithmetic to the geometry
  // tests.
  float angle_to(float x, float z) { return call_guest<float>(g, sym::actor_angle_to, a, x, guest::unread, z); }
  void sense() { call_guest(g, sym::actor_goal_sense, a, c, guest::unread, records); }
  std::array<float, 3> vec(uint32_t at) const { return {g.f32(at), g.f32(at + 4), g.f32(at + 8)}; }

  uint32_t a = 0, c = 0, target = 0, path_point = 0, records = 0;
};

// The number opening a case name is the goal kind expected. Several cases meet more than one
// condition, and those pin the order in which the kinds are tested.
TEST_F(GoalsTest, GoalKindsInTheirOrderOfTests) {
  enum Point { kOwn, kTarget, kWander, kHome, kPath };
  struct Case {
    const char* name;
    uint16_t hit_points;
    uint32_t goal_target;
    uint8_t behaviour0;
    int8_t state;
    int32_t desc_kind;
    uint32_t flags2;
    uint8_t cursor;
    uint16_t point_flags;
    uint16_t target_type;
    int32_t kind;
    Point point;
    // NAN works as a marker because it can be told from every real angle, 0 included.
    float angle;  // NAN: toward the point
  };
  // A marker, not an address; the loop swaps it for the target actor and makes that actor the
  // owner as well.
  const uint32_t kOwner = 0xFFFFFFFF;  // the owner as the goal target
  // Death outranks wandering: the first rows have behaviour 10 but no hit points. Wandering
  // outranks the path, as its row has the cursor at 1, and a target outranks the path in the last
  // row. Kind 12 wanders by its flag with behaviour 0. A wanderer without a target gets the wander
  // point but an angle of 0, so it is not steered there.
  const Case kCases[] = {
      {"5: no hit points, no target", 0, 0, 10, 0, kDescCreature, 0, 1, 0, 0, kGoalDead, kOwn, 0},
      {"5: no hit points, a target", 0, 1, 10, 0, kDescCreature, 0, 1, 0, 0, kGoalDead, kTarget, NAN},
      {"6: wandering, no target", 50, 0, 10, 0, kDescCreature, 0, 1, 0, 0, kGoalWander, kWander, 0},
      {"6: kind 12 wandering, a target", 50, 1, 0, 0, kDescCreature12, kFlags2Wandering, 0, 0, 0, kGoalWander, kTarget,
       NAN},
      {"behaviour 10 in state 7 does not wander", 50, 0, 10, 7, kDescCreature, 0, 0, 0, 0, kGoalHome, kHome, 0.8f},
      {"2: home", 50, 0, 0, 0, kDescCreature, 0, 0, 0, 0, kGoalHome, kHome, 1.0f - kHeading},
      {"3: path point, toward it", 50, 0, 0, 0, kDescCreature, 0, 1, 0, 0, kGoalPathPoint, kPath, NAN},
      {"3: path point with flag bit 0: its heading", 50, 0, 0, 0, kDescCreature, 0, 1, kPathPointFacing, 0,
       kGoalPathPoint, kPath, 0.5f - kHeading},
      {"1: the owner", 50, kOwner, 0, 0, kDescCreature, 0, 0, 0, 0, kGoalOwner, kTarget, NAN},
      {"4: a kind-5 target", 50, 2, 0, 0, kDescCreature, 0, 0, 0, 0, kGoalKind5Target, kTarget, NAN},
      {"7: a type-4300 target", 50, 3, 0, 0, kDescCreature, 0, 0, 0, kTypeStandoff, kGoalStandoff, kTarget, NAN},
      {"0: any other target", 50, 3, 0, 0, kDescCreature, 0, 1, 0, 7300, kGoalTarget, kTarget, NAN},
  };
  for (const Case& k : kCases) {
    // Index 0 means no target, which costs nothing because actor 0 is the creature itself.
    const uint32_t t = k.goal_target == kOwner ? target : (k.goal_target ? actor(k.goal_target) : 0);
    // The owner is cleared in the other cases; otherwise the row that aims a dead creature at
    // actor 1 would carry an owner over.
    g.write(c, C::owner, k.goal_target == kOwner ? target : 0u);
    g.write(c, C::hit_points, k.hit_points);
    g.write(c, C::target_actor, t);
    g.write(c, behaviour_slots::ids[0], k.behaviour0);
    g.write(c, C::state, k.state);
    g.write(w.descriptors[0], ActorDescriptor::kind, k.desc_kind);
    g.write(c, C::creature_flags2, k.flags2);
    g.write(c, C::route_state, k.cursor);
    g.write(path_point, PathPoint::flags, k.point_flags);
    // Written in each case, though it matters only where the goal target is actor 3; this also
    // wipes the type left by the case before.
    g.write(actor(3), Actor::type_id, k.target_type);
    sense();
    std::array<float, 3> p{};
    switch (k.point) {
      case kOwn: p = {0, 0, 0}; break;
      case kTarget: p = vec(t + Actor::position.off); break;
      case kWander: p = {1, 2, 3}; break;
      case kHome: p = {10, 11, 12}; break;
      case kPath: p = {20, 21, 22}; break;
    }
    EXPECT_EQ(g.read(records, ActorGoal::kind), k.kind) << k.name;
    // The record names a target only when its point is the target's. The point alone does not tell
    // a target from a place.
    EXPECT_EQ(g.read(records, ActorGoal::target), k.point == kTarget ? t : 0u) << k.name;
    EXPECT_EQ(vec(records + ActorGoal::point.off), p) << k.name;
    EXPECT_EQ(vec(records + ActorGoal::offset.off), p) << k.name << ": the actor stands at 0";
    // For the home point this is the root of 100 + 121 + 144, about 19.1; the flat distance below
    // drops the 121 and gives about 15.6.
    EXPECT_FLOAT_EQ(g.read(records, ActorGoal::distance), std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2])) << k.name;
    EXPECT_EQ(vec(records + ActorGoal::point_flat.off), (std::array<float, 3>{p[0], 0, p[2]})) << k.name;
    EXPECT_EQ(vec(records + ActorGoal::offset_flat.off), (std::array<float, 3>{p[0], 0, p[2]})) << k.name;
    EXPECT_FLOAT_EQ(g.read(records, ActorGoal::distance_flat), std::sqrt(p[0] * p[0] + p[2] * p[2])) << k.name;
    // The angles written out are relative to the heading of 0.2: 1.0 - 0.2 for home and 0.5 - 0.2
    // for a path point that imposes its own heading.
    const float angle = std::isnan(k.angle) ? angle_to(p[0], p[2]) : k.angle;
    EXPECT_FLOAT_EQ(g.read(records, ActorGoal::angle), angle) << k.name;
  }
}

// Normally a goal target wins over the path. In this state, with the cursor at 1, the path point
// wins instead, until a hunt target or the wandering behaviour is set.
TEST_F(GoalsTest, AStateTwelvePathFollowerHeadsForItsPathPoint) {
  g.write(c, C::state, kStateFollowPath);
  g.write(c, C::route_state, uint8_t{1});
  g.write(c, C::target_actor, target);
  sense();
  EXPECT_EQ(g.read(records, ActorGoal::kind), kGoalPathPoint);
  EXPECT_EQ(g.read(records, ActorGoal::target), 0u) << "even with a goal target";
  EXPECT_EQ(g.read(records, ActorGoal::point[0]), 20.0f);
  g.write(c, C::steer_object, actor(3));
  sense();
  EXPECT_EQ(g.read(records, ActorGoal::kind), kGoalTarget) << "a hunt target ends the exception";
  // The hunt target is removed again so that wandering alone has to end the exception in the next
  // call. The goal target stays set throughout.
  g.write(c, C::steer_object, 0u);
  g.write(c, behaviour_slots::ids[0], kBehaviourWander);
  sense();
  EXPECT_EQ(g.read(records, ActorGoal::kind), kGoalWander) << "so does wandering";
}

// A new target is sought when the think counter equals the creature's slot, 5 here, and the
// controller flag does not forbid it. Otherwise the old target stays.
TEST_F(GoalsTest, TargetsAreChosenOnlyOnTheThinkSlot) {
  struct Case {
    const char* name;
    int32_t counter;
    uint32_t flags;
    bool chosen;
  };
  const Case kCases[] = {{"another slot", 4, 0, false},
                         {"its slot", 5, 0, true},
                         {"its slot, no new goal target", 5, kControllerNoGoalTarget, false}};
  for (const Case& k : kCases) {
    int calls = 0;
    // Installed anew for each case because it captures that case's own call count.
    fake(sym::actor_choose_target, [&](guest::Guest& fg) {
      calls++;
      EXPECT_EQ(fg.a0(), a);
      EXPECT_EQ(fg.a1(), c);
      EXPECT_EQ(fg.a2(), 1u) << "sight mode";
      EXPECT_EQ(fg.a3(), 0u);
      fg.set_v0(actor(3));
    });
    kThinkSlot.set(g, k.counter);
    g.write(c, C::flags, k.flags);
    g.write(c, C::target_actor, target);
    sense();
    EXPECT_EQ(calls, k.chosen ? 1 : 0) << k.name;
    // The choice is stored in the controller and must already show in the goal record of the same
    // call, so choosing has to come before the record is filled.
    EXPECT_EQ(g.read(c, C::target_actor), k.chosen ? actor(3) : target) << k.name;
    EXPECT_EQ(g.read(records, ActorGoal::target), k.chosen ? actor(3) : target) << k.name;
  }
}

TEST_F(GoalsTest, GoalsUpdateRefreshesWhatIsAsked) {
  g.write(c, C::target_actor, target);
  g.write(c, C::steer_object, actor(3));
  std::vector<std::string> hunts;
  // Notes the output address along with the actor and controller, since where the hunt record goes
  // is part of what is tested.
  fake(sym::actor_hunt_sense, [&](uint32_t actor, uint32_t controller, guest::Unread, uint32_t out) {
    hunts.push_back(hex(actor) + " " + hex(controller) + " " + hex(out));
  });
  // Two records lie one after the other, goal first and hunt second. The pattern shows which words
  // a call leaves alone.
  for (uint32_t i = 0; i < 2 * ActorGoal::size / 4; i++) g.write_u32(records + 4 * i, 0x5555);
  // Away from the origin, so the neutral record's point can be told from a point that was merely
  // zeroed.
  geometry.place(a, 7, 8, 9, kHeading);
  // With both switches at 0 the goal record still gets a neutral fill: kind home, no target
  // although the controller has one, and the actor's own position as the point. Nothing is sensed.
  call_guest(g, sym::actor_goals_update, a, c, records, 0u, 0u);
  EXPECT_TRUE(hunts.empty());
  EXPECT_EQ(g.read(records, ActorGoal::kind), kGoalHome);
  EXPECT_EQ(g.read(records, ActorGoal::target), 0u);
  EXPECT_EQ(vec(records + ActorGoal::point.off), (std::array<float, 3>{7, 8, 9}));
  EXPECT_EQ(vec(records + ActorGoal::point_flat.off), (std::array<float, 3>{7, 0, 9}));
  for (uint32_t off : {ActorGoal::angle.off, ActorGoal::offset.off, ActorGoal::offset.off + 8, ActorGoal::distance.off,
                       ActorGoal::offset_flat.off, ActorGoal::distance_flat.off})
    EXPECT_EQ(g.f32(records + off), 0.0f) << off;
  // The hunt record gets no such fill; it must keep the pattern word for word.
  for (uint32_t i = 0; i < ActorGoal::size / 4; i++) EXPECT_EQ(g.u32(records + ActorGoal::size + 4 * i), 0x5555u);

  // actor_goal_neutral is the same fill.
  const uint32_t other = records + 2 * ActorGoal::size;
  call_guest(g, sym::actor_goal_neutral, a, guest::unread, other);
  for (uint32_t i = 0; i < ActorGoal::size / 4; i++) EXPECT_EQ(g.u32(other + 4 * i), g.u32(records + 4 * i)) << i;

  // With both switches at 1 the goal is sensed for real, and the hunt sense is handed the second
  // record's address.
  call_guest(g, sym::actor_goals_update, a, c, records, 1u, 1u);
  EXPECT_EQ(hunts, std::vector<std::string>{hex(a) + " " + hex(c) + " " + hex(records + ActorGoal::size)});
  EXPECT_EQ(g.read(records, ActorGoal::kind), kGoalTarget);
  EXPECT_EQ(g.read(records, ActorGoal::target), target);
}

// Each case routes twice, once with the follower finding a way and once without. What is checked
// is the point and floor asked for, the planning word around the call, and the heading kept for
// the route.
TEST_F(GoalsTest, RouteToGoal) {
  enum Goal { kOwnPoint, kWanderPoint, kTargetPoint, kStandoffPoint, kPathPoint, kHomePoint };
  struct Case {
    const char* name;
    uint16_t hit_points;
    uint8_t behaviour0;
    uint32_t target;  // actor index, 0 none
    uint16_t target_type;
    uint8_t cursor;
    Goal goal;
  };
  // The wandering row also has a target and still goes to the wander point, unlike the goal
  // record, which takes the target's point. Without a target the cursor decides between path and
  // home.
  const Case kCases[] = {
      {"no hit points: its own place", 0, 10, 1, 0, 1, kOwnPoint},
      {"wandering", 50, 10, 1, 0, 1, kWanderPoint},
      {"a target", 50, 0, 1, 0, 1, kTargetPoint},
      {"a type-4300 target: short of it", 50, 0, 1, kTypeStandoff, 1, kStandoffPoint},
      {"no target, the path", 50, 0, 0, 0, 1, kPathPoint},
      {"no target, home", 50, 0, 0, 0, 0, kHomePoint},
  };
  goal_data::kStandoffGap.set(g, 0.5f);
  goal_data::kRouteHeadingAdd.set(g, 0.25f);
  const uint32_t entry = w.end + 0x200;
  g.write(c, C::entry, entry);
  g.write(entry, ActorStateEntry::mover, 0x77u);
  g.write(a, Actor::floor, 0x80284444u);
  g.write(target, Actor::floor, 0x80285555u);
  // Both stand at x 3, y 1, with z -10 here and -4 for the target, so the direction is plain +z
  // and the standoff point moves along one axis.
  g.write(c, C::target_actor, actor(3));  // the standoff direction runs from it to the target
  geometry.place(actor(3), 3, 1, -10);
  // The mover is told its goal in the three registers after the actor. Copying it into the
  // position lets the standoff step arrive in full, so the expected point is not cut short.
  fake(sym::collide_move, [](guest::Guest& fg) {  // reaches its goal
    for (uint32_t i = 0; i < 3; i++) fg.write(fg.a0(), Actor::position[i], std::bit_cast<float>(fg.gpr(5 + i)));
    fg.set_v0(0);
  });
  for (const Case& k : kCases) {
    // Captured by reference, so setting it to 0 further down turns the same fake into a failing
    // route.
    uint32_t found = 1;
    std::array<float, 4> asked{};
    uint32_t asked_floor = 0;
    fake(sym::route_follow, [&](guest::Guest& fg) {
      // The planning word must be 1 while the follower runs and back at 0 once the routing call
      // returns, whether or not a route was found.
      EXPECT_EQ(game::collision::edge_data::kRoutePlanning.get(fg), 1u) << k.name;
      EXPECT_EQ(fg.a0(), a);
      asked = {std::bit_cast<float>(fg.a1()), std::bit_cast<float>(fg.a2()), std::bit_cast<float>(fg.a3())};
      asked_floor = fg.stack_arg(4);
      EXPECT_EQ(fg.stack_arg(5), 0x77u) << "the state's route kind";
      EXPECT_EQ(fg.stack_arg(7), 1u) << "the commit flag";
      // The follower answers through this pointer with the next point to walk to. From the origin,
      // (0, 5, -3) has yaw 0, so the stored heading is just the 0.25 added to it; the height of 5
      // has no part in it.
      const uint32_t next = fg.stack_arg(6);
      fg.write_f32(next, 0.0f);
      fg.write_f32(next + 4, 5.0f);
      fg.write_f32(next + 8, -3.0f);  // straight ahead along -z: yaw 0
      fg.set_v0(found);
    });
    g.write(c, C::hit_points, k.hit_points);
    g.write(c, behaviour_slots::ids[0], k.behaviour0);
    g.write(c, C::route_state, k.cursor);
    g.write(target, Actor::type_id, k.target_type);
    // A value no case expects, so a heading left unwritten cannot pass.
    g.write(c, goal_fields::route_heading, 9.0f);
    const uint32_t t = k.target ? actor(k.target) : 0;
    EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_route_to_goal, a, c, t, 1u), 1u) << k.name;
    EXPECT_EQ(game::collision::edge_data::kRoutePlanning.get(g), 0u);
    EXPECT_NEAR(g.read(c, goal_fields::route_heading), 0.25f, 1e-5f) << k.name;
    std::array<float, 3> p{};
    uint32_t f = 0;
    switch (k.goal) {
      case kOwnPoint: p = {0, 0, 0}, f = 0x80284444u; break;
      case kWanderPoint: p = {1, 2, 3}, f = 0x80282222u; break;
      case kTargetPoint: p = {3, 1, -4}, f = 0x80285555u; break;
      // The target's z of -4 plus 2.5 is -1.5, on the side away from actor 3; the floor asked for
      // is still the target's.
      case kStandoffPoint: p = {3, 1, -4 + 2.5f}, f = 0x80285555u; break;  // radii 1 + 1 + gap 0.5 on from it
      case kPathPoint: p = {20, 21, 22}, f = 0x80281111u; break;
      case kHomePoint: p = {10, 11, 12}, f = 0x80283333u; break;
    }
    EXPECT_NEAR(asked[0], p[0], 1e-5f) << k.name;
    EXPECT_NEAR(asked[1], p[1], 1e-5f) << k.name;
    EXPECT_NEAR(asked[2], p[2], 1e-5f) << k.name;
    EXPECT_EQ(asked_floor, f) << k.name;

    // The second call has the same goal but no route: it must return 0, clear the planning word
    // all the same, and leave the heading at 0.25.
    found = 0;
    EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_route_to_goal, a, c, t, 1u), 0u) << k.name;
    EXPECT_EQ(game::collision::edge_data::kRoutePlanning.get(g), 0u);
    EXPECT_NEAR(g.read(c, goal_fields::route_heading), 0.25f, 1e-5f) << k.name << ": kept on failure";
  }
}

}  // namespace
