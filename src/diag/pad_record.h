// TF_PAD_RECORD: every change of the first controller's state as a pad-script
// line timed in game frames, so that a recording replays with
// TF_PAD_SCRIPT_FILE. Run by the controller read of port 0 on the game's
// scheduler thread (under pad_mutex), after the automations.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tf {

class PadRecorder {
 public:
  // Creates or empties the file and writes its header line; a file that
  // cannot be created (or is no regular file) leaves the recorder off, with
  // one line that says why.
  explicit PadRecorder(const char* path);
  ~PadRecorder();
  PadRecorder(const PadRecorder&) = delete;
  PadRecorder& operator=(const PadRecorder&) = delete;

  bool is_on() const { return m_file != nullptr; }
  // frames is the graphics task count at this read.
  void record(uint32_t frames, uint16_t buttons, float x, float y);

 private:
  std::FILE* m_file = nullptr;
  // Values no read can give (the stick's hundredths lie in -100..100), so
  // the first read is always written.
  uint32_t m_last_buttons = 0x10000;
  long m_last_x = 1000, m_last_y = 1000;
};

// The step text of the recorder's line (without its time and line end):
// the set buttons' names joined by "+", "-" for none.
std::string pad_button_names(uint16_t buttons);

}  // namespace tf
