// Offers: what a real voice chain needs around it in tests: the game data it
// reads (pan gains, the pitch scale, the effect tables) and the sound
// manager's sample fetches, faked at their guest addresses over sample data
// the test lays out.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "game/records/audiolib/audio_cmd.h"
#include "lib/guest/guest.h"
#include "tests/support/data_image.h"
#include "tests/support/guest_test.h"
#include "tools/testcart/sound_formats.h"

namespace audiotest {

// Sample positions are offsets from here; its physical address is what
// the fetch answers.
inline constexpr uint32_t kSampleData = 0x80300000;
inline constexpr uint32_t kSampleDataBytes = 0x40000;
// The executor reads the pitch field in 1/32768 of a sample.
inline constexpr float kPitchScale = testcart::kPitchScale;

// pan_gain_table as a quarter cosine, [0] = 0x7FFF, [127] = 0, and the pitch
// scale, as the cartridge has them.
using testcart::pan_gain;
inline void write_voice_data(tftest::DataImageWriter d) { testcart::write_voice_chain_data(d); }

struct Fetch {
  uint32_t pos;
  int32_t bytes;
  uint32_t state;
};

// sample_dma_new, sample_dma_fetch and audio_dma_copy.
class SampleDma {
 public:
  void install(tftest::Fakes& fakes);
  const std::vector<Fetch>& fetches() const { return m_fetches; }
  int factory_calls() const { return m_factory_calls; }
  // Added to every fetched address, to give it a misalignment.
  void set_skew(uint32_t skew) { m_skew = skew; }

 private:
  std::vector<Fetch> m_fetches;
  uint32_t m_skew = 0;
  int m_factory_calls = 0;
};

// One tap of an effect parameter table, in the table's word order.
struct EffectTap {
  int32_t input = 0, output = 0, feedback = 0, feed_forward = 0, gain = 0, mod_rate = 0, mod_depth = 0, cutoff = 0;
};
// An effect parameter table at `at`: the tap count, the delay line's length, the taps.
void write_effect_table(guest::Guest& g, uint32_t at, int32_t length, const std::vector<EffectTap>& taps);

// The commands from one guest address to another.
std::vector<game::audiolib::CmdWords> commands(const guest::Guest& g, uint32_t from, uint32_t to);

}  // namespace audiotest

namespace game::audiolib {
// Commands print as their two hex words in failures.
void PrintTo(const CmdWords& c, std::ostream* os);
}  // namespace game::audiolib
