// The records start-up hands to the runtime: the game entry, the code
// sections and the start configuration of callbacks; and the menu overlay it
// hands to the renderer.
#include "src/diag/crash_reporter.h"
#include "game/guest/sections.h"
#include "src/rom/expected_rom.h"
#include "src/rom/prepare.h"
#include "src/rom/rom_check.h"
#include "src/devices/window.h"
#include "src/startup/port_devices.h"
#include "src/audio/audio_output.h"
#include "src/audio/rsp_microcode.h"
#include "src/settings/graphics_settings.h"
#include "src/renderer/rt64_context.h"
#include "src/settings/settings_state.h"
#include "src/tf_os/os_state.h"
#include "src/tf_os/entry.h"
#include "src/tf_os/game_hold.h"
#include "src/tf_os/hooks.h"
#include "src/startup/startup.h"

namespace tf {

namespace {

// One overlay entry of -1: the game has no overlays.
constexpr int32_t kOverlayTable[1] = {-1};

void set_section_tables(const CodeSectionTables& tables) {
  // The runtime stand-in has no overlays to register.
  rt::set_section_tables(tables.sections, tables.count);
}

}  // namespace

CodeSectionTables code_section_tables() {
  game::guest::SectionTables t = game::guest::section_tables();
  return CodeSectionTables{t.sections, t.count, t.count, kOverlayTable, 1};
}

void register_code_sections(const RuntimeCalls& runtime) { runtime.set_section_tables(code_section_tables()); }

rt::GameEntry make_game_entry() {
  rt::GameEntry e;
  e.rom_hash = kExpectedRom.xxh3;
  e.internal_name = "Tumbleford";
  e.display_name = "Tumbleford";
  e.game_id = kGameId;
  e.mod_game_id = "";  // the runtime's mod system stays dormant
  e.save_type = 5;
  e.is_enabled = true;
  e.entrypoint_address = 0xFFFFFFFF80000400ull;  // 0x80000400 sign-extended
  e.entrypoint = recomp_entrypoint;
  e.thread_create_callback = set_fpu_64bit_mode;
  e.on_init_callback = set_fpu_64bit_mode;
  return e;
}

rt::RuntimeStartConfig make_start_config(const rt::Version& version) {
  rt::RuntimeStartConfig c;
  // The runtime's own "--game" options are never parsed.
  c.argc = 0;
  c.argv = nullptr;
  c.version = version;
  // The runtime creates the window through create_window.
  c.window_handle = nullptr;
  c.window_thread_id = -1;
  c.rsp.get_rsp_microcode = pick_rsp_microcode;
  c.renderer.create_render_context = renderer::create_rt64_context;
  c.renderer.get_graphics_api_name = nullptr;
  c.audio.queue_samples = queue_audio_samples;
  c.audio.get_frames_remaining = queued_audio_frames;
  c.audio.set_frequency = set_audio_rate;
  c.input.poll_input = poll_input;
  c.input.get_input = read_controller_state;
  c.input.set_rumble = set_controller_motor;
  c.input.get_connected_device_info = controller_connected_info;
  c.gfx.create_gfx = init_sdl_video;
  c.gfx.create_window = open_game_window;
  c.gfx.update_gfx = per_frame_host_update;
  c.events.vi_callback = vi_tick_hook;
  c.events.gfx_init_callback = nullptr;
  c.error.message_box = show_error_box;
  c.threads.get_game_thread_name = nullptr;  // "Game Thread <id>"
  // Messages of these kinds (timer, RSP, SI, AI, VI, PI, DP) are kept for
  // later when their queue is full.
  constexpr uint8_t kRequeue[rt::kMessageKinds] = {1, 1, 1, 0, 0, 0, 1};
  for (int i = 0; i < rt::kMessageKinds; i++) c.message_requeue_flags[i] = kRequeue[i];
  return c;
}

void install_menu_overlay(Port& port) {
  SettingsMenu& menu = *port.menu;
  GameHold& hold = port.os->hold;
  port.renderer->services.use_menu_overlay(renderer::MenuOverlay{
      [&menu](uint8_t* rdram, uint32_t dl) { menu.draw(rdram, dl); },
      [&menu] { return menu.last_drawn_image(); },
      [&menu] { return menu.is_open(); },
      [&hold] { return menu_redraw_begin(hold); },
      [&hold] { menu_redraw_release(hold); },
  });
}

const StartupCalls& default_startup_calls() {
  static const StartupCalls calls{
      RuntimeCalls{rt::parse_version_string, rt::set_config_folder, rt::register_game, set_section_tables,
                   rt::set_graphics_config, rt::start_runtime},
      PartCalls{install_crash_reporter, open_audio_output, find_rom_beside_program, run_rom_setup, pass_rom_gate,
                resolve_bindings, scancode_from_key_name, make_graphics_config, install_game_hold_hook},
  };
  return calls;
}

}  // namespace tf
