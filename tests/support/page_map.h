// What the kernel's own map says of a host address, for tests of guest
// memory views and committed pages.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace tftest {

// Whether the host page holding p is readable.
inline bool readable(const void* p) {
  auto a = reinterpret_cast<uintptr_t>(p);
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    uintptr_t lo, hi;
    char perms[5] = {};
    if (sscanf(line.c_str(), "%lx-%lx %4s", &lo, &hi, perms) != 3) continue;
    if (a >= lo && a < hi) return perms[0] == 'r';
  }
  return false;
}

}  // namespace tftest
