#include "src/audio/rsp_microcode.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rsp.nv/aspMain.h"

namespace tf {

namespace {
// Audio tasks still to trace; read from the environment once per process.
std::atomic<int>& trace_countdown() {
  static std::atomic<int> countdown{std::getenv("TF_TRACE") ? 5 : 0};
  return countdown;
}
}  // namespace

rt::RspUcodeFunc* pick_rsp_microcode(const uint8_t* task) {
  uint32_t type;
  std::memcpy(&type, task + rt::ostask::type, sizeof type);  // host copy: words in host order
  if (type != rt::kTaskAudio) {
    fprintf(stderr, "Unknown RSP task type: %u\n", type);
    return nullptr;
  }
  std::atomic<int>& countdown = trace_countdown();
  int left = countdown.load();
  while (left > 0 && !countdown.compare_exchange_weak(left, left - 1)) {
  }
  if (left > 0) fprintf(stderr, "[tf] audio task\n");
  return rsp::aspMain;
}

}  // namespace tf
