// The records and game data of lock: the guest words that the routines of game/kernel/lock.h read and write.
#pragma once

#include <cstdint>

#include "game/records/kernel/os_calls.h"
#include "lib/guest/guest.h"

namespace game::kernel {

using guest::Field;
using guest::Guest;

struct Lock {
  static constexpr uint32_t queue = 0x00;          // console queue with room for one message
  static constexpr Field<uint32_t> msg_buf{0x18};  // that queue's buffer
  static constexpr Field<int32_t> depth{0x1C};     // holder plus waiters; 0 when free
  static constexpr uint32_t size = 0x20;
};
static_assert(Lock::queue + os::MessageQueue::size == Lock::msg_buf.off);
static_assert(Lock::depth.end() == Lock::size);

}  // namespace game::kernel
