/*
 * Translates video settings into the numeric options of the runtime's configuration.
 * make_graphics_config copies the record's fields into a VideoSettings, and graphics_config_from
 * maps them without needing a Port. A text that matches no case ends as auto or original.
 */
#include "src/settings/graphics_settings.h"

#include "src/settings/settings_state.h"
#include "src/shared/port.h"

namespace tf {

rt::GraphicsConfig graphics_config_from(const VideoSettings& s, bool full_screen, bool expand, bool developer_mode) {
  rt::GraphicsConfig c;
  c.developer_mode = developer_mode;
  c.res_option = s.resolution == "1x" ? 0 : (s.resolution == "2x" ? 1 : 2);
  c.wm_option = full_screen ? 1 : 0;
  c.ar_option = expand ? 2 : 0;
  c.hr_option = expand ? 1 : 0;
  c.api_option = s.api == "vulkan" ? 2 : (s.api == "d3d12" ? 1 : 0);
  // 2, 4 and 8 samples become 1, 2 and 3; any other count becomes 0.
  c.msaa_option = s.msaa == 2 ? 1 : (s.msaa == 4 ? 2 : (s.msaa == 8 ? 3 : 0));
  c.rr_option = s.framerate == "display" ? 1 : 0;
  c.hpfb_option = 0;
  c.rr_manual_value = 60;
  c.ds_option = 1;
  return c;
}

rt::GraphicsConfig make_graphics_config(const Port& port, bool fullscreen) {
  const Settings& s = port.settings->record;
  VideoSettings video;
  video.resolution = s.resolution;
  video.msaa = s.msaa;
  video.framerate = s.framerate;
  video.api = s.api;
  return graphics_config_from(video, fullscreen, port.aspect_expand.load(), port.switches.rt64_developer);
}

}  // namespace tf
