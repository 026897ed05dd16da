// The runtime's renderer context on the renderer kit: configures the kit from
// the port's settings alone, installs the device-lost reporter, lets the
// display-list tools patch and trace each list, and keeps the last graphics
// task so that the settings menu can be redrawn while the game is held.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "src/renderer/context_services.h"
#include "lib/renderer/rt64.h"
#include "lib/runtime/renderer_context.h"

namespace tf::renderer {

// The context's environment switches.
struct ContextSwitches {
  bool no_backdrop_widen = false;  // TF_NO_BACKDROP_WIDEN exists
  uint64_t dl_rects_ms = 0;        // TF_DL_RECTS: trace the rectangles once, this long after the first list
  int32_t task_traces = 0;         // 20 when TF_TRACE exists
  bool trace_dl = false;           // TF_TRACE_DL exists: trace each traced task's list
  bool color_image_scan = false;   // TF_RING_DUMP, TF_TRACE or TF_MENU_DEBUG exists
  bool menu_debug = false;         // TF_MENU_DEBUG exists
  int32_t menu_gate = 4;           // TF_MENU_GATE: screen updates after a list before the menu is redrawn
  bool menu_no_origin = false;     // TF_MENU_NO_ORIGIN exists

  // From the environment now.
  static ContextSwitches from_environment();
};

// The renderer's part of the Port: the services the context reaches out
// through, and its switches, read when the Port is made.
struct RendererState {
  explicit RendererState(Port& port) : switches(ContextSwitches::from_environment()), services(port) {}
  const ContextSwitches switches;
  ContextServices services;
};

class RT64Context final : public rt::RendererContext {
 public:
  static constexpr uint32_t kAddressMask = 0x3FFFFFF;

  RT64Context(uint8_t* rdram, rt::WindowHandle window, bool developer_mode, ContextServices& services,
              const ContextSwitches& switches);
  ~RT64Context() override;

  bool is_valid() override { return m_app != nullptr; }
  bool update_config(const rt::GraphicsConfig& old_config, const rt::GraphicsConfig& new_config) override;
  void enable_instant_present() override;
  void submit_display_list(const uint8_t* task) override;
  void run_dummy_workload(uint32_t) override {}
  void update_screen() override;
  void shutdown() override;
  uint32_t get_display_refresh_rate() override;
  float get_resolution_scale() override;

  RT64::Application* application() { return m_app.get(); }
  uint32_t msaa_support_mask() const { return m_msaa_support_mask; }
  bool kept_task_valid() const { return m_kept_task_valid; }
  const uint8_t* kept_task() const { return m_kept_task; }
  uint32_t last_color_image() const { return m_last_color_image; }
  int32_t screens_since_list() const { return m_screens_since_list; }

 private:
  void check_setup_result(RT64::Application::SetupResult result);
  void run_list(uint32_t ucode, uint32_t ucode_data, uint32_t dl);

  uint8_t* m_rdram;
  ContextServices& m_services;
  const ContextSwitches m_switches;
  // The console state the kit may read but that nothing here drives: all
  // zero. Before the kit's application, which keeps pointers to them.
  uint8_t m_rom_header_stub[64] = {};
  uint8_t m_dmem_stub[0x1000] = {};
  uint8_t m_imem_stub[0x1000] = {};
  uint32_t m_rcp_stub_registers[9] = {};
  std::unique_ptr<RT64::Application> m_app;

  // Graphics thread only.
  uint32_t m_msaa_support_mask = 1;
  uint8_t m_kept_task[64] = {};
  bool m_kept_task_valid = false;
  int32_t m_screens_since_list = 0;
  uint32_t m_last_color_image = 0;
  int32_t m_task_traces_left;
  std::optional<uint64_t> m_first_list_ns;
  bool m_rects_traced = false;
  int32_t m_menu_debug_lines = 0;
  int32_t m_skip_lines = 0;
};

// The runtime's create_render_context callback: a context on the process's
// Port's services and switches.
rt::RendererContext* create_rt64_context(uint8_t* rdram, rt::WindowHandle window, bool developer_mode);

// The colour image a top-level list last sets before its end (0: none, or
// not a list in the game's 8 MiB); calls are not followed.
uint32_t scan_color_image(const uint8_t* rdram, uint32_t dl);

// For the thread that owns the window, once per main-loop pass right after
// the per-frame host update: presents the newest picture.
void present_on_window_thread();

}  // namespace tf::renderer
