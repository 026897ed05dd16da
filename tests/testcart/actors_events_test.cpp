// The events' level with the real game: the placement events that fire as
// the player arrives on the floor run the level objects' event actions on
// this level's objects and write the stored bits of a level not loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/records/actor/controller.h"
#include "game/records/actor/creature_reactions.h"
#include "game/records/actor/level_objects.h"
#include "game/records/actor/stateful_objects.h"
#include "game/records/world/persist.h"
#include "tests/testcart/actors_objects.h"
#include "tests/testcart/support/level_play.h"
#include "tools/testcart/actors_level.h"

namespace {

using namespace leveltest;
namespace ev = testcart::actors::events;
using C = game::actor::ActorStateController;
constexpr uint32_t kShown = game::actor::kActorActive | game::actor::kActorInUse;

class ActorsEventsTest : public LevelCartTest {
 protected:
  void SetUp() override {
    LevelCartTest::SetUp();
    // The level started; its floor's events fire with the first frame of play.
    start_play(ev::kLevelId, static_cast<uint32_t>(ev::kLevelCode));
    g.write(game::kernel::GameState::base, game::kernel::GameState::mode, 13);
    connect_pad();
  }
  uint32_t controller(uint32_t slot) const { return actor(slot) + Actor::controller; }
  uint32_t flags(uint32_t slot) const { return g.read(actor(slot), Actor::flags); }
  // An actor's stored bit (category 1) in `level`, and its writing.
  uint32_t stored(int32_t level, int32_t slot) {
    uint32_t bit = 0;
    on_main([&](Guest& tg) {
      auto entry = [&](uint32_t block, int32_t i) { return call_guest<uint32_t>(tg, sym::block_entry, block, i); };
      namespace p = game::world;
      const uint32_t levels = entry(tg.read(kW, World::persist_store), p::kStoreLevels);
      const uint32_t bits = entry(entry(entry(levels, level), p::kPersistActors), p::kCategoryBits);
      bit = (tg.u8(bits + static_cast<uint32_t>(slot / 8)) >> (slot % 8)) & 1u;
    });
    return bit;
  }
  int objects_of(int32_t type) const { return actorstest::objects_of(g, type); }
  void store(int32_t level, int32_t slot, int32_t value) {
    on_main([&](Guest& tg) { call_guest(tg, sym::persist_bit_write, kW, level, slot, value); });
  }
};

TEST_F(ActorsEventsTest, TheFloorsEventsRunTheObjectsActions) {
  ASSERT_EQ(faults(), "");
  ASSERT_EQ(g.read(kW, World::level_id), ev::kLevelId);
  ASSERT_EQ(g.read(kW, World::actor_count), static_cast<int32_t>(ev::kSlotCount));
  // Before play: the switch's bit set, so that turning it off shows.
  store(ev::kLevelId, ev::kSlotSwitch, 1);
  ASSERT_EQ(stored(ev::kLevelId, ev::kSlotPlatformSent), 0u);
  ASSERT_EQ(g.read(controller(ev::kSlotCrate), C::state), 0);
  std::vector<uint32_t> before;
  for (int32_t s = 0; s < ev::kSlotCount; s++) before.push_back(stored(testcart::actors::kLevelId, s));
  run_frames(2);
  ASSERT_EQ(faults(), "");

  // The platform switched on, brought into play, asked back and sent back:
  // at its start already, its way back ends at once, and its arrival there
  // takes the request away.
  EXPECT_EQ(stored(ev::kLevelId, ev::kSlotPlatformSent), 1u);
  EXPECT_EQ(flags(ev::kSlotPlatformSent) & kShown, kShown);
  EXPECT_EQ(g.read(controller(ev::kSlotPlatformSent), C::flags) & game::actor::kPlatformReturnRequest, 0u);
  EXPECT_EQ(g.read(controller(ev::kSlotPlatformSent), C::state), game::actor::kPlatformAtStart);
  // Switched on and off: its bit and its in-use flag gone again.
  EXPECT_EQ(stored(ev::kLevelId, ev::kSlotPlatformOff), 0u);
  EXPECT_EQ(flags(ev::kSlotPlatformOff) & game::actor::kActorInUse, 0u);
  EXPECT_EQ(stored(ev::kLevelId, ev::kSlotSpawnerOn), 1u);
  EXPECT_EQ(stored(ev::kLevelId, ev::kSlotSpawnerOff), 0u);
  // The props: both shown again after their removal, the first playing the event's clip.
  for (uint32_t s : {ev::kSlotPropPlaying, ev::kSlotPropShown}) {
    EXPECT_EQ(stored(ev::kLevelId, static_cast<int32_t>(s)), 0u) << "slot " << s;
    EXPECT_EQ(flags(s) & kShown, kShown) << "slot " << s;
  }
  EXPECT_EQ(g.read(controller(ev::kSlotPropPlaying), game::actor::prop::anim), ev::kPropAnim);
  EXPECT_NE(g.read(controller(ev::kSlotPropShown), game::actor::prop::anim), ev::kPropAnim);
  EXPECT_EQ(stored(ev::kLevelId, ev::kSlotSwitch), 0u);
  // The crate broken (state 1) and remembered.
  EXPECT_EQ(g.read(controller(ev::kSlotCrate), C::state), 1);
  EXPECT_EQ(stored(ev::kLevelId, ev::kSlotCrate), 1u);

  // Only the level's own objects moved: the first actors' level's bits of those slots are untouched.
  for (int32_t s = 0; s < ev::kSlotCount; s++)
    EXPECT_EQ(stored(testcart::actors::kLevelId, s), before[static_cast<size_t>(s)]) << "slot " << s;

  // The switched-on spawner puts out its pickup.
  for (int f = 0; f < 200 && g.read(controller(ev::kSlotSpawnerOn), game::actor::spawner::live) == 0; f++)
    run_frames(1);
  EXPECT_GT(g.read(controller(ev::kSlotSpawnerOn), game::actor::spawner::live), 0);
  EXPECT_EQ(g.read(controller(ev::kSlotSpawnerOff), game::actor::spawner::live), 0);
  EXPECT_EQ(faults(), "");
}

// The actions on a level that is not loaded write its stored bits: the
// ones set by them and, set before play, the ones cleared by them.
TEST_F(ActorsEventsTest, TheStoredActionsWriteTheBitsOfALevelNotLoaded) {
  const int32_t other = testcart::actors::kLevelId;
  for (int32_t s : {ev::kStoredPlatformOff, ev::kStoredSpawnerOff, ev::kStoredSwitchOff, ev::kStoredGateClosed})
    store(other, s, 1);
  for (int32_t s : {ev::kStoredPlatformOn, ev::kStoredSpawnerOn, ev::kStoredPropRemoved, ev::kStoredBroken})
    ASSERT_EQ(stored(other, s), 0u) << "bit " << s;
  run_frames(2);
  ASSERT_EQ(faults(), "");
  for (int32_t s : {ev::kStoredPlatformOn, ev::kStoredSpawnerOn, ev::kStoredPropRemoved, ev::kStoredBroken})
    EXPECT_EQ(stored(other, s), 1u) << "bit " << s;
  for (int32_t s : {ev::kStoredPlatformOff, ev::kStoredSpawnerOff, ev::kStoredSwitchOff, ev::kStoredGateClosed})
    EXPECT_EQ(stored(other, s), 0u) << "bit " << s;
  // Neighbours untouched.
  EXPECT_EQ(stored(other, ev::kStoredBroken + 1), 0u);
  EXPECT_EQ(stored(other, ev::kStoredPlatformOff - 1), 0u);
}

// The creatures' relay, with no player near: its states hand it on by
// themselves (0 -> 11 -> 63 -> 4 -> 65 -> 2), and its leave draws it a drift and
// keeps the leave's row under state byte 7, drawn again whenever its timer
// runs out.
TEST_F(ActorsEventsTest, TheRelayHandsItselfOnToItsDrift) {
  const uint32_t c = controller(ev::kSlotRelay);
  std::vector<int> seen;
  for (int f = 0; f < 400 && faults().empty() && (seen.size() < 2 || seen.back() != 7); f++) {
    run_frames(1);
    const int s = g.read(c, C::state);
    if (seen.empty() || seen.back() != s) seen.push_back(s);
  }
  ASSERT_EQ(faults(), "");
  const std::vector<int> chain = {11, 63, 4, 65};
  ASSERT_NE(std::search(seen.begin(), seen.end(), chain.begin(), chain.end()), seen.end())
      << ::testing::PrintToString(seen);
  EXPECT_EQ(std::find(seen.begin(), seen.end(), 13), seen.end()) << "it stayed calm";
  ASSERT_EQ(seen.back(), 7) << ::testing::PrintToString(seen);
  EXPECT_EQ(g.read(c, C::after_move_cb), sym::creature_flyer_touch);
  for (uint32_t i = 0; i < 3; i++) {
    const float d = std::fabs(g.read(c, C::target_offset[i]));
    EXPECT_TRUE(d >= 20.0f && d <= 40.0f) << "axis " << i << " drift " << d;
  }
}

// The carriable object: shown and let loose at once, it comes to rest at
// once (no speed) with the shared mover record sliding; shown again later
// and carried, by no one: it holds still with no contacts.
TEST_F(ActorsEventsTest, TheCarriableIsLetLooseAndLaterCarriedByNoOne) {
  namespace st = game::actor;
  const uint32_t c = controller(ev::kSlotCarriable);
  ASSERT_EQ(g.read(c, C::state), st::kCarriableResting);
  EXPECT_EQ(g.read(c, C::update_cb), sym::carriable_update);
  EXPECT_EQ(g.read(c, C::model_matrix_cb), sym::carriable_transform);
  const guest::Global<int8_t> response{game::actor::held_data::kCarryState};
  ASSERT_NE(response.get(g), st::kLooseSlides);
  run_frames(2);
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(g.read(c, C::state), st::kCarriableResting);
  EXPECT_EQ(response.get(g), st::kLooseSlides) << "it was loose";
  EXPECT_EQ(g.read(c, C::anim_id), testcart::level::kAnimIdle) << "its resting clip, as its descriptor gives it";
  EXPECT_EQ(g.read(c, C::after_move_cb), sym::func_0024BF64);
  for (int f = 0; f < 100 && g.read(c, C::state) == st::kCarriableResting; f++) run_frames(1);
  run_frames(1);
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(g.read(c, C::state), st::kCarriableCarried);
  EXPECT_EQ(response.get(g), st::kCarriedNoContacts);
  EXPECT_EQ(g.read(c, st::carriable::holder), 0u);
  EXPECT_EQ(g.read(c, C::anim_id), testcart::level::kAnimOpen) << "its carried clip";
  EXPECT_EQ(flags(ev::kSlotCarriable) & kShown, kShown);
}

// Broken by one event and shattered by another, crates with clips of their
// own stay in play on them and throw their debris (the shot's spark) where
// they stand; the shattered one keeps its bit clear.
TEST_F(ActorsEventsTest, TheCratesBreakAndShatterIntoDebris) {
  namespace st = game::actor;
  ASSERT_EQ(objects_of(testcart::combat::kShotSpark), 0);
  run_frames(2);
  ASSERT_EQ(faults(), "");
  const uint32_t broken = controller(ev::kSlotCrateBroken), shattered = controller(ev::kSlotCrateShattered);
  EXPECT_EQ(g.read(broken, C::state), 1);
  EXPECT_EQ(g.read(shattered, C::state), 2);
  for (uint32_t s : {ev::kSlotCrateBroken, ev::kSlotCrateShattered}) {
    EXPECT_EQ(flags(s) & st::kActorActive, st::kActorActive) << "slot " << s << " stays in play";
    EXPECT_EQ(g.read(controller(s), C::anim_id), testcart::level::kAnimOpen) << "slot " << s;
  }
  EXPECT_EQ(stored(ev::kLevelId, ev::kSlotCrateBroken), 1u);
  EXPECT_EQ(stored(ev::kLevelId, ev::kSlotCrateShattered), 0u);
  EXPECT_EQ(objects_of(testcart::combat::kShotSpark), 2) << "one piece of debris each";
}

}  // namespace
