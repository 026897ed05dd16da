/*
 * Maps guest code addresses to host functions in two steps. Registering the section tables sizes
 * one flat lookup to span the lowest section start to the highest section end, and leaves it
 * empty; loading a ROM range then fills slots. Registering again wipes what was loaded, so loading
 * has to follow it.
 */
#include "lib/runtime/sections.h"

#include <algorithm>

#include "lib/runtime/error.h"

namespace rt {

void FunctionLookup::reset(uint32_t base, uint32_t end) {
  m_base = base;
  m_count = end > base ? (end - base + 3) / 4 : 0;
  // Start-up only (or between tests, whose earlier guest threads are parked).
  delete[] m_slots;
  m_slots = new recomp_func_t*[m_count]();
}

bool FunctionLookup::set(uint32_t addr, recomp_func_t* fn) {
  // An address below the base wraps to a huge unsigned index, so one range check covers both ends:
  // with base 0x80000400, address 0x800003FC gives index 0x3FFFFFFF.
  uint32_t i = (addr - m_base) >> 2;
  if (i >= m_count || (addr & 3) != 0) return false;
  m_slots[i] = fn;
  return true;
}

namespace detail {
FunctionLookup g_lookup;

void lookup_failed(uint32_t addr) {
  error_report("Failed to find function at 0x%08X", addr);
  RT_FATAL(1);
}
}  // namespace detail

using detail::g_lookup;

namespace {
const SectionTableEntry* g_sections = nullptr;
size_t g_section_count = 0;
}  // namespace

void set_section_tables(const SectionTableEntry* sections, size_t count) {
  g_sections = sections;
  g_section_count = count;
  uint32_t lo = UINT32_MAX, hi = 0;
  for (size_t i = 0; i < count; i++) {
    lo = std::min(lo, sections[i].ram_addr);
    hi = std::max(hi, sections[i].ram_addr + sections[i].size);
  }
  g_lookup.reset(count ? lo : 0, count ? hi : 0);
}

const SectionTableEntry* section_tables(size_t* count) {
  *count = g_section_count;
  return g_sections;
}

void load_sections_for_rom_range(uint32_t rom_addr, uint32_t ram_addr, uint32_t size) {
  (void)ram_addr;
  for (size_t i = 0; i < g_section_count; i++) {
    const SectionTableEntry& s = g_sections[i];
    // Comparing the distance avoids computing rom_addr + size, which could wrap past 32 bits.
    if (s.rom_addr < rom_addr || s.rom_addr - rom_addr >= size) continue;
    for (size_t k = 0; k < s.num_funcs; k++) g_lookup.set(s.ram_addr + s.funcs[k].offset, s.funcs[k].func);
  }
}

}  // namespace rt
