#include "src/host/file_replace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "src/host/files.h"
#include "src/host/temp_names.h"

namespace host {

const FileCalls& file_calls() {
  static const FileCalls calls{write_once,      sync_file,   close_file, move_replacing,
                               move_no_replace, remove_file, sync_folder};
  return calls;
}

int write_all(int fd, const void* data, size_t size, const FileCalls& calls) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    size_t written = 0;
    if (int e = calls.write_once(fd, p, size, written)) return e;
    if (written == 0) return ENOSPC;
    p += written;
    size -= written;
  }
  return 0;
}

int fill_new_file(int fd, const std::filesystem::path& path, const void* data, size_t size, bool flush,
                  const FileCalls& calls) {
  int e = write_all(fd, data, size, calls);
  if (e == 0 && flush) e = calls.sync_file(fd);
  int closed = calls.close_file(fd);
  if (e == 0) e = closed;
  if (e != 0) calls.remove_file(path);
  return e;
}

int move_into_place(const std::filesystem::path& temp, const std::filesystem::path& target, Placing placing,
                    const FileCalls& calls, int* folder_error) {
  int e = placing == Placing::replace ? calls.move_replacing(temp, target) : calls.move_no_replace(temp, target);
  if (e != 0) {
    calls.remove_file(temp);
    return e;
  }
  int synced = calls.sync_folder(target.parent_path());
  if (folder_error) *folder_error = synced;
  return 0;
}

int replace_file_contents(const std::filesystem::path& target, const void* data, size_t size) {
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  // As short as our names go, so that it fits wherever the target's name
  // does (a data folder near the path length limit).
  std::string pattern = (folder / temp_file_name("XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemps(name.data(), static_cast<int>(kTempSuffix.size()));
  if (fd < 0) return errno;
  if (fchmod(fd, 0644) != 0) {
    // mkstemps makes the file private; the target gets the usual rights.
    int e = errno;
    close_file(fd);
    remove_file(name.data());
    return e;
  }
  int e = fill_new_file(fd, name.data(), data, size, true);
  return e != 0 ? e : move_into_place(name.data(), target, Placing::replace);
}

int replace_regular_file_contents(const std::filesystem::path& target, const void* data, size_t size) {
  struct stat st;
  if (lstat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return EEXIST;
  } else if (errno != ENOENT) {
    return errno;
  }
  // A link planted after the look is replaced by the move, never written
  // through: rename acts on the name itself.
  return replace_file_contents(target, data, size);
}

}  // namespace host
