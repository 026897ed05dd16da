// One player's frame: the movement step, contacts, areas and exits, the voice
// prompt, refills, weapon cycling and the death check.
#include <gtest/gtest.h>

#include "game/actor/sym.h"
#include "game/collision/mesh.h"
#include "game/guest/call.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/game_state.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/player/options_entry.h"
#include "game/records/player/player.h"
#include "game/records/player/player_data.h"
#include "game/records/player/player_manager.h"
#include "game/records/world/world.h"
#include "tests/player/support/player_fixture.h"

namespace {

using game::actor::Actor;
using game::collision::AreaRecord;
using game::player::Player;
using game::world::World;
using game::guest::call_guest;
using game::kernel::GameState;
using namespace playertest;

// Runs player_update on one player whose surroundings are scripted: the areas, the result of the
// move, the surface height and the state routines all come from the base fixture. A test writes
// the player's fields, scripts what the frame will meet, calls update() and then reads the fields
// and the logged calls. State 2 is the one the player starts in.
class UpdateTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    build_manager(1, {0});
    // A step of 0 would skip the movement part of the update, which most of these tests are about.
    g.write_f32(game::kernel::kFrameStep, 1.0f);
  }
  // This runs when the fixture is constructed, before SetUp builds the manager, so player(0) has
  // to give the address without the manager.
  uint32_t p = player(0);
  void update() { call_guest(g, sym::player_update, p); }
  // All four fields are written even when an argument is left out, so an area used again keeps
  // nothing from an earlier case.
  void set_area(uint32_t i, uint32_t flags, uint16_t more = 0, uint16_t key = 0, uint16_t target = 0) {
    g.write(area(i), AreaRecord::area_flags, flags);
    g.write(area(i), AreaRecord::unk_54, more);
    g.write(area(i), AreaRecord::area_key, key);
    g.write(area(i), AreaRecord::exit_target, target);
  }
  // The areas of one movement step: A, then before and after the move.
  void step_areas(uint32_t a, uint32_t before, uint32_t after) { script_areas({a, before, after, 0}); }
};

TEST_F(UpdateTest, WithoutATimeStepNoMoveYetRefillsCyclingAimingAndDeath) {
  g.write_f32(game::kernel::kFrameStep, 0.0f);
  // The two options act on different fields: full ammunition gives 100 rounds in each of the nine
  // slots, and all weapons sets the nine owned flags.
  game::kernel::state::option_word0.set(g, game::player::kOptionFullAmmo | game::player::kOptionAllWeapons);
  g.write(p + Player::input, game::kernel::PlayerInput::actions[1], 0xC000u);
  g.write(p, Player::hit_points, int16_t{0});
  update();
  // These three belong to the movement part. The checks after this line cover the parts that run
  // without a time step.
  EXPECT_TRUE(calls({"collide_move", "events_fire_for_id", "player_move_to_start"}).empty());
  for (uint32_t i = 0; i < 9; i++) {
    EXPECT_EQ(g.read(p, Player::ammo[i]), 100) << i;
    EXPECT_EQ(g.read(p, Player::weapons_owned[i]), 1) << i;
  }
  EXPECT_EQ(calls_named("player_weapon_cycle"),
            std::vector<std::string>{"player_weapon_cycle " + hex(p) + " " + hex(game::player::controller_of(p)) +
                                     " 00000001"});
  EXPECT_EQ(calls_named("player_aim_update").size(), 1u);
  // Zero hit points are already enough for the death check; they need not fall below zero.
  EXPECT_EQ(g.read(p, Player::state), 16);
}

TEST_F(UpdateTest, FullAmmunitionHoldsEvenAfterAShotInTheUpdate) {
  game::kernel::state::option_word0.set(g, game::player::kOptionFullAmmo);
  // This runs as the update of state 2, the player's current one, and imitates a shot that leaves
  // 41 rounds. Finding 100 afterwards means that the refill comes later in the frame than the
  // state's update.
  on_update[2] = [this](guest::Guest& tg) { tg.write(p, Player::ammo[3], int16_t{41}); };
  update();
  EXPECT_EQ(calls_named("update2").size(), 1u);
  EXPECT_EQ(g.read(p, Player::ammo[3]), 100);
  // Full ammunition alone does not hand out weapons.
  EXPECT_EQ(g.read(p, Player::weapons_owned[0]), 0);
}

TEST_F(UpdateTest, DeathEntersTheDyingStateOnce) {
  // The value is negative here and is not brought up to 0 first, so the death check must accept
  // anything from 0 down.
  g.write(p, Player::hit_points, int16_t{-5});
  update();
  EXPECT_EQ(g.read(p, Player::state), 16);
  EXPECT_EQ(calls_named("voice_say_line"),
            std::vector<std::string>{"voice_say_line " + hex(p) + " 00000083 FFFFFFFF 00000001"});
  EXPECT_EQ(calls_named("events_fire_for_actor"),
            std::vector<std::string>{"events_fire_for_actor " + hex(p) + " 00000001"});
  log.clear();
  // The hit points are still -5, but the player is already in state 16. Entering it again would
  // restart the dying state in every frame.
  update();
  EXPECT_TRUE(calls_named("enter16").empty());
}

TEST_F(UpdateTest, NoInputStepsAtZeroHitPoints) {
  g.write(p, Player::hit_points, int16_t{0});
  update();
  EXPECT_TRUE(
      calls({"player_try_free_move", "player_try_launch", "player_try_swim", "player_try_climb", "player_zoom_update"})
          .empty());
  // Only the hit points are put back; nothing here takes the player out of the dying state. That
  // all five steps run again shows that they depend on the hit points and not on the state.
  g.write(p, Player::hit_points, int16_t{10});
  log.clear();
  update();
  EXPECT_EQ(
      calls({"player_try_free_move", "player_try_launch", "player_try_swim", "player_try_climb", "player_zoom_update"})
          .size(),
      5u);
}

TEST_F(UpdateTest, AFrameStepChangedByTheActorUpdateIsRestored) {
  // The fake leaves a step of 0 behind, as if time stood still for this actor. The move still
  // happens, so the step is put back before the movement part and not just at the end of the
  // frame.
  fake(sym::actor_update, [](guest::Guest& tg) { tg.write_f32(game::kernel::kFrameStep, 0.0f); });
  update();
  EXPECT_EQ(g.f32(game::kernel::kFrameStep), 1.0f);
  EXPECT_EQ(calls_named("collide_move").size(), 1u);
}

// An exit works when the player's height and the surface's agree after the fraction is dropped:
// 5.9 and 5.1 both become 5, while 6.0 stays 6 and is too high. Flag 0x200000 turns the test off,
// so 50 against 5 still exits.
TEST_F(UpdateTest, ExitsTakeTheTruncatedHeights) {
  struct Case {
    const char* name;
    float surface, y;
    uint32_t flags;
    bool exits;
  };
  const Case kCases[] = {{"equal truncated heights", 5.9f, 5.1f, 0, true},
                         {"one unit above", 5.9f, 6.0f, 0, false},
                         {"without the height test", 5.0f, 50.0f, 0x200000, true}};
  for (const Case& c : kCases) {
    set_area(0, 0);
    // With unk_54 at 1 the last word of player_move_to_start is 1; the exits in the next test
    // leave it at 0 and get 2. The target 10400 is 0x28A0 in the log.
    set_area(1, 0x40000 | c.flags, 1, 0, 10400);
    step_areas(area(0), area(0), area(1));
    fresult["surface_height"] = c.surface;
    g.write(p, Actor::position[1], c.y);
    // The log is cleared in each pass, because an exit taken in one case would otherwise count in
    // the next.
    log.clear();
    update();
    const auto moves = calls_named("player_move_to_start");
    if (c.exits)
      EXPECT_EQ(moves, std::vector<std::string>{"player_move_to_start " + hex(p) + " 000028A0 00000001"}) << c.name;
    else
      EXPECT_TRUE(moves.empty()) << c.name;
  }
}

TEST_F(UpdateTest, ARememberingExitThenAPlainOneReturnsThroughTheEntryKey) {
  // This is the key of the level the player is in. The first exit stores it, and the second one
  // uses it as its destination.
  g.write(World::base, World::destination_key, 10200u);
  set_area(0, 0);
  // Flag 0x10000000 makes the exit remember where the player came from. Both exits also carry
  // 0x200000, so the heights play no part here.
  set_area(1, 0x40000 | 0x200000 | 0x10000000, 0, 0, 500);
  set_area(2, 0x40000 | 0x200000, 0, 0, 10700);
  step_areas(area(0), area(0), area(1));
  update();
  EXPECT_EQ(g.read(World::base, World::return_flag), 1);
  EXPECT_EQ(g.read(World::base, World::return_key), 10200);
  // The plain exit names 10700, but the remembered key wins: the second call goes to 10200, which
  // is 0x27D8. The return flag is cleared on the way, so the key is used once.
  step_areas(area(0), area(0), area(2));
  update();
  EXPECT_EQ(g.read(World::base, World::return_flag), 0);
  EXPECT_EQ(calls_named("player_move_to_start"),
            (std::vector<std::string>{"player_move_to_start " + hex(p) + " 000001F4 00000002",
                                      "player_move_to_start " + hex(p) + " 000027D8 00000002"}));
}

TEST_F(UpdateTest, ACheckpointAreaWithoutAViewSetsTheCheckpointOnly) {
  // Without a View there is nowhere to show the text. The checkpoint must be stored all the same,
  // and the message left out.
  g.write(p, Player::view, 0u);
  set_area(0, 0);
  set_area(1, 0x4000000, 0, 12300);
  step_areas(area(0), area(0), area(1));
  update();
  EXPECT_EQ(g.read(p, Player::checkpoint), 12300u);
  EXPECT_TRUE(calls_named("view_message_add").empty());

  g.write(p, Player::view, view(0));
  // The checkpoint is cleared so that the second entry differs from the first in the View alone.
  g.write(p, Player::checkpoint, 0u);
  step_areas(area(0), area(0), area(1));
  update();
  EXPECT_EQ(calls_named("view_message_add"),
            std::vector<std::string>{"view_message_add " + hex(GameState::base + GameState::screen) + " " +
                                     hex(view(0)) + " " + hex(values::kCheckpointText)});
}

TEST_F(UpdateTest, VoicePrompt) {
  struct Case {
    const char* name;
    uint32_t key;
    uint32_t roster_complete;
    std::vector<std::string> lines;
  };
  const std::string who = "voice_say_line " + hex(p);
  const Case kCases[] = {
      {"marker level", 500, 0, {who + " 0000008D FFFFFFFF 00000001"}},
      {"roster incomplete", 10200, 0, {who + " 00000082 FFFFFFFF 00000001"}},
      {"roster complete", 10200, 1, {}},
      {"the key without a prompt", 10300, 0, {}},
  };
  for (const Case& c : kCases) {
    g.write(GameState::base, GameState::mode, game::kernel::kModePlay);
    g.write(World::base, World::destination_key, c.key);
    // Half a unit is left and the frame takes 1, so the countdown runs out in this one update. It
    // stops at 0 instead of going on to -0.5.
    game::player::data::voice_prompt_countdown.set(g, 0.5f);
    result["roster_all_active"] = c.roster_complete;
    log.clear();
    update();
    EXPECT_EQ(calls_named("voice_say_line"), c.lines) << c.name;
    // The countdown ends in the silent cases too, so the prompt is used up even when nothing is
    // said.
    EXPECT_EQ(game::player::data::voice_prompt_countdown.get(g), 0.0f) << c.name;
  }
}

TEST_F(UpdateTest, ContactsByTypeId) {
  using game::player::CharacterPickupEntry;
  using game::player::WeaponItemEntry;
  // Weapon item row 2 has the weapon item's id, the characters' rows 102 and 104.
  g.write(game::player::kWeaponItemTable + WeaponItemEntry::size * 2, WeaponItemEntry::item_id, int16_t{5206});
  g.write(game::player::kWeaponItemTable + WeaponItemEntry::size * 2, WeaponItemEntry::pickup, kPickupRoutines);
  // Rows 1 and 3 get the ids 102 and 104. Character 101 is left without a row on purpose, for the
  // case in which the lookup finds nothing.
  for (uint32_t row : {1u, 3u}) {
    const uint32_t e = game::player::kCharacterPickupTable + CharacterPickupEntry::size * row;
    g.write(e, CharacterPickupEntry::character_id, static_cast<int16_t>(101 + row));
    // The two kinds of pickup get separate addresses, so the log tells which function the table
    // led to.
    g.write(e, CharacterPickupEntry::pickup, kPickupRoutines + 8);
  }
  // The pickup functions get the matching entry, their item definition, in a1.
  record(kPickupRoutines, "weapon_pickup", 2);
  record(kPickupRoutines + 8, "character_pickup", 2);

  // used_up is what the pickup function answers, and state is the controller state of the touched
  // actor, which matters for the hazard.
  struct Case {
    const char* name;
    uint16_t type;
    uint32_t used_up;
    uint8_t state;
    std::vector<std::string> expected;
  };
  const uint32_t c = touched_actor(0);
  const std::string pc = hex(p), cc = hex(c);
  const std::string despawn = "actor_despawn " + cc + " " + hex(game::player::controller_of(c));
  const std::string push = "actor_resize_effect_push " + pc + " " + cc;
  const std::string weapon =
      "weapon_pickup " + pc + " " + hex(game::player::kWeaponItemTable + WeaponItemEntry::size * 2);
  const auto character = [&](uint32_t row) {
    return "character_pickup " + pc + " " + hex(game::player::kCharacterPickupTable + CharacterPickupEntry::size * row);
  };
  // An answer of 1 removes the item. After an answer of 0 a character still pushes the player like
  // any other actor, while a weapon item does nothing more. The hazard hits in state 15 and not in
  // 14.
  const Case kCases[] = {
      {"weapon item used up", 1023, 1, 0, {weapon, despawn}},
      {"weapon item kept", 1023, 0, 0, {weapon}},
      {"character used up", 102, 1, 0, {character(1), despawn}},
      {"character kept", 104, 0, 0, {character(3), push}},
      {"character without a row", 101, 1, 0, {}},
      {"armed hazard", 1004, 0, 15, {"hit_record_fill", "actor_call_hook"}},
      {"resting hazard", 1004, 0, 14, {}},
      {"other", 777, 0, 0, {push}},
  };
  const std::vector<std::string> names = {"weapon_pickup",   "character_pickup",
                                          "actor_despawn",   "actor_resize_effect_push",
                                          "hit_record_fill", "actor_call_hook"};
  for (const Case& k : kCases) {
    g.write(c, Actor::kind, game::actor::kRecordActor);
    g.write(c, Actor::type_id, k.type);
    g.write(c + Actor::controller, game::actor::ActorStateController::state_unsigned, k.state);
    result["weapon_pickup"] = result["character_pickup"] = k.used_up;
    // The second field is the actor that the scripted move runs into.
    next_move = Move{1, c, 0, 0, 0};
    log.clear();
    update();
    std::vector<std::string> got = calls(names);
    for (std::string& l : got)
      if (l.rfind("hit_record_fill", 0) == 0 || l.rfind("actor_call_hook", 0) == 0) {
        const bool fill = l.rfind("hit_record_fill", 0) == 0;
        const std::string args = l.substr(l.find(' ') + 1);
        if (fill) {
          // The first word, eight digits and a blank, is skipped, and the check begins at the
          // touched actor.
          EXPECT_EQ(args.substr(9), cc + " 00000004 " + hexf(40.96f) + " 00080000 00000000") << k.name;
        } else {
          // 17 characters are two words of eight digits with the blank between them: the player
          // and its controller.
          EXPECT_EQ(args.substr(0, 17), pc + " " + hex(game::player::controller_of(p))) << k.name;
        }
        l = fill ? "hit_record_fill" : "actor_call_hook";
      }
    EXPECT_EQ(got, k.expected) << k.name;
    // The contact event comes out in all the cases, even where the contact has no other effect.
    // at(0) also makes the test fail if there is none.
    EXPECT_EQ(calls_named("events_fire_for_actor").at(0), "events_fire_for_actor " + cc + " 00000002") << k.name;
  }
}

// The player rises in state 4 with speed 3. The ceiling takes the upward speed away, halves the
// forward and side speeds (4 to 2, -2 to -1) and changes to state 5.
TEST_F(UpdateTest, HittingTheCeilingWhileRisingFalls) {
  g.write(p, Player::state, int16_t{4});
  g.write(p, Actor::velocity[1], 3.0f);
  g.write(p, Player::forward_speed, 4.0f);
  g.write(p, Player::side_speed, -2.0f);
  next_move = Move{1, 0, 0, 2, 0};
  update();
  EXPECT_EQ(g.read(p, Player::state), 5);
  EXPECT_EQ(g.read(p, Actor::velocity[1]), 0.0f);
  EXPECT_EQ(g.read(p, Player::forward_speed), 2.0f);
  EXPECT_EQ(g.read(p, Player::side_speed), -1.0f);
  // State 5 is set without running its enter routine, which could otherwise change the speeds just
  // set.
  EXPECT_TRUE(calls_named("enter5").empty());
}

TEST_F(UpdateTest, TheMoveGoesToTheTargetWithTheStatesMover) {
  // One coordinate differs from 0, so the target in the call can be told from an empty one.
  g.write(p, Actor::position[2], 4.0f);
  update();
  // The words are the player, the target x, y and z, and the mover that belongs to state 2.
  EXPECT_EQ(calls_named("collide_move"), std::vector<std::string>{"collide_move " + hex(p) + " 00000000 00000000 " +
                                                                  hexf(4.0f) + " " + hex(mover(2))});
  EXPECT_EQ(g.read(p, Actor::flags) & game::actor::kActorCollides, 0u);
  EXPECT_EQ(g.read(p, Player::last_position[2]), 4.0f);
}

}  // namespace
