// The program's start-up, strictly in order on the main thread; nothing of
// it runs twice.
#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "build_config.h"
#include "lib/runtime/port/lockstep.h"
#include "src/host/process.h"
#include "src/rom/rom_gate.h"
#include "src/settings/setting_keys.h"
#include "src/settings/settings_state.h"
#include "src/settings/settings_file.h"
#include "src/settings/settings_text.h"
#include "src/shared/log.h"
#include "src/shared/port.h"
#include "src/startup/port_parts.h"
#include "src/startup/startup.h"
#include "src/tf_os/pak_block_io.h"

namespace tf {

namespace {

bool overrides_fullscreen(const std::vector<std::string>& overrides) {
  return std::any_of(overrides.begin(), overrides.end(), [](const std::string& o) {
    return to_lower_text(trim_text(std::string_view(o).substr(0, o.find('=')))) == kFullscreen.key;
  });
}

// Settings from settings.cfg and the overrides, and what start-up derives
// from them before the game is registered.
void set_up_settings(Port& port, const std::filesystem::path& data_folder, const StartOptions& options,
                     const PartCalls& parts) {
  SettingsState& settings = *port.settings;
  Settings& s = settings.record;
  std::string error;
  if (!load_settings(s, settings.file_path, data_folder, error)) log_line(LogTag::tf, "%s", error.c_str());
  for (const std::string& line : options.overrides)
    if (!apply_setting(s, line, error)) fatal_exit(error, 1);

  // The launcher's big-picture mode asks for fullscreen unless the user said
  // otherwise on the command line.
  const char* mode = std::getenv("MARROWGATE_MODE");
  if (!overrides_fullscreen(options.overrides) && mode && std::strcmp(mode, "bigpicture") == 0) s.fullscreen = true;

  // The renderer reads its card choice from the environment; "auto" removes it.
  if (host::set_environment("RT64_PREFERRED_GPU", s.gpu == "auto" ? "" : s.gpu.c_str()) != 0)
    log_line(LogTag::tf, "could not pass the gpu setting to the renderer");
  log_line(LogTag::tf, "gpu setting: %s", s.gpu.c_str());

  port.volume_gain.store(static_cast<float>(s.volume) / 100.0f);
  // No other thread reads the binding tables yet, so no pad_mutex here.
  parts.resolve_bindings(settings);
  publish_input_settings(settings);
  set_key_name_lookup(*port.menu, parts.scancode_from_key_name);
}

}  // namespace

void lock_data_folder(Port& port, const std::filesystem::path& data_folder) {
  // Each copy reads the pak, the settings and the kept ROM once and writes
  // them whole, so a second copy would put back what the first one saved.
  // Any other failure (a file system without such locks) goes on unlocked,
  // as before there was a lock.
  if (port.data_folder_lock.take(data_folder) == EWOULDBLOCK)
    fatal_exit("The data folder " + data_folder.string() + " is in use by another copy of " + kProgramTitle +
                   ". Close that copy and try again.",
               1);
}

void pass_rom_gate(const std::filesystem::path& data_folder, const std::filesystem::path& rom) {
  RomGateResult gate = run_rom_gate(data_folder, rom);
  if (gate.status != 0) fatal_exit(gate.message, gate.status);
}

int port_main(int argc, char** argv, const StartupCalls& calls) {
  // Never destroyed: the game's threads still call in while the process ends.
  Port& port = *new Port;
  return port_main(argc, argv, port, calls);
}

int port_main(int argc, char** argv, Port& port, const StartupCalls& calls) {
  const RuntimeCalls& runtime = calls.runtime;
  const PartCalls& parts = calls.parts;

  // Before anything that can call back without a Port of its own.
  set_process_port(&port);
  port.switches = DiagSwitches::from_environment();
  make_port_parts(port);

  parts.install_crash_reporter();
  // Writes past a file-size limit fail like writes to a full disk, with the
  // same messages, and leave nothing half-written.
  host::ignore_file_size_limit_signal();
  setvbuf(stderr, nullptr, _IONBF, 0);
  setvbuf(stdout, nullptr, _IONBF, 0);
  rt::Version version;
  runtime.parse_version_string(build::kVersion, version);
  std::filesystem::path program = program_folder();

  StartOptions options = read_start_options(argc, argv);
  const bool prepare_mode = port.prepare_mode = options.prepare;
  std::filesystem::path& rom_path = port.rom_path;
  rom_path = options.rom_path;

  std::filesystem::path data_folder = choose_data_folder(options, program);
  std::error_code ec;
  std::filesystem::create_directories(data_folder, ec);
  if (ec) fatal_exit("Could not create the data folder: " + data_folder.string(), 1);
  lock_data_folder(port, data_folder);

  if (rom_path.empty() && !prepare_mode) rom_path = parts.find_rom_beside_program(program);

  if (!prepare_mode) {
    // SDL chooses the audio driver (or SDL_AUDIODRIVER does); a failure shows
    // when the device opens.
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    parts.open_audio_output(*port.audio);
    redirect_logs(data_folder);
    log_line(LogTag::tf, "%s %s, data folder %s", kProgramTitle, build::kVersion, data_folder.c_str());
  }
  remove_litter_of_ended_runs(data_folder);
  runtime.set_config_folder(data_folder);
  if (!prepare_mode) set_up_settings(port, data_folder, options, parts);

  runtime.register_game(make_game_entry());
  register_code_sections(runtime);

  if (prepare_mode) {
    int status = parts.run_rom_setup(data_folder, rom_path);
    fflush(stdout);
    fflush(stderr);
    host::end_process_now(status);
  }

  parts.pass_rom_gate(data_folder, rom_path);

  const Settings& s = port.settings->record;
  port.fullscreen_flag = s.fullscreen ? 1 : 0;
  port.aspect_expand.store(s.aspect == "expand");
  runtime.set_graphics_config(parts.make_graphics_config(port, port.fullscreen_flag != 0));

  rt::RuntimeStartConfig config = make_start_config(version);
  parts.install_game_hold_hook();
  install_menu_overlay(port);
  install_pak_block_io(*port.os, data_folder);
  if (kRetracesFollowTheGame) rt::port::follow_the_game();
  runtime.start_runtime(config);  // returns when the game has ended
  return 0;
}

}  // namespace tf
