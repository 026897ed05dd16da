// The audio manager (0x0026E138 .. 0x0026E704): its creation, the audio
// thread and the building of one audio frame.
#include "game/sound/audio_mgr.h"

#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/os/os_calls.h"
#include "game/os/sym.h"
#include "game/records/audiolib/synth.h"
#include "game/records/kernel/dma.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/scheduler.h"
#include "game/records/sound/sound_player.h"
#include "game/sound/audio_dma.h"
#include "game/sound/audio_heap.h"
#include "game/sound/sym.h"
#include "lib/guest/numeric.h"

namespace game::sound {

using guest::call_guest;
using audiolib::SynthConfig;
using guest::Guest;
namespace os = game::os;
using kernel::SchedTask;
using T = guest::os::Task;

namespace {

constexpr uint32_t task_word(Field<uint32_t> f) { return AudioFrameInfo::task + SchedTask::list + f.off; }

// A record's task words; only the command list changes per frame.
void fill_task(Guest& g, uint32_t info) {
  const std::pair<Field<uint32_t>, uint32_t> words[] = {
      {T::type, guest::os::kTaskAudio},
      {T::flags, 0},
      {T::ucode_boot, kernel::data::kGfxUcodeBoot},  // one boot microcode serves both kinds of task
      {T::ucode_boot_size, kernel::data::kGfxUcodeBootSize},
      {T::ucode, data::kAudioUcode},
      {T::ucode_size, data::kAudioUcodeSize},
      {T::ucode_data, data::kAudioUcodeData},
      {T::ucode_data_size, data::kAudioUcodeDataSize},
      {T::dram_stack, 0},
      {T::dram_stack_size, 0},
      {T::output_buff, 0},
      {T::output_buff_size, 0},
      {T::yield_data_ptr, 0},
      {T::yield_data_size, 0},
  };
  for (const auto& [f, v] : words) g.write_u32(info + task_word(f), v);
  // decision: the game never writes the scheduler's flags word of its audio
  // tasks; 0 is what the cleared memory would hold.
  g.write(info + AudioFrameInfo::task, SchedTask::flags, 0);
  g.write(info + AudioFrameInfo::task, SchedTask::reply_queue, audio::kDoneQueue);
  g.write(info + AudioFrameInfo::task, SchedTask::reply_msg, info);
}

uint32_t physical(Guest& g, uint32_t addr) { return call_guest<uint32_t>(g, sym::virtual_to_physical_recomp, addr); }

// One fill: frames while the interface takes another buffer, then the copy
// cache ages.
void fill(Guest& g) {
  while ((call_guest<uint32_t>(g, sym::ai_status_hook) & audio::kAiFull) == 0) {
    const uint32_t record = guest::mod_u32(static_cast<uint32_t>(audio::frame_count.get(g)), AudioFrameInfo::kCount);
    audio_frame_submit(g, audio::frame_record(record).get(g));
  }
  audio_copy_cache_age(g);
}

}  // namespace

uint32_t audio_frame_size(Guest& g, uint32_t retraces, uint32_t rate) {
  const float f = static_cast<float>(retraces) * static_cast<float>(rate) * data::retrace_seconds.get(g);
  uint32_t n = static_cast<uint32_t>(guest::f32_to_s32(f));
  if (static_cast<float>(static_cast<int32_t>(n)) < f) n++;
  if ((n & 15u) != 0) n = (n & ~15u) + 16u;
  return n;
}

/// 0x0026E138 audio_mgr_create: a0 SynthConfig, a1 the audio thread's
/// priority, a2 AudioMgrConfig. Completes the synthesizer's configuration,
/// opens the library, takes the caches, lists and frame records from the
/// synthesizer's heap and starts the audio thread with a first fill.
void audio_mgr_create(Guest& g, uint32_t synth, int32_t priority, uint32_t config) {
  g.write(AudioDmaState::base, AudioDmaState::initialised, 0);
  g.write(synth, SynthConfig::dma_factory, sym::audio_dma_new);
  const int32_t rate =
      call_guest<int32_t>(g, sym::ai_set_frequency_recomp, g.read(config, AudioMgrConfig::output_rate));
  g.write(synth, SynthConfig::output_rate, rate);
  const uint32_t frame =
      audio_frame_size(g, g.read(config, AudioMgrConfig::retraces_per_frame), static_cast<uint32_t>(rate));
  audio::frame_size.set(g, frame);

  call_guest(g, sym::audio_lib_init, audio::kAudioGlobals, synth);

  const uint32_t heap = g.read(synth, SynthConfig::heap);
  auto buffer = [](uint32_t i) { return audio::kDmaBuffers + AudioDmaBuffer::size * i; };
  g.write(buffer(0), AudioDmaBuffer::next, 0);
  g.write(buffer(0), AudioDmaBuffer::previous, 0);
  for (uint32_t i = 0; i + 1 < AudioDmaBuffer::kCount; i++) {
    call_guest(g, sym::audio_link_insert_after, buffer(i + 1), buffer(i));
    g.write(buffer(i), AudioDmaBuffer::data,
            audio_heap_take(g, heap, 1, AudioDmaBuffer::kBytes, "a sample cache buffer"));
  }
  g.write(buffer(AudioDmaBuffer::kCount - 1), AudioDmaBuffer::data,
          audio_heap_take(g, heap, 1, AudioDmaBuffer::kBytes, "a sample cache buffer"));

  const uint32_t commands = static_cast<uint32_t>(g.read(config, AudioMgrConfig::list_capacity));
  for (uint32_t i = 0; i < 2; i++)
    audio::command_list(i).set(g, audio_heap_take(g, heap, commands, audio::kCommandBytes, "an audio command list"));
  for (uint32_t i = 0; i < AudioFrameInfo::kCount; i++) {
    const uint32_t info = audio_heap_take(g, heap, 1, AudioFrameInfo::size, "an audio frame record");
    audio::frame_record(i).set(g, info);
    g.write(info, AudioFrameInfo::buffer, audio_heap_take(g, heap, 1, frame * 4, "an audio output buffer"));
    fill_task(g, info);
  }

  os::create_queue(g, audio::kDoneQueue, audio::kDoneQueueBuffer, audio::kQueueCapacity);
  os::create_queue(g, audio::kQueue, audio::kQueueBuffer, audio::kQueueCapacity);
  os::create_queue(g, audio::kDmaQueue, audio::kDmaQueueBuffer, audio::kDmaQueueCapacity);
  call_guest(g, sym::set_event_message_hook, audio::kAiEvent, audio::kQueue, audio::kMsgBufferDone);
  audio::copy_cache.set(g, 0);
  audio::copy_heap.set(g, heap);

  os::create_thread(g, audio::kThreadRecord, audio::kThreadId, sym::audio_thread, 0, audio::kThreadStackTop, priority);
  os::start_thread(g, audio::kThreadRecord);
  os::send(g, audio::kQueue, audio::kMsgBufferDone, os::kNoBlock);
}
GUEST_ROUTINE(audio_mgr_create);

/// 0x0026E534 audio_thread: fills on every finished buffer and, so that
/// sound recovers when no buffer message comes, on every 21st retrace.
/// Never returns.
void audio_thread(Guest& g, guest::Unread) {
  guest::GuestFrame client(g, kernel::SchedClient::size);
  call_guest(g, sym::sched_add_client, kernel::Scheduler::base, client.addr(), audio::kQueue);
  uint32_t retraces = 0;
  for (;;) {
    const uint32_t msg = os::receive_value(g, audio::kQueue);
    if (msg == audio::kMsgBufferDone) {
      fill(g);
    } else if (msg == audio::kMsgRetrace && ++retraces == audio::kRetracesPerFill) {
      retraces = 0;
      fill(g);
    }
  }
}
GUEST_ROUTINE(audio_thread);

/// 0x0026E704 audio_frame_submit: a0 an AudioFrameInfo. Builds one frame
/// under the sound lock, runs it as an audio task, lets the sound manager
/// step while the task is out and hands the buffer to the interface.
/// Returns 1, or 0 when the frame has no commands.
int32_t audio_frame_submit(Guest& g, uint32_t info) {
  audio_dma_frame_end(g);
  const uint32_t buffer = g.read(info, AudioFrameInfo::buffer);
  const uint32_t out = physical(g, buffer);
  g.write(info, AudioFrameInfo::samples, static_cast<int16_t>(audio::frame_size.get(g)));
  const int16_t samples = g.read(info, AudioFrameInfo::samples);

  const uint32_t current = audio::current_list.get(g);
  const uint32_t list = audio::command_list(current).get(g);
  uint32_t end, count;
  {
    guest::GuestFrame count_word(g, 8);
    g.write_u32(count_word.addr(), 0);
    call_guest(g, sym::sound_api_lock);
    end = call_guest<uint32_t>(g, sym::synth_audio_frame, list, count_word.addr(), out, static_cast<int32_t>(samples));
    call_guest(g, sym::sound_api_unlock);
    count = g.u32(count_word.addr());
  }
  if (count == 0) return 0;

  g.write_u32(info + task_word(T::data_ptr), list);
  g.write_u32(info + task_word(T::data_size), (end - list) & ~7u);
  call_guest(g, sym::sched_submit_task, kernel::Scheduler::base, info + AudioFrameInfo::task);
  audio::current_list.set(g, current ^ 1u);

  call_guest(g, sym::sound_update);
  os::receive(g, audio::kDoneQueue, 0, os::kBlock);
  call_guest(g, sym::ai_next_buffer_hook, buffer, static_cast<uint32_t>(static_cast<int32_t>(samples)) * 4u);
  return 1;
}
GUEST_ROUTINE(audio_frame_submit);

}  // namespace game::sound
