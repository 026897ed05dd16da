// A View's frame set-up and its world drawing (view_frame.cpp): the
// constants of the game's data image they read.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/memory_map.h"

namespace game::screen {

namespace frame_setup_data {

inline constexpr guest::Global<float> viewport_centre{0x800A9554};  // of the doubled size: the translate
inline constexpr guest::Global<float> pixel_to_fixed{0x800A9558};   // viewport translate and scissor
inline constexpr guest::Global<float> backdrop_near{0x800A955C};
inline constexpr guest::Global<float> backdrop_far{0x800A9560};
inline constexpr guest::Global<float> backdrop_scale{0x800A9564};  // projection scale and the mirror's y, z
// The overlay rectangle's unsigned conversions: right, bottom, left, top.
inline constexpr guest::Global<float> overlay_right_threshold{0x800A9568};
inline constexpr guest::Global<float> overlay_bottom_threshold{0x800A956C};
inline constexpr guest::Global<float> overlay_left_threshold{0x800A9570};
inline constexpr guest::Global<float> overlay_top_threshold{0x800A9574};

inline constexpr float kBackdropFov = 45.0f;  // degrees
inline constexpr int32_t kFogEnd = 1000;      // the fog's far end on the depth scale
inline constexpr int32_t kFogSetupRenderMode = 20;
inline constexpr int32_t kOverlayRenderMode = 22;
inline constexpr uint32_t kOptionOverlay = 0x40;  // GameOptions::option_word0: a white depth rectangle over the View
}  // namespace frame_setup_data
static_assert(guest::memory_map::contains(guest::memory_map::kGameImage, frame_setup_data::viewport_centre.addr,
                                          frame_setup_data::overlay_top_threshold.addr + 4 -
                                              frame_setup_data::viewport_centre.addr));

}  // namespace game::screen
