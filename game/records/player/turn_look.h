// The records and game data of the turn-and-look step: the guest words that the routines of game/player/turn_look.h
// read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::player {

// TurnLookParams (game data, 24 bytes).
struct TurnLookParams {
  static constexpr guest::Field<float> turn_factor{0x00};  // 0: the stick does not turn the body
  static constexpr guest::Field<float> turn_rate{0x04};
  static constexpr guest::Field<float> pitch_rate{0x08};  // times pitch_rate_2
  static constexpr guest::Field<float> pitch_rate_2{0x0C};
  static constexpr guest::Field<float> pitch_range_down{0x10};  // for a negative pitch value
  static constexpr guest::Field<float> pitch_range_up{0x14};
  static constexpr uint32_t size = 24;
};
inline constexpr uint32_t kTurnLookGround = 0x800ADBE0;
inline constexpr uint32_t kTurnLookSwim = 0x800ADC40;

// The routine's own constants, named by their roles in the step.
struct TurnLookConstants {
  guest::Global<float> zoom_slow;   // a: k = base - zoom * a
  guest::Global<float> base;        // b
  guest::Global<float> turn_scale;  // t1: times the turn axis and turn factor
  guest::Global<float> turn_gain;   // t2: of the heading's target offset
  guest::Global<float> look_scale;  // p1: q = -look axis * p1
  guest::Global<float> down_scale;  // pn: for q < 0
  guest::Global<float> up_scale;    // pp: otherwise
  guest::Global<float> pitch_gain;  // p2
  guest::Global<float> pitch_low;   // lo: the clamp under control 2
  guest::Global<float> pitch_high;  // hi
};
inline constexpr TurnLookConstants kUtilityTurnLook{{0x800A86F0}, {0x800A86F4}, {0x800A86F8}, {0x800A86FC},
                                                    {0x800A8700}, {0x800A8704}, {0x800A8708}, {0x800A870C},
                                                    {0x800A8710}, {0x800A8714}};

}  // namespace game::player
