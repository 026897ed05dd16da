#include "src/diag/pad_record.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "src/diag/pad_script.h"
#include "src/host/files.h"
#include "src/settings/bindings.h"
#include "src/shared/log.h"

namespace tf {

namespace {

// Hundredths of the stick value clamped to -1..1, halves away from zero. The
// runtime gives the game a centred stick for NaN, and so does the recording.
long stick_hundredths(float v) { return std::isnan(v) ? 0 : std::lround(std::clamp(v, -1.0f, 1.0f) * 100.0f); }

}  // namespace

std::string pad_button_names(uint16_t buttons) {
  std::string names;
  for (int i = 0; i < kConsoleButtonCount; i++) {
    if (!(buttons & kConsoleActions[i].mask)) continue;
    if (!names.empty()) names += '+';
    names += kPadButtonNames[i];
  }
  return names.empty() ? "-" : names;
}

PadRecorder::PadRecorder(const char* path) {
  if (!path) return;
  // Only a regular file, opened without blocking: a FIFO would stop the game.
  int fd = -1;
  int e = host::create_or_truncate(path, fd);
  if (e == 0 && !(m_file = fdopen(fd, "wb"))) {
    e = errno;
    host::close_file(fd);
  }
  if (e != 0) {
    log_line(LogTag::tf, "could not create the pad recording %s (%s); nothing is recorded", path,
             host::is_special_file_error(e) ? "it is not a regular file" : std::strerror(e));
    return;
  }
  // Lines end in CR LF on every host, so recordings read the same everywhere.
  std::fputs("// Tumbleford: Recompiled pad recording. Replay: TF_PAD_SCRIPT_FILE=<this file>\r\n", m_file);
  std::fflush(m_file);
}

PadRecorder::~PadRecorder() {
  if (m_file) std::fclose(m_file);
}

void PadRecorder::record(uint32_t frames, uint16_t buttons, float x, float y) {
  if (!m_file) return;
  long xp = stick_hundredths(x), yp = stick_hundredths(y);
  if (buttons == m_last_buttons && xp == m_last_x && yp == m_last_y) return;
  m_last_buttons = buttons;
  m_last_x = xp;
  m_last_y = yp;
  std::fprintf(m_file, "!%u:%s@%.2f,%.2f\r\n", frames, pad_button_names(buttons).c_str(),
               static_cast<double>(xp) / 100.0, static_cast<double>(yp) / 100.0);
  std::fflush(m_file);
}

}  // namespace tf
