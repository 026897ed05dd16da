// The file calls of the ROM set-up, in one table so that tests can put faults
// in (a read that keeps failing, a full disk, a move that is refused), and
// the whole-file reading and writing built on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "host/files.h"

namespace tf {

// Each call returns 0 or an errno value, as in host/files.h.
struct RomFileOps {
  int (*file_status)(const std::filesystem::path& path, host::FileStatus& status);
  int (*open_for_reading)(const std::filesystem::path& path, int& fd);
  int (*read_some)(int fd, void* buffer, size_t size, size_t& got);
  int (*create_or_truncate)(const std::filesystem::path& path, int& fd);
  int (*create_private)(const std::filesystem::path& path, int& fd);
  int (*write_once)(int fd, const void* data, size_t size, size_t& written);
  int (*sync_file)(int fd);
  int (*close_file)(int fd);
  int (*move_replacing)(const std::filesystem::path& from, const std::filesystem::path& to);
  int (*remove_file)(const std::filesystem::path& path);
  int (*sync_folder)(const std::filesystem::path& folder);
  void (*pause_ms)(unsigned ms);  // between the attempts of a retried read
};
const RomFileOps& host_rom_file_ops();

// Reads up to max bytes into out (trimmed to what was read). false, with out
// empty, when the file cannot be opened or a read fails.
bool read_whole_file(const std::filesystem::path& path, size_t max, std::vector<uint8_t>& out,
                     const RomFileOps& ops = host_rom_file_ops());

// Writes all bytes through fd (write calls may fall short): 0 or the errno
// value, ENOSPC when a write makes no progress.
int write_all(int fd, const uint8_t* data, size_t size, const RomFileOps& ops = host_rom_file_ops());

// Finishes a temporary file that was just created as fd: writes all bytes,
// flushes them to the disk when asked, and closes it. 0 or the errno value;
// on failure the file at path is removed again.
int fill_new_file(int fd, const std::filesystem::path& path, const uint8_t* data, size_t size, bool flush,
                  const RomFileOps& ops = host_rom_file_ops());

}  // namespace tf
