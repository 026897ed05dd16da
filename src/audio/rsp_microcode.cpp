#include "src/audio/rsp_microcode.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "rsp.nv/aspMain.h"
#include "src/shared/log.h"

namespace tf {

namespace {
// Audio tasks still to trace; read from the environment once per process.
std::atomic<int>& trace_countdown() {
  static std::atomic<int> countdown{std::getenv("TF_TRACE") ? 5 : 0};
  return countdown;
}
}  // namespace

rt::RspUcodeFunc* pick_rsp_microcode(const uint8_t* task) {
  const uint32_t type = guest::os::task_word(task, guest::os::Task::type);
  if (type != guest::os::kTaskAudio) {
    fprintf(stderr, "Unknown RSP task type: %u\n", type);
    return nullptr;
  }
  std::atomic<int>& countdown = trace_countdown();
  int left = countdown.load();
  while (left > 0 && !countdown.compare_exchange_weak(left, left - 1)) {
  }
  if (left > 0) log_line(LogTag::tf, "audio task");
  return rsp::aspMain;
}

}  // namespace tf
