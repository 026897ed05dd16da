// File facilities of the host: descriptors, exclusive creation, flushing and
// moves. Each returns 0 or the errno value of the failing call, so callers can
// put the number in their messages.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace host {

// The openers below that name an existing entry open only regular files,
// without ever blocking: EISDIR for a folder, ENODEV for a FIFO, a device or
// a socket (which could block the open or a read for ever, or never end).
// Opens an existing file for reading. fd receives the descriptor.
int open_for_reading(const std::filesystem::path& path, int& fd);
// Opens an existing file for reading and writing; it is never created.
int open_for_update(const std::filesystem::path& path, int& fd);
// The error is the openers' answer for a FIFO, device or socket.
bool is_special_file_error(int error);
// The whole regular file, when it holds at most max bytes: 0, EFBIG when it
// is larger (its length is asked before anything is read), else the errno
// value; out is empty on failure.
int read_small_file(const std::filesystem::path& path, size_t max, std::vector<uint8_t>& out);
// The file's length in bytes.
int file_length(int fd, uint64_t& length);
// One read of up to size bytes; got receives the count (0 at the end).
int read_some(int fd, void* buffer, size_t size, size_t& got);
// Creates a new file for writing; EEXIST when the name is already taken.
int create_exclusive(const std::filesystem::path& path, int& fd);
// Like create_exclusive, but readable by the owner only and never through a
// link: for names in folders that other users can write (the temp folder).
int create_private(const std::filesystem::path& path, int& fd);
// Opens a regular file for writing, made anew or emptied.
int create_or_truncate(const std::filesystem::path& path, int& fd);
// One write call; written receives the count, which may fall short.
int write_once(int fd, const void* data, size_t size, size_t& written);
// One positioned write call at offset; written receives the count.
int write_at(int fd, uint64_t offset, const void* data, size_t size, size_t& written);
// Flushes the file's data and metadata to the disk.
int sync_file(int fd);
int close_file(int fd);
int remove_file(const std::filesystem::path& path);
// Moves from over to in one step, replacing an existing to.
int move_replacing(const std::filesystem::path& from, const std::filesystem::path& to);
// Moves from to to in one step only while to does not exist: EEXIST
// otherwise, also when to appears at the last moment.
int move_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);
// Flushes a folder's entries, so that a move into it survives a crash.
int sync_folder(const std::filesystem::path& folder);

struct FileStatus {
  uint64_t size = 0;
  int64_t modified_s = 0;  // last write, seconds since 1970
  bool is_folder = false;
};
// The status query of the entry at the path (links followed).
int file_status(const std::filesystem::path& path, FileStatus& status);
// True for the errors of a status query that mean there is no entry at the
// path (the path or one of its folders is missing, or the name cannot exist).
bool is_absent_error(int error);
bool path_is_absent(const std::filesystem::path& path);
// The entries of a folder (without "." and ".."); empty when it cannot be read.
std::vector<std::filesystem::path> folder_entries(const std::filesystem::path& folder);
// What the status query says of a path: there, not there (as path_is_absent
// means it), or unknown (any other failure).
enum class PathState { present, absent, unknown };
PathState path_state(const std::filesystem::path& path);

}  // namespace host
