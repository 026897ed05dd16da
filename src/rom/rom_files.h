// The file calls of the ROM set-up, in one table so that tests can put faults
// in (a read that keeps failing, a full disk, a move that is refused), and
// the whole-file reading built on it. Writes go through host/file_replace.h
// with the same table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "src/host/file_replace.h"
#include "src/host/files.h"

namespace tf {

// Each call returns 0 or an errno value, as in host/files.h.
struct RomFileOps : host::FileCalls {
  int (*file_status)(const std::filesystem::path& path, host::FileStatus& status);
  int (*open_for_reading)(const std::filesystem::path& path, int& fd);
  int (*read_some)(int fd, void* buffer, size_t size, size_t& got);
  int (*create_or_truncate)(const std::filesystem::path& path, int& fd);
  int (*create_private)(const std::filesystem::path& path, int& fd);
  void (*pause_ms)(unsigned ms);  // between the attempts of a retried read
};
const RomFileOps& host_rom_file_ops();

// Reads up to max bytes into out (trimmed to what was read). false, with out
// empty, when the file cannot be opened or a read fails.
bool read_whole_file(const std::filesystem::path& path, size_t max, std::vector<uint8_t>& out,
                     const RomFileOps& ops = host_rom_file_ops());

// A message about a file that could not be written in the folder: what,
// " in ", the folder, then the reason. A name the file system refuses as too
// long says so; any other error gives the usual question (". Is the disk
// full?"), which is right for a full disk and a file-size limit alike.
std::string folder_failure(const std::string& what, const std::filesystem::path& folder, int error,
                           const std::string& usual);

}  // namespace tf
