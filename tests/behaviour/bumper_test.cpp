// Moving bumper.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/behaviour/special_families.h"
#include "game/behaviour/sym.h"
#include "game/collision/collision_records.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "tests/behaviour/support/creatures.h"
#include "tests/behaviour/support/hit_services.h"
#include "tests/math/support/data_image.h"

namespace {

using game::actor::Actor;
using game::actor::ActorDescriptor;
using game::collision::CollisionResult;
using game::guest::call_guest;
using C = game::actor::ActorStateController;
namespace bp = game::behaviour::families::bumper;
using HookRecord = std::array<uint32_t, 5>;

// Reports contacts to a moving bumper and checks who is hurt, who is pushed and who is left alone.
// BumperTest builds one actor for each kind of target, gives the bumper a velocity and runs its
// init. bump then writes the touched record into the shared collision result and calls the touch
// hook, after which the tests read the recorded hits and the target's velocity.
constexpr uint32_t kItem = 0x80320000;  // a world item (record kind 3) of type 1205

// Actor 0 is the bumper, 1 a player, 2 a box, 3 an actor of type 1205 and 4 a creature with no
// special mark.
class BumperTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    w = behaviourtest::build_creatures(g, 5);
    s = std::make_unique<behaviourtest::CreatureServices>(fakes);
    h = std::make_unique<behaviourtest::HitServices>(fakes);
    mathtest::write_trig_data(g);
    mathtest::write_matrix_units(g);
    bp::kPushY.set(g, 2.0f);
    bp::kPushZ.set(g, 3.0f);
    g.write(w.descriptors[1], ActorDescriptor::kind, game::actor::kDescPlayer);
    g.write(w.descriptors[2], ActorDescriptor::kind, game::actor::kDescBox);
    g.write(w.actors[3], Actor::type_id, uint16_t{1205});
    g.write(kItem, Actor::kind, game::actor::kRecordWorldItem);
    g.write(kItem, Actor::type_id, uint16_t{1205});
    // The bumper acts only while it moves, so without this the tests of hits and pushes would see
    // nothing.
    g.write(a(), Actor::velocity[2], 1.0f);
    call_guest(g, sym::bumper_init, guest::unread, c());
  }
  uint32_t a() const { return w.actors[0]; }
  uint32_t c() const { return w.controller(0); }
  void bump(uint32_t t) {
    h->hooks.clear();
    // Clears the target's velocity, not the bumper's, so that a push found afterwards comes from
    // this contact.
    for (uint32_t i = 0; i < 3; i++) g.write(t, Actor::velocity[i], 0.0f);
    g.write(game::collision::kHomeResult, CollisionResult::object, t);
    call_guest(g, sym::bumper_touch_hook, a(), guest::unread, guest::unread);
  }
  // A push sets y and z together to 2 and 3, within the rounding of the trigonometry. If just one
  // of them matches, the inner check fails the test instead of the push passing as none.
  bool pushed(uint32_t t) {
    const bool y = std::abs(g.read(t, Actor::velocity[1]) - 2.0f) < 1e-5f;
    const bool z = std::abs(g.read(t, Actor::velocity[2]) - 3.0f) < 1e-5f;
    EXPECT_EQ(y, z);
    return y && z;
  }

  behaviourtest::BuiltCreatures w;
  std::unique_ptr<behaviourtest::CreatureServices> s;
  std::unique_ptr<behaviourtest::HitServices> h;
};

TEST_F(BumperTest, InitInstallsTheHook) { EXPECT_EQ(g.read(c(), C::after_move_cb), sym::bumper_touch_hook); }

TEST_F(BumperTest, PlayersAreHurtAndBoxesAndTypeTwelveOhFiveArePushed) {
  struct Case {
    const char* name;
    uint32_t touched;
    bool hurt, pushed;
  };
  // Being hurt and being pushed exclude each other here: the player is hit but keeps its velocity,
  // the box and type 1205 move unhurt. The world item has the same type number and is still
  // ignored, so its record kind must count.
  const Case cases[] = {{"player", w.actors[1], true, false},
                        {"box", w.actors[2], false, true},
                        {"type 1205", w.actors[3], false, true},
                        {"other creature", w.actors[4], false, false},
                        {"world item", kItem, false, false}};
  for (const Case& k : cases) {
    bump(k.touched);
    // An ASSERT, as the record is read from the first entry just below.
    ASSERT_EQ(h->hooks.size(), k.hurt ? 1u : 0u) << k.name;
    if (k.hurt) {
      EXPECT_EQ(h->hooks[0].actor, k.touched);
      EXPECT_EQ(h->hooks[0].record, (HookRecord{a(), 6, 0x41CCCCCC, 0x80000, 0}));
    }
    EXPECT_EQ(pushed(k.touched), k.pushed) << k.name;
  }
}

TEST_F(BumperTest, AtRestItDoesNothing) {
  // Takes away the one component that SetUp gave the bumper. The three targets that would
  // otherwise react are then tried in turn.
  g.write(a(), Actor::velocity[2], 0.0f);
  for (uint32_t i = 1; i < 4; i++) {
    bump(w.actors[i]);
    EXPECT_TRUE(h->hooks.empty()) << i;
    EXPECT_FALSE(pushed(w.actors[i])) << i;
  }
  // Any one moving component is enough.
  g.write(a(), Actor::velocity[1], -0.5f);
  bump(w.actors[2]);
  EXPECT_TRUE(pushed(w.actors[2]));
}

}  // namespace
