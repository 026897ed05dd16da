// The pieces the level's builder puts together (tools/testcart/level*.cpp):
// each returns the stored bytes of one entry of the game's data, or writes
// the data image's records of one subsystem.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/records/actor/actor_init.h"
#include "tools/levelkit/blocks.h"
#include "tools/levelkit/clip.h"
#include "tools/levelkit/mesh.h"
#include "tools/levelkit/model.h"
#include "tools/testcart/cart.h"
#include "tools/testcart/level.h"
#include "tools/testcart/state_tables.h"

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
// Further placements of a cell, after the first level's own: first-form
// (compact) and second-form model instances, and light placements.
struct CellPlacements {
  std::vector<Record> compact, instances, lights;
};
using CellExtras = std::vector<CellPlacements>;  // by cell; missing cells have none
// A world item of a cell: its type and descriptor, where it lies (x, z on
// the floor) and its persistence index.
Record item_placement(uint16_t type_index, uint16_t descriptor, std::array<float, 2> at, uint16_t persist_index);
// The cell data with these world items, each in the cell that holds it, in
// place of the first level's pickup, and the extra placements.
Blob cell_data_entry(const std::vector<Record>& items, const CellExtras& extra = {});
// The same with the first level's pickup.
Blob cell_data_entry(const CellExtras& extra = {});
// A level's container on the level's ground (its info, collision, cells),
// with its own placements and placement events.
Blob level_container(const Blob& placements, const Blob& events);
// The same with its own cell data (cell_data_entry with its world items).
Blob level_container(const Blob& placements, const Blob& events, const Blob& cells);
// The ground's visual model of cell c (its type data: header, model).
levelkit::ModelSpec ground_model(uint32_t cell);

// --- models and clips (level_models.cpp) ---
// One type's data (an entry of the type data area): the 24-byte header
// {bank, model, clip table, event points} and what it names.
Blob actor_type_data(TypeIndex type);
// The same with its model's parts changed by edit (materials, texture coordinates).
Blob actor_type_data(TypeIndex type, const std::function<void(levelkit::ModelSpec&)>& edit);
// The creature's type data with more clips (id, frames) that move nothing.
Blob creature_type_data_with(const std::vector<std::pair<int32_t, uint16_t>>& still_clips);
// The creature's model whose clip `clip` (a still one of `frames`) sends
// these messages at its frames.
Blob creature_type_data_sending(int32_t clip, uint16_t frames, const std::vector<levelkit::EventSpec>& events);
Blob scenery_type_data(uint32_t cell);

// --- actors and events (level_actors.cpp) ---
// The stored record of descriptor d.
Blob descriptor_record(DescriptorIndex d);
// The same as fields to change, for another descriptor made from it.
Record descriptor_fields(DescriptorIndex d);
Blob placements_entry();
// One placement of a level's actor array: its type (index and id), its
// descriptor, where it stands (x, z; y is the floor's) and the low byte of
// its actor flags.
struct Placement {
  uint16_t type_index, type_id, descriptor;
  std::array<float, 2> at;
  uint8_t flags = 0;
  uint8_t route = game::actor::kNoRouteId;  // the level's point set the actor's path starts on
};
// A level's placements entry (entry 3 of its container), the player first.
Blob placements_block(const std::vector<Placement>& placements);
// A placement event of a level: who may fire it (the trigger mask), the
// actor slot its action names, its type and action (handler), its
// category-3 persistence bit and its scene value.
Record placement_event(int32_t level, uint32_t mask, uint16_t actor_slot, uint8_t type, uint8_t handler,
                       uint8_t persist_bit, uint16_t scene_value = 0);
// The id-linked events of a level's exit on the level's ground: the exit
// area plays end cut-scene `cutscene`, whose timed event asks for the
// level's end (the end request event at end_request_event_index()).
std::vector<std::pair<int32_t, Record>> exit_events(int32_t level, uint16_t cutscene);
// A level's end cut-scene looking down at the exit, as row `id` of level
// `level`; returns its row.
uint16_t add_end_cutscene(Cart& c, int32_t level, uint16_t id);
// A level's events entry: the events linked to actors (keyed by slot) and
// those linked to ids (areas, cut-scenes), each sorted by its key.
Blob events_block(const std::vector<std::pair<int32_t, Record>>& by_actor,
                  const std::vector<std::pair<int32_t, Record>>& by_id);
// The floor's height under (x, z) of the level's ground.
float floor_at(std::array<float, 2> at);
Blob events_entry();
void add_start_points(Cart& c);
// A start point on the level's ground at (x, z), in level `level`.
Blob start_point(std::array<float, 2> at, float heading, int32_t level);
// A level's block of the persistence store on the level's ground; the
// actor slots listed start with their bit set.
Blob persistence(const std::vector<uint32_t>& actors_set = {});
Blob level_info_entry();

// --- the data image (level_tables.cpp) ---
// A state table at its fixed address (or in the arena when at is 0): the
// 32-byte header (naming the table searched after it, 0 none) and the
// rows, ended by id -1; returns its address.
uint32_t state_table(Cart& c, uint32_t at, const std::vector<StateRow>& rows, uint32_t next = 0);
// The set-up record of descriptor kind `kind`: its first word the set-up callback.
void kind_setup(Cart& c, int32_t kind, uint32_t setup);
// The handler table of placement-event type `type`: by action, {actor handler, event handler}.
void event_table(Cart& c, uint8_t type, const std::vector<std::pair<uint32_t, uint32_t>>& rows);
void add_world_data(Cart& c);
void add_actor_data(Cart& c);
void creature_constants(Cart& c);        // the creatures' steering (level_actors.cpp)
void creature_death_constants(Cart& c);  // their death and vanishing (level_actors.cpp)

// --- the player (level_player.cpp) ---
void add_player_data(Cart& c);

// --- HUD images (level_images.cpp) ---
void add_hud_images(Cart& c);

}  // namespace testcart::level
