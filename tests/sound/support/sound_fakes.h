// Offers: recording fakes of what the sound manager meets: the audio
// library's heap, links, start-up and players, the synthesizer, the port's
// audio-interface hooks, the scheduler, the cartridge DMA and the sound
// manager's own frame-update neighbours (the lock pair is the kernel's lock).
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "lib/guest/guest.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"

namespace soundtest {

// What audio_lib_init saw in the SynthConfig it was given.
struct SynthSeen {
  int32_t virtual_voices = 0, physical_voices = 0, updates = 0;
  uint32_t dma_new = 0, heap = 0;
  int32_t output_rate = 0;
  uint8_t effect_type = 0;
  uint32_t effect_params = 0;
  uint32_t dma_state = 0;     // what the DMA set-up callback stored
  uint32_t dma_callback = 0;  // and returned
};

class SoundFakes {
 public:
  explicit SoundFakes(tftest::Fakes& fakes) : m_fakes(fakes) {}

  // Every fake below. The heap follows the library's rules: base rounded up
  // to 16, count x size rounded up to 16 per allocation, 0 when it does not fit.
  void install();

  tftest::CallLog calls;  // library, player and frame-update calls, one line each

  // --- audio library ---
  std::mutex mutex;  // guards the vectors below: fakes run on guest threads
  SynthSeen synth_seen;
  std::vector<uint32_t> sfx_config;  // {player, sounds, events, heap} at sfx_player_new
  std::vector<int32_t> seq_config;   // {voices, events, channels, heap} at cseq_player_new
  // Commands the synthesizer reports per frame, in turn; 1 once they run out.
  std::deque<uint32_t> command_counts;
  std::atomic<int> synth_frames{0};
  std::atomic<int32_t> ready_at_first_frame{-1};  // sound_ready when the synthesizer first ran
  std::vector<uint32_t> synth_outputs;            // physical output buffer per frame
  std::vector<int32_t> synth_samples;
  std::atomic<int32_t> cseq_state{1};  // what cseq_player_get_state answers

  // --- port and scheduler ---
  std::atomic<int> playing{0};             // buffers at the audio interface (ai_status_hook: 0, 1 or 2)
  std::vector<uint32_t> buffers, lengths;  // ai_next_buffer_hook calls
  std::vector<uint32_t> submitted;         // SchedTask addresses, in order
  std::vector<uint32_t> submitted_words;   // the tasks' data_ptr, data_size and flags words, three per task
  uint32_t ai_queue = 0, ai_msg = 0;       // set_event_message_hook's registration for event 6
  std::atomic<int> clients{0};

  // --- cartridge DMA ---
  struct Read {
    uint32_t rom, size, ram, queue, msg;
    int32_t urgent;
  };
  std::vector<Read> reads;  // dma_read_async calls; each answered at once

 private:
  tftest::Fakes& m_fakes;
};

}  // namespace soundtest
