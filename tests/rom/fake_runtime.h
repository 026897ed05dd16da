// A recording stand-in for the runtime's ROM calls. Like the runtime it
// counts a kept copy valid when it is the test build's ROM and keeps what
// select_rom accepts, but it never deletes a kept copy itself, so that what
// the gate deletes shows.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "src/rom/rom_check.h"

namespace romtest {

struct RuntimeRecord {
  std::filesystem::path data;      // where the kept copy lives
  std::vector<std::string> calls;  // "refresh", "valid", "select NAME"
  bool valid = false;
  bool never_valid = false;          // refresh never accepts the copy
  int select_result = -1;            // -1: keep the file when it is the test ROM, else 5
  bool kept_copy_at_select = false;  // the kept copy existed when select_rom ran
  bool rom_at_select = false;        // the file select_rom was given existed then

  static RuntimeRecord& get();
  static void reset(const std::filesystem::path& data) {
    get() = RuntimeRecord();
    get().data = data;
  }
};

const tf::RomRuntime& recording_runtime();

// The test build's ROM image (default options), made once.
const std::vector<uint8_t>& good_rom();

}  // namespace romtest
