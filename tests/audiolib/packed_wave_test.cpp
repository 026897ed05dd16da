// The packed stream decoder: open, the output ring, code-tree end leaves,
// and the FFT against a direct DFT.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>

#include "game/audiolib/packed_wave.h"
#include "game/audiolib/sym.h"
#include "game/audiolib/synth.h"
#include "game/audiolib/wave.h"
#include "game/guest/call.h"
#include "game/records/audiolib/audio_cmd.h"
#include "tests/audiolib/support/packed_data.h"
#include "tests/audiolib/support/voice_data.h"
#include "tests/support/guest_test.h"

namespace audiotest {
namespace {

using namespace game::audiolib;
using game::guest::call_guest;

constexpr uint32_t kStream = 0x80300000;
constexpr uint32_t kRateOut = 0x80190000;
constexpr uint32_t kCosTable = kFftCosTable;
constexpr uint32_t kSinTable = kFftSinTable;
constexpr uint32_t kPermTable = kFftPermTable;
constexpr uint32_t kBook = 0x80190600;
constexpr uint32_t kTree = 0x80190700;
constexpr uint32_t kFilter = 0x80191000;
constexpr uint32_t kWave = 0x80191100;
constexpr uint32_t kOutWord = 0x80191200;

class PackedWaveTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    write_packed_data(g);
    // One book: bit 0 ends the pass, bit 1 is the literal 5.
    g.write_u16(kTree + 0, 1);
    g.write_u16(kTree + 2, 2);
    // Each tree node is a pair of words. The root names node 1 for bit 0 and node 2 for bit 1;
    // both of those are leaves, made of the leaf mark and then the value.
    g.write_u16(kTree + 4, kLeafMark);
    g.write_u16(kTree + 6, kLeafEnd);
    g.write_u16(kTree + 8, kLeafMark);
    g.write_u16(kTree + 10, 5);
    g.write(kBook, PackedCodeBook::tree, kTree);
    g.write(kBook, PackedCodeBook::escape_width, 16);
    // This entry spans all 256 coefficients of a block, so the book does not change within it.
    entry(0, 0, 0, 256);
    entry(1, 1, 0, 0x7FFF);
  }
  // Fills record i of the decoder's code list; every entry shares the one book.
  void entry(uint32_t i, uint32_t kind, int32_t start, int32_t length) {
    const uint32_t e = packed::code_list + i * PackedCodeTableEntry::size;
    g.write(e, PackedCodeTableEntry::kind, kind);
    g.write(e, PackedCodeTableEntry::start, start);
    g.write(e, PackedCodeTableEntry::length, length);
    g.write(e, PackedCodeTableEntry::book, kBook);
  }
  // A stream of n silent blocks: every bit 0.
  uint32_t open(int32_t blocks, int32_t rate = 22050) {
    // Only the header is written here. The bits behind it, from offset 12, stay as guest memory
    // holds them, so a test can put its own block data there before opening.
    g.write(kStream, PackedStreamHeader::sample_rate, 16000);
    g.write(kStream, PackedStreamHeader::blocks, blocks);
    return call_guest<uint32_t>(g, sym::packed_wave_open, kStream, rate, kRateOut);
  }
  uint32_t decode() { return call_guest<uint32_t>(g, sym::packed_wave_decode); }
};

TEST_F(PackedWaveTest, OpenGivesTheLengthInMicroseconds) {
  // The length follows from the output rate passed in, not the header's 16000: 100 blocks of 256
  // samples at 22050 Hz last 1160997.7 us, and the fraction is dropped.
  EXPECT_EQ(open(100), 1160997u);
  EXPECT_EQ(g.u32(kRateOut), 16000u);
  EXPECT_EQ(call_guest<int32_t>(g, sym::packed_wave_blocks_left), 100);
  // An empty stream has length 0, and its first decode already returns 0.
  EXPECT_EQ(open(0), 0u);
  EXPECT_EQ(decode(), 0u);
}

TEST_F(PackedWaveTest, DecodesCycleThroughTheSixBuffers) {
  open(8);
  std::vector<uint32_t> got;
  // Seven of the eight blocks are decoded: enough to come round to the first buffer again while
  // one block is still left for the stop check below.
  for (int i = 0; i < 7; i++) got.push_back(decode());
  for (int i = 0; i < 6; i++)
    for (int j = i + 1; j < 6; j++) EXPECT_NE(got[i], got[j]);
  EXPECT_EQ(got[6], got[0]);
  for (uint32_t b : got) {
    EXPECT_GE(b, packed::ring);
    EXPECT_LT(b, packed::ring + 6u * kPackedBlockBytes);
  }
  call_guest(g, sym::packed_wave_stop);
  // A block remains undecoded here, so the 0 comes from the stop and not from the end of the
  // stream.
  EXPECT_EQ(decode(), 0u);
}

TEST_F(PackedWaveTest, AnEndLeafGivesZerosAndSilence) {
  open(1);
  const uint32_t b = decode();
  // The very first bit is an end leaf, so all 256 coefficients must be filled with zeros by the
  // decoder. As the first block it also has no earlier sound to overlap with.
  for (uint32_t i = 0; i < 256; i++) {
    ASSERT_EQ(g.s16(PackedWaveState::base + PackedWaveState::coefficients + 2 * i), 0) << i;
    ASSERT_EQ(g.s16(b + 2 * i), 0) << i;
  }
}

TEST_F(PackedWaveTest, LiteralsFillTheCoefficients) {
  // First block: sixteen 6-bit indexes of 0, then 1 bits (literal 5) to the end.
  for (uint32_t w = 0; w < 6; w++) g.write_u16(kStream + 12 + 2 * w, 0);
  // The indexes take 16 * 6 = 96 bits, exactly the six words before. The 256 one-bit literals then
  // need 256 bits, or 16 words, and no end leaf follows because the block is full.
  for (uint32_t w = 6; w < 6 + 16; w++) g.write_u16(kStream + 12 + 2 * w, 0xFFFF);
  open(1);
  // Reading the block directly, without packed_wave_decode, checks the coefficients apart from the
  // transform.
  EXPECT_EQ(call_guest<int32_t>(g, sym::packed_wave_read_block, PackedWaveState::base), 1);
  for (uint32_t i = 0; i < 256; i++)
    ASSERT_EQ(g.s16(PackedWaveState::base + PackedWaveState::coefficients + 2 * i), 5) << i;
}

TEST_F(PackedWaveTest, FftMatchesADirectDft) {
  // The plan for 128 points has to exist before the transform, which is handed the cosine, sine
  // and permutation tables by address.
  call_guest<uint32_t>(g, sym::fft_plan_init, 128);
  std::mt19937 rng(7);
  // The values are drawn as floats, so the guest's input and the double-precision reference start
  // from identical numbers.
  std::uniform_real_distribution<float> dist(-1, 1);
  constexpr uint32_t z = 0x80192000;
  std::vector<std::complex<double>> in(128);
  for (uint32_t i = 0; i < 128; i++) {
    in[i] = {dist(rng), dist(rng)};
    g.write_f32(z + 8 * i, static_cast<float>(in[i].real()));
    g.write_f32(z + 8 * i + 4, static_cast<float>(in[i].imag()));
  }
  // The transform works in place on interleaved real and imaginary floats. The direction of -1
  // goes with a positive exponent in the sum below.
  call_guest(g, sym::fft_complex, z, 128, -1, kCosTable, kSinTable, kPermTable);
  for (uint32_t k = 0; k < 128; k++) {
    std::complex<double> want = 0;
    for (uint32_t n = 0; n < 128; n++) want += in[n] * std::polar(1.0, 2 * std::numbers::pi * n * k / 128);
    EXPECT_NEAR(g.f32(z + 8 * k), want.real(), 1e-4) << k;
    EXPECT_NEAR(g.f32(z + 8 * k + 4), want.imag(), 1e-4) << k;
  }
}

TEST_F(PackedWaveTest, PackedPullDeliversABlockThenSilence) {
  open(1);
  g.write(kWave, WaveTable::base, kStream);
  g.write(kWave, WaveTable::type, kWavePacked);
  call_guest(g, sym::audio_filter_init, kFilter, sym::adpcm_pull, sym::load_filter_param, kLoadFilterKind);
  call_guest(g, sym::load_filter_param, kFilter, FilterParam::SetWave, kWave);
  auto pull = [&] {
    // The output word is set again before each pull, so every call starts from the same buffer
    // address.
    g.write_u16(kOutWord, DMEM_VOICE_IN);
    const uint32_t end =
        call_guest<uint32_t>(g, sym::packed_wave_pull, kFilter, kOutWord, 160, guest::unread, 0x80240000u);
    return commands(g, 0x80240000u, end);
  };
  // The first pull decodes into the buffer after the current ring index, so the address is worked
  // out before any pull; index 5 wraps to 0. A buffer holds 256 samples of 2 bytes, or 512 bytes.
  const uint32_t block = packed::ring + 512u * ((packed::ring_index.get(g) + 1u) % 6u);
  // The load command takes a physical address, so the segment bits are masked off.
  const uint32_t phys = block & 0x1FFFFFFF;
  // 160 samples are 320 bytes, and the load length is 8 bytes more.
  EXPECT_EQ(pull(), (std::vector<CmdWords>{cmd::set_buffer(DMEM_VOICE_IN, 0, 328), cmd::load(phys)}));
  // After 160 of 256 samples, 96 are left: 192 bytes, plus the same 8, loaded from 320 bytes into
  // the block. The other 64 samples, 128 bytes, are cleared to complete the 320.
  EXPECT_EQ(pull(), (std::vector<CmdWords>{cmd::set_buffer(DMEM_VOICE_IN, 0, 200), cmd::load(phys + 320),
                                           cmd::clear(DMEM_VOICE_IN + 192, 128)}));
  EXPECT_EQ(pull(), (std::vector<CmdWords>{cmd::clear(DMEM_VOICE_IN, 320)}));
  // A wave table without a base gives the same full clear as a stream that has run out.
  g.write(kWave, WaveTable::base, 0);
  EXPECT_EQ(pull(), (std::vector<CmdWords>{cmd::clear(DMEM_VOICE_IN, 320)}));
}

}  // namespace
}  // namespace audiotest
