// The game's two code sections and the tables generated for the runtime.
#pragma once

#include <cstdint>

#include "game/guest/namespace.h"
#include "lib/runtime/sections.h"

namespace game::guest {

struct CodeSection {
  uint32_t rom_addr;
  uint32_t ram_addr;  // TLB-mapped guest virtual address
  uint32_t size;
};

inline constexpr CodeSection kCodeSections[2] = {
    {0x1000, 0x00200400, 0xC3000},
    {0xC4000, 0x00400000, 0x16EA0},
};

inline bool in_code_section(uint32_t addr) {
  for (const CodeSection& s : kCodeSections)
    if (addr - s.ram_addr < s.size) return true;
  return false;
}

struct SectionTables {
  const rt::SectionTableEntry* sections;
  size_t count;
};

// The section tables built from this binary's registrations (built once,
// kept for the process).
SectionTables section_tables();

// Tests and tools: hands the tables to the runtime and loads both sections
// into its lookup, as the game entry does.
void load_registered_routines();

}  // namespace game::guest
