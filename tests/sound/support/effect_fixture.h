// Offers: a SoundPlayer ready for effect starts without the start-up: the
// effect tables built from definition specs (runs of 1 and 3 variants,
// layers with each flag, a speech line, a definition without layers),
// envelope records, the pitch-ratio table at 0x800B1C0C, an effects
// instrument of kSounds sounds, reset voice slots and pending rings, the data
// constants the starts and the math read, seeded generators, and the fakes
// of effect_fakes.h.
#pragma once

#include <cstdint>
#include <vector>

#include "game/records/sound/sound_player.h"
#include "tests/sound/support/effect_fakes.h"
#include "tests/support/guest_test.h"
#include "tools/testcart/sound_formats.h"

namespace soundtest {

// The cartridge's descriptions of definitions, layers and envelopes.
using LayerSpec = testcart::LayerDesc;
using DefinitionSpec = testcart::DefinitionDesc;  // volume bytes 128: factor 1.0, no draw
using EnvelopeSpec = testcart::EnvelopeDesc;      // in floats; stored as half floats

class EffectTest : public ::testing::Test {
 protected:
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);

 public:
  static constexpr uint32_t kSp = game::sound::SoundPlayer::base;
  static constexpr uint32_t kTable = kSp + game::sound::SoundPlayer::voice_table.off;
  static constexpr uint32_t kData = 0x80500000;        // the tables
  static constexpr uint32_t kInstrument = 0x80510000;  // the effects instrument
  static constexpr int16_t kSounds = 4;
  static constexpr uint32_t kView = 0x80520000;     // a listener View
  static constexpr uint32_t kSpeaker = 0x80530000;  // a VoiceSpeaker
  static constexpr uint32_t kOwner = 0x80531000;    // an actor owning it
  static constexpr uint32_t kMainSeed = 0x12345678, kSecondSeed = 0x0BADF00D;
  // Variants of the default set, in definition order.
  enum : int32_t { kSingle5, kRun10a, kRun10b, kRun10c, kPlaced300, kEmpty301, kSpeech15000, kDefaults };
  static constexpr uint32_t kPitchTableSize = 120;  // T[i] = 0.5 + i / 64

  void SetUp() override;

  // The tables of these definitions (ids ascending) replace the current ones.
  void define(const std::vector<DefinitionSpec>& defs);
  // Volume, pitch and pan envelope records.
  void envelopes(const std::vector<EnvelopeSpec>& volume, const std::vector<EnvelopeSpec>& pitch,
                 const std::vector<EnvelopeSpec>& pan);
  uint32_t layer(int32_t variant, int32_t k) const;
  uint32_t slot(uint32_t k) const { return kTable + 4 + game::sound::SoundVoice::size * k; }
  // Slot k in use with library sound `sound`, at this priority.
  void occupy(uint32_t k, int16_t priority, int16_t sound);
  // The generators advanced by this many steps since the seeds.
  void expect_draws(int main, int second) const;
  // A main seed whose next rand_next value is r modulo m; it becomes the seed.
  void seed_for(uint32_t m, uint32_t r);
  static uint32_t steps(uint32_t seed, int n);
  static uint16_t half(float f);
  int32_t lock_depth() const;
  // The images of the queued starts, front first.
  std::vector<uint32_t> queued() const;

  EffectFakes effect{fakes};

 private:
  std::vector<uint32_t> m_layer_blocks;
  uint32_t m_main_seed = kMainSeed;
};

}  // namespace soundtest
