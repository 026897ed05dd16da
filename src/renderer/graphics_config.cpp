/*
 * Turns the runtime's numbered graphics options into the renderer kit's user configuration, and
 * kit values back into runtime numbers and sample bits. map_graphics_config writes directly into
 * the application's userConfig but publishes nothing, so a caller changing a running application
 * must do that afterwards. Unknown option numbers fall back to a default, while api_from_rt64
 * reports failure instead.
 */
#include "src/renderer/graphics_config.h"

#include <algorithm>
#include <cstring>

namespace tf::renderer {

using UC = RT64::UserConfiguration;

UC::InternalColorFormat color_precision_to_rt64(int32_t precision) {
  switch (precision) {
    case 1: return UC::InternalColorFormat::High;
    case 2: return UC::InternalColorFormat::Standard;
    default: return UC::InternalColorFormat::Automatic;
  }
}

void map_graphics_config(RT64::Application* app, const rt::GraphicsConfig& c) {
  UC& u = app->userConfig;
  // With res_option 1 and ds_option 2, m is 2, the multiplier 4.0 and the downsampling 2; a
  // ds_option below 2 counts as 1.
  int m = c.ds_option >= 2 ? c.ds_option : 1;
  bool manual = c.res_option == 0 || c.res_option == 1;
  u.resolution = manual ? UC::Resolution::Manual : UC::Resolution::WindowIntegerScale;
  // For any other res_option the multiplier keeps its earlier value.
  if (c.res_option == 0) u.resolutionMultiplier = m;
  if (c.res_option == 1) u.resolutionMultiplier = 2.0 * m;
  u.downsampleMultiplier = manual ? m : 1;
  if (c.ar_option == 1) {
    u.extAspectRatio = UC::AspectRatio::Manual;
    u.extAspectTarget = 16.0 / 9.0;
  } else {
    u.extAspectRatio = c.ar_option == 2 ? UC::AspectRatio::Expand : UC::AspectRatio::Original;
  }
  u.aspectRatio = c.hr_option == 1 ? UC::AspectRatio::Expand : UC::AspectRatio::Original;
  // The option is cast by value to the kit's enumerator, so the range check must come first; 4 or
  // -1 gives None.
  u.antialiasing =
      c.msaa_option >= 0 && c.msaa_option <= 3 ? static_cast<UC::Antialiasing>(c.msaa_option) : UC::Antialiasing::None;
  u.refreshRate = c.rr_option == 1 ? UC::RefreshRate::Display : UC::RefreshRate::Original;
  u.refreshRateTarget = c.rr_manual_value;
  u.internalColorFormat = color_precision_to_rt64(c.hpfb_option);
  u.displayBuffering = 1;
}

bool api_from_rt64(UC::GraphicsAPI api, int32_t& out) {
  switch (api) {
    case UC::GraphicsAPI::Automatic: out = 0; return true;
    case UC::GraphicsAPI::D3D12: out = 1; return true;
    case UC::GraphicsAPI::Vulkan: out = 2; return true;
    case UC::GraphicsAPI::Metal: out = 3; return true;
  }
  // Reached only by a value outside the four cases; out is then left unchanged.
  return false;
}

uint32_t sample_count_bit(UC::Antialiasing aa) {
  switch (aa) {
    case UC::Antialiasing::MSAA2X: return 2;
    case UC::Antialiasing::MSAA4X: return 4;
    case UC::Antialiasing::MSAA8X: return 8;
    default: return 1;
  }
}

float resolution_scale(const UC& config, uint32_t h) { return RT64::rt64_resolution_scale(config, h); }

RT64::PresentationMode presentation_mode_from(const char* value) {
  if (std::strcmp(value, "console") == 0) return RT64::PresentationMode::Console;
  if (std::strcmp(value, "early") == 0) return RT64::PresentationMode::PresentEarly;
  return RT64::PresentationMode::SkipBuffering;
}

}  // namespace tf::renderer
