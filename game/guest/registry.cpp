/*
 * Collects the routines and data bindings that static objects register at start-up, and turns the
 * routines into the per-section function tables the runtime takes. Registrations are appended in
 * whatever order they run; the first read sorts them by address, and both the fault check and the
 * table builder work from that sorted list. Building the tables does not run the fault check, so a
 * caller that wants it makes that call itself.
 */
#include "game/guest/registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "game/guest/lookup_entry.h"
#include "game/guest/sections.h"

namespace game::guest {

namespace {

// Construct-on-first-use: registrations run during static initialisation in
// any order.
std::vector<RegisteredRoutine>& routines() {
  static std::vector<RegisteredRoutine> list;
  return list;
}
// Constant-initialised, so it already holds false when the first registration runs.
bool g_sorted = false;

std::vector<DataBinding>& bindings() {
  static std::vector<DataBinding> list;
  return list;
}

}  // namespace

DataBindingRegistration::DataBindingRegistration(DataBinding fn) { bindings().push_back(fn); }

const std::vector<DataBinding>& data_bindings() { return bindings(); }

Registration::Registration(uint32_t addr, const char* name, recomp_func_t* fn, uint32_t rom_size, const char* file,
                           int line) {
  routines().push_back(RegisteredRoutine{addr, name, fn, rom_size, file, line});
  // An append may break the address order, so the next read sorts again.
  g_sorted = false;
}

const std::vector<RegisteredRoutine>& registered_routines() {
  std::vector<RegisteredRoutine>& list = routines();
  if (!g_sorted) {
    // Stable, so routines at one address stay in registration order and the fault text names them
    // in that order.
    std::stable_sort(list.begin(), list.end(),
                     [](const RegisteredRoutine& a, const RegisteredRoutine& b) { return a.addr < b.addr; });
    g_sorted = true;
  }
  return list;
}

std::string registry_faults() {
  const std::vector<RegisteredRoutine>& list = registered_routines();
  std::string out;
  char line[256];
  for (size_t i = 0; i < list.size(); i++) {
    const RegisteredRoutine& r = list[i];
    // Sorting has made equal addresses neighbours, so comparing with the previous entry finds
    // them; three routines at one address give two lines.
    if (i > 0 && list[i - 1].addr == r.addr) {
      snprintf(line, sizeof line, "two guest routines are registered at 0x%08X: %s and %s\n", r.addr, list[i - 1].name,
               r.name);
      out += line;
    }
    if (!in_code_section(r.addr)) {
      snprintf(line, sizeof line, "guest routine %s at 0x%08X lies outside both code sections\n", r.name, r.addr);
      out += line;
    } else if (r.addr & 3) {
      snprintf(line, sizeof line, "guest routine %s at 0x%08X is not word-aligned\n", r.name, r.addr);
      out += line;
    }
  }
  return out;
}

void check_registry_or_exit() {
  std::string faults = registry_faults();
  if (faults.empty()) return;
  fprintf(stderr, "%s", faults.c_str());
  std::exit(1);
}

SectionTables section_tables() {
  // Built once per process and never destroyed: the runtime keeps pointers
  // into these, and guest threads map paged code through them while an
  // exit() runs the static destructors.
  struct Built {
    std::vector<rt::FunctionTableEntry> funcs[2];
    rt::SectionTableEntry sections[2];
    Built() {
      for (const RegisteredRoutine& r : registered_routines()) {
        for (size_t s = 0; s < 2; s++) {
          const CodeSection& cs = kCodeSections[s];
          // The subtraction is unsigned: an address below the section wraps to a huge value and
          // fails the same test as one past the end. 0x00400010 is 0x1FFC10 into the first
          // section, beyond its 0xC3000, and lands in the second at offset 0x10.
          if (r.addr - cs.ram_addr < cs.size)
            funcs[s].push_back(rt::FunctionTableEntry{lookup_entry(r), r.addr - cs.ram_addr, r.rom_size});
        }
      }
      // Runs after every push_back, since a growing vector would move its storage and leave data()
      // dangling.
      for (size_t s = 0; s < 2; s++) {
        const CodeSection& cs = kCodeSections[s];
        sections[s] = rt::SectionTableEntry{
            cs.rom_addr, cs.ram_addr, cs.size, funcs[s].data(), funcs[s].size(), nullptr, 0, s, 0};
      }
    }
  };
  // A registration made after the first call does not reach these tables.
  static const Built& built = *new Built;
  return SectionTables{built.sections, 2};
}

void load_registered_routines() {
  SectionTables t = section_tables();
  rt::set_section_tables(t.sections, t.count);
  for (const CodeSection& cs : kCodeSections) rt::load_sections_for_rom_range(cs.rom_addr, cs.ram_addr, cs.size);
}

}  // namespace game::guest
