/*
 * Answers a voice's sample requests without a sound manager: the factory fake hands out the fetch
 * routine, and the fetch fake logs the request and returns an address inside the test's sample
 * data. The other helpers write effect tables into guest memory and read command lists back for
 * comparison.
 */
#include "tests/audiolib/support/voice_data.h"

#include <cstdio>

#include "game/audiolib/sym.h"
#include "game/audiolib/voice_chain.h"
#include "game/sound/sym.h"
#include "lib/guest/address.h"
#include "tests/audiolib/support/synth_fixture.h"

namespace audiotest {

// The fakes capture this, so the SampleDma must outlive them.
void SampleDma::install(tftest::Fakes& fakes) {
  fakes.fake(sym::sample_dma_new, [this](guest::Guest& g) {
    m_factory_calls++;
    g.write_u32(g.a0(), kDmaState);
    g.set_v0(sym::sample_dma_fetch);
  });
  fakes.fake(sym::sample_dma_fetch, [this](guest::Guest& g) {
    m_fetches.push_back({g.a0(), static_cast<int32_t>(g.a1()), g.a2()});
    g.set_v0(guest::physical(kSampleData + g.a0()) + m_skew);
  });
  fakes.fake(sym::audio_dma_copy, [](guest::Guest& g) { g.set_v0(guest::physical(g.a0())); });
}

void write_effect_table(guest::Guest& g, uint32_t at, int32_t length, const std::vector<EffectTap>& taps) {
  // Two header words, then eight per tap, so tap n begins 8 + 32 * n bytes in.
  std::vector<int32_t> words = {static_cast<int32_t>(taps.size()), length};
  for (const EffectTap& t : taps) {
    for (int32_t w : {t.input, t.output, t.feedback, t.feed_forward, t.gain, t.mod_rate, t.mod_depth, t.cutoff})
      words.push_back(w);
  }
  for (size_t i = 0; i < words.size(); i++) g.write_s32(at + 4 * static_cast<uint32_t>(i), words[i]);
}

std::vector<game::audiolib::CmdWords> commands(const guest::Guest& g, uint32_t from, uint32_t to) {
  using game::audiolib::AudioCommand;
  std::vector<game::audiolib::CmdWords> out;
  for (uint32_t a = from; a < to; a += AudioCommand::size)
    out.push_back({g.read(a, AudioCommand::w0), g.read(a, AudioCommand::w1)});
  return out;
}

}  // namespace audiotest

namespace game::audiolib {
// Sits in the namespace of CmdWords because gtest finds it by argument-dependent lookup.
void PrintTo(const CmdWords& c, std::ostream* os) {
  char text[32];
  std::snprintf(text, sizeof text, "(%08X, %08X)", c.w0, c.w1);
  *os << text;
}
}  // namespace game::audiolib
