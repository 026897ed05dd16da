// Prepare mode: the headless set-up of the kept ROM copy for the outside
// launcher, which reads the progress and result lines on standard output and
// the exit status.
#pragma once

#include <filesystem>

#include "src/rom/rom_check.h"
#include "src/rom/rom_files.h"

namespace tf {

// Exit status 0 set up (or already set up), 1 a failure of the machine
// (files, disk, folders), 3 a wrong input (missing, unreadable, wrong or
// damaged ROM). The ROM is the one start-up found (the Port's rom_path).
int run_rom_setup(const std::filesystem::path& data_folder, const std::filesystem::path& rom);
int run_rom_setup(const std::filesystem::path& data_folder, const std::filesystem::path& rom, const RomRuntime& runtime,
                  const RomFileOps& ops);

}  // namespace tf
