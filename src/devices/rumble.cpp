/*
 * Turns the game's motor requests into strengths for SDL's gamepad rumble and keeps the game's own
 * rumble switch from staying off. set_controller_motor holds a level per port that climbs with on
 * requests and fades with off ones, and sends it at a limited rate. watch reads the game's
 * controller records, logs changes and sets rumble_active again after three seconds of play
 * without it. run_rumble_test goes past the levels and drives each open pad directly. Rumble calls
 * are made under pad_mutex, and the log lines of recurring calls have limits.
 */
#include "src/devices/rumble.h"

#include <algorithm>

#include "game/kernel/controllers.h"
#include "game/records/game_state.h"
#include "lib/guest/mem.h"
#include "src/settings/settings_state.h"
#include "src/shared/log.h"
#include "src/shared/port.h"

namespace tf {

using game::kernel::ControllerRecord;

namespace {
// Longer than the 100 ms between resends, so one rumble runs into the next while on requests keep
// coming and dies away by itself after the last.
constexpr uint32_t kRumbleLengthMs = 220;
constexpr uint32_t kResendMs = 100;
constexpr int kOnLineLimit = 8;
constexpr int kTraceLineLimit = 2000;
constexpr int kStateLineLimit = 40;
constexpr int kActiveLineLimit = 60;
constexpr uint32_t kStateLinePeriodMs = 9999;
constexpr uint32_t kRepairAfterMs = 3000;
constexpr uint16_t kTestStrength = 0xC000;
constexpr uint32_t kTestLengthMs = 500;
}  // namespace

// An on request closes 40 percent of the gap to 1, an off request keeps 80 percent of the level.
// From 0, three ons give 0.4, 0.64 and 0.784, and an off then about 0.63; a level that starts
// within 0 to 1 stays there.
float next_rumble_level(float level, bool on) { return on ? level * 0.6f + 0.4f : level * 0.8f; }

Rumble::Rumble(Port& port, PortInput& input, const DeviceCalls& calls, bool trace_rumble)
    : m_port(port), m_input(input), m_calls(calls), m_trace(trace_rumble) {}

void Rumble::set_controller_motor(int port, bool on) {
  motor_request_count.fetch_add(1);
  if (on) {
    motor_on_count.fetch_add(1);
    if (m_on_lines < kOnLineLimit) {
      m_on_lines++;
      log_line(LogTag::tf, "rumble on, port %d", port + 1);
    }
  }
  if (m_trace && port == 0) {
    m_trace_calls++;
    // Logs changes only, with the calls since the last logged change, the new one included: three
    // more off calls and then an on read as ON after 4.
    if (on != m_trace_state && m_trace_lines < kTraceLineLimit) {
      m_trace_lines++;
      log_line(LogTag::tf, "rumble trace %u ms %s after %d", m_calls.sdl_ticks(), on ? "ON" : "off",
               static_cast<int>(m_trace_calls));
      m_trace_state = on;
      m_trace_calls = 0;
    }
  }
  // From here on port indexes the arrays; the counts above also take in requests for other
  // numbers.
  if (port < 0 || port >= kPortCount) return;

  // Off requests send nothing but still lower the level, so a motor pulsed on and off in turn
  // settles near 0.77 after each on instead of climbing to 1.
  m_level[port] = next_rumble_level(m_level[port], on);
  if (!on) return;  // the last rumble ends by itself
  std::lock_guard<std::mutex> lock(m_port.settings->pad_mutex);
  SDL_GameController* pad = m_input.pad_slots[port];
  if (!pad) return;
  // A level of 0.4 gives 0.52, and from about 0.77 up the strength is full.
  float strength = std::clamp(m_level[port] * 1.3f, 0.5f, 1.0f);
  uint32_t now = m_calls.sdl_ticks();
  // Within 100 ms of the last send only a rise of 0.2 or more goes out: after 0.52, a strength of
  // 0.83 is sent at once, but 1.0 after that has to wait. The unsigned difference stays right when
  // the clock wraps.
  if (now - m_last_sent[port] < kResendMs && strength < m_last_strength[port] + 0.2f) return;
  m_last_strength[port] = strength;
  m_last_sent[port] = now;
  auto motor = static_cast<uint16_t>(strength * 65535.0f);
  // A refusal is logged once for all ports together. The send time is already stored, so a pad
  // that refuses is tried at the same limited rate.
  if (m_calls.rumble_pad(pad, motor, motor, kRumbleLengthMs) != 0 && !m_unavailable_reported) {
    m_unavailable_reported = true;
    log_line(LogTag::tf, "rumble not available on port %d: %s", port + 1, SDL_GetError());
  }
}

void Rumble::watch(uint8_t* rdram, uint16_t buttons) {
  uint32_t now = m_calls.sdl_ticks();
  const int32_t game_mode = game::kernel::state::mode_request.get(rdram);
  const bool in_play = game_mode == game::kernel::kModePlay;
  uint32_t mode = static_cast<uint32_t>(game_mode);
  uint32_t depth = game::kernel::state::open_menus.get(rdram);
  uint32_t paused = static_cast<uint32_t>(game::kernel::state::paused.get(rdram));
  if (!m_watch_started) {
    // Play counts from the first look, not from the clock's zero.
    m_watch_started = true;
    m_off_since.fill(now);
  }
  uint32_t c1 = game::kernel::input::controller(0);
  if (in_play && now - m_last_state_line > kStateLinePeriodMs && m_state_lines < kStateLineLimit) {
    m_state_lines++;
    m_last_state_line = now;
    log_line(LogTag::tf,
             "rumble state %u ms: %d motor requests, %d on; pad %s; block present %u enabled %u active %u; "
             "buttons %04X",
             now, static_cast<int>(motor_request_count.load()), static_cast<int>(motor_on_count.load()),
             m_input.pad_slots[0] ? "open" : "none", gmem::read(rdram, c1, ControllerRecord::connected),
             gmem::read(rdram, c1, ControllerRecord::rumble_pak),
             gmem::read(rdram, c1, ControllerRecord::rumble_active), buttons);
  }
  for (int k = 0; k < kPortCount; k++) {
    uint32_t rec = game::kernel::input::controller(static_cast<uint32_t>(k));
    uint32_t active = gmem::read(rdram, rec, ControllerRecord::rumble_active);
    if (active != m_seen_active[k]) {
      m_seen_active[k] = active;
      if (m_active_lines < kActiveLineLimit) {
        m_active_lines++;
        log_line(LogTag::tf, "rumble active %u on port %d at %u ms (mode %u, menu depth %u, paused %u)", active, k + 1,
                 now, mode, depth, paused);
      }
    }
    // The switch counts as left off only in running play, with no pause or open menu, on a
    // connected controller with a rumble pak. Anything else restarts the wait, so the three
    // seconds must be unbroken: last seen on at 10000, it is set by the first look from 13000 on.
    bool left_off = active == 0 && paused == 0 && in_play && depth == 0 &&
                    gmem::read(rdram, rec, ControllerRecord::connected) != 0 &&
                    gmem::read(rdram, rec, ControllerRecord::rumble_pak) != 0;
    if (!left_off) {
      m_off_since[k] = now;
      continue;
    }
    if (now - m_off_since[k] < kRepairAfterMs) continue;
    m_off_since[k] = now;
    gmem::write(rdram, rec, ControllerRecord::rumble_active, 1);
    // Noted here so that the next look does not log the port's own write as a change.
    m_seen_active[k] = 1;
    if (m_active_lines < kActiveLineLimit) {
      m_active_lines++;
      log_line(LogTag::tf, "rumble switched active by the port, port %d at %u ms (it was off for 3 s of play)", k + 1,
               now);
    }
  }
}

void Rumble::run_rumble_test() {
  {
    // The lock covers the pad handles and ends with this block, before the game's memory is read.
    std::lock_guard<std::mutex> lock(m_port.settings->pad_mutex);
    for (int p = 0; p < kPortCount; p++) {
      SDL_GameController* pad = m_input.pad_slots[p];
      if (!pad) continue;
      int r = m_calls.rumble_pad(pad, kTestStrength, kTestStrength, kTestLengthMs);
      const char* name = SDL_GameControllerName(pad);
      log_line(LogTag::tf, "rumble test, port %d (%s): %s", p + 1, name ? name : "", r == 0 ? "sent" : SDL_GetError());
    }
  }
  log_line(LogTag::tf, "rumble state: %d motor requests, %d on", static_cast<int>(motor_request_count.load()),
           static_cast<int>(motor_on_count.load()));
  uint8_t* rdram = m_port.game_rdram.load();
  // Before the game has its memory, the test ends with the pads and the counts.
  if (!rdram) return;
  for (int k = 0; k < kPortCount; k++) {
    uint32_t rec = game::kernel::input::controller(static_cast<uint32_t>(k));
    log_line(LogTag::tf, "controller %d: connected %u, rumble pak %u, rumble active %u", k + 1,
             gmem::read(rdram, rec, ControllerRecord::connected), gmem::read(rdram, rec, ControllerRecord::rumble_pak),
             gmem::read(rdram, rec, ControllerRecord::rumble_active));
  }
}

}  // namespace tf
