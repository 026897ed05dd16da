// The packed stream decoder's entries (0x002A32E8 .. 0x002A3454): open a
// stream, decode its next block into the output ring, ask and stop.
#include "game/audiolib/packed_wave.h"
#include "game/audiolib/sym.h"
#include "game/guest/registry.h"
#include "lib/guest/numeric.h"

namespace game::audiolib {

namespace {
using S = PackedWaveState;
inline constexpr int64_t kBlockMicroseconds = 256000000;  // 256 samples per block, per sample per second
}  // namespace

/// 0x002A32E8 packed_wave_open: a0 stream, a1 output rate, a2 where the
/// stream's sample rate goes. Returns the stream's length in microseconds at
/// the output rate (the caller's envelope decay time).
uint32_t packed_wave_open(Guest& g, uint32_t stream, int32_t rate, uint32_t rate_out) {
  const uint32_t st = S::base;
  const int32_t blocks = g.read(stream, PackedStreamHeader::blocks);
  g.write(st, S::sample_rate, g.read(stream, PackedStreamHeader::sample_rate));
  g.write(st, S::unk_04, g.read(stream, PackedStreamHeader::unk_08));
  g.write(st, S::stream, stream);
  g.write(st, S::blocks, blocks);
  g.write(st, S::blocks_left, blocks);
  g.write(st, S::cursor, stream + PackedStreamHeader::size);
  g.write_u32(rate_out, g.read(stream, PackedStreamHeader::sample_rate));
  for (auto global :
       {packed::bits_left, packed::tree_buffer, packed::tree_bits, packed::started, packed::tables_ready}) {
    global.set(g, 0);
  }
  const auto product = static_cast<uint64_t>(static_cast<int64_t>(blocks) * kBlockMicroseconds);
  return static_cast<uint32_t>(guest::div_u64(product, static_cast<uint64_t>(static_cast<int64_t>(rate))));
}
GUEST_ROUTINE(packed_wave_open);

/// 0x002A33A4 packed_wave_decode: the next block into the next ring buffer;
/// returns the buffer, or 0 once the stream is finished. A block that fails
/// to read is transformed as it stands and still counts.
uint32_t packed_wave_decode(Guest& g) {
  const uint32_t st = S::base;
  if (g.read(st, S::blocks_left) == 0) return 0;
  packed_wave_read_block(g, st);
  uint16_t index = static_cast<uint16_t>(packed::ring_index.get(g) + 1);
  if (index == kPackedRingBuffers) index = 0;
  packed::ring_index.set(g, index);
  const uint32_t out = packed::ring + static_cast<uint32_t>(kPackedBlockBytes) * index;
  packed_wave_transform(g, out, st);
  g.write(st, S::blocks_left, g.read(st, S::blocks_left) - 1);
  return out;
}
GUEST_ROUTINE(packed_wave_decode);

/// 0x002A3444 packed_wave_blocks_left.
int32_t packed_wave_blocks_left(Guest& g) { return g.read(S::base, S::blocks_left); }
GUEST_ROUTINE(packed_wave_blocks_left);

/// 0x002A3454 packed_wave_stop: the next decode returns 0.
void packed_wave_stop(Guest& g) { g.write(S::base, S::blocks_left, 0); }
GUEST_ROUTINE(packed_wave_stop);

}  // namespace game::audiolib
