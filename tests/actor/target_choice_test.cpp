// Target choice over a World of players, actors and rank markers: listing,
// the selection passes in sight and route mode, the rank window, wander
// points and the exits. Players, cut-scenes, the behaviour mode, alerts,
// the mover, route follower, floor look-ups and random numbers faked.
#include <gtest/gtest.h>

#include <bit>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/actor/geometry.h"
#include "game/actor/goal_records.h"
#include "game/actor/sym.h"
#include "game/collision/collision_records.h"
#include "game/collision/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"
#include "tests/actor/geometry_fixture.h"
#include "tests/actor/support/actor_builders.h"

namespace {

using namespace game::actor;
using game::player::Player;
using game::world::World;
using game::guest::call_guest;
using C = ActorStateController;

// Share of its maximum hit points that a target must exceed. With 0.5 and a maximum of 100, a
// target at 50 is already out.
constexpr float kTargetShare = 0.5f;

// Fixture in which actor 0 chooses among actors, markers and one player. The fakes read the
// members below when they are called, so a test can change the candidates, sight, aim or reachable
// places between two calls without installing anything again.
class ChooseTest : public actortest::ActorTest {
 protected:
  actortest::GeometryBench geometry{g, fakes};
  void SetUp() override {
    ActorTest::SetUp();
    geometry.set_up();
  }
  // Actor 0 chooses; its descriptor kind is chooser_kind; the others have these kinds.
  void make(int32_t chooser_kind, const std::vector<int32_t>& others) {
    // Kinds are in actor order with the chooser first, so others[i] becomes actor i + 1.
    std::vector<int32_t> kinds{chooser_kind};
    kinds.insert(kinds.end(), others.begin(), others.end());
    build(kinds);
    a = actor(0);
    c = controller(0);
    // The player goes at the first free address after the world, so the two do not overlap. It
    // shares descriptor 0 with the chooser, and a test that edits that descriptor changes it for
    // both.
    player = actortest::build_player(g, w.end, {w.descriptors[0], 0, 0});
    // Far from the other actors, so that the player is chosen by distance only when a test moves
    // it closer.
    geometry.place(player.body, 1000, 0, 0);
    for (uint32_t i = 0; i < kinds.size(); i++) g.write(controller(i), C::hit_points, uint16_t{100});
    g.write(c, C::rank_limit, kRankLimitReset);
    // A mark that no test uses as an actor's place: home still reading -500 means the routine did
    // not move it.
    for (uint32_t i = 0; i < 3; i++) g.write(c, C::home_point[i], -500.0f);
    goal_data::kTargetHuntShare.set(g, kTargetShare);
    goal_data::kTargetDropShare.set(g, kTargetShare);
    goal_data::kAimRange.set(g, 11.0f);
    goal_data::kAimHalfAngle.set(g, 0.25f);

    fake(sym::cutscene_in_window, [this](guest::Guest& fg) { fg.set_v0(cutscene ? 1 : 0); });
    fake(sym::actor_user_byte3_get, [this](guest::Guest& fg) { fg.set_v0(static_cast<uint32_t>(mode)); });
    fake(sym::player_nearest_other, [this](guest::Guest& fg) {
      EXPECT_EQ(fg.a0(), game::player::PlayerManager::base);
      // Notes the Player that the look-up is told to leave out. The list's length also tells how
      // often the fallback was asked at all.
      excluded.push_back(fg.stack_arg(4));
      fg.set_v0(nearest);
    });
    fake(sym::world_nearest_idle_actor, [this](guest::Guest& fg) { fg.set_v0(idle); });
    fake(sym::actor_alert_raise, [this](guest::Guest& fg) {
      EXPECT_EQ(fg.a1(), c);
      EXPECT_EQ(fg.a3(), 3u);
      // The alert is given the address of the target's position; taking off that field's offset
      // gives back the actor, so tests can compare actors.
      alerts.push_back(fg.a2() - Actor::position.off);
    });
    fake(sym::actor_set_state, [this](guest::Guest& fg) { states.push_back(static_cast<int32_t>(fg.a2())); });
    fake(sym::mem_free, [this](guest::Guest& fg) { freed.push_back(fg.a1()); });
    // A probe is blocked when its first argument is in unseen. Both the return value and the
    // object in the home result are set, and the object is zeroed for a clear probe so that an
    // earlier hit does not linger.
    fake(sym::collide_move, [this](guest::Guest& fg) {  // the sight probes
      const bool blocked = unseen.count(fg.a0()) != 0;
      fg.write(game::collision::kHomeResult, game::collision::CollisionResult::object, blocked ? 0x1234u : 0u);
      fg.set_v0(blocked ? 1 : 0);
    });
    fake(sym::actor_aim_at_actor, [this](guest::Guest& fg) {
      aims++;
      fg.set_v0(aim_ok ? 1 : 0);
    });
    fake(sym::route_follow, [this](guest::Guest& fg) {
      // The destination's x arrives as float bits in an integer register. Reachability is decided
      // by x alone, so candidates that a test wants to tell apart need different x values.
      const float x = std::bit_cast<float>(fg.a1());
      routes.push_back({x, fg.stack_arg(7)});
      fg.set_v0(reachable(x) ? 1 : 0);
    });
  }
  // Actor i of descriptor kind 13 with this rank, listed at marker slot.
  void marker(uint32_t i, uint32_t slot, int16_t rank) {
    g.write(w.descriptors[i], ActorDescriptor::sub_id, rank);
    g.write(World::base, World::kind13_actors[slot], actor(i));
  }
  // Runs the routine on actor 0. The tests pass sight and route as (1, 0), (0, 1) or, for
  // wandering alone, (0, 0).
  uint32_t choose(uint32_t sight, uint32_t route) {
    return call_guest<uint32_t>(g, sym::actor_choose_target, a, c, sight, route);
  }
  struct Route {
    float x;
    uint32_t commit;
  };

  uint32_t a = 0, c = 0;
  actortest::BuiltPlayer player;
  bool cutscene = false, aim_ok = true;
  int32_t mode = 0;
  uint32_t nearest = 0, idle = 0;
  int aims = 0;
  std::set<uint32_t> unseen;
  std::function<bool(float)> reachable = [](float) { return true; };
  std::vector<uint32_t> excluded, alerts, freed;
  std::vector<int32_t> states;
  std::vector<Route> routes;

  // Installs the fakes for wander points, which make leaves out. Each rand_lerp gives the same
  // number whatever its range, rand_next takes from draws and gives 0 once they run out, and the
  // floor query fails each time, so that the routine goes through all its tries.
  void random(float lerp) {
    fake(sym::rand_lerp, [this, lerp](guest::Guest& fg) {
      lerps++;
      fg.set_fpr_f32(0, lerp);
    });
    fake(sym::rand_next, [this](guest::Guest& fg) {
      fg.set_v0(draws.empty() ? 0 : draws.front());
      if (!draws.empty()) draws.pop_front();
    });
    fake(sym::region_query, [this](guest::Guest& fg) {
      queries++;
      fg.set_v0(0);
    });
  }
  int lerps = 0, queries = 0;
  std::deque<uint32_t> draws;
};

// Both candidates are 20 away on opposite sides, and a later one must be strictly nearer to win.
// At 19 the owner does.
TEST_F(ChooseTest, EqualDistancesKeepTheFirstListed) {
  make(kDescCreature, {kDescTrigger5, kDescCreature});
  idle = actor(1);
  g.write(c, C::owner, actor(2));
  geometry.place(actor(1), 0, 0, 20);
  geometry.place(actor(2), 0, 0, -20);
  EXPECT_EQ(choose(1, 0), actor(1)) << "the free kind-5 actor is listed before the owner";
  EXPECT_EQ(alerts, std::vector<uint32_t>{actor(1)}) << "the owner, no nearer, is not probed";
  geometry.place(actor(2), 0, 0, -19);
  EXPECT_EQ(choose(1, 0), actor(2));
}

// A lower rank beats a shorter distance. Rank 3 at 300 units lowers the limit to 3, which shuts
// out rank 5 at 5 units and rank 7 at 1 unit. One marker is then left, giving one trial route and
// one committed route to it.
TEST_F(ChooseTest, RouteModeRankMarkersAndTheirWindow) {
  make(kDescCreature12, {kDescKind13, kDescKind13, kDescKind13, kDescKind13});
  geometry.place(actor(1), 0, 0, 5);    // near, rank 5
  geometry.place(actor(2), 0, 0, 300);  // far, rank 3: the limit falls to 3
  geometry.place(actor(3), 0, 0, 1);    // nearest, rank 7: above the fallen limit
  geometry.place(actor(4), 0, 0, 2);    // rank 1: below the window, not listed
  marker(1, 0, 5);
  marker(2, 3, 3);
  marker(3, 4, 7);
  marker(4, 9, 1);
  // The window's lower edge: rank 1 is below 2 and is not listed. The choice of rank 3 then moves
  // the edge to 1, so that marker falls inside the window for the next choice.
  g.write(c, C::rank_next, 2);
  // A player is on offer, so the empty excluded list at the end shows that the routine did not
  // ask, not that there was none to find.
  nearest = player.player;
  EXPECT_EQ(choose(0, 1), actor(2));
  ASSERT_EQ(routes.size(), 2u);
  EXPECT_EQ(routes[0].x, 0.0f);
  EXPECT_EQ(routes[0].commit, 0u);
  EXPECT_EQ(routes[1].commit, 1u) << "the committed marker's route is planned";
  EXPECT_EQ(g.read(c, C::rank_limit), 3);
  EXPECT_EQ(g.read(c, C::rank_next), 1) << "the highest rank below it";
  EXPECT_TRUE(excluded.empty()) << "no fallback player once a marker is listed";
}

// An idle actor, an owner and a player are all on offer and every place is reachable, yet with
// boldness left unset nothing is taken in route mode. Setting boldness to 1 alone changes the
// result.
TEST_F(ChooseTest, ATimidCreatureNeverTakesAHuntTarget) {
  make(kDescCreature, {kDescTrigger5, kDescCreature});
  idle = actor(1);
  g.write(c, C::owner, actor(2));
  nearest = player.player;
  geometry.place(a, 7, 8, 9);
  // A recognisable value, to show that home takes the actor's floor along with its position.
  g.write(a, Actor::floor, 0x80287777u);
  EXPECT_EQ(choose(0, 1), 0u);
  ASSERT_EQ(routes.size(), 1u) << "only the exit's route home";
  EXPECT_EQ(g.read(c, C::home_point[0]), 7.0f) << "home moves to where it stands";
  EXPECT_EQ(g.read(c, C::home_floor), 0x80287777u);
  routes.clear();
  g.write(c, goal_fields::boldness, uint8_t{1});
  EXPECT_EQ(choose(0, 1), actor(1));
  EXPECT_EQ(routes.size(), 1u) << "a route, no commit for a kind-5 actor";
}

// Follows one player through the ways it can be listed. At 3 units it is well inside the range of
// 50, so its state is what keeps it out. A kind-12 chooser still gets it from the fallback once
// the marker is gone, while an ordinary creature refuses it until the state is 0 again.
TEST_F(ChooseTest, PlayersOutOfPlayAndOwnPlayers) {
  make(kDescCreature12, {kDescKind13});
  nearest = player.player;
  geometry.place(player.body, 3, 0, 0);
  g.write(w.descriptors[0], ActorDescriptor::player_range, 50.0f);
  g.write(player.player, Player::state, int16_t{1});
  marker(1, 0, 4);
  EXPECT_EQ(choose(1, 0), 0u) << "out of play: not in range, and no fallback beside a marker";
  g.write(World::base, World::kind13_actors[0], 0u);
  EXPECT_EQ(choose(1, 0), player.player) << "the fallback lists it";

  // A player's body never targets its own Player; a creature's default list skips out-of-play players.
  g.write(w.descriptors[0], ActorDescriptor::kind, kDescCreature);
  excluded.clear();
  EXPECT_EQ(choose(1, 0), 0u);
  g.write(player.player, Player::state, int16_t{0});
  EXPECT_EQ(choose(1, 0), player.player);
  g.write(a, Actor::flags, kActorPlayerBody);
  // The owner now stands for the chooser's own Player, and it must be the one handed to the
  // look-up to be left out. The two earlier calls left out nobody, hence the zeros before it.
  g.write(c, C::owner, 0x80290000u);
  choose(1, 0);
  EXPECT_EQ(excluded, (std::vector<uint32_t>{0, 0, 0x80290000u}));
}

// Puts 120 targets at x = 1 to 120, so that an x in routes names the actor it belongs to, and a
// marker far away at 99999.
TEST_F(ChooseTest, RulesModeListsAtMost112TargetsAndNoMarkers) {
  std::vector<int32_t> kinds(120, kDescCreature);
  kinds.push_back(kDescKind13);
  make(kDescCreature12, kinds);
  for (uint32_t i = 1; i <= 120; i++) {
    g.write(actor(i), Actor::type_id, kTypeTarget);
    g.write(controller(i), C::max_hit_points, uint16_t{100});
    geometry.place(actor(i), static_cast<float>(i), 0, 0);
  }
  g.write(controller(7), C::hit_points, uint16_t{50});  // not above half: not listed
  marker(121, 0, 1);
  geometry.place(actor(121), 99999, 0, 0);
  // With this key set, the choice lists the actors of type kTypeTarget and passes over the marker.
  g.write(World::base, World::destination_key, 500u);
  // With no place reachable every listed candidate is tried and rejected, which turns routes into
  // a record of the whole list.
  reachable = [](float) { return false; };
  EXPECT_EQ(choose(0, 1), 0u);
  // Every listed candidate fails once, then the exit's route home: n + 1 calls, n = 112.
  ASSERT_EQ(routes.size(), 113u);
  // The last entry is the route home, not a candidate, so the loop stops before it.
  for (size_t i = 0; i + 1 < routes.size(); i++) {
    EXPECT_NE(routes[i].x, 7.0f);
    EXPECT_NE(routes[i].x, 99999.0f) << "no markers";
    // Actor 7 is too weak to be listed, so the 112 places go to actors 1 to 113 without it, and
    // the largest x is 113 rather than 112.
    EXPECT_LE(routes[i].x, 113.0f) << "the walk stops at 112";
  }
}

// During a cut-scene no target is chosen in either mode, although an idle actor is on offer, and
// no player is looked up. The modes differ in what happens to home: sight mode leaves it, route
// mode moves it.
TEST_F(ChooseTest, CutSceneWindow) {
  make(kDescCreature, {kDescTrigger5});
  idle = actor(1);
  cutscene = true;
  geometry.place(a, 4, 5, 6);
  EXPECT_EQ(choose(1, 0), 0u);
  EXPECT_EQ(g.read(c, C::home_point[0]), -500.0f);
  EXPECT_EQ(choose(0, 1), 0u);
  EXPECT_EQ(g.read(c, C::home_point[0]), 4.0f) << "route mode moves home to the actor";
  EXPECT_TRUE(excluded.empty());
  // Puts the mark back, since the call above has moved home to x = 4.
  g.write(c, C::home_point[0], -500.0f);
  g.write(a, Actor::type_id, kTypeHomeless);
  EXPECT_EQ(choose(0, 1), 0u);
  EXPECT_EQ(g.read(c, C::home_point[0]), -500.0f) << "type 2004 keeps its home";
}

// Candidates at 10, 20 and 30 are tried from the nearest outwards. A failed route rejects one and
// starts another pass, until the player at 30 succeeds on the third.
TEST_F(ChooseTest, RouteFailuresRejectAndPassAgain) {
  make(kDescCreature, {kDescTrigger5, kDescCreature});
  // Needed because a timid creature takes no hunt target in route mode, and no candidate would be
  // tried.
  g.write(c, goal_fields::boldness, uint8_t{1});
  idle = actor(1);
  g.write(c, C::owner, actor(2));
  nearest = player.player;
  geometry.place(actor(1), 10, 0, 0);
  geometry.place(actor(2), 20, 0, 0);
  geometry.place(player.body, 30, 0, 0);
  reachable = [](float x) { return x == 30.0f; };
  EXPECT_EQ(choose(0, 1), player.player) << "the farthest, the only one with a route";
  ASSERT_EQ(routes.size(), 3u);
  EXPECT_EQ(routes[0].x, 10.0f);
  EXPECT_EQ(routes[1].x, 20.0f);
}

// Actor 1 is nearer but unseen, so a creature has to settle for actor 2. The aim is tested just
// when the descriptor has flag 0x8000. After a failed aim a bold creature still takes the target
// but raises no alert, and a timid one takes none.
TEST_F(ChooseTest, SightModeSeesAndAims) {
  struct Case {
    const char* name;
    int32_t kind;
    uint32_t aim_flag;
    bool aim_ok;
    uint8_t boldness;
    bool chosen, alerted;
    int aims;
  };
  const Case kCases[] = {
      {"no aim test", kDescCreature, 0, false, 0, true, true, 0},
      {"aimed at", kDescCreature, 0x8000, true, 0, true, true, 1},
      {"a failed aim, timid", kDescCreature, 0x8000, false, 0, false, false, 1},
      {"a failed aim, bold", kDescCreature, 0x8000, false, 1, true, false, 1},
      {"kind 12, a failed aim, timid", kDescCreature12, 0x8000, false, 0, false, false, 1},
  };
  for (const Case& k : kCases) {
    // Builds a new world for each row, but the fixture's own members live on, so idle, unseen,
    // aims and alerts are set again by hand. nearest is set by the last row alone and so cannot
    // leak into another.
    make(k.kind, {kDescCreature, kDescCreature});
    g.write(w.descriptors[0], ActorDescriptor::flags14, k.aim_flag);
    g.write(c, goal_fields::boldness, k.boldness);
    if (k.kind == kDescCreature) {
      idle = actor(1);  // unseen
      g.write(c, C::owner, actor(2));
    } else {
      nearest = actor(2);  // the fallback "player"
      idle = 0;
    }
    geometry.place(actor(1), 0, 0, 2);
    geometry.place(actor(2), 0, 0, 5);
    unseen = {actor(1)};
    aim_ok = k.aim_ok;
    aims = 0;
    alerts.clear();
    EXPECT_EQ(choose(1, 0), k.chosen ? actor(2) : 0u) << k.name;
    EXPECT_EQ(aims, k.aims) << k.name;
    EXPECT_EQ(alerts, k.alerted ? std::vector<uint32_t>{actor(2)} : std::vector<uint32_t>{}) << k.name;
  }
}

// Three calls that build on each other: the hunt goes on, then its target becomes too weak, then a
// route handle is left with no target.
TEST_F(ChooseTest, AKind12HuntWithARouteKeepsItsTargetOrDropsAWeakenedOne) {
  make(kDescCreature12, {kDescCreature, kDescCreature});
  g.write(c, C::route_handle, 0x80290000u);
  g.write(c, C::steer_object, actor(1));
  // Away from the mark in home, so that home would read 4 if the exit had run.
  geometry.place(a, 4, 0, 0);
  EXPECT_EQ(choose(0, 1), actor(1)) << "the route is re-planned and the hunt target kept";
  ASSERT_EQ(routes.size(), 1u);
  EXPECT_EQ(routes[0].commit, 1u);
  EXPECT_TRUE(freed.empty());
  EXPECT_EQ(g.read(c, C::home_point[0]), -500.0f) << "the exit does not run";

  // A hunted target weakened to half its hit points loses the route and the hunt.
  routes.clear();
  g.write(actor(1), Actor::type_id, kTypeTarget);
  g.write(controller(1), C::max_hit_points, uint16_t{100});
  // Exactly half of 100. The target must be above half to stay hunted, so 50 is enough to drop it.
  g.write(controller(1), C::hit_points, uint16_t{50});
  // A mark in the rank window: dropping a hunt target must leave it alone, while freeing a handle
  // without one, below, resets the window.
  g.write(c, C::rank_limit, 9);
  EXPECT_EQ(choose(0, 1), 0u);
  EXPECT_EQ(freed, std::vector<uint32_t>{0x80290000u});
  EXPECT_EQ(g.read(c, C::route_handle), 0u);
  EXPECT_EQ(g.read(c, C::steer_object), 0u);
  EXPECT_EQ(g.read(c, C::rank_limit), 9) << "no handle left to reset the window";

  // A handle without a hunt target is freed and the rank window reset.
  freed.clear();
  // A new handle, as the first was freed and cleared. steer_object is still 0 from the call
  // before, which makes this the case without a hunt target.
  g.write(c, C::route_handle, 0x80291000u);
  choose(0, 1);
  EXPECT_EQ(freed, std::vector<uint32_t>{0x80291000u});
  EXPECT_EQ(g.read(c, C::rank_limit), kRankLimitReset);
  EXPECT_EQ(g.read(c, C::rank_next), 0);
}

using WanderTest = ChooseTest;

// Each of the three tries draws two offsets, making six lerps. With an offset of 3 and a push of 1
// the last point is 10 + 3 + 1 = 14 and 20 + 3 + 1 = 24. It is kept although no floor was found,
// and floor 0 replaces the old one.
TEST_F(WanderTest, Kind12AfterThreeFailedLookUpsStoresFloor0) {
  make(kDescCreature12, {});
  random(3.0f);
  goal_data::kWander12Push.set(g, 1.0f);
  g.write(c, C::creature_flags2, kFlags2NewWander);
  g.write(c, C::wander_floor, 0x80281234u);
  geometry.place(a, 10, 0, 20);
  choose(0, 0);
  EXPECT_EQ(queries, 3);
  EXPECT_EQ(lerps, 6);
  EXPECT_EQ(g.read(c, C::creature_flags2), kFlags2Wandering);
  EXPECT_EQ(g.read(c, C::wander_floor), 0u);
  EXPECT_EQ(g.read(c, C::wander_point[0]), 14.0f) << "pushed away from zero";
  EXPECT_EQ(g.read(c, C::wander_point[2]), 24.0f);
}

// No draw satisfies the leash here, so each of the three tries uses up its eight redraws: 3 * (2 +
// 16) = 54 lerps. Home then becomes the wander point.
TEST_F(WanderTest, LeashedWanderRedrawsAtMostEightTimesThenGoesHome) {
  make(kDescCreature, {});
  random(0.5f);
  g.write(c, behaviour_slots::ids[0], kBehaviourWander);
  g.write(a, Actor::type_id, uint16_t{101});
  g.write(w.descriptors[0], ActorDescriptor::flags14, 0x10u);  // leashed
  g.write(w.descriptors[0], ActorDescriptor::size_34, 5.0f);
  goal_data::kLeashRetryScale.set(g, 1.0f);
  goal_data::kWanderTimerBase.set(g, 30.0f);
  draws = {250};
  choose(1, 0);
  EXPECT_EQ(queries, 3);
  EXPECT_EQ(lerps, 3 * (2 + 2 * 8)) << "two draws, then eight redraws of two, each try";
  for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(g.read(c, C::wander_point[i]), -500.0f);
  // The base of 30 plus 10 for the draw of 250.
  EXPECT_EQ(g.read(c, goal_fields::wander_timer), 10.0f + 30.0f);

  // Other types may pause in state 11 instead.
  g.write(a, Actor::type_id, uint16_t{5});
  // Runs the timer out again, so that the next call picks a new wander goal instead of waiting.
  g.write(c, goal_fields::wander_timer, 0.0f);
  goal_data::kPauseLow.set(g, 7.0f);
  draws = {15000};
  choose(1, 0);
  EXPECT_EQ(states, std::vector<int32_t>{kStateWanderPause});
  // The faked lerp gives 0.5 whatever it is asked for, so kPauseLow's 7 does not show. Both timers
  // get that same pause.
  EXPECT_EQ(g.read(c, goal_fields::wander_timer), 0.5f);
  EXPECT_EQ(g.read(c, goal_fields::state11_timer), 0.5f);
}

}  // namespace
