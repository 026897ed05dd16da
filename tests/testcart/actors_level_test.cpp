// The levels of the actor kinds, in process with every translated routine:
// the first level's end leads through its results and the level menu into
// the next level of the order, whose actors come up in play.
#include <gtest/gtest.h>

#include <utility>

#include "game/records/actor/actor.h"
#include "game/records/frontend/save_screen.h"
#include "game/records/game_state.h"
#include "game/records/world/world.h"
#include "tests/testcart/support/whole_game.h"
#include "tools/testcart/actors_level.h"
#include "tools/testcart/level.h"
#include "tools/testcart/menus.h"

namespace {

using game::actor::Actor;
using game::world::World;
namespace ac = testcart::actors;
namespace lv = testcart::level;
namespace tm = testcart::menus;

constexpr uint16_t kA = 0x8000;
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
    // Yes: the save goes into the pak's first entry; A on the notice.
    namespace fe = game::frontend;
    const std::pair<uint32_t, int> steps[] = {
        {fe::save_menus::kSaveMenu, 300}, {fe::save_menus::kConfirmNew, 120}, {fe::save_menus::kSaved, 300}};
    press(kA);
    ASSERT_TRUE(run_until([&] { return menu_active(steps[0].first) && fe::save_pak_result.get(g) == 0; }, 300));
    press(kA);
    ASSERT_TRUE(run_until([&] { return fe::save_in_list.get(g) == 1; }, 60));
    for (uint32_t k = 0; k < 2; k++) {
      press(kA);
      ASSERT_TRUE(run_until([&] { return menu_active(steps[k + 1].first); }, steps[k + 1].second)) << k;
    }
    press(kA);
    ASSERT_TRUE(run_until([&] { return mode() == kModeLevelMenu && menu_active(tm::kLevel); }, 300))
        << "mode " << mode();
  }
  // PLAY on the level menu: the next level comes up in play.
  void play_the_next_level() {
    press(kA);
    ASSERT_TRUE(run_until([&] { return mode() == game::kernel::kModePlay && player() != 0; }, 600))
        << "mode " << mode();
    run(60);
  }
};

TEST_F(ActorsLevelTest, TheFirstLevelsEndLeadsIntoTheNextLevelOfTheOrder) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  EXPECT_EQ(level_id(), lv::kLevelId);
  ASSERT_NO_FATAL_FAILURE(finish_the_first_level());
  EXPECT_EQ(g.read(World::base, World::level_order_index), static_cast<int32_t>(ac::kOrderIndex));
  ASSERT_NO_FATAL_FAILURE(play_the_next_level());

  EXPECT_EQ(level_id(), ac::kLevelId);
  EXPECT_NEAR(x(), ac::kPlayerStart[0], 5.0f);
  EXPECT_NEAR(z(), ac::kPlayerStart[1], 5.0f);
  ASSERT_EQ(g.read(World::base, World::actor_count), static_cast<int32_t>(ac::kSlotCount));
  const uint32_t creature = slot(ac::kSlotCreature);
  EXPECT_EQ(g.read(creature, Actor::type_id), lv::kTypeIds[lv::kTypeCreature]);
  EXPECT_NE(g.read(creature, Actor::flags) & game::actor::kActorInUse, 0u) << "in play";
}

}  // namespace
