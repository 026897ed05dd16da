// The small records inside a Player: the view overlay the HUD draws, and the
// fields of the aim marker and the foe meter that the per-life and level
// resets write. Offsets are from each record's start (Player::view_overlay,
// Player::aim_marker, Player::foe_meter).
#pragma once

#include <cstdint>

#include "game/records/player/player.h"
#include "lib/guest/field.h"

namespace game::player {

// ViewOverlay: phases only move forward; the owner's hit points drive them.
struct ViewOverlay {
  static constexpr Field<int32_t> phase{0x00};  // kOverlay*
  static constexpr Field<uint32_t> keys{0x04};  // OverlayKeys being played
  static constexpr Field<float> time{0x08};     // elapsed in the key list
  static constexpr Field<int32_t> index{0x0C};  // whole part of time
  static constexpr Field<float> offset_x{0x10};
  static constexpr Field<float> offset_y{0x14};
  static constexpr Field<uint32_t> owner{0x18};  // Player
  static constexpr uint32_t size = 28;
};
static_assert(Player::view_overlay + ViewOverlay::size == Player::hit_points.off);
enum OverlayPhase : int32_t {
  kOverlayOff = 0,
  kOverlayIntro = 1,
  kOverlayHold = 2,
  kOverlayFlicker = 3,
  kOverlayRunDown = 4
};

// OverlayKeys (game data): count, then count s32 offsets y.
struct OverlayKeys {
  static constexpr Field<int32_t> count{0x00};
  static constexpr guest::ArrayField<int32_t, 1> value{0x04};  // unbounded; index by the count
};
inline constexpr uint32_t kOverlayIntroKeys = 0x800ADE98;
inline constexpr uint32_t kOverlayRunDownKeys = 0x800ADEDC;

// AimMarker: two points following the aim point on damped springs, drawn by
// the HUD with two image ids, and the lock handed to the projectiles.
struct AimMarker {
  static constexpr Field<int32_t> state{0x00};         // kAim*
  static constexpr Field<float> acquire_time{0x04};    // of the current candidate
  static constexpr Field<uint32_t> candidate{0x0C};    // actor being acquired, 0 none
  static constexpr Field<int32_t> second_image{0x10};  // marker image, lock-on image while locked; -1 none
  static constexpr guest::ArrayField<float, 3> second_position{0x14};
  static constexpr guest::ArrayField<float, 3> second_velocity{0x20};
  static constexpr Field<uint32_t> target{0x2C};      // locked target actor, 0 none
  static constexpr Field<int32_t> first_image{0x30};  // -1 none
  static constexpr guest::ArrayField<float, 3> first_position{0x34};
  static constexpr guest::ArrayField<float, 3> first_velocity{0x40};
  static constexpr uint32_t size = 0x4C;
};
static_assert(AimMarker::first_velocity.end() == AimMarker::size);
static_assert(Player::aim_marker + AimMarker::size == Player::zoom_mode.off);
enum AimState : int32_t { kAimOff = 0, kAimAcquiring = 1, kAimLocked = 2 };

struct FoeMeter {
  static constexpr Field<int32_t> kind{0x00};    // 0 none
  static constexpr Field<float> time{0x04};      // show time left
  static constexpr Field<float> fraction{0x08};  // fill 0..1
  static constexpr Field<float> x{0x0C};         // current place; the resets put it at its hidden place
  static constexpr Field<float> y{0x10};
  static constexpr Field<float> target_x{0x14};  // rewritten by every update
  static constexpr Field<float> target_y{0x18};
  static constexpr uint32_t size = 28;
};
static_assert(Player::foe_meter + FoeMeter::size <= Player::indicator);
static_assert(Player::foe_meter + FoeMeter::target_y.off == 0xC58);

// FoeMeter::kind of a boss creature: the meter shows, hit by the player's body or held item.
inline constexpr int32_t kFoeMeterShow = 2;

}  // namespace game::player
