// The spawn of a player's three actors.
#include <gtest/gtest.h>

#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/player/options_entry.h"
#include "game/records/player/player.h"
#include "game/records/world/world.h"
#include "tests/player/support/player_fixture.h"

namespace {

using game::actor::Actor;
using game::actor::ActorStateController;
using game::player::Player;
using game::guest::call_guest;
using namespace playertest;
using C = ActorStateController;

// Runs the guest's spawn routine on player 0 and checks the three actors embedded in the player
// record: the body at its start, the held actor, and a copy of the held one. The first test covers
// the callbacks, flags and scales written directly, and the other two cover where the descriptors
// come from when multi_player is set. Calls into other guest routines are logged or faked, so the
// results depend on the values each test plants.
constexpr uint32_t kPlacement = kMisc + 0x100, kLevel = 0x77, kDescriptor = kMisc + 0x200;

class SpawnTest : public PlayerTest {
 protected:
  uint32_t p = player(0);
  void spawn() { call_guest(g, sym::player_spawn_actors, p, kPlacement, kLevel, guest::unread); }
};

TEST_F(SpawnTest, CallbackWordsAndTheCopy) {
  g.write(p, Player::view, view(0));
  g.write(p, Player::control, 1);
  spawn();
  // Each actor carries its own controller at the same offset, so the held actor's is reached by
  // adding both offsets. The expected callbacks are raw guest addresses.
  const uint32_t bc = p + Actor::controller, hc = p + Player::held + Actor::controller;
  EXPECT_EQ(g.read(bc, C::draw_cb), 0x0022EB40u);
  EXPECT_EQ(g.read(bc, C::model_matrix_cb), 0x00219E48u);
  EXPECT_EQ(g.read(bc, C::part_matrix_cb), 0x00238A20u);
  EXPECT_EQ(g.read(bc, C::hit_hook), 0x0022D66Cu);
  EXPECT_EQ(g.read(bc, C::object_hit_cb), 0x00238AA0u);
  EXPECT_EQ(g.read(hc, C::model_matrix_cb), 0x00222FB8u);
  EXPECT_EQ(g.read(hc, C::hit_hook), 0x0022D66Cu);
  EXPECT_EQ(g.read(hc, C::object_hit_cb), 0x00238AA0u);
  EXPECT_EQ(g.read(bc, C::owner), p);
  // The held actor's owner is the player, not the held actor itself.
  EXPECT_EQ(g.read(hc, C::owner), p);
  EXPECT_EQ(g.read(hc, C::state_unsigned), 0xFF);
  EXPECT_EQ(g.read(p, Actor::flags), 0x8800000u);
  EXPECT_EQ(g.read(p + Player::held, Actor::flags), 0x10000000u);
  for (uint32_t i = 0; i < 3; i++) {
    EXPECT_EQ(g.read(p, Actor::scale[i]), values::kSpawnScale);
    EXPECT_EQ(g.read(p, Player::base_scale[i]), values::kSpawnScale);
  }
  // Every byte is compared, so a change to the held actor after the copy is taken would have to be
  // repeated in the copy.
  for (uint32_t i = 0; i < Actor::size; i++)
    ASSERT_EQ(g.u8(p + Player::held_copy + i), g.u8(p + Player::held + i)) << "byte " << i;
  EXPECT_EQ(calls({"actor_spawn_placement", "actor_set_state", "view_set_camera"}).size(), 4u);
  EXPECT_EQ(calls_named("actor_set_state").at(0),
            "actor_set_state " + hex(p + Player::held) + " " + hex(hc) + " 00000000");
  // Without multi_player being set, the spawn must not look up a placement.
  EXPECT_TRUE(calls_named("world_placement_find").empty());
}

TEST_F(SpawnTest, MultiPlayerTakesTheCharactersPlacementDescriptor) {
  game::player::multi_player.set(g, 1);
  g.write(p, Player::character, 7);
  result["world_placement_find"] = kDescriptor;
  spawn();
  EXPECT_EQ(calls_named("world_placement_find"),
            std::vector<std::string>{"world_placement_find " + hex(game::world::World::base) + " 0000000B 000000CF"});
  for (uint32_t a : {p, p + Player::held, p + Player::held_copy}) EXPECT_EQ(g.read(a, Actor::descriptor), kDescriptor);
}

TEST_F(SpawnTest, MultiPlayerWithoutADescriptorKeepsTheSpawnedOnes) {
  game::player::multi_player.set(g, 1);
  // Marking each actor with its own address plus one makes it visible later which actor a
  // descriptor was spawned for.
  fake(sym::actor_spawn_placement, [](guest::Guest& tg) { tg.write(tg.a0(), Actor::descriptor, tg.a0() + 1); });
  spawn();
  EXPECT_EQ(g.read(p, Actor::descriptor), p + 1);
  EXPECT_EQ(g.read(p + Player::held, Actor::descriptor), p + Player::held + 1);
  // The value carries the held actor's address, not the copy's, so the copy got its descriptor by
  // copying and not from a spawn of its own.
  EXPECT_EQ(g.read(p + Player::held_copy, Actor::descriptor), p + Player::held + 1);
}

}  // namespace
