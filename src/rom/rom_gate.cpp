#include "src/rom/rom_gate.h"

#include <cerrno>

#include "src/rom/expected_rom.h"
#include "src/rom/setup_marker.h"
#include "src/shared/game_id.h"
#include "src/rom/zip_rom.h"
#include "src/shared/log.h"

namespace tf {

namespace {

// select_rom's results besides 0 that the gate tells apart.
constexpr int kSelectUnreadable = 1;
// The runtime could not write the kept copy: a full disk, not a wrong ROM;
// or a data folder whose path leaves no room for the copy's names.
constexpr int kSelectNotWritten = 4;
constexpr int kSelectPathTooLong = 8;

void warn_marker_left(const std::filesystem::path& setup_done) {
  log_line(LogTag::tf, "could not remove %s: the launcher may still count the game as set up",
           setup_done.string().c_str());
}

}  // namespace

RomGateResult run_rom_gate(const std::filesystem::path& data_folder, const std::filesystem::path& rom,
                           const RomRuntime& runtime, const RomFileOps& ops) {
  const std::string id = kGameId;
  const std::string unreadable_copy =
      "Could not read the ROM copy in " + data_folder.string() + ". Is another program using it? Try again.";

  runtime.refresh_valid_roms();
  bool valid = runtime.game_rom_is_valid(id);
  RomCopyState state = RomCopyState::valid;
  if (!valid) {
    state = rom_copy_state(data_folder, runtime, ops);
    if (state == RomCopyState::valid) {
      // It looks right, yet the runtime did not take it: one more look.
      runtime.refresh_valid_roms();
      valid = runtime.game_rom_is_valid(id);
      if (!valid) return {5, unreadable_copy};
    }
    if (state == RomCopyState::unreadable) return {5, unreadable_copy};
  }
  if (valid) return {};  // a given ROM is not even looked at

  if (state == RomCopyState::damaged) ops.remove_file(kept_rom_path(data_folder));

  // The launcher must not count the game as set up while no copy is kept.
  std::filesystem::path setup_done = data_folder / "setup.done";
  bool marker_moved = false;
  switch (classify_setup_done(setup_done, ops)) {
    case MarkerClass::this_edition:
      marker_moved = move_setup_done_aside(data_folder, ops);
      if (!marker_moved) warn_marker_left(setup_done);
      break;
    case MarkerClass::foreign:
      if (ops.remove_file(setup_done) != 0) warn_marker_left(setup_done);
      break;
    default: break;
  }

  if (rom.empty())
    return {3, std::string("ROM not found. Put \"") + kDefaultRomName + "\" beside the program or pass --rom <path>."};
  if (rom_file_code(rom, ops) == kOtherEditionCode) return {3, wrong_region_message()};

  std::filesystem::path unpacked;
  if (rom_path_is_zip(rom)) {
    std::string error;
    unpacked = extract_rom_from_zip(rom, data_folder, error, nullptr, ops);
    if (unpacked.empty()) return {3, error};
  }
  int selected = runtime.select_rom(unpacked.empty() ? rom : unpacked, id);
  if (!unpacked.empty()) ops.remove_file(unpacked);
  const std::string not_kept = "Could not save a copy of the ROM in " + data_folder.string() + ". Is the disk full?";
  if (selected == kSelectUnreadable) return {3, "Could not open the ROM file: " + rom.string()};
  if (selected == kSelectNotWritten) return {3, not_kept};
  if (selected == kSelectPathTooLong)
    return {3, folder_failure("Could not save a copy of the ROM", data_folder, ENAMETOOLONG, "")};
  if (selected != 0) {
    if (rom_file_code(rom, ops) == kOtherEditionCode) return {3, wrong_region_message()};
    return {3, std::string("Wrong ROM. This program needs ") + kEditionName + ", SHA-1 " + kExpectedRom.sha1 + "."};
  }

  runtime.refresh_valid_roms();
  if (!runtime.game_rom_is_valid(id)) return {3, not_kept};

  // decision: a marker that cannot be written does not stop the start, but is
  // said, like one that cannot be removed.
  if (marker_moved && rom_copy_state(data_folder, runtime, ops) == RomCopyState::valid &&
      !write_setup_done(data_folder, ops))
    log_line(LogTag::tf, "could not write %s: the launcher may not count the game as set up",
             setup_done.string().c_str());
  return {};
}

}  // namespace tf
