// The records and game data of the flat overlays of a View: the guest words that the routines of
// game/screen/overlays.h read and write.
#pragma once

#include <bit>
#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::screen {

using guest::Global;

// One corner coordinate of a border rectangle: the viewport's edge (start,
// or start plus size), moved by a data constant, converted to unsigned
// through its own threshold constant.
struct BorderCoord {
  enum Axis : uint8_t { kX, kY } axis;
  bool far_edge;  // start + size
  int8_t sign;    // -1 minus K(k), +1 plus K(k), 0 no constant
  uint32_t k;     // 0 with sign 0
  uint32_t threshold;
};
struct BorderRect {
  BorderCoord lrx, lry, ulx, uly;
};
namespace border_data {

using C = BorderCoord;
// Bands A..D (top, bottom, left, right) in the coverage-only mode, then
// lines E..H (the same sides) in fill mode.
inline constexpr BorderRect kBands[4] = {
    {{C::kX, true, -1, 0x800A95CC, 0x800A95D0},
     {C::kY, false, 1, 0x800A95D4, 0x800A95D8},
     {C::kX, false, 0, 0, 0x800A95DC},
     {C::kY, false, 0, 0, 0x800A95E0}},
    {{C::kX, true, -1, 0x800A95E4, 0x800A95E8},
     {C::kY, true, -1, 0x800A95EC, 0x800A95F0},
     {C::kX, false, 0, 0, 0x800A95F4},
     {C::kY, true, -1, 0x800A95F8, 0x800A95FC}},
    {{C::kX, false, 1, 0x800A9600, 0x800A9604},
     {C::kY, true, -1, 0x800A9608, 0x800A960C},
     {C::kX, false, 0, 0, 0x800A9610},
     {C::kY, false, 0, 0, 0x800A9614}},
    {{C::kX, true, -1, 0x800A9618, 0x800A961C},
     {C::kY, true, -1, 0x800A9620, 0x800A9624},
     {C::kX, true, -1, 0x800A9628, 0x800A962C},
     {C::kY, false, 0, 0, 0x800A9630}},
};
inline constexpr BorderRect kLines[4] = {
    {{C::kX, true, -1, 0x800A9634, 0x800A9638},
     {C::kY, false, 0, 0, 0x800A963C},
     {C::kX, false, 0, 0, 0x800A9640},
     {C::kY, false, 0, 0, 0x800A9644}},
    {{C::kX, true, -1, 0x800A9648, 0x800A964C},
     {C::kY, true, -1, 0x800A9650, 0x800A9654},
     {C::kX, false, 0, 0, 0x800A9658},
     {C::kY, true, -1, 0x800A965C, 0x800A9660}},
    {{C::kX, false, 0, 0, 0x800A9664},
     {C::kY, true, -1, 0x800A9668, 0x800A966C},
     {C::kX, false, 0, 0, 0x800A9670},
     {C::kY, false, 0, 0, 0x800A9674}},
    {{C::kX, true, 0, 0, 0x800A9678},
     {C::kY, true, -1, 0x800A967C, 0x800A9680},
     {C::kX, true, -1, 0x800A9684, 0x800A9688},
     {C::kY, false, 0, 0, 0x800A968C}},
};
// The border's coverage-only combine and render words.
inline constexpr uint32_t kBandCombineHigh = 0xFFFFFF, kBandCombineLow = 0xFFFDF6FB;
inline constexpr uint32_t kBandRenderMode = 0x00504240;
}  // namespace border_data

// The target meter's words and constants.
namespace meter_data {

inline constexpr Global<int32_t> emptied{
    0x800AB558};  // 1 once the remaining amount fell below 1; the level start clears it
inline constexpr Global<float> blink_timer{0x800AB674};
inline constexpr Global<int32_t> blink_phase{0x800AB670};  // 0 or 1: the frame image's frame
inline constexpr Global<float> pulse_target{0x800AB678};
inline constexpr Global<float> pulse_level{
    0x800AB67C};                                       // 0..255 colour component; approach_smooth works on it in place
inline constexpr Global<int32_t> request{0x800AF3B8};  // set by the actor code: speak and restart the pulse
inline constexpr Global<float> unsigned_threshold{0x800A7470};
inline constexpr Global<float> pulse_rest{0x800A7474};  // target once the level is below kPulseLow
inline constexpr Global<float> blink_period{0x800A7478};
inline constexpr float kPulseRate = std::bit_cast<float>(0x3E4CCCCDu);  // 0.2
inline constexpr uint32_t kPulseLow = 64;
inline constexpr int32_t kFrameImage = 953;
inline constexpr int32_t kBarImage = 952;
inline constexpr int32_t kEmptiedState = 15;  // the owner's player state once the targets are gone
}  // namespace meter_data

}  // namespace game::screen
