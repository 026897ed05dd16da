// World: the running level's one record (0x18EC bytes at 0x800C4A80, GameState
// +0x320). Boot fills the main container's fields once; every level start
// releases and reloads the level's. Everything here is plain guest data read
// and written in place; the sub-records named by offset (MatrixPool, ObjectPool,
// the two PoolHeaders, the DynLight list) belong to their own headers.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"

namespace game::world {

using guest::ArrayField;
using guest::Field;

// One of the 32 event timer nodes: on the running or the free list.
struct EventTimer {
  static constexpr Field<uint32_t> prev{0x00};
  static constexpr Field<uint32_t> next{0x04};
  static constexpr Field<uint32_t> event{0x08};   // PlacementEvent to raise
  static constexpr Field<float> remaining{0x0C};  // frame-step units
  static constexpr uint32_t size = 0x10;
};

// One loaded cell of the streaming grid.
struct LoadedCell {
  static constexpr Field<uint32_t> data{0x00};  // MemHandle of the cell's data
  static constexpr Field<uint32_t> cell{0x04};  // its 20-byte cell record
  static constexpr uint32_t size = 0x08;
};

// The current level's record (World::level_info), fields read elsewhere.
struct LevelInfo {
  static constexpr Field<float> unit{0x00};  // level units per step of a first-form instance placement
  static constexpr guest::ArrayField<int8_t, 3> light_direction{0x11};  // default light of models no volume lights
  static constexpr Field<int16_t> backdrop_index{0x14};                 // in the backdrop table, -1 none
};

struct World {
  static constexpr uint32_t base = 0x800C4A80;

  // Level state. level_building: 1 from the start of level start until the
  // actors and the kind-13 list are in place; while set, actor_set_state only
  // records the requested id.
  static constexpr Field<int32_t> level_building{0x00};
  static constexpr Field<int32_t> level_running{0x04};      // 1 once level start is complete
  static constexpr Field<int32_t> persist_fresh{0x08};      // 1 after world_reload_data
  static constexpr Field<int32_t> level_order_index{0x0C};  // -1..17

  // ROM addresses of sub-containers (main entry numbers; "level" = level container).
  static constexpr Field<uint32_t> rom_level_directory{0x10};  // main 5
  static constexpr Field<uint32_t> rom_textures{0x14};         // main 3
  static constexpr Field<uint32_t> rom_type_data{0x18};        // main 0
  static constexpr Field<uint32_t> rom_level_resources{0x1C};  // main 8
  static constexpr Field<uint32_t> rom_level_images{0x20};     // main 15
  static constexpr Field<uint32_t> rom_cell_data{0x24};        // level 5
  static constexpr Field<uint32_t> rom_sub17{0x28};            // main 17
  static constexpr Field<uint32_t> rom_sub18{0x2C};            // main 18: base of the backdrop table's offsets
  static constexpr Field<uint32_t> rom_persist{0x30};          // main 6, re-read by world_reload_data
  static constexpr Field<uint32_t> persist_size{0x34};

  // Kept offset tables (tables) and data pointers of loaded entries (data).
  static constexpr Field<uint32_t> level_directory_table{0x38};  // word 0: number of levels
  static constexpr Field<uint32_t> textures_table{0x3C};
  static constexpr Field<uint32_t> type_data_table{0x40};
  static constexpr Field<uint32_t> descriptors{0x44};  // OffsetBlock: entry i = descriptor of placement type i
  static constexpr Field<uint32_t> level_resources_table{0x48};
  static constexpr Field<uint32_t> level_images_table{0x4C};
  static constexpr Field<uint32_t> level_table{0x50};  // the level container's own offset table
  static constexpr Field<uint32_t> cell_data_table{0x54};
  static constexpr Field<uint32_t> cell_grid{0x58};     // level 4
  static constexpr Field<uint32_t> collision{0x5C};     // level 1, rebuilt on load
  static constexpr Field<uint32_t> start_points{0x60};  // main 7
  static constexpr Field<uint32_t> model_table{0x64};   // main 10
  static constexpr Field<uint32_t> sub17_table{0x68};
  static constexpr Field<uint32_t> point_sets{0x6C};          // level 2
  static constexpr Field<uint32_t> backdrop_table{0x70};      // OffsetBlock of backdrop images, from rom_sub18
  static constexpr Field<uint32_t> persist_store{0x74};       // main 6
  static constexpr Field<uint32_t> type_ids{0x78};            // main 2: count +4, u16 ids from +8
  static constexpr Field<uint32_t> level_resource_ids{0x7C};  // main 9: sorted s32
  static constexpr Field<uint32_t> level_image_ids{0x80};     // main 16: sorted s32
  static constexpr Field<uint32_t> light_data{0x84};          // main 11: fixed-stride table
  static constexpr Field<uint32_t> rumble_envelopes{0x88};    // main 12
  static constexpr Field<uint32_t> rumble_trigger_ids{0x8C};  // main 14
  static constexpr Field<uint32_t> rumble_triggers{0x90};     // main 13

  // MemHandles: the level's are released by level_teardown.
  static constexpr Field<uint32_t> object_types_handle{0x94};  // main 4
  static constexpr Field<uint32_t> level_table_handle{0x98};
  static constexpr Field<uint32_t> collision_handle{0x9C};        // level 1
  static constexpr Field<uint32_t> cell_grid_handle{0xA0};        // level 4
  static constexpr Field<uint32_t> cell_data_table_handle{0xA4};  // level 5
  static constexpr Field<uint32_t> level_info_handle{0xA8};       // level 0
  static constexpr Field<uint32_t> backdrop_handle{0xAC};         // level 6
  static constexpr Field<uint32_t> actor_array_handle{0xB0};      // level 3
  static constexpr Field<uint32_t> events_handle{0xB4};           // level 7
  static constexpr Field<uint32_t> matrix_pool_handle{0xC8};
  static constexpr Field<uint32_t> point_sets_handle{0xD0};  // level 2
  static constexpr Field<uint32_t> persist_handle{0xD4};     // main 6

  static constexpr uint32_t matrix_pool = 0xDC;  // MatrixPool, 16 bytes

  // Actors. An Actor address p is in the array when actors <= p <= actors +
  // (actor_count - 1) * 872, compared unsigned; its slot is (p - actors) / 872.
  static constexpr Field<uint32_t> actors{0xEC};
  static constexpr Field<int32_t> first_non_player{0xF0};  // = player placements at the head
  static constexpr Field<int32_t> actor_count{0xF4};
  static constexpr ArrayField<uint32_t, 32> kind13_actors{0xF8};  // array order, rest 0
  static constexpr Field<uint32_t> radar_target{0x178};           // first kind-13 actor with sub-id 0, or 0

  // Per-frame lists, rebuilt every frame; each count follows its array.
  static constexpr ArrayField<uint32_t, 512> collidable{0x17C};
  static constexpr Field<int32_t> collidable_count{0x97C};
  static constexpr ArrayField<uint32_t, 128> live_creatures{0x980};
  static constexpr Field<int32_t> live_creature_count{0xB80};
  static constexpr ArrayField<uint32_t, 64> ticked_instances{0xB84};
  static constexpr Field<int32_t> ticked_instance_count{0xC84};
  static constexpr ArrayField<uint32_t, 128> frame_actors{0xC88};
  static constexpr Field<int32_t> frame_actor_count{0xE88};
  static constexpr ArrayField<uint32_t, 32> creatures{0xE8C};  // descriptor kinds 1 and 12
  static constexpr Field<int32_t> creature_count{0xF0C};
  static constexpr Field<int32_t> creatures_not_targets{0xF10};  // of them, type id not 7300
  static constexpr Field<int32_t> creature_round_robin{0xF14};   // kept across frames
  static constexpr ArrayField<uint32_t, 32> triggers{0xF18};
  static constexpr Field<int32_t> trigger_count{0xF98};
  static constexpr ArrayField<uint32_t, 2> kind5_actors{0xF9C};
  static constexpr Field<int32_t> kind5_count{0xFA4};
  static constexpr ArrayField<uint32_t, 2> kind5_actors_b{0xFA8};
  static constexpr Field<int32_t> kind5_count_b{0xFB0};
  static constexpr Field<int32_t> sorted_draw_count{0xFB4};
  static constexpr ArrayField<uint32_t, 32> sorted_draw{0xFB8};

  // Placement events, linked by level_events_link.
  static constexpr Field<int32_t> actor_event_count{0x1038};
  static constexpr Field<int32_t> id_event_count{0x103C};
  static constexpr Field<uint32_t> actor_event_keys{0x1040};  // sorted s32 actor slot indices
  static constexpr Field<uint32_t> id_event_keys{0x1044};     // sorted s32 (u16 ids)
  static constexpr Field<uint32_t> actor_events{0x1048};      // PlacementEvents in key order
  static constexpr Field<uint32_t> id_events{0x104C};
  static constexpr uint32_t running_timers = 0x1050;  // ListHeader, links at node +0, +4
  static constexpr uint32_t free_timers = 0x1064;     // ListHeader
  static constexpr ArrayField<uint32_t, 32, EventTimer::size> timers{0x1078};

  // Cells.
  static constexpr Field<int32_t> loaded_cell_count{0x1278};
  static constexpr ArrayField<uint32_t, 128, LoadedCell::size> loaded_cells{0x127C};

  // Pools (records of their own owners).
  static constexpr uint32_t object_pool = 0x167C;  // ObjectPool
  static constexpr uint32_t item_pool = 0x16EC;    // PoolHeader of world items
  static constexpr uint32_t actor_pool = 0x171C;   // PoolHeader of spawned actors
  static constexpr Field<uint32_t> actor_pool_active{
      0x1738};  // its active list's head; next links at PooledActor::next

  // Level values.
  static constexpr Field<uint32_t> level_info{0x174C};  // level 0 data
  static constexpr ArrayField<int16_t, 3> light_direction{0x1750};
  static constexpr Field<uint32_t> sorted_item_defs{0x1758};  // level 6 data + 8: 44-byte plane kinds
  static constexpr Field<int32_t> sorted_item_count{0x175C};  // word +4 of level 6 data
  static constexpr Field<float> spin_angle{0x1760};
  static constexpr ArrayField<float, 4> spin_quat{0x1764};  // x, y, z, w
  static constexpr Field<int32_t> level_id{0x1774};         // -1 before the first level
  static constexpr Field<uint32_t> level_variant{0x1778};   // 0..17
  static constexpr Field<uint32_t> previous_episode{0x177C};
  static constexpr Field<uint32_t> episode{0x1780};  // 1..5, 0 for a code not in the table
  static constexpr Field<uint32_t> stage{0x1784};    // 1..4, 0 likewise
  static constexpr Field<float> instance_tick_accumulator{0x1788};
  static constexpr uint32_t dyn_lights = 0x178C;  // DynLight list

  // Level transitions.
  static constexpr Field<int32_t> transition_kind{0x1858};   // row of the 8-byte table at kTransitionTable
  static constexpr Field<int32_t> transition_state{0x185C};  // 0 none, 1 leaving, 2 arriving, 3 restart
  static constexpr Field<float> transition_timer{0x1860};
  static constexpr Field<int32_t> use_stored_start{0x1864};
  static constexpr uint32_t stored_start = 0x1868;  // a 20-byte start-point record
  static constexpr ArrayField<float, 3> stored_start_position{0x1868};
  static constexpr Field<float> stored_start_heading{0x1874};  // wrapped on use
  static constexpr Field<int16_t> stored_start_level{0x1878};
  static constexpr Field<uint16_t> stored_start_word{0x187A};  // copied into the player placement's +0x20
  static constexpr Field<uint32_t> destination_key{0x187C};    // a level code 10000..14200, or 500
  static constexpr Field<uint32_t> requested_key{0x1880};
  static constexpr Field<int32_t> return_flag{0x1884};  // 1: the next exit returns through return_key (players)
  static constexpr Field<int32_t> return_key{0x1888};   // the entry key remembered on leaving
  static constexpr Field<int32_t> target_strength_total{0x188C};  // type-7300 actors
  static constexpr Field<int32_t> target_strength_left{0x1890};
  static constexpr Field<float> target_meter_ratio{0x189C};  // remaining over total
  static constexpr Field<float> target_meter_k1{0x18A0};
  static constexpr Field<float> target_meter_k2{0x18A4};
  static constexpr Field<int32_t> kind12_count{0x18B0};  // non-player actors of descriptor kind 12
  // The count's low byte (a byte of the word, not a field of its own), copied to every Player +0x1585.
  static constexpr Field<uint8_t> kind12_count_low{0x18B3};
  static constexpr uint32_t type_6200 = 0x18B4;  // 28-byte record; its +8 word 0 when absent
  static constexpr uint32_t type_6202 = 0x18D0;
  static constexpr uint32_t size = 0x18EC;

  static constexpr uint32_t at(uint32_t off) { return base + off; }
};
static_assert(World::kind13_actors.end() == World::radar_target.off);
static_assert(World::collidable.end() == World::collidable_count.off);
static_assert(World::live_creatures.end() == World::live_creature_count.off);
static_assert(World::ticked_instances.end() == World::ticked_instance_count.off);
static_assert(World::frame_actors.end() == World::frame_actor_count.off);
static_assert(World::creatures.end() == World::creature_count.off);
static_assert(World::triggers.end() == World::trigger_count.off);
static_assert(World::kind5_actors.end() == World::kind5_count.off);
static_assert(World::kind5_actors_b.end() == World::kind5_count_b.off);
static_assert(World::sorted_draw.end() == World::actor_event_count.off);
static_assert(World::timers.off + World::timers.count * EventTimer::size == World::loaded_cell_count.off);
static_assert(World::loaded_cells.off + World::loaded_cells.count * LoadedCell::size == World::object_pool);
static_assert(World::actor_pool + 0x1C == World::actor_pool_active.off);
static_assert(World::stored_start + 20 == World::destination_key.off);
static_assert(World::type_6202 + 28 == World::size);
static_assert(World::kind12_count.off + 3 == World::kind12_count_low.off);

inline constexpr uint32_t kTransitionTable = 0x800AB680;  // 8-byte rows {float duration, colour r, g, b}

// Fields of the World that other subsystems name by address.
namespace words {

inline constexpr guest::Global<int32_t> level_building = guest::global(World::base, World::level_building);
}  // namespace words

}  // namespace game::world
