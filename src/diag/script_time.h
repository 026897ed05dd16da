// The time at the front of a pad- or menu-script step.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace tf {

// The decimal number strtoul reads at text (blanks, sign and digits; 0 when
// there are none). false when it does not fit in 32 bits, a negative number
// included: the step is then skipped like any malformed one, rather than
// wrapped round to an early time.
inline bool parse_script_time(const char* text, uint32_t& time) {
  errno = 0;
  const unsigned long long value = std::strtoull(text, nullptr, 10);
  if (errno == ERANGE || value > UINT32_MAX) return false;
  time = static_cast<uint32_t>(value);
  return true;
}

}  // namespace tf
