// The records and game data of the cut-scene player: the guest words that the routines of game/frontend/cutscene.h read
// and write.
#pragma once

#include <cstdint>

#include "game/records/world/world.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::frontend {

using guest::Field;
using guest::Global;
using guest::Guest;

// The one sequence; cutscene_current points at it.
struct CutsceneSequence {
  static constexpr Field<uint32_t> handle{0x00};       // MemHandle of the CutsceneData, 0 none
  static constexpr Field<uint32_t> data{0x04};         // the handle's data, 0 none
  static constexpr Field<uint32_t> camera_view{0x08};  // last View given to cutscene_camera_apply while playing
  static constexpr Field<uint32_t> ref_object{0x0C};   // Actor that carries the camera rig (flag bit 0)
  static constexpr Field<float> time{0x10};
  static constexpr Field<float> prev_time{0x14};  // time before the last advance
  static constexpr Field<float> first_time{0x18};
  static constexpr Field<float> last_time{0x1C};
  static constexpr Field<float> window_start{0x20};  // camera window, 0 ..
  static constexpr Field<float> window_end{0x24};    // .. the sum of the shots' durations
  static constexpr Field<int32_t> playing{0x28};
  static constexpr Field<int32_t> reserved{0x2C};
  static constexpr Field<uint32_t> flags{0x30};    // kCutsceneRelative* bits
  static constexpr Field<float> bar_aspect{0x34};  // picture aspect kept free of the bars
  static constexpr Field<float> far_distance{0x38};
  static constexpr Field<int32_t> req_level{0x3C};  // -1 none
  static constexpr Field<int32_t> req_row{0x40};    // -1 none
  static constexpr Field<int32_t> hold_ambience{0x44};
  static constexpr Field<int32_t> hold_music{0x48};
  static constexpr uint32_t size = 0x4C;
};
static_assert(CutsceneSequence::hold_music.end() == CutsceneSequence::size);

inline constexpr uint32_t kCutsceneRelativeToObject = 0x1;
inline constexpr uint32_t kCutsceneRelativeToPlayer = 0x2;

// A row of the level's cut-scene table (ROM data).
struct CutsceneEntry {
  static constexpr Field<int32_t> level{0x00};   // level in which the sequence plays
  static constexpr Field<int32_t> key{0x04};     // matched against PlacementEvent +0x04
  static constexpr Field<int32_t> id{0x08};      // matched by cutscene_start
  static constexpr Field<uint32_t> flags{0x0C};  // 0: cutscene_start also requests the level
  static constexpr Field<float> far_distance{0x38};
  static constexpr Field<float> bar_aspect{0x3C};
  static constexpr Field<int32_t> hold_ambience{0x40};
  static constexpr Field<int32_t> hold_music{0x44};
  static constexpr uint32_t size = 0x48;
};
static_assert(CutsceneEntry::hold_music.end() == CutsceneEntry::size);

// The World's words that reach the table: +0x68 an OffsetBlock (entry 0 the
// rows, entry i + 1 row i's stored sequence) over the data area in the ROM at
// +0x28.
inline constexpr Field<uint32_t> kCutsceneTable = world::World::sub17_table;
inline constexpr Field<uint32_t> kCutsceneTableRom = world::World::rom_sub17;

// Entries of CutsceneData (and of a stored sequence), in this order.
enum CutsceneDataEntry : int32_t { kDataShots = 0, kDataOverlay = 1, kDataEvents = 2, kDataFov = 3, kDataEntries = 4 };
// Entries of an expanded shot.
enum CutsceneShotEntry : int32_t { kShotPosition = 0, kShotTarget = 1, kShotFlags = 2, kShotEntries = 3 };
// Entries of a stored shot.
enum StoredShotEntry : int32_t {
  kStoredPositions = 0,
  kStoredPositionTimes = 1,
  kStoredTargets = 2,
  kStoredTargetTimes = 3,
  kStoredFlags = 4,
  kStoredEntries = 5
};

struct CutsceneShotFlags {
  static constexpr Field<uint32_t> position_still{0x00};
  static constexpr Field<uint32_t> target_still{0x04};
  static constexpr uint32_t size = 0x08;
};

// One key of a camera curve: a natural cubic spline through the points, by arc length.
struct SplineKey {
  static constexpr uint32_t point = 0x00;  // Vec3
  static constexpr uint32_t d2 = 0x0C;     // Vec3: second derivatives by arc length
  static constexpr Field<float> s{0x18};   // arc length from the first key
  static constexpr Field<float> t{0x1C};   // time from the shot's start
  static constexpr Field<float> reserved{0x20};
  static constexpr uint32_t size = 0x24;
};
static_assert(SplineKey::reserved.end() == SplineKey::size);

struct CutsceneOverlayKey {
  static constexpr uint32_t colour = 0x00;  // Vec3, before scaling to bytes
  static constexpr Field<float> alpha{0x0C};
  static constexpr Field<float> time{0x10};
  static constexpr uint32_t size = 0x14;
};

struct CutsceneEvent {
  static constexpr Field<float> time{0x00};
  static constexpr Field<int32_t> list{0x04};   // 0 World +0x1048's table, kEventFired, else +0x104C's
  static constexpr Field<int32_t> index{0x08};  // PlacementEvent of that table
  static constexpr uint32_t size = 0x0C;
};
inline constexpr int32_t kEventFired = -1;

struct CutsceneFovKey {
  static constexpr Field<float> value{0x00};
  static constexpr Field<float> time{0x04};
  static constexpr uint32_t size = 0x08;
};

// Sizes of the expansion.
inline constexpr uint32_t kExpandedShotHeader = 24;  // an OffsetBlock header of 3 entries
inline constexpr uint32_t kExpandedDataHeader = 24;  // ... of 4 entries
inline constexpr uint32_t kScratchHeader = 16;       // the scratch array's MemHandle word and padding

// Resource flags and heap flags of the player's fetches and scratch arrays.
inline constexpr uint32_t kCutsceneLoadFlags = 19;

// The player's globals.
namespace words {

inline constexpr Global<uint32_t> current{0x800B32C0};        // the CutsceneSequence; set by the data image
inline constexpr Global<int32_t> ready{0x800B32C4};           // 1 once the record was reset
inline constexpr Global<int32_t> enabled{0x800B32C8};         // requests accepted while non-zero
inline constexpr Global<int32_t> bars_forced{0x800B32D4};     // bars drawn with nothing playing
inline constexpr Global<int32_t> stop_respawn{0x800B32D8};    // start point for the first player at stop
inline constexpr Global<int32_t> stop_level_end{0x800B32DC};  // level complete at stop
inline constexpr Global<float> overlay_alpha{0x800B32E0};     // read by the results screen
inline constexpr Global<int32_t> last_frame{0x800B32E4};      // frame_counter of the last step that ran
inline constexpr Global<int32_t> event_flush{0x800AC9B0};     // non-zero: event handlers skip their effects
}  // namespace words

// Constants of the game's data image.
namespace data {

// The player.
inline constexpr Global<float> respawn_fade{0x800AA680};  // View fade level after the respawn at stop
inline constexpr Global<float> level_end_fade{0x800AA684};
inline constexpr Global<uint32_t> table_name_tag{0x800AA688};
inline constexpr Global<float> bar_aspect_first_step{0x800AA720};
inline constexpr Global<float> step_rate{0x800AA724};  // time per frame_step, cutscene_step
inline constexpr Global<float> bar_aspect_init{0x800AA730};
inline constexpr Global<float> advance_rate{0x800AA738};  // the same for cutscene_advance_time
// The curves.
inline constexpr Global<float> curve_k1{0x800AA690};
inline constexpr Global<float> curve_k2{0x800AA694};
inline constexpr Global<float> curve_k3{0x800AA698};
inline constexpr Global<float> first_target_x{0x800AA72C};  // x of cutscene_first_target with nothing playing
inline constexpr Global<float> bend_k{0x800AA73C};
inline constexpr Global<float> lerp_k{0x800AA740};
inline constexpr Global<uint32_t> scratch_name_tag{0x800AA758};
inline constexpr Global<float> degenerate_diag{0x800AA76C};
inline constexpr Global<float> degenerate_step{0x800AA770};
inline constexpr Global<float> spline_k6{0x800AA774};
// The camera.
inline constexpr Global<float> point_scale{0x800AA6A0};
inline constexpr Global<float> object_heading_offset{0x800AA6A4};
inline constexpr Global<float> player_heading_offset{0x800AA6A8};
inline constexpr Global<float> fov_default{0x800AA714};
inline constexpr Global<float> fov_c1{0x800AA718};
inline constexpr Global<float> fov_c2{0x800AA71C};
inline constexpr Global<float> far_factor{0x800AA734};
inline constexpr Global<float> fov_at_default{0x800AA748};
inline constexpr Global<float> fov_at_c1{0x800AA74C};
inline constexpr Global<float> fov_at_c2{0x800AA750};
// The overlay and the bars.
inline constexpr Global<float> colour_blend_c{0x800AA69C};
inline constexpr Global<float> bar_factor_initial{0x800AA6AC};
inline constexpr Global<float> bar_share{0x800AA6B0};  // of the free height, per bar
inline constexpr Global<float> bar_slide_time{0x800AA6B4};
inline constexpr Global<float> bar_factor_in{0x800AA6B8};
inline constexpr Global<float> bar_factor_out{0x800AA6BC};
inline constexpr Global<float> view_alpha_blend_c{0x800AA6EC};
inline constexpr Global<float> red_scale{0x800AA6F0};
inline constexpr Global<float> green_scale{0x800AA6F8};
inline constexpr Global<float> blue_scale{0x800AA700};
inline constexpr Global<float> alpha_scale{0x800AA708};
inline constexpr Global<float> overlay_alpha_base{0x800AA710};
inline constexpr Global<float> alpha_at_blend_c{0x800AA744};
}  // namespace data

// The sequence record.
inline uint32_t sequence(const Guest& g) { return words::current.get(g); }

}  // namespace game::frontend
