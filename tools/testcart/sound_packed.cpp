// Packed wave streams: the bit stream the decoder reads, and its game data.
// One book serves every pass: a tree of four two-bit codes (a literal zero,
// the end of the block, a 16-bit escape, a run of four zeros), so a block is
// its few coefficients as escapes with the zeros between them as codes.
#include "tools/testcart/sound_packed.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "game/records/audiolib/packed_wave.h"
#include "game/records/audiolib/sound_bank.h"
#include "game/records/sound/sound_frame.h"
#include "tools/testcart/data_writer.h"

namespace testcart::sound {

namespace {

namespace au = game::audiolib;
namespace pk = game::audiolib::packed;

constexpr uint32_t kBandIndexBits = 6;
constexpr uint16_t kEscapeWidth = 16;
constexpr int32_t kZeroRun = 4;  // pattern 0's values
constexpr int32_t kBandWidth = au::kPackedBlockSamples / au::kPackedBands;

// Bits written from the top of each 16-bit word.
class BitWriter {
 public:
  void put(uint32_t value, uint32_t width) {
    for (uint32_t b = width; b-- > 0;) {
      m_word = static_cast<uint16_t>(m_word << 1 | (value >> b & 1));
      if (++m_bits == 16) flush();
    }
  }
  Blob words() {
    if (m_bits) put(0, 16 - m_bits);
    put(0, 16);  // the tree reader takes 16 bits at a time, past the last code
    return m_bytes;
  }

 private:
  void flush() {
    put_be16(m_bytes, m_word);
    m_word = 0;
    m_bits = 0;
  }
  Blob m_bytes;
  uint16_t m_word = 0;
  uint32_t m_bits = 0;
};

void put_code(BitWriter& w, uint32_t code) { w.put(code, 2); }

void put_zeros(BitWriter& w, int32_t n) {
  for (; n >= kZeroRun; n -= kZeroRun) put_code(w, kCodeFourZeros);
  for (; n > 0; n--) put_code(w, kCodeZero);
}

// The block's coefficients, then the end code unless the last index is 255.
void put_coefficients(BitWriter& w, const std::vector<PackedCoefficient>& cs) {
  int32_t next = 0;
  for (const PackedCoefficient& c : cs) {
    if (c.index < next || c.index >= au::kPackedBlockSamples)
      throw std::invalid_argument("packed stream coefficients must ascend within the block");
    put_zeros(w, c.index - next);
    put_code(w, kCodeEscape);
    w.put(static_cast<uint16_t>(c.value), kEscapeWidth);
    next = c.index + 1;
  }
  if (next < au::kPackedBlockSamples) put_code(w, kCodeEnd);
}

}  // namespace

Blob packed_stream(const PackedStreamDesc& d) {
  Blob out;
  put_be32(out, d.sample_rate);
  put_be32(out, static_cast<uint32_t>(d.blocks));
  put_be32(out, 0);
  BitWriter w;
  for (int32_t b = 0; b < d.blocks; b++) {
    // Band scale index 0 everywhere: on the first block as raw fields, then
    // as deltas of zero.
    for (int32_t band = 0; band < au::kPackedBands; band++) {
      if (b == 0)
        w.put(0, kBandIndexBits);
      else
        put_code(w, kCodeZero);
    }
    put_coefficients(w, d.coefficients);
  }
  const Blob bits = w.words();
  out.insert(out.end(), bits.begin(), bits.end());
  return out;
}

void add_packed_wave_data(Cart& c) {
  using au::PackedCodeTableEntry, au::PackedTreeNode, au::PackedPattern, au::FftPlan;
  DataImageWriter out(c.data());

  // The tree: root 0, two inner nodes, four leaves, in the order of the codes.
  const uint16_t leaves[4] = {0x000, au::kLeafEnd, au::kLeafEscape, au::kLeafRun | 0};
  const uint32_t tree = c.alloc(7 * PackedTreeNode::size, 4);
  auto node = [&](uint32_t i, uint16_t zero, uint16_t one) {
    out.put_u16(tree + PackedTreeNode::size * i + PackedTreeNode::zero_child.off, zero);
    out.put_u16(tree + PackedTreeNode::size * i + PackedTreeNode::one_child.off, one);
  };
  node(0, 1, 2);
  node(1, 3, 4);
  node(2, 5, 6);
  for (uint32_t k = 0; k < 4; k++) node(3 + k, au::kLeafMark, leaves[k]);

  const uint32_t pattern = c.alloc(PackedPattern::size, 4);
  for (int32_t i = 0; i < kZeroRun; i++) out.put_u32(pattern + PackedPattern::words + 4u * static_cast<uint32_t>(i), 0);
  out.put_u32(pattern + PackedPattern::count.off, kZeroRun);

  const uint32_t book = c.alloc(au::PackedCodeBook::tree.off + 4, 4);
  out.put_u16(book + au::PackedCodeBook::escape_width.off, kEscapeWidth);
  out.put_u32(book + au::PackedCodeBook::patterns.off, pattern);
  out.put_u32(book + au::PackedCodeBook::tree.off, tree);

  // The list: the deltas' entry (kind 1), the coefficients' (kind 0, where
  // the first block starts) and one past the block, where the end code stops.
  struct Entry {
    uint32_t kind;
    int32_t start, length;
  };
  const Entry entries[] = {{1, 0, au::kPackedBands}, {0, 0, au::kPackedBlockSamples}, {2, au::kPackedBlockSamples, 1}};
  for (uint32_t i = 0; i < std::size(entries); i++) {
    const uint32_t e = pk::code_list + PackedCodeTableEntry::size * i;
    out.put_u32(e + PackedCodeTableEntry::kind.off, entries[i].kind);
    out.put_u32(e + PackedCodeTableEntry::start.off, static_cast<uint32_t>(entries[i].start));
    out.put_u32(e + PackedCodeTableEntry::length.off, static_cast<uint32_t>(entries[i].length));
    out.put_u32(e + PackedCodeTableEntry::book.off, book);
  }

  for (uint32_t k = 0; k < 18; k++) {
    out.put_u16(pk::mask_table + 2 * k, static_cast<uint16_t>(k >= 16 ? 0xFFFF : (1u << k) - 1));
    out.put_u16(pk::sign_table + 2 * k, static_cast<uint16_t>(k == 0 || k > 16 ? 0 : 1u << (k - 1)));
  }
  for (int32_t b = 0; b < au::kPackedBands; b++)
    out.put_u16(pk::band_end + 2u * static_cast<uint32_t>(b), static_cast<uint16_t>(kBandWidth * (b + 1)));
  // Index i divides by 2^(i/4): index 0 keeps the coefficients as coded.
  for (uint32_t i = 0; i < 64; i++) out.put_f32(pk::divisor + 4 * i, std::exp2(static_cast<float>(i) / 4.0f));

  // The plan's tables, filled by the decoder's own set-up.
  const uint32_t n = au::kPackedHalf;
  out.put_u32(pk::fft_plan + FftPlan::cos_table.off, c.alloc(4 * n / 2, 4));
  out.put_u32(pk::fft_plan + FftPlan::sin_table.off, c.alloc(4 * n / 2, 4));
  out.put_u32(pk::fft_plan + FftPlan::perm.off, c.alloc(4 * n, 4));

  // The transform of a block of N = 256 coefficients into 256 samples:
  // theta(i) = 2 pi (i + 1/8) / N, phi(i) = 2 pi i / (2 N).
  constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
  out.put(pk::window_scale, 1.0f);
  out.put(pk::window_offset, 0.125f);
  out.put(pk::window_angle, kTwoPi / au::kPackedBlockSamples);
  out.put(pk::rotate_angle, kTwoPi / (2 * au::kPackedBlockSamples));
  out.put(pk::twiddle_angle, kTwoPi);
  out.put(pk::dequant_gain, 1.0f);
  out.put(pk::output_gain, 1.0f);
  for (const pk::SampleLimits& l : {pk::transform_limits, pk::sample_limits}) {
    out.put(l.round, 0.5f);
    out.put(l.high, 32767.0f);
    out.put(l.low, -32768.0f);
  }
  out.put(pk::sample_limits.round_neg, 0.5f);

  // The stream player's one library sound: its envelope (whose decay the
  // player sets to each track's length) and the wave table it fills.
  using game::audiolib::Sound, game::audiolib::SoundEnvelope;
  const uint32_t envelope = c.alloc(0x10, 4);
  out.put_u32(envelope + SoundEnvelope::attack_time.off, 0);
  out.put_u32(envelope + SoundEnvelope::release_time.off, 20000);
  out.put_u8(envelope + SoundEnvelope::attack_volume.off, 127);
  out.put_u8(envelope + SoundEnvelope::decay_volume.off, 127);
  out.put_u32(game::sound::kStreamSound + Sound::envelope.off, envelope);
  out.put_u32(game::sound::kStreamSound + Sound::wave.off, game::sound::kStreamWave);
  out.put_u8(game::sound::kStreamSound + Sound::pan.off, 64);
  out.put_u8(game::sound::kStreamSound + Sound::volume.off, 127);
}

}  // namespace testcart::sound
