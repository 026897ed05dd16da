/*
 * Chooses the microcode for a task by its type word: audio gets aspMain, anything else is reported
 * on stderr and gets none.
 */
#include "src/audio/rsp_microcode.h"

#include <atomic>
#include <cstdio>

#include "rsp.nv/aspMain.h"
#include "src/audio/audio_output.h"
#include "src/shared/log.h"
#include "src/shared/port.h"

namespace tf {

rt::RspUcodeFunc* pick_rsp_microcode(const uint8_t* task) {
  const uint32_t type = guest::os::task_word(task, guest::os::Task::type);
  if (type != guest::os::kTaskAudio) {
    fprintf(stderr, "Unknown RSP task type: %u\n", type);
    return nullptr;
  }
  // A runtime callback: the Port is the process's.
  std::atomic<int>& countdown = process_port().audio->task_traces_left;
  int left = countdown.load();
  // A failed exchange reloads left, so callers racing here each take a different count and never
  // push it below zero.
  while (left > 0 && !countdown.compare_exchange_weak(left, left - 1)) {
  }
  if (left > 0) log_line(LogTag::tf, "audio task");
  return rsp::aspMain;
}

}  // namespace tf
