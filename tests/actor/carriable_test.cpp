// The carriable object: set-up, stop, the carried and loose slots and the
// tumbling transform. The holder's hold point and the collision sizes are
// fakes; the claim, the distance, trigonometry and matrices are the real ones.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/actor/creature.h"
#include "game/actor/creature_reactions.h"
#include "game/actor/stateful_objects.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/records/kernel/frame_step.h"
#include "tests/actor/object_fixture.h"
#include "tests/math/support/data_image.h"

namespace {

using namespace game::actor;
using game::collision::AnimState;
using game::guest::call_guest;
using Strings = std::vector<std::string>;

// Each axis has its own value, far from the object's (1, 2, 3), so swapped or skipped coordinates
// show up.
constexpr float kHold[3] = {11.0f, 22.0f, 33.0f};

class CarriableTest : public actortest::ActorTest {
 protected:
  actortest::ActorObjects objects{*this};
  // References, because build_objects fills in the addresses after the fixture has been
  // constructed.
  uint32_t &a = objects.a, &c = objects.c;  // the object and its controller
  using C = actortest::ActorObjects::C;
  void SetUp() override {
    ActorTest::SetUp();
    objects.build_objects({kDescTrigger5, kDescTrigger5, kDescCreature});
    other = actor(1);
    h = actor(2);
    hc = controller(2);
    // The trigonometry and matrix routines run for real and read their constants from guest
    // memory, so that data must be written before they are used.
    mathtest::write_trig_data(g);
    mathtest::write_matrix_units(g);
    using namespace carriable_data;
    // The values are exact binary fractions, which lets the blend and tumble results be compared
    // with EXPECT_EQ.
    kPivot.set(g, 0.5f);
    kFollowFrom.set(g, 0.5f);
    kBlendRate.set(g, 0.125f);
    kBlendEnd.set(g, 1.0f);
    kTumbleFallFrom.set(g, 0.75f);
    kTumbleUp.set(g, 0.25f);
    kTumbleDown.set(g, 0.5f);
    kTumblePerSpeed.set(g, 0.5f);
    // Two frames per update double the blend rate: 0.125 * 2 = 0.25 a step.
    g.write_f32(game::kernel::kFrameStep, 2.0f);
    // The states' entries are wired to the functions under test, so entering the resting state
    // runs the stop and an update reaches the carried or loose code.
    actortest::StateTableChain chain{g, kCarriableTables};
    chain.add_table({{.id = kCarriableResting, .on_enter = sym::carriable_stop},
                     {.id = kCarriableCarried, .update = sym::carriable_carried},
                     {.id = kCarriableLoose, .update = sym::carriable_loose}});
    objects.place(a, 1.0f, 2.0f, 3.0f);
    g.write(a, Actor::heading, 0.5f);
    g.write(h, Actor::heading, 2.0f);
    fake(sym::carriable_hold_point, [this](guest::Guest& g) {
      log.note("hold " + hex(g.a0()) + " " + hex(g.a1()));
      for (uint32_t i = 0; i < 3; i++) g.write_f32(g.a2() + 4 * i, kHold[i]);
    });
    // The holder's radius is 2 and any other actor's is 1, which makes the release distance 3.
    fake(sym::actor_collision_radius, [this](guest::Guest& g) { g.set_fpr_f32(0, g.a0() == h ? 2.0f : 1.0f); });
    fake(sym::actor_collision_height, [](guest::Guest& g) { g.set_fpr_f32(0, 4.0f); });
    // Initialisation comes before the links, which are then set by hand in both directions: the
    // object names its holder and the holder's claim names the object. The log is emptied so that
    // tests don't see the state change.
    call_guest(g, sym::carriable_init, a, c);
    g.write(c, carriable::holder, h);
    g.write(hc, creature::claimed, a);
    log.clear();
  }
  void velocity(uint32_t actor, float x, float y, float z) {
    g.write(actor, Actor::velocity[0], x);
    g.write(actor, Actor::velocity[1], y);
    g.write(actor, Actor::velocity[2], z);
  }
  // Sets what the carried state looks at in the holder: which animation plays, how far it has got,
  // and the holder's own state.
  void holder(int16_t anim, int16_t frames, float time, int8_t state) {
    g.write(hc, C::anim_id, anim);
    g.write(h + Actor::anim, AnimState::frame_count, frames);
    g.write(h + Actor::anim, AnimState::time, time);
    g.write(hc, C::state, state);
  }
  uint8_t shared() const { return g.u8(held_data::kCarryState); }
  float goal(uint32_t i) const { return g.read(c, carriable::goal[i]); }

  uint32_t other = 0, h = 0, hc = 0;
};

TEST_F(CarriableTest, InitInstallsItsCallbacksAndRests) {
  // Leftover values are planted first, so the zeros checked below must have been written by the
  // initialisation.
  g.write(c, carriable::tumble, 3.0f);
  g.write(c, carriable::tumble_yaw, 1.0f);
  g.write(c, carriable::blend, 0.5f);
  velocity(a, 1.0f, -2.0f, 3.0f);
  log.clear();
  call_guest(g, sym::carriable_init, a, c);
  EXPECT_EQ(log.lines(), Strings{"state " + hex(a) + " 0"});
  EXPECT_EQ(g.read(c, C::tables), kCarriableTables);
  EXPECT_EQ(g.read(c, C::update_cb), sym::carriable_update);
  EXPECT_EQ(g.read(c, C::after_move_cb), 0x0024BF64u);
  EXPECT_EQ(g.read(c, C::model_matrix_cb), sym::carriable_transform);
  EXPECT_EQ(g.read(c, carriable::tumble), 0.0f);
  EXPECT_EQ(g.read(c, carriable::tumble_yaw), 0.0f);
  // The stop of state 0: blend and sideways speed gone, the fall kept.
  EXPECT_EQ(g.read(c, carriable::blend), 0.0f);
  EXPECT_EQ(g.read(a, Actor::velocity[0]), 0.0f);
  // Only the sideways speed is stopped; keeping -2 lets a resting object go on falling.
  EXPECT_EQ(g.read(a, Actor::velocity[1]), -2.0f);
  EXPECT_EQ(g.read(a, Actor::velocity[2]), 0.0f);
}

TEST_F(CarriableTest, CarriedFollowsTheHoldPointOnlyPastTheFollowFraction) {
  struct Case {
    const char* name;
    int16_t anim, frames;
    float time, blend_before;
    int8_t state;
    bool follows;
    // The tumble changes by +0.25 or -0.5 an update without the frame step, unlike the blend.
    // Starting from 1, that gives 1.25 before frame 15 and 0.5 from frame 15 on.
    float blend_after, tumble_after;
    bool drops;
  };
  // 20 frames: follows from 10, tumble falls from 15; blend step 0.25.
  const Case cases[] = {
      {"before the fraction", 10000, 20, 9.99f, 0.0f, kHolderCarrying, false, 0.0f, 1.0f, false},
      {"another animation", 9999, 20, 19.0f, 0.0f, kHolderCarrying, false, 0.0f, 1.0f, false},
      {"before, holder let go", 10000, 20, 2.0f, 0.0f, 23, false, 0.0f, 1.0f, true},
      {"at the fraction", 10000, 20, 10.0f, 0.0f, kHolderCarrying, true, 0.25f, 1.25f, false},
      {"tumble falls", 10000, 20, 15.0f, 0.5f, kHolderCarrying, true, 0.75f, 0.5f, false},
      {"blend capped", 10000, 20, 12.0f, 0.875f, kHolderCarrying, true, 1.0f, 1.25f, false},
      {"following, holder let go", 10000, 20, 12.0f, 0.0f, 0, true, 0.25f, 1.25f, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    objects.enter(a, c, kCarriableCarried);
    // 9 is a marker, so the 0 expected afterwards has to be written by the update.
    g.write_u8(held_data::kCarryState, 9);
    holder(k.anim, k.frames, k.time, k.state);
    g.write(c, carriable::blend, k.blend_before);
    g.write(c, carriable::tumble, 1.0f);
    g.write(c, carriable::tumble_yaw, 7.0f);
    // -1 marks the goal as untouched; it must survive in the cases that don't follow.
    for (uint32_t i = 0; i < 3; i++) g.write(c, carriable::goal[i], -1.0f);
    log.clear();
    call_guest(g, sym::carriable_update, a, c);
    EXPECT_EQ(shared(), 0);
    Strings want;
    // The hold point is asked for before the state changes, so an object let go while following
    // still gets its goal updated in that frame. In a case that doesn't follow, the drop happens
    // without that request.
    if (k.follows) want.push_back("hold " + hex(a) + " " + hex(c));
    if (k.drops) want.push_back("state " + hex(a) + " 2");
    EXPECT_EQ(log.lines(), want);
    EXPECT_EQ(g.read(c, carriable::blend), k.blend_after);
    EXPECT_EQ(g.read(c, carriable::tumble), k.tumble_after);
    // While following, the yaw is the holder's heading less the object's: 2.0 - 0.5 = 1.5.
    // Otherwise the planted 7 stays.
    EXPECT_EQ(g.read(c, carriable::tumble_yaw), k.follows ? 1.5f : 7.0f);
    // The goal lies between the object's position and the hold point by the new blend. At blend
    // 0.25, x is (11 - 1) * 0.25 + 1 = 3.5.
    const float p[3] = {1.0f, 2.0f, 3.0f};
    for (uint32_t i = 0; i < 3; i++)
      EXPECT_EQ(goal(i), k.follows ? (kHold[i] - p[i]) * k.blend_after + p[i] : -1.0f) << i;
  }
}

TEST_F(CarriableTest, CarriedWithoutAHolderOnlyClearsTheSharedByte) {
  objects.enter(a, c, kCarriableCarried);
  g.write(c, carriable::holder, 0u);
  g.write_u8(held_data::kCarryState, 9);
  log.clear();
  // The state function is called directly, after the log was cleared, so an empty log means that
  // it asked for no hold point and changed no state.
  call_guest(g, sym::carriable_carried, a, c);
  EXPECT_EQ(shared(), 0);
  EXPECT_EQ(log.lines(), Strings{});
}

TEST_F(CarriableTest, LooseStaysClaimedUntilApartByTheRadii) {
  // A speed above zero keeps the object in flight, as a loose object at zero velocity would go to
  // rest.
  velocity(a, 1.0f, 0.0f, 0.0f);
  struct Case {
    float hx, hz;
    bool released;
  };
  // Radii 1 and 2: apart when the squared distance passes 9.
  for (const Case& k : {Case{1.0f, 3.0f, false}, Case{4.0f, 3.0f, false}, Case{1.0f, 6.0f, false},
                        Case{4.0f, 3.01f, true}, Case{-2.0f, 6.0f, true}}) {
    SCOPED_TRACE(testing::Message() << k.hx << " " << k.hz);
    g.write(c, carriable::holder, h);
    g.write(hc, creature::claimed, a);
    // The holder's height of 50 shows that the distance is measured in x and z alone; otherwise
    // every case would release.
    objects.place(h, k.hx, 50.0f, k.hz);
    g.write_u8(held_data::kCarryState, 9);
    call_guest(g, sym::carriable_loose, a, c);
    EXPECT_EQ(shared(), 0) << "no contacts while the holder is linked";
    EXPECT_EQ(g.read(c, carriable::holder), k.released ? 0u : h);
    // Both ends of the link must go together, or the holder would still claim an object that no
    // longer names it.
    EXPECT_EQ(g.read(hc, creature::claimed), k.released ? 0u : a);
  }
  // Once free it slides.
  call_guest(g, sym::carriable_loose, a, c);
  // The call that releases still reports no contacts; sliding starts with the next one, which
  // finds no holder.
  EXPECT_EQ(shared(), kLooseSlides);
  EXPECT_EQ(g.read(c, carriable::holder), 0u);
}

TEST_F(CarriableTest, OnlyAnExactlyZeroVelocityEndsTheFlight) {
  g.write(c, carriable::holder, 0u);
  struct Case {
    float x, y, z;
    bool rests;
    float tumble;
  };
  // Negative zero counts as zero. The 1e-30 case rules out a test on the squared speed, which
  // would underflow to zero in single precision. The tumble grows by half the full speed: (3, 0,
  // 4) has speed 5, so 1 + 2.5 = 3.5.
  for (const Case& k :
       {Case{0.0f, 0.0f, 0.0f, true, 1.0f}, Case{-0.0f, 0.0f, -0.0f, true, 1.0f}, Case{0.0f, 1e-30f, 0.0f, false, 1.0f},
        Case{3.0f, 0.0f, 4.0f, false, 3.5f}, Case{0.0f, -6.0f, 0.0f, false, 4.0f}}) {
    SCOPED_TRACE(testing::Message() << k.x << " " << k.y << " " << k.z);
    // The state is entered anew for each case because the resting cases leave the object in state
    // 0.
    objects.enter(a, c, kCarriableLoose);
    velocity(a, k.x, k.y, k.z);
    g.write(c, carriable::tumble, 1.0f);
    log.clear();
    call_guest(g, sym::carriable_update, a, c);
    EXPECT_EQ(log.lines(), k.rests ? Strings{"state " + hex(a) + " 0"} : Strings{});
    EXPECT_EQ(g.read(c, carriable::tumble), k.tumble);
  }
}

TEST_F(CarriableTest, TheLastObjectUpdatedSetsTheSharedByte) {
  const uint32_t oc = controller(1);
  call_guest(g, sym::carriable_init, other, oc);
  objects.enter(other, oc, kCarriableLoose);
  velocity(other, 1.0f, 0.0f, 0.0f);
  objects.enter(a, c, kCarriableCarried);
  // Animation 0 isn't the carrying one, so the object doesn't follow, and the holder state keeps
  // it from being dropped.
  holder(0, 20, 0.0f, kHolderCarrying);
  call_guest(g, sym::carriable_update, a, c);
  call_guest(g, sym::carriable_update, other, oc);
  EXPECT_EQ(shared(), kLooseSlides);
  // All carriable objects write the same byte, so updating the carried one last replaces the loose
  // one's value; the order of updates decides the outcome.
  call_guest(g, sym::carriable_update, a, c);
  EXPECT_EQ(shared(), kCarriedNoContacts);
}

TEST_F(CarriableTest, BehaviourWordIsReturnedWhateverItHolds) {
  // The word is handed back unexamined, so the values include ones that are no actor address,
  // among them the bits of the float 1.0.
  for (uint32_t w : {0u, h, 0x3F800000u, 0xFFFFFFFFu}) {
    g.write(c, carriable::holder, w);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_behaviour_word_get, guest::unread, c), w);
  }
}

TEST_F(CarriableTest, TransformTumblesAboutThePivotAndClampsThePosition) {
  // Height 4, pivot fraction 0.5: the pivot stands 2 above the origin.
  const float pivot = 2.0f;
  // Cases with heading 0 also have their axis checked; those with a heading are checked for the
  // pivot and the swing alone.
  struct Case {
    float tumble, yaw, heading;
  };
  for (const Case& k : {Case{0.0f, 0.0f, 0.0f}, Case{0.7f, 0.0f, 0.0f}, Case{-1.2f, 0.9f, 0.4f}, Case{0.8f, 0.6f, 0.0f},
                        Case{2.5f, -2.0f, 3.0f}}) {
    SCOPED_TRACE(testing::Message() << k.tumble << " " << k.yaw << " " << k.heading);
    objects.place(a, 100.0f, -5.0f, 40.0f);
    g.write(a, Actor::heading, k.heading);
    g.write(c, carriable::tumble, k.tumble);
    g.write(c, carriable::tumble_yaw, k.yaw);
    for (uint32_t i = 0; i < 4; i++) {
      // The base rotation and tilt are identity quaternions, with w last, so the only turns left
      // are the heading and the tumble.
      g.write(a, Actor::base_quat[i], i == 3 ? 1.0f : 0.0f);
      g.write(a, Actor::tilt[i], i == 3 ? 1.0f : 0.0f);
    }
    for (uint32_t i = 0; i < 3; i++) g.write(a, Actor::scale[i], 1.0f);
    call_guest(g, sym::carriable_transform, a, c);
    // Reads the matrix as rows of four, with the translation in row 3.
    auto m = [&](uint32_t r, uint32_t j) { return g.read(a, Actor::world_matrix[4 * r + j]); };
    // Rows 1 and 2 are exchanged: the local y row is row 2.
    const float pos[3] = {100.0f, -5.0f, 40.0f};
    // The local point (0, 2, 0) is carried through the matrix and must land 2 above the position,
    // whatever the turn.
    for (uint32_t j = 0; j < 3; j++)
      EXPECT_NEAR(pivot * m(2, j) + m(3, j), pos[j] + (j == 1 ? pivot : 0.0f), 1e-4f) << "pivot " << j;
    // The origin swings about it by the tumble angle.
    const float dx = m(3, 0) - pos[0], dy = m(3, 1) - pos[1], dz = m(3, 2) - pos[2];
    // The origin moves on a circle of radius 2 around the pivot, so its shift is the chord 2 * 2 *
    // |sin(tumble / 2)|. For a tumble of 0.7 that is about 1.37.
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 2.0f * pivot * std::abs(std::sin(k.tumble / 2.0f)), 1e-4f);
    // Unturned by a heading, the axis is x turned by the tumble yaw: its
    // points at the pivot's height stay (either sense of the turn).
    if (k.heading != 0.0f) continue;
    // Takes a point one unit along the expected axis at the pivot's height and tells whether the
    // matrix leaves it in place; a point on the axis of rotation doesn't move.
    auto stays = [&](float sense) {
      const float local[3] = {std::cos(k.yaw), pivot, sense * std::sin(k.yaw)};
      float err = 0.0f;
      for (uint32_t j = 0; j < 3; j++) {
        // Local y multiplies row 2 and local z row 1, following the exchanged rows.
        const float world = local[0] * m(0, j) + local[1] * m(2, j) + local[2] * m(1, j) + m(3, j);
        err += std::abs(world - (pos[j] + local[j]));
      }
      return err < 1e-4f;
    };
    EXPECT_TRUE(stays(1.0f) || stays(-1.0f));
  }
  objects.place(a, 30000.0f, 0.0f, 0.0f);
  // Without a tumble the pivot adds no shift, so the matrix's translation can be compared directly
  // with the clamped position.
  g.write(c, carriable::tumble, 0.0f);
  call_guest(g, sym::carriable_transform, a, c);
  EXPECT_FLOAT_EQ(g.read(a, Actor::position[0]), 20000.0f);
  // Element 12 is the translation's x; it must hold the clamped 20000 too, so the matrix can't
  // have been built from the unclamped position.
  EXPECT_FLOAT_EQ(g.read(a, Actor::world_matrix[12]), 20000.0f);
}

}  // namespace
