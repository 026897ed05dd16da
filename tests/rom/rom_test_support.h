// Shared pieces of the ROM set-up tests: a fixture with a fresh data folder,
// reset fakes, and ROM files in any form.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "src/host/temp_names.h"
#include "tests/rom/fake_files.h"
#include "tests/rom/fake_runtime.h"
#include "src/rom/rom_check.h"
#include "tools/rommaker/rom.h"
#include "tests/support/temp_folder.h"

namespace romtest {

inline constexpr const char* kMarker = "Tumbleford: Recompiled 0.3.0\ngame tumbleford.n64.nv.1.0\n";

// This process's temporary file names: the ROM unpacked from a zip, prepare
// mode's new kept copy and the marker's.
inline std::string unzipped_temp(int attempt = 0) {
  return host::temp_file_name(attempt == 0 ? "unzipped-rom" : "unzipped-rom." + std::to_string(attempt));
}
inline std::string rom_copy_temp() { return host::temp_file_name("rom-copy"); }
inline std::string marker_temp() { return host::temp_file_name("setup.done"); }

inline std::vector<uint8_t> rom_with(const std::string& name, const std::string& code, uint32_t seed = 0x5EED1234) {
  rommaker::RomOptions o;
  o.internal_name = name;
  o.game_code = code;
  o.seed = seed;
  return rommaker::make_rom(o);
}

// Compares without printing: ROM images are too large for a failure message.
inline bool holds(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::string in = tftest::read_file(p);
  return in.size() == bytes.size() && std::memcmp(in.data(), bytes.data(), in.size()) == 0;
}

class RomFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileFaults::reset();
    RuntimeRecord::reset(data);
  }
  std::filesystem::path write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::filesystem::path p = dir / name.c_str();
    EXPECT_TRUE(rommaker::write_file(p, bytes));
    return p;
  }
  // Stored members unless told otherwise: deflating random ROM bytes is slow.
  std::filesystem::path zip(const std::string& name, std::vector<rommaker::ZipMember> members, bool store = true) {
    std::filesystem::path p = dir / name.c_str();
    for (rommaker::ZipMember& m : members) m.store = m.store || store;
    EXPECT_TRUE(rommaker::write_zip(p, members));
    return p;
  }
  std::filesystem::path kept() const { return tf::kept_rom_path(data); }
  std::string file(const char* name) const { return tftest::read_file(data / name); }

  tftest::TempFolder dir;       // the user's files
  tftest::TempFolder data_dir;  // the data folder
  const std::filesystem::path& data = data_dir.path();
  FileFaults& faults = FileFaults::get();
  RuntimeRecord& runtime = RuntimeRecord::get();
};

}  // namespace romtest
