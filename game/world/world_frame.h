// The World's once-per-frame driver and what it builds: the transition
// state machine, the per-frame actor and cell lists, the queries over them
// and the frame steps (world_update.cpp, actor_lists.cpp, frame_steps.cpp).
// The level lifecycle and the spawn pools call the typed forms below.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "game/world/world.h"

namespace game::world {

using guest::Global;

// One row of the transition table (game data at kTransitionTable), by kind.
struct TransitionKind {
  static constexpr guest::Field<float> duration{0x0};  // frame-step units; 0 no fade
  static constexpr guest::Field<uint8_t> red{0x4};
  static constexpr guest::Field<uint8_t> green{0x5};
  static constexpr guest::Field<uint8_t> blue{0x6};
  static constexpr uint32_t size = 8;
};

// The target meter's parameters (the target level set-up passes World +0x1894).
struct TargetMeterParams {
  static constexpr guest::Field<float> ratio{0x08};  // remaining over total strength
  static constexpr guest::Field<float> k1{0x0C};
  static constexpr guest::Field<float> k2{0x10};
};
inline constexpr uint32_t kWorldTargetMeterParams = 0x1894;
static_assert(kWorldTargetMeterParams + TargetMeterParams::ratio.off == World::target_meter_ratio.off);
static_assert(kWorldTargetMeterParams + TargetMeterParams::k2.off == World::target_meter_k2.off);

// Key pair of the sorts.
struct KeyPair {
  static constexpr guest::Field<uint32_t> value{0x0};
  static constexpr guest::Field<float> key{0x4};
  static constexpr uint32_t size = 8;
};

inline constexpr uint32_t kTargetMeterKey = 500;  // destination key of the target levels
inline constexpr int32_t kVariantTries = 17;      // variant indices 0..16 are tried
inline constexpr int8_t kLastTriedVariant = 16;   // the stepped variant byte wraps to 0 from here up

namespace frame_words {
// This frame's shared level-geometry sub-list; 0 until the first View builds it.
inline constexpr Global<uint32_t> shared_geometry_list{0x800AB560};
// 1 while the last destination key was kTargetMeterKey: the HUD shows the target meter.
inline constexpr Global<int32_t> target_meter_shown{0x800AB550};
}  // namespace frame_words

// Game data read by the frame steps.
namespace frame_data {
inline constexpr Global<float> kSpinRate{0x800A747C};
inline constexpr Global<float> kSpinFactor{0x800A7480};
inline constexpr Global<float> kFadeAlpha{0x800A75E0};      // alpha at the full duration
inline constexpr Global<float> kTargetWeight{0x800A7608};   // a target counts while max hit points x K < hit points
inline constexpr Global<float> kTargetMeterK1{0x800A760C};
inline constexpr Global<float> kTargetMeterK2{0x800A7610};
}  // namespace frame_data

// Per-frame lists (actor_lists.cpp).
void world_actor_register(guest::Guest& g, uint32_t world, uint32_t actor);
void world_frame_lists_clear(guest::Guest& g, uint32_t world);
// Slot of an Actor in the World's actor array, or -1 for an address outside
// it (pooled and player actors).
int32_t world_actor_slot(guest::Guest& g, uint32_t world, uint32_t actor);
void world_cells_release(guest::Guest& g, uint32_t world);
int32_t world_type7300_total(guest::Guest& g, uint32_t world);
// The hit points of every target actor of the array above its share (max hit points x k) of them.
int32_t targets_strength(guest::Guest& g, uint32_t world, float k);
void world_actors_release_flagged(guest::Guest& g, uint32_t world);
void world_kind13_find(guest::Guest& g, uint32_t world);
void world_roster_actors_despawn(guest::Guest& g, uint32_t world);

// Appends a to a per-frame list that has room; a full list drops it.
template <uint32_t N>
void frame_list_add(guest::Guest& g, uint32_t world, guest::ArrayField<uint32_t, N> list,
                    guest::Field<int32_t> count, uint32_t a) {
  const int32_t n = g.read(world, count);
  if (n >= static_cast<int32_t>(N)) return;
  g.write(world, list[static_cast<uint32_t>(n)], a);
  g.write(world, count, n + 1);
}

// A box of six floats {min x, y, z, max x, y, z} overlaps a rectangle {min
// x, min z, max x, max z} (world_active_area, a View's draw rectangle) in x
// and z, strictly.
bool box_in_rect(const guest::Guest& g, uint32_t box, uint32_t rect);
bool box_in_active_area(const guest::Guest& g, uint32_t box);

// Frame steps and set-up steps (frame_steps.cpp).
uint32_t world_transition_reset(guest::Guest& g, uint32_t world);
void world_target_ratio_params(guest::Guest& g, uint32_t world, uint32_t params);
void players_world_byte_copy(guest::Guest& g, uint32_t world);

}  // namespace game::world
