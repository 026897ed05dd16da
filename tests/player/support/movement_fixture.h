// Offers: the part beside the players' fixture with the movement data image (the movement
// records, the turn-and-look sets, the floats of the movement steps, view bob
// and movement states), one player in play standing at the origin with a
// descriptor, the frame step 1, the math's sines and matrix units, recording fakes of the further neighbours the
// movement calls (ground, edge and steep queries, orientation, the area of a
// floor, sounds), a helper that puts a real routine into a state's slot, and
// frames of the real player_update.
//
// For tests of the movement steps and states and of later code that drives
// a moving player.
#pragma once

#include <cstdint>

#include "tests/player/support/player_fixture.h"

namespace playertest {

namespace move_values {
// PlanarMoveParams of walking (the narrow and swimming records scale it).
inline constexpr float kAccel = 2.0f, kLimit = 4.0f, kDecel = 1.0f;
inline constexpr float kSideAccel = 1.5f, kSideLimit = 3.0f, kSideDecel = 0.5f;
inline constexpr float kDash = 8.0f, kDashDecel = 2.0f;
inline constexpr float kForwardOver = 4.0f, kSideOver = 3.0f, kBackDash = 0.5f;
inline constexpr float kSideDashPlus = 0.75f, kSideDashMinus = 0.625f, kSideDashDecel = 1.5f;
inline constexpr float kDashCooldown = 10.0f;
// OrientedMoveParams.
inline constexpr float kOAccel = 1.0f, kOLimit = 4.0f, kODecel = 0.5f, kODash = 6.0f, kODashDecel = 1.0f;
inline constexpr float kRiseAccel = 2.0f, kRiseLimit = 3.0f, kStroke = 5.0f;
inline constexpr float kOSideMinus = 0.5f, kOSidePlus = 0.75f, kOCooldown = 6.0f, kSinkReference = 2.0f;
inline constexpr int16_t kSurfaceStrokeSound = 66, kUnderStrokeSound = 77;
inline constexpr float kJumpAirTime = 0.5f;
// Turn and look: the stick turns the heading by turn axis x kTurnRate per unit of frame step.
inline constexpr float kTurnRate = 0.5f, kStandTurnLeft = 0.1f, kStandTurnRight = -0.1f;
// View settle and walk bob; the eye rates equal the snap rate, so the eye lands on its target.
inline constexpr float kSnapRate = 1.0f, kBrakeFactor = 2.0f;
inline constexpr float kSettleRateMax = 4.0f, kSettleAmplitudeMax = 2.0f, kSettleRateDecay = 0.5f;
inline constexpr float kSettleAmplitudeDecay = 0.25f, kSettleSnap = 0.5f;
inline constexpr float kDescriptorHeight = 20.0f, kEyeScale = 0.5f, kEyeBare = 12.0f;  // H = 10 with a descriptor
inline constexpr float kWalkBack = 0.5f, kWalkForward = 0.25f, kWalkMax = 1.0f, kWalkDip = 2.0f;
// States.
inline constexpr float kJumpHold = 3.0f, kJumpRise = 1.5f, kJumpStrength = 2.0f, kLandBelow = 2.0f, kLandAbove = 1.0f;
inline constexpr float kDiveBelow = -0.5f, kFloatDepth = 0.5f, kSurfaceJump = 7.0f;
inline constexpr float kSurfaceFast = 2.0f, kSurfaceSlow = 0.5f, kSurfaceStrokeSpeed = 1.0f,
                       kSurfaceStrokePeriod = 4.0f;
inline constexpr float kUnderFast = 2.5f, kUnderSlow = 0.25f, kUnderStrokeSpeed = 0.75f, kUnderStrokePeriod = 3.0f;
inline constexpr float kUnderRestart = 2.0f;
inline constexpr float kClimbCycle = 5.0f, kClimbCycleSpeed = 0.5f, kClimbJumpPush = 3.0f;
inline constexpr float kArcHeight = 4.0f;
}  // namespace move_values

// The movement's side of the players' fixture, as a member: set_up (after
// the fixture's SetUp) writes the movement data, puts one player in play with
// its descriptor and records the further neighbours.
class MoveBench {
 public:
  explicit MoveBench(PlayerTest& t) : p(PlayerTest::player(0)), m_t(t), m_g(t.g) {}
  void set_up();
  // State s updates with the routine at update (and enters with enter, 0 none).
  void use_state(int s, uint32_t update, uint32_t enter = 0);
  void set_flags(uint32_t f);
  void set_axes(float turn, float look, float side, float forward);
  void set_actions(uint32_t held, uint32_t pressed);
  float f(guest::Field<float> field) const { return m_g.read(p, field); }
  // One frame of the real player_update, from state s.
  void frame();
  void start_in(int16_t s);
  int16_t state() const;
  int32_t animation() const;
  static constexpr uint32_t kDescriptor = kMisc + 0x800;
  const uint32_t p;

 private:
  PlayerTest& m_t;
  guest::Guest& m_g;
};

}  // namespace playertest
