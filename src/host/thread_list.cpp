/*
 * Reads the process's threads from /proc/self/task, which holds a folder named by the id of each
 * thread.
 */
#include "src/host/thread_list.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace host {

long current_thread_id() { return static_cast<long>(syscall(SYS_gettid)); }

std::vector<long> process_thread_ids() {
  std::vector<long> ids;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    char* end = nullptr;
    std::string name = e.path().filename().string();
    long tid = std::strtol(name.c_str(), &end, 10);
    // Takes a name only when it is a positive number to its last character.
    if (end && *end == '\0' && tid > 0) ids.push_back(tid);
  }
  return ids;
}

std::string thread_description(long tid) {
  // For an ended thread the open fails and name stays empty.
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

}  // namespace host
