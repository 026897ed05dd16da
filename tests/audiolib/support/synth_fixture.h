// Offers: the audio library opened as the sound manager opens it, for the
// tests of the audio library and of the sound code.
//
// open_audio_lib() lays out an AudioHeap over a 16-aligned block, a
// SynthConfig and an AudioGlobals record and calls audio_heap_init and
// audio_lib_init by guest address. The routines a voice chain needs beyond
// the synthesizer (the DMA factory, the resampler's and the mixer's
// creation, parameter and pull operations, the load filter's parameter
// operation) are faked by VoiceChainFakes until they exist; those fakes fill
// the filter heads, keep sources, and record every update queued on a
// mixer. Clients are SynthClient records whose handlers are fakes at the
// players' handler addresses.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "lib/guest/guest.h"
#include "tests/support/guest_test.h"

namespace audiotest {

// Guest memory the fixture uses, above the fixed regions and below the test stack.
inline constexpr uint32_t kHeapRecord = 0x80180000;
inline constexpr uint32_t kGlobals = 0x80180040;  // AudioGlobals: the SynthDriver first
inline constexpr uint32_t kConfig = 0x801800C0;
inline constexpr uint32_t kClients = 0x80180100;  // room for 8 SynthClient records
inline constexpr uint32_t kHandles = 0x80180200;  // room for 16 ClientVoice records
inline constexpr uint32_t kVoiceConfig = 0x80180400;
inline constexpr uint32_t kHeapBlock = 0x80200000;
inline constexpr int32_t kHeapBytes = 0x20000;
inline constexpr uint32_t kCommandList = 0x80240000;
inline constexpr uint32_t kCountWord = 0x8023FFF0;
inline constexpr uint32_t kOutputBuffer = 0x80260000;  // its physical address goes to the frame
// What the DMA factory fake stores as the callback state.
inline constexpr uint32_t kDmaState = 0x800E9BF8;

struct SynthSetup {
  int32_t voices = 0;
  int32_t updates = 16;
  uint8_t effect_type = 0;
  uint32_t effect_params = 0;  // the s32 table of type 6
  int32_t output_rate = 22050;
};

// Heap, configuration and library opened with audio_lib_init; returns the driver.
uint32_t open_audio_lib(guest::Guest& g, const SynthSetup& setup);
void write_synth_config(guest::Guest& g, uint32_t config, uint32_t heap, const SynthSetup& setup);

// An update record as a test reads it back.
struct QueuedUpdate {
  uint32_t mixer;
  uint32_t addr;
  int16_t type;
  int32_t time;
  uint32_t value;
  int32_t ramp;
};

class VoiceChainFakes {
 public:
  void install(tftest::Fakes& fakes);
  const std::vector<QueuedUpdate>& updates() const { return m_updates; }
  void clear() { m_updates.clear(); }
  int dma_factory_calls() const { return m_dma_calls; }

 private:
  std::vector<QueuedUpdate> m_updates;
  int m_dma_calls = 0;
};

// Client i at kClients; its handler runs fn (which returns microseconds)
// through a fake at the i-th player handler address.
uint32_t client_record(uint32_t i);
uint32_t client_handler_addr(uint32_t i);
uint32_t handle_record(uint32_t i);
void add_client(guest::Guest& g, tftest::Fakes& fakes, uint32_t driver, uint32_t i,
                std::function<int32_t(guest::Guest&)> fn);

// Binds handle i with the given priority through synth_voice_alloc; returns its result.
int32_t alloc_voice(guest::Guest& g, uint32_t driver, uint32_t i, int16_t priority);

// One audio frame into kCommandList for kOutputBuffer; returns the list's end.
uint32_t run_frame(guest::Guest& g, int32_t samples);
int32_t frame_count(guest::Guest& g);

// Voice addresses on one of the driver's lists, from the head.
std::vector<uint32_t> voice_list(guest::Guest& g, uint32_t head);

// The library's side of a fixture, as a member: assert_report calls counted
// from set_up on, the voice chain's fakes put in place when the library opens.
class AudioLib {
 public:
  AudioLib(guest::Guest& g, tftest::Fakes& fakes) : m_g(g), m_fakes(fakes) {}
  void set_up();
  uint32_t open(const SynthSetup& setup);

  VoiceChainFakes chain;
  int reports = 0;  // assert_report calls

 private:
  guest::Guest& m_g;
  tftest::Fakes& m_fakes;
};

}  // namespace audiotest
