// Message reactions: each handler over recording fakes of what it calls,
// through the message table and msg_send, as the game reaches them.
#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <string>
#include <vector>

#include "game/actor/sym.h"
#include "game/behaviour/messages.h"
#include "game/behaviour/sym.h"
#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/frontend/sym.h"
#include "game/kernel/controllers.h"
#include "game/kernel/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/behaviour/message_handlers.h"
#include "game/records/game_state.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/world/world.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "tests/behaviour/support/players.h"
#include "tests/behaviour/support/recorder.h"
#include "tests/support/call_log.h"
#include "tests/support/data_image.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::behaviour;
using game::actor::Actor;
using game::player::Player;
using game::world::World;
using game::guest::call_guest;
using worldtest::hex;
using C = game::actor::ActorStateController;
using V = std::vector<std::string>;

// The place fake hands this triangle back, and set_floor makes it an actor's floor.
constexpr uint32_t kTriangle = 0x80380000;
// Start of three consecutive View records that the flash test links into a list.
constexpr uint32_t kViews = 0x80381000;
constexpr uint32_t kTextRecord = 0x80390000, kText = 0x80390010;
constexpr uint32_t kObject = 0x80391000;   // a model object (record kind 2)
constexpr uint32_t kRecord0 = 0x80392000;  // a record of kind 0
// Used only as a number: it is stored as a route handle and compared in the log, and mem_free is a
// fake.
constexpr uint32_t kHandle = 0x80393000;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }
// A word as the recording fakes write it.
std::string word(uint32_t v) { return behaviourtest::word_text('x', v); }

// Every callee of the handlers is replaced by a fake that writes one line to a shared log, so
// comparing lines() checks the arguments and also the order of calls to different routines. A test
// sets up guest records, calls send() and then reads the log or the records. Handlers that should
// do nothing are recognised by an empty log.
class MessageHandlersTest : public ::testing::Test {
 protected:
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override {
    m_guest.set_up();
    // The list gives the descriptor kinds, so a(1) has kind 6 and a(2) kind 12; several tests
    // depend on those positions.
    w = worldtest::build_world(g, {1, 6, 12, 1});
    players = behaviourtest::build_players(g, 2, w.end).players;
    // The letters give the text form of each argument: d signed decimal, u unsigned decimal, f
    // float and x hexadecimal. The expected strings in the tests must follow the same forms.
    rec.record(sym::sound_play_at, "sound", "dfffxx");
    rec.record(sym::sound_play_at_tagged, "sound_tagged", "dfffxxx");
    rec.record(sym::actor_spawn_object, "spawn", "xufff");
    // The fake answers 1 only for views a test has put in visible_views, so by default no view
    // sees the point.
    rec.record(sym::view_point_visible, "visible", "xfff",
               [this](guest::Guest& gg) { gg.set_v0(visible_views.count(gg.a0()) ? 1 : 0); });
    rec.record(sym::view_flash_start, "flash", "xuuuuuuu");
    rec.record(sym::world_rumble_trigger, "rumble", "xxufffff");
    rec.record(sym::view_message_add, "text", "xxx");
    // Parameters of type guest::Unread stay out of the log, so the tests do not pin down what is
    // passed there.
    fake(sym::held_item_fire_if_requested,
         [this](uint32_t actor, guest::Unread, uint32_t arg) { log.note("fire " + word(actor) + " " + word(arg)); });
    rec.record(sym::shake_source_start, "shake", "xffffdfff");
    // Besides logging, this fake writes kTriangle through one of its pointer arguments, which
    // gives the floor area handlers a triangle to work on.
    rec.record(sym::actor_place_at, "place", "xfffxxuu",
               [](guest::Guest& gg) { gg.write_u32(gg.stack_arg(5), kTriangle); });
    rec.record(sym::tri_area_mark, "mark", "x");
    rec.record(sym::tri_area_unmark, "unmark", "x");
    rec.record(sym::surface_height, "height", "xff");
    // The height fake returns 7.5, a value no test payload contains, so a coordinate taken from
    // the floor is easy to tell from one copied from the message.
    rec.f0["height"] = 7.5f;
    rec.record(sym::actor_state_emitter_stop, "emitter_stop", "xx");
    rec.record(sym::actor_state_emitter_start, "emitter_start", "xxd");
    rec.record(sym::check_kind12_actors_cleared, "kind12_check", "");
    fake(sym::mem_free, [this](guest::Unread, uint32_t handle) { log.note("mem_free " + word(handle)); });
    fake(sym::actor_notify_parent,
         [this](guest::Unread, uint32_t controller) { log.note("notify_parent " + word(controller)); });
    rec.record(sym::player_update_counters, "counters", "xx");
    // The flags are copied at the moment of the call, which lets a test see what had already been
    // cleared when the release began.
    rec.record(sym::actor_release_pooled, "release", "x", [this](guest::Guest& gg) {
      released_flags = gg.read(gg.a0(), Actor::flags);
      released_controller_flags = gg.read(gg.a0() + Actor::controller, C::flags);
    });
    rec.record(sym::player_notice_show, "notice", "x");
    rec.record(sym::voice_first_player_say, "first_player_say", "dd");
    rec.record(sym::voice_say_group_line, "group_line", "xd");
    rec.record(sym::player_move_to_start, "to_start", "xdd");
  }
  uint32_t a(uint32_t i) const { return w.actor(i); }
  uint32_t c(uint32_t i) const { return w.controller(i); }
  // Calls the handler at its guest address with message id 99 and the five payload words. A
  // payload left out is all zeros.
  uint32_t send(uint32_t handler, uint32_t receiver, uint32_t sender, Payload p = {}) {
    return call_guest<uint32_t>(g, handler, receiver, sender, 99u, p[0], p[1], p[2], p[3], p[4]);
  }
  // The point travels as the raw bits of three floats, and the last two words go in as they are.
  // Payload words count from 0, so P4 in the tests is the fifth word.
  static Payload at(float x, float y, float z, uint32_t w3 = 0, uint32_t w4 = 0) {
    return {bits(x), bits(y), bits(z), w3, w4};
  }
  // All actors given a floor share the one triangle, so a later call changes the flags for each of
  // them.
  void set_floor(uint32_t actor, uint16_t flags) {
    g.write(kTriangle, game::collision::CollisionTriangle::flags, flags);
    g.write(actor, Actor::floor, kTriangle);
  }
  V lines() const { return log.lines(); }

  worldtest::BuiltWorld w;
  std::vector<uint32_t> players;
  // The recorder below keeps a reference to this log, so the log has to be declared first.
  tftest::CallLog log;
  behaviourtest::Recorder rec{fakes, log};
  std::set<uint32_t> visible_views;
  uint32_t released_flags = 0, released_controller_flags = 0;
};

// The word is read from the sender a(1), which has descriptor kind 6. It swallows one sound and is
// cleared by that, so the identical second message plays.
TEST_F(MessageHandlersTest, ASuppressingSenderSwallowsOneSoundAndClearsItsWord) {
  g.write(a(1), message_fields::sound_suppressed, 1u);
  send(sym::msg_play_sound_at, a(0), a(1), at(1, 2, 3, 0x0001FFF6));
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(g.read(a(1), message_fields::sound_suppressed), 0u);
  // The sound number is the low half of the fourth word taken as signed: 0x0001FFF6 gives 0xFFF6,
  // which is -10, and the upper half has no effect on the call.
  send(sym::msg_play_sound_at, a(0), a(1), at(1, 2, 3, 0x0001FFF6));
  EXPECT_EQ(lines(), V{"sound -10 1 2 3 " + hex(a(0) + 4) + " " + hex(a(1))});
}

// An actor sender is passed to the plain sound call as owner. The other two record kinds go
// through the tagged call, with the word at +0x80 of the sender as the tag and zeros in place of
// the position address and owner.
TEST_F(MessageHandlersTest, ActorSendersOwnTheSoundAndOthersTagIt) {
  g.write(a(0), message_fields::sound_suppressed, 1u);  // read only for descriptor kind 6
  g.write(kObject, Actor::kind, game::actor::kRecordObject);
  g.write_u32(kObject + 0x80, 0x1234);
  g.write_u32(kRecord0 + 0x80, 0x5678);
  send(sym::msg_play_sound_at, a(2), a(0), at(4, 5, 6, 300));
  send(sym::msg_play_sound_at, a(2), kObject, at(4, 5, 6, 301));
  send(sym::msg_play_sound_at, a(2), kRecord0, at(4, 5, 6, 302));
  EXPECT_EQ(lines(), (V{"sound 300 4 5 6 " + hex(a(2) + 4) + " " + hex(a(0)), "sound_tagged 301 4 5 6 0 0 1234",
                        "sound_tagged 302 4 5 6 0 0 5678"}));
}

// Each view in the list is asked whether it sees the point, and the flash for a view comes before
// the next view is asked.
TEST_F(MessageHandlersTest, FlashesGoToTheViewsThatSeeThePointInListOrder) {
  using game::screen::Screen;
  using game::screen::View;
  const uint32_t v[3] = {kViews, kViews + View::size, kViews + 2 * View::size};
  // The links run v[2], v[0], v[1], which differs from address order, so a walk over the records
  // by address would fail.
  g.write(Screen::base, Screen::first_active, v[2]);
  g.write(v[2], View::link_next, v[0]);
  g.write(v[0], View::link_next, v[1]);
  visible_views = {v[2], v[1]};
  // The colour bytes are unpacked from the top down: 0xC8FF8001 gives 200, 255, 128 and 1, and
  // 0x0A141EFF gives 10, 20 and 30. The lowest byte, 0xFF, is not passed on.
  send(sym::msg_flash_views, a(0), a(0), at(1, 2, 3, 0xC8FF8001, 0x0A141EFF));
  EXPECT_EQ(lines(), (V{"visible " + hex(v[2]) + " 1 2 3", "flash " + hex(v[2]) + " 200 255 128 1 10 20 30",
                        "visible " + hex(v[0]) + " 1 2 3", "visible " + hex(v[1]) + " 1 2 3",
                        "flash " + hex(v[1]) + " 200 255 128 1 10 20 30"}));
}

// The receiver decides the route. A player receiver uses the state in its own controller record
// with a zero point, and other receivers use the level's state with the point from the message. A
// player as sender changes nothing.
TEST_F(MessageHandlersTest, RumbleUsesTheReceivingPlayersStateOrTheLevelsAtThePoint) {
  tftest::DataImageWriter d(g);
  d.put(message_data::kRumbleStrength, 0.5f);
  d.put(message_data::kRumbleLength, 0.25f);
  // Both parts are scaled by the data values above: -2 times 0.5 gives the logged -1, and 200
  // times 0.25 gives 50.
  const uint32_t p4 = 0xFFFEC800;  // strength -2, length byte 200
  // The player's controller record holds the rumble pool at +0x14C.
  constexpr uint32_t kControllerRecord = 0x80270000;
  g.write(players[1] + Player::input, game::kernel::PlayerInput::controller, kControllerRecord);
  send(sym::msg_rumble, players[1], a(0), at(1, 2, 3, 17, p4));
  send(sym::msg_rumble, a(0), players[1], at(1, 2, 3, 17, p4));
  const uint32_t state = kControllerRecord + 0x14C;
  EXPECT_EQ(lines(),
            (V{"rumble " + hex(World::base) + " " + hex(state) + " 17 0 0 0 -1 50",
               "rumble " + hex(World::base) + " " + hex(message_data::kLevelRumbleState) + " 17 1 2 3 -1 50"}));
}

// An actor sender is tested by one bit of its part mask, and the bit number wraps at 32, so 32
// tests bit 0 and 33 bit 1. A kind 0 sender compares P4 with a byte of the receiver instead, and
// an object sender passes whatever the values are.
TEST_F(MessageHandlersTest, FiltersTestTheSendersBitOrAReceiverByteByKind) {
  struct Case {
    const char* name;
    uint32_t handler;
    uint32_t sender;
    uint32_t mask;  // the actor sender's part mask
    uint8_t byte;   // the receiver's descriptor byte +0x0E (sound) or record byte +0x01 (spawn)
    uint32_t p4;
    bool passes;
  };
  g.write(kObject, Actor::kind, game::actor::kRecordObject);
  g.write(kRecord0, Actor::kind, game::actor::kRecordKind0);
  // The byte 0xFD separates the two handlers: the sound filter reads it as signed, -3, and matches
  // 0xFFFFFFFD, while the spawn filter reads it as unsigned and matches 253.
  const Case cases[] = {
      {"actor, P4 33 tests bit 1", sym::msg_play_sound_filtered, a(1), 0x2, 0, 33, true},
      {"actor, bit 1 clear", sym::msg_play_sound_filtered, a(1), 0xFFFFFFFD, 0, 33, false},
      {"kind 0, signed byte equal", sym::msg_play_sound_filtered, kRecord0, 0, 0xFD, 0xFFFFFFFD, true},
      {"kind 0, signed byte is not 253", sym::msg_play_sound_filtered, kRecord0, 0, 0xFD, 253, false},
      {"object always", sym::msg_play_sound_filtered, kObject, 0, 1, 2, true},
      {"spawn: actor bit", sym::msg_spawn_object_filtered, a(1), 0x1, 0, 32, true},
      {"spawn: kind 0, unsigned byte 253", sym::msg_spawn_object_filtered, kRecord0, 0, 0xFD, 253, true},
      {"spawn: kind 0, unsigned byte is not -3", sym::msg_spawn_object_filtered, kRecord0, 0, 0xFD, 0xFFFFFFFD, false},
      {"spawn: object always", sym::msg_spawn_object_filtered, kObject, 0, 1, 2, true},
  };
  for (const Case& k : cases) {
    log.clear();
    g.write(c(1), C::part_mask, k.mask);
    const bool spawn = k.handler == sym::msg_spawn_object_filtered;
    // The byte that belongs to the other handler is set to 0, so a filter that reads the wrong one
    // gets a different outcome in the 0xFD rows.
    g.write_u8(g.read(a(0), Actor::descriptor) + game::actor::ActorDescriptor::part_variants, spawn ? 0 : k.byte);
    g.write(a(0), message_fields::record_byte1, spawn ? k.byte : 0);
    send(k.handler, a(0), k.sender, at(1, 2, 3, 0x00070042, k.p4));
    // The same fourth word, 0x00070042, is used whole by the spawn, 7 * 65536 + 66 = 458818, but
    // only by its low half, 66, for the sound.
    const V expected = !k.passes ? V{} : spawn ? V{"spawn " + hex(a(0)) + " 458818 1 2 3"} : V{"sound 66 1 2 3 0 0"};
    EXPECT_EQ(lines(), expected) << k.name;
  }
}

// The bar looks at the floor of the receiver a(0), although the state that changes belongs to
// another actor: the owner stored at +0x108 of the sending object, or the sending actor itself.
TEST_F(MessageHandlersTest, GoToReactionsAreBarredByFloorFlagsOneAndEight) {
  const uint32_t owner = a(1), oc = c(1);
  g.write(kObject, Actor::kind, game::actor::kRecordObject);
  g.write_u32(kObject + 0x108, owner);
  for (uint16_t flags : {uint16_t{1}, uint16_t{8}, uint16_t{2}, uint16_t{0}}) {
    const bool barred = flags == 1 || flags == 8;
    // Both controllers start each round from known values, so a barred message shows as an
    // untouched 0 and a missing state store as the old 0xAABBCCDD.
    for (uint32_t x : {c(1), c(3)}) {
      g.write(x, C::unk_20, 0u);
      g.write(x, C::state_word, 0xAABBCCDDu);
    }
    set_floor(a(0), flags);
    send(sym::msg_owner_go_to_point, a(0), kObject, at(1, 2, 3));
    send(sym::msg_sender_go_to_point, a(0), a(3), at(4, 5, 6));
    EXPECT_EQ(g.read(oc, C::unk_20), barred ? 0u : 0x10u) << flags;
    EXPECT_EQ(g.read(c(3), C::unk_20), barred ? 0u : 0x10u) << flags;
    if (barred) continue;
    // state lies inside state_word, so storing 3 as a whole word also overwrites the 0xAA that was
    // in it.
    EXPECT_EQ(g.read(oc, C::state_word), 3u);
    EXPECT_EQ(g.read(oc, C::state), 0) << "the store is a whole word";
    EXPECT_EQ(g.read(oc, C::sub_state), 3u);
    EXPECT_EQ(g.read(oc, C::target_point[0]), 1.0f);
    EXPECT_EQ(g.read(oc, C::target_point[1]), 7.5f) << "dropped onto the receiver's floor";
    EXPECT_EQ(g.read(oc, C::target_point[2]), 3.0f);
    EXPECT_EQ(g.read(c(3), C::state_word), 0xAABBCCDDu) << "only type 1018 stores a state word";
    // The sender variant keeps the height from the message, 5, and does not take the 7.5 of the
    // floor.
    EXPECT_EQ(g.read(c(3), C::target_point[1]), 5.0f);
  }
  // Of the four flag values only 2 and 0 let the message through, and each makes one height call
  // at x 1, z 3.
  EXPECT_EQ(log.count("height " + hex(kTriangle) + " 1 3"), 2);
}

// For a sender of type 1018 the target becomes its own position, 30, -1 and 0, and the point 4, 5,
// 6 in the message is not used. It also gets state word 1, where the owner message stores 3.
TEST_F(MessageHandlersTest, ASender1018KeepsItsOwnPosition) {
  g.write(a(3), Actor::type_id, uint16_t{1018});
  g.write(a(3), Actor::position[0], 30.0f);
  g.write(a(3), Actor::position[1], -1.0f);
  g.write(c(3), C::state_word, 0xAABBCCDDu);
  send(sym::msg_sender_go_to_point, a(0), a(3), at(4, 5, 6));
  EXPECT_EQ(g.read(c(3), C::unk_20), 0x10u);
  EXPECT_EQ(g.read(c(3), C::state_word), 1u);
  EXPECT_EQ(g.read(c(3), C::target_point[0]), 30.0f);
  EXPECT_EQ(g.read(c(3), C::target_point[1]), -1.0f);
  EXPECT_EQ(g.read(c(3), C::target_point[2]), 0.0f);
}

// The word unk_f4 works as a single permit: at 0 the message does nothing, at 1 it spawns and the
// word goes back to 0. Two sends after one permit therefore give one spawn.
TEST_F(MessageHandlersTest, TheOneShotSpawnNeedsItsWordAndClearsIt) {
  g.write(c(0), C::state_word, 0xAABBCCDDu);
  send(sym::msg_spawn_object_once, a(0), a(1), at(1, 2, 3, 5));
  EXPECT_TRUE(lines().empty());
  g.write(c(0), C::unk_f4, 1u);
  send(sym::msg_spawn_object_once, a(0), a(1), at(1, 2, 3, 5));
  send(sym::msg_spawn_object_once, a(0), a(1), at(1, 2, 3, 5));
  EXPECT_EQ(lines(), V{"spawn " + hex(a(0)) + " 5 1 2 3"});
  EXPECT_EQ(g.read(c(0), C::unk_f4), 0u);
  EXPECT_EQ(g.read(c(0), C::state_word), 3u);
  log.clear();
  g.write(c(0), C::unk_f4, 1u);
  set_floor(a(0), 8);
  send(sym::msg_spawn_object_once, a(0), a(1), at(1, 2, 3, 5));
  EXPECT_TRUE(lines().empty()) << "barred by its floor";
  // A barred message does not use up the permit, so the spawn can still happen once the floor
  // allows it.
  EXPECT_EQ(g.read(c(0), C::unk_f4), 1u);
  send(sym::msg_spawn_object, a(0), a(1), at(1, 2, 3, 6));
  EXPECT_EQ(lines(), V{"spawn " + hex(a(0)) + " 6 1 2 3"}) << "the plain spawn has no bar";
}

// Only a player as sender selects that player's view. A held item as sender and a player as
// receiver both end at the root view.
TEST_F(MessageHandlersTest, TextGoesToTheSendingPlayersViewOrTheRootView) {
  constexpr uint32_t kPlayerView = 0x80398000;
  g.write(players[0], Player::view, kPlayerView);
  // Table entries are 8 bytes apart, so text 12 starts 96 bytes in. Its first word points to a
  // record, and the first word of that record points to the text.
  g.write_u32(message_data::kTextTable + 8 * 12, kTextRecord);
  g.write_u32(kTextRecord, kText);
  send(sym::msg_show_text, a(0), players[0], at(0, 0, 0, 12));
  send(sym::msg_show_text, a(0), players[0] + Player::held, at(0, 0, 0, 12));
  send(sym::msg_show_text, players[0], a(0), at(0, 0, 0, 12));
  const std::string screen = hex(game::screen::Screen::base) + " ";
  EXPECT_EQ(lines(), (V{"text " + screen + hex(kPlayerView) + " " + hex(kText),
                        "text " + screen + hex(game::screen::kRootView) + " " + hex(kText),
                        "text " + screen + hex(game::screen::kRootView) + " " + hex(kText)}))
      << "the held item carries no player flag in this fixture";
}

// The sender is the held item, yet the aim point lands in the Player that contains it. The fourth
// payload word, 44, is passed to the fire routine and logged in hexadecimal as 2C.
TEST_F(MessageHandlersTest, TheFireMessageStoresTheAimPointAndFiresThroughTheHeldItem) {
  const uint32_t held = players[1] + Player::held;
  send(sym::msg_player_fire_at, a(0), held, at(1, 2, 3, 44));
  EXPECT_EQ(g.read(players[1], Player::last_position[0]), 1.0f);
  EXPECT_EQ(g.read(players[1], Player::last_position[1]), 2.0f);
  EXPECT_EQ(g.read(players[1], Player::last_position[2]), 3.0f);
  EXPECT_EQ(lines(), V{"fire " + hex(held) + " 2C"});
}

// Each half word is a signed value: 0x0064FFFB gives 100 and -5, and 0x00320004 gives 50 and 4.
// The last one is multiplied by the radius value of the mode, so 4 becomes 8 with 2.0 and 12 with
// 3.0.
TEST_F(MessageHandlersTest, ShakesTakeTheirStrengthsAndRadiusFromThePayload) {
  tftest::DataImageWriter d(g);
  d.put(message_data::kShakeRadiusMode1, 2.0f);
  d.put(message_data::kShakeRadiusMode0, 3.0f);
  send(sym::msg_shake_mode1, a(0), a(0), at(1, 2, 3, 0x0064FFFB, 0x00320004));
  send(sym::msg_shake_mode0, a(0), a(0), at(1, 2, 3, 0x0064FFFB, 0x00320004));
  const std::string s = "shake " + hex(game::screen::Screen::base) + " 100 -5 50 ";
  EXPECT_EQ(lines(), (V{s + "8 1 1 2 3", s + "12 0 1 2 3"}));
}

// Each message first places the receiver at the point and then marks or unmarks the triangle that
// came back, hence four lines in alternating order.
TEST_F(MessageHandlersTest, FloorAreasAreSwitchedUnderThePoint) {
  send(sym::msg_floor_area_mark, a(0), a(1), at(1, 2, 3));
  send(sym::msg_floor_area_unmark, a(0), a(1), at(1, 2, 3));
  const V l = lines();
  ASSERT_EQ(l.size(), 4u);
  const std::string place = "place " + hex(a(0)) + " 1 2 3 ";
  // Only the start of the line is compared, because the arguments after the point include
  // addresses that the handler supplies itself.
  EXPECT_EQ(l[0].rfind(place, 0), 0u) << l[0];
  EXPECT_EQ(l[2].rfind(place, 0), 0u) << l[2];
  EXPECT_EQ(l[1], "mark " + hex(kTriangle));
  EXPECT_EQ(l[3], "unmark " + hex(kTriangle));
}

// The sound belongs to the sender and its controller, so an object as sender starts and stops
// nothing. While the game is paused even an actor sender starts nothing.
TEST_F(MessageHandlersTest, StateSoundsNeedAnActorSenderAndStartOnlyWhileNotPaused) {
  game::kernel::state::paused.set(g, 1);
  send(sym::msg_start_state_sound, a(0), a(1), at(0, 0, 0, 700));
  EXPECT_TRUE(lines().empty());
  game::kernel::state::paused.set(g, 0);
  g.write(kObject, Actor::kind, game::actor::kRecordObject);
  send(sym::msg_start_state_sound, a(0), kObject, at(0, 0, 0, 700));
  send(sym::msg_start_state_sound, a(0), a(1), at(0, 0, 0, 700));
  send(sym::msg_stop_state_sound, a(0), kObject);
  send(sym::msg_stop_state_sound, a(0), a(1));
  EXPECT_EQ(lines(), (V{"emitter_start " + hex(a(1)) + " " + hex(c(1)) + " 700",
                        "emitter_stop " + hex(a(1)) + " " + hex(c(1))}));
}

// One log runs through the whole test and is compared once at the end, so messages expected to do
// nothing show up as lines that are absent.
TEST_F(MessageHandlersTest, SmallReactions) {
  using game::player::PlayerManager;
  send(sym::msg_set_model_variant, a(0), a(1), at(0, 0, 0, 9));
  EXPECT_EQ(g.read(c(0), C::part_override), 9u);
  // Eight words from +0x154 to +0x170 are filled, and only the six from +0x158 to +0x16C may be
  // cleared. The words on either side act as guards against clearing one too many.
  for (uint32_t i = 0; i < 6; i++) g.write_u32(a(1) + 0x154 + 4 * i, 0xFFFFFFFF);
  g.write_u32(a(1) + 0x16C, 0xFFFFFFFF);
  g.write_u32(a(1) + 0x170, 0xFFFFFFFF);
  send(sym::msg_clear_sender_words, a(0), a(1));
  EXPECT_EQ(g.u32(a(1) + 0x154), 0xFFFFFFFFu);
  for (uint32_t i = 0; i < 6; i++) EXPECT_EQ(g.u32(a(1) + 0x158 + 4 * i), 0u) << i;
  EXPECT_EQ(g.u32(a(1) + 0x170), 0xFFFFFFFFu);
  send(sym::msg_first_player_say, a(0), a(1), at(0, 0, 0, 31));
  send(sym::msg_group_line, a(0), a(1), at(0, 0, 0, 15301));
  send(sym::msg_move_first_player_to_start, a(0), a(1), at(0, 0, 0, 4));
  send(sym::msg_show_player_notice, a(0), a(1));  // no Player array yet
  // With two records in the array only the first gets the notice, which here is players[1].
  g.write(PlayerManager::base, PlayerManager::player_array, players[1]);
  g.write(PlayerManager::base, PlayerManager::record_count, 2);
  send(sym::msg_show_player_notice, a(0), a(1));
  // With an empty play list the move has no player to act on, so only the earlier send leaves a
  // to_start line.
  g.write(PlayerManager::base, PlayerManager::play_head, 0u);
  send(sym::msg_move_first_player_to_start, a(0), a(1), at(0, 0, 0, 4));
  for (uint32_t h : std::initializer_list<uint32_t>{sym::msg_ignore_1, sym::msg_ignore_2, sym::msg_ignore_3})
    send(h, a(0), a(1), at(1, 2, 3, 4, 5));
  EXPECT_EQ(lines(), (V{"first_player_say 31 -1", "group_line " + hex(a(1)) + " 15301",
                        "to_start " + hex(players[0]) + " 4 1", "notice " + hex(players[1])}));
}

// The collide and active flags go and the in-use flag stays, since deactivation does not give up
// the actor's place. The kind 12 check follows only when the destination key is 500.
TEST_F(MessageHandlersTest, DeactivationSwitchesTheActorOffAndChecksKind12InPlayType500) {
  using namespace game::actor;
  for (int32_t key : {500, 10000}) {
    log.clear();
    g.write(World::base, World::destination_key, static_cast<uint32_t>(key));
    g.write(a(2), Actor::flags, kActorCollides | kActorActive | kActorInUse);
    send(sym::msg_deactivate_actor, a(2), a(0));
    EXPECT_EQ(g.read(a(2), Actor::flags), kActorInUse);
    V expected{"emitter_stop " + hex(a(2)) + " " + hex(c(2))};
    if (key == 500) expected.push_back("kind12_check");
    EXPECT_EQ(lines(), expected) << key;
  }
}

// The removal tests share one fully armed actor, and each then takes away the condition it is
// about.
class RemoveActorTest : public MessageHandlersTest {
 protected:
  // Actor 2 (descriptor kind 12) with every condition of the removal met.
  void arm(uint32_t desc_flags = 0) {
    using namespace game::actor;
    g.write(World::base, World::destination_key, 500u);
    g.write(w.descriptors[2], ActorDescriptor::flags14, desc_flags);
    // The extra bit 0x1 has no part in the removal and must still be set afterwards, which shows
    // that single flags are cleared and not the whole word.
    g.write(a(2), Actor::flags, kActorCollides | kActorActive | kActorInUse | kActorPooled | 0x1);
    // 0x40 likewise has to survive when the out-of-play flag is added to the controller.
    g.write(c(2), C::flags, 0x40u);
    g.write(c(2), C::route_handle, kHandle);
    g.write(c(2), C::parent, a(3));
    g.write(c(2), C::last_hitter, a(1));
  }
  void remove() { send(sym::msg_remove_actor, a(2), a(0)); }
};

// The log fixes the order of the steps. The release comes last, so the handle, the parent and the
// counters are dealt with while the actor is still held.
TEST_F(RemoveActorTest, StepsComeInOrderAndAPooledCreatureIsReleasedLast) {
  using namespace game::actor;
  arm();
  remove();
  const std::string ac = hex(a(2)) + " " + hex(c(2));
  EXPECT_EQ(lines(), (V{"emitter_stop " + ac, "mem_free " + hex(kHandle), "notify_parent " + hex(c(2)),
                        "counters " + ac, "kind12_check", "release " + hex(a(2))}));
  EXPECT_EQ(released_flags, kActorPooled | 0x1u) << "every flag is cleared before the release";
  EXPECT_EQ(released_controller_flags, 0x40u | kControllerOutOfPlay);
  // The handle is zeroed after it is freed, so a further removal finds nothing to free.
  EXPECT_EQ(g.read(c(2), C::route_handle), 0u);
}

// This descriptor flag changes one thing only: in-use stays set next to the pooled flag and the
// unrelated bit 0x1.
TEST_F(RemoveActorTest, DescriptorFlag20KeepsTheInUseFlag) {
  using namespace game::actor;
  arm(kDescKeepsInUse);
  remove();
  EXPECT_EQ(released_flags, kActorPooled | kActorInUse | 0x1u);
}

// The counters need a type other than 1015 and a last hitter that is an actor. The kind 12 check
// depends on the destination key alone, so the two steps are expected separately in each row.
TEST_F(RemoveActorTest, ConditionsOfTheCounterAndKind12Steps) {
  struct Case {
    const char* name;
    uint16_t type;
    uint32_t hitter;
    uint32_t key;
    bool counters, check;
  };
  const Case cases[] = {
      {"type 1015 updates no counters", 1015, 1, 500, false, true},
      {"a non-actor hitter updates none", 1, 2, 500, false, true},
      {"no hitter", 1, 0, 500, false, true},
      {"kind-12 check needs play type 500", 1, 1, 14000, true, false},
  };
  g.write(kObject, Actor::kind, game::actor::kRecordObject);
  for (const Case& k : cases) {
    log.clear();
    // arm() sets every condition again, so it has to run before the changes of the row are written
    // over it.
    arm();
    g.write(a(2), Actor::type_id, k.type);
    g.write(c(2), C::last_hitter, k.hitter == 1 ? a(1) : k.hitter == 2 ? kObject : 0u);
    g.write(World::base, World::destination_key, k.key);
    remove();
    EXPECT_EQ(log.count("counters " + hex(a(2)) + " " + hex(c(2))), k.counters ? 1 : 0) << k.name;
    EXPECT_EQ(log.count("kind12_check"), k.check ? 1 : 0) << k.name;
  }
}

// The second removal starts from what the first one left, the in-use flag alone, and clears it
// because the descriptor no longer asks to keep it.
TEST_F(RemoveActorTest, ANonCreatureKeepsOrClearsByItsOwnDescriptorFlags) {
  using namespace game::actor;
  g.write(w.descriptors[1], ActorDescriptor::flags14, kDescKeepsInUse);
  g.write(a(1), Actor::flags, kActorInUse | kActorActive);
  send(sym::msg_remove_actor, a(1), a(0));
  EXPECT_EQ(g.read(a(1), Actor::flags), kActorInUse);
  g.write(w.descriptors[1], ActorDescriptor::flags14, 0u);
  send(sym::msg_remove_actor, a(1), a(0));
  EXPECT_EQ(g.read(a(1), Actor::flags), 0u);
  EXPECT_EQ(log.count("mem_free 0"), 0) << "no handle, nothing freed";
}

}  // namespace
