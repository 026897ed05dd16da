// What fakes and test threads saw, one line per call, in order. Guarded:
// fakes run on guest threads and host callbacks on the runtime's threads
// while the test thread reads.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tftest {

class CallLog {
 public:
  void note(std::string line) {
    std::lock_guard lk(m_mutex);
    m_lines.push_back(std::move(line));
  }
  std::vector<std::string> lines() const {
    std::lock_guard lk(m_mutex);
    return m_lines;
  }
  // Lines equal to line.
  int count(std::string_view line) const {
    std::lock_guard lk(m_mutex);
    int n = 0;
    for (const std::string& l : m_lines) n += l == line;
    return n;
  }
  void clear() {
    std::lock_guard lk(m_mutex);
    m_lines.clear();
  }

 private:
  mutable std::mutex m_mutex;  // guards m_lines
  std::vector<std::string> m_lines;
};

}  // namespace tftest
