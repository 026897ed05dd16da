/*
 * Plays a timed list of settings menu commands through the callbacks it is given. The first run
 * parses the text and takes the start time; each run then carries out the steps that are due,
 * several in one pass if need be. A step is either a plain menu action or a named control or key
 * that answers a capture.
 */
#include "src/diag/menu_script.h"

#include <cstdlib>
#include <new>
#include <string_view>

#include "src/diag/script_time.h"
#include "src/shared/log.h"

namespace tf {

namespace {

// In the settings menu's action order.
constexpr const char* kActionWords[] = {"toggle", "up", "down", "left", "right", "ok", "back"};
// The index of "ok" in the list above.
constexpr int32_t kSelectAction = 5;
constexpr size_t kCaptureTag = 4;  // "pad=" or "key="

}  // namespace

std::vector<MenuScriptStep> parse_menu_script(const char* text) {
  std::vector<MenuScriptStep> steps;
  std::string_view rest = text ? text : "";
  try {
    while (true) {
      size_t cut = rest.find(';');
      const std::string piece(rest.substr(0, cut));
      uint32_t time = 0;
      // "1500:down" gives time 1500 and action 2. The command must match exactly: "1500: down",
      // with a blank after the colon, is skipped.
      if (size_t colon = piece.find(':'); colon != std::string::npos && parse_script_time(piece.c_str(), time)) {
        const std::string command = piece.substr(colon + 1);
        for (int32_t a = 0; a < static_cast<int32_t>(std::size(kActionWords)); a++)
          if (command == kActionWords[a]) steps.push_back({time, a, {}});
        // The whole command is kept as the step's text, because run_step tells a pad capture from
        // a key capture by its first letter.
        if (command.size() > 3 && (command.starts_with("pad=") || command.starts_with("key=")))
          steps.push_back({time, kSelectAction, command});
      }
      if (cut == std::string_view::npos) break;
      rest.remove_prefix(cut + 1);
    }
  } catch (const std::bad_alloc&) {
    // Out of memory gives an empty script rather than one cut off partway.
    steps.clear();
  }
  return steps;
}

MenuScript::MenuScript(const char* text, MenuScriptCalls calls) : m_text(text ? text : ""), m_calls(std::move(calls)) {}

void MenuScript::run_step(const MenuScriptStep& step) {
  if (step.text.empty()) {
    log_line(LogTag::tf, "menu script at %u ms: key %d", step.time, step.action);
    m_calls.handle_menu_action(step.action);
    return;
  }
  const char* name = step.text.c_str() + kCaptureTag;
  int result = step.text[0] == 'p' ? m_calls.swap_pad_buttons(name) : m_calls.capture_key_binding(name);
  log_line(LogTag::tf, "menu script at %u ms: %s -> %d", step.time, step.text.c_str(), result);
  // Only a result of 1 applies the settings; any other is just logged, and the script goes on.
  if (result == 1) m_calls.apply_settings();
}

void MenuScript::run() {
  if (!m_started) {
    m_started = true;
    m_steps = parse_menu_script(m_text.c_str());
    m_start = m_calls.ticks_ms();
  }
  if (m_next >= m_steps.size()) return;
  // Unsigned difference, so a wrap of the tick count does not disturb the timing.
  const uint32_t elapsed = m_calls.ticks_ms() - m_start;
  // In text order: a step with an earlier time waits behind the one before it.
  while (m_next < m_steps.size() && m_steps[m_next].time <= elapsed) run_step(m_steps[m_next++]);
}

}  // namespace tf
