// Offers: the players' fixture with the real routines of a player's life
// (damage, environment steps, respawn, utilities, sound and queries), the
// values of the data image they read, and recording fakes of the further
// neighbours they call (sound, views, rumble, start points, links).
//
// For tests of those routines and of later player code that calls them.
#pragma once

#include <cstdint>

#include "tests/player/support/player_fixture.h"

namespace playertest {

// Values the life fixture writes into the data image (all distinct).
namespace life_values {
inline constexpr float kZoomInTarget = 2.0f, kZoomFurtherStep = 0.75f, kZoomFurtherMax = 2.5f, kZoomSnap = 0.01f;
inline constexpr float kSuffocationRate = 1.0f, kSuffocationLimit = 10.0f, kRelief = 0.05f, kReliefMin = 3.0f;
inline constexpr float kGaspRate = 1.0f, kGaspPeriod = 2.5f, kSinkLimit = -4.0f;
inline constexpr float kViewHeightFraction = 0.25f, kLowStepFactor = 0.625f;
inline constexpr float kOverlayX = 3.0f, kOverlayHoldStartY = 4.0f, kOverlayFlickerBelow = 0.5f, kOverlayHoldY = 5.0f;
inline constexpr float kOverlayRunDownBelow = 0.25f, kOverlayRunDownY = 6.0f, kOverlayFlickerRange = 8.0f;
inline constexpr float kOverlayFlickerY = 7.0f, kOverlayResetX = 11.0f, kOverlayResetY = 12.0f;
inline constexpr float kOverlayStartX = 13.0f, kOverlayStartY = 14.0f;
inline constexpr float kRumbleGain = 0.1f, kRumbleCap = 1.5f, kRumbleTime = 9.0f;
inline constexpr float kEaseEnd = 2.0f, kClimbPitch = 0.5f, kFarDistance = 6.0f, kUnscaledFactor = 1.5f;
inline constexpr float kLifeResetValue = 0.875f, kRespawnDistance = 5.0f;
inline constexpr float kRespawnProtection = 40.0f, kLoseLifeProtection = 41.0f;
inline constexpr float kEyeScale = 1.25f, kEyeFactor = 0.5f, kEyeScaleBare = 1.75f, kEyeHeightBare = 20.0f;
inline constexpr float kHeightScale = 2.25f, kHeightScaleBare = 2.75f, kHeightBare = 30.0f;
inline constexpr float kCue1 = 0.25f, kCue2 = 0.5f, kCue3 = 0.75f;
inline constexpr uint32_t kSelfKillText = 0x80362000, kKillText = 0x80362040;  // " fell" and "beat"
inline constexpr uint32_t kNames = 0x80362100;  // character k's name text at + 64 k, its word at kNameWords + 4 k
inline constexpr uint32_t kNameWords = 0x80362800;
}  // namespace life_values

// The life routines' side of the players' fixture, as a member: the real
// routines of a player's life (from construction, before the fixture's
// SetUp), the data image values they read and the recording fakes of their
// further neighbours (set_up, after the fixture's SetUp).
class LifeBench {
 public:
  explicit LifeBench(PlayerTest& t);
  void set_up();
  // Character k's name text is text (at most 63 characters).
  void set_name(uint32_t k, const std::string& text);
  static uint32_t name(uint32_t k) { return life_values::kNames + 64u * k; }
  std::string text_at(uint32_t addr) const;

 private:
  PlayerTest& m_t;
};

}  // namespace playertest
