// The outside launcher's marker files in the data folder: setup.done says the
// game is set up (title and version, then "game " and the game id), setup.last
// is one moved aside while the kept copy is set up again.
#pragma once

#include <filesystem>
#include <string>

#include "src/rom/rom_files.h"

namespace tf {

enum class MarkerClass {
  /* 0 */ absent,
  /* 1 */ other_edition_or_old,  // "\ngame tumbleford.n64.wm." or the 0.2.2 marker
  /* 2 */ this_edition,          // "\ngame tumbleford.n64.nv."
  /* 3 */ foreign,               // readable, anything else (also empty)
  /* 4 */ unreadable,            // 9 reads, 250 ms apart, failed
};
// Looks at the first 256 bytes only.
MarkerClass classify_setup_done(const std::filesystem::path& setup_done, const RomFileOps& ops = host_rom_file_ops());

// setup.done becomes setup.last (replacing it); true when the move happened.
bool move_setup_done_aside(const std::filesystem::path& data_folder, const RomFileOps& ops = host_rom_file_ops());

// Writes setup.done through a temporary file of ours, flushed and then
// moved into place, and removes setup.last. A half-written marker never
// takes setup.done's place.
bool write_setup_done(const std::filesystem::path& data_folder, const RomFileOps& ops = host_rom_file_ops());

// The last step of prepare mode: with this edition's marker standing (kept
// or written) "progress 1.00 <final text>" and 0, else the failure line and 1.
int finish_setup_marker(const std::filesystem::path& data_folder, const std::string& final_text,
                        const RomFileOps& ops = host_rom_file_ops());

}  // namespace tf
