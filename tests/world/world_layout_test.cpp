// The World's fields at the guest addresses other code quotes, and the
// builder that later tests start from.
#include <gtest/gtest.h>

#include "game/records/actor/actor.h"
#include "game/records/world/world.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/world_builder.h"

namespace {

using game::actor::Actor;
using game::actor::ActorDescriptor;
using game::world::World;

class WorldLayoutTest : public tftest::GuestTest {};

// Compares computed addresses with literal ones and reads no guest memory. A field inserted or
// resized in World shifts what follows it, so the first failing row helps to locate the change.
TEST_F(WorldLayoutTest, FieldsSitAtTheQuotedAddresses) {
  struct Case {
    const char* name;
    uint32_t addr;
    uint32_t expected;
  };
  const Case kCases[] = {
      {"matrix pool", World::at(World::matrix_pool), 0x800C4B5C},
      {"per-frame actor list", World::at(World::frame_actors.off), 0x800C5708},
      {"its count", World::at(World::frame_actor_count.off), 0x800C5908},
      {"creature round robin", World::at(World::creature_round_robin.off), 0x800C5994},
      {"world item pool", World::at(World::item_pool), 0x800C616C},
      {"spawned-actor pool", World::at(World::actor_pool), 0x800C619C},
      {"its active list", World::at(World::actor_pool_active.off), 0x800C61B8},
      {"destination key", World::at(World::destination_key.off), 0x800C62FC},
      {"episode", World::at(World::episode.off), 0x800C6200},
      {"end", World::at(World::size), 0x800C636C},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.addr, c.expected) << c.name;
  // The addresses above agree with this length: 0x800C5908 - 0x800C5708 is 0x200 bytes, or 128
  // words of 4 bytes. The second array has no such pair of rows, so its length is checked only
  // here.
  EXPECT_EQ(World::frame_actors.count, 128u);
  EXPECT_EQ(World::collidable.count, 512u);
}

// The four bytes differ, so the value read tells which byte of the word was reached: 4 is the last
// one and 1 the first.
TEST_F(WorldLayoutTest, Kind12CountLowByteIsTheWordsLastByte) {
  g.write(World::base, World::kind12_count, 0x01020304);
  EXPECT_EQ(g.read(World::base, World::kind12_count_low), 4);
  EXPECT_EQ(g.u8(World::at(World::kind12_count.off)), 1) << "big-endian word: its first byte is the high one";
}

// The list gives one number per actor. Two leading 11s put first_non_player at 2, the index of the
// actor built from 1.
TEST_F(WorldLayoutTest, BuilderLaysOutActorsAndDescriptors) {
  const auto w = worldtest::build_world(g, {11, 11, 1, 5});
  EXPECT_EQ(g.read(World::base, World::actors), w.actors);
  EXPECT_EQ(g.read(World::base, World::actor_count), 4);
  EXPECT_EQ(g.read(World::base, World::first_non_player), 2);
  // The table starts with its entry count, followed by one offset per entry, counted from the
  // table's own start. Entry 2 is therefore the word at table + 12.
  const uint32_t table = g.read(World::base, World::descriptors);
  EXPECT_EQ(g.u32(table), 4u);
  for (uint32_t i = 0; i < 4; i++) {
    const uint32_t a = w.actor(i);
    EXPECT_EQ(a, w.actors + i * 872);
    // This kind is 1 for all four actors. The numbers passed to the builder end up in the
    // descriptors, as the check of descriptor 3 against 5 shows.
    EXPECT_EQ(g.read(a, Actor::kind), 1);
    EXPECT_EQ(g.read(a, Actor::descriptor), table + g.u32(table + 4 + 4 * i)) << "entry i of the table";
    EXPECT_EQ(g.read(a, Actor::flags), 0x108000u);
    EXPECT_EQ(g.read(a, Actor::position[0]), 10.0f * i);
  }
  EXPECT_EQ(g.read(w.descriptors[3], ActorDescriptor::kind), 5);
  EXPECT_EQ(w.controller(2), w.actor(2) + 0x168);
  // Actor 3 starts 2616 bytes into the array, so the used space reaches at least 3488 bytes.
  EXPECT_GE(w.end, w.actor(3) + 872);
}

// In {1, 11} the 11 comes after another kind and does not count, which leaves the index at 0. The
// empty list is built over the first world and must bring the actor count back to 0.
TEST_F(WorldLayoutTest, BuilderCountsOnlyLeadingPlayers) {
  worldtest::build_world(g, {1, 11});
  EXPECT_EQ(g.read(World::base, World::first_non_player), 0);
  worldtest::build_world(g, {});
  EXPECT_EQ(g.read(World::base, World::actor_count), 0);
  EXPECT_EQ(g.read(World::base, World::first_non_player), 0);
}

}  // namespace
