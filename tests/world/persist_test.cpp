// Persistence bits and group countdown bytes, on a store of three levels of
// four categories whose bit arrays all differ.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/guest/call.h"
#include "game/records/world/world.h"
#include "game/world/persist.h"
#include "game/world/placement_event.h"
#include "game/world/sym.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/level_data_builder.h"
#include "tests/world/support/world_builder.h"

namespace {

using game::world::PlacementEvent;
using game::world::World;
using game::guest::call_guest;

constexpr uint32_t W = World::base;
// Four bytes give each bit array 32 bits, so the rows below may use indices 0 to 31. The current
// level is the middle one, which leaves a level on either side for a wrong address to land in.
constexpr int32_t kLevels = 3, kCurrentLevel = 1, kArrayBytes = 4, kGroups = 8;
constexpr uint32_t kActors = 3;
constexpr uint32_t kItem = 0x80280000, kEvent = 0x80280400;  // a world item and a PlacementEvent
// Bit 19 lies in byte 2 of its array under mask 0x08: 19 / 8 = 2, 19 % 8 = 3.
constexpr uint16_t kItemIndex = 19;
// Bit 12 lies in byte 1 under mask 0x10, away from the item's bit 19.
constexpr uint8_t kEventBit = 12;

// The sum is cut to eight bits: level 1, category 2, byte 3 gives 37 * 6 + 33 + 90 = 345, stored
// as 89. As 37 is odd, the first bytes of the twelve arrays all differ, so a read from the wrong
// array does not look like the right one.
uint8_t initial_bits(uint32_t level, uint32_t category, uint32_t byte) {
  return static_cast<uint8_t>(37 * (4 * level + category) + 11 * byte + 0x5A);
}

// Fixture with three creature actors and a filled store. Its helpers work on guest memory
// directly, so the expected state never comes from the functions under test.
class PersistTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    w = worldtest::build_world(g, std::vector<int32_t>(kActors, game::actor::kDescCreature));
    // The arena starts where the world's data ends, so the store cannot overlap the actors.
    worldtest::GuestArena arena(w.end);
    // Group byte i starts as 3 * i: group 4 holds 12 and group 5 holds 15, so neighbouring
    // counters can be told apart.
    store = worldtest::build_persist_store(g, arena, kLevels, kArrayBytes, initial_bits, kGroups,
                                           [](uint32_t i) { return static_cast<uint8_t>(i * 3); });
    // Functions that take no level argument work on this level, so it must be set before they are
    // called.
    g.write(W, World::level_id, kCurrentLevel);
    g.write(kItem, game::world::kPlacementIndex, kItemIndex);
    g.write(kEvent, PlacementEvent::persist_bit, kEventBit);
  }

  // Element i is the byte at store.begin + i. restore() and changed() rely on that order, and the
  // range takes in the group bytes as well as the bit arrays.
  std::vector<uint8_t> snapshot() const {
    std::vector<uint8_t> bytes;
    for (uint32_t a = store.begin; a < store.end; a++) bytes.push_back(g.u8(a));
    return bytes;
  }
  void restore(const std::vector<uint8_t>& bytes) {
    for (uint32_t i = 0; i < bytes.size(); i++) g.write_u8(store.begin + i, bytes[i]);
  }
  // Addresses of the store's bytes that differ from before.
  std::vector<uint32_t> changed(const std::vector<uint8_t>& before) const {
    // Addresses come out in ascending order, so a test that expects one changed byte can compare
    // with a one-element vector.
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < before.size(); i++)
      if (g.u8(store.begin + i) != before[i]) out.push_back(store.begin + i);
    return out;
  }
  // The parameters go category first, but the array table is indexed by level first. Index 13
  // gives byte 1; the index must not be negative.
  uint32_t byte_of(int32_t category, int32_t level, int32_t index) const {
    return store.arrays[level][category] + static_cast<uint32_t>(index / 8);
  }
  // Bits count from the low end of the byte: index 13 gives 1 << 5 = 0x20.
  static uint8_t mask_of(int32_t index) { return static_cast<uint8_t>(1u << (index % 8)); }
  // Reads the byte, alters one bit and writes it back, so the seven other bits keep their pattern.
  void set_bit(int32_t category, int32_t level, int32_t index, bool on) {
    const uint32_t b = byte_of(category, level, index);
    g.write_u8(b, static_cast<uint8_t>(on ? g.u8(b) | mask_of(index) : g.u8(b) & ~mask_of(index)));
  }

  worldtest::BuiltWorld w;
  worldtest::BuiltPersistStore store;
};

// Chooses the check for a row: test expects 0 or 1 and an untouched store, write expects one
// changed byte, address expects the start of a bit array.
enum class Op { test, write, address };

// One function with the bit it must reach. Category, level and index state the expectation on
// their own; the arguments inside call are written out separately, so a function with another
// argument order still has to hit the stated bit.
struct Row {
  const char* name;
  Op op;
  int32_t category, level, index;
  // The value matters to write rows alone. Their functions give no result, so the lambda returns 0
  // and the loop ignores it.
  std::function<uint32_t(guest::Guest&, const worldtest::BuiltWorld&, int32_t value)> call;
};

TEST_F(PersistTest, EveryOperationReachesItsOwnBit) {
  using G = guest::Guest;
  using B = worldtest::BuiltWorld;
  // Rows whose call passes no level expect kCurrentLevel. Actor rows expect the actor's slot
  // number as the index, so actor 2 has bit 2. The item and event rows take the index from the
  // field written in SetUp.
  const Row kRows[] = {
      {"persist_bit_test", Op::test, 1, kCurrentLevel, 2,
       [](G& g, const B& w, int32_t) { return call_guest<uint32_t>(g, sym::persist_bit_test, W, w.actor(2)); }},
      {"persist_bit_set", Op::write, 1, kCurrentLevel, 2,
       [](G& g, const B& w, int32_t v) {
         call_guest(g, sym::persist_bit_set, W, w.actor(2), v);
         return 0u;  // no result
       }},
      {"persist_bit_write", Op::write, 1, 2, 13,
       [](G& g, const B&, int32_t v) {
         call_guest(g, sym::persist_bit_write, W, 2, 13, v);
         return 0u;  // no result
       }},
      {"persist_actor_test_level", Op::test, 1, 0, 9,
       [](G& g, const B&, int32_t) { return call_guest<uint32_t>(g, sym::persist_actor_test_level, W, 0, 9); }},
      {"persist_flag_write_level", Op::write, 0, 2, 21,
       [](G& g, const B&, int32_t v) {
         call_guest(g, sym::persist_flag_write_level, W, 2, 21, v);
         return 0u;  // no result
       }},
      {"persist_flag_write", Op::write, 0, kCurrentLevel, 5,
       [](G& g, const B&, int32_t v) {
         call_guest(g, sym::persist_flag_write, W, 5, v);
         return 0u;  // no result
       }},
      {"persist_flag_test", Op::test, 0, kCurrentLevel, 30,
       [](G& g, const B&, int32_t) { return call_guest<uint32_t>(g, sym::persist_flag_test, W, 30); }},
      {"persist_flag_test_level", Op::test, 0, 0, 17,
       [](G& g, const B&, int32_t) { return call_guest<uint32_t>(g, sym::persist_flag_test_level, W, 0, 17); }},
      {"persist_placement_write_level", Op::write, 2, 0, 6,
       [](G& g, const B&, int32_t v) {
         call_guest(g, sym::persist_placement_write_level, W, 0, 6, v);
         return 0u;  // no result
       }},
      {"persist_placement_bit_write", Op::write, 2, kCurrentLevel, kItemIndex,
       [](G& g, const B&, int32_t v) {
         call_guest(g, sym::persist_placement_bit_write, W, kItem, v);
         return 0u;  // no result
       }},
      {"persist_placement_bit_test", Op::test, 2, kCurrentLevel, kItemIndex,
       [](G& g, const B&, int32_t) { return call_guest<uint32_t>(g, sym::persist_placement_bit_test, W, kItem); }},
      {"persist_placement_test_level", Op::test, 2, 2, 26,
       [](G& g, const B&, int32_t) { return call_guest<uint32_t>(g, sym::persist_placement_test_level, W, 2, 26); }},
      {"persist_event_write_level", Op::write, 3, 2, 3,
       [](G& g, const B&, int32_t v) {
         call_guest(g, sym::persist_event_write_level, W, 2, 3, v);
         return 0u;  // no result
       }},
      {"persist_event_bit_write", Op::write, 3, kCurrentLevel, kEventBit,
       [](G& g, const B&, int32_t v) {
         call_guest(g, sym::persist_event_bit_write, W, kEvent, v);
         return 0u;  // no result
       }},
      {"persist_event_bit_test", Op::test, 3, kCurrentLevel, kEventBit,
       [](G& g, const B&, int32_t) { return call_guest<uint32_t>(g, sym::persist_event_bit_test, W, kEvent); }},
      {"persist_event_test_level", Op::test, 3, 0, 31,
       [](G& g, const B&, int32_t) { return call_guest<uint32_t>(g, sym::persist_event_test_level, W, 0, 31); }},
      // Category before level.
      {"persist_bits_get", Op::address, 3, 2, 0,
       [](G& g, const B&, int32_t) { return call_guest<uint32_t>(g, sym::persist_bits_get, W, 3, 2); }},
      {"persist_bit_write_any", Op::write, 2, 0, 10,
       [](G& g, const B&, int32_t v) {
         // Category 2, level 0 and index 10 all differ, so any two arguments exchanged would reach
         // another bit.
         call_guest(g, sym::persist_bit_write_any, W, 2, 0, 10, v);
         return 0u;  // no result
       }},
      {"persist_bit_test_any", Op::test, 1, 2, 28,
       [](G& g, const B&, int32_t) { return call_guest<uint32_t>(g, sym::persist_bit_test_any, W, 1, 2, 28); }},
  };
  const std::vector<uint8_t> pristine = snapshot();
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    const uint32_t byte = byte_of(r.category, r.level, r.index);
    // Both states are tried, so a function that gives or writes a constant fails in one of the two
    // rounds.
    for (const bool on : {true, false}) {
      // Starting from the same bytes keeps one row's writes out of the next row's comparison.
      restore(pristine);
      switch (r.op) {
        case Op::address: {
          EXPECT_EQ(r.call(g, w, 0), store.arrays[r.level][r.category]);
          EXPECT_TRUE(changed(pristine).empty());
          break;
        }
        case Op::test: {
          set_bit(r.category, r.level, r.index, on);
          // Taken after set_bit(), so that the test's own preparation does not count as a change.
          const std::vector<uint8_t> before = snapshot();
          EXPECT_EQ(r.call(g, w, 0), on ? 1u : 0u);
          EXPECT_TRUE(changed(before).empty());
          break;
        }
        case Op::write: {
          set_bit(r.category, r.level, r.index, !on);  // so that the write shows
          const std::vector<uint8_t> before = snapshot();
          r.call(g, w, on ? 1 : 0);
          // The bit began in the opposite state, so its byte must differ, and a write that strayed
          // into another byte would add a second address.
          EXPECT_EQ(changed(before), std::vector<uint32_t>{byte});
          // This looks at the target bit alone; BitLayoutAndWrittenValues compares the whole byte.
          EXPECT_EQ(g.u8(byte) & mask_of(r.index), on ? mask_of(r.index) : 0);
          break;
        }
      }
    }
  }
}

// Byte and mask are written out by hand here, so the bit order is checked without byte_of() and
// mask_of(). Any nonzero value sets a bit and 0 clears it.
TEST_F(PersistTest, BitLayoutAndWrittenValues) {
  struct Case {
    const char* name;
    int32_t index;
    int32_t value;
    int32_t byte;
    uint8_t mask;
  };
  const Case kCases[] = {
      {"index 8 is bit 0 of the second byte", 8, 1, 1, 0x01},
      {"index 7 is the top bit of the first", 7, 1, 0, 0x80},
      {"value 2 sets like 1", 14, 2, 1, 0x40},
      {"a negative value sets", 15, -1, 1, 0x80},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const uint32_t byte = store.arrays[kCurrentLevel][0] + static_cast<uint32_t>(c.byte);
    // All bits but the target start as 1. For index 14 the byte goes from 0xBF to 0xFF and back to
    // 0xBF, so a write that disturbs a neighbouring bit shows.
    g.write_u8(byte, static_cast<uint8_t>(~c.mask));
    call_guest(g, sym::persist_flag_write, W, c.index, c.value);
    EXPECT_EQ(g.u8(byte), 0xFF);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::persist_flag_test, W, c.index), 1u);
    call_guest(g, sym::persist_flag_write, W, c.index, 0);
    EXPECT_EQ(g.u8(byte), static_cast<uint8_t>(~c.mask)) << "0 clears";
  }
  // The same write twice changes nothing the second time.
  call_guest(g, sym::persist_flag_write, W, 3, 1);
  // The snapshot follows the first write, so the comparison covers the repeated one alone. A write
  // that toggled the bit would fail here.
  const std::vector<uint8_t> once = snapshot();
  call_guest(g, sym::persist_flag_write, W, 3, 1);
  EXPECT_TRUE(changed(once).empty());
  call_guest(g, sym::persist_flag_write, W, 3, 0);
  const std::vector<uint8_t> cleared = snapshot();
  call_guest(g, sym::persist_flag_write, W, 3, 0);
  EXPECT_TRUE(changed(cleared).empty());
}

TEST_F(PersistTest, OnlyActorsInsideTheArrayHaveABit) {
  // Actor 2 is the highest slot in use, the inner edge of the accepted range.
  const uint32_t last = w.actor(kActors - 1);
  set_bit(1, kCurrentLevel, kActors - 1, true);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::persist_bit_test, W, last), 1u) << "the last slot";
  call_guest(g, sym::persist_bit_set, W, last, 0);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::persist_bit_test, W, last), 0u);

  // Every bit set, so that a test reading anything would give 1.
  for (uint32_t l = 0; l < kLevels; l++)
    for (uint32_t c = 0; c < 4; c++)
      for (uint32_t b = 0; b < kArrayBytes; b++) g.write_u8(store.arrays[l][c] + b, 0xFF);
  struct Case {
    const char* name;
    uint32_t actor;
  };
  // The last address catches a range check made after the division: -1 divided by the record size
  // rounds to 0, which would pass for actor 0.
  const Case kOutside[] = {
      {"one record past the last", last + game::actor::Actor::size},
      {"below the base", w.actors - game::actor::Actor::size},
      {"one byte below the base", w.actors - 1},
  };
  for (const Case& c : kOutside) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::persist_bit_test, W, c.actor), 0u);
    const std::vector<uint8_t> before = snapshot();
    // Clearing is the write that would show, since the loop above left all array bits set.
    call_guest(g, sym::persist_bit_set, W, c.actor, 0);
    EXPECT_TRUE(changed(before).empty());
  }
}

TEST_F(PersistTest, GroupCountdownBytes) {
  const uint32_t group = 5;
  // The group number is a plain byte offset from the start of the group bytes, without scaling.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::persist_group_count_ptr, W, group), store.groups + group);
  // Starting from 1 lets a single decrement reach the zero that persist_group_count_zero reports.
  g.write_u8(store.groups + group, 1);
  std::vector<uint8_t> before = snapshot();
  call_guest(g, sym::persist_group_count_decrement, W, group);
  EXPECT_EQ(changed(before), std::vector<uint32_t>{store.groups + group});
  EXPECT_EQ(g.u8(store.groups + group), 0);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::persist_group_count_zero, W, group), 1u);

  // There is no stop at zero: one more decrement gives 255, after which the group no longer counts
  // as zero.
  call_guest(g, sym::persist_group_count_decrement, W, group);
  EXPECT_EQ(g.u8(store.groups + group), 255) << "0 wraps";
  EXPECT_EQ(call_guest<uint32_t>(g, sym::persist_group_count_zero, W, group), 0u);
  // Group 4 must still hold 4 * 3 = 12, so neither the decrements nor the wrap reached the byte
  // before.
  EXPECT_EQ(g.u8(store.groups + group - 1), (group - 1) * 3) << "the neighbour";
}

}  // namespace
