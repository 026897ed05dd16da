// Offers: a renderer context that paces frames for tests from the runtime's start to frames.
//
// It holds every display list for a set number of retraces (counted by the
// test) before the graphics thread reports the task done, and records what
// it was given.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "tools/dlkit/dl.h"
#include "lib/runtime/instance.h"
#include "lib/runtime/renderer_context.h"

namespace kerneltest {

struct PacedTask {
  int tick;                      // the test's retrace count when the task reached the renderer
  uint32_t task[16];             // the OSTask words
  std::vector<dlkit::Cmd> list;  // its display list up to G_ENDDL
};

class PacedRenderer {
 public:
  // Retraces a task is held, for tasks that arrive from now on.
  void set_delay(int retraces);
  // The test's next retrace: tasks that are due now go.
  void advance();
  // Lets every task go at once from now on (before the runtime stops).
  void release_all();
  // A task is held and not yet due: the graphics thread waits on purpose.
  bool holding();
  std::vector<PacedTask> tasks();

  // The renderer context's side (graphics thread).
  void submit(uint8_t* rdram, const uint8_t* task);

 private:
  std::mutex m_mutex;  // guards what follows; the graphics thread waits on m_cv
  std::condition_variable m_cv;
  int m_delay = 1, m_tick = 0, m_due = -1;  // m_due: the held task's release tick, -1 none
  bool m_released = false;
  std::vector<PacedTask> m_tasks;
};

// The renderer the next context uses (a factory has no closure).
extern PacedRenderer* g_paced_renderer;
rt::RendererContext* make_paced_renderer(uint8_t* rdram, rt::WindowHandle window, bool developer_mode);

// Waits until no guest thread runs, no host message waits and the graphics
// and SP task threads are idle, or the graphics thread is only held by the
// renderer.
bool settle(rt::Runtime& runtime, PacedRenderer& renderer);

}  // namespace kerneltest
