// Random numbers and random direction blends: guest 0x00212178 .. 0x0022718C.
// Every stepping routine advances its state by exactly one step, except the
// full direction blend (three) and rand_in_range16 with a zero range (none).
#include "game/math/random.h"

#include <bit>

#include "lib/guest/numeric.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/math/sdk_trig.h"
#include "game/math/vector.h"

namespace game::math {

using guest::Guest;

namespace {

using namespace random_data;

constexpr uint32_t kSeed = 0xE3F635E3;

uint32_t step_main(Guest& g) {
  const uint32_t s = rand_step(g.u32(kRandState));
  g.write_u32(kRandState, s);
  return s;
}

// Bits 16..30 of the new state (not of the output word).
float sample15(uint32_t s) { return static_cast<float>((s >> 16) & 0x7FFFu); }

// One rand_next as an offset in -10000 .. 9999.
int32_t random_offset(Guest& g) { return guest::mod_s32(rand_next(g), 20000) - 10000; }

float length_sq(Vec3Value v) { return (v.x * v.x + v.y * v.y) + v.z * v.z; }
Vec3Value scaled(Vec3Value v, float k) { return {v.x * k, v.y * k, v.z * k}; }

// Normalises the random vector r and dir (in place) to their lengths from
// the game's data, skipping either when it is zero, then writes
// dir + (r - dir) * t to out; dir is read after r is drawn, so out may be dir.
void blend(Guest& g, uint32_t out, uint32_t dir, float t, Vec3Value r, uint32_t unit, uint32_t dir_unit) {
  const float lr = sqrtf(g, length_sq(r));
  if (lr != 0.0f) r = scaled(r, g.f32(unit) / lr);
  Vec3Value d = read_vec3(g, dir);
  const float ld = sqrtf(g, length_sq(d));
  if (ld != 0.0f) {
    d = scaled(d, g.f32(dir_unit) / ld);
    write_vec3(g, dir, d);
  }
  write_vec3(g, out, {d.x + (r.x - d.x) * t, d.y + (r.y - d.y) * t, d.z + (r.z - d.z) * t});
}

// The single-axis blends: one draw for component c (0 x, 1 y, 2 z), the
// other two taken from dir before it is normalised.
void blend_axis(Guest& g, uint32_t out, uint32_t dir, float t, int c, const AxisBlend& k) {
  Vec3Value r = read_vec3(g, dir);
  const float v = static_cast<float>(random_offset(g)) * g.f32(k.offset_scale);
  (c == 0 ? r.x : c == 1 ? r.y : r.z) = v;
  blend(g, out, dir, t, r, k.unit, k.dir_unit);
}

}  // namespace

/// 0x00212178: out = a blend by t from dir (normalised in place) toward a
/// random unit direction; three draws, for x, y and z.
void vec3_random_blend(Guest& g, uint32_t out, uint32_t dir, float t) {
  Vec3Value r;
  r.x = static_cast<float>(random_offset(g));
  r.y = static_cast<float>(random_offset(g));
  r.z = static_cast<float>(random_offset(g));
  blend(g, out, dir, t, r, kBlendUnit, kBlendDirUnit);
}
GUEST_ROUTINE(vec3_random_blend);

/// 0x002123D8: vec3_random_blend with only x random.
void vec3_random_blend_x(Guest& g, uint32_t out, uint32_t dir, float t) { blend_axis(g, out, dir, t, 0, kBlendX); }
GUEST_ROUTINE(vec3_random_blend_x);

/// 0x002125C0: vec3_random_blend with only y random.
void vec3_random_blend_y(Guest& g, uint32_t out, uint32_t dir, float t) { blend_axis(g, out, dir, t, 1, kBlendY); }
GUEST_ROUTINE(vec3_random_blend_y);

/// 0x002127AC: vec3_random_blend with only z random.
void vec3_random_blend_z(Guest& g, uint32_t out, uint32_t dir, float t) { blend_axis(g, out, dir, t, 2, kBlendZ); }
GUEST_ROUTINE(vec3_random_blend_z);

/// 0x002154F4: returns at once.
void func_002154F4(Guest&) {}
GUEST_ROUTINE(func_002154F4);

/// 0x002154FC: both states = the seed; returns it. Nothing in the game
/// calls it directly.
uint32_t rand_seed(Guest& g) {
  g.write_u32(kRandState, kSeed);
  g.write_u32(kRandState2, kSeed);
  return kSeed;
}
GUEST_ROUTINE(rand_seed);

/// 0x0021551C: steps the main state; 0 .. 2^31 - 1.
int32_t rand_next(Guest& g) { return rand_output(step_main(g)); }
GUEST_ROUTINE(rand_next);

/// 0x00215564: rand_next on the second state.
int32_t rand_next2(Guest& g) {
  const uint32_t s = rand_step(g.u32(kRandState2));
  g.write_u32(kRandState2, s);
  return rand_output(s);
}
GUEST_ROUTINE(rand_next2);

/// 0x002155AC: a random float in [0, x) at the game's scale of 1/32768.
float rand_float(Guest& g, float x) { return (sample15(step_main(g)) * x) * g.f32(kFloatScale); }
GUEST_ROUTINE(rand_float);

/// 0x00215AC0: a random point between a and b: a * t + (1 - t) * b with t
/// from (out mod 10000).
float rand_lerp(Guest& g, float a, float b) {
  const float t = static_cast<float>(guest::mod_s32(rand_next(g), 10000)) * g.f32(kLerpScale);
  return a * t + (g.f32(kLerpOne) - t) * b;
}
GUEST_ROUTINE(rand_lerp);

/// 0x0022718C: base + a random fraction of range, both given as the upper 16
/// bits of a float (base high half, range low half). A zero range returns
/// base without stepping.
float rand_in_range16(Guest& g, uint32_t packed) {
  const float base = std::bit_cast<float>(packed & 0xFFFF0000u);
  if ((packed & 0xFFFFu) == 0) return base;
  const float range = std::bit_cast<float>(packed << 16);
  return base + (sample15(step_main(g)) * range) * g.f32(kRangeScale);
}
GUEST_ROUTINE(rand_in_range16);

}  // namespace game::math
