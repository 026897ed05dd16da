// The part of the geometry, ground, goal and target-choice tests beside the
// actor fixture's World: the math routines' game data (trigonometry, arc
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

// The geometry's side of an actor test, as a member: set_up (after the
// fixture's SetUp) writes the data and puts the fakes in place.
class GeometryBench {
 public:
  GeometryBench(guest::Guest& g, tftest::Fakes& fakes) : m_g(g), m_fakes(fakes) {}
  void set_up();

  void place(uint32_t rec, float x, float y, float z, float heading = 0.0f);
  // A turn about +y by angle as the orientation fake's answer for rec.
  void orient_y(uint32_t rec, float angle);

  std::map<uint32_t, game::math::QuatValue> orientation;
  std::map<uint32_t, float> heights, radii;
  int orientation_calls = 0;

 private:
  guest::Guest& m_g;
  tftest::Fakes& m_fakes;
};

}  // namespace actortest
