#include "src/host/stack_walk.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <link.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

std::atomic<uintptr_t> g_program_base{0};

int first_object(dl_phdr_info* info, size_t, void* out) {
  *static_cast<uintptr_t*>(out) = static_cast<uintptr_t>(info->dlpi_addr);
  return 1;
}

void copy_text(char* dst, size_t size, const char* src) {
  size_t n = std::strlen(src);
  if (n >= size) n = size - 1;
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

}  // namespace

void prepare_stack_walks() {
  void* frames[2];
  backtrace(frames, 2);  // the first call loads libgcc's unwinder
  uintptr_t base = 0;
  dl_iterate_phdr(first_object, &base);
  g_program_base.store(base);
}

uintptr_t program_base() { return g_program_base.load(); }

size_t collect_stack(uintptr_t start_pc, uintptr_t* out, size_t max) {
  if (max == 0) return 0;
  constexpr int kDepth = 256;
  void* frames[kDepth];
  int n = backtrace(frames, kDepth);
  int first = -1;
  for (int i = 0; i < n; i++) {
    if (reinterpret_cast<uintptr_t>(frames[i]) == start_pc) {
      first = i;
      break;
    }
  }
  if (first < 0) {
    out[0] = start_pc;
    return 1;
  }
  size_t count = 0;
  for (int i = first; i < n && count < max; i++) out[count++] = reinterpret_cast<uintptr_t>(frames[i]);
  return count;
}

void name_frame(uintptr_t pc, bool return_address, FrameName& out) {
  out.symbol[0] = '\0';
  out.module[0] = '\0';
  out.displacement = 0;
  out.module_offset = 0;
  uintptr_t probe = return_address && pc > 0 ? pc - 1 : pc;
  Dl_info info{};
  void* entry = nullptr;
  if (dladdr1(reinterpret_cast<void*>(probe), &info, &entry, RTLD_DL_SYMENT) == 0) return;
  const auto* sym = static_cast<const ElfW(Sym)*>(entry);
  if (info.dli_fname && info.dli_fname[0]) {
    const char* slash = std::strrchr(info.dli_fname, '/');
    copy_text(out.module, sizeof out.module, slash ? slash + 1 : info.dli_fname);
    out.module_offset = pc - reinterpret_cast<uintptr_t>(info.dli_fbase);
  }
  // dladdr gives the nearest symbol below; it names the frame only when the
  // address lies inside it (functions without a dynamic symbol do not).
  if (!info.dli_sname || !info.dli_saddr || !sym) return;
  uintptr_t start = reinterpret_cast<uintptr_t>(info.dli_saddr);
  if (sym->st_size != 0 && probe >= start + sym->st_size) return;
  int status = 0;
  char* plain = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
  copy_text(out.symbol, sizeof out.symbol, status == 0 && plain ? plain : info.dli_sname);
  std::free(plain);
  out.displacement = pc - start;
}

}  // namespace host
