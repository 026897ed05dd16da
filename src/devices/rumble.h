// The game's rumble motor switching turned into SDL gamepad rumble, the watch
// that switches the game's rumble back on when it was left off in play, and
// the settings menu's rumble test.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "src/devices/device_calls.h"
#include "src/devices/port_input.h"

namespace tf {

struct Port;

// Strength from the motor's duty cycle: each "on" request pulls the level up
// (level x 0.6 + 0.4), each "off" lets it fall (level x 0.8).
float next_rumble_level(float level, bool on);

class Rumble {
 public:
  // trace_rumble: TF_TRACE_RUMBLE was set. The Port's pad_mutex guards the
  // pads; the rumble test dumps the controller records of its game memory.
  Rumble(Port& port, PortInput& input, const DeviceCalls& calls, bool trace_rumble);

  // set_rumble callback (game thread).
  void set_controller_motor(int port, bool on);
  // Port-1 read (game thread, pad_mutex held): state lines, rumble_active
  // changes and the repair of a rumble left off for 3 s of play. Needs mapped
  // guest memory.
  void watch(uint8_t* rdram, uint16_t buttons);
  // The menu's test: every open pad rumbles, then the state is dumped (main thread).
  void run_rumble_test();

  std::atomic<int32_t> motor_request_count{0};
  std::atomic<int32_t> motor_on_count{0};

 private:
  Port& m_port;
  PortInput& m_input;
  const DeviceCalls& m_calls;
  bool m_trace;
  // game thread
  uint32_t m_trace_calls = 0;
  bool m_trace_state = false;
  int m_trace_lines = 0;
  int m_on_lines = 0;
  bool m_unavailable_reported = false;
  std::array<float, kPortCount> m_level{};
  std::array<float, kPortCount> m_last_strength{};
  std::array<uint32_t, kPortCount> m_last_sent{};
  // watch
  bool m_watch_started = false;
  uint32_t m_last_state_line = 0;
  int m_state_lines = 0;
  int m_active_lines = 0;
  std::array<uint32_t, kPortCount> m_seen_active{};
  std::array<uint32_t, kPortCount> m_off_since{};
};

}  // namespace tf
