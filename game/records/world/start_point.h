// StartPoint: a 20-byte record of the World's start-point block (entry 1 of
// World::start_points), found by key with world_start_points_find or copied
// out at random by world_start_point_pick.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"

namespace game::world {

struct StartPoint {
  static constexpr guest::ArrayField<float, 3> position{0x00};
  static constexpr guest::Field<float> heading{0x0C};
  static constexpr guest::Field<int16_t> level{0x10};    // compared with World::level_id
  static constexpr guest::Field<int16_t> surface{0x12};  // floor surface index for world_surface
  static constexpr uint32_t size = 20;
};

}  // namespace game::world
