// Damage, the hit hook's kill tallies and kill messages, the match-over
// tests and leaving play.
#include <gtest/gtest.h>

#include "game/actor/hit_records.h"
#include "game/guest/call.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/game_state.h"
#include "game/records/player/life_data.h"
#include "game/records/player/object_records.h"
#include "game/records/player/options_entry.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/screen/view.h"
#include "game/sound/sym.h"
#include "tests/player/support/life_fixture.h"

namespace {

using game::actor::Actor;
using game::actor::ActorStateController;
using game::actor::HitRecord;
using game::player::GameOptionsPlayer;
using game::player::Player;
using game::player::PlayerManager;
using game::guest::call_guest;
using game::kernel::GameState;
using namespace playertest;

constexpr uint32_t kHit = 0x80363000;
constexpr uint32_t kSource = 0x80363100;  // an actor or object record
constexpr uint32_t kSourceOwner = 0x80363600;
constexpr uint32_t kOptions = 0x80364000;  // player i's options record at + 32 i

// Three of the four players are in play; player 3 has a record but is not on the play list. Guest
// calls that the base fixture records go into log, and calls_named and calls pick them out again
// as text, with the arguments as hex words.
class DamageTest : public PlayerTest {
 protected:
  LifeBench life{*this};
  void SetUp() override {
    PlayerTest::SetUp();
    life.set_up();
    build_manager(4, {0, 1, 2});
    for (uint32_t i = 0; i < 4; i++) {
      const uint32_t q = player(i);
      g.write(q, Player::options, kOptions + 32 * i);
      // The hook gets from a source record to its controller, from there to the owning player and
      // on to that player's options record. Both the owner and the options pointer must therefore
      // be set before a kill can be tallied.
      g.write(controller_of(q), ActorStateController::owner, q);
      g.write(q, Player::character, static_cast<int16_t>(i));
    }
  }
  static uint32_t controller_of(uint32_t a) { return game::player::controller_of(a); }
  static uint32_t options(uint32_t i) { return kOptions + 32 * i; }
  void damage(uint32_t q, int32_t d) { call_guest(g, sym::player_take_damage, q, q, d, guest::unread, guest::unread); }
  // Builds the hit record that the hook reads. The amount goes into the field named kind: a hit of
  // 5 comes back as 5 times the gain in the rumble test. A source of 0 stands for no source at
  // all, which the hook counts as a self-kill.
  void hit(uint32_t q, uint32_t source, int32_t d) {
    g.write(kHit, HitRecord::source, source);
    g.write(kHit, HitRecord::kind, d);
    call_guest(g, sym::player_hit_hook, q, guest::unread, kHit);
  }
  void set_multi() { game::player::multi_player.set(g, 1); }
  // Computed when the fixture is constructed, before SetUp runs, so player(0) has to give the
  // right address without the manager being built.
  uint32_t p = player(0);
};

// Armor is used up first and the rest goes to the hit points: 30 against 10 armor and 50 hit
// points leaves 0 and 50 - 20 = 30. The flash is white where armor remains and red where it does
// not. Two rows end at 20 hit points, but just the one that began at 30 says a line.
TEST_F(DamageTest, ArmorHitPointsLinesAndFlash) {
  struct Case {
    const char* name;
    int16_t armor, hp;
    int32_t d;
    bool protection, cheat;
    int16_t armor_after, hp_after;
    // Written the way the recorded call prints its words. In these rows a hit of 10 or less has
    // peak 80 and decay 4, the hit of 30 has peak FF and decay 8, and 999 has decay 15 hex, which
    // is 21.
    const char* flash;  // peak, red, green, blue, rise, hold, decay; "" none
    size_t lines;
  } cases[] = {
      {"armor spent, rest on hit points", 10, 50, 30, false, false, 0, 30,
       "000000FF 000000FF 00000000 00000000 00000000 00000000 00000008", 0},
      {"one point without armor", 0, 50, 1, false, false, 0, 49,
       "00000080 000000FF 00000000 00000000 00000000 00000000 00000004", 0},
      {"armor left: hit points kept, white", 10, 50, 4, false, false, 6, 50,
       "00000080 000000FF 000000FF 000000FF 00000000 00000000 00000004", 0},
      {"30 to 20 says the line", 0, 30, 10, false, false, 0, 20,
       "00000080 000000FF 00000000 00000000 00000000 00000000 00000004", 1},
      {"25 to 20 does not", 0, 25, 5, false, false, 0, 20,
       "00000080 000000FF 00000000 00000000 00000000 00000000 00000004", 0},
      {"999 applies in protection", 0, 50, 999, true, false, 0, 0,
       "000000FF 000000FF 00000000 00000000 00000000 00000000 00000015", 1},
      {"protection ignores the rest", 0, 50, 5, true, false, 0, 50, "", 0},
      {"no-damage cheat ignores it", 0, 50, 5, false, true, 0, 50, "", 0},
  };
  for (const Case& c : cases) {
    log.clear();
    g.write(p, Player::armor, c.armor);
    g.write(p, Player::hit_points, c.hp);
    // The hit points are kept a second time in the controllers of the player's three actors.
    // Seeding them matters for the rows that ignore the damage: the 999 row before them leaves 0
    // behind, and the check below expects 50.
    for (uint32_t a : {Player::body, Player::held, Player::held_copy})
      g.write(controller_of(p + a), ActorStateController::hit_points, static_cast<uint16_t>(c.hp));
    // The 999 row empties the hit points, which puts the player in state 16. The rows after it
    // need a living player again.
    g.write(p, Player::state, int16_t{2});
    g.write(p, Player::protection_timer, c.protection ? 3.0f : 0.0f);
    game::kernel::state::option_word0.set(g, c.cheat ? 1u : 0u);
    damage(p, c.d);
    EXPECT_EQ(g.read(p, Player::armor), c.armor_after) << c.name;
    EXPECT_EQ(g.read(p, Player::hit_points), c.hp_after) << c.name;
    for (uint32_t a : {Player::body, Player::held, Player::held_copy})
      EXPECT_EQ(g.read(controller_of(p + a), ActorStateController::hit_points), c.hp_after) << c.name;
    const auto flashes = calls_named("view_flash_start");
    // Looks at the first character: an empty string means that the row expects no flash.
    if (*c.flash)
      EXPECT_EQ(flashes, std::vector<std::string>{"view_flash_start " + hex(view(0)) + " " + c.flash}) << c.name;
    else
      EXPECT_TRUE(flashes.empty()) << c.name;
    EXPECT_EQ(calls_named("voice_say_line").size(), c.lines) << c.name;
  }
}

TEST_F(DamageTest, ALinkTakingItAllEndsTheDamage) {
  // The scripted 0 is the damage left over after the link has taken its share. With nothing left,
  // neither the hit points nor the View are touched.
  result["player_link_absorb_damage"] = 0;
  damage(p, 30);
  EXPECT_EQ(g.read(p, Player::hit_points), 100);
  EXPECT_TRUE(calls_named("view_flash_start").empty());
}

TEST_F(DamageTest, EmptyingTheHitPointsEntersDyingOnce) {
  g.write(p, Player::hit_points, int16_t{10});
  // 15 points against 10 stop at 0 and do not go on to -5. State 16 is entered first, then the
  // line is said, then the event fires.
  damage(p, 15);
  EXPECT_EQ(g.read(p, Player::hit_points), 0);
  EXPECT_EQ(g.read(p, Player::state), 16);
  EXPECT_EQ(calls({"enter16", "voice_say_line", "events_fire_for_actor"}),
            (std::vector<std::string>{"enter16 " + hex(p) + " " + hex(p) + " 00000010",
                                      "voice_say_line " + hex(p) + " 00000083 FFFFFFFF 00000001",
                                      "events_fire_for_actor " + hex(p) + " 00000001"}));
  // A second hit on the empty player flashes again, but it must not enter the state or fire the
  // event a second time.
  damage(p, 15);
  EXPECT_EQ(calls_named("enter16").size(), 1u);
  EXPECT_EQ(calls_named("events_fire_for_actor").size(), 1u);
  EXPECT_EQ(calls_named("view_flash_start").size(), 2u);
}

TEST_F(DamageTest, WithoutAViewThereIsNoFlash) {
  // A player that has dropped out has no View, so the flash must be skipped on a null one while
  // the damage still counts: 100 - 10 = 90.
  g.write(p, Player::view, 0u);
  damage(p, 10);
  EXPECT_EQ(g.read(p, Player::hit_points), 90);
  EXPECT_TRUE(calls_named("view_flash_start").empty());
}

// The hook looks for the killer by the source's kind: 1 is an actor whose controller names the
// owner, 2 is an object whose own source is such an actor, and 3 is not followed. The actor must
// also carry a player flag, or its owner is ignored.
TEST_F(DamageTest, TheKillerComesFromTheSource) {
  struct Case {
    const char* name;
    uint8_t kind;
    uint32_t flags;
    bool via_object;
    int killer;  // player index, -1 none
  } cases[] = {
      {"an actor of player 1", 1, game::actor::kActorPlayerBody, false, 1},
      {"an object of player 2's actor", 2, game::actor::kActorPlayerItem, true, 2},
      {"an unowned actor", 1, 0, false, -1},
      {"a world item", 3, game::actor::kActorPlayerBody, false, -1},
  };
  for (const Case& c : cases) {
    log.clear();
    // Clears the four options records of 32 bytes. Otherwise death_counted and the tallies of the
    // row before would carry over into the counts of 1 expected below.
    g.fill(kOptions, 0, 128);
    // Rows without a killer still get player 1 as owner. They pass because the hook rejects the
    // source for its flags or its kind, not because a pointer happens to be missing.
    const uint32_t owner = c.killer >= 0 ? player(static_cast<uint32_t>(c.killer)) : player(1);
    g.write(kSourceOwner, Actor::kind, uint8_t{1});
    g.write(kSourceOwner, Actor::flags, c.flags);
    g.write(controller_of(kSourceOwner), ActorStateController::owner, owner);
    g.write(kSource, Actor::kind, c.kind);
    if (c.via_object) {
      g.write(kSource, game::player::ObjectInstance::source, kSourceOwner);
    } else {
      g.write(kSource, Actor::flags, c.flags);
      g.write(controller_of(kSource), ActorStateController::owner, owner);
    }
    // Refilled for each row so that 20 points kill again.
    g.write(p, Player::hit_points, int16_t{10});
    hit(p, kSource, 20);
    const uint32_t o = options(0);
    // A kill without an owner leaves the death uncounted. Otherwise it is entered on both sides:
    // in the victim's deaths_by at the killer's index, and in the killer's kills_of at the
    // victim's index 0, with one point for the killer.
    EXPECT_EQ(g.read(o, GameOptionsPlayer::death_counted), c.killer >= 0 ? 1 : 0) << c.name;
    if (c.killer >= 0) {
      EXPECT_EQ(g.read(o, GameOptionsPlayer::deaths_by[static_cast<uint32_t>(c.killer)]), 1) << c.name;
      EXPECT_EQ(g.read(options(static_cast<uint32_t>(c.killer)), GameOptionsPlayer::kills_of[0]), 1) << c.name;
      EXPECT_EQ(g.read(options(static_cast<uint32_t>(c.killer)), GameOptionsPlayer::score), 1) << c.name;
      EXPECT_EQ(g.read(o, GameOptionsPlayer::deaths), 1) << c.name;
    }
    // The voice goes by the source's kind and not by the killer: the unowned actor still brings
    // the idle line, and the world item brings neither.
    EXPECT_EQ(calls_named("voice_comment_on_target").size(), c.kind == 2 ? 1u : 0u) << c.name;
    EXPECT_EQ(calls_named("voice_say_idle_line").size(), c.kind == 1 ? 1u : 0u) << c.name;
  }
}

TEST_F(DamageTest, AKillByAnotherPlayerIsShownKillerFirst) {
  g.write(kSource, Actor::kind, uint8_t{1});
  g.write(kSource, Actor::flags, game::actor::kActorPlayerBody);
  g.write(kSource, Actor::type_id, uint16_t{1000});
  // The source is the one placed at x = 2, so the 2.0 in the sound call shows that the sound is
  // played there and not at the victim.
  g.write(kSource, Actor::position[0], 2.0f);
  g.write(controller_of(kSource), ActorStateController::owner, player(2));
  g.write(p, Player::hit_points, int16_t{10});
  hit(p, kSource, 20);
  EXPECT_EQ(life.text_at(PlayerManager::base + PlayerManager::kill_messages), "P2 beat P0");
  EXPECT_EQ(calls_named("sound_play_at"),
            std::vector<std::string>{"sound_play_at 00000132 " + hexf(2.0f) + " 00000000 00000000 00000000 00000000"});
}

TEST_F(DamageTest, ASelfKillIsTalliedAndShownOnceALife) {
  g.write(p, Player::hit_points, int16_t{10});
  // Without a source the victim is its own killer: deaths_by[0] and kills_of[0] rise in the same
  // record, while the score stays 0.
  hit(p, 0, 20);
  const uint32_t o = options(0);
  EXPECT_EQ(g.read(o, GameOptionsPlayer::self_kills), 1);
  EXPECT_EQ(g.read(o, GameOptionsPlayer::deaths_by[0]), 1);
  EXPECT_EQ(g.read(o, GameOptionsPlayer::kills_of[0]), 1);
  EXPECT_EQ(g.read(o, GameOptionsPlayer::score), 0);
  EXPECT_EQ(life.text_at(PlayerManager::base + PlayerManager::kill_messages), "P0 fell");
  const auto shown = calls_named("view_message_add");
  // One message for each of the three players in play; player 3 gets none.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "view_message_add " + hex(game::screen::Screen::base) + " " + hex(view(0)) + " " +
                          hex(PlayerManager::base + PlayerManager::kill_messages));
  // The hit points are still 0, so this hit falls in the same life and must leave tallies and
  // messages as they are.
  hit(p, 0, 20);
  EXPECT_EQ(g.read(o, GameOptionsPlayer::self_kills), 1);
  EXPECT_EQ(calls_named("view_message_add").size(), 3u);
}

TEST_F(DamageTest, TheHitRumbleIsCapped) {
  hit(p, 0, 5);
  hit(p, 0, 40);
  const auto r = calls_named("world_rumble_trigger");
  ASSERT_EQ(r.size(), 2u);
  const uint32_t pool = game::kernel::input::controller(0) + game::kernel::ControllerRecord::rumble_pool;
  EXPECT_EQ(r[0], "world_rumble_trigger " + hex(game::world::World::base) + " " + hex(pool) + " 00000006 00000000 " +
                      "00000000 00000000 " + hexf(life_values::kRumbleTime) + " " +
                      hexf(5.0f * life_values::kRumbleGain));
  // An argument prints as eight hex digits, so the last eight are the strength. For 40 points the
  // gain would take it past the cap, and the cap is passed instead.
  EXPECT_EQ(r[1].substr(r[1].size() - 8), hexf(life_values::kRumbleCap));
}

TEST_F(DamageTest, OnceTheMatchIsOverHitsDoNothing) {
  // Multi-player is needed because a single-player match does not count as over at any score.
  // Player 2's one point meets the limit of 1, and the hit on player 0 then brings no rumble,
  // damage or flash.
  set_multi();
  g.write(GameState::base, GameState::score_limit, 1);
  g.write(options(2), GameOptionsPlayer::score, uint8_t{1});
  hit(p, 0, 50);
  EXPECT_EQ(g.read(p, Player::hit_points), 100);
  EXPECT_TRUE(calls({"world_rumble_trigger", "actor_resize_double", "view_flash_start"}).empty());
}

TEST_F(DamageTest, KillMessagesRingAndStayInTheirBuffers) {
  // 60 letters are longer than a whole buffer of 49 bytes, so the message is cut to 48 characters
  // and the terminator. The ring has four buffers: messages 1 and 5 land in buffer 0, and the
  // index is then 5 mod 4 = 1.
  life.set_name(1, std::string(60, 'x'));
  const uint32_t ring = PlayerManager::base + PlayerManager::kill_messages;
  for (int i = 0; i < 5; i++) call_guest(g, sym::kill_message_show, PlayerManager::base, life.name(1), life.name(2));
  EXPECT_EQ(life.text_at(ring), std::string(48, 'x')) << "the fifth message is back in buffer 0";
  EXPECT_EQ(life.text_at(ring + 49), std::string(48, 'x')) << "the next buffer holds its own message";
  EXPECT_EQ(g.read(PlayerManager::base, PlayerManager::kill_message_index), 1);
  call_guest(g, sym::kill_message_show, PlayerManager::base, life.name(2), life.name(3));
  EXPECT_EQ(life.text_at(ring + 49), "P2 beat P3");
  // With the Views of all three players in play cleared, there is nowhere to show the message.
  g.write(player(0), Player::view, 0u);
  g.write(player(1), Player::view, 0u);
  g.write(player(2), Player::view, 0u);
  log.clear();
  call_guest(g, sym::kill_message_show, PlayerManager::base, life.name(2), life.name(3));
  EXPECT_TRUE(calls_named("view_message_add").empty());
}

// The mode is decisive: the single-player row has a spent clock and a score of 9 against a limit
// of 1, and still answers 0. In multi-player a spent clock counts only with time_limit_on, a score
// equal to the limit is enough, and a limit of 0 is not met by a score of 0.
TEST_F(DamageTest, MatchIsOver) {
  struct Case {
    const char* name;
    uint8_t multi;
    float countdown, time_left;
    int32_t switch_on, limit;
    uint8_t score;
    uint32_t over;
  } cases[] = {
      {"single-player", 0, 5.0f, 0.0f, 1, 1, 9, 0},
      {"countdown running", 1, 0.5f, 10.0f, 0, 0, 0, 1},
      {"time out with the switch", 1, 0.0f, 0.0f, 1, 0, 0, 1},
      {"time out without it", 1, 0.0f, -1.0f, 0, 0, 0, 0},
      {"score reached", 1, 0.0f, 10.0f, 0, 3, 3, 1},
      {"score below", 1, 0.0f, 10.0f, 0, 3, 2, 0},
      {"no limit is never reached", 1, 0.0f, 10.0f, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    game::player::multi_player.set(g, c.multi);
    g.write(GameState::base, GameState::end_countdown, c.countdown);
    g.write(GameState::base, GameState::time_left, c.time_left);
    g.write(GameState::base, GameState::time_limit_on, c.switch_on);
    g.write(GameState::base, GameState::score_limit, c.limit);
    g.write(options(1), GameOptionsPlayer::score, c.score);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::match_is_over, PlayerManager::base), c.over) << c.name;
  }
}

// Fade and menu need the View, while rumble and input belong to the controller and are reset
// without one. In multi-player the menu comes last and is left out once the match is over.
// Single-player just opens its menu.
TEST_F(DamageTest, LeavingPlay) {
  struct Case {
    const char* name;
    uint8_t multi;
    bool with_view, over;
    // The calls in the order they must come. The fade's 3DCCCCCD is 0.1 as a float.
    std::vector<std::string> calls;
  };
  const std::string c0 = hex(game::kernel::input::controller(0));
  const std::string menus = hex(view(0) + game::screen::View::menus);
  const Case cases[] = {
      {"single-player", 0, true, false, {"menu_open " + menus + " 004155B8 " + hex(p) + " " + c0 + " 00000000"}},
      {"multi-player",
       1,
       true,
       false,
       {"fade_start_out " + hex(view(0)) + " 3DCCCCCD", "rumble_init_one " + c0,
        "input_set_mode_one " + c0 + " 00000000",
        "menu_open " + menus + " 00416BD0 " + hex(p) + " " + c0 + " 00000000"}},
      {"multi-player, match over",
       1,
       true,
       true,
       {"fade_start_out " + hex(view(0)) + " 3DCCCCCD", "rumble_init_one " + c0,
        "input_set_mode_one " + c0 + " 00000000"}},
      {"multi-player without a View",
       1,
       false,
       false,
       {"rumble_init_one " + c0, "input_set_mode_one " + c0 + " 00000000"}},
      {"single-player without a View", 0, false, false, {}},
  };
  for (const Case& c : cases) {
    log.clear();
    game::player::multi_player.set(g, c.multi);
    g.write(GameState::base, GameState::end_countdown, c.over ? 1.0f : 0.0f);
    g.write(p, Player::view, c.with_view ? view(0) : 0u);
    // The extra bit 0x1 has to survive: multi-player clears just the active bit on the three
    // actors, and single-player leaves the flags alone.
    for (uint32_t a : {Player::body, Player::held, Player::held_copy})
      g.write(p + a, Actor::flags, game::actor::kActorActive | 0x1u);
    call_guest(g, sym::player_out_of_play, p);
    EXPECT_EQ(calls({"menu_open", "fade_start_out", "rumble_init_one", "input_set_mode_one"}), c.calls) << c.name;
    for (uint32_t a : {Player::body, Player::held, Player::held_copy})
      EXPECT_EQ(g.read(p + a, Actor::flags), c.multi ? 0x1u : game::actor::kActorActive | 0x1u) << c.name;
  }
}

}  // namespace
