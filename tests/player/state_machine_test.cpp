// The player state change and the state routines.
#include <gtest/gtest.h>

#include <cstring>

#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/player/player.h"
#include "game/records/player/state_table.h"
#include "lib/runtime/sections.h"
#include "tests/player/support/player_fixture.h"

namespace {

using game::actor::Actor;
using game::player::Player;
using game::guest::call_guest;
using namespace playertest;

// Checks how the guest changes a player's state and what several state routines do with the
// result. The in_state helper plants a state with recognisable old values, and set_state requests
// a change; a change runs the state's enter routine, if it has one, and then takes the state value
// and animation from the state table. The remaining tests call individual routines directly and
// judge them by the state, speed or roll they leave in the player record.
class StateTest : public PlayerTest {
 protected:
  uint32_t p = player(0);
  uint32_t set_state(int32_t n, uint32_t a1) { return call_guest<uint32_t>(g, sym::player_set_state, p, a1, n); }
  void in_state(int16_t s, float time) {
    g.write(p, Player::state, s);
    // 0xABC and 77 differ from the table values these tests expect, so a field that was kept can
    // be told from one that was reloaded.
    g.write(p, Player::state_value, 0xABCu);
    g.write(p, Player::state_time, time);
    g.write(p, Player::animation, 77);
  }
};

TEST_F(StateTest, ReenteringRerunsTheEnterRoutineAndRestartsTheTime) {
  in_state(3, 12.0f);
  // Asking for the current state is not a no-op: the previous state becomes 3 as well, and the
  // time drops from 12 to 0.
  EXPECT_EQ(set_state(3, 0x1234), 1u);
  EXPECT_EQ(calls_named("enter3"), std::vector<std::string>{"enter3 " + hex(p) + " 00001234 00000003"});
  EXPECT_EQ(g.read(p, Player::previous_state), 3);
  EXPECT_EQ(g.read(p, Player::previous_state_value), 0xABCu);
  EXPECT_EQ(g.read(p, Player::state_value), 0x103u);
  EXPECT_EQ(g.read(p, Player::animation), 503);
  EXPECT_EQ(g.read(p, Player::state_time), 0.0f);
}

// The state value and animation are looked up after the enter routine has run, from the state it
// left behind. Here 4 is requested but the routine moves to 5, so 0x105 and 505 are loaded, the
// time of 3.0 survives, and the call returns 0. The previous state is still 2, not the abandoned
// 4.
TEST_F(StateTest, AnEnterRoutineThatSwitchesStatesWins) {
  in_state(2, 12.0f);
  on_enter[4] = [this](guest::Guest& tg) {
    tg.write(p, Player::state, int16_t{5});
    tg.write(p, Player::state_time, 3.0f);
  };
  EXPECT_EQ(set_state(4, p), 0u);
  EXPECT_EQ(g.read(p, Player::state), 5);
  EXPECT_EQ(g.read(p, Player::previous_state), 2);
  EXPECT_EQ(g.read(p, Player::state_value), 0x105u);
  EXPECT_EQ(g.read(p, Player::animation), 505);
  EXPECT_EQ(g.read(p, Player::state_time), 3.0f);
}

TEST_F(StateTest, AnimationZeroKeepsAndNoEnterRoutineSkips) {
  set_entry(6, false, false, 0);
  in_state(2, 1.0f);
  EXPECT_EQ(set_state(6, p), 1u);
  // A table animation of 0 means no change, so the 77 from in_state remains, and the change still
  // counts as successful.
  EXPECT_EQ(g.read(p, Player::animation), 77);
  EXPECT_TRUE(calls_named("enter6").empty());
}

TEST_F(StateTest, ReactionStateByWhereTheBodyIs) {
  struct Case {
    const char* name;
    uint32_t flags;
    int16_t state;
  };
  const Case kCases[] = {{"on the ground", 0, 19},
                         {"submerged", 0x80, 20},
                         {"above liquid", 0x200, 20},
                         {"free-movement area", 0x80000000, 21},
                         {"both", 0x80000200, 20}};
  for (const Case& c : kCases) {
    in_state(2, 1.0f);
    g.write(p + Actor::controller, game::actor::ActorStateController::flags, c.flags);
    // The bit is planted again on each pass so that no row depends on what the previous check did
    // to it.
    g.write(p, Actor::effects, game::actor::kEffectReaction);
    call_guest(g, sym::player_reaction_status_check, p);
    EXPECT_EQ(g.read(p, Player::state), c.state) << c.name;
    EXPECT_EQ(call_guest<uint32_t>(g, sym::player_in_reaction_state, p), 1u) << c.name;
  }
  EXPECT_EQ(call_guest<uint32_t>(g, sym::player_in_reaction_state, 0u), 0u);
}

TEST_F(StateTest, WalkingNeedsANonZeroSpeed) {
  struct Case {
    const char* name;
    float forward, side;
    int16_t state;
  };
  // Negative zero has a nonzero bit pattern but equals 0.0 as a float, so testing the raw word
  // would start a walk by mistake. The side row shows that negative speeds do count.
  const Case kCases[] = {{"-0.0 and 0.0", -0.0f, 0.0f, 2}, {"forward", 0.5f, 0.0f, 3}, {"side", 0.0f, -0.5f, 3}};
  for (const Case& c : kCases) {
    in_state(2, 1.0f);
    g.write(p, Player::forward_speed, c.forward);
    g.write(p, Player::side_speed, c.side);
    call_guest(g, sym::player_try_walk, p, p);
    EXPECT_EQ(g.read(p, Player::state), c.state) << c.name;
  }
}

TEST_F(StateTest, DyingEndsOnlyAfterTheLimit) {
  g.write_f32(game::kernel::kFrameStep, 1.0f);
  // A time exactly at the limit must not end the state; only a greater one does. The frame step of
  // 1.0 therefore cannot have been added to the time before the comparison.
  in_state(16, values::kDyingTime);
  call_guest(g, sym::player_dying_update, p, p);
  EXPECT_EQ(g.read(p, Player::state), 16);
  EXPECT_GT(g.read(p, Player::view_roll), 0.0f);
  g.write(p, Player::state_time, values::kDyingTime + 0.5f);
  call_guest(g, sym::player_dying_update, p, p);
  EXPECT_EQ(g.read(p, Player::state), 15);
}

TEST_F(StateTest, JumpStartWithoutABoxSetsOnlyTheVerticalSpeed) {
  const uint32_t desc = kMisc;
  g.write(p, Actor::descriptor, desc);
  g.write(desc, game::actor::ActorDescriptor::size_20, 3.0f);
  g.write(p, Actor::velocity[0], 1.0f);
  call_guest(g, sym::player_jump_start, guest::unread, p);
  // The vertical speed is twice the descriptor's size_20: 3.0 gives 6.0.
  EXPECT_EQ(g.read(p, Actor::velocity[1]), 6.0f);
  EXPECT_EQ(g.read(p, Actor::velocity[0]), 1.0f);
  EXPECT_TRUE(calls_named("actor_frame_motion").empty());
}

TEST_F(StateTest, JumpStartOffABoxKeepsItsMotion) {
  const uint32_t desc = kMisc, box = touched_actor(0);
  g.write(p, Actor::descriptor, desc);
  g.write(desc, game::actor::ActorDescriptor::size_20, 3.0f);
  result["actor_platform_below"] = box;
  fake(sym::actor_frame_motion, [](guest::Guest& tg) {
    // Writes the motion 1, 2, 3 as three consecutive floats through the pointer in the second
    // argument.
    for (uint32_t i = 0; i < 3; i++) tg.write_f32(tg.a1() + 4 * i, 1.0f + static_cast<float>(i));
  });
  call_guest(g, sym::player_jump_start, guest::unread, p);
  EXPECT_EQ(g.read(p, Actor::velocity[0]), 1.0f);
  // The box's vertical motion is added to the jump speed: 2 + 6 = 8.
  EXPECT_EQ(g.read(p, Actor::velocity[1]), 8.0f);
  EXPECT_EQ(g.read(p, Actor::velocity[2]), 3.0f);
}

TEST_F(StateTest, TheEightEmptyRoutinesChangeNothing) {
  const uint32_t kEmpty[] = {sym::player_empty_1, sym::player_empty_2, sym::player_empty_3, sym::player_empty_4,
                             sym::player_empty_5, sym::player_empty_6, sym::player_empty_7, sym::player_empty_8};
  // Distinct values in each register make even a swap of two visible. The stack pointer is then
  // replaced with a real stack address.
  for (int r = 0; r < 32; r++) ctx.r[r] = guest::sign_extend(0x80100000u + 0x10u * static_cast<uint32_t>(r));
  for (int f = 0; f < 32; f++) ctx.f[f].u64 = 0x4000000000000000ull + static_cast<uint64_t>(f);
  ctx.r[reg::sp] = guest::sign_extend(tftest::kTestStackTop);
  // The patterned window covers 0x80 bytes on either side of the stack pointer, so a saved
  // register or spilled argument there would be noticed.
  for (uint32_t i = 0; i < 0x100; i++) g.write_u8(tftest::kTestStackTop - 0x80 + i, static_cast<uint8_t>(i));
  for (uint32_t addr : kEmpty) {
    const recomp_context before = ctx;
    std::vector<uint8_t> stack(0x100);
    g.copy_to_host(stack.data(), tftest::kTestStackTop - 0x80, stack.size());
    // The function is run directly on the test's own context, so the registers compared afterwards
    // are exactly the ones planted above.
    rt::get_function(addr)(rdram, &ctx);
    EXPECT_EQ(std::memcmp(before.r, ctx.r, sizeof ctx.r), 0) << std::hex << addr;
    // Comparing raw bytes catches changes that a float comparison could miss, such as a flipped
    // sign on zero.
    EXPECT_EQ(std::memcmp(before.f, ctx.f, sizeof ctx.f), 0) << std::hex << addr;
    std::vector<uint8_t> after(0x100);
    g.copy_to_host(after.data(), tftest::kTestStackTop - 0x80, after.size());
    EXPECT_EQ(stack, after) << std::hex << addr;
  }
}

}  // namespace
