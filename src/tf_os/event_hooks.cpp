// Event registrations, cartridge DMA and the Controller Pak probe brackets.
#include "lib/guest/guest.h"
#include "lib/runtime/runtime.h"
#include "src/shared/log.h"
#include "src/shared/port.h"
#include "src/tf_os/os_state.h"

namespace tf {

namespace {

// Console event numbers the port keeps for itself.
constexpr uint32_t kEventAi = 6;
constexpr uint32_t kEventPi = 8;
constexpr uint32_t kCartAddressMask = 0x0FFFFFFF;
constexpr uint32_t kCartBase = 0x10000000;
constexpr int kTraceLines = 400;

}  // namespace

void set_event_message_hook(uint8_t* rdram, recomp_context* ctx) {
  guest::Guest g(rdram, ctx);
  const uint32_t event = g.a0(), queue = g.a1(), msg = g.a2();
  OsHookState& s = process_port().os->hooks;
  if (event == kEventAi) {
    // The runtime never learns of it: vi_tick_hook sends the audio messages.
    s.ai_event.store(queue, msg);
    return;
  }
  if (event == kEventPi) s.pi_event.store(queue, msg);
  rt::set_event_message(event, queue, msg);
}

void pi_dma_hook(uint8_t* rdram, recomp_context* ctx) {
  guest::Guest g(rdram, ctx);
  const uint32_t direction = g.a0(), cart = g.a1(), ram = g.a2(), size = g.a3();
  Port& port = process_port();
  if (port.switches.trace) {
    if (port.os->pi_trace_lines.fetch_add(1) < kTraceLines)
      log_line(LogTag::tf, "pi dma dir=%u rom=%08X ram=%08X size=%X", direction, cart, ram, size);
  }
  // The runtime's copy reads zeros beyond the end of the ROM image.
  if (direction == 0)
    rt::copy_from_rom(rdram, ram, (cart & kCartAddressMask) | kCartBase, size);
  else
    log_line(LogTag::tf, "osPiRawStartDma: write to cart %08X ignored", cart);
  uint32_t queue, msg;
  if (port.os->hooks.pi_event.load(queue, msg)) rt::send_message(rdram, ctx, queue, msg);
  g.set_v0(0);
}

void pak_probe_begin_hook(uint8_t*, recomp_context*) {}

void pak_probe_end_hook(uint8_t*, recomp_context*) {}

}  // namespace tf
