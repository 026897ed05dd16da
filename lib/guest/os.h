// The console OS's records in guest memory, described once for the game's
// code, the runtime's stand-in for the OS and the tests. The stand-in fills
// only the fields the game reads; the others keep whatever the game put there.
#pragma once

#include <cstdint>
#include <cstring>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/memory_map.h"

namespace guest::os {

// The message queue record. The game reads count directly, so the stand-in
// keeps it current in guest memory after every operation.
struct MessageQueue {
  static constexpr Field<uint32_t> waiting_receiver{0x00};  // console: thread list; 0 here
  static constexpr Field<uint32_t> waiting_sender{0x04};    // console: thread list; 0 here
  static constexpr Field<uint32_t> count{0x08};             // messages waiting
  static constexpr Field<uint32_t> first{0x0C};             // index of the oldest message
  static constexpr Field<uint32_t> capacity{0x10};
  static constexpr Field<uint32_t> buffer{0x14};  // guest address of capacity message words
  static constexpr uint32_t size = 0x18;
};
static_assert(MessageQueue::buffer.end() == MessageQueue::size);

// The thread record, as large as the game reserves it; the stand-in keeps the
// thread's state on the host and writes only these two fields.
struct ThreadRecord {
  static constexpr Field<int32_t> priority{0x04};
  static constexpr Field<int32_t> id{0x14};
  static constexpr uint32_t size = 0x230;
};

// The RSP task record (64 bytes of words). A host copy keeps the guest's
// word layout: 16 host-order words, field f at byte f.off.
struct Task {
  static constexpr Field<uint32_t> type{0x00};  // kTaskGraphics or kTaskAudio
  static constexpr Field<uint32_t> flags{0x04};
  static constexpr Field<uint32_t> ucode_boot{0x08};
  static constexpr Field<uint32_t> ucode_boot_size{0x0C};
  static constexpr Field<uint32_t> ucode{0x10};
  static constexpr Field<uint32_t> ucode_size{0x14};
  static constexpr Field<uint32_t> ucode_data{0x18};
  static constexpr Field<uint32_t> ucode_data_size{0x1C};
  static constexpr Field<uint32_t> dram_stack{0x20};
  static constexpr Field<uint32_t> dram_stack_size{0x24};
  static constexpr Field<uint32_t> output_buff{0x28};
  static constexpr Field<uint32_t> output_buff_size{0x2C};
  static constexpr Field<uint32_t> data_ptr{0x30};
  static constexpr Field<uint32_t> data_size{0x34};
  static constexpr Field<uint32_t> yield_data_ptr{0x38};
  static constexpr Field<uint32_t> yield_data_size{0x3C};
  static constexpr uint32_t size = 0x40;
};
static_assert(Task::yield_data_size.end() == Task::size);
inline constexpr uint32_t kTaskGraphics = 1;
inline constexpr uint32_t kTaskAudio = 2;

// A field of a host copy of a task.
inline uint32_t task_word(const uint8_t* copy, Field<uint32_t> f) {
  uint32_t v;
  std::memcpy(&v, copy + f.off, sizeof v);
  return v;
}

// A controller read, one per channel, 6 bytes apart.
struct PadRecord {
  static constexpr Field<uint16_t> buttons{0x0};  // console button bits
  static constexpr Field<int8_t> stick_x{0x2};
  static constexpr Field<int8_t> stick_y{0x3};
  static constexpr Field<uint8_t> error{0x4};  // kErrorNoResponse
  static constexpr uint32_t size = 6;
};

// A channel's status after a query, one per channel, 4 bytes apart.
struct ControllerStatus {
  static constexpr Field<uint16_t> type{0x0};   // kControllerStandard, 0 when nothing answers
  static constexpr Field<uint8_t> status{0x2};  // kStatusPakInserted
  static constexpr Field<uint8_t> error{0x3};   // kErrorNoResponse
  static constexpr uint32_t size = 4;
};
inline constexpr uint16_t kControllerStandard = 0x0005;
inline constexpr uint8_t kStatusPakInserted = 0x01;
inline constexpr uint8_t kErrorNoResponse = 0x08;

// The rumble motor's record. The console keeps the queue and the channel
// here at set-up; starting and stopping get only the record.
struct MotorRecord {
  static constexpr Field<uint32_t> queue{0x04};
  static constexpr Field<uint32_t> channel{0x08};
  static constexpr uint32_t size = 0x68;
};

// The OS globals the console's boot leaves in low memory (the memory map's
// kBootData). The boot never runs here, so the runtime writes them before
// the game's entry.
inline constexpr Global<uint32_t> tv_type{0x80000300};      // kTvTypeNtsc here
inline constexpr Global<uint32_t> memory_size{0x80000318};  // bytes of RAM
inline constexpr uint32_t kTvTypeNtsc = 1;
static_assert(memory_map::contains(memory_map::kBootData, tv_type.addr, sizeof(uint32_t)));
static_assert(memory_map::contains(memory_map::kBootData, memory_size.addr, sizeof(uint32_t)));

}  // namespace guest::os
