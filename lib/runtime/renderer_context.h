// The runtime's renderer interface. The port implements it (its RT64Context);
// the graphics thread constructs one through the start configuration's
// factory and drives it. The order of the virtual functions is part of the
// interface.
#pragma once

#include <cstdint>

#include "lib/runtime/graphics_config.h"

namespace rt {

// Result of a renderer's set-up: 0 success, 1 dynamic libraries missing,
// 2 API not supported, 3 API failed to initialise, 4 no compatible device;
// the renderer may report other values, which the runtime does not know.
using SetupResult = int32_t;

class RendererContext {
 public:
  virtual ~RendererContext() = default;                            // slot 0
  virtual bool is_valid() = 0;                                     // slot 1
  SetupResult get_setup_result() const { return m_setup_result; }  // slot 2 (base field)
  int32_t get_chosen_api() const { return m_chosen_api; }          // slot 3 (base field)
  virtual bool update_config(const GraphicsConfig& old_config, const GraphicsConfig& new_config) = 0;  // 4
  virtual void enable_instant_present() = 0;                                                           // slot 5
  virtual void submit_display_list(const uint8_t* task) = 0;  // slot 6: the 64-byte OSTask (host copy)
  virtual void run_dummy_workload(uint32_t fixed_ops) = 0;    // slot 7
  virtual void update_screen() = 0;                           // slot 8
  virtual void shutdown() = 0;                                // slot 9
  virtual uint32_t get_display_refresh_rate() = 0;            // slot 10
  virtual float get_resolution_scale() = 0;                   // slot 11

 protected:
  SetupResult m_setup_result = 0;
  int32_t m_chosen_api = 0;  // graphics API the renderer chose: 0 auto, 1 D3D12, 2 Vulkan, 3 Metal
};

// The window the runtime created through the start configuration's
// create_window callback, handed to the renderer factory.
struct WindowHandle {
  void* window = nullptr;  // the port's window (an SDL_Window* here)
  int32_t thread_id = -1;  // thread that owns the window
};

}  // namespace rt
