// SoundEmitter: one long-running sound remembered with what restarts it,
// taken from the emitter pool (emitter_pool_get) by emitter_start and
// returned by emitter_stop.
#pragma once

#include <cstdint>

#include "game/records/kernel/list.h"
#include "lib/guest/field.h"
#include "lib/guest/memory_map.h"

namespace game::sound {

struct SoundEmitter {
  static constexpr guest::Field<uint32_t> previous{0x00};  // list links of the free or active list
  static constexpr guest::Field<uint32_t> next{0x04};
  static constexpr guest::Field<int32_t> handle{0x08};      // -1 none or finished
  static constexpr guest::Field<int32_t> sound_id{0x0C};    // -1 once its sound has ended
  static constexpr guest::Field<int16_t> restart_id{0x0E};  // the id's low half, started again on resume
  static constexpr guest::Field<int32_t> tag{0x10};
  static constexpr guest::ArrayField<float, 3> position{0x14};
  static constexpr guest::Field<uint32_t> followed{0x20};  // three floats, 0 none
  static constexpr uint32_t size = 36;
};
static_assert(SoundEmitter::followed.end() == SoundEmitter::size);

// The pool: free and active lists over the emitters' two link words.
struct SoundEmitterPool {
  static constexpr uint32_t base = 0x800C4238;
  static constexpr uint32_t free = 0x00;    // ListHeader
  static constexpr uint32_t active = 0x14;  // ListHeader
  static constexpr guest::Field<int32_t> paused{0x28};
  static constexpr uint32_t size = 0x2C;
  static constexpr uint32_t kRecords = 0x800C4000;  // the level start's kCount emitters
  static constexpr uint32_t kCount = 15;
};
static_assert(SoundEmitterPool::free + kernel::ListHeader::size == SoundEmitterPool::active);
static_assert(SoundEmitterPool::kRecords + SoundEmitter::size * SoundEmitterPool::kCount <= SoundEmitterPool::base);
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, SoundEmitterPool::kRecords,
                                          SoundEmitterPool::base + SoundEmitterPool::size -
                                              SoundEmitterPool::kRecords));
inline constexpr uint32_t kSoundEmitterPool = SoundEmitterPool::base;  // the pool emitter_pool_get answers

}  // namespace game::sound
