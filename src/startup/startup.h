// The program's road from an empty process to the runtime's start.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "lib/runtime/runtime.h"
#include "src/menu/settings_menu.h"
#include "src/shared/fatal.h"
#include "src/shared/game_id.h"
#include "src/shared/port.h"

namespace tf {

// What the command line and the environment ask for (before the data folder
// is fixed).
struct StartOptions {
  std::filesystem::path rom_path;
  std::filesystem::path data_folder_option;
  bool prepare = false;
  // "key=value" texts applied after settings.cfg, in this order.
  std::vector<std::string> overrides;
};
StartOptions read_start_options(int argc, char** argv);
// The data folder option, else a non-empty MARROWGATE_DATA, else
// <program folder>/userdata.
std::filesystem::path choose_data_folder(const StartOptions& options, const std::filesystem::path& program_folder);

// Everything after the first "=" of argv[index]; empty when it holds none.
std::string option_value(char** argv, int index);
// The folder of the running program's file.
std::filesystem::path program_folder();

// The code sections as the runtime receives them: a view of the section
// table (count and total count) and of the overlay table.
struct CodeSectionTables {
  const rt::SectionTableEntry* sections;
  size_t count;
  size_t total_count;
  const int32_t* overlays;
  size_t overlay_count;
};
CodeSectionTables code_section_tables();

rt::GameEntry make_game_entry();
rt::RuntimeStartConfig make_start_config(const rt::Version& version);
// Hands the Port's settings menu and game hold, which sit above the renderer,
// to its renderer context's services; before the runtime starts.
void install_menu_overlay(Port& port);

// The runtime calls of start-up, in one table so that tests can record them.
struct RuntimeCalls {
  bool (*parse_version_string)(std::string_view text, rt::Version& out);
  void (*set_config_folder)(const std::filesystem::path& folder);
  bool (*register_game)(const rt::GameEntry& entry);
  void (*set_section_tables)(const CodeSectionTables& tables);
  void (*set_graphics_config)(const rt::GraphicsConfig& config);
  void (*start_runtime)(const rt::RuntimeStartConfig& config);
};
// The work of the port's other parts that start-up calls, each a real function
// of the part that owns it; tests record them.
struct PartCalls {
  void (*install_crash_reporter)();
  void (*open_audio_output)(AudioState& audio);
  std::filesystem::path (*find_rom_beside_program)(const std::filesystem::path& program_folder);
  int (*run_rom_setup)(const std::filesystem::path& data_folder, const std::filesystem::path& rom);
  void (*pass_rom_gate)(const std::filesystem::path& data_folder, const std::filesystem::path& rom);
  void (*resolve_bindings)(SettingsState& settings);
  KeyNameLookup scancode_from_key_name;
  rt::GraphicsConfig (*make_graphics_config)(const Port& port, bool fullscreen);
  void (*install_game_hold_hook)();
};
struct StartupCalls {
  RuntimeCalls runtime;
  PartCalls parts;
};
const StartupCalls& default_startup_calls();

// Hands the two code sections and the overlay table to the runtime.
void register_code_sections(const RuntimeCalls& runtime = default_startup_calls().runtime);

// false in the player's program: its retraces keep real time. The test
// cartridge's program defines it true, so that its retraces follow the game
// (lib/runtime/port/lockstep.h) and one pad script plays the same anywhere.
extern const bool kRetracesFollowTheGame;

// The body of main: makes the process's Port (kept until the process ends:
// the game's threads still call in while it ends) and starts the program on
// it. 0 after the game ended; every failure leaves through fatal_exit.
int port_main(int argc, char** argv, const StartupCalls& calls = default_startup_calls());
// The same on a Port of the caller's, which becomes the process's Port; its
// parts are made here.
int port_main(int argc, char** argv, Port& port, const StartupCalls& calls = default_startup_calls());

// Takes the data folder's lock for the Port, or ends the process through
// fatal_exit (status 1) when another process holds it.
void lock_data_folder(Port& port, const std::filesystem::path& data_folder);

// The ROM gate of a normal start: passes with a valid kept copy of rom known
// to the runtime, or ends the process through fatal_exit with the gate's
// message.
void pass_rom_gate(const std::filesystem::path& data_folder, const std::filesystem::path& rom);

// With MARROWGATE set, or no usable standard error, both standard streams go
// to <data folder>/logs/tumbleford.log (the previous log kept as
// tumbleford.prev.log).
void redirect_logs(const std::filesystem::path& data_folder);

// Removes the temporary files that runs killed halfway left in the data
// folder (and unpacked zips in the temp folder), only those whose process
// has ended; says how many went. Returns that count.
int remove_litter_of_ended_runs(const std::filesystem::path& data_folder);

}  // namespace tf
