// The audio interface in place of the console's: buffers go to the output
// as the game gives them, and each retrace reports the buffers that finished
// with the game's audio-interface message, which starts the next fill.
#include <array>
#include <cstring>

#include "lib/guest/guest.h"
#include "lib/runtime/runtime.h"
#include "src/shared/log.h"
#include "src/shared/port.h"
#include "src/tf_os/os_state.h"

namespace tf {

namespace {

constexpr uint32_t kMaxPending = 2;
constexpr uint32_t kStatusBusy = 1u << 30;
constexpr uint32_t kStatusFull = 1u << 31;
constexpr int kViTraceLines = 200;
constexpr int kViRegisters = 14;

// Prints the VI registers whenever they change (TF_TRACE_VI); VI thread only.
void trace_vi(const Port& port, ViTrace& trace) {
  if (!port.switches.trace_vi) return;
  std::array<uint32_t, kViRegisters>& last = trace.last;
  const uint32_t* regs = rt::get_vi_registers();
  if (!regs || trace.lines >= kViTraceLines) return;
  if (trace.printed && std::memcmp(last.data(), regs, sizeof last) == 0) return;
  std::memcpy(last.data(), regs, sizeof last);
  trace.printed = true;
  trace.lines++;
  // Registers in the console's order: status 0, origin 1, width 2, v-sync 6,
  // h-start 9, v-start 10, x-scale 12, y-scale 13.
  log_line(LogTag::tf, "vi status=%08X origin=%08X width=%u vsync=%u vstart=%08X hstart=%08X xscale=%08X yscale=%08X",
           last[0], last[1], last[2], last[6], last[10], last[9], last[12], last[13]);
}

}  // namespace

uint32_t ai_buffers_playing(const OsHookState& s) {
  const uint32_t remaining = rt::ai_remaining_bytes();
  const uint32_t last = s.ai_last_length.load();
  if (remaining == 0 || last == 0) return 0;
  return remaining > last ? 2 : 1;
}

void ai_next_buffer_hook(uint8_t* rdram, recomp_context* ctx) {
  guest::Guest g(rdram, ctx);
  OsHookState& s = process_port().os->hooks;
  s.ai_last_length.store(g.a1());
  rt::queue_ai_buffer(g.host_ptr(g.a0()), g.a1());
  uint32_t n = s.ai_pending_buffers.load();
  while (n < kMaxPending && !s.ai_pending_buffers.compare_exchange_weak(n, n + 1)) {
  }
  g.set_v0(0);
}

void ai_status_hook(uint8_t* rdram, recomp_context* ctx) {
  static constexpr uint32_t kStatus[3] = {0, kStatusBusy, kStatusBusy | kStatusFull};
  guest::Guest(rdram, ctx).set_v0(kStatus[ai_buffers_playing(process_port().os->hooks)]);
}

void vi_tick_hook() {
  Port& port = process_port();
  trace_vi(port, port.os->vi_trace);
  OsHookState& s = port.os->hooks;
  uint32_t pending = s.ai_pending_buffers.load();
  uint32_t playing = ai_buffers_playing(s);
  // A buffer given meanwhile raises pending; take the new value and look again.
  while (playing < pending && !s.ai_pending_buffers.compare_exchange_weak(pending, playing))
    playing = ai_buffers_playing(s);
  if (playing >= pending) return;
  uint32_t queue, msg;
  if (!s.ai_event.load(queue, msg)) return;
  for (uint32_t i = playing; i < pending; i++) rt::send_message_from_host(queue, msg, false, rt::MessageKind::ai);
}

}  // namespace tf
