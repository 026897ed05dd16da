// Registration of guest routines under their guest addresses. One line per
// routine, next to its typed definition:
//
//   uint32_t item_spawn(Guest& g, int32_t kind, uint32_t spawn);
//   GUEST_ROUTINE(0x00231A00, item_spawn);
//
// GUEST_HOOK registers a host function that already has the translated shape
// (it reads registers itself); GUEST_WRAPPER registers one of the runtime's
// console-OS wrappers at the address of the console routine it replaces.
// The code-section tables are generated from these registrations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/guest/abi.h"
#include "lib/guest/recomp.h"

namespace guest {

// ROM size recorded for our own routines: any non-zero value marks "game
// code"; 0 marks a runtime wrapper.
inline constexpr uint32_t kRomSizeRoutine = 4;
inline constexpr uint32_t kRomSizeWrapper = 0;

struct Routine {
  uint32_t addr;
  const char* name;
  recomp_func_t* fn;
  uint32_t rom_size;
};

struct Registration {
  Registration(uint32_t addr, const char* name, recomp_func_t* fn, uint32_t rom_size);
};

// Every registration of this binary, sorted by address.
const std::vector<Routine>& registered_routines();

// Empty when the registrations are sound; otherwise one line per fault (two
// routines at one address, an address outside both code sections or not
// word-aligned).
std::string registry_faults();

// registry_faults() on standard error and exit status 1 when there are any.
void check_registry_or_exit();

}  // namespace guest

#define TF_GUEST_CAT2(a, b) a##b
#define TF_GUEST_CAT(a, b) TF_GUEST_CAT2(a, b)
#define TF_GUEST_REG(addr, name, fn, size) \
  static const ::guest::Registration TF_GUEST_CAT(tf_guest_reg_, __LINE__)(addr, name, fn, size)

#define GUEST_ROUTINE(addr, fn) TF_GUEST_REG(addr, #fn, &::guest::abi::entry<&fn>, ::guest::kRomSizeRoutine)
// As GUEST_ROUTINE, where the function table must carry the size of the
// routine's guest code.
#define GUEST_ROUTINE_SIZED(addr, fn, size) TF_GUEST_REG(addr, #fn, &::guest::abi::entry<&fn>, size)
#define GUEST_HOOK(addr, fn) TF_GUEST_REG(addr, #fn, &fn, ::guest::kRomSizeRoutine)
#define GUEST_WRAPPER(addr, fn) TF_GUEST_REG(addr, #fn, &fn, ::guest::kRomSizeWrapper)
