// The world's frame steps and requests: the actor update pass, the instance
// tick, the fade, level and variant requests and the small set-up steps.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "game/actor/sym.h"
#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player_manager.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "game/world/world_frame.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::actor;
using namespace game::world;
using game::guest::call_guest;
namespace kw = game::kernel::words;

constexpr uint32_t kW = World::base;
// Stands in as the pool address that the faked getter hands back. It is only passed on and
// compared, so nothing has to exist at that address.
constexpr uint32_t kEmitters = 0x800C4238;
// The byte is read as signed, so a stored 0xFF comes back as -1; the wrap and record tests below
// depend on that.
const guest::Global<int8_t> kVariantByte =
    guest::global(game::behaviour::GameOptions::base, game::behaviour::GameOptions::level_choice);
const guest::Global<int32_t> kMode = guest::global(game::kernel::GameState::base, game::kernel::GameState::mode);

using worldtest::hex;

// Shared base for the tests here. The fakes append text lines to log in call order, so comparing
// log.lines() checks the order and the arguments together. Tests that run several cases clear the
// log before each one.
class FrameStepsTest : public ::testing::Test {
 protected:
  void SetUp() override { m_guest.set_up(); }
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  tftest::CallLog log;
};

// Checks the order of the pass and how the frame step is carried through it. The players run once,
// just before the first listed actor that is not a box, or after the list when there is no such
// actor, and only in play mode. The emitters come last in each case.
TEST_F(FrameStepsTest, ActorsUpdateBoxesFirstThenPlayersThenTheRest) {
  worldtest::BuiltWorld w = worldtest::build_world(g, {kDescBox, kDescBox, kDescCreature, kDescBox, kDescCreature});
  std::vector<std::string> names = {"b0", "b1", "c2", "b3", "c4"};
  // Turns an actor's address back into its name by its index in the array: the offset from
  // w.actors divided by the record size. The letter in a name gives the kind, b for box and c for
  // creature.
  auto name = [&](uint32_t a) { return names[(a - w.actors) / Actor::size]; };
  // Writing the in-use flag alone drops whatever flags the builder set, so b1 still gets its state
  // update but has no "update b1" line in the expected list.
  g.write(w.actor(1), Actor::flags, kActorInUse);  // not active: no actor_update
  kw::frame_step.set(g, 1.5f);
  fake(sym::actor_state_update, [&](guest::Guest& fg) {
    log.note("state " + name(fg.a0()) + " step " + std::to_string(kw::frame_step.get(fg)));
    // Zeroing the step inside the state update must reach this actor's own update, hence "update
    // c2 step 0.000000", but the next actor has to see 1.5 again.
    if (name(fg.a0()) == "c2") kw::frame_step.set(fg, 0.0f);  // frozen
  });
  fake(sym::actor_update, [&](guest::Guest& fg) {
    log.note("update " + name(fg.a0()) + " step " + std::to_string(kw::frame_step.get(fg)));
    // Leaves a wrong step behind on purpose. No expected line contains 9, so the pass has to put
    // the frame's step back after each update, before the next actor, the players or the caller
    // reads it.
    kw::frame_step.set(fg, 9.0f);
  });
  fake(sym::players_update, [&](guest::Guest& fg) {
    log.note("players " + hex(fg.a0()) + " step " + std::to_string(kw::frame_step.get(fg)));
  });
  fake(sym::emitter_pool_get, [](guest::Guest& fg) { fg.set_v0(kEmitters); });
  fake(sym::emitter_pool_update, [&](guest::Guest& fg) { log.note("emitters " + hex(fg.a0())); });
  const std::string s = " step 1.500000";
  const std::string players = "players " + hex(game::player::PlayerManager::base) + s;
  struct Case {
    const char* name;
    std::vector<uint32_t> list;
    int32_t mode;
    std::vector<std::string> want;
  } const kCases[] = {
      {"play mode",
       {0, 1, 2, 3, 4},
       game::kernel::kModePlay,
       {"state b0" + s, "update b0" + s, "state b1" + s, players, "state c2" + s, "update c2 step 0.000000",
        "state b3" + s, "update b3" + s, "state c4" + s, "update c4" + s, "emitters " + hex(kEmitters)}},
      {"a creature first",
       {2, 0},
       game::kernel::kModePlay,
       {players, "state c2" + s, "update c2 step 0.000000", "state b0" + s, "update b0" + s,
        "emitters " + hex(kEmitters)}},
      {"another mode",
       {0, 2},
       game::kernel::kModePlay + 1,
       {"state b0" + s, "update b0" + s, "state c2" + s, "update c2 step 0.000000", "emitters " + hex(kEmitters)}},
      {"no actors", {}, game::kernel::kModePlay, {players, "emitters " + hex(kEmitters)}},
  };
  for (const Case& c : kCases) {
    log.clear();
    // Only the listed slots are rewritten. Later cases leave older actors in the slots behind
    // them, so the count alone must bound the walk: with {2, 0}, slots 2 to 4 still hold the first
    // case's actors.
    for (uint32_t i = 0; i < c.list.size(); i++) g.write(kW, World::frame_actors[i], w.actor(c.list[i]));
    g.write(kW, World::frame_actor_count, static_cast<int32_t>(c.list.size()));
    kMode.set(g, c.mode);
    call_guest(g, sym::world_actors_update, kW);
    EXPECT_EQ(log.lines(), c.want) << c.name;
    // The global step must be back to the frame's value on return, even when the last actor's
    // update changed it.
    EXPECT_EQ(kw::frame_step.get(g), 1.5f) << c.name;
  }
}

// The accumulator climbs by the frame step, and the instances are due only once it is strictly
// above zero. -0.5 + 0.5 gives exactly 0 and is not due.
TEST_F(FrameStepsTest, InstancesTickWhenTheAccumulatorPassesZero) {
  fake(sym::model_instance_fire_points,
       [&](guest::Guest& fg) { log.note(hex(fg.a0()) + " " + std::to_string(fg.a1())); });
  g.write(kW, World::ticked_instances[0], 0x80250000u);
  g.write(kW, World::ticked_instances[1], 0x80250090u);
  g.write(kW, World::ticked_instance_count, 2);
  struct Case {
    float acc, step;
    int due;
  } const kCases[] = {{-0.5f, 0.7f, 1}, {-0.5f, 0.3f, 0}, {-0.5f, 0.5f, 0}, {0.0f, 2.25f, 1}};
  for (const Case& c : kCases) {
    log.clear();
    g.write(kW, World::instance_tick_accumulator, c.acc);
    kw::frame_step.set(g, c.step);
    call_guest(g, sym::world_instances_tick, kW);
    const float sum = c.acc + c.step;
    // When due, the sum keeps its fraction and drops to between -1 and 0. For 0 + 2.25 that is
    // 2.25 - 2 - 1 = -0.75, so a step spanning several units still gives one due tick and the
    // surplus whole units are discarded.
    const float want = c.due ? sum - std::floor(sum) - 1.0f : sum;
    EXPECT_FLOAT_EQ(g.read(kW, World::instance_tick_accumulator), want) << c.acc << " + " << c.step;
    const std::string d = std::to_string(c.due);
    // Both instances are called on each tick, due or not; the second argument carries the due flag
    // as 1 or 0.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"80250000 " + d, "80250090 " + d})) << c.acc << " + " << c.step;
  }
  // Repeats the first case against a plain number, so the result does not rest on the formula used
  // in the loop: -0.5 + 0.7 = 0.2, then 0.2 - 1 = -0.8.
  g.write(kW, World::instance_tick_accumulator, -0.5f);
  kw::frame_step.set(g, 0.7f);
  call_guest(g, sym::world_instances_tick, kW);
  EXPECT_FLOAT_EQ(g.read(kW, World::instance_tick_accumulator), -0.8f);
}

// The rectangle covers the whole screen in the colour of the current transition kind's table row.
// Its alpha is the full value scaled by timer / duration, and states other than 1 and 2 draw
// nothing.
TEST_F(FrameStepsTest, FadeDrawsOnlyWhileLeavingOrArriving) {
  fake(sym::draw_colour_rect,
       [&](guest::Guest& fg, guest::Unread, uint32_t c, int32_t left, int32_t top, int32_t right, int32_t bottom) {
         // The colour arrives as a pointer to four bytes in red, green, blue, alpha order, so the
         // bytes have to be read while the call is running.
         log.note(std::to_string(fg.u8(c)) + "," + std::to_string(fg.u8(c + 1)) + "," + std::to_string(fg.u8(c + 2)) +
                  "," + std::to_string(fg.u8(c + 3)) + " " + std::to_string(left) + " " + std::to_string(top) + " " +
                  std::to_string(right) + " " + std::to_string(bottom));
       });
  game::frontend::video::screen_width.set(g, 320);
  game::frontend::video::screen_height.set(g, 240);
  frame_data::kFadeAlpha.set(g, 255.0f);
  // Row 3 matches the transition_kind written below. A nonzero row shows that the kind really
  // indexes the table.
  const uint32_t row = kTransitionTable + TransitionKind::size * 3;
  g.write(row, TransitionKind::red, uint8_t{10});
  g.write(row, TransitionKind::green, uint8_t{20});
  g.write(row, TransitionKind::blue, uint8_t{30});
  g.write(kW, World::transition_kind, 3);
  const std::string rect = " 0 0 320 240";
  struct Case {
    int32_t state;
    float duration, timer;
    // Alpha is cut to a whole number, not rounded: 255 * 1 / 4 = 63.75 gives 63. A duration of 0
    // draws nothing, even in state 1 with time on the timer.
    std::vector<std::string> want;
  } const kCases[] = {
      {1, 4.0f, 1.0f, {"10,20,30,63" + rect}},  // 63.75
      {2, 4.0f, 4.0f, {"10,20,30,255" + rect}},
      {2, 3.0f, 0.0f, {"10,20,30,0" + rect}},
      {1, 0.0f, 1.0f, {}},
      {0, 4.0f, 1.0f, {}},
      {3, 4.0f, 1.0f, {}},
      {-1, 4.0f, 1.0f, {}},
  };
  for (const Case& c : kCases) {
    log.clear();
    g.write(kW, World::transition_state, c.state);
    g.write(kW, World::transition_timer, c.timer);
    g.write(row, TransitionKind::duration, c.duration);
    call_guest(g, sym::world_fade_draw, kW);
    EXPECT_EQ(log.lines(), c.want) << c.state << " " << c.duration << " " << c.timer;
  }
}

// The index is reduced by the level count, which is the first word of the directory. With 5
// levels, 7 becomes 2 and both 5 and 10 become 0. A negative index is not brought into range: -3
// stays -3.
TEST_F(FrameStepsTest, LevelChangeRequestWrapsPastTheLastLevel) {
  constexpr uint32_t kDirectory = 0x80250000;
  g.write(kW, World::level_directory_table, kDirectory);
  g.write_u32(kDirectory, 5);
  const struct { int32_t index, want; } kCases[] = {{7, 2}, {4, 4}, {5, 0}, {10, 0}, {0, 0}, {-3, -3}};
  for (const auto& c : kCases) {
    // Kind and state start at values the request must change, so finding 0 and 1 afterwards proves
    // that both were written.
    g.write(kW, World::transition_kind, 4);
    g.write(kW, World::transition_state, 0);
    EXPECT_EQ(call_guest<int32_t>(g, sym::world_level_change_request, c.index), c.want) << c.index;
    // The key is unsigned, so the result for -3 is stored as 0xFFFFFFFD.
    EXPECT_EQ(g.read(kW, World::requested_key), static_cast<uint32_t>(c.want)) << c.index;
    EXPECT_EQ(g.read(kW, World::transition_state), 1);
    EXPECT_EQ(g.read(kW, World::transition_kind), 0);
  }
}

// The variant requests with the level order's routines faked: variant v is
// level 1000 + v, and the start-point pick succeeds on the calls listed.
class VariantTest : public FrameStepsTest {
 protected:
  // The base set-up has to come first, because the fakes and the memory writes below need the
  // guest ready.
  void SetUp() override {
    FrameStepsTest::SetUp();
    // A test must queue a number for each draw, since front() on an empty deque is undefined. The
    // tests that queue none therefore rely on their request never drawing.
    fake(sym::rand_next, [this](guest::Guest& fg) {
      fg.set_v0(static_cast<uint32_t>(rands.front()));
      rands.pop_front();
    });
    fake(sym::level_variant_pick, [this](guest::Guest& fg) {
      const int32_t v = static_cast<int32_t>(fg.a1());
      // Logs the variant byte as it stands during the call, which shows whether the request stored
      // the variant before asking for its level.
      log.note("pick " + std::to_string(v) + " byte " + std::to_string(kVariantByte.get(fg)));
      fg.set_v0(static_cast<uint32_t>(1000 + v));
    });
    fake(sym::world_start_point_pick, [this](guest::Guest& fg) {
      picks++;
      const uint32_t out = fg.a2();
      // The 20-byte output must end at or before the World's start, or begin at or after its end.
      // A failed or unused pick then cannot spoil the stored start.
      EXPECT_TRUE(out + 20 <= kW || out >= kW + World::size) << "the pick writes into the World";
      // picks is raised before this comparison, so a found_on of 0 never matches and means that no
      // try succeeds.
      fg.set_v0(picks == found_on ? 1 : 0);
      // A successful pick fills five words with a pattern unlike the 0x5151 in stored_start, so
      // copying the result there would be noticed.
      if (picks == found_on)
        for (uint32_t i = 0; i < 20; i += 4) fg.write_u32(out + i, 0xABCD0000u + i);
    });
    fake(sym::world_set_mode_params, [this](guest::Guest& fg) {
      log.note("mode_params " + hex(fg.a0()) + " " + std::to_string(fg.a1()) + " " + std::to_string(fg.a2()));
    });
    for (uint32_t i = 0; i < 20; i += 4) g.write_u32(kW + World::stored_start + i, 0x5151u);
  }
  void expect_stored_start_untouched() {
    for (uint32_t i = 0; i < 20; i += 4) EXPECT_EQ(g.u32(kW + World::stored_start + i), 0x5151u);
  }

  std::deque<int32_t> rands;
  // The count runs on across calls, so a test that makes several requests resets picks before each
  // one.
  int picks = 0, found_on = 0;
};

TEST_F(VariantTest, RandomRequestTakesTheFirstVariantWithAStartPoint) {
  // The variant is the drawn number modulo 17. The last entry is 17 * 16 + 1 = 273, which leaves
  // 1. Variants repeat within the 17 tries, so a random request may try the same one more than
  // once.
  for (int i = 0; i < 17; i++) rands.push_back(17 * i + (i % 5));  // variants i mod 5
  // Success comes on the last permitted try, giving 17 pick lines and one mode_params line.
  found_on = 17;
  call_guest(g, sym::level_variant_random_request, kW);
  const std::vector<std::string> lines = log.lines();
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[0], "pick 0 byte 0");
  EXPECT_EQ(lines[16], "pick 1 byte 1");
  EXPECT_EQ(lines[17], "mode_params " + hex(kW) + " 1001 0");
  EXPECT_EQ(g.read(kW, World::destination_key), 1001u);
  expect_stored_start_untouched();

  log.clear();
  picks = 0;
  found_on = 0;
  // Exactly 17 numbers are queued and each try fails. The request then gives up with key 0 and
  // still sets the mode parameters for it.
  for (int i = 0; i < 17; i++) rands.push_back(3);
  call_guest(g, sym::level_variant_random_request, kW);
  EXPECT_EQ(picks, 17);
  EXPECT_EQ(log.lines().back(), "mode_params " + hex(kW) + " 0 0");
  EXPECT_EQ(g.read(kW, World::destination_key), 0u);
  expect_stored_start_untouched();
}

// The byte goes up by one before the first try, and a result above 16 becomes 0: 16 and 17 both
// give 0. Only the upper end wraps, so -100 steps to -99 and is used as it is.
TEST_F(VariantTest, NextRequestStepsAndWrapsTheVariantByte) {
  found_on = 1;
  const struct { int8_t byte, first; } kCases[] = {{3, 4}, {15, 16}, {16, 0}, {17, 0}, {-1, 0}, {-100, -99}};
  for (const auto& c : kCases) {
    log.clear();
    picks = 0;
    kVariantByte.set(g, c.byte);
    call_guest(g, sym::level_variant_next_request, kW);
    const std::string first = std::to_string(c.first);
    // The pick sees the byte already equal to the variant it is asked for, so the step is stored
    // before the level is looked up.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"pick " + first + " byte " + first,
                                        "mode_params " + hex(kW) + " " + std::to_string(1000 + c.first) + " 0"}))
        << int{c.byte};
  }
  // Without start points the byte goes round: 17 tries from 16 end on 16.
  log.clear();
  // From 16 the tries run 0, 1, up to 16, which covers each variant once and leaves the byte where
  // it began. Giving up yields key 0, as in the random request.
  picks = 0;
  found_on = 0;
  kVariantByte.set(g, 16);
  call_guest(g, sym::level_variant_next_request, kW);
  EXPECT_EQ(picks, 17);
  EXPECT_EQ(kVariantByte.get(g), 16);
  EXPECT_EQ(log.lines().back(), "mode_params " + hex(kW) + " 0 0");
  expect_stored_start_untouched();
}

TEST_F(VariantTest, VariantRequestRecordsTheVariantAndLeavesForTheKey) {
  // 0xFF is stored in the signed byte and reaches the pick as -1. The level the pick returns, 999
  // here, is ignored: the caller's key 10200 becomes the destination, and no start point is
  // sought.
  call_guest(g, sym::level_variant_request, kW, 0xFF, 10200u);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"pick -1 byte -1", "mode_params " + hex(kW) + " 10200 0"}));
  EXPECT_EQ(g.read(kW, World::destination_key), 10200u);
  EXPECT_EQ(picks, 0);
}

TEST_F(FrameStepsTest, SmallSetUpSteps) {
  // The transition reset.
  for (uint32_t off = World::transition_kind.off; off < World::target_strength_total.off; off += 4)
    g.write_u32(kW + off, 0x77u);
  // The words were filled with 0x77 beforehand, so a zero read below was written by the reset. The
  // return value is the same 2 that ends up in transition_kind.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_transition_reset, kW), 2u);
  EXPECT_EQ(g.read(kW, World::transition_kind), 2);
  for (guest::Field<int32_t> f :
       {World::transition_state, World::use_stored_start, World::return_flag, World::return_key})
    EXPECT_EQ(g.read(kW, f), 0);
  EXPECT_EQ(g.read(kW, World::transition_timer), 0.0f);
  EXPECT_EQ(g.read(kW, World::destination_key), 0u);
  EXPECT_EQ(g.read(kW, World::requested_key), 0u);
  // The reset clears the use_stored_start flag but leaves the stored start itself alone, so the
  // fill is still there.
  EXPECT_EQ(g.u32(kW + World::stored_start), 0x77u);

  // The target meter's parameters; a total of 0 divides anyway.
  frame_data::kTargetMeterK1.set(g, 12.0f);
  frame_data::kTargetMeterK2.set(g, 34.0f);
  // The output block lies inside the World, which is why the results can be read back through
  // World's own fields: 3 left of 4 gives 0.75.
  const uint32_t params = kW + kWorldTargetMeterParams;
  g.write(kW, World::target_strength_total, 4);
  g.write(kW, World::target_strength_left, 3);
  call_guest(g, sym::world_target_ratio_params, kW, params);
  EXPECT_EQ(g.read(kW, World::target_meter_ratio), 0.75f);
  EXPECT_EQ(g.read(kW, World::target_meter_k1), 12.0f);
  EXPECT_EQ(g.read(kW, World::target_meter_k2), 34.0f);
  g.write(kW, World::target_strength_total, 0);
  g.write(kW, World::target_strength_left, 0);
  call_guest(g, sym::world_target_ratio_params, kW, params);
  // 0 / 0 in floating point is NaN, so code reading this ratio cannot count on a number when the
  // total is 0.
  EXPECT_TRUE(std::isnan(g.read(kW, World::target_meter_ratio)));

  // The players' copy of the kind-12 count's low byte, except in the target levels.
  using game::player::Player;
  using game::player::PlayerManager;
  constexpr uint32_t kPlayers = 0x80250000;
  g.write(PlayerManager::base, PlayerManager::player_array, kPlayers);
  // Two records are in use, and the loop below also looks at a third, which must stay 0 to show
  // that the copy stops at record_count.
  g.write(PlayerManager::base, PlayerManager::record_count, 2);
  // The low byte of 0x305 is 5; the upper part, 3, must not reach the players.
  g.write(kW, World::kind12_count, 0x305);
  // The target level key goes first, while the counters are still 0. In the other order, the 5
  // from the ordinary level could still be there when 0 is expected.
  for (const uint32_t key : {kTargetMeterKey, 10100u}) {
    g.write(kW, World::destination_key, key);
    call_guest(g, sym::players_world_byte_copy, kW);
    const uint8_t want = key == kTargetMeterKey ? 0 : 5;
    for (uint32_t i = 0; i < 3; i++)
      EXPECT_EQ(g.read(kPlayers + i * Player::size, Player::counters[1]), i < 2 ? want : 0) << key << " " << i;
  }
}

}  // namespace
