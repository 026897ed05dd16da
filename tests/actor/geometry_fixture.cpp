/*
 * Prepares guest memory and fakes for geometry code under test. set_up writes the constants that
 * the math and collision routines read, then installs three fakes that look up a record's address
 * in the bench's maps and fall back to a default. The lookup happens at each call, so a test may
 * fill the maps after set_up. place writes position and heading into the record itself, while
 * orient_y changes just the map, so a heading alone does not turn the faked orientation.
 */
#include "tests/actor/geometry_fixture.h"

#include <cmath>

#include "game/actor/geometry.h"
#include "game/actor/sym.h"
#include "game/math/angle.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "tests/collision/support/collision_data.h"
#include "tests/math/support/data_image.h"

namespace actortest {

using namespace game::actor;
using game::math::QuatValue;

void GeometryBench::set_up() {
  guest::Guest& g = m_g;
  colltest::write_collision_data(g);
  mathtest::write_matrix_units(g);
  write_angle_data(g);
  tftest::DataImageWriter d(g);

  using namespace geometry_data;
  for (auto upper : {kAngleToUpper, kThreatAngleUpper, kThreatProbeUpper}) d.put(upper, 1.0f);
  for (auto lower : {kAngleToLower, kThreatAngleLower, kThreatProbeLower}) d.put(lower, -1.0f);
  g.write_f32(game::kernel::kFrameStep, 1.0f);

  m_fakes.fake(sym::actor_orientation_quat, [this](guest::Guest& fg) {
    orientation_calls++;
    const auto it = orientation.find(fg.a1());
    game::math::write_quat(fg, fg.a0(), it != orientation.end() ? it->second : QuatValue{0, 0, 0, 1});
  });
  m_fakes.fake(sym::actor_collision_height, [this](guest::Guest& fg) {
    const auto it = heights.find(fg.a0());
    fg.set_fpr_f32(0, it != heights.end() ? it->second : kDefaultHeight);
  });
  m_fakes.fake(sym::actor_collision_radius, [this](guest::Guest& fg) {
    const auto it = radii.find(fg.a0());
    fg.set_fpr_f32(0, it != radii.end() ? it->second : kDefaultRadius);
  });
}

void GeometryBench::place(uint32_t rec, float x, float y, float z, float heading) {
  guest::Guest& g = m_g;
  g.write(rec, Actor::position[0], x);
  g.write(rec, Actor::position[1], y);
  g.write(rec, Actor::position[2], z);
  g.write(rec, Actor::heading, heading);
}

void GeometryBench::orient_y(uint32_t rec, float angle) {
  // A quaternion holds half the angle: a turn by pi gives y = 1 and w near 0.
  orientation[rec] = QuatValue{0.0f, std::sin(angle / 2.0f), 0.0f, std::cos(angle / 2.0f)};
}

}  // namespace actortest
