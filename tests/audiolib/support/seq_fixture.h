// Offers: what the music and sound-effect players need around them in
// tests: the game's constants they read, sound banks and compact sequences
// built in guest memory, and a queue's pending events read back with their
// due times.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/guest/guest.h"
#include "tools/testcart/sound_formats.h"

namespace audiotest {

// Guest memory of the players' tests, above the synthesizer fixture's.
inline constexpr uint32_t kPlayer = 0x80181000;  // a CseqPlayer, MidiSeqPlayer or SfxPlayer
inline constexpr uint32_t kPlayerConfig = 0x80181100;
inline constexpr uint32_t kSequence = 0x80181200;      // a CompactSequence or MidiSequence
inline constexpr uint32_t kEventRecord = 0x80181300;   // an AudioEvent a test hands over
inline constexpr uint32_t kMarkers = 0x80181400;       // room for 4 markers of 256 bytes
inline constexpr uint32_t kBankArea = 0x801A0000;      // bank records, 64 KiB
inline constexpr uint32_t kSequenceData = 0x801B0000;  // 64 KiB
inline constexpr uint32_t kAnyWave = 0x80190200;       // the wave the sounds name, unless told otherwise

// K = 1, the neutral oscillator values 127 and 1, the default bend ratios 1,
// and cents_to_ratio's 1 and 2^(+-1/1200), as the cartridge has them.
using testcart::write_seq_constants;

using testcart::InstrumentDesc;
using testcart::SoundDesc;  // a wave of 0 names kAnyWave

// Bank records laid out one after another from kBankArea (the cartridge's
// bank writer over guest memory).
class BankBuilder {
 public:
  explicit BankBuilder(guest::Guest& g, uint32_t at = kBankArea) : m_sink(g), m_writer(m_sink, at, kAnyWave) {}
  uint32_t sound(const SoundDesc& s) { return m_writer.sound(s); }
  uint32_t instrument(const std::vector<uint32_t>& sounds, const InstrumentDesc& desc = {}) {
    return m_writer.instrument(sounds, desc);
  }
  // Entries may be 0.
  uint32_t bank(const std::vector<uint32_t>& instruments, uint32_t percussion = 0) {
    return m_writer.bank(instruments, percussion);
  }

 private:
  testcart::GuestSink m_sink;
  testcart::BankWriter m_writer;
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
