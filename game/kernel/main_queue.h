// main_queue: the main thread's console message queue. A message is the
// guest address of a message record whose first half-word is its type.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"

namespace kernel {

struct MainQueue {
  static constexpr uint32_t base = 0x800CF888;    // the runtime's 24-byte queue record
  static constexpr uint32_t buffer = 0x800CFC78;  // 128 one-word messages, to 0x800CFE77
  static constexpr uint32_t capacity = 128;
};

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

}  // namespace kernel
