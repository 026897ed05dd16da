// The levels of the actor kinds, in process with every translated routine:
// the first level's end leads through its results and the level menu into
// the next level of the order, whose actors come up in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "game/records/actor/actor.h"
#include "game/records/actor/level_objects.h"
#include "game/records/frontend/save_screen.h"
#include "game/records/behaviour/companion.h"
#include "game/records/game_state.h"
#include "game/records/player/player.h"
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

  // From the first level's start: into its exit, through its results and
  // past the save question to the level menu.
  void finish_the_first_level() {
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
    ASSERT_NO_FATAL_FAILURE(finish_the_first_level());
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
  uint32_t player_record() const { return g.read(player() + Actor::controller, C::owner); }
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
  ASSERT_NO_FATAL_FAILURE(finish_the_first_level());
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

}  // namespace
