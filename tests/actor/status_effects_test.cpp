// Timed status effects on an actor and on a player's body, with the random
// range, the clock and the transform query faked.
#include <gtest/gtest.h>

#include <bit>

#include "game/actor/hit_records.h"
#include "game/actor/status_effects.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/os/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "tests/actor/actor_fixture.h"
#include "tests/actor/support/actor_builders.h"

namespace {

using namespace game::actor;
using namespace effect_data;
using game::player::Player;
using game::guest::call_guest;
using C = ActorStateController;

constexpr uint32_t kPlayerAt = 0x80300000, kHit = 0x80290000;

// The status-effect tests' scene on the actor fixture holding it: one
// creature (a) with saved scales, rand_lerp faked to count up from
// next_random.
struct EffectsScene {
  // The constructor only binds the fixture. set_up needs a fixture whose own SetUp has run,
  // because it builds the creature and installs a fake through it.
  explicit EffectsScene(actortest::ActorTest& fixture) : t(fixture) {}
  actortest::ActorTest& t;
  void set_up() {
    t.build({kDescCreature});
    a = t.actor();
    // The resize and transform bounds differ, so the bounds noted by the rand_lerp fake tell which
    // effect asked for a duration.
    kResizeDurationLow.set(t.g, 10.0f);
    kResizeDurationHigh.set(t.g, 90.0f);
    kTransformDurationLow.set(t.g, 20.0f);
    kTransformDurationHigh.set(t.g, 40.0f);
    // The bounds arrive in f12 and f14 and the result goes back in f0. The fake ignores the bounds
    // and returns 50, 60, 70 and so on, so a second draw can't pass for the first. It captures
    // this, so the scene has to stay where it is while the fake is installed.
    t.fake(sym::rand_lerp, [this](guest::Guest& f) {
      t.log.note("rand_lerp " + std::to_string(f.fpr_f32(12)) + " " + std::to_string(f.fpr_f32(14)));
      f.set_fpr_f32(0, next_random);
      next_random += 10.0f;
    });
    // The axes get 1, 2 and 3, so a scale taken from the wrong axis shows up.
    for (uint32_t k = 0; k < 3; k++) t.g.write(a, Actor::saved_scale[k], 1.0f + static_cast<float>(k));
  }
  uint32_t effects() const { return t.g.read(a, Actor::effects); }

  uint32_t a = 0;
  float next_random = 50.0f;
};

class StatusEffectsTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
  }
  EffectsScene scene{*this};
  // A reference into scene, so it must be declared after it: members are initialised in
  // declaration order.
  decltype(EffectsScene::a)& a = scene.a;
};

// The first start draws 50. The second finds the effect running and must neither draw again nor
// restart the time, which the single log line and the kept 7 show.
TEST_F(StatusEffectsTest, SecondResizeStartKeepsTheFirstDuration) {
  call_guest(g, sym::actor_resize_effect_start, a);
  g.write(a, Actor::resize_time, 7.0f);
  call_guest(g, sym::actor_resize_effect_start, a);
  EXPECT_EQ(g.read(a, Actor::resize_duration), 50.0f);
  EXPECT_EQ(g.read(a, Actor::resize_time), 7.0f);
  EXPECT_EQ(scene.effects(), kEffectResize);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"rand_lerp 10.000000 90.000000"}));
}

// Within 10 of either end the factor is 1 minus slope times the distance to that end: 4 elapsed at
// slope -0.1 gives 1.4, and 45 of 50 leaves 5 and gives 1.5. It uses the elapsed time from before
// the step. At slope 0.1, 8 elapsed gives 0.2, which is raised to the low limit 0.5.
TEST_F(StatusEffectsTest, ResizeTickRampsClampsAndEndsWithTheSavedScale) {
  kResizeLongest.set(g, 100.0f);
  kResizeFull.set(g, 2.0f);
  kResizeRampTime.set(g, 10.0f);
  kResizeRampStart.set(g, 1.0f);
  kResizeLow.set(g, 0.5f);
  kResizeHigh.set(g, 1.8f);
  struct Case {
    const char* name;
    float slope, duration, elapsed, step;
    float factor;  // < 0: the effect ends
    float duration_after, elapsed_after;
  };
  const Case cases[] = {
      {"ramping in", -0.1f, 50, 4, 1, 1.0f - 4.0f * -0.1f, 50, 5},
      {"between the ramps, clamped high", -0.1f, 50, 20, 1, 1.8f, 50, 21},
      {"ramping out", -0.1f, 50, 45, 1, 1.0f - 5.0f * -0.1f, 50, 46},
      {"clamped low", 0.1f, 50, 8, 1, 0.5f, 50, 9},
      {"duration cut to the longest", -0.1f, 150, 20, 1, 1.8f, 100, 21},
      {"one frame before the end", -0.1f, 50, 48, 1, 1.0f - 2.0f * -0.1f, 50, 49},
      {"elapsed reaches the duration", -0.1f, 50, 49, 1, -1, 0, 0},
      {"elapsed passes the duration", -0.1f, 50, 49.5f, 1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kResizeRampSlope.set(g, c.slope);
    game::kernel::words::frame_step.set(g, c.step);
    // The reaction bit is set as well, to show that the end of a resize clears its own bit and
    // leaves other effects running.
    g.write(a, Actor::effects, kEffectResize | kEffectReaction);
    g.write(a, Actor::resize_duration, c.duration);
    g.write(a, Actor::resize_time, c.elapsed);
    call_guest(g, sym::actor_resize_effect_tick, a);
    // An ended effect must leave exactly the saved scale, hence factor 1 in place of the negative
    // marker.
    const float f = c.factor < 0 ? 1.0f : c.factor;
    for (uint32_t k = 0; k < 3; k++)
      EXPECT_EQ(g.read(a, Actor::scale[k]), g.read(a, Actor::saved_scale[k]) * f) << "axis " << k;
    EXPECT_EQ(g.read(a, Actor::resize_duration), c.duration_after);
    EXPECT_EQ(g.read(a, Actor::resize_time), c.elapsed_after);
    EXPECT_EQ(scene.effects(), c.factor < 0 ? kEffectReaction : (kEffectResize | kEffectReaction));
  }
}

TEST_F(StatusEffectsTest, HitsCountDoubleOnlyWhileResized) {
  for (int32_t kind : {7, -3}) {
    g.write(kHit, HitRecord::kind, kind);
    call_guest(g, sym::actor_resize_double, a, kHit);
    EXPECT_EQ(g.read(kHit, HitRecord::kind), kind);
    g.write(a, Actor::effects, kEffectResize);
    call_guest(g, sym::actor_resize_double, a, kHit);
    EXPECT_EQ(g.read(kHit, HitRecord::kind), 2 * kind);
    // Clearing the effect lets the next kind start with the unresized call again.
    g.write(a, Actor::effects, 0);
  }
}

class TransformTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
    // The player's actors reuse the creature descriptor, which exists only once scene.set_up has
    // built the level.
    p = actortest::build_player(g, kPlayerAt, {w.descriptors[0], w.descriptors[0], w.descriptors[0]});
    // The value is wider than 16 bits, so the saved 0x2345 shows that the low halfword is what the
    // start keeps.
    g.write(p.player, Player::character_type, 0x12345);
    // The upper halves are filled to show that a sound is the low halfword of its word: 0xBBBB0022
    // gives 0x22.
    const uint32_t sounds[] = {0xAAAA0011, 0xBBBB0022, 0xCCCC0033, 0xDDDD0044};
    for (uint32_t i = 0; i < 4; i++) g.write_u32(kTransformSounds + 4 * i, sounds[i]);
    fake(sym::actor_is_transformed, [this](guest::Guest& f) {
      EXPECT_EQ(f.a0(), p.player);
      f.set_v0(owner_transformed ? 1 : 0);
    });
    // The time comes back in two registers, v0 and v1. The low bits of v0 are 3 and those of
    // clock_low are 2, so a choice made from the wrong register would give 0x44 instead of 0x33.
    fake(sym::get_time_recomp, [this](guest::Guest& f) {
      f.set_v0(0x7);
      f.set_gpr(reg::v1, clock_low);
    });
  }
  bool in_play(uint32_t actor) const { return (g.read(actor, Actor::flags) & kActorActive) != 0; }

  actortest::BuiltPlayer p;
  bool owner_transformed = false;
  uint32_t clock_low = 0x12345676;  // low bits 2
  EffectsScene scene{*this};
  decltype(EffectsScene::a)& a = scene.a;
  decltype(EffectsScene::next_random)& next_random = scene.next_random;
};

TEST_F(TransformTest, StartSavesTheCharacterChoosesTheSoundAndHidesTheExtraActors) {
  struct Case {
    const char* name;
    uint32_t variant;
    int16_t sound;
  };
  const Case cases[] = {{"variant 1", 1, 0x22},
                        {"variant 3", 3, 0x44},
                        {"4: by the clock", 4, 0x33},
                        {"above 4 unsigned: by the clock", 0xFFFFFFFF, 0x33}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.write(p.body, Actor::effects, 0);
    // The previous case left both extra actors hidden, so they are made active again. Otherwise
    // the checks below would pass without the start doing anything.
    for (uint32_t x : {p.held_item, p.copy}) g.write(x, Actor::flags, g.read(x, Actor::flags) | kActorActive);
    call_guest(g, sym::actor_transform_effect_start, p.body, c.variant);
    EXPECT_EQ(g.read(p.body, Actor::effects), kEffectTransform);
    // The fake has already moved on by 10, so the duration just drawn is next_random - 10.
    EXPECT_EQ(g.read(p.body, Actor::transform_duration), next_random - 10.0f);
    EXPECT_EQ(g.read(p.body, Actor::transform_time), 0.0f);
    EXPECT_EQ(g.read(p.body, Actor::saved_character), 0x2345);
    EXPECT_EQ(g.read(p.body, Actor::transform_sound), c.sound);
    EXPECT_FALSE(in_play(p.held_item));
    EXPECT_FALSE(in_play(p.copy));
    EXPECT_TRUE(in_play(p.body));
  }
}

TEST_F(TransformTest, NothingWithoutOwnerOrWhenTheOwnerIsTransformed) {
  owner_transformed = true;
  call_guest(g, sym::actor_transform_effect_start, p.body, 1u);
  g.write(a + Actor::controller, C::owner, 0);
  // With the query answering no again, the missing owner is the one reason left for the second
  // start to do nothing.
  owner_transformed = false;
  call_guest(g, sym::actor_transform_effect_start, a, 1u);
  EXPECT_EQ(g.read(p.body, Actor::effects), 0u);
  EXPECT_EQ(g.read(a, Actor::effects), 0u);
  EXPECT_TRUE(in_play(p.held_item));
  EXPECT_TRUE(log.lines().empty()) << "no duration drawn";
}

TEST_F(TransformTest, EndPutsTheSavedCharacterBackZeroExtended) {
  call_guest(g, sym::actor_transform_effect_start, p.body, 0u);
  // As a halfword -2 is 0xFFFE. Sign extension would put 0xFFFFFFFE into the player's wider field,
  // which the check below rules out.
  g.write(p.body, Actor::saved_character, -2);
  g.write(p.body, Actor::transform_time, 5.0f);
  call_guest(g, sym::actor_transform_effect_end, p.body);
  EXPECT_EQ(g.read(p.player, Player::character_type), 0xFFFE);
  EXPECT_EQ(g.read(p.body, Actor::effects), 0u);
  EXPECT_EQ(g.read(p.body, Actor::transform_duration), 0.0f);
  EXPECT_EQ(g.read(p.body, Actor::transform_time), 0.0f);
  EXPECT_TRUE(in_play(p.held_item));
  EXPECT_TRUE(in_play(p.copy));
  // Without an owner there is no character to put back, yet the transform bit must still go and
  // the resize bit must stay.
  g.write(a, Actor::effects, kEffectTransform | kEffectResize);
  call_guest(g, sym::actor_transform_effect_end, a);  // no owner
  EXPECT_EQ(g.read(a, Actor::effects), kEffectResize);
}

}  // namespace
