// Box tops and landing contacts. The quad tests are the real ones; the box's
// contact corners, the floor height and the contact offer are fakes.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "game/actor/box_shape.h"
#include "game/actor/sym.h"
#include "game/collision/collision_records.h"
#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/math/vector.h"
#include "game/records/actor/actor.h"
#include "tests/actor/actor_fixture.h"

namespace {

using namespace game::actor;
using game::collision::CollisionTriangle;
using game::collision::MoverState;
using game::guest::call_guest;
using C = ActorStateController;
using Strings = std::vector<std::string>;

// The landing tests and the sweep tests all pass their contact state at this one guest address, so
// the body and reach written there stay until something overwrites them.
constexpr uint32_t kState = 0x80288000;
// kFloorA and kFloorA2 are different triangles given the same area, so a landing that compared
// triangle addresses instead of areas would fail the tests.
constexpr uint32_t kFloorA = 0x80288200, kFloorA2 = 0x80288220, kFloorB = 0x80288240;
// The lift goes into the landing data, so a mover raised onto the top ends at 50 + 0.5 = 50.5.
constexpr float kTop = 50.0f, kLift = 0.5f;

// The box-top tests' scene on the actor fixture holding it: a box, a
// mover and another actor over floors of areas 1 and 2, the box's top
// face faked.
struct BoxScene {
  // Construction just keeps the fixture reference; the actors exist after set_up, which has to
  // follow ActorTest::SetUp.
  explicit BoxScene(actortest::ActorTest& fixture) : t(fixture) {}
  actortest::ActorTest& t;
  void set_up() {
    t.build({kDescBox, kDescCreature, kDescKind0});
    box = t.actor(0);
    mover = t.actor(1);
    other = t.actor(2);
    t.g.write(kFloorA, CollisionTriangle::area, uint16_t{1});
    t.g.write(kFloorA2, CollisionTriangle::area, uint16_t{1});
    t.g.write(kFloorB, CollisionTriangle::area, uint16_t{2});
    t.g.write(box, Actor::floor, kFloorA);
    t.g.write(mover, Actor::floor, kFloorA2);
    // The box's own height, 40, differs from its top face at 50, so a test can tell which of the
    // two a comparison used.
    t.g.write(box, Actor::position[1], 40.0f);
    t.g.write_f32(box_data::kLandingLift, kLift);
    // The top face: y 50 over x and z in [-10, 10], in the box corners' order.
    t.fake(sym::actor_contacts, [this](guest::Guest& g) {
      // The third argument is logged because it separates the callers: the mover's address in a
      // landing or sweep, zero when just the top height is wanted.
      t.log.note("contacts " + t.hex(g.a0()) + " " + t.hex(g.a2()));
      // Corners 0 to 3 form the top and 4 to 7 repeat the same x and z at y 0. For example i = 5
      // gives xs[1], 0, zs[1], which is (10, 0, 10).
      const float xs[4] = {-10.0f, 10.0f, 10.0f, -10.0f}, zs[4] = {10.0f, 10.0f, -10.0f, -10.0f};
      for (uint32_t i = 0; i < 8; i++)
        game::math::write_vec3(g, g.a1() + 12 * i, {xs[i % 4], i < 4 ? kTop : 0.0f, zs[i % 4]});
    });
    // The landing tests keep the box as the body; the sweep fixture replaces it with the mover
    // after this has run.
    t.g.write(kState, MoverState::body, box);
    t.log.clear();
  }
  // The sub-kind lives in the box's descriptor rather than in the actor, and it stays set until
  // the next call.
  void sub_kind(uint16_t k) { t.g.write(t.g.read(box, Actor::descriptor), box_desc::shape, k); }
  // Besides placing the mover, this clears its support and the box's controller flags, so marks
  // from an earlier case can't be taken for the next one's result.
  void put_mover(float x, float y, float z, float vy = -3.0f) {
    game::math::write_vec3(t.g, mover + Actor::position.off, {x, y, z});
    t.g.write(mover, Actor::velocity[1], vy);
    t.g.write(mover, Actor::standing_on, 0u);
    t.g.write(box + Actor::controller, C::flags, 0u);
  }
  // The answer is read from the mover's support, not from a return value. A support left over from
  // an earlier landing would count as a success, so put_mover must run again after one.
  bool land(float reach) {
    t.g.write(kState, MoverState::move[1], reach);
    call_guest(t.g, sym::actor_contact_land, kState, mover);
    return t.g.read(mover, Actor::standing_on) == box;
  }

  uint32_t box = 0, mover = 0, other = 0;
};

class BoxTopsTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
  }
  BoxScene scene{*this};
  // These are references because they are bound when the fixture is constructed, while set_up
  // fills in the addresses later; copies would stay zero.
  decltype(BoxScene::box)& box = scene.box;
  decltype(BoxScene::mover)& mover = scene.mover;
  decltype(BoxScene::other)& other = scene.other;
};

TEST_F(BoxTopsTest, TopAtByRecordAndSubKind) {
  fake(sym::surface_height, [this](guest::Guest& g) {
    log.note("surface " + hex(g.a0()));
    // Returning the sum of both coordinates shows that each one arrives: x 3 and z 4 give the 7
    // expected in the flat case.
    g.set_fpr_f32(0, std::bit_cast<float>(g.a1()) + std::bit_cast<float>(g.a2()));
  });
  fake(sym::actor_box_top_height, [this](guest::Guest& g) {
    log.note("top " + hex(g.a0()));
    // A constant that no other path yields, so 77 proves the height came from this entry.
    g.set_fpr_f32(0, 77.0f);
  });
  auto at = [&](uint32_t r) { return call_guest<float>(g, sym::actor_box_top_at, r, 3.0f, 4.0f); };
  // With no surface or top face consulted, the answer falls back to the box's own height, here 12.
  g.write(box, Actor::position[1], 12.0f);
  struct Case {
    const char* what;
    uint8_t kind;
    uint16_t sub;
    uint32_t floor;
    float want;
    // The log is compared whole, so an empty list also proves that neither faked height entry was
    // called.
    Strings log;
  };
  const std::vector<Case> cases = {
      {"not an actor", kRecordWorldItem, 0, kFloorA, 12.0f, {}},
      {"flat on a floor", kRecordActor, 0, kFloorA, 7.0f, {"surface " + hex(kFloorA)}},
      {"flat without a floor", kRecordActor, 0, 0, 12.0f, {}},
      {"cylinder", kRecordActor, 1, kFloorA, 77.0f, {"top " + hex(box)}},
      {"box", kRecordActor, 2, kFloorA, 77.0f, {"top " + hex(box)}},
      {"another sub-kind", kRecordActor, 3, kFloorA, 12.0f, {}},
  };
  for (const Case& k : cases) {
    // The kind is rewritten for each case because the first one turns the box into a world item.
    g.write(box, Actor::kind, k.kind);
    g.write(box, Actor::floor, k.floor);
    scene.sub_kind(k.sub);
    log.clear();
    EXPECT_EQ(at(box), k.want) << k.what;
    EXPECT_EQ(log.lines(), k.log) << k.what;
  }
  g.write(other, Actor::position[1], 5.0f);
  EXPECT_EQ(at(other), 5.0f);  // an actor of another descriptor kind
}

TEST_F(BoxTopsTest, TopHeightIsTheTopFacesPlane) {
  // The point (2, -3) lies inside the face, and the face is level, so its plane gives 50 there.
  EXPECT_EQ(call_guest<float>(g, sym::actor_box_top_height, box, 2.0f, -3.0f), kTop);
  EXPECT_EQ(log.lines(), Strings{"contacts " + hex(box) + " 00000000"});
}

TEST_F(BoxTopsTest, LandingLiftsAMoverJustBelowAFlatTopOnly) {
  for (uint16_t k : {uint16_t{0}, uint16_t{1}}) {
    scene.sub_kind(k);
    // At 49.9 the mover is already under the face. Sub-kind 0 still takes it and puts it at 50.5,
    // while sub-kind 1 refuses and leaves its height alone.
    scene.put_mover(1.0f, kTop - 0.1f, 1.0f);
    EXPECT_EQ(scene.land(5.0f), k == 0) << k;
    EXPECT_EQ(g.read(mover, Actor::position[1]), k == 0 ? kTop + kLift : kTop - 0.1f);
  }
  // At or above the top, within the reach, any sub-kind lands.
  for (uint16_t k : {uint16_t{0}, uint16_t{1}, uint16_t{2}}) {
    scene.sub_kind(k);
    scene.put_mover(1.0f, kTop + 4.0f, 1.0f);
    EXPECT_TRUE(scene.land(5.0f)) << k;
    // The log isn't cleared between cases, so just the newest line is compared.
    EXPECT_EQ(log.lines().back(), "contacts " + hex(box) + " " + hex(mover));
  }
}

TEST_F(BoxTopsTest, LandingNeedsTheMoverWithinAPositiveReach) {
  for (uint16_t k : {uint16_t{0}, uint16_t{1}}) {
    scene.sub_kind(k);
    // The gap of 6 exceeds the reach of 5, and a refused landing must not move the mover.
    scene.put_mover(1.0f, kTop + 6.0f, 1.0f);
    EXPECT_FALSE(scene.land(5.0f)) << k;
    EXPECT_EQ(g.read(mover, Actor::position[1]), kTop + 6.0f);
    scene.put_mover(1.0f, kTop, 1.0f);
    // The mover stands exactly on the top here, so the refusal comes from the reach alone. No
    // reset is needed between the two calls, as a refusal leaves the support empty.
    EXPECT_FALSE(scene.land(0.0f)) << k;
    EXPECT_FALSE(scene.land(-1.0f)) << k;
  }
}

TEST_F(BoxTopsTest, OutsideTheFaceLandsOnlyOnAFlatTop) {
  for (uint16_t k : {uint16_t{0}, uint16_t{1}, uint16_t{2}}) {
    scene.sub_kind(k);
    // x 20 is outside the face's -10 to 10 while the height gap of 1 is well within reach, so the
    // outline alone decides the case.
    scene.put_mover(20.0f, kTop + 1.0f, 1.0f);
    EXPECT_EQ(scene.land(5.0f), k == 0) << k;
  }
}

TEST_F(BoxTopsTest, AnotherAreaNeverLandsOnAFlatTop) {
  struct Case {
    // A missing floor isn't symmetric: a mover without one lands on a flat top whatever the box
    // has, but a box without one refuses a mover that has a floor.
    uint32_t box_floor, mover_floor;
    bool flat_lands;
  };
  for (const Case& a : {Case{kFloorA, kFloorA2, true}, Case{kFloorA, kFloorB, false}, Case{0, kFloorA2, false},
                        Case{kFloorA, 0, true}, Case{0, 0, true}}) {
    g.write(box, Actor::floor, a.box_floor);
    g.write(mover, Actor::floor, a.mover_floor);
    for (uint16_t k : {uint16_t{0}, uint16_t{1}}) {
      scene.sub_kind(k);
      scene.put_mover(1.0f, kTop + 1.0f, 1.0f);
      // Sub-kind 1 is the control: it lands in each row, so areas matter just for the flat top.
      EXPECT_EQ(scene.land(5.0f), k == 0 ? a.flat_lands : true) << a.box_floor << " " << a.mover_floor << " " << k;
    }
  }
}

TEST_F(BoxTopsTest, LandingStopsAFallButNotARiseAndMarksTheBox) {
  scene.sub_kind(1);
  // The mover rises at 3 while it lands; the landing must take effect without cancelling that
  // speed.
  scene.put_mover(1.0f, kTop + 1.0f, 1.0f, 3.0f);
  EXPECT_TRUE(scene.land(5.0f));
  EXPECT_EQ(g.read(mover, Actor::velocity[1]), 3.0f);
  EXPECT_EQ(g.read(box + Actor::controller, C::flags), kControllerLandedOn);

  g.write(mover, Actor::flags, g.read(mover, Actor::flags) | kActorPlayerItem);
  // put_mover has cleared the box's flags, so both marks checked below come from this second
  // landing.
  scene.put_mover(1.0f, kTop + 1.0f, 1.0f, -3.0f);
  EXPECT_TRUE(scene.land(5.0f));
  EXPECT_EQ(g.read(mover, Actor::velocity[1]), 0.0f);
  EXPECT_EQ(g.read(box + Actor::controller, C::flags), kControllerLandedOn | kControllerPlayerLandedOn);
}

class BoxTopSweepTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
    // The sweep receives the box as its own argument, so the state's body must be the mover. This
    // has to come after set_up, which stored the box there.
    g.write(kState, MoverState::body, mover);
    g.write(box + Actor::controller, box_controller::pitch, 0.5f);
    fake(sym::collide_contact, [this](guest::Guest& g) {
      // The second and third arguments are logged as a difference, so the expected line doesn't
      // depend on where the caller keeps its buffers.
      log.note("contact " + hex(g.a0()) + " " + hex(g.a1() - g.a2()) + " " + hex(g.a3()) + " " +
               std::to_string(g.stack_arg(4)) + " " + std::to_string(std::bit_cast<float>(g.stack_arg(5))) + " " +
               hex(g.stack_arg(6)));
      g.set_v0(hit);
    });
  }
  // Only the start height is written here; the start x and z are those of the last put_mover,
  // which must come first. Clearing the log leaves just this sweep's calls in it.
  uint32_t sweep(float from_y, float to_y) {
    game::math::write_vec3(g, kState + MoverState::goal.off, {1.0f, to_y, 1.0f});
    g.write(mover, Actor::position[1], from_y);
    log.clear();
    return call_guest<uint32_t>(g, sym::actor_contact_box_top, kState, box);
  }
  // The answer of the faked contact offer, which a test changes to play a hit or a miss.
  uint32_t hit = 1;
  BoxScene scene{*this};
  decltype(BoxScene::box)& box = scene.box;
  decltype(BoxScene::mover)& mover = scene.mover;
  decltype(BoxScene::other)& other = scene.other;
};

TEST_F(BoxTopSweepTest, SupportSwitchesToAHigherBoxWithoutACrossing) {
  scene.put_mover(1.0f, kTop + 5.0f, 1.0f);
  struct Case {
    uint32_t on;
    float on_y;
    uint32_t after;
  };
  // The box's height is 40. A support at 30 is given up for it, one at 45 is kept, and the tie at
  // 40 also keeps the old support.
  for (const Case& k :
       {Case{0u, 0.0f, box}, Case{other, 30.0f, box}, Case{other, 40.0f, other}, Case{other, 45.0f, other}}) {
    g.write(mover, Actor::standing_on, k.on);
    g.write(other, Actor::position[1], k.on_y);
    // Moving from 55 to 52 stays above the face at 50, so no contact is offered and the result is
    // 0, even when the support changes.
    EXPECT_EQ(sweep(kTop + 5.0f, kTop + 2.0f), 0u);
    EXPECT_EQ(g.read(mover, Actor::standing_on), k.after) << k.on_y;
    EXPECT_EQ(log.lines(), Strings{"contacts " + hex(box) + " " + hex(mover)});
  }
  // Another area: nothing at all.
  g.write(mover, Actor::floor, kFloorB);
  g.write(mover, Actor::standing_on, 0u);
  // This path, 55 to 45, would cross the face, yet the differing areas end the sweep before the
  // corners are even fetched.
  EXPECT_EQ(sweep(kTop + 5.0f, kTop - 5.0f), 0u);
  EXPECT_EQ(g.read(mover, Actor::standing_on), 0u);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(BoxTopSweepTest, ACrossingOffersTheTopFaceWithTheBoxsPitch) {
  // The sine and cosine come from the guest's own routines, so the product printed into the
  // expected line agrees with the sweep's to the last printed digit.
  const float s = call_guest<float>(g, sym::sinf, 0.5f), c = call_guest<float>(g, sym::cosf, 0.5f);
  const std::string contact_line =
      "contact " + hex(kState) + " 00000030 00000000 2 " + std::to_string(s * c) + " 00000000";
  for (uint32_t h : {1u, 0u}) {
    SCOPED_TRACE(h);
    hit = h;
    scene.put_mover(1.0f, kTop + 5.0f, 1.0f, -4.0f);
    g.write(mover, Actor::standing_on, other);
    g.write(other, Actor::position[1], 45.0f);  // higher than the box: kept without a hit
    EXPECT_EQ(sweep(kTop + 5.0f, kTop - 5.0f), h);
    EXPECT_EQ(log.lines(), (Strings{"contacts " + hex(box) + " " + hex(mover), contact_line}));
    // A hit overrides the height rule: the mover changes to the box at 40 although its old support
    // stands at 45.
    EXPECT_EQ(g.read(mover, Actor::standing_on), h ? box : other);
    EXPECT_EQ(g.read(mover, Actor::velocity[1]), h ? 0.0f : -4.0f);
    EXPECT_EQ(g.read(box + Actor::controller, C::flags), h ? kControllerLandedOn : 0u);
  }
  // A player's actor marks the box twice over.
  hit = 1;
  // The landing test marks the mover with kActorPlayerItem; here kActorPlayerBody leads to the
  // same second mark.
  g.write(mover, Actor::flags, g.read(mover, Actor::flags) | kActorPlayerBody);
  scene.put_mover(1.0f, kTop + 5.0f, 1.0f, 2.0f);
  EXPECT_EQ(sweep(kTop + 5.0f, kTop - 5.0f), 1u);
  EXPECT_EQ(g.read(mover, Actor::velocity[1]), 2.0f);
  EXPECT_EQ(g.read(box + Actor::controller, C::flags), kControllerLandedOn | kControllerPlayerLandedOn);
}

}  // namespace
