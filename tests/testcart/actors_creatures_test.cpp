// The creatures' level with the real game: each creature's states run the
// game's own state callbacks and animation selectors from its tables, met
// by a player who comes near it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/records/actor/controller.h"
#include "game/records/actor/creature.h"
#include "game/records/behaviour/creature_words.h"
#include "game/records/player/object_records.h"
#include "game/records/player/player.h"
#include "tests/testcart/actors_objects.h"
#include "tests/testcart/support/level_play.h"
#include "tools/testcart/actors_level.h"

namespace {

using namespace leveltest;
namespace cr = testcart::actors::creatures;
using C = game::actor::ActorStateController;

constexpr float kFacingNorth = 3.1415927f;  // toward +z

class ActorsCreaturesTest : public LevelCartTest {
 protected:
  void SetUp() override {
    LevelCartTest::SetUp();
    play(cr::kLevelId, static_cast<uint32_t>(cr::kLevelCode));
  }
  uint32_t controller(uint32_t slot) const { return actor(slot) + Actor::controller; }
  int state(uint32_t slot) const { return g.read(controller(slot), C::state); }
  int16_t player_hit_points() const { return g.read(player(), game::player::Player::hit_points); }
  // The player set down `distance` south of the creature in `slot` (or
  // north of it, for a negative distance), facing north.
  void meet(uint32_t slot, float distance) {
    place_player(g.read(actor(slot), Actor::position[0]), g.read(actor(slot), Actor::position[2]) - distance,
                 kFacingNorth);
  }
  // Frames while the player stands; the states of `slot` as they change,
  // until `done` holds for them or `limit` frames have run.
  template <class P>
  std::vector<int> watch(uint32_t slot, int limit, P done) {
    std::vector<int> seen;
    for (int f = 0; f < limit && faults().empty(); f++) {
      frame({0, 0, 0, 1});
      if (seen.empty() || seen.back() != state(slot)) seen.push_back(state(slot));
      if (done(seen)) break;
    }
    EXPECT_EQ(faults(), "");
    return seen;
  }
  static bool has(const std::vector<int>& seen, int s) { return std::find(seen.begin(), seen.end(), s) != seen.end(); }
  static bool has_run(const std::vector<int>& seen, std::vector<int> run) {
    return std::search(seen.begin(), seen.end(), run.begin(), run.end()) != seen.end();
  }
  int objects_of(int32_t type) const { return actorstest::objects_of(g, type); }
};

TEST_F(ActorsCreaturesTest, TheLevelStartsWithItsCreaturesInPlace) {
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(g.read(kW, World::level_id), cr::kLevelId);
  ASSERT_EQ(g.read(kW, World::actor_count), static_cast<int32_t>(cr::kSlotCount));
  EXPECT_NEAR(g.read(player(), Actor::position[0]), cr::kPlayerStart[0], 1.0f);
  for (uint32_t s = cr::kSlotSkirmisher; s < cr::kSlotCount; s++) {
    EXPECT_NE(g.read(actor(s), Actor::flags) & game::actor::kActorInUse, 0u) << "slot " << s;
    EXPECT_NE(g.read(controller(s), C::tables), 0u) << "slot " << s << " has its state tables";
  }
  EXPECT_EQ(g.read(actor(cr::kSlotGuardian), Actor::type_id), cr::kGuardianTypeId);
}

// The skirmisher, alerted as it first holds, hunts the player: it chooses
// among its actions by the distance (15 within reach, 16 and 17 at their
// preferred distances), each one timed by its skill, which every start of
// 15 and 16 raises; after a strike that landed it holds (20) and turns
// toward the noise (21) before it goes on.
TEST_F(ActorsCreaturesTest, TheSkirmisherChoosesItsActionsByDistanceAndHoldsAfterAStrike) {
  meet(cr::kSlotSkirmisher, 250.0f);
  const int skill = g.read(controller(cr::kSlotSkirmisher), C::pain);
  const int16_t before = player_hit_points();
  const std::vector<int> seen = watch(cr::kSlotSkirmisher, 600, [](const std::vector<int>& s) {
    return has_run(s, {20, 21}) && has(s, 16);
  });
  EXPECT_TRUE(has(seen, 13)) << "alerted: " << testing::PrintToString(seen);
  EXPECT_TRUE(has(seen, 16)) << testing::PrintToString(seen);
  EXPECT_TRUE(has(seen, 15) || has(seen, 17)) << testing::PrintToString(seen);
  EXPECT_TRUE(has_run(seen, {20, 21})) << testing::PrintToString(seen);
  EXPECT_NE(g.read(controller(cr::kSlotSkirmisher), C::steer_object), 0u) << "it hunts the player";
  EXPECT_GT(g.read(controller(cr::kSlotSkirmisher), C::pain), skill) << "its skill rose";
  EXPECT_LT(player_hit_points(), before) << "its strike landed";
}

// The brute approaches (18) and strikes (19) the player, a clip each; its
// strikes reach the guardian beside it, a creature of another kind, which
// flinches (43, then 44 once badly hurt, its clips picked by the kind of
// hit), dies counted (40) and rises away (47): out of play, remembered
// dead, one creature fewer in the level's count.
TEST_F(ActorsCreaturesTest, TheBrutesStrikesKillTheGuardianBesideIt) {
  meet(cr::kSlotBrute, 250.0f);
  const int32_t counted = g.read(kW, World::kind12_count);
  std::vector<int> brute, guardian;
  for (int f = 0; f < 900 && faults().empty(); f++) {
    frame({0, 0, 0, 1});
    for (auto [slot, seen] : {std::pair{cr::kSlotBrute, &brute}, std::pair{cr::kSlotGuardian, &guardian}})
      if (seen->empty() || seen->back() != state(slot)) seen->push_back(state(slot));
    if ((g.read(actor(cr::kSlotGuardian), Actor::flags) & game::actor::kActorActive) == 0) break;
  }
  ASSERT_EQ(faults(), "");
  EXPECT_TRUE(has(brute, 18) && has(brute, 19)) << testing::PrintToString(brute);
  EXPECT_TRUE(has(guardian, 43) && has(guardian, 44)) << testing::PrintToString(guardian);
  EXPECT_TRUE(has_run(guardian, {40, 47})) << testing::PrintToString(guardian);
  EXPECT_EQ(g.read(controller(cr::kSlotGuardian), C::hit_points), 0);
  EXPECT_EQ(g.read(actor(cr::kSlotGuardian), Actor::flags) & game::actor::kActorActive, 0u) << "out of play";
  EXPECT_EQ(g.read(kW, World::kind12_count), counted - 1);
}

// The sniper, between holds, draws a delay and then takes aim: a player
// out of its cone makes it turn (49) and recover (48); a player in its cone
// (on the +z side, where this cartridge's orientation puts every actor's
// forward probe) makes it aim (18), after which it starts over (0).
TEST_F(ActorsCreaturesTest, TheSniperAimsOnlyAtAPlayerInItsCone) {
  meet(cr::kSlotSniper, 250.0f);
  std::vector<int> seen = watch(cr::kSlotSniper, 300, [](const std::vector<int>& s) {
    return has_run(s, {49, 48, 11});
  });
  EXPECT_TRUE(has_run(seen, {11, 49, 48, 11})) << testing::PrintToString(seen);
  EXPECT_FALSE(has(seen, 18)) << testing::PrintToString(seen);
  meet(cr::kSlotSniper, -250.0f);
  seen = watch(cr::kSlotSniper, 300, [](const std::vector<int>& s) { return has_run(s, {18, 0}); });
  EXPECT_TRUE(has_run(seen, {11, 18, 0})) << testing::PrintToString(seen);
}

// The amphibian, pursuing a player beyond its notice (nearer, it strikes
// instead and holds after each hit), takes to the air from its chase (29:
// its mode becomes 1 and the air's table its own) and lands again (31:
// mode 0, the ground's table).
TEST_F(ActorsCreaturesTest, TheAmphibianTakesToTheAirAndLandsAgain) {
  meet(cr::kSlotAmphibian, cr::kAmphibianNotice + 100.0f);
  const uint32_t c = controller(cr::kSlotAmphibian);
  std::vector<int> modes;
  const std::vector<int> seen = watch(cr::kSlotAmphibian, 900, [&](const std::vector<int>& s) {
    const int m = g.read(c, game::actor::creature::mode);
    if (modes.empty() || modes.back() != m) modes.push_back(m);
    return has_run(s, {29, 4, 31, 4});
  });
  EXPECT_TRUE(has_run(seen, {29, 4, 31, 4})) << testing::PrintToString(seen);
  EXPECT_TRUE(has_run(modes, {0, 1, 0})) << testing::PrintToString(modes);
}

// The lunger, a swimmer of the pool, lunges (17) at a player in the water
// within its reach, rests after it and cruises on (7), swimming all the
// while (it never leaves for the ground's states, 30).
TEST_F(ActorsCreaturesTest, TheLungerLungesAtPreyWithinItsReach) {
  meet(cr::kSlotLunger, cr::kLungeReach - 50.0f);
  const std::vector<int> seen = watch(cr::kSlotLunger, 300, [](const std::vector<int>& s) {
    return has_run(s, {17, 7});
  });
  EXPECT_TRUE(has_run(seen, {17, 7})) << testing::PrintToString(seen);
  EXPECT_FALSE(has(seen, 30)) << testing::PrintToString(seen);
  EXPECT_EQ(g.read(controller(cr::kSlotLunger), game::actor::creature::mode), 2) << "still swimming";
}

// A player in the pool beyond the lunger's reach is not lunged at: the
// lunger cruises on (13).
TEST_F(ActorsCreaturesTest, TheLungerLetsPreyBeyondItsReachBe) {
  meet(cr::kSlotLunger, -(cr::kLungeReach + 80.0f));  // north of it, still in the pool
  const std::vector<int> seen = watch(cr::kSlotLunger, 300, [](const std::vector<int>&) { return false; });
  EXPECT_FALSE(has(seen, 17)) << testing::PrintToString(seen);
  EXPECT_FALSE(has(seen, 30)) << testing::PrintToString(seen);
}

// The hatcher's attack decision (41), made while it is in the active area,
// spits model objects of its type, counted as its live children; no more
// than its most children fly at once.
TEST_F(ActorsCreaturesTest, TheHatcherSpitsItsObjects) {
  meet(cr::kSlotHatcher, 250.0f);
  int most = 0;
  const std::vector<int> seen = watch(cr::kSlotHatcher, 300, [&](const std::vector<int>& s) {
    most = std::max(most, objects_of(cr::kSpitObject));
    return std::count(s.begin(), s.end(), 41) >= 4;
  });
  EXPECT_GE(std::count(seen.begin(), seen.end(), 41), 4) << testing::PrintToString(seen);
  EXPECT_GE(most, 1);
  EXPECT_LE(most, cr::kHatcherSpits);
  EXPECT_LE(g.read(controller(cr::kSlotHatcher), game::behaviour::creature::live_children), cr::kHatcherSpits);
}

}  // namespace
