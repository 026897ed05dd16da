/*
 * Opens the audio library with one raw wave laid out, then drives single voices through their
 * mixers. Updates queued on a mixer take effect when it is pulled, so a test queues first and
 * pulls after; each pull writes its commands from the same address and copies them out.
 */
#include "tests/audiolib/support/voice_chain_fixture.h"

#include <bit>

#include "game/audiolib/audio_lib.h"
#include "game/audiolib/sym.h"
#include "game/audiolib/wave.h"
#include "game/guest/call.h"

namespace audiotest {

using namespace game::audiolib;
using game::guest::call_guest;

void VoiceChainTest::SetUp() {
  m_guest.set_up();
  lib.set_up();
  write_voice_data(g);
  dma.install(fakes);
  g.write(kRawWave, WaveTable::base, 0);
  g.write(kRawWave, WaveTable::len, 2 * kRawWaveSamples);
  g.write(kRawWave, WaveTable::type, kWaveRaw16);
  g.write(kRawWave, WaveTable::loop, 0);
}

uint32_t VoiceChainTest::open_real(const SynthSetup& setup) {
  driver = open_audio_lib(g, setup);
  // Taken from the head of the free list, where the voice built last comes first: with two voices,
  // voice(0) is the one at the higher address.
  voices = voice_list(g, driver + SynthDriver::free_voices);
  return driver;
}

uint32_t VoiceChainTest::voice(int32_t i) const { return voices.at(static_cast<size_t>(i)); }

uint32_t VoiceChainTest::queue(int32_t t, FilterParam type, uint32_t value, int32_t ramp, int32_t i) {
  const uint32_t u = call_guest<uint32_t>(g, sym::synth_update_alloc);
  g.write(u, SynthUpdate::next, 0);
  g.write(u, SynthUpdate::time, t);
  g.write(u, SynthUpdate::type, static_cast<int16_t>(type));
  g.write(u, SynthUpdate::unity, 0);
  g.write(u, SynthUpdate::value, value);
  g.write(u, SynthUpdate::ramp, ramp);
  call_guest(g, sym::env_mixer_param, mixer(i), FilterParam::AddUpdate, u);
  return u;
}

uint32_t VoiceChainTest::queue_start(int32_t t, const FullStart& s, int32_t i) {
  const uint32_t u = queue(t, FilterParam::StartVoiceFull, std::bit_cast<uint32_t>(s.pitch), 0, i);
  // The record is already linked by queue(); filling in the rest here works because it comes
  // before the pull.
  g.write(u, SynthUpdate::unity, s.unity ? 1 : 0);
  g.write(u, full_start::volume, s.volume);
  g.write(u, full_start::pan, s.pan);
  g.write(u, full_start::mix, s.mix);
  g.write(u, full_start::ramp, s.ramp);
  g.write(u, full_start::wave, s.wave);
  return u;
}

std::vector<CmdWords> VoiceChainTest::pull(int32_t k, int32_t t, int32_t i) {
  const uint32_t end = call_guest<uint32_t>(g, sym::env_mixer_pull, mixer(i), guest::unread, k, t, kCommandList);
  return commands(g, kCommandList, end);
}

}  // namespace audiotest
