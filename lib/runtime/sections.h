// Code-section tables handed to the runtime, and the runtime's lookup of host
// functions by guest address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "lib/guest/recomp.h"

namespace rt {

struct FunctionTableEntry {
  recomp_func_t* func;
  uint32_t offset;    // guest address - section guest address
  uint32_t rom_size;  // 0: a runtime wrapper standing at a console-OS routine
};

struct SectionTableEntry {
  uint32_t rom_addr;
  uint32_t ram_addr;
  uint32_t size;
  const FunctionTableEntry* funcs;
  size_t num_funcs;
  const void* relocs;
  size_t num_relocs;
  size_t index;
  uint32_t zero;  // trailing word, always 0
};

// Guest code address -> host function. A flat table over the span of the
// registered sections: one range check, one load. This table is one of the
// documented process-wide values (like guest memory itself), because every
// indirect guest call reaches it and translated code has no owner to ask.
// It outlives every thread: guest threads run on while an exit() from any
// thread (a library's, such as Xlib's when its display goes) runs the static
// destructors, so nothing frees its slots at exit.
class FunctionLookup {
 public:
  // Sets the span [base, end) the table covers; clears all slots.
  void reset(uint32_t base, uint32_t end);
  // Puts fn at addr. Returns false when addr is outside the span or misaligned.
  bool set(uint32_t addr, recomp_func_t* fn);
  // The function at addr, or nullptr.
  recomp_func_t* find(uint32_t addr) const {
    uint32_t i = (addr - m_base) >> 2;
    if (i >= m_count || (addr & 3) != 0) return nullptr;
    return m_slots[i];
  }
  uint32_t base() const { return m_base; }
  uint32_t end() const { return m_base + m_count * 4; }

 private:
  uint32_t m_base = 0;
  uint32_t m_count = 0;
  recomp_func_t** m_slots = nullptr;  // m_count slots, replaced only by reset
};
static_assert(std::is_trivially_destructible_v<FunctionLookup>, "exit() must not free what guest threads read");

namespace detail {
extern FunctionLookup g_lookup;
[[noreturn]] void lookup_failed(uint32_t addr);
}  // namespace detail

inline FunctionLookup& function_lookup() { return detail::g_lookup; }

// Keeps the section tables (the runtime keeps pointers; the tables must live
// for the process).
void set_section_tables(const SectionTableEntry* sections, size_t count);
const SectionTableEntry* section_tables(size_t* count);

// Puts every function of every registered section that lies in the ROM range
// [rom_addr, rom_addr + size) into the lookup. ram_addr is where the range
// lives in the guest; the sections' own guest addresses decide the slots.
void load_sections_for_rom_range(uint32_t rom_addr, uint32_t ram_addr, uint32_t size);

// The host function at a guest address. An address with no function prints
// "Failed to find function at 0x%08X" and takes the fatal path.
inline recomp_func_t* get_function(uint32_t addr) {
  if (recomp_func_t* fn = detail::g_lookup.find(addr)) [[likely]]
    return fn;
  detail::lookup_failed(addr);
}

}  // namespace rt
