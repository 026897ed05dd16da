// Command line, environment overrides and the program's own folder.
#include <cstdlib>

#include "src/host/process.h"
#include "src/startup/startup.h"

namespace tf {

// Splits at the first "=", so "--rom=a=b" gives "a=b" and a value may itself hold that sign. The
// caller must pass an index that is inside argv.
std::string option_value(char** argv, int index) {
  std::string_view arg = argv[index];
  size_t eq = arg.find('=');
  return eq == std::string_view::npos ? std::string() : std::string(arg.substr(eq + 1));
}

std::filesystem::path program_folder() { return host::program_path().parent_path(); }

StartOptions read_start_options(int argc, char** argv) {
  StartOptions o;
  for (int i = 1; i < argc; i++) {
    std::string_view arg = argv[i];
    // An option that takes a value is ignored as the last argument.
    bool has_value = i + 1 < argc;
    // The ++i takes the value along with its option, so in "--rom --prepare" the second word
    // becomes the path and does not switch prepare mode on. When an option is given twice, the
    // later path replaces the earlier one.
    if (arg == "--rom" && has_value) {
      o.rom_path = argv[++i];
    } else if (arg.starts_with("--rom=")) {
      o.rom_path = option_value(argv, i);
    } else if (arg == "--data" && has_value) {
      o.data_folder_option = argv[++i];
    } else if (arg.starts_with("--data=")) {
      o.data_folder_option = option_value(argv, i);
    } else if (arg == "--prepare") {
      o.prepare = true;
    } else if (arg == "--volume" && has_value) {
      // Rewritten to the "key=value" form that --set passes unchanged: "--volume 50" becomes
      // "volume=50", and both kinds share one list in command-line order.
      o.overrides.push_back(std::string("volume=") + argv[++i]);
    } else if (arg == "--set" && has_value) {
      o.overrides.push_back(argv[++i]);
    }
  }
  // After the command line, so the environment wins.
  if (const char* v = std::getenv("TF_VOLUME")) o.overrides.push_back(std::string("volume=") + v);
  if (const char* v = std::getenv("TF_STICKS")) o.overrides.push_back(std::string("sticks=") + v);
  return o;
}

std::filesystem::path choose_data_folder(const StartOptions& options, const std::filesystem::path& program_folder) {
  // An empty value, as from "--data=", counts as not given and falls through to the environment.
  if (!options.data_folder_option.empty()) return options.data_folder_option;
  const char* launcher = std::getenv("MARROWGATE_DATA");
  if (launcher && *launcher) return launcher;
  return program_folder / "userdata";
}

}  // namespace tf
