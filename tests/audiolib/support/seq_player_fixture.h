// Offers: a compact-sequence player created as the sound manager creates
// the music player (16 voices, 192 events, 16 channels) on a library opened
// with faked voice chains, driven by handler calls as the synthesizer
// makes them, with a one-instrument bank.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/audiolib/support/seq_fixture.h"
#include "tests/audiolib/support/synth_fixture.h"

namespace audiotest {

class SeqPlayerTest : public ::testing::Test {
 protected:
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override;
  // The library and the player; oscillator callbacks as given.
  void create(uint32_t osc_setup = 0, uint32_t osc_update = 0, uint32_t osc_stop = 0);
  int32_t handler();
  // Handler calls until everything due at or before t is done.
  void run_until(int32_t t);
  int32_t clock();
  int32_t state();
  uint32_t queue() const;
  std::vector<Pending> pending();
  // Due times from now on the player's clock.
  int32_t due_of(const Pending& p);
  // (type, due time) of every pending event, in order; the pending events of a type.
  std::vector<std::pair<int16_t, int32_t>> dues();
  int count(int16_t type);
  // The sequence opened over tracks and posted with the bank and play.
  void start(const std::vector<std::vector<uint8_t>>& tracks, uint32_t division = 96);
  std::vector<uint32_t> active();
  uint32_t channel(uint8_t c);
  // A channel message handled at once, as a posted one is.
  void midi(uint8_t status, uint8_t d1, uint8_t d2 = 0);
  int updates_of(int16_t type);

  AudioLib lib{g, fakes};
  BankBuilder banks{g};
  uint32_t sound = 0;  // of the default bank: every key and velocity
  uint32_t bank = 0;
  uint32_t driver = 0;
};

}  // namespace audiotest
