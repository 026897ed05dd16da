// Edge cases of the signal commands (ADPCM decoding, the pole filter,
// resampling, envelope mixing, mixing) on the machine and the reference.
#include <gtest/gtest.h>

#include "tests/rsp/commands_fixture.h"

namespace rsptest {
namespace {

// Two kinds of test share this guest block: the ADPCM test passes it to set_loop, and the pole
// filter tests pass it to load_codebook.
constexpr uint32_t kLoopState = 0x032000;

class SignalCommands : public CommandTest {
 protected:
  void guest_fill(uint32_t phys, uint32_t n, uint8_t value) {
    for (uint32_t i = 0; i < n; i++) mem.set_g8(phys + i, value);
  }
  void guest_samples(uint32_t phys, std::initializer_list<int16_t> v) {
    for (int16_t x : v) {
      mem.set_g16(phys, x);
      phys += 2;
    }
  }
  // One ADPCM frame at DMEM kBufA decoded (count 32) to kBufB with the
  // codebook in DMEM; returns the 16 samples.
  std::vector<int16_t> decode_frame(uint8_t header, const uint8_t codes[8]) {
    // The list is emptied first, so a test can call this several times and run one decode each
    // time.
    list = {};
    list.set_buffers(off(kBufA), off(kBufB), 32);
    list.adpcm_decode(0x01, kState);
    prepare();
    mem.set_d8(kBufA, header);
    for (int i = 0; i < 8; i++) mem.set_d8(kBufA + 1 + i, codes[i]);
    EXPECT_EQ(execute(), 1);
    std::vector<int16_t> out;
    // The decoder puts the 32-byte starting state ahead of the frame, so the first decoded sample
    // is at kBufB + 32.
    for (int i = 0; i < 16; i++) out.push_back(s(kBufB + 32 + 2 * i));
    return out;
  }
  // Zeroes all 64 rows of four taps at 0x0C0, then sets the first tap of one row. An output is
  // then c0 times the first sample of its window, and choosing any other phase gives 0.
  void resample_row(int phase, int16_t c0) {
    for (int p = 0; p < 64; p++) {
      for (int j = 0; j < 4; j++) mem.set_d16(0x0C0 + 8 * p + 2 * j, 0);
    }
    mem.set_d16(0x0C0 + 8 * phase, static_cast<uint16_t>(c0));
  }
};
// Each TEST_P runs once with false and once with true, so both implementations are held to the
// same expected numbers.
INSTANTIATE_TEST_SUITE_P(MachineAndReference, SignalCommands, ::testing::Values(false, true), implementation_name);

TEST_P(SignalCommands, AdpcmCountZeroPassesTheStartingStateThrough) {
  struct Case {
    const char* name;
    uint32_t flags;
    uint8_t expected;  // every byte of the output and of the saved state
  };
  // Flag 0x02 takes the state from the loop address, and 0x01 starts from zeros. With both set,
  // init wins, so 0x03 expects 0 and not 0x22.
  const Case cases[] = {{"state", 0x00, 0x11}, {"loop", 0x02, 0x22}, {"init", 0x01, 0}, {"init and loop", 0x03, 0}};
  for (const Case& c : cases) {
    list = {};
    list.set_loop(kLoopState);
    list.set_buffers(off(kBufA), off(kBufB), 0);
    list.adpcm_decode(c.flags, kState);
    // Refilled for each case because the command saves its state here: after the loop case these
    // bytes are 0x22.
    guest_fill(kState, 32, 0x11);
    guest_fill(kLoopState, 32, 0x22);
    run();
    for (uint32_t i = 0; i < 32; i++) {
      ASSERT_EQ(mem.d8(kBufB + i), c.expected) << c.name << " output byte " << i;
      ASSERT_EQ(mem.g8(kState + i), c.expected) << c.name << " state byte " << i;
      ASSERT_EQ(mem.g8(kLoopState + i), 0x22) << c.name << " loop state byte " << i;
    }
    // A count of zero still writes the 32 state bytes, and nothing after them.
    EXPECT_EQ(mem.d8(kBufB + 32), marked(kBufB + 32)) << c.name;
  }
}

TEST_P(SignalCommands, AdpcmWithoutPredictionGivesTheScaledCodes) {
  const uint8_t codes[8] = {0x17, 0x9F, 0x80, 0x01, 0x23, 0x45, 0x67, 0xFE};
  // Each byte holds two signed 4-bit codes, high half first: 0x17 gives 1 and 7, 0x9F gives -7 and
  // -1, 0x80 gives -8 and 0.
  const int expected_codes[16] = {1, 7, -7, -1, -8, 0, 0, 1, 2, 3, 4, 5, 6, 7, -1, -2};
  for (uint8_t scale : {0, 3, 11, 12}) {
    list = {};
    std::vector<int16_t> out;
    {
      // Predictor 2 with both rows zero: only K[5] x residual, scaled by K[4].
      list.set_buffers(off(kBufA), off(kBufB), 32);
      list.adpcm_decode(0x01, kState);
      prepare();
      // A predictor takes 32 bytes of the codebook, so number 2 begins 64 bytes in. It is cleared
      // after prepare() and before execute(), which is why this test does not use decode_frame.
      for (uint32_t a = 0x4C0 + 64; a < 0x4C0 + 96; a++) mem.set_d8(a, 0);
      // The scale is the high half of the header and the predictor the low half: scale 3 gives
      // 0x32.
      mem.set_d8(kBufA, static_cast<uint8_t>(scale << 4 | 2));
      for (int i = 0; i < 8; i++) mem.set_d8(kBufA + 1 + i, codes[i]);
      ASSERT_EQ(execute(), 1);
    }
    for (int i = 0; i < 16; i++) {
      // At scale 12 the extremes are 7 x 4096 = 28672 and -8 x 4096 = -32768, which still fit 16
      // bits, so no expected value depends on saturation.
      int want = expected_codes[i] * (scale < 12 ? 1 << scale : 4096);
      EXPECT_EQ(s(kBufB + 32 + 2 * i), want) << "scale " << int(scale) << " sample " << i;
    }
  }
}

TEST_P(SignalCommands, AdpcmScaleThirteenEqualsTwelve) {
  const uint8_t codes[8] = {0x71, 0x2E, 0x93, 0x4C, 0x05, 0xB6, 0xD8, 0x3A};
  std::vector<int16_t> twelve = decode_frame(0xC3, codes);
  std::vector<int16_t> thirteen = decode_frame(0xD3, codes);
  // The control: scale 11 must differ, which shows that these codes do react to the scale and that
  // the equality above means something.
  std::vector<int16_t> eleven = decode_frame(0xB3, codes);
  EXPECT_EQ(thirteen, twelve);
  EXPECT_NE(eleven, twelve);
}

TEST_P(SignalCommands, PoleFilterGainOf16384ZeroesTheScaledRow) {
  // The bytes run from 0x31 to 0xCC and none is zero, so the zeros found at 0x4D0 can only come
  // from the scaling.
  for (uint32_t i = 0; i < 32; i++) mem.set_g8(kLoopState + i, static_cast<uint8_t>(0x31 + 5 * i));
  list.load_codebook(32, kLoopState);
  list.set_buffers(off(kBufA), off(kBufB), 16);
  list.pole_filter(0x01, 16384, kState);
  prepare();
  // Init does not clear these two taps, and the first codebook row is not zero, so leftovers here
  // would be added to the outputs.
  mem.set_d32(0xF94, 0);  // no taps from an earlier command
  fill_samples(kBufA, 8, -3000, 777);
  ASSERT_EQ(execute(), 1);
  for (uint32_t i = 0; i < 16; i++) EXPECT_EQ(mem.d8(0x4D0 + i), 0) << i;
  // A gain of 16384 is 1.0 in 2.14: with no taps and a zero second row, the input comes out
  // unchanged.
  for (int i = 0; i < 8; i++) EXPECT_EQ(s(kBufB + 2 * i), -3000 + 777 * i) << i;
  EXPECT_EQ(mem.g16(kState + 6), -3000 + 777 * 7);  // the last four outputs saved
}

TEST_P(SignalCommands, PoleFilterInitKeepsTheTapsOfTheScratch) {
  guest_fill(kLoopState, 32, 0);
  guest_samples(kLoopState, {16384});  // h1[0] = 1.0 in 2.14, everything else 0
  list.load_codebook(32, kLoopState);
  list.set_buffers(off(kBufA), off(kBufB), 16);
  // Gain 0 removes the input, so what reaches the output comes from the taps alone.
  list.pole_filter(0x01, 0, kState);
  prepare();
  // A non-zero pattern, so that the zero expected afterwards proves init cleared this word while
  // leaving the next one.
  mem.set_d32(0xF90, 0xDEADBEEF);
  mem.set_d16(0xF94, 1000);
  mem.set_d16(0xF96, 2000);
  ASSERT_EQ(execute(), 1);
  EXPECT_EQ(mem.d32(0xF90), 0u);
  EXPECT_EQ(s(0xF94), 1000);
  EXPECT_EQ(s(0xF96), 2000);
  EXPECT_EQ(s(kBufB), 1000);  // h1[0] x l1
  EXPECT_EQ(s(kBufB + 2), 0);
}

TEST_P(SignalCommands, PoleFilterCountZeroDoesNothing) {
  list.set_buffers(off(kBufA), off(kBufB), 0);
  list.pole_filter(0x00, 1234, kState);
  guest_fill(kState, 8, 0x5A);
  prepare();
  // Copied after prepare(), so a difference can only come from the run. Unlike ADPCM decoding, a
  // zero count here writes no output at all.
  TaskMemory before = mem;
  ASSERT_EQ(execute(), 1);
  for (uint32_t a = 0x4C0; a < 0x1000; a++) ASSERT_EQ(mem.d8(a), before.d8(a)) << std::hex << a;
  for (uint32_t i = 0; i < 8; i++) EXPECT_EQ(mem.g8(kState + i), 0x5A);
}

TEST_P(SignalCommands, ResampleAtPitch8000StepsOneSampleWithTheStartingRow) {
  // Both counts expect the same eight outputs, because a count of 0 still does one full step.
  for (uint16_t count : {0, 16}) {
    list = {};
    list.set_buffers(off(kBufB), off(kBufC), count);
    list.resample(0x00, 0x8000, kState);
    // The phase is the top six bits of the fraction: 0x1234 >> 10 = 4.
    guest_samples(kState, {10, 20, 30, 40, 0x1234, 0});  // history, fraction (phase 4), carry 0
    prepare();
    resample_row(4, 0x4000);  // every other row 0: one halving tap
    fill_samples(kBufB, 16, 100, 2);
    ASSERT_EQ(execute(), 1);
    // Reading starts at the four history samples: 10 to 40 halve to 5 to 20, then input 100, 102,
    // 104, 106 gives 50 to 53.
    const int expected[8] = {5, 10, 15, 20, 50, 51, 52, 53};
    for (int k = 0; k < 8; k++) EXPECT_EQ(s(kBufC + 2 * k), expected[k]) << "count " << count << " output " << k;
    EXPECT_EQ(mem.d8(kBufC + 16), marked(kBufC + 16));
    // The next output starts at input sample 4, with the same fraction.
    EXPECT_EQ(mem.g16(kState), 108);
    EXPECT_EQ(mem.g16(kState + 6), 114);
    EXPECT_EQ(static_cast<uint16_t>(mem.g16(kState + 8)), 0x1234);
    EXPECT_EQ(mem.g16(kState + 10), 0);
    EXPECT_EQ(mem.g16(kState + 16), 116);  // the block at input + 16
  }
}

TEST_P(SignalCommands, ResampleContinuePutsTheCarriedBlockBeforeTheInput) {
  struct Case {
    uint16_t carry;
    int expected[8];
  };
  // Block samples are 200..207; the history 10..40 goes just before the start.
  const Case cases[] = {{0, {5, 10, 15, 20, 50, 51, 52, 53}}, {6, {5, 10, 15, 20, 103, 103, 104, 50}}};
  for (const Case& c : cases) {
    list = {};
    list.set_buffers(off(kBufB), off(kBufC), 16);
    list.resample(0x02, 0x8000, kState);
    guest_samples(kState, {10, 20, 30, 40, 0, static_cast<int16_t>(c.carry), 0, 0});
    guest_samples(kState + 16, {200, 201, 202, 203, 204, 205, 206, 207});
    prepare();
    resample_row(0, 0x4000);
    fill_samples(kBufB, 16, 100, 2);
    ASSERT_EQ(execute(), 1);
    for (int k = 0; k < 8; k++) EXPECT_EQ(s(kBufC + 2 * k), c.expected[k]) << "carry " << c.carry << " output " << k;
    if (c.carry == 0) {
      // With carry 0 the history overwrites the last four block samples, so only 200 to 203 are
      // left to check.
      for (int i = 0; i < 4; i++) EXPECT_EQ(s(kBufB - 16 + 2 * i), 200 + i);
    }
  }
}

TEST_P(SignalCommands, EnvelopeMixWritesWetBuffersOnlyWithTheWetFlag) {
  for (uint32_t wet : {0u, 0x08u}) {
    list = {};
    list.set_volume(0x06, 0x4000, 0);
    list.set_volume(0x04, 0x3000, 0);
    // The rate is 16.16, so 0x00010000 is 1.0 and the volumes never move towards the 0x7FFF
    // target.
    list.set_volume(0x02, 0x7FFF, 0x00010000);
    list.set_volume(0x00, 0x7FFF, 0x00010000);
    list.set_volume(0x08, 0x7FFF, 0x7FFF);
    list.set_buffers(off(kBufA), off(kBufB), 0);  // count 0: one step
    list.set_wet_buffers(off(kBufC), off(kBufD), off(kBufE));
    list.envelope_mix(0x01 | wet, kState);
    prepare();
    fill_samples(kBufA, 8, 1000, 100);
    ASSERT_EQ(execute(), 1);
    for (uint32_t buf : {kBufB, kBufC, kBufD, kBufE}) {
      // kBufB and kBufC are the dry pair and always change; kBufD and kBufE change only with flag
      // 0x08. One step covers 16 bytes, so the second half of each buffer must keep its marks.
      bool changes = buf == kBufB || buf == kBufC || wet;
      for (uint32_t i = 0; i < 32; i++) {
        bool changed = mem.d8(buf + i) != marked(buf + i);
        ASSERT_EQ(changed, changes && i < 16) << "wet " << wet << " buffer 0x" << std::hex << buf << " byte " << i;
      }
    }
    // A rate of 1.0 keeps the starting volumes in every lane.
    for (int k = 0; k < 8; k++) {
      EXPECT_EQ(mem.g16(kState + 2 * k), 0x4000);
      EXPECT_EQ(mem.g16(kState + 32 + 2 * k), 0x3000);
    }
  }
}

TEST_P(SignalCommands, EnvelopeRampsStopAtTheirTargets) {
  // Left falls (rate 0.5 per step) to 0x1000, right rises (rate 2) to 0x6000.
  list.set_volume(0x06, 0x4000, 0);
  list.set_volume(0x04, 0x0800, 0);
  list.set_volume(0x02, 0x1000, 0x00008000);
  list.set_volume(0x00, 0x6000, 0x00020000);
  list.set_volume(0x08, 0x7FFF, 0);
  // Long enough for both ramps to arrive and then hold. Left needs two halvings from 0x4000 to
  // 0x1000. Right doubles from 0x0800 and would reach 0x8000 at the fourth step, past its 0x6000
  // target.
  list.set_buffers(off(kBufA), off(kBufB), 0x200);
  list.set_wet_buffers(off(kBufC), 0, 0);
  list.envelope_mix(0x01, kState);
  run();
  for (int k = 0; k < 8; k++) {
    EXPECT_EQ(mem.g16(kState + 2 * k), 0x1000) << k;
    EXPECT_EQ(mem.g16(kState + 32 + 2 * k), 0x6000) << k;
  }
  EXPECT_EQ(static_cast<uint16_t>(mem.g16(kState + 64)), 0x1000);  // the parameters saved after the lanes
}

TEST_P(SignalCommands, MixBuffersAddsTheScaledInputWithSaturation) {
  struct Case {
    int16_t out, in, gain, expected;
  };
  // A gain of 0x4000 is one half: 1000 + 2000 / 2 = 2000. The next two rows pass the 16-bit limits
  // in each direction, and gain 0 must leave the output as it was.
  const Case cases[] = {{1000, 2000, 0x4000, 2000},
                        {30000, 30000, 0x7FFF, 32767},
                        {-30000, -30000, 0x7FFF, -32768},
                        {1234, 5678, 0, 1234}};
  for (const Case& c : cases) {
    list = {};
    // Only the count matters here, since mix_buffers carries its own two addresses.
    list.set_buffers(0, 0, 32);
    list.mix_buffers(c.gain, off(kBufA), off(kBufB));
    prepare();
    fill_samples(kBufA, 16, c.in, 0);
    fill_samples(kBufB, 16, c.out, 0);
    ASSERT_EQ(execute(), 1);
    for (int i = 0; i < 16; i++) ASSERT_EQ(s(kBufB + 2 * i), c.expected) << c.out << " + " << c.in;
    EXPECT_EQ(mem.d8(kBufB + 32), marked(kBufB + 32));
  }
}

}  // namespace
}  // namespace rsptest
