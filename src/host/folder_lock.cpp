/*
 * Holds a folder by an flock on a descriptor of the folder itself; m_fd is the only state and is
 * set only once the lock is taken.
 */
#include "src/host/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace host {

int FolderLock::take(const std::filesystem::path& folder) {
  release();
  int fd;
  do fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  int e = 0;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    e = errno == EAGAIN ? EWOULDBLOCK : errno;
    break;
  }
  if (e != 0) {
    // The errno is already in e, so close cannot disturb the answer.
    close(fd);
    return e;
  }
  m_fd = fd;
  return 0;
}

void FolderLock::release() {
  if (m_fd < 0) return;
  close(m_fd);  // drops the lock
  m_fd = -1;
}

}  // namespace host
