// tf-routines: the index of the guest routines this build registers, one per
// line in address order: address, name, kind and the source line of its
// registration. With arguments, only the routines whose name or address
// (0x... or bare hex) matches one of them. --offsets adds two columns, for the
// coverage build's reach report (tools/coverage/reach.py): the offsets in
// this program's file, as nm lists them, of the registered host function and
// of the one the runtime's lookup holds for the address (another only in the
// coverage build, for a function that several addresses share).
//   tf-routines [--offsets] [NAME|ADDRESS]...
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/guest/lookup_entry.h"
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

// A host function's offset from the start of the program's image, 0 when unknown.
uintptr_t offset_of(recomp_func_t* f) {
  Dl_info info{};
  const void* fn = reinterpret_cast<const void*>(f);
  if (!fn || dladdr(fn, &info) == 0 || !info.dli_fbase) return 0;
  return reinterpret_cast<uintptr_t>(fn) - reinterpret_cast<uintptr_t>(info.dli_fbase);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> wanted(argv + 1, argv + argc);
  const bool offsets = !wanted.empty() && wanted.front() == "--offsets";
  if (offsets) wanted.erase(wanted.begin());
  int shown = 0;
  for (const game::guest::RegisteredRoutine& r : game::guest::registered_routines()) {
    bool take = wanted.empty();
    for (const std::string& w : wanted) take = take || matches(r, w);
    if (!take) continue;
    if (offsets)
      printf("0x%08X  %-40s %-8s %s:%d 0x%zx 0x%zx\n", r.addr, r.name, kind_of(r), r.file, r.line,
             static_cast<size_t>(offset_of(r.fn)), static_cast<size_t>(offset_of(game::guest::lookup_entry(r))));
    else
      printf("0x%08X  %-40s %-8s %s:%d\n", r.addr, r.name, kind_of(r), r.file, r.line);
    shown++;
  }
  if (!wanted.empty() && shown == 0) {
    fprintf(stderr, "tf-routines: no registered routine has that name or address\n");
    return 1;
  }
  return 0;
}
