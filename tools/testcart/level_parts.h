// The pieces the level's builder puts together (tools/testcart/level*.cpp):
// each returns the stored bytes of one entry of the game's data, or writes
// the data image's records of one subsystem.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/levelkit/blocks.h"
#include "tools/levelkit/mesh.h"
#include "tools/levelkit/model.h"
#include "tools/testcart/cart.h"
#include "tools/testcart/level.h"

namespace testcart::level {

using levelkit::Blob;
using levelkit::Record;

inline constexpr float kVertexScale = 1.0f;  // resource units per world unit of the collision mesh

// --- geometry (level_mesh.cpp) ---
levelkit::MeshSpec collision_mesh();
std::vector<Record> area_records();
// The level container's entry 1.
Blob collision_entry();
// Index of the first triangle of the square whose lower corner is grid point (i, j).
uint16_t square_triangle(uint32_t i, uint32_t j);
// The cells: the grid (entry 4) and the cell data container (entry 5).
Blob cell_grid_entry();
Blob cell_data_entry();
// The ground's visual model of cell c (its type data: header, model).
levelkit::ModelSpec ground_model(uint32_t cell);

// --- models and clips (level_models.cpp) ---
// One type's data (an entry of the type data area): the 24-byte header
// {bank, model, clip table, event points} and what it names.
Blob actor_type_data(TypeIndex type);
Blob scenery_type_data(uint32_t cell);

// --- actors and events (level_actors.cpp) ---
// The stored record of descriptor d.
Blob descriptor_record(DescriptorIndex d);
Blob placements_entry();
Blob events_entry();
void add_start_points(Cart& c);
// The level's block of the persistence store.
Blob persistence();
Blob level_info_entry();

// --- the data image (level_tables.cpp) ---
void add_world_data(Cart& c);
void add_actor_data(Cart& c);
void creature_constants(Cart& c);  // the creatures' steering (level_actors.cpp)

// --- the player (level_player.cpp) ---
void add_player_data(Cart& c);

// --- HUD images (level_images.cpp) ---
void add_hud_images(Cart& c);

}  // namespace testcart::level
