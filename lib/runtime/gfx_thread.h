// The graphics thread: owns the renderer context and runs, one at a time,
// graphics tasks, screen updates, configuration changes and dummy workloads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "lib/runtime/graphics_config.h"
#include "lib/runtime/renderer_context.h"
#include "lib/runtime/rsp.h"
#include "lib/runtime/vi.h"

namespace rt {

class Runtime;

class GfxThread {
 public:
  enum class Setup : uint8_t { not_started, pending, valid, failed };

  explicit GfxThread(Runtime& rt) : m_rt(rt) {}
  ~GfxThread() { stop(); }
  GfxThread(const GfxThread&) = delete;
  GfxThread& operator=(const GfxThread&) = delete;

  void start(uint8_t* rdram, WindowHandle window);
  // Shuts the context down and joins the thread.
  void stop();

  void submit_task(const uint8_t task[guest::os::Task::size]);
  void screen_update(const ViRegisters& regs);
  void dummy_workload(uint32_t fixed_ops);
  // Before the graphics thread takes actions this sets the current record
  // directly (so the context's constructor sees it); afterwards it is queued.
  void set_config(const GraphicsConfig& config);
  GraphicsConfig config();

  Setup setup() const { return m_setup.load(); }
  SetupResult setup_result() const { return m_setup_result.load(); }
  int32_t chosen_api() const { return m_chosen_api.load(); }
  uint32_t display_refresh_rate() const { return m_refresh_rate.load(); }
  float resolution_scale() const { return m_resolution_scale.load(); }

  // The VI register block the renderer reads (refreshed before each screen update).
  uint32_t* vi_block() { return m_vi_block; }
  // The context is made (or failed) and no action waits or runs.
  bool idle() const { return m_setup.load() != Setup::pending && m_pending.load() == 0; }

  // Screen updates that may wait at once. A renderer whose present takes
  // longer than a retrace would otherwise gather them without end, and every
  // graphics task would wait behind the backlog; past this many a retrace
  // only gives the waiting ones its registers.
  static constexpr int kMaxWaitingScreens = 3;

 private:
  struct Action {
    enum class Kind : uint8_t { sp_task, screen_update, update_config, dummy_workload, stop } kind;
    uint8_t task[guest::os::Task::size];
    ViRegisters vi;
    GraphicsConfig config;
    uint32_t ops;
    bool overtaken = false;  // a graphics task that a screen update went ahead of
  };

  void post(const Action& a);
  Action take();
  void run(uint8_t* rdram, WindowHandle window);
  RendererContext* create_context(uint8_t* rdram, WindowHandle window);
  void handle(RendererContext* ctx, const Action& a);

  Runtime& m_rt;
  std::thread m_thread;
  std::mutex m_actions_mutex;  // guards m_actions and m_waiting_screens
  std::condition_variable m_actions_cv;
  // In the order they were posted, from any thread, but for a screen update
  // that goes ahead of a waiting graphics task (post).
  std::deque<Action> m_actions;
  int m_waiting_screens = 0;      // screen updates in m_actions
  std::atomic<int> m_pending{0};  // actions posted and not yet finished

  std::mutex m_config_mutex;  // guards m_config and m_accepting
  GraphicsConfig m_config;
  bool m_accepting = false;  // the thread takes configuration updates

  std::atomic<Setup> m_setup{Setup::not_started};
  std::atomic<SetupResult> m_setup_result{0};
  std::atomic<int32_t> m_chosen_api{0};
  std::atomic<uint32_t> m_refresh_rate{0};
  std::atomic<float> m_resolution_scale{1.0f};
  uint32_t m_vi_block[vi_reg::count] = {};  // written by the graphics thread; the renderer reads it freely
};

}  // namespace rt
