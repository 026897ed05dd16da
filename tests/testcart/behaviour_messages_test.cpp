// The behaviours' level with the real game: the message table's reactions,
// sent by the clips of the creatures that stand there, land on the records
// they name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/records/actor/controller.h"
#include "game/records/behaviour/special_families.h"
#include "game/records/frontend/save_screen.h"
#include "game/records/game_state.h"
#include "game/records/player/object_records.h"
#include "game/records/player/player.h"
#include "tests/testcart/support/level_play.h"
#include "tools/testcart/behaviour_level.h"
#include "tools/testcart/combat.h"

namespace {

using namespace leveltest;
namespace bl = testcart::behaviour;
using C = game::actor::ActorStateController;
using game::actor::kControllerOutOfPlay;
using game::player::ObjectInstance;
using game::player::ObjectPool;

constexpr float kFacingNorth = 3.1415927f;  // toward +z

class BehaviourMessagesTest : public LevelCartTest {
 protected:
  void SetUp() override {
    LevelCartTest::SetUp();
    play(bl::kLevelId, static_cast<uint32_t>(bl::kLevelCode));
  }
  uint32_t controller(uint32_t slot) const { return actor(slot) + Actor::controller; }
  float pos(uint32_t a, int k) const { return g.read(a, Actor::position[k]); }
  int16_t player_hit_points() const { return g.read(player(), game::player::Player::hit_points); }
  int sparks() const {
    int n = 0;
    for (uint32_t l = 0; l < ObjectPool::kActiveLists; l++)
      for (uint32_t o = g.read(ObjectPool::base + ObjectPool::active_list(l), game::kernel::ListHeader::head); o != 0;
           o = g.read(o, ObjectInstance::link_next))
        n += g.read(o, ObjectInstance::type_id) == static_cast<uint16_t>(testcart::combat::kShotSpark) ? 1 : 0;
    return n;
  }
};

// Over two rounds of its clip the messenger spawns sparks where it stands,
// heads for the point its go-to message names (its own place) and takes
// the model variant its message sets; a player far off is not hit.
TEST_F(BehaviourMessagesTest, TheMessengersReactionsLandOnItself) {
  ASSERT_EQ(faults(), "");
  ASSERT_EQ(g.read(kW, World::level_id), bl::kLevelId);
  ASSERT_EQ(g.read(kW, World::actor_count), static_cast<int32_t>(bl::kSlotCount));
  const int16_t hp = player_hit_points();
  int most_sparks = 0;
  for (int f = 0; f < 2 * bl::kMessengerClipFrames && faults().empty(); f++) {
    frame({0, 0, 0, 1});
    most_sparks = std::max(most_sparks, sparks());
  }
  ASSERT_EQ(faults(), "");
  const uint32_t m = actor(bl::kSlotMessenger), c = controller(bl::kSlotMessenger);
  EXPECT_GT(most_sparks, 0) << "its spawn messages put out sparks";
  EXPECT_NE(g.read(c, C::unk_20) & 0x10u, 0u) << "it was sent to a point";
  EXPECT_NEAR(g.read(c, C::target_point[0]), pos(m, 0), 60.0f);
  EXPECT_NEAR(g.read(c, C::target_point[2]), pos(m, 2), 60.0f);
  EXPECT_EQ(g.read(c, C::part_override), bl::kModelVariant);
  EXPECT_EQ(player_hit_points(), hp) << "the hits reach no farther than their range";
}

// A player beside the messenger takes its area hits: each kind that does
// not fall off with distance takes its damage, and the messenger is its
// last attacker.
TEST_F(BehaviourMessagesTest, TheMessengersAreaHitsHurtAPlayerWithinTheirRange) {
  const uint32_t m = actor(bl::kSlotMessenger);
  place_player(pos(m, 0), pos(m, 2) - 60.0f, kFacingNorth);
  const int16_t hp = player_hit_points();
  for (int f = 0; f < bl::kMessengerClipFrames + 2 && faults().empty(); f++) frame({0, 0, 0, 1});
  ASSERT_EQ(faults(), "");
  EXPECT_LE(player_hit_points(), hp - (bl::kHitsPerClip - 2) * bl::kHitDamage);
  EXPECT_EQ(g.read(player() + Actor::controller, C::last_hitter), m);
}

// The leaver's clip takes it out of collision and out of play.
TEST_F(BehaviourMessagesTest, TheLeaverTakesItselfOutOfPlay) {
  const uint32_t leaver = actor(bl::kSlotLeaver);
  for (int f = 0; f < bl::kLeaverClipFrames && faults().empty(); f++) {
    frame({0, 0, 0, 1});
    if ((g.read(controller(bl::kSlotLeaver), C::flags) & kControllerOutOfPlay) != 0) break;
  }
  ASSERT_EQ(faults(), "");
  EXPECT_NE(g.read(controller(bl::kSlotLeaver), C::flags) & kControllerOutOfPlay, 0u);
  EXPECT_EQ(g.read(leaver, Actor::flags) & (game::actor::kActorActive | game::actor::kActorCollides), 0u);
}

// The finisher's clip completes the level for the first player (its tally
// is taken and the level's end asked for) and, the game being single play,
// asks the World to change to the level's second start point.
TEST_F(BehaviourMessagesTest, TheFinisherCompletesTheLevelAndAsksForTheSecondStart) {
  namespace gs = game::kernel;
  for (int f = 0; f < bl::kFinishFrame + 2 && faults().empty(); f++) frame({0, 0, 0, 1});
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(g.read(gs::GameState::base, gs::GameState::mode_request), gs::kModePlayerNotice);
  EXPECT_EQ(game::frontend::tally::finisher.get(g), player());
  EXPECT_EQ(static_cast<int32_t>(g.read(kW, World::requested_key)), bl::kSecondStartKey);
}

// The idler goes round its loop (11, then 4, 17, 61, 60 and 4 again); the
// reverter goes from its hold (11) to 4 once its hold's clip has played,
// though its row of 4 does nothing: its per-frame revert sends it back to
// its hold at once; the chaser goes into the chase step (4) and, with
// nothing to chase, stays.
TEST_F(BehaviourMessagesTest, TheGallerysCreaturesRunTheirStates) {
  const std::vector<int> kLoop = {4, 17, 61, 60, 4}, kOutAndBack = {11, 4, 11};
  std::vector<int> idler, reverter, chaser;
  int longest_in_4 = 0;
  for (int f = 0, in_4 = 0; f < 240 && faults().empty(); f++) {
    frame({0, 0, 0, 1});
    for (auto [slot, seen] : {std::pair{bl::kSlotIdler, &idler}, std::pair{bl::kSlotReverter, &reverter},
                              std::pair{bl::kSlotChaser, &chaser}})
      if (const int s = g.read(controller(slot), C::state); seen->empty() || seen->back() != s) seen->push_back(s);
    in_4 = g.read(controller(bl::kSlotReverter), C::state) == 4 ? in_4 + 1 : 0;
    longest_in_4 = std::max(longest_in_4, in_4);
  }
  ASSERT_EQ(faults(), "");
  auto has_run = [&](const std::vector<int>& seen, const std::vector<int>& run) {
    return std::search(seen.begin(), seen.end(), run.begin(), run.end()) != seen.end();
  };
  EXPECT_TRUE(has_run(idler, {11, 4}) && has_run(idler, kLoop)) << testing::PrintToString(idler);
  EXPECT_TRUE(has_run(reverter, kOutAndBack)) << testing::PrintToString(reverter);
  // Where it was as it came to 61 (it wanders about its start on the way).
  namespace dv = game::behaviour::families::diver;
  EXPECT_NEAR(g.read(controller(bl::kSlotIdler), dv::strike_x), bl::kIdlerAt[0], 300.0f);
  EXPECT_NEAR(g.read(controller(bl::kSlotIdler), dv::strike_z), bl::kIdlerAt[1], 300.0f);
  EXPECT_EQ(longest_in_4, 1) << "the reverter's hold comes back the frame after it left";
  EXPECT_NE(g.read(actor(bl::kSlotReverter), Actor::flags) & game::actor::kActorActive, 0u);
  EXPECT_EQ(chaser, (std::vector<int>{0, 11, 4})) << "with nothing to chase it stays in its chase";
}

}  // namespace
