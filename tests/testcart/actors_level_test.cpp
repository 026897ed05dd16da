// The levels of the actor kinds, in process with every translated routine:
// the first level's end leads through its results and the level menu into
// the next level of the order, whose actors come up in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "game/behaviour/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/level_objects.h"
#include "game/records/frontend/save_screen.h"
#include "game/records/behaviour/companion.h"
#include "game/records/behaviour/creature_words.h"
#include "game/records/behaviour/special_families.h"
#include "game/records/game_state.h"
#include "game/records/player/player.h"
#include "game/records/world/spawn_pools.h"
#include "game/records/world/world.h"
#include "tests/testcart/support/whole_game.h"
#include "tools/testcart/actors_level.h"
#include "tools/testcart/level.h"
#include "tools/testcart/menus.h"

namespace {

using game::actor::Actor;
using C = game::actor::ActorStateController;
using game::world::World;
namespace ac = testcart::actors;
namespace lv = testcart::level;
namespace tm = testcart::menus;

constexpr uint16_t kA = 0x8000, kCUp = 0x0008;
constexpr int32_t kModeLevelMenu = 12;

class ActorsLevelTest : public cartest::WholeGameTest {
 protected:
  float x() const { return g.read(player(), Actor::position[0]); }
  float z() const { return g.read(player(), Actor::position[2]); }
  int32_t level_id() const { return g.read(World::base, World::level_id); }
  uint32_t slot(uint32_t i) const { return g.read(World::base, World::actors) + i * Actor::size; }

  // From the start of a level on the first level's ground: into its exit,
  // through its results and the save to the level menu.
  void finish_the_level() {
    walk_into_the_first_levels_exit();
    ASSERT_NE(mode(), game::kernel::kModePlay);
    ASSERT_TRUE(run_until([&] { return menu_active(tm::kResults); }, 300)) << "mode " << mode();
    ASSERT_TRUE(run_until([&] { return game::frontend::tally::all_shown.get(g) == 1; }, 600));
    press(kA);
    ASSERT_TRUE(run_until([&] { return menu_active(game::frontend::save_menus::kSaveQuestion); }, 120));
    // Yes: the save goes into the pak's first entry (new, or over the note
    // an earlier test left); A on the notice.
    namespace sm = game::frontend::save_menus;
    press(kA);
    ASSERT_TRUE(
        run_until([&] { return menu_active(sm::kSaveMenu) && game::frontend::save_pak_result.get(g) == 0; }, 300));
    press(kA);
    ASSERT_TRUE(run_until([&] { return game::frontend::save_in_list.get(g) == 1; }, 60));
    press(kA);
    ASSERT_TRUE(run_until([&] { return menu_active(sm::kConfirmNew) || menu_active(sm::kConfirmOver); }, 120));
    press(kA);
    ASSERT_TRUE(run_until([&] { return menu_active(sm::kSaved); }, 300));
    press(kA);
    ASSERT_TRUE(run_until([&] { return mode() == kModeLevelMenu && menu_active(tm::kLevel); }, 300))
        << "mode " << mode();
  }
  uint32_t controller(uint32_t i) const { return slot(i) + Actor::controller; }
  int8_t state(uint32_t i) const { return g.read(controller(i), C::state); }
  // From power on into the first level and on to the next: its play begun.
  void to_the_next_level() {
    ASSERT_NO_FATAL_FAILURE(start_game());
    ASSERT_NO_FATAL_FAILURE(finish_the_level());
    ASSERT_NO_FATAL_FAILURE(play_the_next_level());
    ASSERT_EQ(level_id(), ac::kLevelId);
  }
  // The player walks (C-up) toward (tx, tz) until within reach, at
  // most limit retraces; the pad is released after.
  void walk_to(float tx, float tz, float reach, int limit) {
    pad(kCUp);
    EXPECT_TRUE(run_until(
        [&] {
          // Aimed afresh each retrace: the walk drifts off a fixed heading.
          g.write(player(), Actor::heading, std::atan2(-(tx - x()), -(tz - z())));
          return std::hypot(tx - x(), tz - z()) < reach;
        },
        limit))
        << "the player stopped at (" << x() << ", " << z() << ")";
    pad(0);
  }
  // The category-1 bit of actor slot i in this level: entry 1 of the level's
  // actors' block in the persistence store.
  bool actor_bit(uint32_t i) const {
    auto entry = [&](uint32_t block, uint32_t k) { return block + g.u32(block + 4 + 4 * k); };
    const uint32_t store = g.read(World::base, World::persist_store);
    const uint32_t bits = entry(entry(entry(entry(store, 0), ac::kLevelId), 1), 1);
    return (g.u8(bits + i / 8) & (1u << (i % 8))) != 0;
  }
  // The newest actor of type `type` in the World's pool of spawned actors, 0 none.
  uint32_t pooled(uint16_t type) const {
    for (uint32_t a = g.read(World::base, World::actor_pool_active); a != 0;
         a = g.read(a, game::world::PooledActor::next))
      if (g.read(a, Actor::type_id) == type) return a;
    return 0u;
  }
  uint32_t player_record() const { return g.read(player() + Actor::controller, C::owner); }
  // On through the second level's exit into the families' level.
  void to_the_families_level() {
    ASSERT_NO_FATAL_FAILURE(to_the_next_level());
    ASSERT_NO_FATAL_FAILURE(finish_the_level());
    EXPECT_EQ(game::frontend::tally::finish_level.get(g), ac::kLevelCode);
    ASSERT_NO_FATAL_FAILURE(play_the_next_level());
    ASSERT_EQ(level_id(), ac::families::kLevelId);
  }
  // PLAY on the level menu: the next level comes up in play.
  void play_the_next_level() {
    press(kA);
    ASSERT_TRUE(run_until([&] { return mode() == game::kernel::kModePlay && player() != 0; }, 600))
        << "mode " << mode();
  }
};

TEST_F(ActorsLevelTest, TheFirstLevelsEndLeadsIntoTheNextLevelOfTheOrder) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  EXPECT_EQ(level_id(), lv::kLevelId);
  ASSERT_NO_FATAL_FAILURE(finish_the_level());
  EXPECT_EQ(g.read(World::base, World::level_order_index), static_cast<int32_t>(ac::kOrderIndex));
  ASSERT_NO_FATAL_FAILURE(play_the_next_level());
  run(60);

  EXPECT_EQ(level_id(), ac::kLevelId);
  EXPECT_NEAR(x(), ac::kPlayerStart[0], 5.0f);
  EXPECT_NEAR(z(), ac::kPlayerStart[1], 5.0f);
  ASSERT_EQ(g.read(World::base, World::actor_count), static_cast<int32_t>(ac::kSlotCount));
  const uint32_t creature = slot(ac::kSlotCreature);
  EXPECT_EQ(g.read(creature, Actor::type_id), lv::kTypeIds[lv::kTypeCreature]);
  EXPECT_NE(g.read(creature, Actor::flags) & game::actor::kActorInUse, 0u) << "in play";
}

// The platform waits at its start, rises to its end, waits, and comes back
// down: each state in turn, its height following the trip.
TEST_F(ActorsLevelTest, ThePlatformRisesWaitsAndComesBack) {
  ASSERT_NO_FATAL_FAILURE(to_the_next_level());
  const uint32_t p = slot(ac::kSlotPlatform);
  const float floor_y =
      lv::grid_height(static_cast<int32_t>(ac::kPlatformAt[0]), static_cast<int32_t>(ac::kPlatformAt[1]));
  namespace ga = game::actor;
  std::vector<int8_t> states;
  float top = floor_y;
  ASSERT_TRUE(run_until(
      [&] {
        if (states.empty() || states.back() != state(ac::kSlotPlatform)) states.push_back(state(ac::kSlotPlatform));
        top = std::max(top, g.read(p, Actor::position[1]));
        return states.size() >= 5;
      },
      2 * static_cast<int>(4 * (ac::kPlatformTrip + ac::kPlatformWait)) + 120));
  const std::vector<int8_t> want = {ga::kPlatformAtStart, ga::kPlatformOut, ga::kPlatformAtEnd, ga::kPlatformBack,
                                    ga::kPlatformAtStart};
  // The level's fade-in may already have run the first wait.
  if (states.front() == ga::kPlatformOut) states.insert(states.begin(), ga::kPlatformAtStart);
  EXPECT_EQ(std::vector<int8_t>(states.begin(), states.begin() + 5), want);
  EXPECT_NEAR(top, floor_y + ac::kPlatformRise, 1.0f) << "at its end point";
  EXPECT_NEAR(g.read(p, Actor::position[1]), floor_y, 1.0f) << "back at its start";
  EXPECT_NE(g.read(p, Actor::flags) & ga::kActorCollides, 0u) << "solid while its bit is set";
}

// The spawner waits out its delay and gives birth to one creature of the
// level's kind, which counts as its live child.
TEST_F(ActorsLevelTest, TheSpawnerGivesBirthToOneCreature) {
  ASSERT_NO_FATAL_FAILURE(to_the_next_level());
  namespace sp = game::actor::spawner;
  const uint32_t c = controller(ac::kSlotSpawner);
  ASSERT_TRUE(run_until([&] { return g.read(c, sp::live) == 1; }, static_cast<int>(4 * ac::kSpawnerDelay) + 60))
      << "state " << static_cast<int>(state(ac::kSlotSpawner));
  EXPECT_EQ(g.read(c, game::actor::parent_counts::spawns_to_come), 0) << "no spawns left";
  EXPECT_EQ(g.read(c, game::actor::parent_counts::live_children), 1) << "one live actor child";
  run(120);
  EXPECT_EQ(g.read(c, sp::live), 1) << "and no second one";
}

// The companion pickup that the second spawner puts out gives the player a
// companion; the companion orbits the player, takes the creature's strikes
// in the player's place and rams the creature until it dies: its death
// plays, it squashes, leaves play and stays dead.
TEST_F(ActorsLevelTest, TheCompanionFromThePickupRamsTheCreatureToDeath) {
  ASSERT_NO_FATAL_FAILURE(to_the_next_level());
  namespace sp = game::actor::spawner;
  ASSERT_TRUE(run_until([&] { return g.read(controller(ac::kSlotPickupSpawner), sp::live) == 1; },
                        static_cast<int>(4 * ac::kSpawnerDelay) + 60))
      << "the pickup is out";
  ASSERT_NO_FATAL_FAILURE(walk_to(ac::kPickupSpawnerAt[0], ac::kPickupSpawnerAt[1], 30.0f, 300));
  ASSERT_TRUE(run_until([&] { return g.read(player_record(), game::player::Player::link) != 0; }, 60))
      << "no companion";
  const uint32_t companion = g.read(player_record(), game::player::Player::link);
  EXPECT_EQ(g.read(companion, Actor::type_id), game::behaviour::companion::kType);
  run(60);
  const uint32_t cc = companion + Actor::controller;
  EXPECT_TRUE(g.read(cc, C::state) == 4 || g.read(cc, C::state) == 13) << "following";
  EXPECT_LT(std::hypot(g.read(companion, Actor::position[0]) - x(), g.read(companion, Actor::position[2]) - z()),
            2 * ac::kCompanionOrbit)
      << "about its player";

  // To the creature, which comes to strike.
  const uint32_t creature = slot(ac::kSlotCreature);
  const uint32_t crc = controller(ac::kSlotCreature);
  ASSERT_NO_FATAL_FAILURE(walk_to(ac::kPastThePool[0], ac::kPastThePool[1], 40.0f, 900));
  ASSERT_NO_FATAL_FAILURE(walk_to(ac::kCreatureFaceOff[0], ac::kCreatureFaceOff[1], 40.0f, 900));
  bool hurt = false, died = false, squashed = false;
  const int16_t full = g.read(crc, C::hit_points);
  ASSERT_TRUE(run_until(
      [&] {
        hurt = hurt || (g.read(crc, C::hit_points) > 0 && g.read(crc, C::hit_points) < full);
        died = died || state(ac::kSlotCreature) == 40;
        squashed = squashed || state(ac::kSlotCreature) == 47;
        return (g.read(creature, Actor::flags) & game::actor::kActorActive) == 0;
      },
      2400))
      << "creature hit points " << g.read(crc, C::hit_points) << ", state "
      << static_cast<int>(state(ac::kSlotCreature)) << "; companion hit points " << g.read(cc, C::hit_points);
  EXPECT_TRUE(hurt) << "hurt before it died";
  EXPECT_TRUE(died) << "its dead state";
  EXPECT_TRUE(squashed) << "its vanishing state";
  EXPECT_EQ(g.read(crc, C::hit_points), 0);
  EXPECT_EQ(g.read(crc, C::last_hitter), companion) << "rammed by the companion";
  EXPECT_GT(g.read(player_record(), game::player::Player::hit_points), 0) << "the companion took the strikes";
  EXPECT_TRUE(actor_bit(ac::kSlotCreature)) << "it stays dead";

  // Its strikes broke the crate beside it, which left play and stays broken.
  EXPECT_EQ(state(ac::kSlotCrate), 1) << "broken";
  EXPECT_EQ(g.read(controller(ac::kSlotCrate), C::hit_points), 0);
  EXPECT_EQ(g.read(slot(ac::kSlotCrate), Actor::flags) & (game::actor::kActorActive | game::actor::kActorInUse), 0u);
  EXPECT_TRUE(actor_bit(ac::kSlotCrate));
}

// The second level's exit leads on into the families' level, where a
// follower that has no leader turns wanderer: its follower slot becomes a
// wanderer's and it stands in the wanderers' state.
TEST_F(ActorsLevelTest, TheSecondLevelsEndLeadsIntoTheFamiliesLevelWhereALeaderlessFollowerWanders) {
  namespace fm = ac::families;
  ASSERT_NO_FATAL_FAILURE(to_the_families_level());
  EXPECT_NEAR(x(), fm::kPlayerStart[0], 5.0f);
  const uint32_t w = controller(fm::kSlotWanderer);
  // Its first frame reverts it: a wanderer in the wanderers' state 11.
  ASSERT_TRUE(run_until([&] { return state(fm::kSlotWanderer) == 11; }, 60))
      << "state " << static_cast<int>(state(fm::kSlotWanderer));
  EXPECT_EQ(g.read(w, game::actor::behaviour_slots::ids[0]), fm::kBehaviourWanderer);
  EXPECT_EQ(g.read(w, C::owner), 0u) << "no leader";
}

// The arena boss runs its loop of states with no player near: hurt, charge,
// chase, home, resting at its start with its device on (the device's stages
// cycle and its level rises), regenerated with the device off (the level
// falls back), and round again. Both publish themselves for the other.
TEST_F(ActorsLevelTest, TheArenaBossRunsItsLoopAndSwitchesItsDevice) {
  namespace fm = ac::families;
  namespace bs = game::behaviour::families::boss;
  ASSERT_NO_FATAL_FAILURE(to_the_families_level());
  const uint32_t boss = slot(fm::kSlotBoss), device = slot(fm::kSlotDevice);
  const uint32_t dc = controller(fm::kSlotDevice);
  std::vector<int> seen;
  int top_stage = 0, top_level = 0;
  bool off_after_on = false;
  ASSERT_TRUE(run_until(
      [&] {
        const int st = state(fm::kSlotBoss);
        if (seen.empty() || seen.back() != st) seen.push_back(st);
        top_stage = std::max(top_stage, static_cast<int>(g.read(dc, bs::stage)));
        top_level = std::max(top_level, static_cast<int>(g.read(dc, bs::level)));
        off_after_on = off_after_on || (top_level > 0 && g.read(dc, bs::stage) == 0 && g.read(dc, bs::level) == 0);
        return std::count(seen.begin(), seen.end(), 56) >= 2 && off_after_on;
      },
      3000))
      << "boss states seen " << testing::PrintToString(seen) << ", at " << g.read(boss, Actor::position[0]) << " "
      << g.read(boss, Actor::position[2]);
  const std::vector<int> loop = {43, 17, 4, 55, 56, 58, 57, 60, 4, 55, 56};
  EXPECT_TRUE(std::search(seen.begin(), seen.end(), loop.begin(), loop.end()) != seen.end())
      << testing::PrintToString(seen);
  EXPECT_EQ(bs::kBoss.get(g), boss);
  EXPECT_EQ(bs::kDevice.get(g), device);
  EXPECT_EQ(g.read(controller(fm::kSlotBoss), bs::phase), 2) << "badly hurt by its own measure";
  EXPECT_GE(top_stage, 2) << "the device's stages cycled while on";
  EXPECT_GT(top_level, 0);
}

// The circling flyer notices the player at the start and takes to its
// chase (18): its behaviour's init has put in its bite hook, and the chase
// step eases its speed and turn rate to the chase's.
TEST_F(ActorsLevelTest, TheCirclingFlyerTakesItsHookAndChases) {
  namespace fm = ac::families;
  namespace fl = game::behaviour::families::flyer;
  ASSERT_NO_FATAL_FAILURE(to_the_families_level());
  const uint32_t fc = controller(fm::kSlotFlyer);
  ASSERT_TRUE(run_until([&] { return state(fm::kSlotFlyer) == 18; }, 600))
      << "state " << static_cast<int>(state(fm::kSlotFlyer));
  EXPECT_EQ(g.read(fc, C::after_move_cb), sym::flyer_touch_hook);
  run(120);
  EXPECT_FLOAT_EQ(g.read(fc, C::anim_speed_factor), fl::kChaseSpeed.get(g));
  EXPECT_FLOAT_EQ(g.read(fc, game::behaviour::creature::turn_rate), fl::kChaseTurn.get(g));
}

// The bumper's behaviour puts in its touch hook; it comes at a player who
// walks up within its notice.
TEST_F(ActorsLevelTest, TheBumperTakesItsTouchHookAndComesAtThePlayer) {
  namespace fm = ac::families;
  ASSERT_NO_FATAL_FAILURE(to_the_families_level());
  EXPECT_EQ(g.read(controller(fm::kSlotBumper), C::after_move_cb), sym::bumper_touch_hook);
  ASSERT_NO_FATAL_FAILURE(walk_to(fm::kBumperMeet[0], fm::kBumperMeet[1], 40.0f, 600));
  const uint32_t b = slot(fm::kSlotBumper);
  ASSERT_TRUE(run_until(
      [&] { return std::hypot(g.read(b, Actor::position[0]) - x(), g.read(b, Actor::position[2]) - z()) < 200.0f; },
      600))
      << "the bumper stayed at (" << g.read(b, Actor::position[0]) << ", " << g.read(b, Actor::position[2]) << ")";
}

// The turret, seeing nothing, patrols its rail: it slides out to the rail's
// end, turns back and returns toward its start, its rail parameter rising
// to the end and falling again, its position following.
TEST_F(ActorsLevelTest, TheTurretPatrolsItsRail) {
  namespace fm = ac::families;
  namespace rl = game::actor::rail;
  ASSERT_NO_FATAL_FAILURE(to_the_families_level());
  const uint32_t t = slot(fm::kSlotTurret), tc = controller(fm::kSlotTurret);
  float top = 0.0f, far_x = 0.0f;
  ASSERT_TRUE(run_until(
      [&] {
        const float u = g.read(tc, rl::u);
        top = std::max(top, u);
        far_x = std::max(far_x, g.read(t, Actor::position[0]));
        return top >= 1.0f && g.read(tc, rl::patrol_back) == 1 && u < 0.5f;
      },
      900))
      << "rail parameter " << g.read(tc, rl::u) << ", state " << static_cast<int>(state(fm::kSlotTurret));
  EXPECT_NEAR(far_x, fm::kTurretAt[0] + fm::kTurretRail, 2.0f) << "at the rail's end";
  EXPECT_LT(g.read(t, Actor::position[0]), fm::kTurretAt[0] + fm::kTurretRail / 2) << "on its way back";
}

// A spawner gives birth to a collectable of the characters' behaviour: its
// behaviour puts in its touch hook and runs it through its watch (4) into
// its idle walk (3).
TEST_F(ActorsLevelTest, ASpawnedCollectableWatchesAndWalks) {
  namespace fm = ac::families;
  ASSERT_NO_FATAL_FAILURE(to_the_families_level());
  uint32_t ch = 0;
  auto find = [&] { return pooled(fm::kCharacterTypeId); };
  ASSERT_TRUE(run_until([&] { return (ch = find()) != 0; }, 300))
      << "no character was born: spawner live "
      << g.read(controller(fm::kSlotCharacterSpawner), game::actor::spawner::live) << ", to come "
      << g.read(controller(fm::kSlotCharacterSpawner), game::actor::parent_counts::spawns_to_come) << ", state "
      << static_cast<int>(state(fm::kSlotCharacterSpawner));
  const uint32_t cc = ch + Actor::controller;
  std::vector<int> seen;
  ASSERT_TRUE(run_until(
      [&] {
        const int st = g.read(cc, C::state);
        if (seen.empty() || seen.back() != st) seen.push_back(st);
        return std::find(seen.begin(), seen.end(), 3) != seen.end();
      },
      300))
      << testing::PrintToString(seen);
  EXPECT_EQ(g.read(cc, C::after_move_cb), sym::collectable_touch_hook);
  const std::vector<int> watch_then_walk = {4, 3};
  EXPECT_TRUE(std::search(seen.begin(), seen.end(), watch_then_walk.begin(), watch_then_walk.end()) != seen.end())
      << testing::PrintToString(seen);
}

// A spawner gives birth to a hovering wobbler: its behaviour puts in its
// ram hook, spins it (its heading turns every frame) and runs it from its
// wait (4) through its wind-up (43) into its ram (15) and back.
TEST_F(ActorsLevelTest, ASpawnedWobblerSpinsWindsUpAndRams) {
  namespace fm = ac::families;
  ASSERT_NO_FATAL_FAILURE(to_the_families_level());
  uint32_t w = 0;
  ASSERT_TRUE(run_until([&] { return (w = pooled(fm::kWobblerTypeId)) != 0; }, 300)) << "no wobbler was born";
  const uint32_t wc = w + Actor::controller;
  std::vector<int> seen;
  const float heading = g.read(w, Actor::heading);
  ASSERT_TRUE(run_until(
      [&] {
        const int st = g.read(wc, C::state);
        if (seen.empty() || seen.back() != st) seen.push_back(st);
        const std::vector<int> ram = {43, 15, 4};
        return std::search(seen.begin(), seen.end(), ram.begin(), ram.end()) != seen.end();
      },
      1200))
      << testing::PrintToString(seen);
  EXPECT_EQ(g.read(wc, C::after_move_cb), sym::wobbler_touch_hook);
  EXPECT_NE(g.read(w, Actor::heading), heading) << "it spins";
  EXPECT_GE(g.read(wc, game::behaviour::families::wobbler::repeats), 1) << "a drawn repeat count";
}

}  // namespace
