// The game entry and the 64-bit FPU mode of every guest thread.
#include "src/tf_os/entry.h"

#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"
#include "game/guest/sections.h"
#include "game/kernel/sym.h"
#include "lib/runtime/error.h"
#include "lib/runtime/os_wrappers.h"
#include "lib/runtime/port/guest_memory.h"
#include "lib/runtime/sections.h"
#include "src/shared/port.h"

namespace tf {

namespace {

// The game's code window: physical memory from 0 at guest virtual 0x00200000.
constexpr uint32_t kCodeViewVaddr = 0x00200000;
constexpr uint32_t kCodeViewSize = 0x200000;
// The game's uninitialised data, which the console's boot clears.
constexpr guest::memory_map::Region kBss = guest::memory_map::kUninitialisedData;

}  // namespace

const EntryCalls& runtime_entry_calls() {
  static const EntryCalls calls{rt::map_code_view, rt::load_sections_for_rom_range};
  return calls;
}

void enter_game(Port& port, uint8_t* rdram, recomp_context* ctx, const EntryCalls& calls) {
  port.game_rdram.store(rdram);
  if (!calls.map_code_view(kCodeViewVaddr, 0, kCodeViewSize)) {
    rt::error_report("Failed to map the game's code view (TLB entry 31).");
    rt::fatal_exit(1, __FILE__, __LINE__, "recomp_entrypoint");
  }
  for (const game::guest::CodeSection& s : game::guest::kCodeSections)
    calls.load_sections_for_rom_range(s.rom_addr, s.ram_addr, s.size);
  gmem::fill(rdram, kBss.start, 0, kBss.end - kBss.start);
  ctx->r[reg::sp] = guest::sign_extend(guest::memory_map::kBootStackTop);
  initialize_os_recomp(rdram, ctx);
  // Called as the boot code would, with sp exactly at the stack top.
  rt::get_function(sym::game_main)(rdram, ctx);
}

void recomp_entrypoint(uint8_t* rdram, recomp_context* ctx) {
  // The runtime's entry: the Port is the process's.
  enter_game(process_port(), rdram, ctx, runtime_entry_calls());
}

void set_fpu_64bit_mode(uint8_t*, recomp_context* ctx) {
  ctx->f_odd = &ctx->f[1];
  ctx->fpu_64bit_mode = 1;
}

}  // namespace tf
