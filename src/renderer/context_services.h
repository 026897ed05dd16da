// Everything the renderer context reaches outside itself and the kit. The
// defaults are the port's own functions; tests derive and record or fake.
#pragma once

#include <cstdint>
#include <functional>

#include "lib/renderer/port/port_changes.h"
#include "lib/runtime/graphics_config.h"
#include "src/renderer/backdrop_widen.h"
#include "src/renderer/dl_trace.h"

namespace tf {
struct Port;
}

namespace tf::renderer {

// The settings menu and the game hold sit above the renderer in the port's
// order, so their functions reach the services through this table; start-up
// hands it over before the runtime starts. Without it the menu stays closed
// and draws nothing.
struct MenuOverlay {
  std::function<void(uint8_t* rdram, uint32_t dl)> draw;
  std::function<uint32_t()> last_drawn_image;
  std::function<bool()> is_open;
  std::function<bool()> redraw_begin;
  std::function<void()> redraw_release;
};

class ContextServices {
 public:
  // The display-list tools alone: no wide picture, no menu.
  ContextServices() = default;
  // The port's: the Port's picture values and developer switches.
  explicit ContextServices(Port& port);
  virtual ~ContextServices() = default;

  // Display-list tools run before the kit sees a list.
  virtual void widen_backdrops(uint8_t* rdram, uint32_t dl, float factor);
  virtual void trace_display_rects(const uint8_t* rdram, uint32_t dl);
  virtual void trace_gfx_task(const uint8_t* rdram, const uint8_t* task, bool with_list);

  // Settings menu and game hold: the overlay's functions.
  virtual void draw_settings_menu(uint8_t* rdram, uint32_t dl);
  virtual uint32_t menu_last_drawn_image();
  virtual bool settings_menu_is_open();
  virtual bool game_hold_flag();
  virtual bool menu_redraw_begin();
  virtual void menu_redraw_release();

  // Into the Port's debug ring; nowhere without a Port.
  virtual void ring_log_event(const char* what, uint32_t a, uint32_t b, uint32_t c);
  virtual float expand_aspect_ratio();
  virtual uint64_t monotonic_ns();
  // The runtime's 14 VI registers and its current graphics configuration.
  virtual uint32_t* vi_registers();
  virtual rt::GraphicsConfig graphics_config();
  // What the kit calls when the device is lost.
  virtual RT64::DeviceLostHook device_lost_reporter();
  // Ends the process after an unknown set-up result or graphics API.
  [[noreturn]] virtual void exit_process(int status);

  // Before the graphics thread starts.
  void use_menu_overlay(MenuOverlay overlay) { m_menu = std::move(overlay); }

 private:
  Port* m_port = nullptr;
  MenuOverlay m_menu{};
  // Graphics thread only.
  BackdropWidener m_widener;
  DisplayListTracer m_tracer{stderr, false};
};

}  // namespace tf::renderer
