// PlayerStateTable: game data, one 24-byte PlayerStateEntry per player state
// (0..21; no bound check), reached by Player::state. Its routines are guest
// code addresses called through the runtime's lookup.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"

namespace game::player {

struct PlayerStateEntry {
  static constexpr guest::Field<uint32_t> enter{0x00};        // (Player, caller's a1, state), 0 none
  static constexpr guest::Field<uint32_t> update{0x04};       // (Player, Player) once a frame, 0 none
  static constexpr guest::Field<uint32_t> mover{0x08};        // the state's MoverParams
  static constexpr guest::Field<uint32_t> value{0x0C};        // copied into Player::state_value
  static constexpr guest::Field<int32_t> animation{0x10};     // 0 keeps the current animation
  static constexpr guest::Field<int16_t> weapon_state{0x14};  // the held weapon's state; 1 put away
  static constexpr uint32_t size = 24;
};

inline constexpr uint32_t kPlayerStateTable = 0x800ADC58;
inline constexpr uint32_t state_entry(int32_t state) {
  return kPlayerStateTable + PlayerStateEntry::size * static_cast<uint32_t>(state);
}
static_assert(state_entry(17) + PlayerStateEntry::enter.off == 0x800ADDF0);

// States the code enters or tests by number.
enum PlayerState : int16_t {
  kStateStand = 2,  // states below it skip the input and environment steps
  kStateWalk = 3,
  kStateJumpRise = 4,
  kStateFall = 5,
  kStateClimb = 14,  // no air time
  kStateOutOfPlay = 15,
  kStateDying = 16,
  kStateEndOfPlay = 17,
  kStateReactGround = 19,
  kStateReactLiquid = 20,
  kStateReactFree = 21,
};
inline constexpr int kPlayerStateCount = 22;

// MoverParams flag the update keeps in the state's record every frame.
inline constexpr uint32_t kMoverViewDropBand = 0x100;

}  // namespace game::player
