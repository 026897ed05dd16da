#include "src/host/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace host {

namespace {

// What a regular file's opener answers for another kind of entry.
int kind_error(mode_t mode) { return S_ISREG(mode) ? 0 : S_ISDIR(mode) ? EISDIR : ENODEV; }

// Opens only a regular file. A FIFO blocks an open until a writer comes and
// a device may never end, so the entry's status is asked first (no device is
// opened at all), the open itself does not block, and the open file is
// asked again in case the entry was swapped in between.
int open_regular(const std::filesystem::path& path, int flags, int& fd) {
  fd = -1;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    if (int e = kind_error(st.st_mode)) return e;
  } else if (errno != ENOENT || !(flags & O_CREAT)) {
    return errno;
  }
  int opened;
  do opened = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  while (opened < 0 && errno == EINTR);
  if (opened < 0) return errno;
  int e = fstat(opened, &st) == 0 ? kind_error(st.st_mode) : errno;
  // A plain descriptor from here on (a regular file ignores the flag anyway).
  int status_flags = e == 0 ? fcntl(opened, F_GETFL) : 0;
  if (e == 0 && (status_flags < 0 || fcntl(opened, F_SETFL, status_flags & ~O_NONBLOCK) != 0)) e = errno;
  if (e != 0) {
    close(opened);
    return e;
  }
  fd = opened;
  return 0;
}

}  // namespace

int open_for_reading(const std::filesystem::path& path, int& fd) { return open_regular(path, O_RDONLY, fd); }

int open_for_update(const std::filesystem::path& path, int& fd) { return open_regular(path, O_RDWR, fd); }

bool is_special_file_error(int error) { return error == ENODEV; }

int file_length(int fd, uint64_t& length) {
  struct stat st;
  if (fstat(fd, &st) != 0) return errno;
  length = static_cast<uint64_t>(st.st_size);
  return 0;
}

int read_some(int fd, void* buffer, size_t size, size_t& got) {
  ssize_t n;
  do n = read(fd, buffer, size);
  while (n < 0 && errno == EINTR);
  got = n < 0 ? 0 : static_cast<size_t>(n);
  return n < 0 ? errno : 0;
}

int create_exclusive(const std::filesystem::path& path, int& fd) {
  do fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  return fd < 0 ? errno : 0;
}

int create_private(const std::filesystem::path& path, int& fd) {
  do fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  while (fd < 0 && errno == EINTR);
  return fd < 0 ? errno : 0;
}

int create_or_truncate(const std::filesystem::path& path, int& fd) {
  return open_regular(path, O_WRONLY | O_CREAT | O_TRUNC, fd);
}

int write_once(int fd, const void* data, size_t size, size_t& written) {
  ssize_t n;
  do n = write(fd, data, size);
  while (n < 0 && errno == EINTR);
  written = n < 0 ? 0 : static_cast<size_t>(n);
  return n < 0 ? errno : 0;
}

int write_at(int fd, uint64_t offset, const void* data, size_t size, size_t& written) {
  ssize_t n;
  do n = pwrite(fd, data, size, static_cast<off_t>(offset));
  while (n < 0 && errno == EINTR);
  written = n < 0 ? 0 : static_cast<size_t>(n);
  return n < 0 ? errno : 0;
}

int read_small_file(const std::filesystem::path& path, size_t max, std::vector<uint8_t>& out) {
  out.clear();
  int fd;
  if (int e = open_for_reading(path, fd)) return e;
  uint64_t length = 0;
  int e = file_length(fd, length);
  if (e == 0 && length > max) e = EFBIG;
  if (e == 0) {
    // The length is only a hint: the file may grow or shrink while it is read.
    out.resize(static_cast<size_t>(length) + 1);
    size_t have = 0;
    while (e == 0) {
      if (have == out.size()) {
        if (have > max) {
          e = EFBIG;
          break;
        }
        out.resize(std::min(max + 1, have * 2 + 4096));
      }
      size_t got = 0;
      e = read_some(fd, out.data() + have, out.size() - have, got);
      if (got == 0) break;
      have += got;
    }
    if (e == 0 && have > max) e = EFBIG;
    out.resize(e == 0 ? have : 0);
  }
  close(fd);
  return e;
}

int sync_file(int fd) { return fsync(fd) == 0 ? 0 : errno; }

int close_file(int fd) {
  // The descriptor is gone even when close reports an error; never retry.
  return close(fd) == 0 || errno == EINTR ? 0 : errno;
}

int remove_file(const std::filesystem::path& path) { return unlink(path.c_str()) == 0 ? 0 : errno; }

int move_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int move_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems without the flag: a hard link also refuses an existing
  // target, and the old name then goes.
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  unlink(from.c_str());
  return 0;
}

int sync_folder(const std::filesystem::path& folder) {
  int fd;
  do fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  int e = fsync(fd) == 0 ? 0 : errno;
  close(fd);
  return e;
}

int file_status(const std::filesystem::path& path, FileStatus& status) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno;
  status.size = static_cast<uint64_t>(st.st_size);
  status.modified_s = static_cast<int64_t>(st.st_mtim.tv_sec);
  status.is_folder = S_ISDIR(st.st_mode);
  return 0;
}

bool is_absent_error(int error) {
  return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP;
}

bool path_is_absent(const std::filesystem::path& path) { return path_state(path) == PathState::absent; }

PathState path_state(const std::filesystem::path& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return PathState::present;
  return is_absent_error(errno) ? PathState::absent : PathState::unknown;
}

std::vector<std::filesystem::path> folder_entries(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> entries;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return entries;
  while (dirent* e = readdir(dir)) {
    std::string_view name = e->d_name;
    if (name != "." && name != "..") entries.push_back(folder / e->d_name);
  }
  closedir(dir);
  return entries;
}

}  // namespace host
