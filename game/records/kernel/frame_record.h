// FrameRecord: one graphics frame in rotation (three of them at GameState
// +0x000, +0x108, +0x210). Its first 0x58 bytes are the scheduler's
// SchedTask, whose +0x10 is the console's OSTask handed to the RSP.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/os.h"

namespace game::kernel {

using guest::Field;

struct FrameRecord {
  static constexpr Field<uint32_t> task_next{0x00};         // 0 when submitted (the scheduler's link)
  static constexpr Field<uint32_t> task_state{0x04};        // the scheduler's
  static constexpr Field<uint32_t> task_flags{0x08};        // kTaskFlagsFrame
  static constexpr Field<uint32_t> task_framebuffer{0x0C};  // copy of frame_buffer
  static constexpr uint32_t task_list = 0x10;               // the console's task record (guest::os::Task)
  static constexpr Field<uint32_t> task_reply_queue{0x50};  // main_queue
  static constexpr Field<uint32_t> task_reply_msg{0x54};    // guest address of done_msg
  // +0x58..+0xCF: never filled (room for a second task)
  static constexpr uint32_t done_msg = 0xD0;            // 32-byte message record, type 2 (frame_done)
  static constexpr Field<uint32_t> frame_buffer{0xF0};  // this record's colour frame buffer
  static constexpr Field<uint32_t> list_start{0xF4};    // display-list buffer of the frame
  static constexpr Field<uint32_t> list_size{0xFC};     // bytes of display list written
  static constexpr Field<uint32_t> retraces{0x104};     // frame divisor at the frame's end
  static constexpr uint32_t size = 0x108;
};
static_assert(FrameRecord::task_list + guest::os::Task::size == FrameRecord::task_reply_queue.off);
static_assert(FrameRecord::retraces.end() == FrameRecord::size);

// 0x01 needs the RDP, 0x02 the RSP, 0x20 the task ends a frame.
inline constexpr uint32_t kTaskFlagsFrame = 0x23;
inline constexpr uint32_t kFrameRecordCount = 3;  // records reserved in GameState

}  // namespace game::kernel
