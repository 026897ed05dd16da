// The records and game data of the audio library's foundations: the guest words that the routines of
// game/audiolib/audio_lib.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::audiolib {

using guest::Field;
using guest::Global;
using guest::Guest;

// A bump allocator without free.
struct AudioHeap {
  static constexpr Field<uint32_t> base{0x00};  // block start rounded up to 16
  static constexpr Field<uint32_t> cur{0x04};   // next free byte, a multiple of 16 above base
  // As given at set-up, not shortened by the rounding of base: the caller
  // passes 16-aligned blocks, so base + len is the block's end.
  static constexpr Field<int32_t> len{0x08};
  static constexpr Field<int32_t> count{0x0C};  // 0 from set-up; nothing reads it
  static constexpr uint32_t size = 0x10;
};

inline constexpr uint32_t kHeapAlign = 16;

// The node of every list of the library; records on these lists begin with
// one. A list head is an AudioLink whose next is the first node, and the
// first node's prev points back at the head.
struct AudioLink {
  static constexpr Field<uint32_t> next{0x00};  // 0 ends the list
  static constexpr Field<uint32_t> prev{0x04};
  static constexpr uint32_t size = 0x08;
};

// Copied by value into and out of queues; each player numbers its own types.
struct AudioEvent {
  static constexpr Field<int16_t> type{0x00};  // kNoEvent: none
  static constexpr uint32_t payload = 0x04;    // 12 bytes by type
  static constexpr uint32_t size = 0x10;
};
inline constexpr int16_t kNoEvent = -1;

struct AudioEventItem {
  static constexpr uint32_t link = 0x00;  // AudioLink
  // Microseconds after the item before it, or, for the first pending item,
  // after the event the owner took last.
  static constexpr Field<int32_t> delta{0x08};
  static constexpr uint32_t event = 0x0C;  // AudioEvent
  static constexpr uint32_t size = 0x1C;
};
static_assert(AudioEventItem::event + AudioEvent::size == AudioEventItem::size);

struct AudioEventQueue {
  static constexpr uint32_t free_list = 0x00;     // AudioLink head
  static constexpr uint32_t pending = 0x08;       // AudioLink head, in due order
  static constexpr Field<uint32_t> unk_10{0x10};  // 0 from set-up, never read
  static constexpr uint32_t size = 0x14;
};

// A delay that puts an event after everything pending, due with the last.
inline constexpr int32_t kAfterAllPending = 0x7FFFFFFF;

// Passed by the sound manager to audio_lib_init; a pointer to it is also a
// pointer to its synthesizer driver.
struct AudioGlobals {
  static constexpr uint32_t synth = 0x00;  // SynthDriver
};

// The open AudioGlobals, whose first member is the SynthDriver; 0 while the
// library is closed. The players read it at creation, the synthesizer's own
// routines on every call.
inline constexpr Global<uint32_t> audio_lib_globals{0x800B3448};

}  // namespace game::audiolib
