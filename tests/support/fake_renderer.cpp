/*
 * Stands in for a real renderer and records what is asked of it in a state block shared with the
 * test, which reads and steers it while the graphics thread runs. Display lists and screen updates
 * can each be held at a gate in that state, and both gates share one mutex and condition variable.
 */
#include "tests/support/fake_renderer.h"

#include "lib/runtime/runtime.h"

namespace tftest {

FakeRendererState* g_fake_renderer = nullptr;

namespace {

class FakeRenderer : public rt::RendererContext {
 public:
  explicit FakeRenderer(FakeRendererState& s, bool developer_mode) : m_s(s) {
    m_s.config_at_construction = rt::get_graphics_config();
    m_s.developer_mode = developer_mode;
    m_setup_result = s.valid ? 0 : s.setup_result;
    m_chosen_api = s.chosen_api;
  }
  // Writes to the state, so the state has to outlive the renderer.
  ~FakeRenderer() override { m_s.destroyed.store(true); }
  bool is_valid() override { return m_s.valid; }
  bool update_config(const rt::GraphicsConfig& old_config, const rt::GraphicsConfig& new_config) override {
    m_s.updates.emplace_back(old_config, new_config);
    return m_s.accept_updates;
  }
  void enable_instant_present() override {}
  void submit_display_list(const uint8_t*) override {
    // Raised before the wait, so that a test can see a list being held at the closed gate.
    m_s.in_submit.store(true);
    std::unique_lock lk(m_s.gate_mutex);
    m_s.gate_cv.wait(lk, [&] { return !m_s.gate_closed; });
    m_s.screens_before_list.store(m_s.screens.load());
    m_s.lists.fetch_add(1);
    m_s.in_submit.store(false);
  }
  void run_dummy_workload(uint32_t) override { m_s.workloads.fetch_add(1); }
  void update_screen() override {
    {
      m_s.in_screen.store(true);
      std::unique_lock lk(m_s.gate_mutex);
      // A pass is used up only while the gate is closed: with two passes, two updates go through
      // and the third waits.
      m_s.gate_cv.wait(lk, [&] { return !m_s.screen_gate_closed || m_s.screen_passes > 0; });
      if (m_s.screen_gate_closed) m_s.screen_passes--;
    }
    m_s.origin_at_screen.store(rt::get_vi_registers()[1]);
    m_s.screens.fetch_add(1);
    m_s.in_screen.store(false);
  }
  void shutdown() override { m_s.shut_down.store(true); }
  uint32_t get_display_refresh_rate() override { return 144; }
  float get_resolution_scale() override { return 3.0f; }

 private:
  FakeRendererState& m_s;
};

}  // namespace

rt::RendererContext* make_fake_renderer(uint8_t*, rt::WindowHandle, bool developer_mode) {
  return new FakeRenderer(*g_fake_renderer, developer_mode);
}

}  // namespace tftest
