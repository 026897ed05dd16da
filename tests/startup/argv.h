// A writable argv for calling start-up with a list of arguments.
#pragma once

#include <string>
#include <vector>

namespace tftest {

class Argv {
 public:
  explicit Argv(std::vector<std::string> args) : m_texts(std::move(args)) {
    m_texts.insert(m_texts.begin(), "tumbleford");
    for (std::string& t : m_texts) m_ptrs.push_back(t.data());
    m_ptrs.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(m_texts.size()); }
  char** argv() { return m_ptrs.data(); }

 private:
  std::vector<std::string> m_texts;
  std::vector<char*> m_ptrs;
};

}  // namespace tftest
