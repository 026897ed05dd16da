// TLB entries as code views, and paged regions committed and filled at once,
// so that the game's paging always finds its pages present.
#include <algorithm>
#include <string>

#include "game/guest/registry.h"
#include "game/guest/sections.h"
#include "lib/guest/guest.h"
#include "lib/runtime/error.h"
#include "lib/runtime/port/guest_memory.h"
#include "lib/runtime/runtime.h"
#include "src/shared/log.h"
#include "src/shared/port.h"
#include "src/tf_os/hooks.h"
#include "src/tf_os/os_state.h"

namespace tf {

namespace {

constexpr uint32_t kNoPage = 0xFFFFFFFF;
// Bits of (page mask + 0x2000) that mean pages below 64 KiB, the view grain.
constexpr uint32_t kSmallPageBits = 0x1FFFE;
constexpr uint64_t kRegionGrain = 0x1000;
// The code views span 0x00200000 up to the end of the paged section's window.
constexpr uint64_t kCodeViewsStart = 0x00200000;
constexpr uint64_t kCodeViewsLast = 0x0047FFFF;
constexpr uint32_t kCartBase = 0x10000000;

// The game's data bindings, once the second code section, which holds the
// menu data they read, is mapped whole.
void bind_game_data(guest::Guest& g, uint32_t vaddr, uint32_t span) {
  const game::guest::CodeSection& data = game::guest::kCodeSections[1];
  if (vaddr > data.ram_addr || uint64_t{vaddr} + span < uint64_t{data.ram_addr} + data.size) return;
  if (process_port().os->hooks.data_bound.exchange(true)) return;
  for (const game::guest::DataBinding bind : game::guest::data_bindings()) {
    const std::string error = bind(g);
    if (error.empty()) continue;
    rt::error_report("%s", error.c_str());
    RT_FATAL(1);
  }
}

}  // namespace

void map_tlb_hook(uint8_t* rdram, recomp_context* ctx) {
  guest::Guest g(rdram, ctx);
  const uint32_t index = g.a0(), mask = g.a1(), vaddr = g.a2(), even = g.a3(), odd = g.stack_arg(4);
  log_line(LogTag::tf, "osMapTLB index=%u mask=%05X vaddr=%08X even=%08X odd=%08X", index, mask, vaddr, even, odd);
  const uint32_t span = mask + 0x2000;
  const uint32_t page = span / 2;
  if (span & kSmallPageBits) {
    log_line(LogTag::tf, "osMapTLB: page size %X is below 64KB, not mapped", page);
    return;
  }
  if (even != kNoPage && !rt::map_code_view(vaddr, even, page)) log_line(LogTag::tf, "osMapTLB: even page map failed");
  if (odd != kNoPage && !rt::map_code_view(vaddr + page, odd, page))
    log_line(LogTag::tf, "osMapTLB: odd page map failed");
  if (even != kNoPage && odd != kNoPage) bind_game_data(g, vaddr, span);
}

void unmap_tlb_hook(uint8_t* rdram, recomp_context* ctx) {
  guest::Guest g(rdram, ctx);
  log_line(LogTag::tf, "osUnmapTLB index=%u (ignored)", g.a0());
}

void faulted_thread_hook(uint8_t* rdram, recomp_context* ctx) { guest::Guest(rdram, ctx).set_v0(0); }

void vm_region_hook(uint8_t* rdram, recomp_context* ctx) {
  guest::Guest g(rdram, ctx);
  const uint32_t vaddr = g.v0(), size = g.gpr(reg::s2), rom = g.gpr(reg::s3);
  log_line(LogTag::tf, "vm region: vaddr=%08X size=%X rom=%X", vaddr, size, rom);
  const uint64_t rounded = (uint64_t{size} + kRegionGrain - 1) & ~(kRegionGrain - 1);
  if (vaddr <= kCodeViewsLast && vaddr + rounded > kCodeViewsStart) {
    log_line(LogTag::tf, "vm region overlaps a code view, not mapped");
    return;
  }
  if (!rt::commit_vm_region(vaddr, static_cast<uint32_t>(rounded))) {
    log_line(LogTag::tf, "vm region: commit failed");
    return;
  }
  const size_t rom_size = rt::rom_size();
  if (rom < rom_size) rt::copy_from_rom(rdram, vaddr, rom + kCartBase, std::min<size_t>(rounded, rom_size - rom));
}

}  // namespace tf
