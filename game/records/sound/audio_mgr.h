// The records and game data of the audio manager: the guest words that the routines of game/sound/audio_mgr.h read and
// write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"
#include "lib/guest/os.h"

namespace game::sound {

using guest::Field;
using guest::Global;

// One buffer of the sample cache, on the used list (ascending ROM start) or
// the free list.
struct AudioDmaBuffer {
  static constexpr Field<uint32_t> next{0x00};
  static constexpr Field<uint32_t> previous{0x04};
  static constexpr Field<uint32_t> rom_start{0x08};  // even
  static constexpr Field<int32_t> last_use{0x0C};    // audio_frame_count at the last hit
  static constexpr Field<uint32_t> data{0x10};       // kBytes from the audio heap
  static constexpr uint32_t size = 20;
  static constexpr uint32_t kBytes = 768;
  static constexpr uint32_t kCount = 60;
};

// The sample cache's list heads.
struct AudioDmaState {
  static constexpr uint32_t base = 0x800E9BF8;
  static constexpr Field<uint8_t> initialised{0x00};
  static constexpr Field<uint32_t> first_used{0x04};
  static constexpr Field<uint32_t> first_free{0x08};
  static constexpr uint32_t size = 12;
};

// A copy of a small RAM table, allocated on demand and never freed.
struct AudioCopyEntry {
  static constexpr Field<uint32_t> next{0x00};
  static constexpr Field<uint32_t> source{0x04};
  static constexpr Field<uint16_t> age{0x08};  // kFreshAge when used, counts down to 0
  static constexpr Field<uint16_t> length{0x0A};
  static constexpr uint32_t data = 0x10;  // kBytes
  static constexpr uint32_t size = 144;
  static constexpr uint32_t kBytes = 128;
  static constexpr uint16_t kFreshAge = 3;
};
static_assert(AudioCopyEntry::data + AudioCopyEntry::kBytes == AudioCopyEntry::size);

// One audio frame: its output buffer and the scheduler task that renders it.
struct AudioFrameInfo {
  static constexpr Field<uint32_t> buffer{0x00};  // frame size x 4 bytes, 16-bit stereo
  static constexpr Field<int16_t> samples{0x04};
  static constexpr uint32_t task = 0x08;  // kernel SchedTask; its OSTask from +0x18
  static constexpr uint32_t size = 112;
  static constexpr uint32_t kCount = 3;
};

// The audio manager's globals.
namespace audio {

inline constexpr uint32_t kThreadRecord = 0x800E9500;
inline constexpr int32_t kThreadId = 8;
inline constexpr uint32_t kThreadStackTop = 0x800F9870;
inline constexpr Global<uint32_t> sample_rom_base{0x800E94A8};
inline constexpr uint32_t kQueueBuffer = 0x800E94B0;         // audio_queue's 10 messages
inline constexpr uint32_t kDoneQueueBuffer = 0x800E94D8;     // audio_done_queue's 10 messages
inline constexpr uint32_t kDmaBuffers = 0x800E9730;          // AudioDmaBuffer::kCount records
inline constexpr uint32_t kDmaQueue = 0x800E9BE0;            // replies of the sample reads
inline constexpr uint32_t kDmaQueueBuffer = 0x800E9CB0;      // its 60 messages
inline constexpr Global<uint32_t> copy_cache{0x800E9C04};    // first AudioCopyEntry, 0 empty
inline constexpr uint32_t kQueue = 0x800E9C08;               // audio_queue
inline constexpr uint32_t kCommandLists = 0x800E9C28;        // two words
inline constexpr uint32_t kFrameRecords = 0x800E9C30;        // AudioFrameInfo::kCount words
inline constexpr uint32_t kAudioGlobals = 0x800E9C3C;        // the library's globals record
inline constexpr uint32_t kDoneQueue = 0x800E9C88;           // audio_done_queue
inline constexpr Global<uint32_t> frame_size{0x800E9CA0};    // samples per audio frame, a multiple of 16
inline constexpr Global<uint32_t> copy_heap{0x800E9CA8};     // the AudioHeap the copy cache takes from
inline constexpr Global<int32_t> frame_count{0x800B1B20};    // audio frames begun
inline constexpr Global<uint32_t> reads_issued{0x800B1B24};  // sample reads since the last frame start
inline constexpr Global<uint32_t> current_list{0x800B1B28};  // 0 or 1
inline constexpr uint32_t kQueueCapacity = 10;
inline constexpr uint32_t kDmaQueueCapacity = 60;

// Messages on audio_queue.
inline constexpr uint32_t kMsgBufferDone = 7;  // an audio buffer has finished playing
inline constexpr uint32_t kMsgRetrace = 1;     // the scheduler's retrace notice
inline constexpr uint32_t kRetracesPerFill = 21;
inline constexpr uint32_t kAiEvent = 6;          // the audio interface's console event
inline constexpr uint32_t kAiFull = 0x80000000;  // ai_status_hook: no further buffer taken
inline constexpr uint32_t kCommandBytes = 8;

constexpr Global<uint32_t> command_list(uint32_t i) { return {kCommandLists + 4 * i}; }
constexpr Global<uint32_t> frame_record(uint32_t i) { return {kFrameRecords + 4 * i}; }
}  // namespace audio
static_assert(audio::kDmaBuffers + AudioDmaBuffer::kCount * AudioDmaBuffer::size <= audio::kDmaQueue);
static_assert(audio::kDmaQueue + guest::os::MessageQueue::size == AudioDmaState::base);
static_assert(AudioDmaState::base + AudioDmaState::size == audio::copy_cache.addr);
static_assert(audio::kQueue + guest::os::MessageQueue::size <= audio::kCommandLists);
static_assert(audio::kFrameRecords + 4 * AudioFrameInfo::kCount == audio::kAudioGlobals);
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, audio::kThreadRecord,
                                          audio::kDmaQueueBuffer + 4 * audio::kDmaQueueCapacity -
                                              audio::kThreadRecord));

// Constants of the game's data image.
namespace data {

inline constexpr Global<float> retrace_seconds{0x800A9B88};  // K: rate x K samples in one retrace
inline constexpr uint32_t kAudioUcode = 0x800BA580, kAudioUcodeSize = 0x1000;
inline constexpr uint32_t kAudioUcodeData = 0x800BBBB0, kAudioUcodeDataSize = 0x800;
}  // namespace data

}  // namespace game::sound
