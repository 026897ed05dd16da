// The records and game data of unit quaternions for orientations: the guest words that the routines of game/math/quat.h
// read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::math {

// (x, y, z) the vector part, w the scalar part; the identity is (0, 0, 0, 1).
struct Quat {
  static constexpr guest::Field<float> x{0x00};
  static constexpr guest::Field<float> y{0x04};
  static constexpr guest::Field<float> z{0x08};
  static constexpr guest::Field<float> w{0x0C};
  static constexpr uint32_t size = 0x10;
};
static_assert(Quat::w.end() == Quat::size);

struct QuatValue {
  float x, y, z, w;
};
inline QuatValue read_quat(const guest::Guest& g, uint32_t q) {
  return {g.read(q, Quat::x), g.read(q, Quat::y), g.read(q, Quat::z), g.read(q, Quat::w)};
}
inline void write_quat(guest::Guest& g, uint32_t q, QuatValue v) {
  g.write(q, Quat::x, v.x);
  g.write(q, Quat::y, v.y);
  g.write(q, Quat::z, v.z);
  g.write(q, Quat::w, v.w);
}

// Constants of the game's data image that the routines of quat.cpp read.
namespace quat_data {

inline constexpr uint32_t kSlerpOne = 0x800A7964;        // float 1: quat_slerp's numerator and 1 - t
inline constexpr uint32_t kNlerpThreshold = 0x800A7968;  // float: cosine above which the linear mix is used
inline constexpr uint32_t kNlerpUnit = 0x800A796C;       // float: length the linear mix is scaled to
inline constexpr uint32_t kNlerpSlerpOne = 0x800A7970;   // float 1: the spherical branch's numerator

inline constexpr uint32_t kDirIdentityW = 0x800A79A0;   // float: w of a zero direction's result
inline constexpr uint32_t kDirUnit = 0x800A79A4;        // float: length of n and of the +z axis
inline constexpr uint32_t kDirNearMinusZ = 0x800A79A8;  // float: -n.z above it counts as along the axis
inline constexpr uint32_t kDirNearPlusZ = 0x800A79AC;   // float: n.z above it counts as along the axis
inline constexpr uint32_t kDirAxisUnit = 0x800A79B0;    // float: length of the rotation axis
inline constexpr uint32_t kDirHalf = 0x800A79B4;        // float 1/2: angle to half angle

inline constexpr uint32_t kNormalizeOne = 0x800A7AAC;  // float 1
inline constexpr uint32_t kMatrixOne = 0x800A7AB0;     // float 1: element 15

inline constexpr uint32_t kTurnPerRadian = 0x800A7AB4;  // float: turn per radian left, per frame step
inline constexpr uint32_t kTurnFloor = 0x800A7AB8;      // float: least turn per frame step
inline constexpr uint32_t kTurnWhole = 0x800A7ABC;      // float 1: the whole way
}  // namespace quat_data

}  // namespace game::math
