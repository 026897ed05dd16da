// settings.cfg as any editor may leave it: loading never fails hard, and a
// save of some keys, read back, gives the record that was saved.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "src/settings/settings.h"
#include "src/settings/settings_file.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& folder = tffuzz::scratch_folder();
  const std::filesystem::path file = folder / "settings.cfg";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  tf::Settings loaded;
  std::filesystem::path path;
  std::string error;
  tf::load_settings(loaded, path, folder, error);

  // New values for a few keys of each kind, saved over whatever the file holds.
  loaded.volume = static_cast<int>(size % 101);
  loaded.fullscreen = !loaded.fullscreen;
  loaded.gpu = size % 2 ? "auto" : "gtx 1080";
  loaded.bindings["key_a"] = "q, left shift";
  loaded.bindings["mouse_left"] = "b";
  const std::vector<std::string> names{"volume", "fullscreen", "gpu", "key_a", "mouse_left", "start"};
  if (!tf::save_settings(loaded, path, names, error)) return 0;  // past 1 MiB: not saved, said

  tf::Settings again;
  std::filesystem::path again_path;
  tf::load_settings(again, again_path, folder, error);
  if (!(again == loaded)) std::abort();  // a save lost or changed a setting
  return 0;
}
