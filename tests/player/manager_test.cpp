// Creation and teardown of the players of a game mode.
#include <gtest/gtest.h>

#include "game/guest/call.h"
#include "game/player/sym.h"
#include "game/records/player/options_entry.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/world/world.h"
#include "tests/player/support/player_fixture.h"

namespace {

using game::player::GameOptionsPlayer;
using game::player::Player;
using game::player::PlayerManager;
using game::guest::call_guest;
using namespace playertest;

constexpr uint32_t kPm = PlayerManager::base;

// Tests fill option records in guest memory with slot() or direct writes, run the creation routine
// through create(), and then read the player records, the two player lists and the log of faked
// calls. The base SetUp must come first, because the init call and the view answer work on the
// guest it prepares.
class ManagerTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    call_guest(g, sym::player_manager_init, kPm);
    result["view_acquire"] = view(0);
  }
  // Writes three fields and leaves the rest of the options record alone. Call it before create(),
  // which reads these values.
  void slot(uint32_t i, uint8_t present, uint8_t controller, uint8_t character) {
    const uint32_t r = game::player::multi_player_options(i);
    g.write(r, GameOptionsPlayer::present, present);
    g.write(r, GameOptionsPlayer::controller, controller);
    g.write(r, GameOptionsPlayer::character, character);
  }
  void create(uint32_t n) { call_guest(g, sym::players_create, kPm, n); }
  // Reads the array pointer afresh on every call, since a second create() replaces the array. A
  // test that needs the old addresses must save them before that call.
  uint32_t record(uint32_t i) const { return g.read(kPm, PlayerManager::player_array) + Player::size * i; }
  // Set this before create(). Without it, creation takes player 0 from kSinglePlayerOptions
  // instead of the numbered slots.
  void multi() { game::player::multi_player.set(g, 1); }
};

// The inputs 2, 5 and 9 all differ, so a value copied from the wrong options field shows up. The
// score must end at 0, which proves it is reset and not carried over.
TEST_F(ManagerTest, SinglePlayerPutsPlayerZeroInPlay) {
  const uint32_t r = game::player::kSinglePlayerOptions;
  g.write(r, GameOptionsPlayer::controller, 2);
  g.write(r, GameOptionsPlayer::character, 5);
  g.write(r, GameOptionsPlayer::score, 9);
  create(1);
  const uint32_t p = record(0);
  EXPECT_EQ(play_list(), std::vector<uint32_t>{p});
  EXPECT_TRUE(idle_list().empty());
  EXPECT_EQ(g.read(p, Player::control), 1);
  EXPECT_EQ(g.read(p, Player::pad), 2);
  EXPECT_EQ(g.read(p, Player::options), r);
  EXPECT_EQ(g.read(p, Player::character), 5);
  EXPECT_EQ(g.read(p, Player::character_type), values::kCharacterIdBase + 5);
  EXPECT_EQ(g.read(p, Player::view), view(0));
  EXPECT_EQ(g.read(p, Player::lives), 3);
  EXPECT_EQ(g.read(p, Player::animation), -1);
  EXPECT_EQ(g.read(p, Player::protection_timer), 0.0f);  // single-player: no protection
  EXPECT_EQ(g.read(r, GameOptionsPlayer::score), 0);
  EXPECT_EQ(g.read(p + Player::input, game::kernel::PlayerInput::controller), game::kernel::input::controller(2));
  // The roster call gets the plain character index 5, while the record's character_type has
  // kCharacterIdBase added.
  EXPECT_EQ(calls_named("roster_assign"), std::vector<std::string>{"roster_assign 00000005"});
  EXPECT_EQ(calls_named("player_subactor_set_state"),
            std::vector<std::string>{"player_subactor_set_state " + hex(p + Player::held) + " " +
                                     hex(p + Player::held + 0x168) + " 00000000"});
  EXPECT_EQ(heap_faults(), "");
}

// Slots 1 and 3 are present. The play list comes out as 3, 1 (last first), but the idle list keeps
// ascending order: 0, 2.
TEST_F(ManagerTest, MultiPlayerPutsOnlyThePresentSlotsInPlayLastFirst) {
  multi();
  slot(0, 0, 0, 1);
  slot(1, 1, 1, 2);
  slot(2, 0, 2, 3);
  slot(3, 1, 3, 4);
  create(4);
  EXPECT_EQ(play_list(), (std::vector<uint32_t>{record(3), record(1)}));
  EXPECT_EQ(idle_list(), (std::vector<uint32_t>{record(0), record(2)}));
  for (uint32_t i : {0u, 2u}) {
    EXPECT_EQ(g.read(record(i), Player::control), 0) << i;
    EXPECT_EQ(g.read(record(i), Player::pad), static_cast<int16_t>(i)) << i;
    // Idle players get kCreateProtection, and those in play get kResetProtection. In single-player
    // the timer is 0.
    EXPECT_EQ(g.read(record(i), Player::protection_timer), values::kCreateProtection) << i;
  }
  for (uint32_t i : {1u, 3u}) {
    EXPECT_EQ(g.read(record(i), Player::control), 1) << i;
    // One life here, against three in single-player.
    EXPECT_EQ(g.read(record(i), Player::lives), 1) << i;
    EXPECT_EQ(g.read(record(i), Player::protection_timer), values::kResetProtection) << i;
  }
  EXPECT_TRUE(calls_named("roster_assign").empty());
  // Absent players get an indicator too: four calls for two present slots.
  EXPECT_EQ(calls_named("player_indicator_create").size(), 4u);
}

// The last two cases differ only in the level order: character 3 stays 3 at level order 2 and
// becomes 0 at 3. Its hit points are 100 either way.
TEST_F(ManagerTest, HitPointsAndCharacterByCharacterIndex) {
  struct Case {
    const char* name;
    uint8_t character;
    int32_t level_order;
    int16_t character_after, hit_points;
  };
  const Case kCases[] = {
      {"character 0", 0, 0, 0, 100},
      {"character 11", 11, 0, 11, 25},
      {"character 19", 19, 0, 19, 50},
      {"character 3", 3, 2, 3, 100},
      {"character 3 at level-order 3", 3, 3, 0, 100},
  };
  for (const Case& c : kCases) {
    g.write(game::player::kSinglePlayerOptions, GameOptionsPlayer::character, c.character);
    // Written for every case, so the level order of one case does not leak into the next. From the
    // second case on, create() also replaces the array of the case before.
    g.write(game::world::World::base, game::world::World::level_order_index, c.level_order);
    create(1);
    const uint32_t p = record(0);
    EXPECT_EQ(g.read(p, Player::character), c.character_after) << c.name;
    EXPECT_EQ(g.read(p, Player::hit_points), c.hit_points) << c.name;
    // The hit points are stored twice, in the player and in its actor controller. The controller's
    // copy is compared as unsigned 16-bit, hence the cast.
    EXPECT_EQ(g.read(game::player::controller_of(p), game::actor::ActorStateController::hit_points),
              static_cast<uint16_t>(c.hit_points))
        << c.name;
  }
}

// Fixes the order of teardown: the four indicators in array order, then the array, then the new
// allocation. The indicators lie inside the records, so freeing the array first would leave their
// addresses pointing into freed memory.
TEST_F(ManagerTest, SecondCallFreesEveryIndicatorOnceThenTheArray) {
  multi();
  slot(1, 1, 1, 0);
  slot(3, 1, 3, 0);
  create(4);
  // The handle and the record addresses are saved now because the second create() overwrites them.
  const uint32_t old_handle = g.read(kPm, PlayerManager::array_handle);
  std::vector<uint32_t> old;
  for (uint32_t i = 0; i < 4; i++) old.push_back(record(i));
  log.clear();
  create(4);
  std::vector<std::string> expected;
  for (uint32_t p : old) expected.push_back("player_indicator_free " + hex(p + Player::indicator));
  expected.push_back("mem_free " + hex(old_handle));
  // Taken from the log itself, so the comparison checks where the allocation comes in the order,
  // not its arguments. at(0) throws if nothing was allocated.
  expected.push_back(calls_named("mem_alloc").at(0));
  EXPECT_EQ(calls({"player_indicator_free", "mem_free", "mem_alloc"}), expected);
  EXPECT_EQ(heap_faults(), "");
}

// The first create() gives the second one something to free. The handle must then read 0, so that
// no freed handle stays in the manager.
TEST_F(ManagerTest, ZeroPlayersFreesTheOldArrayAndAllocatesNothing) {
  create(1);
  log.clear();
  create(0);
  EXPECT_EQ(calls_named("mem_free").size(), 1u);
  EXPECT_TRUE(calls_named("mem_alloc").empty());
  EXPECT_EQ(g.read(kPm, PlayerManager::array_handle), 0u);
  EXPECT_EQ(g.read(kPm, PlayerManager::record_count), 0);
  EXPECT_TRUE(play_list().empty());
  EXPECT_TRUE(idle_list().empty());
  EXPECT_EQ(heap_faults(), "");
}

// All four slots are present but there are two records. Set-up has to stop at the count passed in,
// as going on to slots 2 and 3 would write past the end of the array.
TEST_F(ManagerTest, MultiPlayerWithTwoRecordsSetsUpTwoAndKeepsTheHeapSound) {
  multi();
  for (uint32_t i = 0; i < 4; i++) slot(i, 1, static_cast<uint8_t>(i), 0);
  create(2);
  EXPECT_EQ(calls_named("player_indicator_create").size(), 2u);
  EXPECT_EQ(play_list(), (std::vector<uint32_t>{record(1), record(0)}));
  EXPECT_EQ(heap_faults(), "");
}

using ManagerDeathTest = ManagerTest;

TEST_F(ManagerDeathTest, AllocationFailureEndsTheGameWithASentence) {
  result["mem_alloc_fails"] = 1;
  // EXPECT_EXIT runs create(1) in a child process, so the exit does not end the test run. The
  // pattern holds the byte count for one record, so a change in the size asked for must be made
  // here too.
  EXPECT_EXIT(create(1), testing::ExitedWithCode(1),
              "The player records could not be allocated: 5568 bytes were asked for\\.");
}

}  // namespace
