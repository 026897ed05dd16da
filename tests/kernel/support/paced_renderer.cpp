/*
 * Holds the graphics thread inside submit until the test has counted enough retraces, so a test
 * decides when a frame finishes. The runtime gets a PacedContext from make_paced_renderer, whose
 * submit_display_list passes each task to the shared PacedRenderer. The test's advance or
 * release_all then wakes the waiting submit, and settle treats a held task as rest.
 */
#include "tests/kernel/support/paced_renderer.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace kerneltest {

PacedRenderer* g_paced_renderer = nullptr;

void PacedRenderer::set_delay(int retraces) {
  std::lock_guard lk(m_mutex);
  m_delay = retraces;
}

void PacedRenderer::advance() {
  std::lock_guard lk(m_mutex);
  m_tick++;
  m_cv.notify_all();
}

void PacedRenderer::release_all() {
  std::lock_guard lk(m_mutex);
  m_released = true;
  m_cv.notify_all();
}

bool PacedRenderer::holding() {
  std::lock_guard lk(m_mutex);
  return m_due >= 0 && m_tick < m_due && !m_released;
}

std::vector<PacedTask> PacedRenderer::tasks() {
  std::lock_guard lk(m_mutex);
  return m_tasks;
}

// The wait gives up m_mutex, so advance, holding and tasks can run meanwhile. With m_tick 4 and
// m_delay 2 the task is due at 6 and goes on the second advance; a delay of 0 does not wait.
void PacedRenderer::submit(uint8_t* rdram, const uint8_t* task) {
  PacedTask t{};
  std::memcpy(t.task, task, sizeof t.task);  // the host copy keeps the guest's word layout
  t.list = dlkit::read(rdram, t.task[guest::os::Task::data_ptr.off / 4], 0, 4096);
  std::unique_lock lk(m_mutex);
  t.tick = m_tick;
  m_tasks.push_back(std::move(t));
  m_due = m_tick + m_delay;
  m_cv.wait(lk, [&] { return m_released || m_tick >= m_due; });
  m_due = -1;
}

namespace {

class PacedContext : public rt::RendererContext {
 public:
  PacedContext(PacedRenderer& r, uint8_t* rdram) : m_r(r), m_rdram(rdram) {}
  bool is_valid() override { return true; }
  bool update_config(const rt::GraphicsConfig&, const rt::GraphicsConfig&) override { return true; }
  void enable_instant_present() override {}
  void submit_display_list(const uint8_t* task) override { m_r.submit(m_rdram, task); }
  void run_dummy_workload(uint32_t) override {}
  void update_screen() override {}
  void shutdown() override {}
  uint32_t get_display_refresh_rate() override { return 60; }
  float get_resolution_scale() override { return 1.0f; }

 private:
  PacedRenderer& m_r;
  uint8_t* m_rdram;
};

}  // namespace

// g_paced_renderer must be set before this runs and must outlive the context, which keeps a
// reference to it.
rt::RendererContext* make_paced_renderer(uint8_t* rdram, rt::WindowHandle, bool) {
  return new PacedContext(*g_paced_renderer, rdram);
}

bool settle(rt::Runtime& runtime, PacedRenderer& renderer) {
  // The scheduler is asked twice because a thread may wake while the others are checked.
  auto quiet = [&] {
    return runtime.scheduler().quiet() && runtime.sp().idle() && (runtime.gfx().idle() || renderer.holding()) &&
           runtime.scheduler().quiet();
  };
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int stable = 0; std::chrono::steady_clock::now() < give_up;) {
    stable = quiet() ? stable + 1 : 0;
    // Three quiet polls in a row are needed; one busy poll restarts the count.
    if (stable == 3) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return false;
}

}  // namespace kerneltest
