// A renderer context for tests: counts what the graphics thread asks of it
// and can hold a display list back until the test lets it go.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "lib/runtime/renderer_context.h"

namespace tftest {

struct FakeRendererState {
  // Set before the context is made.
  bool valid = true;
  rt::SetupResult setup_result = 0;
  int32_t chosen_api = 2;
  bool accept_updates = true;

  // Written on the graphics thread.
  rt::GraphicsConfig config_at_construction;
  bool developer_mode = false;
  std::vector<std::pair<rt::GraphicsConfig, rt::GraphicsConfig>> updates;
  std::atomic<int> lists{0}, screens{0}, workloads{0};
  std::atomic<bool> shut_down{false}, destroyed{false};
  std::atomic<uint32_t> origin_at_screen{0};  // the VI block's origin seen by update_screen
  std::atomic<int> screens_before_list{-1};   // screens when the last list was submitted

  // A closed gate holds submit_display_list until it opens; a closed screen
  // gate holds update_screen (a present slower than the retraces).
  std::mutex gate_mutex;
  std::condition_variable gate_cv;
  bool gate_closed = false, screen_gate_closed = false;
  int screen_passes = 0;  // updates let through the closed screen gate, one each
  std::atomic<bool> in_submit{false}, in_screen{false};
  void let_one_screen_through() {
    std::lock_guard lk(gate_mutex);
    screen_passes++;
    gate_cv.notify_all();
  }
  void open_gate() {
    std::lock_guard lk(gate_mutex);
    gate_closed = false;
    screen_gate_closed = false;
    gate_cv.notify_all();
  }
};

// The state the next context uses (tests set it; a factory has no closure).
extern FakeRendererState* g_fake_renderer;

rt::RendererContext* make_fake_renderer(uint8_t* rdram, rt::WindowHandle window, bool developer_mode);

}  // namespace tftest
