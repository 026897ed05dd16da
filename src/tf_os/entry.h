// The game entry the runtime calls once, and the per-thread FPU mode.
#pragma once

#include <cstdint>

#include "lib/guest/recomp.h"

namespace tf {

struct Port;

// The runtime operations the entry needs, so that a test can make one fail.
struct EntryCalls {
  bool (*map_code_view)(uint32_t vaddr, uint32_t phys, uint32_t size);
  void (*load_sections_for_rom_range)(uint32_t rom_addr, uint32_t ram_addr, uint32_t size);
};
const EntryCalls& runtime_entry_calls();

// On the runtime's Game Start Thread, after the boot copy of the ROM: keeps
// the guest memory base in the Port, maps the code view, loads both code
// sections, clears the uninitialised data, sets the stack and runs
// game_main. A failed code-view mapping ends the process with status 1.
void enter_game(Port& port, uint8_t* rdram, recomp_context* ctx, const EntryCalls& calls);
void recomp_entrypoint(uint8_t* rdram, recomp_context* ctx);

// Every guest thread's record and the start-up record: 32 independent 64-bit
// floating-point registers.
void set_fpu_64bit_mode(uint8_t* rdram, recomp_context* ctx);

}  // namespace tf
