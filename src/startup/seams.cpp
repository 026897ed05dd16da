// Placeholders for the work of other parts, so that start-up builds and runs
// before they land. Each group names the part that provides the real one;
// that part deletes the placeholder here when it does.
#include "seams.h"

#include <cstdio>

namespace tf {

// ROM gate, zip ROMs, launcher marker files and prepare mode.
std::filesystem::path find_rom_beside_program(const std::filesystem::path&) { return {}; }
int run_rom_setup(const std::filesystem::path&) {
  printf("ROM setup is not available in this build.\n");
  return 1;
}
void pass_rom_gate(const std::filesystem::path&) {}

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

// Devices (bindings, window and host update, controller state, game hold).
std::mutex pad_mutex;
void resolve_bindings() {}
int scancode_from_key_name(const char*) { return 0; }
void* init_sdl_video() { return nullptr; }
rt::WindowHandle open_game_window(void*) { return {}; }
void per_frame_host_update(void*) {}
bool read_controller_state(int, uint16_t*, float*, float*) { return false; }
void set_controller_motor(int, bool) {}
uint64_t controller_connected_info(int) { return 0; }
void install_game_hold_hook() {}

// Game entry and console-OS hooks.
void recomp_entrypoint(uint8_t*, recomp_context*) {}
void set_fpu_64bit_mode(uint8_t*, recomp_context*) {}
void vi_tick_hook() {}

}  // namespace tf
