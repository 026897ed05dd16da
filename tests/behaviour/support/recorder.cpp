/*
 * Turns each faked call into one log line and a scripted answer. The fakes capture this Recorder,
 * so it must outlive any call to them.
 */
#include "tests/behaviour/support/recorder.h"

#include <bit>
#include <cstdio>

#include "lib/guest/abi.h"

namespace behaviourtest {

std::string float_text(float v) {
  char s[32];
  std::snprintf(s, sizeof s, "%g", static_cast<double>(v));
  return s;
}

std::string word_text(char format, uint32_t word) {
  char s[32];
  switch (format) {
    case 'd': std::snprintf(s, sizeof s, "%d", static_cast<int32_t>(word)); return s;
    case 'u': std::snprintf(s, sizeof s, "%u", word); return s;
    case 'f': return float_text(std::bit_cast<float>(word));
    default: std::snprintf(s, sizeof s, "%X", word); return s;
  }
}

void Recorder::result(guest::Guest& g, const std::string& name) const {
  const auto v = v0.find(name);
  g.set_v0(v == v0.end() ? 0 : v->second);
  // Without an entry in f0 the float result register keeps its earlier value.
  if (const auto f = f0.find(name); f != f0.end()) g.set_fpr_f32(0, f->second);
}

void Recorder::record(uint32_t addr, const std::string& name, const std::string& format, Then then) {
  m_fakes.fake(addr, [this, name, format, then](guest::Guest& g) {
    std::string line = name;
    int fpr = 0;
    for (size_t i = 0; i < format.size(); i++) {
      // A skipped letter still uses up its slot: "x_x" prints slots 0 and 2.
      if (format[i] == '_') continue;
      line += ' ';
      if (format[i] == 'F')
        line += float_text(g.fpr_f32(12 + 2 * fpr++));
      else
        line += word_text(format[i], guest::abi::read_slot(g, static_cast<int>(i)));
    }
    // Noted before the callback, so calls made from it appear on later lines.
    m_log.note(line);
    result(g, name);
    if (then) then(g);
  });
}

void Recorder::answer(uint32_t addr, const std::string& name) {
  m_fakes.fake(addr, [this, name](guest::Guest& g) { result(g, name); });
}

}  // namespace behaviourtest
