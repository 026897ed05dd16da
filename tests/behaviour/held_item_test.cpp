// The held item and its copy: set-up, the equip step, the per-frame update,
// shots, the lower and switch states, the transform, the draw and the tint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/behaviour/held_weapon.h"
#include "game/behaviour/sym.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/player/weapon_table.h"
#include "game/screen/view.h"
#include "tests/behaviour/support/held_weapon_fixture.h"

namespace {

using game::actor::Actor;
using game::player::Player;
using game::player::WeaponRecord;
using game::guest::call_guest;
using C = game::actor::ActorStateController;
using V = std::vector<std::string>;
namespace hw = game::behaviour::held_weapon;

// Adds nothing to the shared fixture and serves to name the suite. The update and transform suites
// derive from the same base separately because they need further set-up.
class HeldItemTest : public behaviourtest::HeldWeaponTest {};

TEST_F(HeldItemTest, SetUpWritesTheTablesHooksAndWordsThenRaises) {
  hold(3);
  // All ten words start as ones, so a cleared word, a loaded one and an untouched one can be told
  // apart. Eight must become 0, 0x15C takes the float stored at 0x800A7EA0, and 0x164 must keep
  // its ones.
  for (uint32_t off = 0x154; off <= 0x178; off += 4) g.write_u32(kHeldC + off, 0xFFFFFFFF);
  g.write_f32(0x800A7EA0, 0.75f);
  call_guest(g, sym::player_subactor_init, kHeld, kHeldC);
  EXPECT_EQ(g.read(kHeldC, C::tables), 0x800AD134u);
  EXPECT_EQ(g.read(kHeldC, C::update_cb), 0x00223528u);
  EXPECT_EQ(g.read(kHeldC, C::draw_cb), 0x002232E8u);
  for (uint32_t off : {0x154u, 0x158u, 0x160u, 0x168u, 0x16Cu, 0x170u, 0x174u, 0x178u})
    EXPECT_EQ(g.u32(kHeldC + off), 0u) << hex(off);
  EXPECT_EQ(g.read(kHeldC, hw::unk_15c), 0.75f);
  EXPECT_EQ(g.u32(kHeldC + 0x164), 0xFFFFFFFFu) << "not a cleared word";
  EXPECT_EQ(lines(), V{"set held 0"});

  // The log is emptied so that the raise of the held item is not counted against the copy. The
  // copy goes through the same routine and gets the same tables, but must log no state change.
  log.clear();
  call_guest(g, sym::player_subactor_init, kCopy, kCopyC);
  EXPECT_EQ(g.read(kCopyC, C::tables), 0x800AD134u);
  EXPECT_EQ(lines(), V{}) << "the copy is set up but never raised";
}

// Equipping moves the selected slot into the hand, takes the tables and the part callback from
// that slot's record and clears the words at 0x154 and 0x158. The frame count decides only whether
// the name is shown.
TEST_F(HeldItemTest, EquipTakesTheSelectedRecordAndShowsItsNameAfterFiveFrames) {
  struct Case {
    uint32_t frames;
    bool shown;
  };
  // 4 and 5 sit on both sides of the limit. 0xFFFFFFFF must count as a very large frame number: a
  // signed comparison would read it as -1 and hide the name.
  for (const Case& k : {Case{4, false}, Case{5, true}, Case{0xFFFFFFFF, true}}) {
    log.clear();
    hold(1);
    g.write(kPlayer, Player::selected_weapon, 6);
    g.write_u32(kHeldC + 0x154, 9), g.write_u32(kHeldC + 0x158, 9);
    game::kernel::words::mode_frame_count.set(g, k.frames);
    call_guest(g, sym::weapon_equip_selected, kHeld, kHeldC);
    EXPECT_EQ(g.read(kPlayer, Player::weapon_in_hand), 6);
    // 0x600 and 0x4006 belong to slot 6. Values from slot 1, which was in the hand before the
    // call, would fail here.
    EXPECT_EQ(g.read(kHeldC, C::tables), kTables + 0x600);
    EXPECT_EQ(g.read(kHeldC, C::part_matrix_cb), 0x4006u);
    EXPECT_EQ(g.u32(kHeldC + 0x154), 0u);
    EXPECT_EQ(g.u32(kHeldC + 0x158), 0u);
    V expected;
    if (k.shown) expected.push_back("message " + hex(kView) + " " + hex(name_text(6)));
    EXPECT_EQ(lines(), expected) << k.frames;
  }
}

// The slot in the hand is already the selected one, so the equip step must leave the controller
// alone while the raise still follows it.
TEST_F(HeldItemTest, SelectingTheHeldSlotChangesNothingButStillRaises) {
  hold(2);
  // 0x1234 and 9 are marker values. A repeated equip would replace the first with the record's
  // tables and clear the second.
  g.write(kHeldC, C::tables, 0x1234u);
  g.write_u32(kHeldC + 0x154, 9);
  call_guest(g, sym::weapon_equip_and_raise, kHeld, kHeldC);
  EXPECT_EQ(g.read(kHeldC, C::tables), 0x1234u);
  EXPECT_EQ(g.u32(kHeldC + 0x154), 9u);
  EXPECT_EQ(lines(), V{"set held 0"});
  log.clear();
  // A different slot is selected now, so a call for the held item would have work to do. Passing
  // the copy must still leave slot 2 in the hand.
  g.write(kPlayer, Player::selected_weapon, 4);
  call_guest(g, sym::weapon_equip_selected_b, kCopy, kCopyC);
  EXPECT_EQ(g.read(kPlayer, Player::weapon_in_hand), 2) << "the copy never equips";
}

// Runs the per-frame update with callbacks planted in the state entries. The order of the log
// lines then shows which state was current when its callback was looked up, and what happened
// before and after it.
class HeldItemUpdateTest : public behaviourtest::HeldWeaponTest {
 protected:
  void SetUp() override {
    HeldWeaponTest::SetUp();
    hold(2);
    in_state(2, 0);
    // States 2 and 3 share callback A and state 1 has callback B, so a line from B means the
    // update had moved to state 1 before it fetched the callback.
    g.write(entry(2), game::actor::ActorStateEntry::update, kCallbackA);
    g.write(entry(1), game::actor::ActorStateEntry::update, kCallbackB);
    g.write(entry(3), game::actor::ActorStateEntry::update, kCallbackA);
    // The callback logs the frame word as it stands at that moment. Reading it after the update
    // could not show whether it was cleared before or after the callback.
    fake(kCallbackA, [this](guest::Guest& f) {
      log.note("callback A " + tag(f.a0()) + " word " + std::to_string(f.read(kHeldC, hw::frame_word)));
    });
  }
  // The controller lies 0x168 bytes into the actor, so the default argument updates the held item
  // and kCopy updates its copy.
  void update(uint32_t actor = kHeld) { call_guest(g, sym::held_item_update, actor, actor + 0x168); }
};

// A cut-scene or mode 14 cuts the update short only while the item is not yet in state 2. It then
// logs the change to state 2 and leaves the cooldown at 5. Once in state 2 the normal path runs
// even during a cut-scene, and the cooldown drops to 4.
TEST_F(HeldItemUpdateTest, ACutSceneOrModeFourteenOnlyPutsTheWeaponReady) {
  struct Case {
    const char* name;
    uint32_t cutscene;
    int32_t mode;
    int state;
    bool held_only;
  };
  const Case cases[] = {
      {"cut-scene, state 3", 1, 13, 3, true},
      {"mode 14, state 3", 0, 14, 3, true},
      {"cut-scene, already ready", 1, 13, 2, false},
      {"play, state 3", 0, 13, 3, false},
  };
  for (const Case& k : cases) {
    log.clear();
    cutscene = k.cutscene;
    g.write(game::kernel::GameState::base, game::kernel::GameState::mode, k.mode);
    in_state(k.state, 0);
    g.write(kHeldC, hw::cooldown, 5.0f);
    update();
    if (k.held_only) {
      EXPECT_EQ(lines(), V{"set held 2"}) << k.name;
      EXPECT_EQ(g.read(kHeldC, hw::cooldown), 5.0f) << k.name;
    } else {
      EXPECT_EQ(lines(), (V{"callback A held word 0", "type held 2002"})) << k.name;
      EXPECT_EQ(g.read(kHeldC, hw::cooldown), 4.0f) << k.name;
    }
  }
}

// The cooldown is not clamped: 1.0 - 1.5 gives -0.5 and stays there, because the subtraction is
// skipped once the value is 0 or less. Code that reads it must therefore accept small negative
// values.
TEST_F(HeldItemUpdateTest, TheCooldownFallsByTheStepAndTheFrameWordIsClearedFirst) {
  game::kernel::words::frame_step.set(g, 1.5f);
  g.write(kHeldC, hw::cooldown, 1.0f);
  g.write(kHeldC, hw::frame_word, 7u);
  update();
  EXPECT_EQ(g.read(kHeldC, hw::cooldown), -0.5f);
  update();
  EXPECT_EQ(g.read(kHeldC, hw::cooldown), -0.5f) << "no further fall at or below 0";
  // The word was set to 7 before the first update, yet the callback saw 0 both times, so the
  // clearing comes before the callback.
  EXPECT_EQ(log.count("callback A held word 0"), 2);
}

// Either w = 1 or a selected slot other than the one in the hand sends the item to state 1.
// Callback B belongs to that state, so its line shows that the new state's callback runs without
// waiting a frame.
TEST_F(HeldItemUpdateTest, PutAwayIsEnteredAndItsCallbackRunsInTheSameFrame) {
  struct Case {
    const char* name;
    int16_t w;
    int16_t selected;
  };
  for (const Case& k : {Case{"w 1", 1, 2}, Case{"another slot selected", 2, 5}}) {
    log.clear();
    // Puts slot 2 back in the hand and restores state 2, since the previous case left the item in
    // state 1.
    hold(2);
    in_state(2, 0);
    set_row_weapon_state(0, k.w);
    g.write(kPlayer, Player::selected_weapon, k.selected);
    update();
    V expected{"set held 1"};
    if (k.w == 1 && k.selected != 2) expected.push_back("set held 1");
    expected.push_back("callback B held");
    expected.push_back("type held 2002");
    EXPECT_EQ(lines(), expected) << k.name;
  }
}

// With no hit points the state callback is not run: callback A has no line here. The ready state
// is requested again on each update although the item is already in it, so two updates must log
// two identical groups.
TEST_F(HeldItemUpdateTest, ADeadPlayerIsReadyEveryFrameAndTheHookStillRuns) {
  g.write(kPlayer, Player::hit_points, 0);
  // The hook comes from the weapon record in the hand, not from the state entry, which is why it
  // still runs when the state callback is skipped.
  g.write(record(2), WeaponRecord::hook, kHook);
  update();
  update();
  const V frame{"set held 2", "emitter stop", "hook held " + hex(kHeldC), "type held 2002"};
  V both = frame;
  both.insert(both.end(), frame.begin(), frame.end());
  EXPECT_EQ(lines(), both);
}

// For slot 2, control 1 selects type 1002 and control 2 selects 2002. The copy takes 2002 even
// while control is 1, so the two actors can have different models in the same frame.
TEST_F(HeldItemUpdateTest, TheModelTypeFollowsControlTypeAndTheCopyTakesTheShownOne) {
  g.write(kPlayer, Player::control, 1);
  // Leaves a stale 7 in an argument register. If the update did not pass the clip number itself,
  // the 7 could turn up among the recorded clips instead of 0.
  ctx.r[reg::a3] = 7;
  update();
  update(kCopy);
  g.write(kPlayer, Player::control, 2);
  update();
  EXPECT_EQ(log.count("type held 1002"), 1);
  EXPECT_EQ(log.count("type copy 2002"), 1);
  EXPECT_EQ(log.count("type held 2002"), 1);
  EXPECT_EQ(type_clips, (std::vector<int32_t>{0, 0, 0})) << "a new weapon model starts at clip 0";
}

// Both conditions that put the held item away are set here, w = 1 and another slot selected, and
// the copy is given a state entry with a callback. Its update must still do nothing but set the
// model type, and the cooldown and switch routines must ignore it.
TEST_F(HeldItemUpdateTest, TheCopyNeverEquipsChangesStateOrRequestsAShot) {
  set_row_weapon_state(0, 1);
  g.write(kPlayer, Player::selected_weapon, 5);
  g.write(kCopyC, C::state, 2);
  g.write(kCopyC, C::entry, entry(2));
  update(kCopy);
  call_guest(g, sym::weapon_start_cooldown, kCopy, kCopyC);
  call_guest(g, sym::weapon_switch_update, kCopy, kCopyC);
  EXPECT_EQ(lines(), V{"type copy 2002"});
  EXPECT_EQ(g.read(kPlayer, Player::weapon_in_hand), 2);
  EXPECT_EQ(g.read(kPlayer, Player::fire_request), 0u);
}

// The request is a flag, not a count. Two starts leave it at 1, the first message fires and clears
// it, and the second message finds nothing to do.
TEST_F(HeldItemTest, TwoRequestsBeforeOneFireMessageFireOneShot) {
  hold(1);
  g.write_f32(0x800A7EA4, 0.5f);
  // The second argument is passed as unread because the routine does not use it. The third, 0x55,
  // comes back in the fire line, which shows which message produced the shot.
  call_guest(g, sym::held_item_fire_if_requested, kHeld, guest::unread, 0x55u);
  EXPECT_EQ(lines(), V{}) << "no request, no shot";
  call_guest(g, sym::weapon_start_cooldown, kHeld, kHeldC);
  EXPECT_EQ(g.read(kHeldC, hw::cooldown), 5.0f);
  call_guest(g, sym::weapon_start_cooldown, kHeld, kHeldC);
  EXPECT_EQ(g.read(kPlayer, Player::fire_request), 1u) << "pending until a message comes";
  call_guest(g, sym::held_item_fire_if_requested, kHeld, guest::unread, 0x55u);
  call_guest(g, sym::held_item_fire_if_requested, kHeld, guest::unread, 0x56u);
  EXPECT_EQ(lines(), V{"fire 55"});
  EXPECT_EQ(g.read(kPlayer, Player::fire_request), 0u);
}

// Two conditions must both hold before the item comes up again: w is not 1, and the animation has
// looped at least once. Each of the first two cases fails one of them.
TEST_F(HeldItemTest, TheLowerStateRaisesOnlyAfterItsAnimationWhenNotAskedToStayAway) {
  struct Case {
    int16_t w;
    uint8_t loops;
    bool raises;
  };
  for (const Case& k : {Case{1, 1, false}, Case{2, 0, false}, Case{2, 1, true}}) {
    log.clear();
    hold(1);
    g.write(kPlayer, Player::selected_weapon, 3);
    set_row_weapon_state(0, k.w);
    in_state(1, k.loops);
    // These two words are given nonzero values so that the clearing shows. It must happen in all
    // three cases, whether or not the item is raised.
    g.write_u32(kControllerRecord + 0x174, 0x3F800000);
    g.write_u32(kHeldC + 0x168, 7);
    call_guest(g, sym::weapon_lower_update, kHeld, kHeldC);
    EXPECT_EQ(g.u32(kControllerRecord + 0x174), 0u);
    EXPECT_EQ(g.u32(kHeldC + 0x168), 0u);
    V expected{"emitter stop"};
    // The equip step comes before the raise, so the message with slot 3's name precedes the state
    // change. Without a raise the hand keeps slot 1.
    if (k.raises) expected.insert(expected.end(), {"message " + hex(kView) + " " + hex(name_text(3)), "set held 0"});
    EXPECT_EQ(lines(), expected) << k.w << " " << int(k.loops);
    EXPECT_EQ(g.read(kPlayer, Player::weapon_in_hand), k.raises ? 3 : 1);
  }
}

// A pending request is used up by the call: slot 4 is equipped, the request returns to 0 and the
// item is raised. Bit 0x100000 is set on the held item and on the copy, although only the held
// item was passed.
TEST_F(HeldItemTest, TheSwitchStateEquipsOnRequestAndMarksBothActors) {
  hold(1);
  g.write(kPlayer, Player::selected_weapon, 4);
  g.write(kHeldC, hw::switch_request, 1);
  g.write(kHeld, Actor::flags, 0x1u);
  call_guest(g, sym::weapon_switch_update, kHeld, kHeldC);
  EXPECT_EQ(g.read(kPlayer, Player::weapon_in_hand), 4);
  EXPECT_EQ(g.read(kHeldC, hw::switch_request), 0);
  // Bit 0 was set beforehand and must survive, so the mark is added to the flags and does not
  // replace them.
  EXPECT_EQ(g.read(kHeld, Actor::flags), 0x100001u);
  EXPECT_EQ(g.read(kCopy, Actor::flags), 0x100000u);
  EXPECT_EQ(lines(), (V{"message " + hex(kView) + " " + hex(name_text(4)), "set held 0"}));

  log.clear();
  // A loop count of 0 keeps the lower state from raising the item, which leaves the emitter stop
  // as its single log line.
  in_state(1, 0);
  call_guest(g, sym::weapon_switch_update, kHeld, kHeldC);
  EXPECT_EQ(lines(), V{"emitter stop"}) << "without a request the lower state runs";

  g.write(kPlayer, Player::zoom, 2.0f), g.write(kPlayer, Player::zoom_target, 3.0f),
      g.write(kPlayer, Player::zoom_mode, 2);
  // The call gets the actor, yet the three zoom fields it must clear are the player's.
  call_guest(g, sym::weapon_clear_zoom, kHeld);
  EXPECT_EQ(g.read(kPlayer, Player::zoom), 0.0f);
  EXPECT_EQ(g.read(kPlayer, Player::zoom_target), 0.0f);
  EXPECT_EQ(g.read(kPlayer, Player::zoom_mode), 0);
}

// Places the camera and the weapon at values that give each term of the transform its own
// recognisable size.
class HeldItemTransformTest : public behaviourtest::HeldWeaponTest {
 protected:
  void SetUp() override {
    HeldWeaponTest::SetUp();
    hold(1);
    g.write_f32(0x800ACF48, 0.25f);
    g.write_f32(0x800ACF4C, 2.0f);
    g.write_f32(0x800ACF50, 0.5f);
    const float sp[] = {1.0f, 2.0f, 4.0f, 8.0f, 16.0f};  // 0x800A7DD8 .. 0x800A7DE8
    // Powers of two make an added offset identify its constant: 8 and 16 appear with orientation
    // 1, and 1, 2 and 4 with orientation 0. A wrong pick cannot produce the right sum.
    for (uint32_t i = 0; i < 5; ++i) g.write_f32(0x800A7DD8 + 4 * i, sp[i]);
    for (uint32_t i = 0; i < 3; ++i)
      g.write(record(1), WeaponRecord::view_offset[i], 10.0f * static_cast<float>(i + 1));
    // Camera turned a quarter about y, standing at (100, 200, 300).
    const float q[] = {0.0f, 0.70710677f, 0.0f, 0.70710677f};
    for (uint32_t i = 0; i < 4; ++i) g.write_f32(kView + game::screen::View::eye_quat + 4 * i, q[i]);
    // Byte 48 is the start of the fourth row of a matrix with four floats per row, which holds the
    // translation.
    for (uint32_t i = 0; i < 3; ++i)
      g.write_f32(kView + game::screen::View::cam_to_world + 48 + 4 * i, 100.0f * (i + 1));
  }
};

// The offsets apply only to the held item, with a nonzero play style and two players. The first
// two cases and the last break one of these conditions each and expect no offset. Orientation and
// weapon type then choose among the constants.
TEST_F(HeldItemTransformTest, EachSplitScreenCaseGivesScaleTimesRotationWithItsOffsets) {
  struct Case {
    const char* name;
    uint8_t style;
    int32_t players;
    uint8_t orientation;
    uint16_t type;
    bool copy;
    float o[3];  // offset added to (5, 10, 15)
  };
  const Case cases[] = {
      {"single style", 0, 2, 1, 3005, false, {0, 0, 0}},
      {"three players", 1, 3, 1, 3005, false, {0, 0, 0}},
      {"orientation 1, type 3005", 1, 2, 1, 3005, false, {8, 16, 0}},
      {"orientation 1, other type", 1, 2, 1, 1001, false, {0, 16, 0}},
      {"orientation 0, type 3005", 1, 2, 0, 3005, false, {0, 2, 4}},
      {"orientation 0, other type", 1, 2, 0, 1001, false, {0, 1, 4}},
      {"the copy", 1, 2, 0, 3005, true, {0, 0, 0}},
  };
  // The guest's own routine builds the rotation, so the expected matrix follows the same sign and
  // row conventions as the code under test.
  const uint32_t r = 0x80330000;
  call_guest(g, sym::quat_to_mtx, kView + game::screen::View::eye_quat, r);
  for (const Case& k : cases) {
    const uint32_t actor = k.copy ? kCopy : kHeld;
    g.write(game::behaviour::GameOptions::base, game::behaviour::GameOptions::play_style, k.style);
    g.write(game::behaviour::GameOptions::base, game::behaviour::GameOptions::split_orientation, k.orientation);
    g.write(game::player::PlayerManager::base, game::player::PlayerManager::player_count, k.players);
    g.write(record(1), WeaponRecord::type_first_person, k.type);
    call_guest(g, sym::held_item_transform, actor);
    // S: diagonal 2 with rows 1 and 2 exchanged, translation o.
    float s[16] = {2, 0, 0, 0, 0, 0, 2, 0, 0, 2, 0, 0, 5 + k.o[0], 10 + k.o[1], 15 + k.o[2], 1};
    // Multiplies the scale matrix by the rotation and adds the camera position to the last row.
    // For orientation 1 and type 3005 that row starts as (5 + 8, 10 + 16, 15 + 0) = (13, 26, 15),
    // is rotated, and then moves by (100, 200, 300). The fourth column is not compared.
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 3; ++j) {
        float v = 0;
        for (int n = 0; n < 3; ++n) v = v + s[4 * i + n] * g.f32(r + 16 * n + 4 * j);
        if (i == 3) v = v + (100.0f * (j + 1));
        EXPECT_NEAR(g.f32(actor + 0x78 + 16 * i + 4 * j), v, 1e-3f) << k.name << " " << i << "," << j;
      }
    // The actor's scale fields get 0.25, separately from the factor 2 inside the matrix.
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(g.read(actor, Actor::scale[i]), 0.25f) << k.name;
  }
}

// The slot in the hand alone decides which draw routine runs, as nothing else changes between the
// passes. The arguments are shared: flags 0x20000001 arrive as 20000000, the frame word 0x1234 is
// cut to its low byte 34, and the 3 agrees with the tint listed for character 102 in the test
// below.
TEST_F(HeldItemTest, TheDrawFollowsTheHeldSlot) {
  const uint32_t rec = 0x80332000, model = 0x80334000;
  g.write(rec, game::actor::DrawRecord::model, model);
  g.write(kHeld, Actor::node_matrices, 0x80336000u);
  g.write(kHeld, Actor::flags, 0x20000001u);
  g.write(kHeldC, hw::frame_word, 0x1234u);
  g.write(kPlayer, Player::character_type, 102);
  g.write(kPlayer, Player::ammo_icon_frame, 0x101u);
  game::kernel::words::frame_parity.set(g, 1);
  const std::string light = hex(kHeld + 0x150);
  const std::string common = hex(model) + " 80336000 " + light + " 20000000 0 34 3";
  const std::string tinted = hex(kHeld) + " " + common;
  const std::string expected[10] = {
      "tinted_3 " + tinted,
      "queue " + hex(model) + " 80336000 1 " + light + " 20000000 0 34 3",
      "queue " + hex(model) + " 80336000 1 " + light + " 20000000 0 34 3",
      "tinted_1 " + tinted,
      "tinted_args " + common + " 1",
      "tinted_2 " + tinted,
      "queue " + hex(model) + " 80336000 1 " + light + " 20000000 0 34 3",
      "queue " + hex(model) + " 80336000 1 " + light + " 20000000 0 34 3",
      "queue " + hex(model) + " 80336000 1 " + light + " 20000000 0 34 3",
      "",
  };
  for (int slot = 0; slot <= 9; ++slot) {
    log.clear();
    g.write(kPlayer, Player::weapon_in_hand, static_cast<int16_t>(slot));
    // Slot 9 borrows record 0, which did draw in slot 0. The empty log therefore comes from the
    // slot number and not from an unusable record.
    if (slot == 9) g.write_u32(game::player::WeaponTable::entry(9), record(0));
    call_guest(g, sym::held_item_draw, kHeld, kHeldC, rec);
    EXPECT_EQ(lines(), slot == 9 ? V{} : V{expected[slot]}) << slot;
  }
}

// Type 3005 takes its tint from the mode word and type 1001 from the character. For 3005, state 11
// gives -1 whatever the mode, and modes 3 and -1 fall outside the accepted values and also give
// -1.
TEST_F(HeldItemTest, TheTintFollowsTheModeOrTheCharacter) {
  hold(1);
  g.write(record(1), WeaponRecord::type_first_person, 3005);
  struct ModeCase {
    int16_t state;
    int32_t mode;
    int32_t tint;
  };
  for (const ModeCase& k :
       {ModeCase{11, 1, -1}, ModeCase{3, 0, 0}, ModeCase{3, 2, 2}, ModeCase{3, 3, -1}, ModeCase{3, -1, -1}}) {
    g.write(kPlayer, Player::state, k.state);
    g.write(kHeldC, hw::mode, k.mode);
    EXPECT_EQ(call_guest<int32_t>(g, sym::held_item_tint, kPlayer), k.tint) << k.state << " " << k.mode;
  }
  g.write(record(1), WeaponRecord::type_first_person, 1001);
  // Indexed by the character id minus 101, so id 101 gives 2 and id 120 gives 4.
  const int32_t table[] = {2, 3, 0, 1, 8, 9, 10, 17, 18, 13, 15, 11, 12, 19, 5, 16, 14, 7, 6, 4};
  for (int32_t id = 101; id <= 120; ++id) {
    g.write(kPlayer, Player::character_type, id);
    EXPECT_EQ(call_guest<int32_t>(g, sym::held_item_tint, kPlayer), table[id - 101]) << id;
  }
  // Ids on both sides of the table fall back to 4. The -1 case guards the lower bound against an
  // index below zero.
  for (int32_t id : {100, 121, -1}) {
    g.write(kPlayer, Player::character_type, id);
    EXPECT_EQ(call_guest<int32_t>(g, sym::held_item_tint, kPlayer), 4) << id;
  }
  // A null player gives -1, not the fallback 4, so a caller can tell "no player" from "unknown
  // character".
  EXPECT_EQ(call_guest<int32_t>(g, sym::held_item_tint, 0u), -1);
}

}  // namespace
