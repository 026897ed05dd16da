// Telling ROM files apart: the kept copy and its state, the default ROM
// beside the program, the cartridge game code in any byte order, and the
// runtime's ROM calls the gate and prepare mode make.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "src/rom/rom_files.h"

namespace tf {

inline constexpr size_t kRomBytes = 16777216;             // the whole cartridge image
inline constexpr const char* kGameCode = "KRGV";          // this edition
inline constexpr const char* kOtherEditionCode = "KRGW";  // Tumbleford (Westmoor)
inline constexpr const char* kEditionName = "Tumbleford (Norvale)";
inline constexpr const char* kDefaultRomName = "Tumbleford (Norvale).z64";

// The runtime's ROM calls, in one table so that tests can record them.
struct RomRuntime {
  // Reads every registered game's kept copy; a copy with a wrong digest goes.
  void (*refresh_valid_roms)();
  bool (*game_rom_is_valid)(const std::string& game_id);
  // 0 kept; 1 unreadable or empty; 4 the kept copy could not be written (8:
  // its path is too long); anything else a wrong ROM.
  int (*select_rom)(const std::filesystem::path& rom, const std::string& game_id);
  // The bytes' XXH3 digest is the expected ROM hash.
  bool (*check_rom_hash)(const uint8_t* bytes, size_t size);
};
const RomRuntime& runtime_rom_calls();

// <data folder>/tumbleford.n64.nv.1.0.z64, written by the runtime's
// select_rom or by prepare mode, always big-endian.
std::filesystem::path kept_rom_path(const std::filesystem::path& data_folder);

enum class RomCopyState {
  /* 0 */ absent,      // no file, or no folder
  /* 1 */ valid,       // exactly 16 MiB with the expected digest
  /* 2 */ damaged,     // readable, but another size or digest
  /* 3 */ unreadable,  // after all retries
};
// Retries a failing status query or read 9 times, 250 ms apart, so that a
// short-lived read error does not count as a lost copy.
RomCopyState rom_copy_state(const std::filesystem::path& data_folder, const RomRuntime& runtime = runtime_rom_calls(),
                            const RomFileOps& ops = host_rom_file_ops());

// <folder>/"Tumbleford (Norvale).z64" for the first of the current folder,
// the program folder, its parent and its parent's parent that has an entry of
// that name; empty when none has.
std::filesystem::path find_rom_beside_program(const std::filesystem::path& program_folder);

// The four characters at header offsets 0x3B..0x3E, read through the byte
// order the first byte tells (0x37 .v64, 0x40 .n64, else .z64); empty for
// fewer than 64 bytes.
std::string game_code_from_header(const uint8_t* bytes, size_t size);
// The game code of the ROM file, or of a zip's ROM member: "KRGV" when a
// member of this edition is there, else "KRGW" when one of the other edition
// is; empty when unreadable.
std::string rom_file_code(const std::filesystem::path& path, const RomFileOps& ops = host_rom_file_ops());
// The extension, case-folded, is ".zip".
bool rom_path_is_zip(const std::filesystem::path& path);
// What a user who gave the other edition's ROM is told.
std::string wrong_region_message();

}  // namespace tf
