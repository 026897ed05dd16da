// Writing a whole file so that no reader ever sees it half done: the bytes go
// to a temporary file in the target's folder, are flushed to the disk, and the
// temporary file takes the target's place in one move; flushing the folder
// then makes the move itself last.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace host {

// The file calls the steps below make, in one table so that writers can let
// tests put faults in. Each returns 0 or an errno value, as in files.h.
struct FileCalls {
  int (*write_once)(int fd, const void* data, size_t size, size_t& written);
  int (*sync_file)(int fd);
  int (*close_file)(int fd);
  int (*move_replacing)(const std::filesystem::path& from, const std::filesystem::path& to);
  int (*move_no_replace)(const std::filesystem::path& from, const std::filesystem::path& to);
  int (*remove_file)(const std::filesystem::path& path);
  int (*sync_folder)(const std::filesystem::path& folder);
};
// The calls of files.h.
const FileCalls& file_calls();

// Writes all bytes through fd (write calls may fall short): 0 or the errno
// value, ENOSPC when a write makes no progress.
int write_all(int fd, const void* data, size_t size, const FileCalls& calls = file_calls());

// Finishes a temporary file that was just created as fd: writes all bytes,
// flushes them to the disk when asked, and closes it. 0 or the errno value;
// on failure the file at path is removed again.
int fill_new_file(int fd, const std::filesystem::path& path, const void* data, size_t size, bool flush,
                  const FileCalls& calls = file_calls());

// How a finished temporary file takes the target's place: over an existing
// target, or only while there is none (create-only).
enum class Placing { replace, create_only };

// Moves temp onto target in one step. Create-only gives EEXIST when the
// target exists, also when it appears at the last moment. A failed move
// removes temp and returns the errno value; after the move the target's
// folder is flushed, and *folder_error (when given) receives that result
// (EINVAL where the file system cannot flush folders).
int move_into_place(const std::filesystem::path& temp, const std::filesystem::path& target, Placing placing,
                    const FileCalls& calls = file_calls(), int* folder_error = nullptr);

// The whole replacement, for writers without names or seams of their own: a
// private temporary name of ours (temp_names.h) in the target's folder,
// rights 0644, the bytes flushed, moved over the target, the folder flushed
// (best effort). 0, or the errno value of the failing step; the target is
// then as it was and no temporary file is left behind.
int replace_file_contents(const std::filesystem::path& target, const void* data, size_t size);

// replace_file_contents for a name where anything may stand (a fixed name in
// the current folder): an existing target is replaced only when it is a
// regular file. A link of that name is never followed nor replaced, so
// neither it nor what it names changes; EEXIST then, and for a folder or any
// other kind of entry.
int replace_regular_file_contents(const std::filesystem::path& target, const void* data, size_t size);

}  // namespace host
