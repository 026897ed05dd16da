/*
 * Judges ROM files by their bytes. The kept copy must pass a full size and hash check, while a
 * file the user gives is sorted by the four-character game code in its header, for which the first
 * 64 bytes of the file, or of a zip's candidate member, are enough. File and runtime calls come in
 * through tables, apart from the search beside the program, which asks the host directly.
 */
#include "src/rom/rom_check.h"

#include "src/host/process.h"
#include "lib/runtime/runtime.h"
#include "src/settings/settings_text.h"
#include "src/shared/game_id.h"
#include "src/rom/zip_rom.h"

namespace tf {

namespace {

constexpr int kStateAttempts = 9;
constexpr unsigned kRetryPauseMs = 250;
constexpr size_t kHeaderBytes = 64;

void refresh_valid_roms_quietly() {
  // A failure here only means no copy counts as valid; the gate finds out why.
  try {
    rt::refresh_valid_roms();
  } catch (...) {
  }
}

}  // namespace

const RomRuntime& runtime_rom_calls() {
  static const RomRuntime calls{refresh_valid_roms_quietly, rt::game_rom_is_valid, rt::select_rom, rt::check_rom_hash};
  return calls;
}

std::filesystem::path kept_rom_path(const std::filesystem::path& data_folder) {
  return data_folder / (std::string(kGameId) + ".z64");
}

RomCopyState rom_copy_state(const std::filesystem::path& data_folder, const RomRuntime& runtime,
                            const RomFileOps& ops) {
  std::filesystem::path kept = kept_rom_path(data_folder);
  // A missing file ends the loop at once; other errors are retried with eight pauses of 250 ms, so
  // about two seconds pass before the answer is unreadable.
  for (int attempt = 0; attempt < kStateAttempts; attempt++) {
    if (attempt > 0) ops.pause_ms(kRetryPauseMs);
    host::FileStatus status;
    if (int e = ops.file_status(kept, status)) {
      if (host::is_absent_error(e)) return RomCopyState::absent;
      continue;
    }
    std::vector<uint8_t> bytes;
    // One byte over the limit is asked for so that a longer file shows: it yields 16777217 bytes,
    // fails the size test and counts as damaged.
    if (!read_whole_file(kept, kRomBytes + 1, bytes, ops)) continue;
    bool valid = bytes.size() == kRomBytes && runtime.check_rom_hash(bytes.data(), bytes.size());
    return valid ? RomCopyState::valid : RomCopyState::damaged;
  }
  return RomCopyState::unreadable;
}

std::filesystem::path find_rom_beside_program(const std::filesystem::path& program_folder) {
  const std::filesystem::path candidates[] = {host::current_folder(), program_folder, program_folder.parent_path(),
                                              program_folder.parent_path().parent_path()};
  for (const std::filesystem::path& folder : candidates) {
    // Joined to an empty path, the bare file name would be looked up relative to the current
    // folder.
    if (folder.empty()) continue;
    std::filesystem::path rom = folder / kDefaultRomName;
    host::FileStatus status;
    if (host::file_status(rom, status) == 0) return rom;
  }
  return {};
}

std::string game_code_from_header(const uint8_t* bytes, size_t size) {
  if (size < kHeaderBytes) return {};
  // XOR with the key reads a big-endian offset in a file of that byte order.
  uint8_t key = bytes[0] == 0x37 ? 1 : bytes[0] == 0x40 ? 3 : 0;
  std::string code;
  // With key 1 the offsets 0x3B, 0x3C, 0x3D, 0x3E become 0x3A, 0x3D, 0x3C, 0x3F; with key 3 they
  // become 0x38, 0x3F, 0x3E, 0x3D. None passes 0x3F, so the 64-byte check above covers them.
  for (size_t off = 0x3B; off <= 0x3E; off++) code.push_back(static_cast<char>(bytes[off ^ key]));
  return code;
}

std::string rom_file_code(const std::filesystem::path& path, const RomFileOps& ops) {
  std::vector<uint8_t> bytes;
  if (!rom_path_is_zip(path)) {
    if (!read_whole_file(path, kHeaderBytes, bytes, ops)) return {};
    return game_code_from_header(bytes.data(), bytes.size());
  }
  bool other_edition = false;
  std::string error;
  // The acceptor only notes the other edition and lets the scan go on, so a later member of this
  // edition still wins.
  bool found = scan_zip_for_rom(
      path, error,
      [&](const ZipRomMember& member) {
        // The header tells the edition; nothing else is unpacked.
        std::string code = game_code_from_header(member.header().data(), member.header().size());
        if (code == kOtherEditionCode) other_edition = true;
        return code == kGameCode;
      },
      ops);
  if (found) return kGameCode;
  return other_edition ? kOtherEditionCode : "";
}

bool rom_path_is_zip(const std::filesystem::path& path) { return to_lower_text(path.extension().string()) == ".zip"; }

std::string wrong_region_message() {
  return std::string("That is the ROM of ") + "Tumbleford (Westmoor)" + ". It plays in " + "Tumbleford: Recompiled" +
         ", a separate download. This program plays " + kEditionName + ".";
}

}  // namespace tf
