/*
 * Turns script text into an ordered list of controller steps and applies one of them to the
 * controller state at each call of run. The loader joins file lines and inline text into one
 * string, and the parser cuts it at ';' into steps, then at ':' and '+'. Text order is kept
 * throughout, because run uses it to choose between steps that are due.
 */
#include "src/diag/pad_script.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "src/diag/script_time.h"
#include "src/host/files.h"
#include "src/settings/bindings.h"
#include "src/shared/log.h"

namespace tf {

namespace {

struct StickName {
  const char* name;
  float x, y;
};
constexpr StickName kStickNames[] = {{"UP", 0, 1}, {"DOWN", 0, -1}, {"LEFT", -1, 0}, {"RIGHT", 1, 0}};

// Calls fn with each piece of text between the separators.
template <class Fn>
void for_each_piece(std::string_view text, char separator, Fn fn) {
  // Empty pieces are passed on too: "A;" gives "A" and then an empty piece, so fn must accept
  // them.
  while (true) {
    size_t cut = text.find(separator);
    fn(text.substr(0, cut));
    if (cut == std::string_view::npos) return;
    text.remove_prefix(cut + 1);
  }
}

// ORs in the buttons of the names and, when sticks count, sums their pushes.
void match_names(std::string_view names, bool with_sticks, PadScriptStep& step) {
  for_each_piece(names, '+', [&](std::string_view piece) {
    for (int i = 0; i < kConsoleButtonCount; i++)
      if (piece == kPadButtonNames[i]) step.buttons |= kConsoleActions[i].mask;
    if (!with_sticks) return;
    // A repeated button name changes nothing, but pushes add up: LEFT+RIGHT gives x 0.
    for (const StickName& s : kStickNames) {
      if (piece != s.name) continue;
      step.x += s.x;
      step.y += s.y;
    }
  });
}

// For example "#120:A+UP" gives by_reads 1, time 120, the mask of A and y 1. "300:" is a valid
// step with no buttons and no push, which ends the step before it.
void parse_step(std::string_view piece, std::vector<PadScriptStep>& steps) {
  size_t first = piece.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return;
  const std::string text(piece.substr(first));
  size_t colon = text.find(':');
  if (colon == std::string::npos) return;
  PadScriptStep step{0, 0, 0.0f, 0.0f, 0, 0, 0};
  size_t number = 0;
  if (text[0] == '#')
    step.by_reads = 1, number = 1;
  else if (text[0] == '!')
    step.by_frames = 1, number = 1;
  if (!parse_script_time(text.c_str() + number, step.time)) return;
  const std::string action = text.substr(colon + 1);
  size_t at = action.find('@');
  if (at != std::string::npos) {
    step.absolute = 1;
    step.x = std::strtof(action.c_str() + at + 1, nullptr);
    size_t comma = action.find(',', at + 1);
    step.y = comma == std::string::npos ? 0.0f : std::strtof(action.c_str() + comma + 1, nullptr);
    match_names(std::string_view(action).substr(0, at), false, step);
  } else {
    match_names(action, true, step);
  }
  steps.push_back(step);
}

}  // namespace

std::vector<PadScriptStep> parse_pad_script(const std::string& text) {
  std::vector<PadScriptStep> steps;
  try {
    for_each_piece(text, ';', [&](std::string_view piece) { parse_step(piece, steps); });
  } catch (const std::bad_alloc&) {
    // A script parsed in part is dropped whole, not run up to the point where memory ran out.
    steps.clear();
  }
  return steps;
}

std::string load_pad_script_text(const char* file_path, const char* inline_text) {
  std::string text;
  if (file_path) {
    std::vector<uint8_t> bytes;
    // A FIFO or device is never opened: it could block the game's thread for
    // ever or never end.
    int e = host::read_small_file(file_path, kPadScriptFileLimit, bytes);
    if (e != 0 && e != ENOENT)
      log_line(LogTag::tf, "pad script file %s could not be read (%s); it adds no steps", file_path,
               host::is_special_file_error(e) ? "it is not a regular file" : std::strerror(e));
    std::string_view rest(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    while (!rest.empty()) {
      size_t lf = rest.find('\n');
      std::string line(rest.substr(0, lf));
      // The last line may lack a line feed: npos + 1 would wrap to 0, remove nothing and keep the
      // loop going for ever.
      rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() > 1) {
        size_t comment = line.find("//");
        if (comment != std::string::npos) line.erase(comment);
      }
      text += line;
      // Ends the line's last step, so that it cannot run into the next line or the inline text.
      text += ';';
    }
    log_line(LogTag::tf, "pad script file %s: %zu bytes", file_path, text.size());
  }
  if (inline_text) text += inline_text;
  return text;
}

void PadScript::run(uint32_t now_ms, uint32_t reads, uint32_t frames, uint16_t& buttons, float& x, float& y) {
  if (m_steps.empty()) return;
  if (!m_started) {
    m_started = true;
    m_start_ms = now_ms;
  }
  // The unsigned difference stays right when now_ms wraps. Reads and frames are compared as
  // passed, not counted from the first call.
  const uint32_t ms = now_ms - m_start_ms;
  int64_t current = -1;
  // The last due step in the text wins, not the one with the latest time: with "0:A;500:B;200:Z"
  // at 600 ms, Z is held.
  for (size_t i = 0; i < m_steps.size(); i++) {
    const PadScriptStep& s = m_steps[i];
    uint32_t counter = s.by_reads ? reads : s.by_frames ? frames : ms;
    if (counter >= s.time) current = static_cast<int64_t>(i);
  }
  // Only the log lines are limited; steps still take effect after the limit is reached.
  if (current != m_previous && m_lines < kLineLimit) {
    m_lines++;
    uint16_t shown = current < 0 ? 0 : m_steps[static_cast<size_t>(current)].buttons;
    log_line(LogTag::tf, "pad script at %u ms (read %u, frame %u): buttons %04X", ms, reads, frames, shown);
  }
  m_previous = current;
  if (current < 0) return;
  const PadScriptStep& s = m_steps[static_cast<size_t>(current)];
  buttons |= s.buttons;
  if (s.absolute) {
    x = s.x;
    y = s.y;
  } else {
    x += s.x;
    y += s.y;
  }
}

}  // namespace tf
