// Rumble effects: the pools, the strength at a point and the two kinds of
// curve, with the level's curve table faked.
#include <gtest/gtest.h>

#include "game/guest/call.h"
#include "game/kernel/list.h"
#include "game/kernel/rumble.h"
#include "game/kernel/sym.h"
#include "game/records/kernel/kernel_words.h"
#include "game/world/sym.h"
#include "tests/support/guest_test.h"

namespace {

using game::guest::call_guest;
using game::kernel::ListHeader;
using game::kernel::RumbleCurve;
using game::kernel::RumbleEffect;
using game::kernel::RumblePool;

constexpr uint32_t kPool = game::kernel::kSharedRumblePool, kEffects = game::kernel::kSharedRumbleEffects;
// Curve i lies at kCurves + 0x20 * i, so kFlicker, index 2, is at 0x80450040.
constexpr uint32_t kCurves = 0x80450000, kCurveStride = 0x20;
constexpr uint32_t kProfiles = 0x80451000;  // pairs of s16 curve indices, 4 bytes each
constexpr uint32_t kSlot = 0x80452000;
// Curves of the fixture level.
enum Curve : int16_t { kSteady = 0, kRamp = 1, kFlicker = 2, kOtherKind = 3 };
// At one time unit per update a one-shot curve is still active after three updates and ends in the
// fourth.
constexpr float kDuration = 4.0f;
constexpr uint8_t kFlickerLow = 50, kFlickerHigh = 150;
// Game-data factors: one time unit per update, levels read as hundredths.
constexpr float kNearBase = 1.0f, kFullFactor = 0.9f, kMaxStrength = 2.0f, kLevelScale = 0.01f;

class RumbleTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    const std::pair<uint32_t, float> data[] = {{0x800A9FC0, kNearBase},
                                               {0x800A9FC4, kFullFactor},
                                               {0x800A9FC8, kMaxStrength},
                                               {0x800A9FD8, 60.0f},
                                               {0x800A9FDC, 60.0f},
                                               {0x800A9FE0, kLevelScale},
                                               {0x800A9FE4, 4.0f},
                                               {0x800A9FE8, kLevelScale},
                                               // rand_lerp's constants (base library)
                                               {0x800A7B14, 0.0001f},
                                               {0x800A7B18, 1.0f}};
    for (const auto& [addr, value] : data) g.write_f32(addr, value);
    game::kernel::words::frame_rate_base.set(g, 60.0f);
    // Level 100 times kLevelScale is 1, so a steady curve leaves the strength unchanged and a test
    // sees only the other factors.
    write_one_shot(kSteady, [](uint32_t) { return 100; });
    write_one_shot(kRamp, [](uint32_t i) { return 10 * i; });
    g.write_u32(curve(kFlicker), game::kernel::kRumbleCurveFlicker);
    g.write(curve(kFlicker), RumbleCurve::period, 2.0f);
    g.write(curve(kFlicker), RumbleCurve::lowest, kFlickerLow);
    g.write(curve(kFlicker), RumbleCurve::highest, kFlickerHigh);
    // A kind that is neither one-shot nor flicker, for the test that such a curve adds nothing and
    // does not end by itself.
    g.write_u32(curve(kOtherKind), 7);
    // Turns a curve index from a profile into the address of one of the curves written above.
    fake(sym::world_rumble_profile, [](guest::Guest& fg) {
      EXPECT_EQ(fg.a0(), 0x800C4A80u) << "the World";
      fg.set_v0(curve(static_cast<int16_t>(fg.a1())));
    });
    call_guest(g, sym::rumble_pool_init, kPool, kEffects, game::kernel::kSharedRumbleEffectCount);
  }

  // Static, so that the fake for world_rumble_profile, a lambda without captures, can call it.
  static uint32_t curve(int16_t i) { return kCurves + kCurveStride * static_cast<uint32_t>(i); }
  template <class F>
  void write_one_shot(Curve c, F level) {
    g.write_u32(curve(c), game::kernel::kRumbleCurveOneShot);
    // Every level byte of the curve is filled from the callback, whose result is cut to eight
    // bits.
    for (uint32_t i = 0; i < RumbleCurve::kLevelCount; i++)
      g.write_u8(curve(c) + RumbleCurve::levels + i, static_cast<uint8_t>(level(i)));
    g.write(curve(c), RumbleCurve::duration, kDuration);
  }
  // Each pair of curves gets its own four bytes, so one test can use several profiles without
  // overwriting any. For kRamp and kSteady the offset is 4 * (1 * 4 + 0) = 16, which gives
  // 0x80451010.
  uint32_t profile(Curve first, Curve second) {
    const uint32_t p = kProfiles + 4 * (static_cast<uint32_t>(first) * 4 + static_cast<uint32_t>(second));
    g.write_s16(p, first);
    g.write_s16(p + 2, second);
    return p;
  }
  // Returns the effect's guest address, or 0 when the pool has no free effect. A non-zero slot is
  // the address of a word that receives the effect's address; the y and z of the position are 0.
  uint32_t add(uint32_t prof, float x, float radius, float strength, uint32_t slot = 0) {
    return call_guest<uint32_t>(g, sym::rumble_add, kPool, prof, x, 0.0f, 0.0f, radius, strength, slot);
  }
  float strength_at(float x, float y, float z) { return call_guest<float>(g, sym::rumble_strength_at, kPool, x, y, z); }
  int32_t active() { return g.read(kPool + RumblePool::active_list, ListHeader::count); }
  int32_t free_count() { return g.read(kPool + RumblePool::free_list, ListHeader::count); }
  void update() { call_guest(g, sym::rumble_pool_update, kPool); }
};

TEST_F(RumbleTest, NinthSharedEffectIsRefused) {
  const uint32_t p = profile(kSteady, kSteady);
  // A freshly initialised pool hands its effects out in array order, so the address of each one is
  // known.
  for (uint32_t i = 0; i < 8; i++) EXPECT_EQ(add(p, 0, 10, 1), kEffects + RumbleEffect::size * i) << i;
  EXPECT_EQ(add(p, 0, 10, 1), 0u);
  EXPECT_EQ(active(), 8);
  call_guest(g, sym::rumble_stop_all, kPool);
  // Only a non-zero address is expected here, because the order of the free list after a stop is
  // left open.
  EXPECT_NE(add(p, 0, 10, 1), 0u) << "room again once the pool is stopped";
}

TEST_F(RumbleTest, StrengthIsFullAtTheCentreOrWithoutRadiusAndNothingFromTheRadiusOn) {
  struct Case {
    const char* name;
    float radius, strength, base;
    float x, y, z;
    float expected;
  };
  // With steady curves the result is the effect's share plus the base, then clamped. A quarter of
  // the radius away gives 0.8 * (1 - 0.25) = 0.6, while strength 5 gives 5 * 0.9 = 4.5, which is
  // cut to 2.
  const Case cases[] = {
      {"radius 0, far away", 0, 0.8f, 0, 1000, 0, 0, 0.8f * kFullFactor},
      {"at the centre", 100, 0.8f, 0, 0, 0, 0, 0.8f * kFullFactor},
      {"a quarter of the radius away", 100, 0.8f, 0, 0, -25, 0, 0.8f * (kNearBase - 0.25f)},
      {"at the radius", 100, 0.8f, 0, 0, 100, 0, 0},
      {"beyond the radius", 100, 0.8f, 0, 60, 0, 80, 0},
      {"the pool's base is added", 100, 0.8f, 0.25f, 0, 100, 0, 0.25f},
      {"clamped to the game's maximum", 0, 5.0f, 0, 0, 0, 0, kMaxStrength},
      {"never below 0", 0, -1.0f, 0, 0, 0, 0, 0},
  };
  const uint32_t p = profile(kSteady, kSteady);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Frees the previous case's effect and sets the pool's base strength to 0, so the case's own
    // base has to be written after this call.
    call_guest(g, sym::rumble_stop_all, kPool);
    add(p, 0, c.radius, c.strength);
    g.write(kPool, RumblePool::base_strength, c.base);
    EXPECT_FLOAT_EQ(strength_at(c.x, c.y, c.z), c.expected);
  }
}

TEST_F(RumbleTest, OneShotCurveStepsThroughItsLevelsAndEndsAtItsDuration) {
  // Radius 0 takes distance out of the result, and the steady second curve contributes a factor of
  // 1, so the strength follows the ramp alone.
  const uint32_t e = add(profile(kRamp, kSteady), 0, 0, 1, kSlot);
  ASSERT_EQ(g.u32(kSlot), e);
  const uint32_t env = e + RumbleEffect::envelope1;
  EXPECT_FLOAT_EQ(call_guest<float>(g, sym::rumble_envelope_value, env), 0.0f);
  for (uint32_t k = 1; k < 4; k++) {
    update();
    SCOPED_TRACE(k);
    EXPECT_EQ(active(), 1);
    EXPECT_FLOAT_EQ(call_guest<float>(g, sym::rumble_envelope_value, env), static_cast<float>(10 * k) * kLevelScale);
    // After the second update the ramp stands at level 20, so the envelope is 0.2 and the strength
    // 0.9 * 0.2 = 0.18.
    EXPECT_FLOAT_EQ(strength_at(0, 0, 0), kFullFactor * (static_cast<float>(10 * k) * kLevelScale));
  }
  update();  // time reaches the duration
  EXPECT_EQ(active(), 0);
  EXPECT_EQ(free_count(), 8);
  EXPECT_EQ(g.u32(kSlot), 0u) << "an effect that ends by itself clears its owner slot";
}

// Unlike an effect that runs out, a stopped one keeps its address in the owner's slot. A non-zero
// slot therefore does not prove that the effect is still active.
TEST_F(RumbleTest, StopAllLeavesOwnerSlotsPointingAtFreeEffects) {
  const uint32_t e = add(profile(kFlicker, kSteady), 0, 0, 1, kSlot);
  // A non-zero base, so that the last check shows the stop resetting it.
  g.write(kPool, RumblePool::base_strength, 0.5f);
  call_guest(g, sym::rumble_stop_all, kPool);
  EXPECT_EQ(active(), 0);
  EXPECT_EQ(free_count(), 8);
  EXPECT_EQ(g.u32(kSlot), e);
  EXPECT_EQ(g.read(kPool, RumblePool::base_strength), 0.0f);
}

TEST_F(RumbleTest, FlickerPicksLevelsInItsRangeAndOtherKindsGiveNothing) {
  const uint32_t flicker = add(profile(kFlicker, kFlicker), 0, 0, 1);
  add(profile(kOtherKind, kOtherKind), 0, 0, 1);
  const uint32_t env = flicker + RumbleEffect::envelope1;
  // Below the flicker range of 0.5 to 1.5, so the first value counts as a change.
  float previous = -1;
  int changes = 0;
  for (int i = 0; i < 20; i++) {
    update();
    const float v = call_guest<float>(g, sym::rumble_envelope_value, env);
    EXPECT_GE(v, kFlickerLow * kLevelScale);
    EXPECT_LE(v, kFlickerHigh * kLevelScale);
    changes += v != previous;
    previous = v;
  }
  EXPECT_EQ(active(), 2) << "neither ends by itself";
  // Twenty updates at a period of 2 give about ten picks; the limit of 5 leaves room for picks
  // that repeat the level before.
  EXPECT_GT(changes, 5) << "a new level every period";
  // Both envelopes use the same flicker curve but hold their own level, so the second has to be
  // read as well before the product can be checked.
  const float second = call_guest<float>(g, sym::rumble_envelope_value, flicker + RumbleEffect::envelope2);
  EXPECT_FLOAT_EQ(strength_at(0, 0, 0), kFullFactor * previous * second) << "the other kind adds nothing";
}

}  // namespace
