// TF_PAD_SCRIPT_FILE and TF_PAD_SCRIPT: console buttons and stick pushes for
// the first controller at given times, in milliseconds, controller reads
// ("#") or game frames ("!"). Run by the controller read of port 0 on the
// game's scheduler thread (under pad_mutex), before the automations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tf {

struct PadScriptStep {
  uint32_t time;     // in the step's unit
  uint16_t buttons;  // console button bits
  float x, y;
  uint8_t by_reads;   // "#": time counts port-1 reads
  uint8_t by_frames;  // "!": time counts graphics tasks started
  uint8_t absolute;   // 1 sets the stick, 0 adds to it
};

// The names of the console buttons as the script and the recorder write
// them, in the controller's button order.
inline constexpr const char* kPadButtonNames[14] = {"A",  "B",  "Z",  "START", "L",  "R",  "CU",
                                                    "CD", "CL", "CR", "DU",    "DD", "DL", "DR"};

// Steps in text order; malformed steps (a time that does not fit in 32 bits
// among them) and unknown names are skipped.
std::vector<PadScriptStep> parse_pad_script(const std::string& text);
// The script text: the file's lines (comments cut, each followed by ";"),
// then the inline text. Prints the file's line when a file is named; a file
// that is no regular file or larger than the limit is not read (said once).
inline constexpr size_t kPadScriptFileLimit = size_t{16} << 20;
std::string load_pad_script_text(const char* file_path, const char* inline_text);

class PadScript {
 public:
  static constexpr uint32_t kLineLimit = 400;

  explicit PadScript(std::vector<PadScriptStep> steps) : m_steps(std::move(steps)) {}

  // Adds the current step to the controller state: now in ms, reads the
  // port-1 read count, frames the graphics task count.
  void run(uint32_t now_ms, uint32_t reads, uint32_t frames, uint16_t& buttons, float& x, float& y);

 private:
  std::vector<PadScriptStep> m_steps;
  bool m_started = false;
  uint32_t m_start_ms = 0;
  int64_t m_previous = -1;  // index of the last call's step, -1 none
  uint32_t m_lines = 0;
};

}  // namespace tf
