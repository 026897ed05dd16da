// Offers: texts in guest memory for the front-end tests: a C string put at
// an address, one read back, and addresses as eight hex digits for the
// lines of call logs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "lib/guest/guest.h"

namespace frontendtest {

inline uint32_t put_text(guest::Guest& g, uint32_t at, const std::string& s) {
  g.copy_from_host(at, s.c_str(), s.size() + 1);
  return at;
}

inline std::string read_text(const guest::Guest& g, uint32_t at) {
  std::string s;
  for (; g.u8(at) != 0; at++) s += static_cast<char>(g.u8(at));
  return s;
}

inline std::string hex8(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%08X", v);
  return b;
}

}  // namespace frontendtest
