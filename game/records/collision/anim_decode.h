// The records and game data of keyframe decoding: the guest words that the routines of game/collision/anim_decode.h
// read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::collision {

using guest::Field;
using guest::Global;
using guest::Guest;

// Set by the conversion before each kind of tracks is decoded; read by the
// range-bound reader. Plain globals: conversions run one at a time on the
// single worker thread.
struct KeyDecodeParams {
  static constexpr Global<int32_t> raw_bounds{0x800ECD58};  // 1: min and max as raw floats; 0: 6-bit indices
  static constexpr Global<float> lo{0x800ECD5C};            // index 0's bound
  static constexpr Global<float> hi{0x800ECD60};            // index 63's bound
};
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, KeyDecodeParams::raw_bounds.addr, 12));

// A codec-0 component being read (on the decoder's stack in the game).
struct CurveReader {
  static constexpr Field<int32_t> width{0x00};
  static constexpr Field<float> min{0x04};
  static constexpr Field<float> range{0x08};
  static constexpr Field<uint32_t> segments{0x0C};  // bit address of segment 0
  static constexpr Field<float> c0{0x10};           // polynomial of the loaded segment
  static constexpr Field<float> c1{0x14};
  static constexpr Field<float> c2{0x18};
  static constexpr Field<float> c3{0x1C};
  static constexpr Field<int32_t> length{0x20};        // frames of the loaded segment
  static constexpr Field<uint32_t> first_frame{0x24};  // of the loaded segment
  static constexpr Field<int32_t> index{0x28};         // of the loaded segment
  static constexpr Field<int32_t> count{0x2C};         // segments S
  static constexpr uint32_t size = 0x30;
};
static_assert(CurveReader::count.end() == CurveReader::size);

// A segment: 6-bit length, then four values p0..p3 of the component's width.
inline constexpr uint32_t kSegmentLengthBits = 6;
inline constexpr uint32_t kHeaderFieldBits = 6;  // segment count, width, range-bound index
inline constexpr uint32_t kComponentSkipBits = 31;
inline constexpr uint32_t kRangeIndexTop = 63;

// The reader on the host; the guest routines load and store the record.
struct Curve {
  int32_t width;
  float min, range;
  uint32_t segments;
  float c0, c1, c2, c3;
  int32_t length;
  uint32_t first_frame;
  int32_t index;
  int32_t count;
};

// Data-image constants of the decoder.
namespace decode_data {

inline constexpr uint32_t kSmoothWeight = 0x800A9F28;  // W: weight of one frame in the rotation mean
inline constexpr uint32_t kRotationLo = 0x800A9F34;    // lo and hi of rotation range bounds
inline constexpr uint32_t kRotationHi = 0x800A9F38;
inline constexpr uint32_t kCurveK = 0x800A9F3C;         // K: factor of the odd polynomial terms
inline constexpr uint32_t kFlatFraction = 0x800A9F40;   // Cz: fraction of the range of a width-0 component
inline constexpr uint32_t kSegmentC1 = 0x800A9F50;      // C1: s = C1 / (L - C1)
inline constexpr uint32_t kSegmentS1 = 0x800A9F54;      // S1: s of segments shorter than 2 frames
inline constexpr uint32_t kAllRotationLo = 0x800A9FB0;  // anim_tracks_decode_all's copies of lo and hi
inline constexpr uint32_t kAllRotationHi = 0x800A9FB4;
}  // namespace decode_data

}  // namespace game::collision
