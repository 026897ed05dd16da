// Offers: the audio library opened with its real voice chain over faked
// sample fetches, one voice's stages by address, and updates queued on its
// mixer the way the synthesizer queues them.
#pragma once

#include <cstdint>
#include <vector>

#include "game/audiolib/synth.h"
#include "tests/audiolib/support/synth_fixture.h"
#include "tests/audiolib/support/voice_data.h"

namespace audiotest {

// A raw wave of kRawWaveSamples samples at kSampleData, 8-aligned, no loop.
inline constexpr uint32_t kRawWave = 0x80190200;
inline constexpr int32_t kRawWaveSamples = 0x10000;

struct FullStart {
  uint32_t wave = kRawWave;
  float pitch = 0.75f;
  int16_t volume = 0x6000;
  uint8_t pan = 64;
  uint8_t mix = 0;
  int32_t ramp = 0;
  bool unity = false;
};

class VoiceChainTest : public ::testing::Test {
 protected:
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override;
  // Opens the library with n voices and the real chain.
  uint32_t open_real(const SynthSetup& setup);

  uint32_t voice(int32_t i = 0) const;
  uint32_t mixer(int32_t i = 0) const { return voice(i) + game::audiolib::SynthVoice::env_mixer; }
  uint32_t resampler(int32_t i = 0) const { return voice(i) + game::audiolib::SynthVoice::resampler; }
  uint32_t load_filter(int32_t i = 0) const { return voice(i) + game::audiolib::SynthVoice::load_filter; }

  // Queues an update at sample time t on voice i's mixer; returns it.
  uint32_t queue(int32_t t, game::audiolib::FilterParam type, uint32_t value, int32_t ramp = 0, int32_t i = 0);
  uint32_t queue_start(int32_t t, const FullStart& s, int32_t i = 0);
  // Pulls voice i's mixer for k samples from t into kCommandList.
  std::vector<game::audiolib::CmdWords> pull(int32_t k, int32_t t = 0, int32_t i = 0);

  AudioLib lib{g, fakes};
  SampleDma dma;
  uint32_t driver = 0;
  std::vector<uint32_t> voices;
};

}  // namespace audiotest
