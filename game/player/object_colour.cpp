// The spawn's colour routines (0x00400818 .. 0x00400CF4): a hue turn, a blend
// toward the brightest channel and a darkening, each on one R, G, B triple
// written through three byte pointers.
#include <algorithm>

#include "game/guest/registry.h"
#include "game/player/objects.h"
#include "game/player/sym.h"
#include "game/records/player/object_data.h"
#include "lib/guest/numeric.h"

namespace game::player {

namespace od = object_data;

namespace {

constexpr int32_t kThird = 85;  // hue steps per third of a turn
constexpr uint32_t kTopBit = 1u << 31;

void put(Guest& g, uint32_t out_r, uint32_t out_g, uint32_t out_b, int32_t r, int32_t gr, int32_t b) {
  g.write_u8(out_r, static_cast<uint8_t>(r));
  g.write_u8(out_g, static_cast<uint8_t>(gr));
  g.write_u8(out_b, static_cast<uint8_t>(b));
}

// Each channel of (r, g, b) through f, or copied for amount 0.
template <class F>
void per_channel(Guest& g, uint32_t amount, uint32_t r, uint32_t gr, uint32_t b, uint32_t out_r, uint32_t out_g,
                 uint32_t out_b, F f) {
  const int32_t a = static_cast<int32_t>(amount & 0xFF);
  const int32_t c[3] = {static_cast<int32_t>(r & 0xFF), static_cast<int32_t>(gr & 0xFF),
                        static_cast<int32_t>(b & 0xFF)};
  const int32_t m = std::max({c[0], c[1], c[2]});
  if (a == 0) return put(g, out_r, out_g, out_b, c[0], c[1], c[2]);
  put(g, out_r, out_g, out_b, f(c[0], a, m), f(c[1], a, m), f(c[2], a, m));
}

int32_t weight(int32_t steps, float k) { return guest::f32_to_s32(static_cast<float>(100 * steps) * k); }

// The console's float to unsigned conversion: at or above the threshold the
// threshold is taken off and the top bit set.
uint32_t to_unsigned(float q, float threshold) {
  if (q >= threshold) return static_cast<uint32_t>(guest::f32_to_s32(q - threshold)) | kTopBit;
  return static_cast<uint32_t>(guest::f32_to_s32(q));
}

}  // namespace

/// 0x00400818 colour_rotate_hue: a0 hue offset (signed byte), a1..a3 R, G, B;
/// stack +0x10..+0x18 the output bytes. The brightest channel keeps its value.
void colour_rotate_hue(Guest& g, int32_t hue, uint32_t r, uint32_t gr, uint32_t b, uint32_t out_r, uint32_t out_g,
                       uint32_t out_b) {
  const int32_t h = static_cast<int8_t>(hue & 0xFF);
  const int32_t c[3] = {static_cast<int32_t>(r & 0xFF), static_cast<int32_t>(gr & 0xFF),
                        static_cast<int32_t>(b & 0xFF)};
  if (h == 0) return put(g, out_r, out_g, out_b, c[0], c[1], c[2]);
  const int32_t ah = h < 0 ? -h : h;
  const int32_t w0 = ah <= kThird ? weight(kThird - ah, od::hue_k0.get(g)) : 0;
  const int32_t w1 = h > 0          ? 0
                     : h >= -kThird ? weight(-h, od::hue_k1.get(g))
                                    : weight(h + 2 * kThird, od::hue_k1.get(g));
  const int32_t w2 = h < 0 ? 0 : h <= kThird ? weight(h, od::hue_k2.get(g)) : weight(2 * kThird - h, od::hue_k2.get(g));
  const int32_t mixed[3] = {w0 * c[0] + w2 * c[1] + w1 * c[2], w1 * c[0] + w0 * c[1] + w2 * c[2],
                            w2 * c[0] + w1 * c[1] + w0 * c[2]};
  const int32_t m = std::max({c[0], c[1], c[2]});
  const int32_t m1 = std::max({mixed[0], mixed[1], mixed[2]});
  if (m1 == 0) return put(g, out_r, out_g, out_b, c[0], c[1], c[2]);
  int32_t out[3];
  for (uint32_t i = 0; i < 3; i++) {
    const float q = (static_cast<float>(m) * static_cast<float>(mixed[i])) / static_cast<float>(m1);
    out[i] = static_cast<int32_t>(to_unsigned(q, g.f32(od::kHueThresholds + 4 * i)));
  }
  put(g, out_r, out_g, out_b, out[0], out[1], out[2]);
}
GUEST_ROUTINE(colour_rotate_hue);

/// 0x00400BD0 colour_blend_to_max: a0 percentage, a1..a3 R, G, B; stack
/// +0x10..+0x18 the output bytes. Above 100 the channels pass the maximum.
void colour_blend_to_max(Guest& g, uint32_t amount, uint32_t r, uint32_t gr, uint32_t b, uint32_t out_r, uint32_t out_g,
                         uint32_t out_b) {
  per_channel(g, amount, r, gr, b, out_r, out_g, out_b,
              [](int32_t v, int32_t a, int32_t m) { return (v * (100 - a) + m * a) / 100; });
}
GUEST_ROUTINE(colour_blend_to_max);

/// 0x00400CF4 colour_darken: a0 percentage, a1..a3 R, G, B; stack
/// +0x10..+0x18 the output bytes.
void colour_darken(Guest& g, uint32_t amount, uint32_t r, uint32_t gr, uint32_t b, uint32_t out_r, uint32_t out_g,
                   uint32_t out_b) {
  per_channel(g, amount, r, gr, b, out_r, out_g, out_b,
              [](int32_t v, int32_t a, int32_t) { return v * (100 - a) / 100; });
}
GUEST_ROUTINE(colour_darken);

}  // namespace game::player
