// Placeholders for the work of other parts, so that start-up builds and runs
// before they land. Each group names the part that provides the real one;
// that part deletes the placeholder here when it does.
#include "seams.h"

namespace tf {

// Diagnostics (crash reporting and watchdog): no reporter yet.
void install_crash_reporter() {}
// Debug ring and menu script: nothing recorded, no script.
void ring_log_event(const char*, uint32_t, uint32_t, uint32_t) {}
void run_menu_script() {}

// Audio (SDL audio output, RSP task dispatch and the audio microcode).
void open_audio_output() {}
void queue_audio_samples(int16_t*, size_t) {}
size_t queued_audio_frames() { return 0; }
void set_audio_rate(uint32_t) {}
rt::RspUcodeFunc* pick_rsp_microcode(const uint8_t*) { return nullptr; }

// Renderer context.
rt::GraphicsConfig make_graphics_config(bool fullscreen) {
  rt::GraphicsConfig config;
  config.wm_option = fullscreen ? 1 : 0;
  return config;
}
rt::RendererContext* create_rt64_context(uint8_t*, rt::WindowHandle, bool) { return nullptr; }

// Game entry and console-OS hooks.
void recomp_entrypoint(uint8_t*, recomp_context*) {}
void set_fpu_64bit_mode(uint8_t*, recomp_context*) {}
void vi_tick_hook() {}

}  // namespace tf
