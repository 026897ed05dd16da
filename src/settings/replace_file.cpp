#include "src/settings/replace_file.h"

#include <cerrno>

#include "src/host/file_replace.h"
#include "src/host/files.h"
#include "src/host/process.h"
#include "src/host/temp_names.h"

namespace tf {

namespace {

constexpr int kNameTries = 16;

std::string with_error(const char* what, const std::filesystem::path& path, int e) {
  return std::string(what) + path.string() + " (error " + std::to_string(e) + ")";
}

}  // namespace

const FileOps& host_file_ops() {
  static const FileOps ops{{host::file_calls()}, host::create_exclusive, host::process_id, host::tick_count_ms};
  return ops;
}

bool replace_file_atomically(const std::filesystem::path& target, std::string_view bytes, bool replace_allowed,
                             std::string& error, const FileOps& ops) {
  // A unique name in the target's folder keeps concurrent writers apart and
  // the final move on one file system.
  std::filesystem::path temp;
  int fd = -1;
  for (int n = 0; n < kNameTries; n++) {
    temp = target.parent_path() /
           host::temp_file_name(ops.process_id(), target.filename().string() + "." +
                                                      std::to_string(ops.tick_count_ms()) + "." + std::to_string(n));
    int e = ops.create_exclusive(temp, fd);
    if (e == 0) break;
    if (e != EEXIST || n == kNameTries - 1) {
      error = with_error("Could not create ", temp, e);
      return false;
    }
  }

  auto fail = [&](std::string message) {
    ops.remove_file(temp);
    ops.close_file(fd);
    error = std::move(message);
    return false;
  };

  size_t written = 0;
  if (int e = ops.write_once(fd, bytes.data(), bytes.size(), written))
    return fail(with_error("Could not write ", temp, e));
  if (written < bytes.size())
    return fail("Could not write " + temp.string() + " (" + std::to_string(written) + " of " +
                std::to_string(bytes.size()) + " bytes written)");
  if (int e = ops.sync_file(fd)) return fail(with_error("Could not write ", temp, e));

  // The move itself reaches the disk only with its folder. A file system
  // that cannot flush folders (EINVAL) gives no better guarantee.
  int folder_error = 0;
  host::Placing placing = replace_allowed ? host::Placing::replace : host::Placing::create_only;
  int e = host::move_into_place(temp, target, placing, ops, &folder_error);
  if (e != 0) {
    // The temporary file is gone with the failed move.
    ops.close_file(fd);
    error = e == EEXIST && !replace_allowed
                ? target.string() + " appeared while it was being written; it was not replaced"
                : with_error("Could not replace ", target, e);
    return false;
  }

  if (int c = ops.close_file(fd)) {
    error = with_error("Could not close ", target, c);
    return false;
  }
  if (folder_error != 0 && folder_error != EINVAL) {
    error = with_error("Could not replace ", target, folder_error);
    return false;
  }
  return true;
}

}  // namespace tf
