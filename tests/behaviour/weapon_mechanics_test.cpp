// The spin-up, hit-window and time-metered weapons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/behaviour/held_weapon.h"
#include "game/behaviour/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/player/player.h"
#include "tests/behaviour/support/held_weapon_fixture.h"

namespace {

using game::actor::Actor;
using game::player::Player;
using C = game::actor::ActorStateController;
using V = std::vector<std::string>;
namespace hw = game::behaviour::held_weapon;

// The weapon-mechanics tests' scene on the held-weapon fixture holding it:
// slot 7 held in state 2 with 20 rounds.
struct MechanicsScene {
  // Only a reference to the fixture is kept, so the scene can be built as a member of that same
  // fixture before its SetUp has run. Nothing is touched until set_up is called.
  explicit MechanicsScene(behaviourtest::HeldWeaponTest& fixture) : fx(fixture) {}
  behaviourtest::HeldWeaponTest& fx;
  // Needs the fixture's own SetUp to have run first, because it holds the weapon and sets its
  // state through the fixture. Both test classes here call it in that order.
  void set_up() {
    fx.hold(7);
    fx.in_state(2, 0);
    fx.ammo = 20;
  }
  // The flag that selects the alternate fire is kept in the player's ammo_icon_frame word: 1 is
  // the alternate, 0 the primary. Tests set and read it through this pair.
  void alternate(uint32_t on) { fx.g.write(fx.kPlayer, Player::ammo_icon_frame, on); }
  uint32_t alternate() const { return fx.g.read(fx.kPlayer, Player::ammo_icon_frame); }
};

class WeaponMechanicsTest : public behaviourtest::HeldWeaponTest {
 protected:
  void SetUp() override {
    HeldWeaponTest::SetUp();
    scene.set_up();
  }
  MechanicsScene scene{*this};
};

// Ten units is the limit for the alternate. With 9 the mode keys leave the flag at 0, and a flag
// that is already 1 is dropped by the ready update, so the held trigger leads to state 4 and not
// to the alternate's 5.
TEST_F(WeaponMechanicsTest, SpinWithNineUnitsTheModeKeysDoNothing) {
  ammo = 9;
  press(0, 0xF00);
  EXPECT_EQ(run_v0(sym::weapon_spin_try_fire), 0u);
  EXPECT_EQ(scene.alternate(), 0u);
  scene.alternate(1);
  press(0x2000, 0xF00);
  run(sym::weapon_spin_ready_update);
  EXPECT_EQ(scene.alternate(), 0u) << "below 10 units the flag is cleared";
  EXPECT_EQ(state(), 4) << "and the primary fires";
  ammo = 10;
  // The ready update above left the weapon in state 4, so it is put back into 2 before the keys
  // are tried again with 10 units.
  in_state(2, 0);
  press(0, 0x100);
  EXPECT_EQ(run_v0(sym::weapon_spin_try_fire), 0u);
  EXPECT_EQ(scene.alternate(), 1u) << "with 10 the keys toggle";
}

TEST_F(WeaponMechanicsTest, SpinTheHeldAlternateGivesFourCyclesOfFiveThenSeven) {
  scene.alternate(1);
  press(0x2000, 0);
  // The count starts at a leftover 6 and not at zero, yet the sequence below still begins with
  // four full cycles of state 5.
  g.write(kHeldC, hw::spin_count, 6);
  run(sym::weapon_spin_ready_update);
  std::vector<int> states{state()};
  for (int i = 0; i < 5; ++i) {
    // A finished animation and an expired cooldown are supplied before every update, so one update
    // makes one transition. The state after the ready update is the first of the four fives; the
    // fifth transition leaves 7 for 5 again.
    g.write(kHeldC, C::loops, 1);
    g.write(kHeldC, hw::cooldown, 0.0f);
    run(sym::weapon_spin_refire_update);
    states.push_back(state());
  }
  EXPECT_EQ(states, (std::vector<int>{5, 5, 5, 5, 7, 5}));
  // Sound 419 belongs to the primary's state 4, which this sequence never enters.
  EXPECT_EQ(log.count("emitter start 419"), 0);
}

TEST_F(WeaponMechanicsTest, SpinTheLoopStartsOnceAndStopsOnLeavingFour) {
  press(0x2000, 0);
  run(sym::weapon_spin_ready_update);
  EXPECT_EQ(state(), 4);
  // The emitter word is filled in by hand after the ready update. The count of 419 further down
  // covers that update and the three frames together, so a second start in any of them would show.
  g.write(kPlayer, Player::emitter, 0x80340000u);
  for (int frame = 0; frame < 3; ++frame) {
    // Cleared on each pass, so that a request left by the frame before cannot satisfy the check.
    g.write(kPlayer, Player::fire_request, 0u);
    // The middle frame ends an animation while the trigger is still held. State 4 is then taken up
    // again, and neither that nor the frames around it may restart the loop sound.
    g.write(kHeldC, C::loops, frame == 1 ? 1 : 0);
    g.write(kHeldC, hw::cooldown, 0.0f);
    run(sym::weapon_spin_refire_update);
    EXPECT_EQ(g.read(kPlayer, Player::fire_request), 1u) << "every frame in 4 asks for a shot";
    EXPECT_EQ(state(), 4);
  }
  EXPECT_EQ(log.count("emitter start 419"), 1);
  // With the trigger released, the end of the animation leads back to 2. That step silences the
  // emitter and asks for no shot.
  press(0, 0);
  g.write(kHeldC, C::loops, 1);
  g.write(kPlayer, Player::fire_request, 0u);
  run(sym::weapon_spin_refire_update);
  EXPECT_EQ(state(), 2);
  EXPECT_EQ(log.count("emitter silence"), 1);
  EXPECT_EQ(g.read(kPlayer, Player::fire_request), 0u);
  // The leave routine silences the emitter without regard to the state: the weapon is already in 2
  // and silent, and the count still goes from 1 to 2. It also zeroes the spin count.
  run(sym::weapon_spin_leave);
  EXPECT_EQ(log.count("emitter silence"), 2);
  EXPECT_EQ(g.read(kHeldC, hw::spin_count), 0);
}

TEST_F(WeaponMechanicsTest, SwingTheWindowIsOpenOnlyInStateSevenInsideTheRange) {
  // The two constants bound the window as 3 to 5, and the results fit a time cut to whole frames:
  // 2.9 counts as 2 and is outside, 5.9 counts as 5 and is still inside, 6.0 is outside.
  g.write_f32(0x800A7E6C, 3.0f);
  g.write_f32(0x800A7E70, 5.0f);
  struct Case {
    int state;
    float time;
    int32_t open;
  };
  for (const Case& k : {Case{7, 2.9f, 0}, Case{7, 3.0f, 1}, Case{7, 5.9f, 1}, Case{7, 6.0f, 0}, Case{4, 4.0f, 0}}) {
    in_state(k.state, 0);
    // The window is open beforehand, so a 0 in the table means the update closed it and did not
    // merely leave it alone.
    g.write(kHeldC, hw::hit_window, 1);
    g.write_f32(kHeld + 0xF8, k.time);
    run(sym::weapon_swing_refire_update);
    EXPECT_EQ(g.read(kHeldC, hw::hit_window), k.open) << k.state << " " << k.time;
  }
}

// The whole log is compared, so the order matters as well: ammo query, transformed query, sound,
// then the new state. Entering 7 from ready gives 408, going from 7 to 7 gives 602, and falling
// from 7 to the primary's 4 gives 808 together with a shot request.
TEST_F(WeaponMechanicsTest, SwingSoundsPlayAtTheirTransitions) {
  scene.alternate(1);
  press(0x2000, 0);
  run(sym::weapon_swing_ready_update);
  EXPECT_EQ(lines(), (V{"ammo", "transformed", "sound 408 0", "set held 7"}));
  log.clear();
  in_state(7, 1);
  run(sym::weapon_swing_refire_update);
  EXPECT_EQ(lines(), (V{"ammo", "transformed", "sound 602 0", "set held 7"}));
  log.clear();
  // Dropping the flag while in state 7 makes the next completed animation lead to the primary.
  scene.alternate(0);
  in_state(7, 1);
  g.write(kHeldC, hw::cooldown, 0.0f);
  run(sym::weapon_swing_refire_update);
  EXPECT_EQ(lines(), (V{"ammo", "transformed", "sound 808 0", "set held 4"}));
  EXPECT_EQ(g.read(kPlayer, Player::fire_request), 1u);
}

class MeteredTest : public behaviourtest::HeldWeaponTest {
 protected:
  void SetUp() override {
    HeldWeaponTest::SetUp();
    scene.set_up();
    // With these two constants, one unit of ammo costs 100 of the scaled time that the cases below
    // compute.
    g.write_f32(0x800A7E94, 1.0f);
    g.write_f32(0x800A7E9C, 100.0f);
  }
  // The 64-bit time stamp lies in two 32-bit words, high word first. The reader below joins them
  // in the same order.
  void stamp(uint64_t t) {
    g.write_u32(kPlayer + 0x15B8, static_cast<uint32_t>(t >> 32));
    g.write_u32(kPlayer + 0x15BC, static_cast<uint32_t>(t));
  }
  uint64_t stamp() const { return (static_cast<uint64_t>(g.u32(kPlayer + 0x15B8)) << 32) | g.u32(kPlayer + 0x15BC); }
  MechanicsScene scene{*this};
};

TEST_F(MeteredTest, ElapsedTimeConsumesWholeUnitsAndMovesTheStamp) {
  // Count x 64 / 3000: 15000 counts are 320, three units of 100.
  struct Case {
    const char* name;
    uint64_t stamp, now;
    int16_t left;
    bool moved;
  };
  // 1500 counts scale to 32, less than a unit, so the stamp stays and the time keeps adding up.
  // After 320 the stamp moves to now, and the 20 beyond three units are not carried over. In the
  // wrapped case the unsigned difference from 2^64 - 15000 to 0 is again 15000.
  const Case cases[] = {
      {"three units", 1000, 16000, 7, true},
      {"less than one", 1000, 2500, 10, false},
      {"a wrapped count", ~0ull - 14999, 0, 7, true},
  };
  for (const Case& k : cases) {
    in_state(5, 0);
    // The count is set in two places: the value the fixture reports for ammo, and the player's own
    // slot, which the update reduces.
    ammo = 10;
    g.write(kPlayer, Player::ammo[7], 10);
    stamp(k.stamp);
    now = k.now;
    run(sym::weapon_metered_refire_update);
    EXPECT_EQ(g.read(kPlayer, Player::ammo[7]), k.left) << k.name;
    EXPECT_EQ(stamp(), k.moved ? k.now : k.stamp) << k.name;
    EXPECT_EQ(g.read(kPlayer, Player::fire_request), 1u) << k.name;
  }
}

TEST_F(MeteredTest, RunningOutSelectsTheNextWeapon) {
  in_state(5, 0);
  ammo = 2;
  stamp(0);
  // 15000 counts are three units while two are left. The slot ends at 0 and not at -1, and the
  // next weapon is selected once.
  now = 15000;
  run(sym::weapon_metered_refire_update);
  EXPECT_EQ(g.read(kPlayer, Player::ammo[7]), 0);
  EXPECT_EQ(log.count("cycle 80300168 1"), 1);
}

TEST_F(MeteredTest, ASwitchRequestRemovesSlotSevenBeforeAnythingElse) {
  g.write(kHeldC, hw::switch_request, 1);
  press(0x2000, 0x100);
  for (uint32_t addr :
       std::initializer_list<uint32_t>{sym::weapon_metered_ready_update, sym::weapon_metered_refire_update}) {
    log.clear();
    // A completed animation, the trigger and a mode key are all present, and still the log holds
    // nothing but the removal: no ammo query comes before it and the state stays 5.
    in_state(5, 1);
    run(addr);
    EXPECT_EQ(lines(), V{"remove 7 1"}) << std::hex << addr;
    EXPECT_EQ(state(), 5);
  }
}

TEST_F(MeteredTest, AfterTheAlternatesAnimationBothActorsLoseTheirFlag) {
  // The held actor carries a second bit, 0x1, to show that 0x100000 alone is cleared. The empty
  // log at the end means that, even with the trigger held, this update queries no ammo and sets no
  // state.
  g.write(kHeld, Actor::flags, 0x100001u);
  g.write(kCopy, Actor::flags, 0x100000u);
  in_state(7, 1);
  press(0x2000, 0);
  run(sym::weapon_metered_refire_update);
  EXPECT_EQ(g.read(kHeld, Actor::flags), 0x1u);
  EXPECT_EQ(g.read(kCopy, Actor::flags), 0u);
  EXPECT_EQ(lines(), V{});
}

TEST_F(MeteredTest, TheStatesGoFourFiveThenSixOnReleaseThenReady) {
  press(0x2000, 0);
  now = 5000;
  run(sym::weapon_metered_ready_update);
  std::vector<int> states{state()};
  // Starting to fire stamps the current time, so that metering begins here. As now stays 5000 for
  // the whole sequence, no time elapses and no ammo is used up.
  EXPECT_EQ(stamp(), 5000u);
  // Presents a finished animation and an expired cooldown, runs one update and records the state
  // it chose. The trigger is held for the first call and released for the next two, which gives 5,
  // then 6, then 2.
  auto complete = [&] {
    g.write(kHeldC, C::loops, 1);
    g.write(kHeldC, hw::cooldown, 0.0f);
    run(sym::weapon_metered_refire_update);
    states.push_back(state());
  };
  complete();
  press(0, 0);
  complete();
  complete();
  EXPECT_EQ(states, (std::vector<int>{4, 5, 6, 2}));
  // From ready, the same held trigger leads to 7 when the alternate flag is set.
  scene.alternate(1);
  press(0x2000, 0);
  in_state(2, 0);
  run(sym::weapon_metered_ready_update);
  EXPECT_EQ(state(), 7);
}

}  // namespace
