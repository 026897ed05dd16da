// The object event handlers: terrain, water, record hits and bumps, tick
// and expiry.
#include <gtest/gtest.h>

#include <bit>

#include "game/actor/sym.h"
#include "game/behaviour/messages.h"
#include "game/behaviour/sym.h"
#include "game/collision/collision_records.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/player/objects.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/player/object_records.h"
#include "game/records/player/player.h"
#include "game/screen/view.h"
#include "tests/player/support/object_update_fixture.h"

namespace {

using namespace playertest;
using namespace game::player;
using game::guest::call_guest;
using O = ObjectInstance;
using CR = game::collision::CollisionResult;
using game::actor::Actor;

// The list the test objects live in. It is passed to the hit handlers, and new children are looked
// for at its front.
constexpr uint32_t kList0 = ObjectPool::base + ObjectPool::active_list(0);
// The shared collision result. The handlers read the contact, the surface and the object that was
// hit from here, so tests fill it in before each call.
constexpr uint32_t kResult = game::collision::kHomeResult;
constexpr uint32_t kFloor = kUpdateMisc + 0x200;
constexpr uint32_t kOnHit = kPickupRoutines + 0x40;

// Fixture that calls the event handlers one by one. A test gives a type its events, makes an
// object of that type, fills the collision result and calls a handler. It then reads the outcome
// from the logged sounds and messages, from children at the front of the active list, and from
// whether the object is still live.
class ObjectEventsTest : public PlayerTest {
 protected:
  ObjectBench objects{*this};
  UpdateBench per_frame{*this, objects};
  void SetUp() override {
    PlayerTest::SetUp();
    objects.set_up();
    per_frame.set_up();
    g.fill(kResult, 0, CR::size);
    // After the fill this index would be 0, which could pass for a real part. -1 says that no
    // single part was hit, so handlers use the class of the whole actor.
    g.write(kResult, CR::part_index, -1);
  }
  bool live(uint32_t o) const { return (g.read(o, O::flags) & kObjectLive) != 0; }
  void message_flags(uint16_t id, uint32_t flags) {
    g.write(game::behaviour::message_entry(id), game::behaviour::MessageEntry::flags, flags);
  }
  // msg_broadcast lines as "receiver id".
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    // Logged arguments are eight hex digits with a space between them. After the 14 characters of
    // the name, the first argument is the receiver and the third, at 32, is the message id.
    for (const std::string& l : calls_named("msg_broadcast")) out.push_back(l.substr(14, 8) + " " + l.substr(32, 8));
    return out;
  }
};

TEST_F(ObjectEventsTest, ARepeatedWallContactOfAWallOnceTypeFiresNothingYetFrees) {
  g.write(per_frame.type(500), ObjectType::flags, kTypeMoverFlag1);
  // The arguments after the event index are the child type, the message and the sound; 0xFFFF
  // means none. This event therefore only plays a sound, which makes firing easy to see.
  per_frame.set_event(500, 0, 0xFFFF, 0xFFFF, 0x30);
  const uint32_t o = per_frame.make(500);
  g.write(o, O::flags, g.read(o, O::flags) | kObjectWallHandled);
  // This byte asks for the object to be freed at a wall. It works separately from the event, so
  // the object goes even though the repeated contact plays nothing.
  g.write(o, O::mover_byte_b, static_cast<int8_t>(1));
  call_guest(g, sym::object_hit_wall, o, kList0);
  EXPECT_TRUE(calls({"sound_play_at", "tri_slope_surface_kind"}).empty());
  EXPECT_FALSE(live(o));
  // Without the flag the wall event fires on every contact.
  const uint32_t p = per_frame.make(600);
  per_frame.set_event(600, 0, 0xFFFF, 0xFFFF, 0x30);
  // The second object carries the same handled flag, so the only reason its event fires is that
  // its type lacks the once-only flag.
  g.write(p, O::flags, g.read(p, O::flags) | kObjectWallHandled);
  call_guest(g, sym::object_hit_wall, p, kList0);
  EXPECT_EQ(calls_named("sound_play_at").size(), 1u);
  EXPECT_TRUE(live(p));
}

// Each crossing toggles the in-water bit, so an even number of crossings restores it, and entering
// and leaving both fire event 2.
TEST_F(ObjectEventsTest, TwoWaterCrossingsRestoreTheBitWithEvent2BothTimes) {
  per_frame.set_event(500, 2, 0xFFFF, 0xFFFF, 0x22);
  const uint32_t o = per_frame.make(500);
  call_guest(g, sym::object_cross_water, o, kList0);
  EXPECT_NE(g.read(o, O::flags) & kObjectInWater, 0u);
  call_guest(g, sym::object_cross_water, o, kList0);
  EXPECT_EQ(g.read(o, O::flags) & kObjectInWater, 0u);
  EXPECT_EQ(calls_named("sound_play_at").size(), 2u);
  EXPECT_TRUE(live(o));
  // With this type flag the third crossing, which enters the water again, frees the object.
  g.write(per_frame.type(500), ObjectType::flags, kTypeFreeInWater);
  call_guest(g, sym::object_cross_water, o, kList0);
  EXPECT_FALSE(live(o));
}

// The surface kind selects the event, with kind 10 mapped to event 0 while kind 13 keeps its own
// index. The message goes to the object itself, since message 9 has no flags set here.
TEST_F(ObjectEventsTest, SurfaceKind10FiresEvent0AndTheFloorChildSpawnsAtTheContact) {
  per_frame.set_event(500, 0, 600, 9, 0xFFFF);
  const uint32_t o = per_frame.make(500);
  g.write(o, O::floor, kFloor);
  result["tri_surface_kind"] = 10;
  g.write(kResult, CR::surface_floor, kFloor);
  g.write(kResult, CR::surface_position[0], 3.0f);
  call_guest(g, sym::object_hit_floor, o, kList0);
  EXPECT_EQ(messages(), std::vector<std::string>{hex(o) + " 00000009"});
  const uint32_t child = objects.active(0).front();
  EXPECT_EQ(g.read(child, O::type_id), 600);
  // The contact position was set to x = 3, away from the object, so this shows that the child
  // starts at the contact and not at its parent.
  EXPECT_EQ(g.read(child, O::pos[0]), 3.0f);
  EXPECT_EQ(g.read(child, O::mode), kModeFloor);
  EXPECT_EQ(call_guest<int32_t>(g, sym::surface_event_index, 10), 0);
  EXPECT_EQ(call_guest<int32_t>(g, sym::surface_event_index, 13), 13);
}

// Each event's sound id equals its index, so the log shows which event was chosen. The first hit
// has part index -1 and uses the actor's class, 3; the second names part 2 and uses the hit class,
// 4.
TEST_F(ObjectEventsTest, ANodeHitIndexesByHitClassElseByClass) {
  per_frame.set_event(500, 3, 0xFFFF, 0xFFFF, 3);
  per_frame.set_event(500, 4, 0xFFFF, 0xFFFF, 4);
  const uint32_t r = per_frame.creature(0, 0.0f, 0.0f, 0.0f);
  result["actor_type_class"] = 3;
  g.write(kResult, CR::object, r);
  g.write(kResult, CR::hit_class, static_cast<uint8_t>(4));
  call_guest(g, sym::object_hit_actor, per_frame.make(500), kList0);
  g.write(kResult, CR::part_index, 2);
  call_guest(g, sym::object_hit_actor, per_frame.make(500), kList0);
  const auto s = calls_named("sound_play_at");
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].substr(14, 8), "00000003");
  EXPECT_EQ(s[1].substr(14, 8), "00000004");
}

// Flag 0x2 sends the message to the object that hit, which stays live. Flag 0x1 sends it to the
// actor that was hit and then frees the object, unless the object already sticks to something. Ids
// 20 and 21 are logged as 14 and 15 in hex.
TEST_F(ObjectEventsTest, MessageFlagsChooseTheReceiverAndMayFree) {
  const uint32_t r = per_frame.creature(0, 0.0f, 0.0f, 0.0f);
  g.write(kResult, CR::object, r);
  per_frame.set_event(500, 0, 0xFFFF, 20, 0xFFFF);
  per_frame.set_event(600, 0, 0xFFFF, 21, 0xFFFF);
  message_flags(20, 0x2);
  message_flags(21, 0x1);
  const uint32_t a = per_frame.make(500), b = per_frame.make(600);
  call_guest(g, sym::object_hit_actor, a, kList0);
  call_guest(g, sym::object_hit_actor, b, kList0);
  EXPECT_EQ(messages(), (std::vector<std::string>{hex(a) + " 00000014", hex(r) + " 00000015"}));
  EXPECT_TRUE(live(a));
  EXPECT_FALSE(live(b));
  // Stuck earlier in the update: not freed.
  const uint32_t c = per_frame.make(600);
  g.write(c, O::flags, g.read(c, O::flags) | kObjectSticks);
  call_guest(g, sym::object_hit_actor, c, kList0);
  EXPECT_TRUE(live(c));
}

// Event 5 comes on top of the event chosen by class, so one hit sends message 30 and then 31. Its
// child field is 0xFFFF, so the single new object comes from event 0.
TEST_F(ObjectEventsTest, Event5sEveryHitMessageFollowsTheEventsMessageBeforeTheChild) {
  const uint32_t r = per_frame.creature(0, 0.0f, 0.0f, 0.0f);
  g.write(kResult, CR::object, r);
  per_frame.set_event(500, 0, 600, 30, 0xFFFF);
  per_frame.set_event(500, 5, 0xFFFF, 31, 0xFFFF, 0x55, 0x66);
  message_flags(31, 0x4);
  std::vector<std::string> order;
  fake(sym::msg_broadcast, [&](guest::Guest& tg) { order.push_back("msg " + std::to_string(tg.a2())); });
  const uint32_t o = per_frame.make(500);
  const size_t before = objects.active(0).size();
  call_guest(g, sym::object_hit_actor, o, kList0);
  // The count is taken after the call and relative to before, so the hitting object itself is left
  // out.
  order.push_back("objects " + std::to_string(objects.active(0).size() - before));
  EXPECT_EQ(order, (std::vector<std::string>{"msg 30", "msg 31", "objects 1"}));
}

// The child appears only when the contact is well off the player's view axis and near eye height.
// Taking the body at z = 0, the first case has cosine 0.5 / 3.04 = 0.16, under 0.5, and binds. The
// second lies on the axis with |cos| = 1, and the third is 2 above the eye height of 2; both spawn
// nothing.
TEST_F(ObjectEventsTest, A2050ChildOnAPlayerOutsideTheConeSpawnsNothing) {
  build_manager(1, {0});
  const uint32_t body = per_frame.player_body(0);
  fresult["player_eye_height"] = 2.0f;
  const uint32_t v = g.read(body, Player::view);
  g.write(v, game::screen::View::eye_pitch, 1.0f);  // looking along +x
  g.write(v, game::screen::View::eye_heading, 0.0f);
  g.write(v, game::screen::View::eye_roll, 0.0f);
  g.write(v, game::screen::View::fovy, 1.0f);  // |cos| up to 0.5
  g.write(kResult, CR::object, body);
  per_frame.set_event(500, 0, 2050, 0xFFFF, 0xFFFF);
  struct Case {
    const char* name;
    float x, y, z;
    bool bound;
  };
  const float px = g.read(body, Actor::position[0]);
  const Case kCases[] = {
      {"to the side at eye level", px + 0.5f, 2.0f, 3.0f, true},
      {"straight along the view", px - 2.0f, 2.0f, 0.0f, false},
      {"above the eye band", px + 0.5f, 4.0f, 3.0f, false},
  };
  for (const Case& c : kCases) {
    const uint32_t o = per_frame.make(500, c.x, c.y, c.z);
    // Counted after make, so the difference is the child alone.
    const size_t before = objects.active(0).size();
    call_guest(g, sym::object_hit_actor, o, kList0);
    EXPECT_EQ(g.read(o, O::target), c.bound ? body : 0u) << c.name;
    EXPECT_EQ(objects.active(0).size(), before + (c.bound ? 1 : 0)) << c.name;
  }
}

// The callback is stored in the actor's controller, which lies inside the actor record at 0x168.
// That is why the second argument is an address within the first.
TEST_F(ObjectEventsTest, TheOnHitCallbackGetsTheRecordItsControllerAndTheObject) {
  const uint32_t r = per_frame.creature(0, 0.0f, 0.0f, 0.0f);
  g.write(r + Actor::controller, game::actor::ActorStateController::object_hit_cb, kOnHit);
  g.write(kResult, CR::object, r);
  std::vector<uint32_t> got;
  fake(kOnHit, [&](guest::Guest& tg) { got = {tg.a0(), tg.a1(), tg.a2()}; });
  const uint32_t o = per_frame.make(500);
  call_guest(g, sym::object_hit_actor, o, kList0);
  EXPECT_EQ(got, (std::vector<uint32_t>{r, r + 0x168, o}));
}

TEST_F(ObjectEventsTest, ABumpPushesAlongTheNormalAndFreesByItsWallByte) {
  const uint32_t r = per_frame.creature(0, 0.0f, 0.0f, 0.0f);
  g.write(kResult, CR::object, r);
  g.write(kResult, CR::contact_normal[1], 5.0f);
  per_frame.set_event(500, 0, 600, 0xFFFF, 0xFFFF);
  const uint32_t o = per_frame.make(500, 0.0f, 1.0f, 0.0f);
  g.write(o, O::mode, kModeFlat);
  call_guest(g, sym::object_bump_actor_keep_mode, o, kList0);
  // The bit pattern is the float 1.024, so y goes from 1 to 2.024. The comparison is exact, not
  // within a tolerance.
  EXPECT_EQ(g.read(o, O::pos[1]), 1.0f + std::bit_cast<float>(0x3F83126Fu));
  EXPECT_EQ(g.read(objects.active(0).front(), O::mode), kModeFlat);
  // The first bump left this byte at its default and the object stayed usable. With the byte set,
  // the second bump still spawns its child and then frees the object.
  g.write(o, O::mover_byte_b, static_cast<int8_t>(1));
  call_guest(g, sym::object_bump_actor, o, kList0);
  // The two bump handlers differ in the child's mode: the keep-mode one passes on the parent's
  // flat mode, while this one sets the along-direction mode.
  EXPECT_EQ(g.read(objects.active(0).front(), O::mode), kModeAlongDir);
  EXPECT_FALSE(live(o));
}

// Sound ids again equal event indices. Out of water, tick takes event 11 and expiry 10; in water
// they take 13 and 12. The object is still live at the end, so the expiry handlers only fire the
// event and freeing is left to their caller.
TEST_F(ObjectEventsTest, TickAndExpiryTakeTheirWaterEvents) {
  per_frame.set_event(500, 11, 0xFFFF, 0xFFFF, 11);
  per_frame.set_event(500, 13, 0xFFFF, 0xFFFF, 13);
  per_frame.set_event(500, 10, 0xFFFF, 0xFFFF, 10);
  per_frame.set_event(500, 12, 0xFFFF, 0xFFFF, 12);
  const uint32_t o = per_frame.make(500);
  call_guest(g, sym::object_event_tick, o);
  call_guest(g, sym::object_event_expire, o);
  g.write(o, O::flags, g.read(o, O::flags) | kObjectInWater);
  call_guest(g, sym::object_event_tick, o);
  call_guest(g, sym::object_event_expire2, o);
  std::vector<std::string> ids;
  // Position 20 holds the last two digits of the first argument, the sound id.
  for (const std::string& l : calls_named("sound_play_at")) ids.push_back(l.substr(20, 2));
  EXPECT_EQ(ids, (std::vector<std::string>{"0B", "0A", "0D", "0C"}));
  EXPECT_TRUE(live(o));
}

}  // namespace
