// Hovering wobbler.
#include <gtest/gtest.h>

#include <memory>

#include "game/behaviour/special_families.h"
#include "game/behaviour/sym.h"
#include "game/collision/collision_records.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/player/player_manager.h"
#include "tests/behaviour/support/creatures.h"
#include "tests/behaviour/support/family_services.h"
#include "tests/behaviour/support/hit_services.h"

namespace {

using game::actor::Actor;
using game::actor::ActorDescriptor;
using game::collision::CollisionResult;
using game::player::PlayerManager;
using game::guest::call_guest;
using C = game::actor::ActorStateController;
namespace fam = game::behaviour::families;
namespace wb = fam::wobbler;
using HookRecord = std::array<uint32_t, 5>;

// Three actors are built: 0 is the wobbler under test, 1 becomes a player through its descriptor's
// kind, and 2 stays an ordinary creature. The three service objects record what the routines ask
// of the rest of the game, and the tests read those records.
class WobblerTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    w = behaviourtest::build_creatures(g, 3);
    s = std::make_unique<behaviourtest::CreatureServices>(fakes);
    h = std::make_unique<behaviourtest::HitServices>(fakes);
    f = std::make_unique<behaviourtest::FamilyServices>(fakes);
    // A step of 1 makes timers and speeds count in whole frames. The maximum of 100 hit points set
    // below lets a hit point value be read as a percentage.
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    g.write(w.descriptors[1], ActorDescriptor::kind, game::actor::kDescPlayer);
    g.write(c(), C::max_hit_points, 100);
    g.write(c(), C::hit_points, 100);
  }
  uint32_t a() const { return w.actors[0]; }
  uint32_t c() const { return w.controller(0); }
  uint32_t player() const { return w.actors[1]; }
  uint32_t creature() const { return w.actors[2]; }
  void hover() { call_guest(g, sym::wobbler_hover_step, a(), c()); }

  behaviourtest::BuiltCreatures w;
  std::unique_ptr<behaviourtest::CreatureServices> s;
  std::unique_ptr<behaviourtest::HitServices> h;
  std::unique_ptr<behaviourtest::FamilyServices> f;
};

// A row applies while the health fraction is below its threshold, so a value equal to a threshold
// falls to the next row: 25 of 100 is not below 0.25 and takes row 1, 74 takes row 2, and 75 takes
// row 3.
TEST_F(WobblerTest, TheHealthRowsAreStrict) {
  const float thresholds[] = {0.25f, 0.5f, 0.75f, 1.0f};
  // Four thresholds serve five rows. The last row has none and catches what is left, such as full
  // health, which is not below 1.0.
  for (size_t i = 0; i < 4; i++) g.write_f32(wb::kHealthRows[i].threshold, thresholds[i]);
  // Row i waits from 10 i + 1 to 10 i + 2.
  for (size_t i = 0; i < 5; i++) {
    const wb::HealthRow& r = wb::kHealthRows[i];
    // A row marked wait_low_zero has no constant for its lower end and uses 0. This is row 3 here,
    // hence the range 0 to 32 at 75 hit points instead of 31 to 32.
    if (!r.wait_low_zero) g.write_f32(r.wait_low, 10.0f * static_cast<float>(i) + 1.0f);
    g.write_f32(r.wait_high, 10.0f * static_cast<float>(i) + 2.0f);
  }
  struct Case {
    uint16_t hp;
    float wait_low, wait_high;
    int32_t repeat_low, repeat_high;
  };
  // Row 1's range is one constant at both ends: the later write (12) wins.
  const Case cases[] = {{10, 1.0f, 2.0f, 2, 4},   {25, 12.0f, 12.0f, 2, 3}, {50, 21.0f, 22.0f, 2, 2},
                        {74, 21.0f, 22.0f, 2, 2}, {75, 0.0f, 32.0f, 1, 1},  {100, 41.0f, 42.0f, 3, 4}};
  for (const Case& k : cases) {
    g.write(c(), C::hit_points, k.hp);
    hover();
    EXPECT_EQ(g.read(c(), wb::wait_low), k.wait_low) << k.hp;
    EXPECT_EQ(g.read(c(), wb::wait_high), k.wait_high) << k.hp;
    EXPECT_EQ(g.read(c(), wb::repeat_low), k.repeat_low) << k.hp;
    EXPECT_EQ(g.read(c(), wb::repeat_high), k.repeat_high) << k.hp;
  }
}

TEST_F(WobblerTest, TheSpinIsPerFrameWhileTheClimbScalesWithTheFrameStep) {
  // The target is 10 above the actor, far outside the near band of 1, so the step climbs towards
  // it and does not pick a new height.
  g.write(c(), wb::hover_height, 10.0f);
  wb::kNearBelow.set(g, 1.0f);
  wb::kNearAbove.set(g, 1.0f);
  for (const float step : {1.0f, 2.0f}) {
    g.write_f32(game::kernel::kFrameStep, step);
    for (uint32_t i = 0; i < 3; i++) {
      // The three accumulators restart at zero, so after one step each angle equals its rate. The
      // middle one goes to the actor's heading and the outer two to the controller's pitch and
      // roll. The same angles at step 2 show that the frame step is not applied to them.
      g.write(c(), wb::spin[i], 0.0f);
      g.write(c(), wb::spin_rate[i], 0.125f * static_cast<float>(i + 1));
    }
    g.write(a(), Actor::velocity[1], 0.0f);
    hover();
    EXPECT_EQ(g.read(c(), fam::pitch), 0.125f) << step;
    EXPECT_EQ(g.read(a(), Actor::heading), 0.25f) << step;
    EXPECT_EQ(g.read(c(), fam::roll), 0.375f) << step;
    // The distance of 10 times the step: 10 at step 1, 20 at step 2. The velocity is zeroed before
    // each pass so that the earlier climb cannot add to it.
    EXPECT_EQ(g.read(a(), Actor::velocity[1]), 10.0f * step) << step;
  }
}

TEST_F(WobblerTest, NearItsHoverHeightItPicksTheNextByItsVerticalDirection) {
  // The two limits differ on purpose, to tell the sides apart: the actor counts as near when it is
  // less than 2 below its target or less than 3 above it.
  wb::kNearBelow.set(g, 2.0f);
  wb::kNearAbove.set(g, 3.0f);
  wb::kHoverRising.set(g, 40.0f);
  wb::kHoverFalling.set(g, 10.0f);
  s->floor_height = 5.0f;
  struct Case {
    float hover, vy, next;
  };
  // The actor stands at y = 0.
  const Case cases[] = {
      {1.0f, 1.0f, 45.0f}, {1.0f, 0.0f, 15.0f}, {2.0f, 1.0f, 2.0f}, {-3.0f, 1.0f, -3.0f}, {-2.5f, -1.0f, 15.0f}};
  for (const Case& k : cases) {
    g.write(c(), wb::hover_height, k.hover);
    g.write(a(), Actor::velocity[1], k.vy);
    hover();
    EXPECT_EQ(g.read(c(), wb::hover_height), k.next) << k.hover << " " << k.vy;
  }
}

TEST_F(WobblerTest, TheRamHurtsOnlyPlayersAndOnlyInStateFifteen) {
  struct Case {
    int8_t state;
    bool player, hurts;
  };
  // One case meets both conditions, and each of the others breaks one: a creature touched in state
  // 15, and a player touched in state 4.
  const Case cases[] = {{15, true, true}, {15, false, false}, {4, true, false}};
  for (const Case& k : cases) {
    h->hooks.clear();
    g.write(c(), C::state, k.state);
    // The hook takes the touched object from this shared collision result and not from an
    // argument, so it must be written before the call.
    g.write(game::collision::kHomeResult, CollisionResult::object, k.player ? player() : creature());
    call_guest(g, sym::wobbler_touch_hook, a(), c(), guest::unread);
    // An ASSERT and not an EXPECT, because the lines below index the first hit and must not run on
    // an empty list.
    ASSERT_EQ(h->hooks.size(), k.hurts ? 1u : 0u) << int(k.state) << k.player;
    if (k.hurts) {
      EXPECT_EQ(h->hooks[0].actor, player());
      // The first word of the hit record is the wobbler itself, as the one who deals the hit.
      EXPECT_EQ(h->hooks[0].record, (HookRecord{a(), 4, 0x4223D70A, 0x80000, 0}));
    }
  }
}

TEST_F(WobblerTest, TheIdleWaitDrawsAWaitAndARepeatCountAndEntersFortyThree) {
  g.write(c(), C::state, int8_t{11});
  // With a step of 1 the first call lowers the timer from 1.5 to 0.5 and enters state 4 from 11.
  // The second call uses up the rest, draws new values and enters 43.
  g.write(c(), wb::wait_timer, 1.5f);
  g.write(c(), wb::wait_low, 4.0f);
  g.write(c(), wb::wait_high, 8.0f);
  g.write(c(), wb::repeat_low, 2);
  g.write(c(), wb::repeat_high, 4);
  // The fraction used for both draws: the wait becomes 4 + 0.75 x 4 = 7, and the repeat count 2 +
  // 0.75 x 2 = 3.5 before it is cut.
  f->t = 0.75f;
  call_guest(g, sym::wobbler_state_idle, a(), c());
  EXPECT_EQ(s->states, std::vector<int32_t>{4});
  EXPECT_EQ(g.read(c(), wb::wait_timer), 0.5f);
  call_guest(g, sym::wobbler_state_idle, a(), c());
  EXPECT_EQ(s->states, (std::vector<int32_t>{4, 43}));
  EXPECT_EQ(g.read(c(), wb::wait_timer), 7.0f);
  EXPECT_EQ(g.read(c(), wb::repeats), 3);  // 3.5 truncated

  s->states.clear();
  // The repeat count of 3 drawn above is still in the controller. Two completed loops are too few;
  // 3 and anything beyond it, such as 4, lead to 15, the state in which the ram hurts.
  const struct {
    uint8_t loops;
    bool rams;
  } counts[] = {{2, false}, {3, true}, {4, true}};
  for (const auto& k : counts) {
    s->states.clear();
    g.write(c(), C::state, int8_t{43});
    g.write(c(), C::loops, k.loops);
    call_guest(g, sym::wobbler_check_count, a(), c());
    EXPECT_EQ(s->states, k.rams ? std::vector<int32_t>{15} : std::vector<int32_t>{}) << int(k.loops);
  }
}

// Death is entered with 100 hit points still on the controller, and the routine itself brings them
// to 0. Of the actor's flags, the collision bit goes, the active bit stays and root motion is
// added.
TEST_F(WobblerTest, DeathEnterMarksTheBodyAndStopsItsCollisions) {
  g.write(c(), C::last_hitter, player());
  g.write(a(), Actor::flags, game::actor::kActorCollides | game::actor::kActorActive);
  call_guest(g, sym::wobbler_death_enter, a(), c());
  EXPECT_EQ(g.read(c(), C::hit_points), 0);
  EXPECT_EQ(g.read(c(), C::applied_state), -1);
  EXPECT_EQ(g.read(a(), Actor::flags), game::actor::kActorActive | game::actor::kActorRootMotion);
  // The event and the persist call are each made once for the wobbler with the value 1, and the
  // counters are updated once. The parent gets no notice.
  EXPECT_EQ(f->events, (std::vector<std::array<uint32_t, 2>>{{a(), 1}}));
  EXPECT_EQ(f->persists, (std::vector<std::array<uint32_t, 2>>{{a(), 1}}));
  EXPECT_EQ(f->counter_updates, 1);
  EXPECT_EQ(f->parent_notices, 0);
}

TEST_F(WobblerTest, AfterTheDelayTheDeadStepRepeatsEveryFrame) {
  using namespace game::actor;
  // The delay must be exceeded, not just reached: at a state time of 30 nothing happens and the
  // flags stay whole, while at 31 the step acts.
  wb::kDeadDelay.set(g, 30.0f);
  g.write(w.descriptors[0], fam::desc_drop_mask, 0x55u);
  // The player array begins at the player's own address and holds one record, so that address is
  // what a notice carries.
  g.write(PlayerManager::base, PlayerManager::player_array, player());
  g.write(PlayerManager::base, PlayerManager::record_count, 1);
  const uint32_t alive = kActorInUse | kActorActive | kActorRootMotion | kActorLit;
  struct Case {
    uint32_t desc_flags;
    uint32_t after;
  };
  // The step strips in-use, active and root motion and leaves the lit bit. The descriptor flag
  // kDescKeepInUse spares the in-use bit as well.
  const Case cases[] = {{0, kActorLit}, {wb::kDescKeepInUse, kActorLit | kActorInUse}};
  for (const Case& k : cases) {
    f->drops.clear();
    f->notices.clear();
    g.write(w.descriptors[0], ActorDescriptor::flags14, k.desc_flags);
    g.write(c(), C::state_time, 30.0f);
    g.write(a(), Actor::flags, alive);
    call_guest(g, sym::wobbler_state_dead, a(), c());
    EXPECT_TRUE(f->drops.empty());
    EXPECT_EQ(g.read(a(), Actor::flags), alive);

    g.write(c(), C::state_time, 31.0f);
    for (int frame = 0; frame < 2; frame++) {
      // The flags are restored before each frame, because the first call has already stripped
      // them. The second frame shows that the step does its work again and does not stop after one
      // pass.
      g.write(a(), Actor::flags, alive);
      call_guest(g, sym::wobbler_state_dead, a(), c());
      EXPECT_EQ(g.read(a(), Actor::flags), k.after) << k.desc_flags;
    }
    EXPECT_EQ(g.read(c(), C::flags) & kControllerOutOfPlay, kControllerOutOfPlay);
    // Two frames give two identical drop calls, and the last value is the mask written into the
    // descriptor above. The player is likewise notified twice.
    EXPECT_EQ(f->drops, (std::vector<std::array<uint32_t, 4>>(2, {a(), c(), 4, 0x55})));
    EXPECT_EQ(f->notices, (std::vector<uint32_t>{player(), player()}));
  }
  // The state time is still 31, so the step runs, but with no player records there is nobody to
  // notify.
  g.write(PlayerManager::base, PlayerManager::record_count, 0);
  f->notices.clear();
  call_guest(g, sym::wobbler_state_dead, a(), c());
  EXPECT_TRUE(f->notices.empty());
}

TEST_F(WobblerTest, InitSetsTheStartValuesAndTheHook) {
  // The rates are 0.5, 1.0 and 1.5, different for each axis, so that a mixed-up index would show
  // in the last one.
  for (uint32_t i = 0; i < 3; i++) g.write_f32(wb::kInitRate[i], 0.5f * static_cast<float>(i + 1));
  wb::kInitWaitLow.set(g, 10.0f);
  wb::kInitWaitHigh.set(g, 20.0f);
  wb::kInitHover.set(g, 6.0f);
  s->floor_height = 4.0f;
  // Half of the way from 10 to 20 gives the first wait of 15. The first hover target is the floor
  // height 4 plus 6, so 10.
  f->t = 0.5f;
  g.write(a(), Actor::velocity[1], 3.0f);
  call_guest(g, sym::wobbler_init, a(), c());
  // Init installs the touch hook as the after-move callback. This is what connects the ram's hit
  // to the wobbler's movement.
  EXPECT_EQ(g.read(c(), C::after_move_cb), sym::wobbler_touch_hook);
  EXPECT_EQ(g.read(c(), wb::spin_rate[2]), 1.5f);
  EXPECT_EQ(g.read(c(), wb::wait_timer), 15.0f);
  // The starting repeat range of 3 to 4 is the same as the one the health rows give at full
  // health.
  EXPECT_EQ(g.read(c(), wb::repeat_low), 3);
  EXPECT_EQ(g.read(c(), wb::repeat_high), 4);
  EXPECT_EQ(g.read(a(), Actor::velocity[1]), 0.0f);
  EXPECT_EQ(g.read(c(), wb::hover_height), 10.0f);
}

}  // namespace
