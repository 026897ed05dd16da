// The records and game data of channel sampling of converted clips: the guest words that the routines of
// game/collision/anim_sample.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::collision {

using guest::Field;
using guest::Guest;

// Everything pose building needs to sample every channel of one clip at one
// time; filled by anim_frame_refs.
struct AnimFrameRefs {
  static constexpr Field<uint32_t> channels{0x00};      // block 1's channel records
  static constexpr Field<uint32_t> constants{0x04};     // block 2's records, 20 bytes apart
  static constexpr Field<uint32_t> translations{0x08};  // translation track table
  static constexpr Field<uint32_t> rotations{0x0C};     // rotation track table
  static constexpr Field<int32_t> rotation_a{0x10};
  static constexpr Field<int32_t> rotation_b{0x14};
  static constexpr Field<int32_t> translation_a{0x18};
  static constexpr Field<int32_t> translation_b{0x1C};
  static constexpr Field<float> fraction{0x20};  // t - floor(t)
  static constexpr uint32_t size = 0x24;
};
static_assert(AnimFrameRefs::fraction.end() == AnimFrameRefs::size);

// The two frames a time lies between, and how far.
struct FramePair {
  int32_t a, b;
};
struct FramePairs {
  FramePair translation, rotation;
  float fraction;
};

// Data-image constants of the samplers.
namespace sample_data {

inline constexpr uint32_t kOne = 0x800A9F10;              // K_1: anim_sample_channel's (K_1 - f)
inline constexpr uint32_t kQuatScaleSample = 0x800A9F14;  // K_q of anim_sample_rotation
inline constexpr uint32_t kQuatScaleRefs = 0x800A9F7C;    // K_q of frame_refs_rotation
}  // namespace sample_data

}  // namespace game::collision
