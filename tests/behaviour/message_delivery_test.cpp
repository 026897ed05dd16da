// Message delivery: who receives a broadcast, in which order, with which
// arguments, and msg_send beside it.
#include <gtest/gtest.h>

#include <vector>

#include "game/behaviour/messages.h"
#include "game/behaviour/sym.h"
#include "game/records/behaviour/neighbour_records.h"
#include "game/records/game_state.h"
#include "game/records/world/world.h"
#include "tests/behaviour/support/messages.h"
#include "tests/behaviour/support/players.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::behaviour;
using behaviourtest::put_message;
using behaviourtest::RecordingHandler;
using game::world::World;
using game::kernel::GameState;
using V = std::vector<uint32_t>;

// SetUp registers these ids. Between them they cover neither flag, each flag alone and both flags,
// and kNoHandler sets both flags but has a null handler.
constexpr uint32_t kPlain = 1, kBroadcast = 2, kWholeArray = 3, kArrayOnly = 4, kNoHandler = 5;
constexpr uint32_t kOutside = 0x80380000;  // a record in neither the array nor the players
// The five words all differ, so a dropped, swapped or truncated one fails the comparison. The
// first two are the float bits of 1.0 and -100.0, and the last two have their top bit set.
const Payload kPayload = {0x3F800000, 0xC2C80000, 0x12345678, 0xFFFF8001, 0x80FF7F01};

// Four actors and two players stand behind one recording handler. A test broadcasts and then
// compares h.receivers(), which keeps the order of the calls, so the expected lists check the walk
// order as well as who was reached.
class MessageDeliveryTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    w = worldtest::build_world(g, {1, 12, 1, 4});
    // The players are built from w.end, so the world has to exist first.
    p = behaviourtest::build_players(g, 2, w.end).players;
    // The frame's list holds three actors in an order of its own; a fourth entry lies past its count.
    set_frame_list({a(2), a(0), a(3)});
    // set_frame_list wrote a count of 3, so a(1) may show up in a frame-list walk only if a test
    // puts it within the count.
    g.write(World::base, World::frame_actors[3], a(1));
    put_message(g, kPlain, h.addr(), 0);
    put_message(g, kBroadcast, h.addr(), kMessageBroadcast);
    put_message(g, kWholeArray, h.addr(), kMessageBroadcast | kMessageWholeArray);
    put_message(g, kArrayOnly, h.addr(), kMessageWholeArray);
    put_message(g, kNoHandler, 0, kMessageBroadcast | kMessageWholeArray);
  }
  uint32_t a(uint32_t i) const { return w.actor(i); }
  // Entries past the new count keep their old contents; only the count ends the list.
  void set_frame_list(const V& actors) {
    for (uint32_t i = 0; i < actors.size(); i++) g.write(World::base, World::frame_actors[i], actors[i]);
    g.write(World::base, World::frame_actor_count, static_cast<int32_t>(actors.size()));
  }
  // Forcing needs both a set pause_menus word and play mode. Passing another mode leaves the pause
  // word set but turns forcing off.
  void force(int32_t mode = game::kernel::kModePlay) {
    g.write(GameState::base, GameState::pause_menus, 1);
    g.write(GameState::base, GameState::mode, mode);
  }
  // A sender of 0 stands for the target itself.
  void broadcast(uint32_t target, uint32_t id, uint32_t sender = 0) {
    call_broadcast(g, Message{target, sender == 0 ? target : sender, id, kPayload});
  }

  worldtest::BuiltWorld w;
  V p;
  RecordingHandler h{fakes};
};

// A broadcast leaves out its target but not its sender: a(1) sends every message here and still
// appears in the whole-array lists. It is missing from the frame-list rows because it lies past
// that list's count. Without the broadcast flag the target is called even when it is in neither
// the array nor the players.
TEST_F(MessageDeliveryTest, ReceiversComeInWalkOrderThenPlayersInListOrder) {
  struct Case {
    const char* name;
    uint32_t id;
    int target;  // actor index, or -1 for a record outside
    V expected;
  };
  const Case cases[] = {
      {"no broadcast: the target alone", kPlain, 1, {a(1)}},
      {"no broadcast, target outside", kPlain, -1, {kOutside}},
      {"frame list without its target", kBroadcast, 0, {a(2), a(3), p[0], p[1]}},
      {"frame list, target outside", kBroadcast, -1, {a(2), a(0), a(3), p[0], p[1]}},
      {"whole array without its target", kWholeArray, 2, {a(0), a(1), a(3), p[0], p[1]}},
      {"whole array, target outside", kWholeArray, -1, {a(0), a(1), a(2), a(3), p[0], p[1]}},
      {"no handler", kNoHandler, -1, {}},
  };
  for (const Case& c : cases) {
    h.clear();
    const uint32_t target = c.target < 0 ? kOutside : a(static_cast<uint32_t>(c.target));
    broadcast(target, c.id, a(1));
    EXPECT_EQ(h.receivers(), c.expected) << c.name;
  }
}

// held and held_copy are records inside the Player, so the targets here are addresses within it.
// The player is left out when the target is its own address or its held record, while held_copy as
// target still lets that player receive.
TEST_F(MessageDeliveryTest, APlayerIsSkippedForItsBodyAndHeldItemButNotItsThirdActor) {
  struct Case {
    const char* name;
    uint32_t target;
    V expected;
  };
  const Case cases[] = {
      {"body", p[0], {a(0), a(1), a(2), a(3), p[1]}},
      {"held item", p[1] + game::player::Player::held, {a(0), a(1), a(2), a(3), p[0]}},
      {"third actor", p[0] + game::player::Player::held_copy, {a(0), a(1), a(2), a(3), p[0], p[1]}},
  };
  for (const Case& c : cases) {
    h.clear();
    broadcast(c.target, kWholeArray);
    EXPECT_EQ(h.receivers(), c.expected) << c.name;
  }
}

TEST_F(MessageDeliveryTest, TheArrayCountIsReadOnceButFrameListEntriesWhenReached) {
  // The callback runs in the middle of the walk and raises actor_count as calls are recorded. A
  // walk that read the count again would go on past a(3).
  h.then = [&](guest::Guest& gg, const Message&) {
    gg.write(World::base, World::actor_count, 4 + static_cast<int32_t>(h.calls().size()));
    gg.write(World::base, World::frame_actors[2], a(1));
  };
  broadcast(kOutside, kWholeArray);
  EXPECT_EQ(h.receivers(), (V{a(0), a(1), a(2), a(3), p[0], p[1]}));
  h.clear();
  broadcast(kOutside, kBroadcast);
  EXPECT_EQ(h.receivers(), (V{a(2), a(0), a(1), p[0], p[1]}));
}

// The first call replaces the table entry, so a(0) reaches the first handler and the other five
// receivers reach the second.
TEST_F(MessageDeliveryTest, TheHandlerIsReadAgainForEveryReceiver) {
  RecordingHandler second{fakes, behaviourtest::kHandlerBase + 0x100};
  // The new entry also has flags 0, which on its own would mean a message to the target alone.
  h.then = [&](guest::Guest& gg, const Message&) { put_message(gg, kWholeArray, second.addr(), 0); };
  broadcast(kOutside, kWholeArray);
  EXPECT_EQ(h.receivers(), (V{a(0)}));
  EXPECT_EQ(second.receivers(), (V{a(1), a(2), a(3), p[0], p[1]}))
      << "the flags were read once: the walk goes on as a broadcast";
}

// With forcing on, the whole-array flag alone decides: with it the message walks the array and the
// players, without it nobody is called. The target a(1) is still left out of the walk.
TEST_F(MessageDeliveryTest, ForcedBroadcastsTakeTheWholeArrayMessagesOnly) {
  struct Case {
    const char* name;
    uint32_t id;
    V expected;
  };
  const Case cases[] = {
      {"array flag alone becomes a broadcast", kArrayOnly, {a(0), a(2), a(3), p[0], p[1]}},
      {"both flags", kWholeArray, {a(0), a(2), a(3), p[0], p[1]}},
      {"a frame-list broadcast reaches nobody", kBroadcast, {}},
      {"a plain message reaches nobody, not even its target", kPlain, {}},
  };
  force();
  for (const Case& c : cases) {
    h.clear();
    broadcast(a(1), c.id);
    EXPECT_EQ(h.receivers(), c.expected) << c.name;
  }
  h.clear();
  // pause_menus is still 1 from the earlier call, so only the mode has changed and the plain
  // message reaches its target again.
  force(game::kernel::kModePlay - 1);
  broadcast(a(1), kPlain);
  EXPECT_EQ(h.receivers(), (V{a(1)})) << "pause menus outside play mode do not force";
}

// kWholeArray would reach many receivers as a broadcast, yet sending it gives exactly one call.
// Both send routines must behave alike, with forcing off and then on.
TEST_F(MessageDeliveryTest, SendCallsTheHandlerWhateverTheFlagsAndReturnsItsResult) {
  h.result = 0xDEADBEEF;
  for (const bool forced : {false, true}) {
    if (forced) force();
    for (const uint32_t routine : {sym::msg_send, sym::msg_send_alt}) {
      h.clear();
      const Message m{a(3), a(0), kWholeArray, kPayload};
      EXPECT_EQ(call_handler(g, routine, m), 0xDEADBEEFu) << forced;
      ASSERT_EQ(h.calls().size(), 1u) << forced;
      EXPECT_EQ(h.calls()[0].receiver, a(3));
      EXPECT_EQ(h.calls()[0].sender, a(0));
      EXPECT_EQ(h.calls()[0].id, kWholeArray);
      EXPECT_EQ(h.calls()[0].payload, kPayload);
      h.clear();
      // A null handler gives 0. h.result is still 0xDEADBEEF, so the 0 cannot have come from the
      // recording handler.
      EXPECT_EQ(call_handler(g, routine, Message{a(3), a(0), kNoHandler, kPayload}), 0u);
      EXPECT_TRUE(h.calls().empty());
    }
  }
}

// The three ids take the three delivery paths: target alone, frame list and whole array.
TEST_F(MessageDeliveryTest, EveryReceiverGetsTheSenderIdAndPayloadUnchanged) {
  for (const uint32_t id : {kPlain, kBroadcast, kWholeArray}) {
    h.clear();
    broadcast(a(1), id, kOutside);
    // Without this check an empty delivery would pass, because the loop below would have nothing
    // to compare.
    ASSERT_FALSE(h.calls().empty()) << id;
    for (const Message& m : h.calls()) {
      EXPECT_EQ(m.sender, kOutside) << id;
      EXPECT_EQ(m.id, id);
      EXPECT_EQ(m.payload, kPayload) << id;
    }
  }
}

}  // namespace
