// Character and collectable actors: a player's touch and the pickup
// tables, wall contact, idling, watching, greeting and the talk timers.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/collision/collision_records.h"
#include "game/math/random.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/behaviour/character_words.h"
#include "game/records/behaviour/creature_words.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player_data.h"
#include "game/records/sound/voice.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "tests/behaviour/support/creatures.h"
#include "tests/behaviour/support/recorder.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"

namespace {

using game::actor::Actor;
using game::guest::call_guest;
using C = game::actor::ActorStateController;
using V = std::vector<std::string>;
namespace ch = game::behaviour::character;
namespace cd = game::behaviour::character::data;
using game::collision::CollisionResult;
using game::world::World;

// Guest addresses for two recorded callbacks. SetUp makes the first return 1; the second sets no
// result of its own, and the touch cases expect that to count as a refusal.
constexpr uint32_t kAccept = 0x00201000, kRefuse = 0x00201008;  // apply callbacks
constexpr uint32_t kOwner = 0x80390000;
constexpr uint32_t kSpeaker = 0x80391000;
// Built from its bits because the recorded turns are compared for exact equality, where a rounded
// decimal literal could miss by one step.
constexpr float kTurn = std::bit_cast<float>(0x3E567751u);  // 12 degrees as the game's float

std::string hex(uint32_t v) { return behaviourtest::word_text('x', v); }

// Fixture with six built creatures. Actor 0 is usually the one under test and actor 5 plays the
// player. Calls into the rest of the game are faked and written to one log, so a test can check
// both which calls were made and their order.
class CharacterTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    w = behaviourtest::build_creatures(g, 6);
    // With a frame step of 1 a running timer loses exactly 1 per update, so the timer values in
    // the tests can be followed by hand.
    game::kernel::words::frame_step.set(g, 1.0f);
    fake(sym::events_fire_for_actor,
         [this](uint32_t actor, uint32_t mask, guest::Unread) { log.note("events " + hex(actor) + " " + hex(mask)); });
    fake(sym::actor_despawn, [this](uint32_t actor, uint32_t controller, guest::Unread) {
      log.note("despawn " + hex(actor) + " " + hex(controller));
    });
    // The format has one letter per argument, as in the expected "say <actor> 145 -1 0": hex for
    // the actor, two signed numbers, then an unsigned one.
    rec.record(sym::voice_say_line, "say", "xddu");
    rec.record(kAccept, "apply", "xx", [](guest::Guest& f) { f.set_v0(1); });
    rec.record(kRefuse, "apply", "xx");
    // Squared xz distance to the point, and an "angle" that names the point's x.
    fake(sym::actor_dist2_xz, [](guest::Guest& f) {
      // The point arrives as raw float bits in the integer argument registers, x in a1 and z in
      // a3; the height between them is ignored.
      const float dx = f.read(f.a0(), Actor::position[0]) - std::bit_cast<float>(f.a1());
      const float dz = f.read(f.a0(), Actor::position[2]) - std::bit_cast<float>(f.a3());
      f.set_fpr_f32(0, dx * dx + dz * dz);
    });
    // Returning x unchanged lets a recorded turn tell which actor was faced: a turn to 50 means
    // the one placed at x 50.
    fake(sym::actor_angle_to, [](guest::Guest& f) { f.set_fpr_f32(0, std::bit_cast<float>(f.a1())); });
    // A fixed seed keeps the draws repeatable. Tests that expect a random value read this state
    // before the call and step it themselves.
    g.write_u32(game::math::kRandState, 0x1234567);
  }
  uint32_t a(size_t i) const { return w.actors[i]; }
  uint32_t c(size_t i) const { return w.controller(i); }
  // Sets the ground position only; height stays as built, which is enough because the distance
  // fake uses x and z.
  void place(size_t i, float x, float z) {
    g.write(a(i), Actor::position[0], x);
    g.write(a(i), Actor::position[2], z);
  }
  // Actor 5 touches actor i in the last move.
  void touched_by_player(uint32_t flags) {
    // The caller chooses the flags, since they decide whether actor 5 counts as a player at all.
    g.write(a(5), Actor::flags, flags);
    // The pickup callback is expected to receive this owner as its first argument, not actor 5
    // itself.
    g.write(c(5), C::owner, kOwner);
    // The collision result is one shared record, so it stays in force for later touches until a
    // test overwrites it.
    g.write(game::collision::kHomeResult, CollisionResult::object, a(5));
  }
  // Calls the after-move hook directly, without running a move; the contact must already be in the
  // collision result.
  void touch(size_t i) { call_guest(g, sym::collectable_touch_hook, a(i), c(i), guest::unread); }

  behaviourtest::BuiltCreatures w;
  behaviourtest::CreatureServices services{fakes};
  // Declared before the recorder because members are constructed in this order and the recorder is
  // built from the log.
  tftest::CallLog log;
  behaviourtest::Recorder rec{fakes, log};
};

TEST_F(CharacterTest, ATouchByAnActorWithoutThePlayerBitsDoesNothing) {
  // Type 102 with 100 hit points does react to a player in the next test, so the flags alone must
  // account for the empty log.
  g.write(a(0), Actor::type_id, uint16_t{102});
  g.write(c(0), C::hit_points, uint16_t{100});
  touched_by_player(0x20000000 | 0x4);
  touch(0);
  EXPECT_EQ(log.lines(), V{});
}

// Runs the touch through both pickup tables. Three outcomes are told apart: no reaction at all,
// the event alone when no entry matches, and the event followed by the entry's callback, with a
// despawn only if that callback accepts.
TEST_F(CharacterTest, APlayersTouchFiresTrigger2AndOnlyAnAcceptedEntryTakesTheActor) {
  using namespace game::player;
  struct Case {
    const char* name;
    uint16_t type;
    uint16_t hit_points;
    uint32_t apply;  // of the matching entry; 0: no entry
    int kind_entry;  // the kind table's entry with 5206
    V tail;          // after "events .. 2"
    // False means that not even the event may fire, which differs from an empty tail, where the
    // event still comes.
    bool touched = true;
  };
  const std::string owner = hex(kOwner);
  // Type 102 is matched by its own id in the second character entry, 12 bytes in. Type 1023 is
  // looked up under 5206 in the other table, whose entries are 20 bytes: index 8 is found and
  // index 9 is not, so the search covers nine entries.
  const Case cases[] = {
      {"character, accepted", 102, 100, kAccept, 0, {"apply " + owner + " " + hex(kCharacterPickupTable + 12)}},
      {"character, refused", 102, 100, kRefuse, 0, {"apply " + owner + " " + hex(kCharacterPickupTable + 12)}},
      {"character without entry", 103, 100, 0, 0, {}},
      {"collectable, ninth entry", 1023, 100, kAccept, 8, {"apply " + owner + " " + hex(kWeaponItemTable + 20 * 8)}},
      {"collectable, tenth entry", 1023, 100, kAccept, 9, {}},
      {"another type", 500, 100, kAccept, 0, {}, false},
      {"no hit points", 102, 0, kAccept, 0, {}, false},
  };
  for (const Case& k : cases) {
    log.clear();
    // Resets all ten ids first; otherwise the 5206 written for an earlier case would still be
    // found.
    for (uint32_t i = 0; i < 10; i++) g.write(kWeaponItemTable + 20 * i, WeaponItemEntry::item_id, int16_t{1});
    g.write(kWeaponItemTable + 20 * static_cast<uint32_t>(k.kind_entry), WeaponItemEntry::item_id, int16_t{5206});
    g.write(kWeaponItemTable + 20 * static_cast<uint32_t>(k.kind_entry), WeaponItemEntry::pickup, k.apply);
    // Fills the four character entries with ids 110 to 113, which no case uses, before the second
    // one is given 102.
    for (uint32_t i = 0; i < 4; i++)
      g.write(kCharacterPickupTable + 12 * i, CharacterPickupEntry::character_id, int16_t(110 + i));
    g.write(kCharacterPickupTable + 12, CharacterPickupEntry::character_id, int16_t{102});
    // For other types the entry carries no callback, so the accepting one can be reached through
    // the first table only.
    g.write(kCharacterPickupTable + 12, CharacterPickupEntry::pickup, k.type == 102 ? k.apply : 0u);
    g.write(a(0), Actor::type_id, k.type);
    g.write(c(0), C::hit_points, k.hit_points);
    // Masks the player flags down to one bit, showing that the touch does not need the whole set.
    touched_by_player(game::actor::kActorPlayer & 0x10000000);
    touch(0);
    V expected;
    if (k.touched) expected.push_back("events " + hex(a(0)) + " 2");
    expected.insert(expected.end(), k.tail.begin(), k.tail.end());
    // A despawn is expected last, after the callback has accepted. An accepting entry that was
    // never reached, as with the tenth, must leave the actor in place.
    if (k.apply == kAccept && !k.tail.empty()) expected.push_back("despawn " + hex(a(0)) + " " + hex(c(0)));
    EXPECT_EQ(log.lines(), expected) << k.name;
  }
}

// The hook also watches for wall contact. No touched actor is set here, so the timer and the state
// change come from the wall alone.
TEST_F(CharacterTest, LastingWallContactEntersState7WithTheStoredPoint) {
  g.write_f32(cd::wall_time.addr, 2.0f);
  g.write(c(0), C::hit_points, uint16_t{100});
  g.write(c(0), C::behaviour_point[1], 7.0f);
  // Any contact value will do for this test; what matters is that the field is not zero.
  g.write(game::collision::kHomeResult, CollisionResult::wall_floor, 0x80123400u);
  std::vector<float> timers;
  for (int i = 0; i < 3; i++) {
    touch(0);
    timers.push_back(g.read(c(0), ch::wall_timer));
  }
  // The first contact loads the full 2 without counting it down, the second leaves 1 and the third
  // reaches 0, which enters state 7 once.
  EXPECT_EQ(timers, (std::vector<float>{2.0f, 1.0f, 0.0f}));
  EXPECT_EQ(services.states, std::vector<int32_t>{7});
  // Entering state 7 has copied the behaviour point into the home point; the height 7 was written
  // above to make that visible.
  EXPECT_EQ(g.read(c(0), C::home_point[1]), 7.0f);
  g.write(game::collision::kHomeResult, CollisionResult::wall_floor, 0u);  // without contact it stands still
  g.write(c(0), ch::wall_timer, 1.5f);
  touch(0);
  EXPECT_EQ(g.read(c(0), ch::wall_timer), 1.5f);
}

TEST_F(CharacterTest, CharactersIdleInState3AndTheirTalkTimerLeadsTo62) {
  g.write_f32(cd::talk_base.addr, 100.0f);
  // A squared distance cannot fall below -1, so arrival never adds a state change to the lists
  // below.
  g.write_f32(cd::arrive_sq.addr, -1.0f);  // never at the walk point
  struct Case {
    const char* name;
    uint16_t type;
    uint32_t speaker;
    float talk, state_timer;
    std::vector<int32_t> states;
  };
  // Starting from state 5, the character types enter 3 whatever their state timer holds, and 62
  // follows when the talk timer runs out and there is a speaker. Type 1023 ignores the talk timer
  // and enters 3 once its state timer has run out: 0 does, 2 does not.
  const Case cases[] = {
      {"character: held in state 3", 101, kSpeaker, 5.0f, 5.0f, {3}},
      {"character: time to talk", 104, kSpeaker, 1.0f, 5.0f, {3, 62}},
      {"character without speaker", 102, 0, 1.0f, -1.0f, {3, 3}},
      {"collectable: its state timer", 1023, kSpeaker, 1.0f, 0.0f, {3}},
      {"collectable: still timing", 1023, kSpeaker, 1.0f, 2.0f, {}},
  };
  for (const Case& k : cases) {
    services.states.clear();
    g.write(a(0), Actor::type_id, k.type);
    g.write(a(0), Actor::speaker, k.speaker);
    // Put back for each case, because a character already in state 3 would not show the change
    // into it.
    g.write(c(0), C::state, int8_t{5});
    g.write(c(0), ch::talk_timer, k.talk);
    g.write(c(0), ch::state_timer, k.state_timer);
    g.write(c(0), ch::activity_timer, 9.0f);
    // Must be read before the update, which advances the random state when it draws a new talk
    // time.
    const uint32_t seed = g.u32(game::math::kRandState);
    call_guest(g, sym::character_idle_update, a(0), c(0));
    EXPECT_EQ(services.states, k.states) << k.name;
    // A new talk time is drawn only when the old one ran out for a character with a speaker. The
    // remainder by 30 is added to the base of 100 set above.
    if (k.talk <= 1.0f && k.speaker != 0 && k.type != 1023) {
      const int32_t r = game::math::rand_output(game::math::rand_step(seed)) % 30;
      EXPECT_EQ(g.read(c(0), ch::talk_timer), static_cast<float>(r) + 100.0f) << k.name;
    }
  }
  EXPECT_EQ(services.moves.back(), (std::array<uint32_t, 2>{1, 0}));
}

// The search takes the first fitting entry in the frame's actor list, not the nearest, so the list
// order decides the result.
TEST_F(CharacterTest, TheWatchFacesTheFirstCharacterWithin100Units) {
  for (size_t i = 0; i < 5; i++) g.write(c(i), game::actor::behaviour_slots::ids[0], uint8_t{10});
  // Overrides the 10 just written, so actor 1 fails on its behaviour id although it stands only 10
  // away.
  g.write(c(1), game::actor::behaviour_slots::ids[0], uint8_t{9});
  place(0, 0.0f, 0.0f);
  place(1, 10.0f, 0.0f);   // near, but another behaviour
  place(2, 150.0f, 0.0f);  // too far
  place(3, 60.0f, 80.0f);  // exactly 100: not below
  place(4, 50.0f, 50.0f);
  place(5, 30.0f, 0.0f);  // nearer, but listed later
  g.write(c(5), game::actor::behaviour_slots::ids[0], uint8_t{10});
  const uint32_t list[] = {a(0), a(1), a(2), a(3), a(4), a(5)};
  for (uint32_t i = 0; i < 6; i++) g.write(World::base, World::frame_actors[i], list[i]);
  g.write(World::base, World::frame_actor_count, 6);
  g.write(c(0), ch::state_timer, 2.0f);
  call_guest(g, sym::character_watch_update, a(0), c(0));
  ASSERT_EQ(services.turns.size(), 1u);
  // Actor 4 is the first to pass: 50 and 50 give 5000, below 10000, while actor 3's 60 and 80 give
  // exactly 10000. Actor 5 at 30 would be closer but comes later.
  EXPECT_EQ(services.turns[0], (std::array<float, 2>{kTurn, 50.0f}));
  EXPECT_EQ(services.states, std::vector<int32_t>{});
  g.write(World::base, World::frame_actor_count, 1);  // only itself: angle 0
  // Half a step is left, so the timer stops at 0 instead of going to -0.5, and the watch ends in
  // state 3.
  g.write(c(0), ch::state_timer, 0.5f);
  call_guest(g, sym::character_watch_update, a(0), c(0));
  EXPECT_EQ(services.turns[1], (std::array<float, 2>{kTurn, 0.0f}));
  EXPECT_EQ(services.states, std::vector<int32_t>{3});
  EXPECT_EQ(g.read(c(0), ch::state_timer), 0.0f);
}

// The loop count drives the greeting: it speaks during loop 1, waits through loop 2 and leaves for
// state 3 after that, unless the speaker is still busy. Turning is separate and happens once per
// call in every case.
TEST_F(CharacterTest, TheGreetingSays145OnTheFirstLoopAndEndsAfterTheSecond) {
  // This is 50 squared: a player at 30 gives 900 and is faced, one at 60 gives 3600 and leaves the
  // angle at 0.
  g.write_f32(cd::greet_range_sq.addr, 2500.0f);
  // The greeting finds the player through this global, so no collision result is needed.
  game::kernel::state::first_player_in_play.set(g, a(5));
  place(0, 0.0f, 0.0f);
  g.write(a(0), Actor::speaker, kSpeaker);
  struct Case {
    const char* name;
    uint8_t loops;
    uint16_t speaker_state;
    float player_x;
    V said;
    std::vector<int32_t> states;
    float angle;
  };
  const std::string line = "say " + hex(a(0)) + " 145 -1 0";
  const Case cases[] = {
      {"first loop, idle speaker", 1, 0, 30.0f, {line}, {}, 30.0f},
      {"second loop", 2, 0, 30.0f, {}, {}, 30.0f},
      {"past the second", 3, 0, 30.0f, {}, {3}, 30.0f},
      {"talking", 3, 1, 30.0f, {}, {}, 30.0f},
      {"player too far", 1, 0, 60.0f, {line}, {}, 0.0f},
  };
  for (const Case& k : cases) {
    log.clear();
    services.states.clear();
    services.turns.clear();
    g.write(c(0), C::state, int8_t{20});
    g.write(c(0), C::loops, k.loops);
    g.write(kSpeaker, game::sound::VoiceSpeaker::state, k.speaker_state);
    place(5, k.player_x, 0.0f);
    call_guest(g, sym::character_greet_update, a(0), c(0));
    EXPECT_EQ(log.lines(), k.said) << k.name;
    EXPECT_EQ(services.states, k.states) << k.name;
    EXPECT_EQ(services.turns, (std::vector<std::array<float, 2>>{{kTurn, k.angle}})) << k.name;
  }
}

TEST_F(CharacterTest, TheFirstTalkTimersAreStaggeredByType) {
  g.write_f32(cd::first_talk_base.addr, 10.0f);
  g.write_f32(cd::talk_stagger.addr, 40.0f);
  for (uint16_t type : {101, 102, 104}) {
    g.write(a(0), Actor::type_id, type);
    const uint32_t seed = g.u32(game::math::kRandState);
    call_guest(g, sym::character_talk_timer_init, a(0), c(0));
    const int32_t r = game::math::rand_output(game::math::rand_step(seed)) % 30;
    // The stagger is 40 per type above 101, so the three types get the draw plus 10, plus 50 and
    // plus 130.
    EXPECT_EQ(g.read(c(0), ch::talk_timer), static_cast<float>(r) + 10.0f + static_cast<float>(type - 101) * 40.0f)
        << type;
  }
}

// Covers three small routines in turn: the per-frame timers and tilt, the init that installs the
// touch hook, and the steering to the walk point.
TEST_F(CharacterTest, TimersTiltAndTheSteerToTheWalkPoint) {
  g.write_f32(cd::tilt_decay.addr, 0.25f);
  g.write(c(0), game::behaviour::creature::pitch, 1.0f);
  g.write(c(0), game::behaviour::creature::roll, -1.0f);
  g.write(c(0), ch::activity_timer, 0.5f);
  call_guest(g, sym::character_timer_update, guest::unread, c(0));
  // The decay of 0.25 moves both tilts towards zero, from 1 to 0.75 and from -1 to -0.75, so it
  // must respect the sign.
  EXPECT_EQ(g.read(c(0), game::behaviour::creature::pitch), 0.75f);
  EXPECT_EQ(g.read(c(0), game::behaviour::creature::roll), -0.75f);
  EXPECT_EQ(g.read(c(0), ch::activity_timer), 0.0f);
  g.write(c(0), game::actor::behaviour_slots::selector, uint8_t{1});  // flying: no decay
  call_guest(g, sym::character_timer_update, guest::unread, c(0));
  EXPECT_EQ(g.read(c(0), game::behaviour::creature::pitch), 0.75f);

  call_guest(g, sym::collectable_init, guest::unread, c(1));
  // This is the same hook that touch() calls by hand in the tests above.
  EXPECT_EQ(g.read(c(1), C::after_move_cb), sym::collectable_touch_hook);

  g.write_f32(cd::arrive_sq.addr, 26.0f);
  const uint32_t report = 0x80380000;
  g.write(report, game::behaviour::creature::report::target_angle, 1.25f);
  place(1, 1.0f, 2.0f);
  g.write(c(1), ch::walk_point[0], 4.0f);
  g.write(c(1), ch::walk_point[2], 6.0f);  // 3, 4: 25 below 26
  g.write(c(1), ch::activity_timer, 3.0f);
  // In state 11 the steer must neither turn nor enter a state, even though the actor is already
  // within reach of the point.
  g.write(c(1), C::state, int8_t{11});
  call_guest(g, sym::character_steer_to_point, a(1), c(1), report, report + 0x100);
  EXPECT_TRUE(services.turns.empty());
  g.write(c(1), C::state, int8_t{5});
  call_guest(g, sym::character_steer_to_point, a(1), c(1), report, report + 0x100);
  // The angle comes from the report, not from the angle fake, which would have given the walk
  // point's x of 4.
  EXPECT_EQ(services.turns, (std::vector<std::array<float, 2>>{{kTurn, 1.25f}}));
  // Arrival enters state 4 and clears the activity timer. The list holds a single entry, so the
  // call in state 11 added nothing.
  EXPECT_EQ(services.states, std::vector<int32_t>{4});
  EXPECT_EQ(g.read(c(1), ch::activity_timer), 0.0f);
}

}  // namespace
