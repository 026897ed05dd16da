// Constants of the voice chain and the effect that live in the game's
// read-only data without a known address; the values are those their use
// implies. The pitch scale itself is read from the data (voice_chain.h).
#pragma once

#include <cstdint>

namespace game::audiolib {

// Resampler.
inline constexpr float kUnityRatio = 1.0f;
inline constexpr float kMaxRatio = 65535.0f / 32768.0f;  // the most the 16-bit pitch field holds
inline constexpr float kInversePitchScale = 1.0f / 32768.0f;

// Envelope rates: 16.16 factors applied once per 8 samples.
inline constexpr double kRateFloor = 1.0;  // a target below it, or a volume at or below kRateZero, becomes it
inline constexpr double kRateZero = 0.0;
inline constexpr double kRateFractionScale = 65536.0;
inline constexpr float kRateScale = 1.0f / 65536.0f;

// Effect modulation. A rate word is in millihertz: the phase runs the
// sawtooth -B..B once per period and its magnitude a triangle, starting at
// the triangle's mid-point so a tap begins undrifted. A depth word is in
// thousandths of the tap's length.
inline constexpr float kEffectRateUnit = 0.001f;   // R
inline constexpr float kEffectDepthUnit = 0.001f;  // D
inline constexpr float kEffectPhaseBound = 1.0f;   // B
inline constexpr float kEffectPhaseSpan = 2.0f;    // 2B
inline constexpr float kEffectPhaseMid = 0.5f;     // B/2
inline constexpr float kEffectPhaseStart = kEffectPhaseMid;

// Low-pass coefficients in 1.14.
inline constexpr double kLowPassInvScale = 1.0 / 0x4000;
inline constexpr double kLowPassScale = 0x4000;

}  // namespace game::audiolib
