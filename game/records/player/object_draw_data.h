// Values of the game's data image that the object drawing reads (culling
// box, colour limits, fades, shadow and size by distance), and the drawing's
// flags of the object and type records. The values come from the user's ROM.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"

namespace game::player {

// ObjectType::flags read only by the drawing (0x4, 0x400 and 0x10000 are
// kTypeDepthSize, kTypeFloorSnap and kTypeTrailKeyMode of object_records.h).
inline constexpr uint32_t kTypeLifeFade = 0x00000001;  // alpha and shadow fade with the life left
inline constexpr uint32_t kTypeDoubleS = 0x00000100;   // texture coordinate scale doubled in s
inline constexpr uint32_t kTypeDoubleT = 0x00000200;
inline constexpr uint32_t kTypeRenderPair = 0x00004000;  // render modes 13 / 17 instead of 19 / 18
inline constexpr uint32_t kTypeShadow = 0x00100000;

namespace object_draw_data {

using guest::Global;

// Culling box: upward extent per unit of size; horizontal and downward extent per upward one.
inline constexpr Global<float> cull_up{0x800A9340};
inline constexpr Global<float> cull_side{0x800A9344};
// Target status rule of types 2064 and 2068.
inline constexpr Global<float> status_2064{0x800A9230};
inline constexpr Global<float> status_2068{0x800A9234};
inline constexpr Global<float> draw_alpha_start{0x800A9238};  // also the first environment channel's limit
inline constexpr Global<float> life_fraction_max{0x800A923C};
// Upper limits of the colour channels: environment, then primitive.
inline constexpr Global<float> env_limit[3] = {{0x800A9238}, {0x800A9244}, {0x800A924C}};
inline constexpr Global<float> prim_limit[3] = {{0x800A9254}, {0x800A925C}, {0x800A9264}};
// Distance fades by kind: factor and limit (kinds 0 and 2), factor on D (kind 1).
inline constexpr Global<float> fade2_factor{0x800A9288}, fade2_limit{0x800A928C};
inline constexpr Global<float> fade0_factor{0x800A9290}, fade0_limit{0x800A9294};
inline constexpr Global<float> fade1_factor{0x800A9298};
// Shadow.
inline constexpr Global<float> probe_lift{0x800A9208};
inline constexpr Global<float> probe_length{0x800A920C};
inline constexpr Global<float> probe_half_angle{0x800A9210};
inline constexpr Global<float> shadow_alpha_loss{0x800A9214};
inline constexpr Global<float> shadow_alpha_base{0x800A9218};
inline constexpr Global<float> shadow_alpha_max{0x800A921C};
inline constexpr Global<float> shadow_size_factor{0x800A9220};
inline constexpr Global<float> shadow_model_factor{0x800A9224};
inline constexpr Global<float> shadow_size_loss{0x800A9228};
inline constexpr float kShadowReach = 20000.0f;  // farthest shadow centre from the origin
// object_range_scale.
inline constexpr Global<float> range_start{0x800A9348};
inline constexpr Global<float> range_slope1{0x800A934C};
inline constexpr Global<float> range_limit{0x800A9350};
inline constexpr Global<float> range_slope2{0x800A9354};
inline constexpr Global<float> range_final{0x800A9358};
inline constexpr Global<float> range_plain{0x800A935C};

// Render and combine mode ids of the quads (the mode tables of the render code).
inline constexpr int32_t kRenderScaled = 15, kRenderPairOn = 17, kRenderPairOff = 13;
inline constexpr int32_t kRenderOn = 18, kRenderOff = 19;
inline constexpr int32_t kCombinePlain = 24, kCombineEnv = 29;
inline constexpr uint32_t kGameOptionRenderBit = 0x40;  // of the first option word

}  // namespace object_draw_data
}  // namespace game::player
