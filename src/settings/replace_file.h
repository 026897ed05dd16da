// Whole-file replacement that never leaves a torn file: the bytes go to a new
// file beside the target, are flushed to the disk and then moved over the
// target in one step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "src/host/file_replace.h"

namespace tf {

// The host calls the writer makes; tests put failures in.
struct FileOps : host::FileCalls {
  int (*create_exclusive)(const std::filesystem::path& path, int& fd);
  int (*process_id)();
  uint64_t (*tick_count_ms)();
};
const FileOps& host_file_ops();

// True when the target now holds exactly the bytes. With replace_allowed
// false an existing target is never overwritten, also one that appears while
// the bytes are written. On failure the target is as it was (except after a
// failed close, when it already holds the bytes) and no temporary file stays.
bool replace_file_atomically(const std::filesystem::path& target, std::string_view bytes, bool replace_allowed,
                             std::string& error, const FileOps& ops = host_file_ops());

}  // namespace tf
