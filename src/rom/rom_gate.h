// The ROM gate of a normal start: it leaves a valid kept ROM copy known to
// the runtime, taken from an earlier run or from the ROM (or zip) the user
// gave, and keeps the launcher's marker in step with it.
#pragma once

#include <filesystem>
#include <string>

#include "src/rom/rom_check.h"
#include "src/rom/rom_files.h"

namespace tf {

// status 0: passed. Otherwise the fatal message and the exit status start-up
// ends with: 3 missing, unreadable or wrong ROM, or no copy kept; 5 the kept
// copy cannot be read.
struct RomGateResult {
  int status = 0;
  std::string message;
};
RomGateResult run_rom_gate(const std::filesystem::path& data_folder, const std::filesystem::path& rom,
                           const RomRuntime& runtime = runtime_rom_calls(),
                           const RomFileOps& ops = host_rom_file_ops());

}  // namespace tf
