// Values of the game's data image that the objects' frame update, per-object
// update, event handlers and motion read, and the game data tables they walk.
// Each routine reads its own copy, so two steps doing the same thing may use
// different addresses.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"

namespace game::player::object_update_data {

using guest::Field;
using guest::Global;

// --- motion ---
inline constexpr Global<float> sway_full_strength{0x800A8FC0};
inline constexpr Global<float> sway_up_1{0x800A8FC4};
inline constexpr Global<float> sway_up_2{0x800A8FC8};
inline constexpr Global<float> flight_clock_factor{0x800A8FCC};
inline constexpr Global<float> flight_progress_rate{0x800A8FD4};
inline constexpr Global<float> flight_progress_max{0x800A8FD8};
inline constexpr Global<float> flight_lerp_until{0x800A8FDC};
inline constexpr Global<float> flight_lerp_factor{0x800A8FE0};
inline constexpr Global<float> flight_arc_1{0x800A8FE4};
inline constexpr Global<float> flight_arc_2_until{0x800A8FE8};
inline constexpr Global<float> flight_arc_2{0x800A8FEC};
inline constexpr Global<float> flight_sink{0x800A8FF0};
inline constexpr Global<float> flight_size_k1{0x800A8FF4};
inline constexpr Global<float> flight_size_add{0x800A8FF8};
inline constexpr Global<float> flight_size_k2{0x800A8FFC};
inline constexpr Global<float> flight_size_max{0x800A9000};
inline constexpr Global<float> flight_lift_until{0x800A9004};
inline constexpr Global<float> flight_lift_factor{0x800A9008};
inline constexpr Global<float> flight_snap_distance{0x800A900C};
inline constexpr Global<float> flight_snap_progress{0x800A9010};
inline constexpr Global<float> flight_snap_up{0x800A9014};
inline constexpr Global<float> flight_angle_until{0x800A9018};
inline constexpr Global<float> flight_angle_y{0x800A901C};
inline constexpr Global<float> flight_angle_rate_y{0x800A9020};
inline constexpr Global<float> approach_distance{0x800A9024};   // types 102, 103
inline constexpr Global<float> sound_clock_factor{0x800A9028};  // type 2124
inline constexpr Global<float> sound_period{0x800A902C};

// --- object_update ---
inline constexpr Global<float> stick_life_factor{0x800A9038};
inline constexpr Global<float> light_on_2064{0x800A903C};
inline constexpr Global<float> light_on_2068{0x800A9040};
inline constexpr Global<float> pickup_reach{0x800A9054};  // added to the player's collision radius
inline constexpr Global<float> frame_pos_factor{0x800A9058};
inline constexpr Global<float> additive_size_factor{0x800A905C};
inline constexpr Global<float> additive_limit_xy{0x800A9060};
inline constexpr Global<float> additive_limit_z{0x800A9064};
inline constexpr Global<float> proportional_limit_xy{0x800A9068};
inline constexpr Global<float> proportional_limit_z{0x800A906C};
inline constexpr Global<float> sweep_speed2{0x800A9070};  // squared speed below which the weightless skip the sweep

// The constants of one drop: `life` factor and angle x of type 2124, `life`
// factor of the others, the gravity it gives.
struct DropConstants {
  Global<float> life_2124, angle_2124, life_other, gravity;
};
inline constexpr DropConstants drop_release{{0x800A9044}, {0x800A9048}, {0x800A904C}, {0x800A9050}};
inline constexpr DropConstants drop_kind0{{0x800A9074}, {0x800A9078}, {0x800A907C}, {0x800A908C}};
inline constexpr DropConstants drop_non_actor{{0x800A9080}, {0x800A9084}, {0x800A9088}, {0x800A908C}};
inline constexpr DropConstants drop_routine{{0x800A9360}, {0x800A9364}, {0x800A9368}, {0x800A936C}};

// --- event handlers ---
inline constexpr Global<float> eye_band_factor{0x800A9148};   // of the eye height
inline constexpr Global<float> view_cone_factor{0x800A914C};  // of the View's float +0x58

// --- frame update ---
inline constexpr Global<float> proximity_clock_factor{0x800A9338};
inline constexpr Global<float> proximity_max_age{0x800A933C};
inline constexpr Global<float> proximity_creature_reach2{0x800A9320};
inline constexpr Global<float> proximity_player_reach2{0x800A9324};
inline constexpr Global<float> contact_reach2{0x800A9328};
inline constexpr Global<float> contact_clock_factor{0x800A932C};
inline constexpr Global<float> contact_max_age{0x800A9330};
inline constexpr Global<float> light_radius_per_alpha{0x800A9334};
inline constexpr Global<float> proximity_routine_clock_factor{0x800A9370};
inline constexpr Global<float> proximity_routine_max_age{0x800A9374};
inline constexpr Global<float> contact_players_reach2{0x800A9378};
inline constexpr Global<float> contact_spread_reach2{0x800A937C};

// ObjectPickupTable: three 16-byte entries of game data.
inline constexpr uint32_t kPickupTable = 0x800B0D10;
inline constexpr uint32_t kPickupEntries = 3;
struct PickupEntry {
  static constexpr Field<uint16_t> type_id{0x04};
  static constexpr Field<uint32_t> callback{0x0C};  // guest code: (Player, entry) -> non-zero taken
  static constexpr uint32_t size = 16;
};

// ObjectEventTable (ObjectType +0x14): 14 events.
struct ObjectEventTable {
  static constexpr uint32_t args = 0x00;      // two words per event
  static constexpr uint32_t children = 0x70;  // u16 type id per event, kNone
  static constexpr uint32_t messages = 0x8C;  // u16 message id per event, kNone
  static constexpr uint32_t sounds = 0xA8;    // u16 sound id per event, kNone
  static constexpr uint32_t kEvents = 14;
  static constexpr uint16_t kNone = 0xFFFF;
};
static_assert(ObjectEventTable::args + 8 * ObjectEventTable::kEvents == ObjectEventTable::children);
static_assert(ObjectEventTable::children + 2 * ObjectEventTable::kEvents == ObjectEventTable::messages);
static_assert(ObjectEventTable::messages + 2 * ObjectEventTable::kEvents == ObjectEventTable::sounds);

// Event indices.
inline constexpr uint32_t kEventWater = 2, kEventHitAll = 5, kEventExpire = 10, kEventTick = 11;
inline constexpr uint32_t kEventInWaterStep = 2;  // expiry and tick in water: + 2

}  // namespace game::player::object_update_data
