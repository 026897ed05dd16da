#include "src/host/stack_walk.h"

#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <link.h>
#include <unistd.h>
// libiberty would declare basename again, against the C library's own.
#define HAVE_DECL_BASENAME 1
#include <libiberty/demangle.h>

#include <atomic>
#include <cstring>

namespace host {

namespace {

std::atomic<uintptr_t> g_program_base{0};
// The program's own file name: the loader gives the program an empty name.
char g_program_name[128];

int first_object(dl_phdr_info* info, size_t, void* out) {
  *static_cast<uintptr_t*>(out) = static_cast<uintptr_t>(info->dlpi_addr);
  return 1;
}

void copy_text(char* dst, size_t size, const char* src, size_t n) {
  if (n >= size) n = size - 1;
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}
void copy_text(char* dst, size_t size, const char* src) { copy_text(dst, size, src, std::strlen(src)); }

const char* base_name(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// The dynamic symbol table of one loaded object, read from its dynamic
// section in place: no call that may lock or allocate.
struct DynamicSymbols {
  const ElfW(Sym) * symbols = nullptr;
  const char* strings = nullptr;
  size_t string_bytes = 0;
  size_t count = 0;
};

// The loader rebases the entries of a writable dynamic section; a read-only
// one (the vDSO's) keeps offsets from the object's base.
uintptr_t dynamic_address(ElfW(Addr) value, uintptr_t base) { return value < base ? value + base : value; }

// Symbols in a GNU hash table: past the highest bucket's chain end.
size_t gnu_hash_symbol_count(const uint32_t* table) {
  uint32_t buckets = table[0], first = table[1], bloom_words = table[2];
  const uint32_t* bucket = table + 4 + bloom_words * (sizeof(ElfW(Addr)) / 4);
  const uint32_t* chain = bucket + buckets;
  uint32_t last = 0;
  for (uint32_t i = 0; i < buckets; i++)
    if (bucket[i] > last) last = bucket[i];
  if (last < first) return first;
  while ((chain[last - first] & 1) == 0) last++;
  return last + 1;
}

DynamicSymbols dynamic_symbols(const link_map* object) {
  DynamicSymbols d;
  if (!object || !object->l_ld) return d;
  uintptr_t base = object->l_addr;
  const uint32_t* hash = nullptr;
  const uint32_t* gnu_hash = nullptr;
  for (const ElfW(Dyn)* e = object->l_ld; e->d_tag != DT_NULL; e++) {
    switch (e->d_tag) {
      case DT_SYMTAB: d.symbols = reinterpret_cast<const ElfW(Sym)*>(dynamic_address(e->d_un.d_ptr, base)); break;
      case DT_STRTAB: d.strings = reinterpret_cast<const char*>(dynamic_address(e->d_un.d_ptr, base)); break;
      case DT_STRSZ: d.string_bytes = e->d_un.d_val; break;
      case DT_HASH: hash = reinterpret_cast<const uint32_t*>(dynamic_address(e->d_un.d_ptr, base)); break;
      case DT_GNU_HASH: gnu_hash = reinterpret_cast<const uint32_t*>(dynamic_address(e->d_un.d_ptr, base)); break;
      default: break;
    }
  }
  if (!d.symbols || !d.strings) return {};
  d.count = hash ? hash[1] : gnu_hash ? gnu_hash_symbol_count(gnu_hash) : 0;
  return d;
}

// The defined symbol that holds the address (or, without a size, starts at
// it), as the loader's own address lookup chooses.
const ElfW(Sym) * symbol_at(const DynamicSymbols& d, uintptr_t base, uintptr_t address) {
  const ElfW(Sym)* best = nullptr;
  uintptr_t best_start = 0;
  for (size_t i = 0; i < d.count; i++) {
    const ElfW(Sym)& s = d.symbols[i];
    if (s.st_shndx == SHN_UNDEF || s.st_value == 0 || ELF64_ST_TYPE(s.st_info) == STT_TLS) continue;
    if (s.st_name >= d.string_bytes) continue;
    uintptr_t start = base + s.st_value;
    bool holds = s.st_size == 0 ? address == start : address >= start && address - start < s.st_size;
    if (holds && (!best || start > best_start)) {
      best = &s;
      best_start = start;
    }
  }
  return best;
}

// The demangler's output goes here, cut at the buffer's end.
struct TextSink {
  char* text;
  size_t size;
  size_t used;
};

void append_demangled(const char* piece, size_t n, void* opaque) {
  auto* sink = static_cast<TextSink*>(opaque);
  size_t room = sink->size - 1 - sink->used;
  if (n > room) n = room;
  std::memcpy(sink->text + sink->used, piece, n);
  sink->used += n;
  sink->text[sink->used] = '\0';
}

// The demangler works on the stack in proportion to the name's length; a
// signal stack has room for names up to this long.
constexpr size_t kLongestDemangledName = 512;

void demangle_into(char* out, size_t size, const char* mangled) {
  size_t n = strnlen(mangled, kLongestDemangledName + 1);
  TextSink sink{out, size, 0};
  out[0] = '\0';
  if (n > kLongestDemangledName ||
      !cplus_demangle_v3_callback(mangled, DMGL_PARAMS | DMGL_ANSI | DMGL_TYPES, append_demangled, &sink))
    copy_text(out, size, mangled, n);
}

}  // namespace

void prepare_stack_walks() {
  void* frames[2];
  backtrace(frames, 2);  // the first call loads libgcc's unwinder
  uintptr_t base = 0;
  dl_iterate_phdr(first_object, &base);
  g_program_base.store(base);
  char path[512];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n > 0) {
    path[n] = '\0';
    copy_text(g_program_name, sizeof g_program_name, base_name(path));
  }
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
  // The loader's lock-free lookup (safe in a signal handler, unlike dladdr,
  // which takes the loader's lock).
  dl_find_object found;
  if (_dl_find_object(reinterpret_cast<void*>(probe), &found) != 0 || !found.dlfo_link_map) return;
  const link_map* object = found.dlfo_link_map;
  const char* file = object->l_name && object->l_name[0] ? base_name(object->l_name) : g_program_name;
  copy_text(out.module, sizeof out.module, file);
  out.module_offset = pc - object->l_addr;
  DynamicSymbols symbols = dynamic_symbols(object);
  const ElfW(Sym)* sym = symbol_at(symbols, object->l_addr, probe);
  if (!sym) return;
  demangle_into(out.symbol, sizeof out.symbol, symbols.strings + sym->st_name);
  out.displacement = pc - (object->l_addr + sym->st_value);
}

}  // namespace host
