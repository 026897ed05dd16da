// Actor despawn: its calls in order, their conditions and the flag words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/world/sym.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/world_builder.h"

namespace {

using game::actor::Actor;
using game::guest::call_guest;
using C = game::actor::ActorStateController;
using V = std::vector<std::string>;

// The notify fake logs the controller and ignores its other argument, so the tests rely on this
// value only being non-zero.
constexpr uint32_t kParent = 0x80390000;
// Flags that a despawn must leave alone. They must not overlap the three bits it clears, or the
// exact comparison below would fail.
constexpr uint32_t kOtherActorFlags = 0x20000000 | 0x18000000 | 0x10000 | 0x1;

// The three fakes write to one shared log, which is what makes the order between different calls
// visible. Tests despawn actor 1 and leave actor 0 as the one that must not change.
class DespawnTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    w = worldtest::build_world(g, {12, 1});
    fake(sym::actor_notify_parent,
         [this](guest::Unread, uint32_t controller) { log.note("notify " + hex(controller)); });
    fake(sym::actor_release_pooled, [this](uint32_t actor) { log.note("release " + hex(actor)); });
    fake(sym::events_fire_for_actor,
         [this](uint32_t actor, uint32_t mask, guest::Unread) { log.note("events " + hex(actor) + " " + hex(mask)); });
  }
  // Prints without prefix or leading zeros, so a mask of 1 appears as plain 1 in the expected
  // lines.
  static std::string hex(uint32_t v) {
    char s[16];
    std::snprintf(s, sizeof s, "%X", v);
    return s;
  }
  uint32_t a() const { return w.actor(1); }
  uint32_t c() const { return w.controller(1); }

  worldtest::BuiltWorld w;
  tftest::CallLog log;
};

TEST_F(DespawnTest, CallsComeInOrderWhenTheirConditionsHold) {
  struct Case {
    const char* name;
    uint32_t parent;
    bool pooled;
  };
  const Case cases[] = {
      {"neither parent nor pool", 0, false},
      {"parent only", kParent, false},
      {"pooled only", 0, true},
      {"pooled child of a parent", kParent, true},
  };
  for (const Case& k : cases) {
    log.clear();
    g.write(c(), C::parent, k.parent);
    // The whole flag word is rewritten for each case, so nothing the previous despawn left in it
    // decides whether release is called.
    g.write(a(), Actor::flags, k.pooled ? game::actor::kActorPooled : 0);
    call_guest(g, sym::actor_despawn, a(), c(), guest::unread);
    // Built in the required order: the parent's notice, the release to the pool, then the events.
    // The first two depend on their own condition, and the events come in all four cases.
    V expected;
    if (k.parent) expected.push_back("notify " + hex(c()));
    if (k.pooled) expected.push_back("release " + hex(a()));
    expected.push_back("events " + hex(a()) + " 1");
    EXPECT_EQ(log.lines(), expected) << k.name;
  }
}

TEST_F(DespawnTest, TheControllerIsMarkedOutOfPlayAndTheActorHidden) {
  using namespace game::actor;
  // These three bits must go while the others survive. On the controller it is the reverse: the
  // out of play bit is added to the two bits already set.
  const uint32_t hidden = kActorCollides | kActorActive | kActorInUse;
  g.write(a(), Actor::flags, hidden | kOtherActorFlags);
  g.write(c(), C::flags, 0x40u | 0x800000u);
  call_guest(g, sym::actor_despawn, a(), c(), guest::unread);
  EXPECT_EQ(g.read(a(), Actor::flags), kOtherActorFlags);
  EXPECT_EQ(g.read(c(), C::flags), 0x40u | 0x800000u | kControllerOutOfPlay);
  EXPECT_EQ(g.read(w.controller(0), C::flags), 0u) << "the other actor is untouched";
}

// The out of play mark does not stop a second run. Parent and pooled flag survive the first
// despawn, so three calls are logged twice, giving 6 lines.
TEST_F(DespawnTest, ASecondDespawnRepeatsTheNoticeReleaseAndEvents) {
  g.write(c(), C::parent, kParent);
  g.write(a(), Actor::flags, game::actor::kActorPooled);
  call_guest(g, sym::actor_despawn, a(), c(), guest::unread);
  call_guest(g, sym::actor_despawn, a(), c(), guest::unread);
  EXPECT_EQ(log.lines().size(), 6u);
}

}  // namespace
