// The model objects' types: the main data container's object type block
// (projectiles, sparks, debris and whatever a level or an actor spawns), made
// from descriptions that each area of the cartridge contributes. The block is
// an OffsetBlock of three entries: the data area every record's nine offsets
// point into, the sorted type ids and the 56-byte records in the same order.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/levelkit/blocks.h"
#include "tools/testcart/cart.h"

namespace testcart {

// A random range: the base, plus up to `range` more (0: none). Stored as the
// upper halves of the two floats.
struct Range {
  float base = 0.0f, range = 0.0f;
};

// One event of a type's 14 (wall, floor and ceiling contacts by surface
// kind, record hits by class, 2 the water surface, 10 and 12 the expiry,
// 11 and 13 the tick): a message with two argument words, a child object
// and a sound; 0xFFFF for none.
struct ObjectEvent {
  uint32_t word0 = 0, word1 = 0;
  uint16_t child = 0xFFFF, message = 0xFFFF, sound = 0xFFFF;
};
inline constexpr uint32_t kObjectEvents = 14;

struct ObjectTypeSpec {
  int32_t id = 0;
  uint32_t flags = 0;
  int16_t texture = 0;
  int8_t model = -1, light = -1;  // the World's model table and light definitions; -1 none
  int8_t frame_mode = 0;
  int8_t free_on_hit = 1, free_on_wall = 1, free_on_floor = 1;  // the mover bytes A, B and C
  int16_t sound = 0;
  int32_t actor_type = -1;  // index of the actor type whose data the object draws; -1 a flat image
  std::array<ObjectEvent, kObjectEvents> events{};
  std::array<Range, 3> offsets{};
  std::array<Range, 6> angles{};                                                       // (start, rate) for x, y, z
  std::array<Range, 6> sizes{{{1.0f, 0.0f}, {}, {1.0f, 0.0f}, {}, {1.0f, 0.0f}, {}}};  // (start, rate)
  float near_size = 1.0f, far_size = 1.0f;
  std::array<Range, 3> directions{{{0.0f, 0.0f}, {0.0f, 0.0f}, {-1.0f, 0.0f}}};  // before the spawn's frame
  std::array<Range, 6> sway{};
  int8_t sway_ramp = 0;
  Range gravity{}, speed{};
  std::array<float, 4> mover_floats{};  // the object's MoverParams floats +0x0C..+0x18
  float acceleration = 0.0f, speed_limit = 0.0f;
  std::array<uint8_t, 3> colour1{255, 255, 255}, colour2{255, 255, 255};
  std::array<uint8_t, 3> end_colour1{255, 255, 255}, end_colour2{255, 255, 255};
  int8_t hue_spread = 0, whiten = 0, darken = 0;
  // ObjectSpawnParams.
  int16_t life = 30, life_range = 0;
  int8_t chance = 100, draw_class = 0, count = 1, count_range = 0;
  uint8_t list = 0;
  int8_t fade_in = 0, fade_out = 0, frame_rate = 1, trail_count = 0, start_delay = 0, selector = 4;
};

// The stored block of the types (sorted by id; a type id with several
// records keeps them in the given order).
levelkit::Blob object_type_block(const std::vector<ObjectTypeSpec>& types);

// Every area's object types; main entry 4.
std::vector<ObjectTypeSpec> combat_object_types();
void add_object_types(Cart& c);

}  // namespace testcart
