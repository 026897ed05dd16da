#include "lib/runtime/gfx_thread.h"

#include <algorithm>
#include <cstring>

#include "src/host/thread_name.h"
#include "lib/runtime/instance.h"
#include "lib/runtime/port/ring_events.h"
#include "lib/runtime/port/thread_start.h"

namespace rt {

void GfxThread::start(uint8_t* rdram, WindowHandle window) {
  if (m_thread.joinable()) return;
  m_setup.store(Setup::pending);
  m_thread = std::thread(&GfxThread::run, this, rdram, window);
}

void GfxThread::stop() {
  if (!m_thread.joinable()) return;
  Action a{};
  a.kind = Action::Kind::stop;
  post(a);
  m_thread.join();
  std::lock_guard lk(m_config_mutex);
  m_accepting = false;
}

void GfxThread::post(const Action& a) {
  {
    std::lock_guard lk(m_actions_mutex);
    auto at = m_actions.end();
    if (a.kind == Action::Kind::screen_update) {
      // The waiting updates take the newest registers: older ones would show
      // a picture the VI has left.
      for (Action& waiting : m_actions) {
        if (waiting.kind == Action::Kind::screen_update) waiting.vi = a.vi;
      }
      if (m_waiting_screens >= kMaxWaitingScreens) return;
      m_waiting_screens++;
      // Ahead of the first waiting graphics task when no update is: the game
      // swaps to a frame only once its task is done, so that task draws a
      // later frame. Behind a renderer slower than the game the newest
      // finished frame is then shown as soon as the thread is free, not only
      // after the next frame is drawn too. Once per task, or presents slower
      // than the retraces would keep it from ever being drawn.
      auto task = std::find_if(m_actions.begin(), m_actions.end(),
                               [](const Action& waiting) { return waiting.kind == Action::Kind::sp_task; });
      const bool update_ahead = std::any_of(
          m_actions.begin(), task, [](const Action& waiting) { return waiting.kind == Action::Kind::screen_update; });
      if (task != m_actions.end() && !task->overtaken && !update_ahead) {
        task->overtaken = true;
        at = task;
      }
    }
    m_pending.fetch_add(1);
    m_actions.insert(at, a);
  }
  m_actions_cv.notify_one();
}

GfxThread::Action GfxThread::take() {
  std::unique_lock lk(m_actions_mutex);
  m_actions_cv.wait(lk, [&] { return !m_actions.empty(); });
  Action a = m_actions.front();
  m_actions.pop_front();
  if (a.kind == Action::Kind::screen_update) m_waiting_screens--;
  return a;
}

void GfxThread::submit_task(const uint8_t task[guest::os::Task::size]) {
  Action a{};
  a.kind = Action::Kind::sp_task;
  std::memcpy(a.task, task, guest::os::Task::size);
  post(a);
}

void GfxThread::screen_update(const ViRegisters& regs) {
  Action a{};
  a.kind = Action::Kind::screen_update;
  a.vi = regs;
  post(a);
}

void GfxThread::dummy_workload(uint32_t fixed_ops) {
  Action a{};
  a.kind = Action::Kind::dummy_workload;
  a.ops = fixed_ops;
  post(a);
}

void GfxThread::set_config(const GraphicsConfig& config) {
  {
    std::lock_guard lk(m_config_mutex);
    // decision: before the graphics thread takes actions the record becomes
    // current at once, so the context's constructor reads the start-up one.
    if (!m_accepting) {
      m_config = config;
      return;
    }
  }
  Action a{};
  a.kind = Action::Kind::update_config;
  a.config = config;
  post(a);
}

GraphicsConfig GfxThread::config() {
  std::lock_guard lk(m_config_mutex);
  return m_config;
}

RendererContext* GfxThread::create_context(uint8_t* rdram, WindowHandle window) {
  auto factory = m_rt.config().renderer.create_render_context;
  if (!factory) return nullptr;  // no renderer: tasks and screen updates complete without drawing
  RendererContext* ctx = factory(rdram, window, config().developer_mode);
  if (!ctx) {
    m_setup_result.store(-1);
    m_setup.store(Setup::failed);
    return nullptr;
  }
  m_chosen_api.store(ctx->get_chosen_api());
  if (!ctx->is_valid()) {
    m_setup_result.store(ctx->get_setup_result());
    m_setup.store(Setup::failed);
    delete ctx;
    return nullptr;
  }
  return ctx;
}

void GfxThread::run(uint8_t* rdram, WindowHandle window) {
  host::set_thread_name("Gfx Thread");
  port::run_thread_start_hook();
  RendererContext* ctx = create_context(rdram, window);
  {
    std::lock_guard lk(m_config_mutex);
    m_accepting = true;
  }
  if (m_setup.load() != Setup::failed) {
    m_setup.store(Setup::valid);
    if (auto cb = m_rt.config().events.gfx_init_callback) cb();
  }
  // A failed set-up keeps serving actions without a renderer until the main
  // thread has reported it and ended the program.
  for (;;) {
    const Action a = take();
    if (a.kind == Action::Kind::stop) break;
    handle(ctx, a);
    m_pending.fetch_sub(1);
  }
  if (ctx) {
    ctx->shutdown();
    delete ctx;
  }
  m_pending.fetch_sub(1);
}

void GfxThread::handle(RendererContext* ctx, const Action& a) {
  switch (a.kind) {
    case Action::Kind::sp_task:
      if (ctx) ctx->submit_display_list(a.task);
      // Only now: the game rewrites the list's data once it learns the task is done.
      m_rt.post_event(event::sp, MessageKind::rsp);
      m_rt.post_event(event::dp, MessageKind::dp);
      break;
    case Action::Kind::screen_update:
      std::memcpy(m_vi_block, a.vi.r, sizeof m_vi_block);
      port::ring_event(m_rt, "screen update origin", a.vi.r[vi_reg::origin]);
      if (ctx) {
        ctx->update_screen();
        m_refresh_rate.store(ctx->get_display_refresh_rate());
        m_resolution_scale.store(ctx->get_resolution_scale());
      }
      break;
    case Action::Kind::update_config: {
      GraphicsConfig old = config();
      if (!ctx || ctx->update_config(old, a.config)) {
        std::lock_guard lk(m_config_mutex);
        m_config = a.config;
      }
      break;
    }
    case Action::Kind::dummy_workload:
      if (ctx) ctx->run_dummy_workload(a.ops);
      break;
    case Action::Kind::stop: break;
  }
}

}  // namespace rt
