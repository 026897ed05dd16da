// The fixture of the geometry, ground, goal and target-choice tests: the
// actor fixture's World, the math routines' game data (trigonometry, arc
// cosine, unit lengths, a wrap into [-pi, pi)), the query constants, and
// fakes for the actor routines not built yet: the orientation (a
// quaternion per record, identity by default), the collision height and
// radius (per record, defaults below).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "game/math/quat.h"
#include "tests/actor/actor_fixture.h"

namespace actortest {

inline constexpr float kDefaultHeight = 2.0f;
inline constexpr float kDefaultRadius = 1.0f;
inline constexpr float kPi = 3.14159265f;

class GeometryTest : public ActorTest {
 protected:
  void SetUp() override;

  void place(uint32_t rec, float x, float y, float z, float heading = 0.0f);
  // A turn about +y by angle as the orientation fake's answer for rec.
  void orient_y(uint32_t rec, float angle);

  std::map<uint32_t, game::math::QuatValue> orientation;
  std::map<uint32_t, float> heights, radii;
  int orientation_calls = 0;
};

}  // namespace actortest
