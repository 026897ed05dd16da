// Weapon fire control: the fire-state, ready and decision callbacks over
// the shared firing rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/behaviour/held_weapon.h"
#include "game/behaviour/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/player/player.h"
#include "game/records/player/weapon_table.h"
#include "tests/behaviour/support/held_weapon_fixture.h"

namespace {

using game::actor::Actor;
using game::player::Player;
using game::player::WeaponRecord;
using C = game::actor::ActorStateController;
using V = std::vector<std::string>;
namespace hw = game::behaviour::held_weapon;

// Drives the held weapon's callbacks and checks the state they enter, the calls they log and the
// player fields they change. Refire callbacks share a table, so one loop can hold each variant to
// the same rule, with its differences given as fields. The ready and try-fire callbacks are tested
// by name, with buttons set through press. A test calls reset before a run to get a known state
// and an empty log; ammo_icon_frame acts as the flag that selects the alternate fire.
struct Refire {
  const char* name;
  uint32_t addr;
  // A plain callback enters the state again but leaves the applied state, the cooldown and the
  // fire request alone.
  bool plain;
  int alternate;   // 0 none
  uint32_t scale;  // its scale's address, 0 plain
  // Such a callback reads the ammo even before the animation completes, and below three units it
  // clears the flag and uses the primary state.
  bool needs_ammo3;
};
const Refire kRefires[] = {
    {"weapon_refire_update", sym::weapon_refire_update, false, 0, 0x800A7E64, false},
    {"weapon_refire_update_b", sym::weapon_refire_update_b, false, 0, 0x800A7E80, false},
    {"weapon_refire_alt7_update", sym::weapon_refire_alt7_update, false, 7, 0x800A7E68, false},
    {"weapon_refire_alt5_update", sym::weapon_refire_alt5_update, false, 5, 0x800A7E90, false},
    {"weapon_refire_alt7_ammo3_update", sym::weapon_refire_alt7_ammo3_update, false, 7, 0x800A7E78, true},
    {"weapon_refire_plain_update", sym::weapon_refire_plain_update, true, 0, 0, false},
    {"weapon_refire_plain_alt7_update", sym::weapon_refire_plain_alt7_update, true, 7, 0, false},
    {"weapon_refire_plain_alt7_ammo3_update", sym::weapon_refire_plain_alt7_ammo3_update, true, 7, 0, true},
    {"weapon_refire_plain_alt7_sound_update", sym::weapon_refire_plain_alt7_sound_update, true, 7, 0, false},
};

// Starts each test with weapon 2 held, ten units of ammo and the 0x2000 button down, so a callback
// fires unless the test removes one of the conditions.
class WeaponFireTest : public behaviourtest::HeldWeaponTest {
 protected:
  void SetUp() override {
    HeldWeaponTest::SetUp();
    hold(2);
    ammo = 10;
    press(0x2000);
    // Each scale is made from the low byte of its own address, so a callback that read another
    // variant's scale would give a different cooldown. For 0x800A7E64 it is 0.5 + 100 / 256 =
    // 0.890625.
    for (const Refire& r : kRefires)
      if (r.scale) g.write_f32(r.scale, 0.5f + static_cast<float>(r.scale & 0xFF) / 256.0f);
  }
  // The cooldown these tests expect is ten times the scale: 8.90625 for a scale of 0.890625.
  float scale_of(const Refire& r) const { return g.f32(r.scale) * 10.0f; }
  // Ammo, buttons and ammo_icon_frame are not set here, so they carry over from one reset to the
  // next unless the test writes them.
  void reset(int s, uint8_t loops) {
    log.clear();
    in_state(s, loops);
    // 5 is a marker value: a callback that restarts the state replaces it with -1, and one that
    // does not leaves it at 5.
    g.write(kHeldC, C::applied_state, 5);
    g.write(kHeldC, hw::cooldown, 0.0f);
    g.write(kPlayer, Player::fire_request, 0u);
  }
};

TEST_F(WeaponFireTest, NothingHappensBeforeTheAnimationHasCompletedOnce) {
  for (const Refire& r : kRefires) {
    reset(4, 0);
    run(r.addr);
    // With zero completed loops nothing is entered. The variants with the three-unit rule still
    // log one ammo read, because they apply that rule first.
    EXPECT_EQ(lines(), r.needs_ammo3 ? V{"ammo"} : V{}) << r.name;
  }
}

TEST_F(WeaponFireTest, EachCompletionReentersTheStateWithOneShotRequest) {
  for (const Refire& r : kRefires) {
    // The second pass shows that a later completion behaves like the first.
    for (int completion = 0; completion < 2; ++completion) {
      reset(4, 1);
      run(r.addr);
      EXPECT_EQ(log.count("set held 4"), 1) << r.name;
      EXPECT_EQ(state(), 4) << r.name;
      if (r.plain) {
        EXPECT_EQ(g.read(kHeldC, C::applied_state), 5) << r.name << ": no restart";
        EXPECT_EQ(g.read(kHeldC, hw::cooldown), 0.0f) << r.name;
        EXPECT_EQ(g.read(kPlayer, Player::fire_request), 0u) << r.name;
      } else {
        EXPECT_EQ(g.read(kHeldC, C::applied_state), -1) << r.name;
        EXPECT_EQ(g.read(kHeldC, hw::cooldown), scale_of(r)) << r.name;
        EXPECT_EQ(g.read(kPlayer, Player::fire_request), 1u) << r.name;
      }
    }
  }
}

TEST_F(WeaponFireTest, AmmoMinusOnePassesZeroFailsAndATransformedOwnerReturnsToReady) {
  struct Case {
    const char* name;
    int32_t ammo;
    uint32_t transformed;
    int state;
  };
  // Ammo -1 counts as enough and fires, while 0 and a transformed owner both lead to the ready
  // state, 2.
  const Case cases[] = {{"no ammo index", -1, 0, 4}, {"empty", 0, 0, 2}, {"transformed", 5, 1, 2}};
  for (const Refire& r : kRefires) {
    for (const Case& k : cases) {
      reset(4, 1);
      ammo = k.ammo;
      transformed = k.transformed;
      run(r.addr);
      EXPECT_EQ(state(), k.state) << r.name << ": " << k.name;
      // With no ammo the transformed check is not reached, so the ammo check has to stay first.
      if (k.ammo == 0) {
        EXPECT_EQ(log.count("transformed"), 0) << r.name << ": A failed first";
      }
    }
  }
}

TEST_F(WeaponFireTest, TheAlternateFlagChoosesTheAlternateStateAndLowAmmoLocksIt) {
  for (const Refire& r : kRefires) {
    if (r.alternate == 0) continue;
    // Three units are still enough for the alternate and two are not. Ammo -1 passes the general
    // ammo check but is below three, so it locks the alternate as well.
    for (int32_t n : {10, 3, 2, -1}) {
      reset(4, 1);
      ammo = n;
      // Written on each pass because a locked callback clears the flag.
      g.write(kPlayer, Player::ammo_icon_frame, 1u);
      run(r.addr);
      const bool locked = r.needs_ammo3 && n < 3;
      EXPECT_EQ(state(), locked ? 4 : r.alternate) << r.name << " " << n;
      // A lock also clears the flag; otherwise it stays set.
      EXPECT_EQ(g.read(kPlayer, Player::ammo_icon_frame), locked ? 0u : 1u) << r.name << " " << n;
    }
  }
}

TEST_F(WeaponFireTest, ThePlainSoundCallbackPlaysTheFlagsSoundAfterEnteringSeven) {
  for (uint32_t flag : {1u, 0u}) {
    reset(4, 1);
    g.write(kPlayer, Player::ammo_icon_frame, flag);
    run(sym::weapon_refire_plain_alt7_sound_update);
    // The sound comes after the state change, and the primary path plays none.
    EXPECT_EQ(lines(), flag ? (V{"ammo", "transformed", "set held 7", "sound 20236 0"})
                            : (V{"ammo", "transformed", "set held 4"}));
  }
}

TEST_F(WeaponFireTest, AModeBitFlipsTheFlagOnceAFrameAndFiresNothing) {
  const uint32_t toggles[] = {sym::weapon_ready_toggle_update, sym::weapon_ready_toggle_ammo3_update,
                              sym::weapon_try_fire_toggle, sym::weapon_try_fire_toggle_ammo3};
  for (uint32_t addr : toggles) {
    reset(2, 0);
    g.write(kPlayer, Player::ammo_icon_frame, 0u);
    // The fire button is down together with the toggle bit, which shows that the toggle wins over
    // firing.
    press(0x2000, 0x100);
    run(addr);
    EXPECT_EQ(g.read(kPlayer, Player::ammo_icon_frame), 1u) << std::hex << addr;
    EXPECT_EQ(log.count("set held 7") + log.count("set held 4"), 0) << std::hex << addr;
    // The same input again flips the flag back to 0, as each run acts on the pressed bit it sees.
    run(addr);
    EXPECT_EQ(g.read(kPlayer, Player::ammo_icon_frame), 0u) << std::hex << addr;
    // With the toggle bit gone and the flag set, the held fire button enters the alternate state,
    // 7.
    press(0x2000, 0);
    g.write(kPlayer, Player::ammo_icon_frame, 1u);
    run(addr);
    EXPECT_EQ(state(), 7) << std::hex << addr;
    EXPECT_EQ(g.read(kHeldC, C::applied_state), -1) << std::hex << addr;
    EXPECT_EQ(g.read(kPlayer, Player::fire_request), 0u) << "a ready callback requests no shot";
  }
}

TEST_F(WeaponFireTest, BelowThreeUnitsTheAmmo3ReadyCallbacksFireOnlyThePrimary) {
  ammo = 2;
  reset(2, 0);
  g.write(kPlayer, Player::ammo_icon_frame, 1u);
  // These buttons stay in force for the try-fire calls further down as well.
  press(0x2000, 0x100);
  run(sym::weapon_ready_toggle_ammo3_update);
  // The ready callback clears the flag and fires the primary in the same run, whereas the try-fire
  // callback below refuses while the flag is set and leaves it set.
  EXPECT_EQ(g.read(kPlayer, Player::ammo_icon_frame), 0u);
  EXPECT_EQ(state(), 4) << "the toggle is ignored and the primary fires";

  reset(2, 0);
  g.write(kPlayer, Player::ammo_icon_frame, 1u);
  EXPECT_EQ(run_v0(sym::weapon_try_fire_toggle_ammo3), 0u) << "the flag set: the trigger does nothing";
  EXPECT_EQ(g.read(kPlayer, Player::ammo_icon_frame), 1u) << "and the flag stays";
  g.write(kPlayer, Player::ammo_icon_frame, 0u);
  EXPECT_EQ(run_v0(sym::weapon_try_fire_toggle_ammo3), 1u);
  EXPECT_EQ(state(), 4);
}

TEST_F(WeaponFireTest, InACutSceneWindowTheGuardedCallbacksNeverFire) {
  cutscene_window = 1;
  // Gives the fall-back a state to enter, which is the one line the ready callback logs.
  set_row_weapon_state(0, 2);
  reset(2, 0);
  run(sym::weapon_ready_update);
  EXPECT_EQ(lines(), V{"set held 2"}) << "only the fall-back";
  reset(2, 0);
  EXPECT_EQ(run_v0(sym::weapon_try_fire), 0u);
  // The refusal comes before the ammo read, so the log stays empty.
  EXPECT_EQ(lines(), V{});
  cutscene_window = 0;
  reset(2, 0);
  EXPECT_EQ(run_v0(sym::weapon_try_fire), 1u);
  EXPECT_EQ(lines(), (V{"ammo", "transformed", "set held 4"}));
}

TEST_F(WeaponFireTest, TheToggle7DecisionPlaysTheSoundOfTheNewFlag) {
  // Only the 0x800 bit is pressed and no fire button is held: the toggle alone enters state 7.
  press(0, 0x800);
  reset(2, 0);
  EXPECT_EQ(run_v0(sym::weapon_try_fire_toggle7), 1u);
  EXPECT_EQ(lines(), (V{"ammo", "transformed", "set held 7", "sound 20236 0"}));
  EXPECT_EQ(g.read(kHeldC, C::applied_state), 5) << "no marker";
  // reset keeps the flag, so the second press flips it back, and the other sound, 20536, is
  // expected.
  reset(2, 0);
  run_v0(sym::weapon_try_fire_toggle7);
  EXPECT_EQ(log.count("sound 20536 0"), 1);
  press(0x2000, 0);
  g.write(kPlayer, Player::ammo_icon_frame, 1u);
  reset(2, 0);
  EXPECT_EQ(run_v0(sym::weapon_try_fire_toggle7), 1u);
  // With the flag set, the fire button enters state 5 rather than the 7 used by the toggle.
  EXPECT_EQ(state(), 5);
  press(0, 0);
  reset(2, 0);
  set_row_weapon_state(0, 1);
  run(sym::weapon_ready_toggle7_update);
  // The ammo and transformed checks run even though no button is down.
  EXPECT_EQ(lines(), (V{"ammo", "transformed", "set held 1"})) << "nothing entered: the fall-back";
}

TEST_F(WeaponFireTest, TheFallBackSetsThePlayerStatesWeaponStateUnlessFlagged) {
  set_row_weapon_state(0, 1);
  press(0, 0);
  const uint32_t readies[] = {sym::weapon_ready_update, sym::weapon_ready_toggle_update,
                              sym::weapon_ready_toggle_ammo3_update, sym::weapon_ready_hold_update,
                              sym::weapon_ready_toggle7_update};
  for (uint32_t addr : readies) {
    reset(2, 0);
    g.write(kHeld, Actor::flags, 0u);
    run(addr);
    EXPECT_EQ(log.count("set held 1"), 1) << std::hex << addr;
    reset(2, 0);
    // Bit 0x20000 in the held actor's flags suppresses the fall-back; the run before it, with the
    // flags at zero, shows that it happens otherwise.
    g.write(kHeld, Actor::flags, 0x20000u);
    run(addr);
    EXPECT_EQ(log.count("set held 1"), 0) << std::hex << addr;
  }
}

TEST_F(WeaponFireTest, TheHoldCallbacksEnterTheWantedStateWhenItDiffers) {
  struct Case {
    uint32_t held;
    int from;
    int entered;  // -1 none
  };
  // Holding 0x2000 wants state 4, and adding 0x100 wants state 2. When the weapon is already in
  // the wanted state nothing is entered and the result is 0, as in the last two cases.
  for (const Case& k : {Case{0x2000, 2, 4}, Case{0x2100, 4, 2}, Case{0x2000, 4, -1}, Case{0, 2, -1}}) {
    reset(k.from, 0);
    press(k.held, 0);
    EXPECT_EQ(run_v0(sym::weapon_try_fire_hold), k.entered >= 0 ? 1u : 0u) << k.held << " " << k.from;
    EXPECT_EQ(state(), k.entered >= 0 ? k.entered : k.from);
  }
}

TEST_F(WeaponFireTest, TheOtherCallbacksOfTheFamily) {
  g.write(kPlayer, Player::selected_weapon, 5);
  // The flag is set, so the equip callback plays 20236, the sound that goes with a set flag
  // elsewhere in these tests.
  g.write(kPlayer, Player::ammo_icon_frame, 1u);
  reset(2, 0);
  run(sym::weapon_toggle_sound_equip);
  EXPECT_EQ(lines(), (V{"sound 20236 0", "message 80320000 80312058"}));
  reset(2, 0);
  press(0x2000, 0);
  run(sym::weapon_fire_on_release);
  // The log is not cleared between the two runs, so the single line expected below means that the
  // held frame and the release together enter state 5 just once.
  press(0, 0);
  run(sym::weapon_fire_on_release);
  EXPECT_EQ(lines(), V{"set held 5"});
}

}  // namespace
