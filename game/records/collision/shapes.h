// The records and game data of small shape records of the actor and object contacts: the guest words that the routines
// of game/collision/shapes.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::collision {

// Corners go around the face; edge i runs from corner i to corner (i + 1) mod 4.
struct Quad {
  static constexpr uint32_t corners = 0x00;  // 4 x 3 f32
  static constexpr uint32_t corner_size = 0x0C;
  static constexpr guest::ArrayField<float, 3> normal{0x30};  // (c1 - c0) x (c2 - c1), not normalised
  static constexpr uint32_t size = 0x3C;
  static constexpr uint32_t corner(uint32_t i) { return corners + corner_size * i; }
};
static_assert(Quad::corner(4) == Quad::normal.off);
static_assert(Quad::normal.end() == Quad::size);

// b0..b3 go around one face, b4..b7 around the opposite one, b(k + 4)
// across the box from b(k). actor_box_corners puts the top face first, the
// part boxes the min-y face; either way every face builder gives an outward
// normal.
struct BoxCorners {
  static constexpr uint32_t corner_size = 0x0C;
  static constexpr uint32_t size = 8 * corner_size;
  static constexpr uint32_t corner(uint32_t i) { return corner_size * i; }
};

struct CircleXZ {
  static constexpr guest::Field<float> x{0x00};
  static constexpr guest::Field<float> y{0x04};  // not read by the containment tests
  static constexpr guest::Field<float> z{0x08};
  static constexpr guest::Field<float> radius{0x0C};
  static constexpr guest::Field<float> radius_sq{0x10};
  static constexpr uint32_t size = 0x14;
};
static_assert(CircleXZ::radius_sq.end() == CircleXZ::size);

// Game data constants (floats).
namespace shapes_data {

inline constexpr uint32_t kNoCrossingT = 0x800A9E24;     // quad_segment_enter_t without a crossing
inline constexpr uint32_t kVerticalWeight = 0x800A9E2C;  // times the corner-height sum of a vertical face
}  // namespace shapes_data

}  // namespace game::collision
