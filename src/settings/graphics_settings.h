// The settings record's video fields as the runtime's graphics configuration.
// The renderer maps that configuration onto the kit (renderer/graphics_config.h).
#pragma once

#include <cstdint>
#include <string>

#include "lib/runtime/graphics_config.h"

namespace tf {

// The settings record's video fields, with their settings.cfg defaults.
struct VideoSettings {
  std::string resolution = "auto";     // auto, 1x, 2x
  int32_t msaa = 2;                    // 0, 2, 4, 8
  std::string framerate = "original";  // original, display
  std::string api = "auto";            // auto, d3d12, vulkan
};

struct Port;

// developer_mode: TF_RT64_DEV exists; expand: the aspect_expand decision.
rt::GraphicsConfig graphics_config_from(const VideoSettings& settings, bool full_screen, bool expand,
                                        bool developer_mode);

// The graphics configuration of the Port's settings (the record's video
// fields), its aspect_expand decision (read once per call), its developer
// switch and the fullscreen flag.
rt::GraphicsConfig make_graphics_config(const Port& port, bool fullscreen);

}  // namespace tf
