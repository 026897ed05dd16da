// The runtime's graphics configuration record, filled by the port from its
// settings and applied on the graphics thread.
#pragma once

#include <cstdint>

namespace rt {

struct GraphicsConfig {
  bool developer_mode = false;
  int32_t res_option = 0;        // 0 = 1x, 1 = 2x, 2 = window
  int32_t wm_option = 0;         // window mode: 0 windowed, 1 fullscreen
  int32_t ar_option = 0;         // extended aspect: 0 original, 1 manual 16:9, 2 expand
  int32_t api_option = 0;        // 0 auto, 1 D3D12, 2 Vulkan, 3 Metal
  int32_t hr_option = 0;         // aspect: 0 original, 1 expand
  int32_t msaa_option = 0;       // anti-aliasing: 0 none, 1 2x, 2 4x, 3 8x
  int32_t rr_option = 0;         // refresh: 0 original, 1 display
  int32_t hpfb_option = 0;       // colour precision (always 0)
  int32_t rr_manual_value = 60;  // manual refresh rate
  int32_t ds_option = 1;         // downsampling
  bool operator==(const GraphicsConfig&) const = default;
};

}  // namespace rt
