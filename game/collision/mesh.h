// The level's collision mesh: triangles over shared vertices, each vertex
// with a floor and a ceiling height, grouped by regions, each triangle in an
// area. Built once per level from the level's collision resource; every
// collision, actor and route routine reads it through these records.
#pragma once

#include <cstdint>

#include "game/records/collision/mesh.h"
#include "game/records/world/world.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/memory_map.h"

namespace game::collision {

using guest::ArrayField;
using guest::Field;
using guest::Global;

// World +0x5C: the collision block.
inline constexpr Global<uint32_t> kCollisionBlock =
    guest::global(game::world::World::base, game::world::World::collision);
static_assert(kCollisionBlock.addr == 0x800C4ADC);

void collision_vertex_scale(guest::Guest& g, uint32_t vertex);
void tri_build(guest::Guest& g, uint32_t dst, uint32_t src, uint32_t vertices, guest::Unread, uint32_t triangles,
               guest::Unread);

}  // namespace game::collision
