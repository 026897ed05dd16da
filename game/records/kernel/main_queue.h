// main_queue: the main thread's console message queue. A message is the
// guest address of a message record whose first half-word is its type.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/memory_map.h"
#include "lib/guest/os.h"

namespace game::kernel {

struct MainQueue {
  static constexpr uint32_t base = 0x800CF888;    // the console's MessageQueue record
  static constexpr uint32_t buffer = 0x800CFC78;  // capacity one-word messages
  static constexpr uint32_t capacity = 128;
};
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, MainQueue::base,
                                          guest::os::MessageQueue::size));
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, MainQueue::buffer,
                                          4 * MainQueue::capacity));

struct MessageRecord {
  static constexpr guest::Field<int16_t> type{0x00};  // MainMessage
};

enum MainMessage : int16_t {
  /* 1 */ kMsgRetrace = 1,    // the scheduler's retrace notice (Scheduler+0x00)
  /* 2 */ kMsgFrameDone = 2,  // a FrameRecord's done message: the record is free again
  /* 4 */ kMsgReset = 4,      // the console is about to reset (Scheduler+0x20)
};

// The main thread's entry in the scheduler's client list (8 bytes: next, queue).
inline constexpr uint32_t kMainSchedClient = 0x800CFE78;
static_assert(MainQueue::buffer + 4 * MainQueue::capacity == kMainSchedClient);

}  // namespace game::kernel
