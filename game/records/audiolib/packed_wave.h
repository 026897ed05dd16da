// The records and game data of the packed wave stream decoder: the guest words that the routines of
// game/audiolib/packed_wave.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::audiolib {

using guest::Field;
using guest::Global;
using guest::Guest;

// A stream in guest memory: this header, then the bit stream in 16-bit words
// read from the top bit.
struct PackedStreamHeader {
  static constexpr Field<uint32_t> sample_rate{0x00};
  static constexpr Field<int32_t> blocks{0x04};
  static constexpr Field<uint32_t> unk_08{0x08};  // kept in the state, not used
  static constexpr uint32_t size = 0x0C;
};

struct PackedWaveState {
  static constexpr uint32_t base = 0x800F27B8;
  static constexpr Field<uint32_t> sample_rate{0x00};
  static constexpr Field<uint32_t> unk_04{0x04};  // header word +0x08
  static constexpr Field<uint32_t> stream{0x08};
  static constexpr Field<int32_t> blocks{0x0C};
  static constexpr Field<int32_t> blocks_left{0x10};  // 0 = finished
  static constexpr Field<uint32_t> cursor{0x14};      // next 16-bit word of the bit stream
  static constexpr uint32_t band_index = 0x18;        // s16[16]
  static constexpr uint32_t coefficients = 0xB8;      // s16[256]
  static constexpr uint32_t size = 0x2B8;
};

inline constexpr int32_t kPackedBands = 16;
inline constexpr int32_t kPackedBlockSamples = 256;
inline constexpr int32_t kPackedBlockBytes = 2 * kPackedBlockSamples;
inline constexpr int32_t kPackedRingBuffers = 6;
inline constexpr int32_t kPackedHalf = 128;  // complex values of the transform

// Decoder globals; the five opened streams start from are cleared by open.
namespace packed {

inline constexpr Global<uint16_t> bits_left{0x800B4820};
inline constexpr Global<uint16_t> tree_buffer{0x800B4822};
inline constexpr Global<uint16_t> tree_bits{0x800B4824};
inline constexpr Global<uint16_t> started{0x800B4826};       // 0 while the next block is the first
inline constexpr Global<uint16_t> tables_ready{0x800B4828};  // 0 until the first transform
inline constexpr Global<uint16_t> ring_index{0x800B482A};    // buffer last written, 0..5
inline constexpr Global<uint16_t> bit_buffer{0x800F1B80};
inline constexpr uint32_t prev_index = 0x800F1B90;  // u16[16]
inline constexpr uint32_t window_cos = 0x800F1BB0;  // f32[128] C
inline constexpr uint32_t window_sin = 0x800F1DB0;  // S
inline constexpr uint32_t rotate_re = 0x800F1FB0;   // C2
inline constexpr uint32_t rotate_im = 0x800F21B0;   // S2
inline constexpr uint32_t overlap = 0x800F23B0;     // O: the previous block's real parts
inline constexpr Global<uint32_t> plan_addr{0x800F25B0};
inline constexpr uint32_t ring = 0x800F2A70;  // s16[6][256]

// The game's data.
inline constexpr uint32_t fft_plan = 0x800B46A8;
inline constexpr uint32_t mask_table = 0x800B46B8;  // u16[18]: low k bits
inline constexpr uint32_t sign_table = 0x800B46DC;  // u16[18]: top bit of a k-bit field
inline constexpr uint32_t band_end = 0x800B4700;    // u16[16]
inline constexpr uint32_t divisor = 0x800B4720;     // f32[64] by band scale index
inline constexpr uint32_t code_list = 0x800B48C4;   // PackedCodeTableEntry, used in order

inline constexpr Global<float> window_scale{0x800AB0D8};   // K1: theta(i) = (i K1 + K2) K3
inline constexpr Global<float> window_offset{0x800AB0DC};  // K2
inline constexpr Global<float> window_angle{0x800AB0E0};   // K3
inline constexpr Global<float> rotate_angle{0x800AB0E4};   // K4: phi(i) = i K4
inline constexpr Global<float> twiddle_angle{0x800AB0E8};  // K5: i K5 / n
inline constexpr Global<float> dequant_gain{0x800AB0EC};   // G
inline constexpr Global<float> output_gain{0x800AB0F0};    // g
// The output conversion's rounding offset and limits, for the transform and
// for float_to_sample.
struct SampleLimits {
  Global<float> round, high, round_neg, low;
};
inline constexpr SampleLimits transform_limits{{0x800AB0F4}, {0x800AB0F8}, {0x800AB0F4}, {0x800AB0FC}};
inline constexpr SampleLimits sample_limits{{0x800AB100}, {0x800AB104}, {0x800AB108}, {0x800AB10C}};
}  // namespace packed

struct FftPlan {
  static constexpr Field<uint32_t> cos_table{0x00};  // f32[n/2]
  static constexpr Field<uint32_t> sin_table{0x04};  // f32[n/2], negated sines
  static constexpr Field<uint32_t> perm{0x08};       // s32[n]: bit-reversed indexes
  static constexpr Field<int32_t> count{0x0C};
  static constexpr uint32_t size = 0x10;
};

struct PackedCodeTableEntry {
  static constexpr Field<uint32_t> kind{0x00};  // the first block's coefficients start at the first kind 0
  static constexpr Field<int32_t> start{0x04};
  static constexpr Field<int32_t> length{0x08};  // left once start + length values are decoded
  static constexpr Field<uint32_t> unk_0C{0x0C};
  static constexpr Field<uint32_t> book{0x10};
  static constexpr uint32_t size = 0x14;
};

struct PackedCodeBook {
  static constexpr Field<uint16_t> escape_width{0x0E};
  static constexpr Field<uint32_t> patterns{0x1C};  // PackedPattern array
  static constexpr Field<uint32_t> tree{0x20};      // PackedTreeNode array, root 0
};

struct PackedTreeNode {
  static constexpr Field<uint16_t> zero_child{0x00};  // kLeafMark: a leaf
  static constexpr Field<uint16_t> one_child{0x02};   // a leaf's value
  static constexpr uint32_t size = 0x04;
};
inline constexpr uint16_t kLeafMark = 0x800;

// Leaf value classes (value & 0xF00).
inline constexpr uint16_t kLeafClass = 0xF00;
inline constexpr uint16_t kLeafNegative = 0xF00;  // with 0x000: a literal
inline constexpr uint16_t kLeafEscape = 0x900;    // exactly: the next escape-width bits
inline constexpr uint16_t kLeafRun = 0xA00;       // low byte: pattern number
inline constexpr uint16_t kLeafEnd = 0xB00;       // zeros to the end

struct PackedPattern {
  static constexpr uint32_t words = 0xA0;  // up to 64 words, their low halves the values
  static constexpr Field<int32_t> count{0x1A0};
  static constexpr uint32_t size = 0x1B8;
};
inline constexpr int32_t kPatternMaxValues = 64;

}  // namespace game::audiolib
