// A lock that says a folder is in use by one process: an advisory lock on
// the folder itself, so that no file is made for it, a read-only folder
// takes it too, and every path to the folder meets the same lock. The kernel
// drops it when the process ends in any way, so a killed run leaves nothing
// that blocks the next one.
#pragma once

#include <filesystem>

namespace host {

class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() { release(); }

  // Takes the lock on the folder without waiting: 0 when this object now
  // holds it, EWOULDBLOCK when another holder has it (another process, or
  // another FolderLock of this one), else the errno value of the open or
  // the lock. Taking it again first releases the old one.
  int take(const std::filesystem::path& folder);
  void release();
  bool held() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

}  // namespace host
