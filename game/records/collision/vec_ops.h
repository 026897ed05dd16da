// Host arithmetic on vectors read from guest memory, one single-precision
// operation at a time in the order the game's code evaluates them.
#pragma once

#include "game/records/math/vector.h"

namespace game::collision::vec {

using game::math::Vec3Value;

inline float dot(Vec3Value a, Vec3Value b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3Value sub(Vec3Value a, Vec3Value b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3Value add(Vec3Value a, Vec3Value b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3Value scale(Vec3Value a, float s) { return {a.x * s, a.y * s, a.z * s}; }
// Exact equality on all three axes (a NaN differs).
inline bool same(Vec3Value a, Vec3Value b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace game::collision::vec
