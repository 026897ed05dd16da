// tf-routines: the index of the guest routines this build registers, one per
// line in address order: address, name, kind and the source line of its
// registration. With arguments, only the routines whose name or address
// (0x... or bare hex) matches one of them.
//   tf-routines [NAME|ADDRESS]...
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/guest/registry.h"

namespace {

const char* kind_of(const game::guest::RegisteredRoutine& r) {
  return r.rom_size == game::guest::kRomSizeWrapper ? "wrapper" : "routine";
}

bool matches(const game::guest::RegisteredRoutine& r, const std::string& want) {
  if (want == r.name) return true;
  const std::string digits = want.rfind("0x", 0) == 0 || want.rfind("0X", 0) == 0 ? want.substr(2) : want;
  if (digits.empty() || digits.size() > 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return false;
  return std::strtoul(digits.c_str(), nullptr, 16) == r.addr;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> wanted(argv + 1, argv + argc);
  int shown = 0;
  for (const game::guest::RegisteredRoutine& r : game::guest::registered_routines()) {
    bool take = wanted.empty();
    for (const std::string& w : wanted) take = take || matches(r, w);
    if (!take) continue;
    printf("0x%08X  %-40s %-8s %s:%d\n", r.addr, r.name, kind_of(r), r.file, r.line);
    shown++;
  }
  if (!wanted.empty() && shown == 0) {
    fprintf(stderr, "tf-routines: no registered routine has that name or address\n");
    return 1;
  }
  return 0;
}
