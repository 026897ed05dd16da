/*
 * Opens the audio library in guest memory with its sample DMA and voice filters replaced by fakes,
 * and gives tests short calls to add clients, allocate voices and run frames. The fakes keep the
 * filter chain linked and copy mixer updates into a host-side list, so a test can check what the
 * synthesizer asked for. AudioLib ties this together: set_up() starts the counting of assertion
 * reports, then open() installs the fakes and starts the library.
 */
#include "tests/audiolib/support/synth_fixture.h"

#include "game/audiolib/audio_lib.h"
#include "game/audiolib/sym.h"
#include "game/audiolib/synth.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/sound/sym.h"
#include "lib/guest/address.h"

namespace audiotest {

using namespace game::audiolib;
using game::guest::call_guest;
using guest::Guest;

namespace {

// The players' handlers stand in for clients; none is built yet.
constexpr uint32_t kHandlerAddrs[] = {sym::cseq_player_handler, sym::midiseq_player_handler, sym::sfx_player_handler};

}  // namespace

void write_synth_config(Guest& g, uint32_t config, uint32_t heap, const SynthSetup& setup) {
  g.fill(config, 0, SynthConfig::size);
  g.write(config, SynthConfig::physical_voices, setup.voices);
  g.write(config, SynthConfig::updates, setup.updates);
  g.write(config, SynthConfig::dma_factory, sym::sample_dma_new);
  g.write(config, SynthConfig::heap, heap);
  g.write(config, SynthConfig::output_rate, setup.output_rate);
  g.write(config, SynthConfig::effect_type, setup.effect_type);
  g.write(config, SynthConfig::effect_params, setup.effect_params);
}

uint32_t open_audio_lib(Guest& g, const SynthSetup& setup) {
  // The config names this heap record, so it must be initialised before the library opens.
  call_guest(g, sym::audio_heap_init, kHeapRecord, kHeapBlock, kHeapBytes);
  write_synth_config(g, kConfig, kHeapRecord, setup);
  call_guest(g, sym::audio_lib_init, kGlobals, kConfig);
  return kGlobals;
}

void VoiceChainFakes::install(tftest::Fakes& fakes) {
  // The fake captures this object, which must therefore outlive its use.
  fakes.fake(sym::sample_dma_new, [this](Guest& g) {
    m_dma_calls++;
    g.write_u32(g.a0(), kDmaState);
    g.set_v0(sym::sample_dma_fetch);
  });
  // Only the source link is stored; other parameters are dropped, yet the filters stay chained.
  auto keep_source = [](Guest& g) {
    if (g.a1() == static_cast<uint32_t>(FilterParam::SetSource)) g.write(g.a0(), AudioFilter::source, g.a2());
  };
  fakes.fake(sym::load_filter_param, keep_source);
  fakes.fake(sym::resampler_param, keep_source);
  fakes.fake(sym::resampler_new, [](Guest& g) {
    call_guest(g, sym::audio_filter_init, g.a0(), sym::resampler_pull, sym::resampler_param, kResamplerKind);
  });
  fakes.fake(sym::env_mixer_new, [](Guest& g) {
    call_guest(g, sym::audio_filter_init, g.a0(), sym::env_mixer_pull, sym::env_mixer_param, kEnvMixerKind);
  });
  fakes.fake(sym::env_mixer_param, [this, keep_source](Guest& g) {
    keep_source(g);
    if (g.a1() != static_cast<uint32_t>(FilterParam::AddUpdate)) return;
    uint32_t u = g.a2();
    // Fields are copied at the call, so later changes to the guest record do not alter the list.
    m_updates.push_back({g.a0(), u, g.read(u, SynthUpdate::type), g.read(u, SynthUpdate::time),
                         g.read(u, SynthUpdate::value), g.read(u, SynthUpdate::ramp)});
  });
  // A stopped mixer: nothing to emit.
  fakes.fake(sym::env_mixer_pull, [](Guest& g) { g.set_v0(g.stack_arg(4)); });
}

uint32_t client_record(uint32_t i) { return kClients + i * SynthClient::size; }
// i must be 0, 1 or 2, one for each address in the table; two clients with the same i would share
// a handler and a record.
uint32_t client_handler_addr(uint32_t i) { return kHandlerAddrs[i]; }
uint32_t handle_record(uint32_t i) { return kHandles + i * ClientVoice::size; }

void add_client(Guest& g, tftest::Fakes& fakes, uint32_t driver, uint32_t i, std::function<int32_t(Guest&)> fn) {
  const uint32_t c = client_record(i);
  g.fill(c, 0, SynthClient::size);
  g.write(c, SynthClient::handler, client_handler_addr(i));
  // The handler's signed result goes back as raw bits: -1 returns 0xFFFFFFFF in v0.
  fakes.fake(client_handler_addr(i), [fn = std::move(fn)](Guest& g) { g.set_v0(static_cast<uint32_t>(fn(g))); });
  call_guest(g, sym::synth_add_client, driver, c);
}

int32_t alloc_voice(Guest& g, uint32_t driver, uint32_t i, int16_t priority) {
  g.fill(kVoiceConfig, 0, ClientVoiceConfig::size);
  g.write(kVoiceConfig, ClientVoiceConfig::priority, priority);
  return call_guest<int32_t>(g, sym::synth_voice_alloc, driver, handle_record(i), kVoiceConfig);
}

// The output buffer is passed as a physical address, unlike the list and the count word;
// frame_count() reads that word afterwards.
uint32_t run_frame(Guest& g, int32_t samples) {
  return call_guest<uint32_t>(g, sym::synth_audio_frame, kCommandList, kCountWord, guest::physical(kOutputBuffer),
                              samples);
}

int32_t frame_count(Guest& g) { return g.s32(kCountWord); }

// The head itself is left out of the result, and the walk stops after 64 voices.
std::vector<uint32_t> voice_list(Guest& g, uint32_t head) {
  std::vector<uint32_t> out;
  for (uint32_t v = g.read(head, AudioLink::next); v != 0 && out.size() < 64; v = g.read(v, AudioLink::next)) {
    out.push_back(v);
  }
  return out;
}

void AudioLib::set_up() {
  m_fakes.fake(sym::assert_report, [this](Guest&) { reports++; });
}

uint32_t AudioLib::open(const SynthSetup& setup) {
  // Installed first, so calls made while the library opens already reach the fakes.
  chain.install(m_fakes);
  return open_audio_lib(m_g, setup);
}

}  // namespace audiotest
