// The runtime's graphics configuration as the renderer kit's user
// configuration (the settings make the configuration: settings/graphics_settings.h).
#pragma once

#include <cstdint>

#include "lib/renderer/rt64.h"
#include "lib/runtime/graphics_config.h"

namespace tf::renderer {

void map_graphics_config(RT64::Application* app, const rt::GraphicsConfig& config);
RT64::UserConfiguration::InternalColorFormat color_precision_to_rt64(int32_t precision);

// The kit's API in the runtime's numbering (0 auto, 1 D3D12, 2 Vulkan,
// 3 Metal); false for a value the runtime does not know.
bool api_from_rt64(RT64::UserConfiguration::GraphicsAPI api, int32_t& out);
// Sample count of an anti-aliasing value as a bit (None 1 ... MSAA8X 8).
uint32_t sample_count_bit(RT64::UserConfiguration::Antialiasing aa);
// Manual: the multiplier; WindowIntegerScale: whole multiples of 240 lines
// that the swap chain needs, at least 1; otherwise 1.
float resolution_scale(const RT64::UserConfiguration& config, uint32_t swap_chain_height);
// TF_PRESENT_MODE's value: "console" and "early" choose, anything else skips buffering.
RT64::PresentationMode presentation_mode_from(const char* value);

}  // namespace tf::renderer
