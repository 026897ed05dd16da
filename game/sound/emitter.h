// SoundEmitter: one looping sound kept at a position, taken from the emitter
// pool (emitter_pool_get) by emitter_start and returned by emitter_stop.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"

namespace game::sound {

struct SoundEmitter {
  static constexpr guest::Field<int32_t> sound_id{0x0C};  // -1 once its sound has ended
  static constexpr uint32_t size = 36;
};
inline constexpr uint32_t kSoundEmitterPool = 0x800C4238;  // the pool emitter_pool_get answers

}  // namespace game::sound
