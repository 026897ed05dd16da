/*
 * Connects the renderer to the port, the menu overlay, the runtime and the display-list tools,
 * mostly by passing calls on. The port pointer and each overlay function may be absent; the call
 * then does nothing or returns 0 or false, so a default-constructed object can be used as it is.
 */
#include "src/renderer/context_services.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "src/diag/device_lost.h"
#include "src/host/coverage.h"
#include "src/diag/diag_state.h"
#include "lib/runtime/runtime.h"
#include "src/shared/port.h"

namespace tf::renderer {

ContextServices::ContextServices(Port& port) : m_port(&port), m_tracer(stderr, port.switches.dl_geometry) {}

void ContextServices::widen_backdrops(uint8_t* rdram, uint32_t dl, float factor) { m_widener.widen(rdram, dl, factor); }
void ContextServices::trace_display_rects(const uint8_t* rdram, uint32_t dl) { m_tracer.trace_rects(rdram, dl, 0); }
void ContextServices::trace_gfx_task(const uint8_t* rdram, const uint8_t* task, bool with_list) {
  m_tracer.trace_task(rdram, task, with_list);
}
void ContextServices::draw_settings_menu(uint8_t* rdram, uint32_t dl) {
  if (m_menu.draw) m_menu.draw(rdram, dl);
}
// Returns 0 when the overlay has no such function, so a caller can't tell that from an overlay
// that returns 0.
uint32_t ContextServices::menu_last_drawn_image() { return m_menu.last_drawn_image ? m_menu.last_drawn_image() : 0; }
bool ContextServices::settings_menu_is_open() { return m_menu.is_open && m_menu.is_open(); }
bool ContextServices::game_hold_flag() { return rt::game_hold_flag.load(); }
bool ContextServices::menu_redraw_begin() { return m_menu.redraw_begin && m_menu.redraw_begin(); }
void ContextServices::menu_redraw_release() {
  if (m_menu.redraw_release) m_menu.redraw_release();
}
void ContextServices::ring_log_event(const char* what, uint32_t a, uint32_t b, uint32_t c) {
  if (m_port && m_port->diag) m_port->diag->ring.record(what, a, b, c);
}
float ContextServices::expand_aspect_ratio() { return m_port ? m_port->expand_aspect_ratio.load() : 0.0f; }
uint64_t ContextServices::monotonic_ns() {
  // The steady clock does not jump when the system time is set. Its starting point is arbitrary,
  // so only differences between two readings mean something.
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}
uint32_t* ContextServices::vi_registers() { return rt::get_vi_registers(); }
rt::GraphicsConfig ContextServices::graphics_config() { return rt::get_graphics_config(); }
RT64::DeviceLostHook ContextServices::device_lost_reporter() { return &tf::report_device_lost; }
void ContextServices::exit_process(int status) {
  // _Exit flushes no streams and runs no exit handlers, so buffered output and coverage data must
  // be written before it.
  fflush(nullptr);
  host::write_coverage_data();
  std::_Exit(status);
}

}  // namespace tf::renderer
