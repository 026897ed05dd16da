// The three-mode weapon: its queries, the mode change by key and by short
// ammo, the adoption of a requested mode and the tick sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/behaviour/held_weapon.h"
#include "game/behaviour/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "tests/behaviour/support/held_weapon_fixture.h"

namespace {

using game::actor::Actor;
using game::player::Player;
using game::guest::call_guest;
using C = game::actor::ActorStateController;
using V = std::vector<std::string>;
namespace hw = game::behaviour::held_weapon;

// Slot 3 is held in ready state 2. A mode change takes two steps, which the tests set up apart: a
// key or short ammo writes the requested mode, and a later fire state copies it into the current
// mode.
class WeaponModesTest : public behaviourtest::HeldWeaponTest {
 protected:
  void SetUp() override {
    HeldWeaponTest::SetUp();
    hold(3);
    in_state(2, 0);
  }
  // Sets both halves of a mode change at once. Equal values mean no change is pending.
  void modes(int32_t current, int32_t requested) {
    g.write(kHeldC, hw::mode, current);
    g.write(kHeldC, hw::requested_mode, requested);
  }
};

TEST_F(WeaponModesTest, TheQueriesOverModesAndAmmo) {
  struct Case {
    int32_t mode;
    int32_t short_of, enough;
    int32_t fire_state;
  };
  // Mode 0 needs 1 unit, mode 1 needs 20 and mode 2 needs 25, each tried at the limit and one
  // below it. Mode 3 is out of range: it has no ammo even at 1000, while its fire state falls back
  // to mode 0's 8.
  for (const Case& k : {Case{0, 0, 1, 8}, Case{1, 19, 20, 9}, Case{2, 24, 25, 10}, Case{3, 1000, 1000, 8}}) {
    g.write(kHeldC, hw::mode, k.mode);
    ammo = k.short_of;
    EXPECT_EQ(call_guest<uint32_t>(g, sym::weapon_modes_has_ammo, kPlayer, kHeldC), 0u) << k.mode;
    ammo = k.enough;
    EXPECT_EQ(call_guest<uint32_t>(g, sym::weapon_modes_has_ammo, kPlayer, kHeldC), k.mode == 3 ? 0u : 1u) << k.mode;
    EXPECT_EQ(call_guest<int32_t>(g, sym::weapon_modes_fire_state, kHeldC), k.fire_state) << k.mode;
  }
}

TEST_F(WeaponModesTest, AModeChangeTakesAnotherModeTheAmmoAllows) {
  press(0x100, 0);
  struct Case {
    int32_t n;
    int32_t requested;
    uint64_t now;
    int32_t expected;
  };
  // With 25 or more the pick is the count modulo 3, and a pick equal to the request moves on by
  // one: request 1 at count 1 gives 2, request 2 at count 2 gives 0. The low word of 0x100000003
  // alone would pick 0 instead of 1. From 20 to 24 the pick is modulo 2: request 2 gives 0 at
  // count 4 and 1 at count 5. Below 20 it is 0.
  const Case cases[] = {
      {25, 0, 0, 1}, {25, 0, 1, 1}, {25, 0, 2, 2}, {25, 1, 0, 0},
      {25, 1, 1, 2}, {25, 1, 5, 2}, {25, 2, 2, 0}, {90, 2, 0x100000003ull, 1},  // the whole 64-bit count, modulo 3
      {20, 0, 0, 1}, {20, 0, 1, 1}, {24, 1, 1, 0}, {24, 1, 0, 0},
      {22, 2, 4, 0}, {22, 2, 5, 1}, {19, 1, 7, 0}, {-1, 2, 7, 0},
  };
  for (const Case& k : cases) {
    log.clear();
    in_state(2, 0);
    // The current mode stays 0 throughout. The pick is kept different from the requested mode, not
    // from the current one, which is why a request of 1 may turn back into 0.
    modes(0, k.requested);
    ammo = k.n;
    now = k.now;
    EXPECT_EQ(run_v0(sym::weapon_modes_try_fire), 1u) << k.n << " " << k.requested << " " << k.now;
    EXPECT_EQ(g.read(kHeldC, hw::requested_mode), k.expected) << k.n << " " << k.requested << " " << k.now;
    EXPECT_EQ(log.count("sound 806 0"), 1);
    EXPECT_EQ(state(), 11);
    EXPECT_EQ(g.read(kHeldC, C::applied_state), -1);
  }
}

// No mode key is pressed here. With 19 rounds both mode 1 and mode 2 are short, so holding the
// trigger is enough to request mode 0 and enter the change state 11.
TEST_F(WeaponModesTest, BelowTwentyAModeShortOfAmmoFallsToModeZeroByItself) {
  ammo = 19;
  press(0x2000, 0);
  set_row_weapon_state(0, 2);
  for (int32_t m : {1, 2}) {
    log.clear();
    in_state(2, 0);
    modes(m, m);
    run(sym::weapon_modes_ready_update);
    EXPECT_EQ(g.read(kHeldC, hw::requested_mode), 0) << m;
    EXPECT_EQ(state(), 11) << m;
    EXPECT_EQ(log.count("sound 806 0"), 1) << m;
    // Requested 0 already: nothing until a fire state adopts it.
    log.clear();
    // The current mode is still m and still short, but there is no further mode to request. The
    // call returns 0 after its queries, with no second sound and no state set.
    in_state(2, 0);
    EXPECT_EQ(run_v0(sym::weapon_modes_try_fire), 0u) << m;
    EXPECT_EQ(lines(), (V{"ammo", "transformed", "ammo", "ammo"})) << m;
  }
}

TEST_F(WeaponModesTest, APendingChangeFiresTheCurrentModeUntilAFireStateAdoptsIt) {
  ammo = 30;
  press(0x2000, 0);
  // 30 rounds are enough for every mode, so ammo has no part in the choice until it is lowered at
  // the end. The shot goes to state 8, that of the current mode 0, although 1 is requested.
  modes(0, 1);
  EXPECT_EQ(run_v0(sym::weapon_modes_try_fire), 1u);
  EXPECT_EQ(state(), 8);
  g.write_f32(0x800A7E88, 0.5f);
  run(sym::weapon_modes_refire_update);
  EXPECT_EQ(g.read(kHeldC, hw::mode), 0) << "not before the animation has completed";
  // With the animation complete, a single update adopts mode 1 and already uses it to choose the
  // next state: 9, not 8.
  in_state(8, 1);
  run(sym::weapon_modes_refire_update);
  EXPECT_EQ(g.read(kHeldC, hw::mode), 1);
  EXPECT_EQ(state(), 9);
  EXPECT_EQ(g.read(kHeldC, hw::cooldown), 5.0f);
  EXPECT_EQ(g.read(kPlayer, Player::fire_request), 1u);
  // The plain form neither adopts nor requests.
  g.write(kPlayer, Player::fire_request, 0u);
  // Mode 2 is current and 0 requested. The plain form goes on to 10, the fire state of mode 2, and
  // leaves the pending request alone.
  modes(2, 0);
  in_state(9, 1);
  run(sym::weapon_modes_refire_plain_update);
  EXPECT_EQ(state(), 10);
  EXPECT_EQ(g.read(kHeldC, hw::mode), 2);
  EXPECT_EQ(g.read(kPlayer, Player::fire_request), 0u);
  // A mode the ammo no longer allows returns to ready.
  ammo = 24;
  // 24 is one short of mode 2's 25. Mode 0 is still requested and 24 rounds would do for it, yet
  // the update ends in ready and not in 8.
  in_state(10, 1);
  run(sym::weapon_modes_refire_update);
  EXPECT_EQ(state(), 2);
}

TEST_F(WeaponModesTest, TheTickSoundComesEverySixthIntervalWhileTheFlagIsSet) {
  // The frame step of 1.5 is longer than the interval of 1.0, so each call with the flag set makes
  // one tick, and the sixth tick plays the sound.
  g.write_f32(0x800A7EA8, 1.0f);
  game::kernel::words::frame_step.set(g, 1.5f);
  g.write(kHeld, hw::tick_count, 0);
  g.write(kHeld, hw::tick_timer, -4.0f);
  call_guest(g, sym::weapon_modes_tick, kHeld);
  EXPECT_EQ(lines(), V{}) << "without kFlagTicking nothing runs";
  EXPECT_EQ(g.read(kHeld, hw::tick_timer), -4.0f);
  g.write(kHeld, Actor::flags, hw::kFlagTicking);
  std::vector<int> sounds_at;
  for (int i = 1; i <= 12; ++i) {
    call_guest(g, sym::weapon_modes_tick, kHeld);
    // A call is noted when the number of logged sounds exceeds the number noted so far, which
    // gives the calls that played one.
    if (log.count("sound 805 0") > static_cast<int>(sounds_at.size())) sounds_at.push_back(i);
  }
  EXPECT_EQ(sounds_at, (std::vector<int>{6, 12})) << "the negative timer restarted at 0 and ticked at once";
  // 0.5 plus a step of 1.5 is two whole intervals, yet one tick is counted and the timer goes to 0
  // with nothing carried over. The count of 1 also shows that it restarted after the twelfth call.
  g.write(kHeld, hw::tick_timer, 0.5f);
  call_guest(g, sym::weapon_modes_tick, kHeld);
  EXPECT_EQ(g.read(kHeld, hw::tick_timer), 0.0f);
  EXPECT_EQ(g.read(kHeld, hw::tick_count), 1);
}

}  // namespace
