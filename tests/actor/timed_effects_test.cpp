// Timed status effects per frame, their end and clearing, and the push of a
// resized actor, on an actor and on a player's body.
#include <gtest/gtest.h>

#include <string>

#include "game/actor/hit_records.h"
#include "game/actor/sym.h"
#include "game/actor/timed_effects.h"
#include "game/guest/call.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "tests/actor/actor_fixture.h"
#include "tests/actor/support/actor_builders.h"

namespace {

using namespace game::actor;
using namespace timed_effect_data;
using game::player::Player;
using game::guest::call_guest;
using C = ActorStateController;

constexpr uint32_t kPlayerAt = 0x80300000, kHook = 0x002B0000;

// Fixture with two plain actors and a player whose three actors share descriptor 0. The constants
// are set to round numbers so that the expected scales and times can be worked out by hand.
class TimedEffectsTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    build({kDescCreature, kDescCreature});
    a = actor(0);
    b = actor(1);
    // With start 1.0 and slope -0.1 the factor is 1 + 0.1 * e on the way up, which gives 1.5 at e
    // = 5 and nearly 2 at the end of the ten-unit ramp. The full size of 5 applies between the
    // ramps.
    const ResizeRamp& r = kUpdateRamp;
    r.longest.set(g, 100.0f);
    r.full.set(g, 5.0f);
    r.ramp_time.set(g, 10.0f);
    r.slope.set(g, -0.1f);
    r.start.set(g, 1.0f);
    r.low.set(g, 0.5f);
    r.high.set(g, 8.0f);
    // Two sets of limits: 50 and 3 for the switch inside the resize update, 20 and 2 for the
    // switch update on its own. They differ so that a test can tell which set was used.
    kSwitchLongest.set(g, 50.0f);
    kSwitchFlicker.set(g, 3.0f);
    kSwitchLongestAlone.set(g, 20.0f);
    kSwitchFlickerAlone.set(g, 2.0f);
    // One update advances the effect times by 1, so the number of updates equals the elapsed time.
    game::kernel::words::frame_step.set(g, 1.0f);
    // Saved scales 1, 2 and 3 differ by axis, so a value restored to the wrong axis shows.
    for (uint32_t k = 0; k < 3; k++) g.write(a, Actor::saved_scale[k], 1.0f + static_cast<float>(k));
    p = actortest::build_player(g, kPlayerAt, {w.descriptors[0], w.descriptors[0], w.descriptors[0]});
    g.write(p.body, Actor::saved_character, 7);
    // Negative as a 16-bit number, but the tests expect 0x9001 in the player's character type, so
    // it must be widened without its sign.
    g.write(p.body, Actor::transform_sound, static_cast<int16_t>(0x9001));
  }
  float factor() const { return g.read(a, Actor::scale[1]) / g.read(a, Actor::saved_scale[1]); }
  uint32_t character() const { return static_cast<uint32_t>(g.read(p.player, Player::character_type)); }
  bool in_play(uint32_t x) const { return (g.read(x, Actor::flags) & kActorActive) != 0; }

  uint32_t a = 0, b = 0;
  actortest::BuiltPlayer p;
};

// With a duration of 15 the two ramps of 10 overlap. The factor climbs to 1.9 at e = 9, falls to
// 1.5 at e = 10 and to 1.1 at e = 14. The fifteenth update reaches the end and restores the saved
// scale.
TEST_F(TimedEffectsTest, ResizeShorterThanBothRampsNeverReachesTheMiddleAndEndsExactly) {
  g.write(a, Actor::effects, kEffectResize);
  g.write(a, Actor::resize_duration, 15.0f);
  int updates = 0;
  while ((g.read(a, Actor::effects) & kEffectResize) != 0) {
    // Read before the call, because the scale is worked out from the time before it is advanced.
    const float e = g.read(a, Actor::resize_time);
    call_guest(g, sym::actor_resize_effect_update, a);
    updates++;
    if ((g.read(a, Actor::effects) & kEffectResize) == 0) break;
    const float ramp = e < 10.0f ? e : 15.0f - e;
    EXPECT_EQ(factor(), 1.0f - ramp * -0.1f) << "at " << e;
    EXPECT_LT(factor(), 5.0f);
  }
  EXPECT_EQ(updates, 15);
  for (uint32_t k = 0; k < 3; k++) EXPECT_EQ(g.read(a, Actor::scale[k]), g.read(a, Actor::saved_scale[k]));
  EXPECT_EQ(g.read(a, Actor::resize_duration), 0.0f);
  EXPECT_EQ(g.read(a, Actor::resize_time), 0.0f);

  g.write(a, Actor::effects, kEffectResize);
  // Shorter than one frame step, so the first update already ends the effect and must still
  // restore the scale.
  g.write(a, Actor::resize_duration, 0.25f);
  call_guest(g, sym::actor_resize_effect_update, a);
  EXPECT_EQ(g.read(a, Actor::effects), 0u) << "one update at least, then over";
  EXPECT_EQ(g.read(a, Actor::scale[2]), 3.0f);
  g.write(a, Actor::effects, kEffectResize);
  g.write(a, Actor::resize_duration, 300.0f);
  call_guest(g, sym::actor_resize_effect_update, a);
  EXPECT_EQ(g.read(a, Actor::resize_duration), 100.0f) << "cut to the longest";
}

// With duration 10 and a window of 3, the character alternates near both ends: 0x9001 at odd times
// and 7 at even ones. In between it is held at 0x9001, and at 10 the effect ends on 7.
TEST_F(TimedEffectsTest, SwitchFlickersInItsWindowAndEndsOnTheNormalValue) {
  g.write(p.body, Actor::effects, kEffectTransform);
  g.write(p.body, Actor::transform_duration, 10.0f);
  g.write(p.player, Player::character_type, 0x1234);  // neither value
  // Takes the held item and the copy out of play, so that the checks after the loop show the end
  // of the effect bringing them back.
  for (uint32_t x : {p.held_item, p.copy}) g.write(x, Actor::flags, g.read(x, Actor::flags) & ~kActorActive);
  // Elapsed 1, 2 inside the window; 3..6 outside; 7..9 inside; 10 the end.
  const uint32_t expected[] = {0x9001, 7, 0x9001, 0x9001, 0x9001, 0x9001, 0x9001, 7, 0x9001, 7};
  for (uint32_t i = 0; i < 10; i++) {
    SCOPED_TRACE(i);
    // Disturbs the value at elapsed time 5, where nothing flickers; the update must write 0x9001
    // again.
    if (i == 4) g.write(p.player, Player::character_type, 7);  // outside: held at the effect value
    call_guest(g, sym::actor_resize_effect_update, p.body);
    EXPECT_EQ(character(), expected[i]);
  }
  EXPECT_EQ(g.read(p.body, Actor::effects), 0u);
  EXPECT_TRUE(in_play(p.held_item));
  EXPECT_TRUE(in_play(p.copy));
  EXPECT_EQ(g.read(p.body, Actor::transform_time), 0.0f);

  // The update of its own takes its own constants.
  g.write(p.body, Actor::effects, kEffectTransform);
  g.write(p.body, Actor::transform_duration, 90.0f);
  // The time goes from 10 to 11, which is outside the flicker window of 2 at either end of the
  // shortened duration of 20.
  g.write(p.body, Actor::transform_time, 10.0f);
  call_guest(g, sym::actor_switch_effect_update, p.body);
  EXPECT_EQ(g.read(p.body, Actor::transform_duration), 20.0f);
  EXPECT_EQ(character(), 0x9001u);
  g.write(a, Actor::effects, kEffectTransform);
  g.write(a + Actor::controller, C::owner, 0);
  call_guest(g, sym::actor_switch_effect_update, a);
  EXPECT_EQ(g.read(a, Actor::transform_time), 0.0f) << "no owner: nothing";
}

TEST_F(TimedEffectsTest, ClearEndsEveryEffect) {
  g.write(p.body, Actor::effects, 0);
  g.write(p.body, Actor::resize_time, 4.0f);
  call_guest(g, sym::actor_status_clear, p.body);
  EXPECT_EQ(g.read(p.body, Actor::resize_time), 4.0f) << "no bits: nothing changes";
  // The low four bits are the ones cleared. 0x100 is set as well to show that other bits of the
  // word survive.
  g.write(p.body, Actor::effects, 0xF | 0x100);
  g.write(p.body, Actor::transform_duration, 5.0f);
  g.write(p.player, Player::character_type, 0x9001);
  g.write(p.player, Player::voice_cooldown, 3.0f);
  for (uint32_t x : {p.held_item, p.copy}) g.write(x, Actor::flags, g.read(x, Actor::flags) & ~kActorActive);
  call_guest(g, sym::actor_status_clear, p.body);
  EXPECT_EQ(g.read(p.body, Actor::effects), 0x100u);
  EXPECT_EQ(g.read(p.body, Actor::resize_time), 0.0f);
  EXPECT_EQ(g.read(p.body, Actor::transform_duration), 0.0f);
  EXPECT_EQ(character(), 7u);
  EXPECT_TRUE(in_play(p.held_item));
  // Compares the raw word, so a negative zero would not pass.
  EXPECT_EQ(g.u32(p.player + Player::voice_cooldown.off), 0u);
}

// An actor is pushed only when it is resized and the one touching it is not. Row order matters:
// the pushed row comes last because the push adds to the velocity, and the earlier rows expect it
// still at 3.
TEST_F(TimedEffectsTest, PushOnlyOfAResizedActorByOneThatIsNot) {
  g.write(b + Actor::controller, C::hit_hook, kHook);
  fake(kHook, [this](guest::Guest& f) {
    const uint32_t hit = f.a2();
    // last_hitter is read inside the hook, which shows that it already names the toucher when the
    // hook runs.
    log.note("hook " + hex(f.a0()) + " " + hex(f.a1()) + " last " + hex(f.read(f.a1(), C::last_hitter)) + " " +
             hex(f.read(hit, HitRecord::source)) + " " + std::to_string(f.read(hit, HitRecord::kind)) + " " +
             std::to_string(f.read(hit, HitRecord::amount)) + " " + hex(f.read(hit, HitRecord::flags)) + " " +
             hex(f.read(hit, HitRecord::extra)));
  });
  kPushLift.set(g, 50.0f);
  g.write(a, Actor::position[0], 1.0f);
  g.write(b, Actor::position[0], 2.0f);
  g.write(b, Actor::position[1], 0.5f);
  g.write(b, Actor::velocity[0], 3.0f);
  struct Case {
    const char* name;
    uint32_t a_effects, b_effects;
    bool pushed;
  };
  const Case cases[] = {{"neither", 0, 0, false},
                        {"both", kEffectResize, kEffectResize, false},
                        {"only the toucher", kEffectResize, 0, false},
                        {"only the touched", 0, kEffectResize, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    g.write(a, Actor::effects, k.a_effects);
    g.write(b, Actor::effects, k.b_effects);
    log.clear();
    call_guest(g, sym::actor_resize_effect_push, a, b);
    if (!k.pushed) {
      EXPECT_TRUE(log.lines().empty());
      EXPECT_EQ(g.read(b, Actor::velocity[0]), 3.0f);
      continue;
    }
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"hook " + hex(b) + " " + hex(b + Actor::controller) + " last " +
                                                     hex(a) + " " + hex(b) + " 5 0.000000 00080000 00000000"}));
    // The push is the offset from a to b times 102.4, added to the old velocity. On x that is 3 +
    // 1 * 102.4; on y it is 0.5 * 102.4 + 50 = 101.2, where 50 is the lift.
    EXPECT_EQ(g.read(b, Actor::velocity[0]), 3.0f + 102.4f);
    EXPECT_EQ(g.read(b, Actor::velocity[1]), 0.5f * 102.4f + 50.0f);
    EXPECT_EQ(g.read(b, Actor::velocity[2]), 0.0f);
  }
  call_guest(g, sym::actor_resize_effect_push, 0u, b);
  call_guest(g, sym::actor_resize_effect_push, a, 0u);
  EXPECT_EQ(g.read(b, Actor::velocity[0]), 3.0f + 102.4f) << "a missing actor: nothing";
}

}  // namespace
