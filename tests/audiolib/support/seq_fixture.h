// Offers: what the music and sound-effect players need around them in
// tests: the game's constants they read, sound banks and compact sequences
// built in guest memory, and a queue's pending events read back with their
// due times.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/guest/guest.h"
#include "tests/support/data_image.h"

namespace audiotest {

// Guest memory of the players' tests, above the synthesizer fixture's.
inline constexpr uint32_t kPlayer = 0x80181000;       // a CseqPlayer, MidiSeqPlayer or SfxPlayer
inline constexpr uint32_t kPlayerConfig = 0x80181100;
inline constexpr uint32_t kSequence = 0x80181200;     // a CompactSequence or MidiSequence
inline constexpr uint32_t kEventRecord = 0x80181300;  // an AudioEvent a test hands over
inline constexpr uint32_t kMarkers = 0x80181400;      // room for 4 markers of 256 bytes
inline constexpr uint32_t kBankArea = 0x801A0000;     // bank records, 64 KiB
inline constexpr uint32_t kSequenceData = 0x801B0000;  // 64 KiB
inline constexpr uint32_t kAnyWave = 0x80190200;      // the wave the sounds name, unless told otherwise

// K = 1, the neutral oscillator values 127 and 1, the default bend ratios 1,
// and cents_to_ratio's 1 and 2^(+-1/1200).
void write_seq_constants(tftest::DataImageWriter d);

struct SoundDesc {
  uint8_t key_min = 0, key_max = 127, velocity_min = 0, velocity_max = 127;
  uint8_t base_key = 60;
  uint8_t detune = 0;  // read as s8
  uint8_t pan = 64, volume = 127;
  int32_t attack = 1000, decay = 2000, release = 3000;
  uint8_t attack_volume = 127, decay_volume = 100;
  uint32_t wave = kAnyWave;
};

struct InstrumentDesc {
  uint8_t volume = 127, pan = 64, priority = 5;
  uint8_t volume_osc[4] = {0, 0, 0, 0};
  uint8_t pitch_osc[4] = {0, 0, 0, 0};
  int16_t bend_range = 200;
};

// Bank records laid out one after another from kBankArea.
class BankBuilder {
 public:
  explicit BankBuilder(guest::Guest& g, uint32_t at = kBankArea) : m_g(g), m_next(at) {}
  uint32_t sound(const SoundDesc& s);
  uint32_t instrument(const std::vector<uint32_t>& sounds, const InstrumentDesc& desc = {});
  // Entries may be 0.
  uint32_t bank(const std::vector<uint32_t>& instruments, uint32_t percussion = 0);

 private:
  uint32_t take(uint32_t bytes);
  guest::Guest& m_g;
  uint32_t m_next;
};

// Compact sequence data at `at`: tracks[i] at increasing offsets (empty: absent).
void write_cseq_data(guest::Guest& g, uint32_t at, const std::vector<std::vector<uint8_t>>& tracks,
                     uint32_t division = 96);

// A pending item of a queue, its due time counted from the queue's reference.
struct Pending {
  uint32_t item;
  int16_t type;
  int32_t due;
  uint32_t word4;  // the payload's first word
};
std::vector<Pending> pending_events(const guest::Guest& g, uint32_t queue);
int free_items(const guest::Guest& g, uint32_t queue);

}  // namespace audiotest
