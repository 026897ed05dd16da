// The level actor array builder over planar placements: the array and the
// World's actor fields, the voice speakers, the spawns of actors and
// players, the stored start, partners and the mode-12 flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/actor/actor_init.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/game_state.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/world/world.h"
#include "game/screen/view.h"
#include "game/sound/sym.h"
#include "game/world/level_lifecycle.h"
#include "game/world/sym.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::world;
using game::actor::Actor;
using game::actor::ActorPlacement;
using game::guest::call_guest;
using game::kernel::LoadRequest;
using game::kernel::MemHandle;
using worldtest::hex;
using C = game::actor::ActorStateController;
using D = game::actor::ActorDescriptor;
namespace ad = game::actor;

constexpr uint32_t kW = World::base;
constexpr uint32_t kRequest = 0x80300000;
constexpr uint32_t kHandle = 0x80300100, kNewHandle = 0x80300200;
// A block starts with two words, the record size and the record count, and the records follow at
// +8. The actor array at kArray has the same head, hence the 8 in the address helpers below.
constexpr uint32_t kPlacements = 0x80310000;
constexpr uint32_t kArray = 0x80320000;
constexpr uint32_t kDescriptors = 0x80380000;  // descriptor of placement type t at + 0x80 t
constexpr uint32_t kPlayers = 0x80390000;
constexpr uint32_t kScratch = 0x803A0000;
constexpr uint32_t kFloor = 0x80123450;

// What a test states about one placement. The kind and both flag words go into the placement's
// descriptor, and the position goes into the placement record.
struct Placed {
  int32_t kind;
  uint32_t desc_flags = 0;  // +0x04
  uint32_t flags14 = 0;     // +0x14
  std::array<float, 3> position{};
};

class LevelActorsTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    g.write(kRequest, LoadRequest::handle, kHandle);
    g.write(kHandle, MemHandle::data, kPlacements);
    // This value and the 7 below are leftovers that a load has to clear. Starting from zero would
    // hide a missing reset.
    g.write(game::screen::kRootView, game::screen::View::floor_surface, 0x1234u);
    g.write(kW, World::creature_round_robin, 7);
    // The heading limits are -1 and 1 and the scale is 1000, so the expected angles can be read
    // straight off: 0.5 becomes 500.
    lifecycle_data::kAngleMax.set(g, 1.0f);
    lifecycle_data::kAngleMin.set(g, -1.0f);
    lifecycle_data::kAngleToLevelUnits.set(g, 1000.0f);
    fake(sym::res_load_unpack, [this](guest::Guest& fg) {
      EXPECT_EQ(fg.a0(), kRequest);
      EXPECT_EQ(fg.a1(), 1u) << "kept in place";
      fg.set_v0(ready ? 1 : 0);
    });
    // The surface found for index 0 is the one handed to each actor and player spawn, which is why
    // kFloor appears in those log lines.
    fake(sym::world_surface, [](guest::Guest& fg) {
      EXPECT_EQ(fg.a1(), 0u);
      fg.set_v0(kFloor);
    });
    fake(sym::world_placement, [](guest::Guest& fg) { fg.set_v0(kDescriptors + 0x80 * fg.a1()); });
    // Records the requested size for the test to check, and returns no handle when the test has
    // set room to false.
    fake(sym::res_alloc_for_request, [this](guest::Guest& fg) {
      EXPECT_EQ(fg.a1(), kRequest);
      asked = fg.a2();
      if (!room) return fg.set_v0(0);
      fg.write(kNewHandle, MemHandle::data, kArray);
      fg.set_v0(kNewHandle);
    });
    fake(sym::res_replace, [this](guest::Guest& fg) { log.note("replace " + hex(fg.a2())); });
    fake(sym::voice_speakers_alloc,
         [this](guest::Guest& fg) { log.note("speakers " + hex(fg.a0()) + " " + std::to_string(fg.a1())); });
    // Logs the actor index next to the placement index, so a mismatch between the two arrays is
    // visible. The 8 skips the block head and 40 is the record size.
    fake(sym::actor_spawn_placement,
         [this](guest::Guest& fg, uint32_t a, uint32_t p, uint32_t triangles, guest::Unread) {
           log.note("spawn " + std::to_string(slot(a)) + " " + std::to_string((p - kPlacements - 8) / 40) + " " +
                    hex(triangles));
           for (uint32_t k = 0; k < 3; k++) fg.write(a, Actor::position[k], fg.read(p, ActorPlacement::position[k]));
           // The extra bit 0x1 lets the mode-12 test see that only the active bit is taken away.
           fg.write(a, Actor::flags, ad::kActorActive | 0x1u);
           fg.write(a + Actor::controller, C::owner, 0xDEADu);  // the partner pass clears it
         });
    // Logs the placement's fields as they are at the time of the call, which shows that a stored
    // start has been written into placement 0 before the players spawn.
    fake(sym::player_spawn_actors,
         [this](guest::Guest& fg, uint32_t player, uint32_t p, uint32_t level, guest::Unread) {
           log.note("player " + std::to_string((player - kPlayers) / game::player::Player::size) + " placement " +
                    std::to_string((p - kPlacements - 8) / 40) + " " + hex(level) + " start " +
                    std::to_string(fg.read(p, ActorPlacement::floor_index)) + " angle " +
                    std::to_string(fg.read(p, ActorPlacement::heading)) + " x " +
                    std::to_string(static_cast<int>(fg.read(p, ActorPlacement::position[0]))));
         });
    // The fake leaves the angle as it is, so headings such as 2.0 reach the limit check unchanged.
    fake(sym::angle_wrap, [this](guest::Guest& fg) { log.note("wrap " + hex(fg.a0())); });
  }
  // The inverse of actor(): turns a record address back into its index.
  int32_t slot(uint32_t actor) const { return static_cast<int32_t>((actor - kArray - 8) / Actor::size); }
  uint32_t actor(uint32_t i) const { return kArray + 8 + i * Actor::size; }
  uint32_t placement(uint32_t i) const { return kPlacements + 8 + i * ActorPlacement::size; }

  // Placement i of type i (its own descriptor), stored planar; its angle and start value from i.
  void place(const std::vector<Placed>& ps) {
    // Each record is first written whole to the scratch area and then spread out bytewise. Byte j
    // of record i goes to 8 + j * n + i, so with 5 records byte 2 of record 1 lands at 8 + 10 + 1
    // = 19. The load rearranges the block in place, so a test that loads again has to call this
    // first.
    const uint32_t n = static_cast<uint32_t>(ps.size());
    for (uint32_t i = 0; i < n; i++) {
      const uint32_t d = kDescriptors + 0x80 * i;
      g.write(d, D::kind, ps[i].kind);
      g.write(d, D::flags, ps[i].desc_flags);
      g.write(d, D::flags14, ps[i].flags14);
      const uint32_t r = kScratch + ActorPlacement::size * i;
      for (uint32_t k = 0; k < 3; k++) g.write(r, ActorPlacement::position[k], ps[i].position[k]);
      g.write(r, ActorPlacement::descriptor_index, static_cast<uint16_t>(i));
      g.write(r, ActorPlacement::floor_index, static_cast<uint16_t>(100 + i));
      g.write(r, ActorPlacement::heading, static_cast<int16_t>(10 + i));
    }
    g.write_u32(kPlacements, ActorPlacement::size);
    g.write_u32(kPlacements + 4, n);
    for (uint32_t i = 0; i < n; i++)
      for (uint32_t j = 0; j < ActorPlacement::size; j++)
        g.write_u8(kPlacements + 8 + j * n + i, g.u8(kScratch + ActorPlacement::size * i + j));
  }
  // Sets the number of player records, which is independent of how many player placements the
  // level has.
  void players(int n) {
    g.write(game::player::PlayerManager::base, game::player::PlayerManager::player_array, kPlayers);
    g.write(game::player::PlayerManager::base, game::player::PlayerManager::record_count, n);
  }
  void load() { call_guest(g, sym::level_actors_load, kW, kRequest); }

  tftest::CallLog log;
  // Switches for the two ways a load can fail: data that is not ready, and no memory for the
  // array.
  bool ready = true, room = true;
  uint32_t asked = 0;
};

TEST_F(LevelActorsTest, BuildsTheArraySpawnsTheActorsAndThePlayers) {
  place({{ad::kDescPlayer, 0, 0, {1, 0, 0}},
         {ad::kDescPlayer, ad::kDescVoice, 0, {2, 0, 0}},
         {ad::kDescCreature, 0, 0, {3, 0, 0}},
         {ad::kDescCreature, ad::kDescVoice | 0x4, 0, {4, 0, 0}},
         {ad::kDescKind13, ad::kDescVoice, 0, {5, 0, 0}}});
  players(2);
  load();
  // Five actors plus the two head words.
  EXPECT_EQ(asked, 5 * Actor::size + 8);
  EXPECT_EQ(g.u32(kArray), Actor::size);
  EXPECT_EQ(g.u32(kArray + 4), 5u);
  EXPECT_EQ(g.read(kW, World::actors), kArray + 8);
  EXPECT_EQ(g.read(kW, World::actor_count), 5);
  // The two player placements come first, so the first other actor is at index 2.
  EXPECT_EQ(g.read(kW, World::first_non_player), 2);
  for (uint32_t i = 0; i < 5; i++) {
    EXPECT_EQ(g.read(actor(i), Actor::descriptor), kDescriptors + 0x80 * i) << i;
    // Reads the block as ordinary consecutive records. This holds only if the load has turned the
    // planar bytes back in place.
    EXPECT_EQ(g.read(placement(i), ActorPlacement::position[0]), static_cast<float>(i + 1)) << "interleaved " << i;
    EXPECT_EQ(g.read(placement(i), ActorPlacement::heading), static_cast<int16_t>(10 + i)) << i;
  }
  EXPECT_EQ(g.read(actor(0), Actor::flags), 0u) << "players' records are not spawned here";
  // The speaker count is 33 plus one for each placement whose descriptor has the voice flag:
  // placements 1, 3 and 4 make 36. Both players start from placement 0, although placement 1 is a
  // player placement too. The replace comes last, after everything that reads the placements.
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{
                "speakers 800E9100 36", "spawn 2 2 " + hex(kFloor), "spawn 3 3 " + hex(kFloor),
                "spawn 4 4 " + hex(kFloor), "player 0 placement 0 " + hex(kFloor) + " start 100 angle 10 x 1",
                "player 1 placement 0 " + hex(kFloor) + " start 100 angle 10 x 1", "replace " + hex(kNewHandle)}));
  EXPECT_EQ(g.read(game::screen::kRootView, game::screen::View::floor_surface), 0u);
  EXPECT_EQ(g.read(kW, World::creature_round_robin), 0);
}

TEST_F(LevelActorsTest, TheStoredStartRewritesPlacementZero) {
  const struct {
    float heading;
    int16_t angle;
  } kCases[] = {{2.0f, 0x7FFF}, {-2.0f, -0x7FFF}, {0.5f, 500}, {-0.2509f, -250}, {1.0f, 1000}};
  for (const auto& c : kCases) {
    log.clear();
    // Laid out anew for each case, because the previous load has already rearranged the block and
    // overwritten placement 0.
    place({{ad::kDescPlayer}, {ad::kDescCreature}});
    players(1);
    g.write(kW, World::use_stored_start, 1);
    g.write(kW, World::stored_start_word, uint16_t{77});
    g.write(kW, World::stored_start_heading, c.heading);
    for (uint32_t k = 0; k < 3; k++) g.write(kW, World::stored_start_position[k], 40.0f + static_cast<float>(k));
    load();
    EXPECT_EQ(log.lines().at(0), "speakers 800E9100 33");
    EXPECT_EQ(log.lines().at(2), "wrap " + hex(kW + World::stored_start_heading.off)) << c.heading;
    EXPECT_EQ(log.lines().at(3),
              "player 0 placement 0 " + hex(kFloor) + " start 77 angle " + std::to_string(c.angle) + " x 40")
        << c.heading;
    EXPECT_EQ(g.read(placement(0), ActorPlacement::position[2]), 42.0f);
    EXPECT_EQ(g.read(placement(1), ActorPlacement::heading), 11) << "only placement 0";
  }
}

TEST_F(LevelActorsTest, PartnersAreTheStrictlyNearestOfTheirKind) {
  // Bits of the descriptor's second flag word: 0x2 marks an actor that wants a partner, 0x1 one
  // that can be chosen.
  const uint32_t kAsks = 0x2, kMay = 0x1;
  place({{ad::kDescPlayer},
         {ad::kDescCreature, 0, kAsks, {0, 0, 0}},           // 1: nearest of 3 and 4 (tied), 5 is nearer but of kind 12
         {ad::kDescCreature, 0, kAsks, {100, 0, 0}},         // 2: none of its kind may be a partner but itself
         {ad::kDescCreature, 0, kMay, {10, 0, 0}},           // 3
         {ad::kDescCreature, 0, kMay, {-10, 0, 0}},          // 4
         {ad::kDescCreature12, 0, kMay | kAsks, {1, 0, 0}},  // 5: itself only: none
         {ad::kDescCreature, 0, kMay, {0, 0, 9}},            // 6: asks nothing
         {ad::kDescKind13, 0, kMay | kAsks, {0, 0, 1}}});    // 7: not a creature kind
  g.write(kW, World::use_stored_start, 0);
  players(0);
  // Actor 2 is nearest to 3, and 1 to 6 (distance 9): strictly nearer than 3 and 4.
  load();
  // Actor 1 passes over 5, just 1 away but of another kind, and takes 6 at distance 9 over 3 and 4
  // at 10. Actor 2 takes 3 at distance 90. The rest must read 0 instead of the 0xDEAD the spawn
  // fake left, so the pass clears the field for actors without a partner too.
  const uint32_t kWant[] = {0, actor(6), actor(3), 0, 0, 0, 0, 0};
  // Starts at 1 because actor 0 is a player record, which the spawn fake does not touch.
  for (uint32_t i = 1; i < 8; i++) EXPECT_EQ(g.read(actor(i) + Actor::controller, C::owner), kWant[i]) << i;

  // Without 6: the tie between 3 and 4 keeps the lower index.
  place({{ad::kDescPlayer},
         {ad::kDescCreature, 0, kAsks, {0, 0, 0}},
         {ad::kDescCreature, 0, kMay, {10, 0, 0}},
         {ad::kDescCreature, 0, kMay, {-10, 0, 0}},
         {ad::kDescCreature, 0, kMay | kAsks, {-30, 0, 0}}});
  load();
  EXPECT_EQ(g.read(actor(1) + Actor::controller, C::owner), actor(2));
  // Actor 4 may be chosen itself and is at distance 0 from itself, so this also shows that an
  // actor is not its own partner. Actor 3 is 20 away and actor 2 is 40.
  EXPECT_EQ(g.read(actor(4) + Actor::controller, C::owner), actor(3));
}

TEST_F(LevelActorsTest, ModeTwelveTakesTheOrdinaryActorsOutOfPlay) {
  // Mode 13 is the control: the same level keeps its active bits there.
  for (const int32_t mode : {12, 13}) {
    place({{ad::kDescPlayer}, {ad::kDescCreature}, {ad::kDescBox}});
    g.write(game::kernel::GameState::base, game::kernel::GameState::mode, mode);
    load();
    // The 0x1 set by the spawn fake must remain in both modes.
    const uint32_t want = mode == 12 ? 0x1u : ad::kActorActive | 0x1u;
    EXPECT_EQ(g.read(actor(1), Actor::flags), want) << mode;
    EXPECT_EQ(g.read(actor(2), Actor::flags), want) << mode;
  }
}

TEST_F(LevelActorsTest, NoPlacementsSpawnNoPlayers) {
  place({});
  players(2);
  // A stored start is requested, yet there is no placement 0 to write it into. The log below has
  // no wrap line, so that step is skipped along with the players.
  g.write(kW, World::use_stored_start, 1);
  load();
  EXPECT_EQ(g.u32(kArray), Actor::size);
  EXPECT_EQ(g.u32(kArray + 4), 0u);
  // Even an empty level gets an array with a valid head, and the World's pointer goes just past
  // it.
  EXPECT_EQ(g.read(kW, World::actors), kArray + 8);
  EXPECT_EQ(g.read(kW, World::first_non_player), 0);
  EXPECT_EQ(g.read(kW, World::actor_count), 0);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"speakers 800E9100 33", "replace " + hex(kNewHandle)}));
}

TEST_F(LevelActorsTest, NoRoomOrNoDataBuildsNothing) {
  place({{ad::kDescPlayer}, {ad::kDescCreature}});
  players(1);
  room = false;
  load();
  // The request is still completed, with a null handle, and no speakers are set up.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"replace 00000000"}));
  EXPECT_EQ(g.read(kW, World::actors), 0u);
  EXPECT_EQ(g.read(kW, World::actor_count), 0);
  // The reset of this counter comes before the allocation, so it happens even when that fails.
  EXPECT_EQ(g.read(kW, World::creature_round_robin), 0);

  log.clear();
  ready = false;
  // With the data not ready the load returns before it touches anything, so this 7 must survive.
  g.write(kW, World::creature_round_robin, 7);
  load();
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(g.read(kW, World::creature_round_robin), 7);
}

}  // namespace
