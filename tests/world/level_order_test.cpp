// Level codes, the level order, the variant pick, the level requests and
// the start points.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/records/world/start_point.h"
#include "game/records/world/world.h"
#include "game/world/level_order.h"
#include "game/world/sym.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/level_data_builder.h"

namespace {

using namespace game::world;
using game::guest::call_guest;
namespace lo = level_order;

constexpr uint32_t kW = World::base;

// Fixture for level selection: scripted random numbers, order and variant tables whose values
// reveal their index, and a block of start points. Calls go to the real guest routines, and only
// rand_next is faked.
class LevelOrderTest : public tftest::GuestTest {
 protected:
  // rand_next returns the scripted values in turn.
  void script_random(std::vector<int32_t> values) {
    // Replaces what an earlier script left over. The fake takes from the front without a check, so
    // a script must hold at least as many values as the code under test draws.
    randoms.assign(values.begin(), values.end());
    fake(sym::rand_next, [this](guest::Guest& fg) {
      fg.set_v0(static_cast<uint32_t>(randoms.front()));
      randoms.pop_front();
    });
  }
  void fill_tables() {
    for (int32_t i = 0; i < lo::kEntries; i++) {
      // Entry 17 of the order reads 11700 and entry 17 of the variants -117, so a returned value
      // tells which entry was read.
      g.write_s16(lo::kOrderTable + 2u * i, static_cast<int16_t>(10000 + 100 * i));
      g.write_s16(lo::kVariantTable + 2u * i, static_cast<int16_t>(-100 - i));
    }
    // An ended order has index -1, and using that as a plain index would read this halfword.
    g.write_s16(lo::kOrderTable - 2, 0x7777);  // in front of the table: never a code
  }
  // Start points: keys in order, record i at x = i, level id 100 + i.
  void put_start_points(const std::vector<int32_t>& keys) {
    worldtest::GuestArena arena(0x80280000);
    const uint32_t n = static_cast<uint32_t>(keys.size());
    // Entry 0 holds the keys and entry 1 the records, matched by position: key i belongs to record
    // i.
    const uint32_t block =
        worldtest::put_offset_block(g, arena,
                                    {[&](guest::Guest& gg, worldtest::GuestArena& a) {
                                       const uint32_t t = a.take(gg, 8 + 4 * n);
                                       gg.write_u32(t, 4);
                                       gg.write_u32(t + 4, n);
                                       for (uint32_t i = 0; i < n; i++) gg.write_s32(t + 8 + 4 * i, keys[i]);
                                     },
                                     [&](guest::Guest& gg, worldtest::GuestArena& a) {
                                       const uint32_t t = a.take(gg, 8 + StartPoint::size * n);
                                       gg.write_u32(t, StartPoint::size);
                                       gg.write_u32(t + 4, n);
                                       // Kept for the tests, since the find returns the address of
                                       // record 0 for any key present and gives the position apart
                                       // from it.
                                       records = t + 8;
                                       for (uint32_t i = 0; i < n; i++) {
                                         const uint32_t r = records + StartPoint::size * i;
                                         gg.write(r, StartPoint::position[0], static_cast<float>(i));
                                         gg.write(r, StartPoint::position[1], 2.5f);
                                         gg.write(r, StartPoint::position[2], -1.0f);
                                         gg.write(r, StartPoint::heading, 0.25f);
                                         gg.write(r, StartPoint::level, static_cast<int16_t>(100 + i));
                                         gg.write(r, StartPoint::surface, static_cast<int16_t>(7));
                                       }
                                     }});
    g.write(kW, World::start_points, block);
  }
  std::deque<int32_t> randoms;
  uint32_t records = 0;
};

TEST_F(LevelOrderTest, CodesSelectEpisodeAndStage) {
  // Codes do not map evenly: 10400 falls back to stage 1 of episode 1, and 11300 gives stage 3
  // just as 11200 does. A code that is not listed, such as 10050, gives 0 for both.
  struct Case {
    int32_t code;
    uint32_t episode, stage;
  } const kCases[] = {
      {10000, 1, 1}, {10100, 1, 2}, {10200, 1, 3}, {10300, 1, 4}, {10400, 1, 1}, {11000, 2, 1},
      {11100, 2, 2}, {11200, 2, 3}, {11300, 2, 3}, {12000, 3, 1}, {12100, 3, 2}, {12200, 3, 3},
      {12300, 3, 4}, {13000, 4, 1}, {13100, 4, 2}, {13200, 4, 3}, {13300, 4, 3}, {14000, 5, 1},
      {14100, 5, 2}, {14200, 5, 3}, {10050, 0, 0}, {500, 0, 0},
  };
  for (const Case& c : kCases) {
    // Written again for each case, as the call before has replaced the episode; a fixed 9 shows
    // that the old value is saved, even when the code is unknown.
    g.write(kW, World::episode, 9u);
    call_guest(g, sym::level_select_by_code, kW, c.code);
    EXPECT_EQ(g.read(kW, World::episode), c.episode) << c.code;
    EXPECT_EQ(g.read(kW, World::stage), c.stage) << c.code;
    EXPECT_EQ(g.read(kW, World::previous_episode), 9u) << c.code;
  }
}

TEST_F(LevelOrderTest, AZeroEpisodeIsNotSaved) {
  g.write(kW, World::previous_episode, 4u);
  g.write(kW, World::episode, 0u);
  // The episode is 0 at this point, so the saved 4 stays. The call itself sets episode 3, which
  // the next selection then saves.
  call_guest(g, sym::level_select_by_code, kW, 12100);
  EXPECT_EQ(g.read(kW, World::previous_episode), 4u);
  call_guest(g, sym::level_select_by_code, kW, 13000);
  EXPECT_EQ(g.read(kW, World::previous_episode), 3u);
}

TEST_F(LevelOrderTest, TheOrderWalksToItsEndAndStartsAgain) {
  fill_tables();
  g.write(kW, World::level_order_index, 0);
  // The index moves before the read, so from 0 the first result is entry 1, 10100, and sixteen
  // steps end at entry 16, 11600.
  for (int32_t i = 1; i <= 16; i++) {
    EXPECT_EQ(call_guest<int32_t>(g, sym::level_order_next, kW), 10000 + 100 * i);
    EXPECT_EQ(g.read(kW, World::destination_key), static_cast<uint32_t>(10000 + 100 * i));
    EXPECT_EQ(call_guest<int32_t>(g, sym::level_order_current, kW), 10000 + 100 * i);
  }
  // A stray value, so that the key's return to 0 at the end of the order cannot be missed.
  g.write(kW, World::destination_key, 1234u);
  EXPECT_EQ(call_guest<int32_t>(g, sym::level_order_next, kW), 0) << "the seventeenth call ends the order";
  EXPECT_EQ(g.read(kW, World::level_order_index), -1);
  EXPECT_EQ(g.read(kW, World::destination_key), 0u);
  // Asking for the current entry at index -1 gives 0 and does not restart the order. Only the next
  // step does, from -1 to entry 0.
  EXPECT_EQ(call_guest<int32_t>(g, sym::level_order_current, kW), 0);
  EXPECT_EQ(call_guest<int32_t>(g, sym::level_order_next, kW), 10000);
  EXPECT_EQ(g.read(kW, World::level_order_index), 0);
}

TEST_F(LevelOrderTest, CurrentAcceptsTheLastEntryAndRestartsPastIt) {
  fill_tables();
  // The two routines have different limits: the current entry may be 17, and 18 resets the index
  // to 0, while a step from 16 already ends the order.
  g.write(kW, World::level_order_index, 17);
  EXPECT_EQ(call_guest<int32_t>(g, sym::level_order_current, kW), 11700);
  g.write(kW, World::level_order_index, 18);
  EXPECT_EQ(call_guest<int32_t>(g, sym::level_order_current, kW), 10000);
  EXPECT_EQ(g.read(kW, World::level_order_index), 0);
  g.write(kW, World::level_order_index, 16);
  g.write(kW, World::destination_key, 77u);
  EXPECT_EQ(call_guest<int32_t>(g, sym::level_order_next, kW), 0) << "17 is never reached by the walk";
}

TEST_F(LevelOrderTest, VariantPick) {
  fill_tables();
  struct Case {
    int32_t v;
    int32_t random;  // rand_next's value for v = -1
    // A v from 0 to 17 is used as it is, and one outside falls back to 0. Only -1 draws, modulo
    // 17: 33 gives 16 and 35 gives 1, so entry 17 can be asked for but never drawn.
    uint32_t index;
  } const kCases[] = {
      {5, 0, 5},    {17, 0, 17}, {18, 0, 0},   {1000, 0, 0}, {-7, 0, 0},
      {-1, 16, 16}, {-1, 17, 0}, {-1, 33, 16}, {-1, 35, 1},
  };
  for (const Case& c : kCases) {
    script_random({c.random});
    EXPECT_EQ(call_guest<int32_t>(g, sym::level_variant_pick, kW, c.v), -100 - static_cast<int32_t>(c.index))
        << c.v << " " << c.random;
    EXPECT_EQ(g.read(kW, World::level_variant), c.index);
    EXPECT_EQ(call_guest<int32_t>(g, sym::level_variant_value, kW), -100 - static_cast<int32_t>(c.index));
    // One value is scripted for every case, so a value left over means that no draw was made.
    EXPECT_EQ(randoms.size(), c.v == -1 ? 0u : 1u) << "rand_next only for a random pick";
  }
}

TEST_F(LevelOrderTest, LevelAndTransitionRequests) {
  // Nonzero start values, so that the clearing done by world_set_level can be seen.
  g.write(kW, World::transition_kind, 5);
  g.write(kW, World::use_stored_start, 1);
  call_guest(g, sym::world_set_level, kW, 4);
  EXPECT_EQ(g.read(kW, World::level_id), 4);
  EXPECT_EQ(g.read(kW, World::transition_state), 3);
  EXPECT_EQ(g.read(kW, World::transition_kind), 0);
  EXPECT_EQ(g.read(kW, World::use_stored_start), 0);

  // Set again because the call above cleared it; a transition request must leave it alone, along
  // with the level id.
  g.write(kW, World::use_stored_start, 1);
  call_guest(g, sym::world_set_mode_params, kW, 11200, 2);
  EXPECT_EQ(g.read(kW, World::requested_key), 11200u);
  EXPECT_EQ(g.read(kW, World::transition_kind), 2);
  EXPECT_EQ(g.read(kW, World::transition_state), 1);
  EXPECT_EQ(g.read(kW, World::use_stored_start), 1);
  EXPECT_EQ(g.read(kW, World::level_id), 4);
}

TEST_F(LevelOrderTest, StartPointsFindTheRunOfAKey) {
  // Equal keys stand next to each other, and the find reports such a run by its first and last
  // index, both inclusive: 1 and 3 for 10100, 4 and 4 for the single 12000.
  put_start_points({10000, 10100, 10100, 10100, 12000});
  constexpr uint32_t kOut = 0x80300000;
  g.write_s32(kOut, -5);
  g.write_s32(kOut + 4, -5);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_start_points_find, kW, 10100, kOut, kOut + 4), records);
  EXPECT_EQ(g.s32(kOut), 1);
  EXPECT_EQ(g.s32(kOut + 4), 3);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_start_points_find, kW, 12000, kOut, kOut + 4), records);
  EXPECT_EQ(g.s32(kOut), 4);
  EXPECT_EQ(g.s32(kOut + 4), 4);
  // Reset to a value that is no index, to show that a key without a run returns 0 and writes
  // neither output.
  g.write_s32(kOut, -5);
  g.write_s32(kOut + 4, -5);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_start_points_find, kW, 11000, kOut, kOut + 4), 0u);
  EXPECT_EQ(g.s32(kOut), -5);
  EXPECT_EQ(g.s32(kOut + 4), -5);
}

TEST_F(LevelOrderTest, APickChoosesByTheRandomValueModuloTheRun) {
  put_start_points({10000, 10100, 10100, 10100, 12000});
  constexpr uint32_t kOut = 0x80300000;
  // The index is the first of the run plus random % length: for 10100 the value 8 gives 1 + 8 % 3
  // = 3. A run of one ignores the value, so 12345 still gives 0.
  struct Case {
    int32_t key, random, index;
  } const kCases[] = {
      {10100, 0, 1}, {10100, 1, 2}, {10100, 2, 3}, {10100, 3, 1}, {10100, 8, 3}, {10000, 12345, 0}, {12000, 3, 4},
  };
  for (const Case& c : kCases) {
    script_random({c.random});
    EXPECT_EQ(call_guest<int32_t>(g, sym::world_start_point_pick, kW, c.key, kOut), 1);
    const uint32_t want = records + StartPoint::size * static_cast<uint32_t>(c.index);
    // Compares the whole record word by word, so that no field is left out of the copy.
    for (uint32_t k = 0; k < StartPoint::size; k += 4)
      EXPECT_EQ(g.u32(kOut + k), g.u32(want + k)) << c.key << " " << c.random << " word " << k;
    EXPECT_EQ(g.read(kOut, StartPoint::level), 100 + c.index);
  }
}

TEST_F(LevelOrderTest, AnAbsentKeyLeavesTheOutputUntouched) {
  put_start_points({10000, 10100});
  constexpr uint32_t kOut = 0x80300000;
  for (uint32_t k = 0; k < StartPoint::size; k += 4) g.write_u32(kOut + k, 0xA5A5A5A5u);
  // One value is enough, as none may be drawn. The keys tried lie below, between and above those
  // present.
  script_random({1});
  for (int32_t key : {0, 10050, 10200})
    EXPECT_EQ(call_guest<int32_t>(g, sym::world_start_point_pick, kW, key, kOut), 0) << key;
  for (uint32_t k = 0; k < StartPoint::size; k += 4) EXPECT_EQ(g.u32(kOut + k), 0xA5A5A5A5u);
  EXPECT_EQ(randoms.size(), 1u) << "no random number drawn";
}

}  // namespace
