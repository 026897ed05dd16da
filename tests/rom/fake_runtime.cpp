/*
 * Answers the gate's runtime calls from one static record and notes each call but the hash check.
 * Validity is worked out only by a refresh, which compares the kept copy with the test ROM; the
 * valid call just reports that result. A select that keeps a file therefore does not count until
 * the next refresh.
 */
#include "tests/rom/fake_runtime.h"

#include <xxhash.h>

#include <cstring>

#include "build_config.h"
#include "tools/rommaker/rom.h"
#include "tests/support/temp_folder.h"

namespace romtest {

namespace {

RuntimeRecord& r() { return RuntimeRecord::get(); }

bool is_good_rom(const std::string& bytes) {
  return bytes.size() == good_rom().size() && std::memcmp(bytes.data(), good_rom().data(), bytes.size()) == 0;
}

}  // namespace

RuntimeRecord& RuntimeRecord::get() {
  static RuntimeRecord record;
  return record;
}

const std::vector<uint8_t>& good_rom() {
  static const std::vector<uint8_t> rom = rommaker::make_rom();
  return rom;
}

const tf::RomRuntime& recording_runtime() {
  static const tf::RomRuntime calls{
      [] {
        r().calls.push_back("refresh");
        // A size check comes before the byte comparison, so a copy with one byte too many is not
        // valid either.
        r().valid = !r().never_valid && is_good_rom(tftest::read_file(tf::kept_rom_path(r().data)));
      },
      [](const std::string& id) {
        r().calls.push_back("valid");
        return id == "tumbleford.n64.nv.1.0" && r().valid;
      },
      [](const std::filesystem::path& rom, const std::string&) {
        r().calls.push_back("select " + rom.filename().string());
        r().kept_copy_at_select = std::filesystem::exists(tf::kept_rom_path(r().data));
        r().rom_at_select = std::filesystem::exists(rom);
        // A forced result returns before anything is written, so even 0 leaves no kept copy.
        if (r().select_result >= 0) return r().select_result;
        std::string bytes = tftest::read_file(rom);
        if (bytes.empty()) return 1;
        if (!is_good_rom(bytes)) return 5;
        tftest::write_file(tf::kept_rom_path(r().data), bytes);
        return 0;
      },
      [](const uint8_t* bytes, size_t size) { return XXH3_64bits(bytes, size) == tf::build::kRomXxh3; },
  };
  return calls;
}

}  // namespace romtest
