// Offers: recording fakes at guest addresses that note each call as one
// line of a CallLog, "name arg arg ...", and answer with a scripted result.
//
// An argument format is one letter per argument word: 'd' a signed word,
// 'u' unsigned, 'x' upper-case hex, 'f' a float travelling in its integer
// slot, 'F' a float in f12 or f14 (by its place among the first two), '_'
// a word left out of the line (a frame address, say). Floats
// are written with %g. Stack words follow a0..a3 as the guest ABI places them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"

namespace behaviourtest {

class Recorder {
 public:
  using Then = std::function<void(guest::Guest&)>;
  Recorder(tftest::Fakes& fakes, tftest::CallLog& log) : m_fakes(fakes), m_log(log) {}
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // A fake at addr noting name and its arguments; then v0 = v0[name] (0 unless set)
  // and f0 = f0[name] when set, then `then` when given (which may answer otherwise).
  void record(uint32_t addr, const std::string& name, const std::string& format, Then then = {});
  // A fake that notes nothing and only answers.
  void answer(uint32_t addr, const std::string& name);

  std::map<std::string, uint32_t> v0;
  std::map<std::string, float> f0;

 private:
  void result(guest::Guest& g, const std::string& name) const;
  tftest::Fakes& m_fakes;
  tftest::CallLog& m_log;
};

// One argument word as a recorder writes it.
std::string word_text(char format, uint32_t word);
std::string float_text(float v);

}  // namespace behaviourtest
