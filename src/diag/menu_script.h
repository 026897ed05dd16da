// TF_MENU_SCRIPT: the port's settings menu driven at given times (ms since
// the script first ran): menu actions, and answers to the Controls page's key
// and gamepad captures. Run by the per-frame host update on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tf {

struct MenuScriptStep {
  uint32_t time;
  int32_t action;    // the settings menu's action code
  std::string text;  // "pad=<control>" or "key=<key>"; empty for a plain action
};

// Pieces cut at ";", each "<ms>:<command>"; unknown commands and times that
// do not fit in 32 bits are skipped.
std::vector<MenuScriptStep> parse_menu_script(const char* text);

// What the script drives; the port's are the settings menu's.
struct MenuScriptCalls {
  std::function<uint32_t()> ticks_ms;
  std::function<int(const char* control_name)> swap_pad_buttons;
  std::function<int(const char* key_name)> capture_key_binding;
  std::function<void()> apply_settings;
  std::function<void(int action)> handle_menu_action;
};

class MenuScript {
 public:
  // text is read at the first run (the variable's value; may be null).
  MenuScript(const char* text, MenuScriptCalls calls);

  // Every pass of the host update: runs the steps whose time has come.
  void run();

 private:
  void run_step(const MenuScriptStep& step);

  std::string m_text;
  MenuScriptCalls m_calls;
  bool m_started = false;
  uint32_t m_start = 0;
  std::vector<MenuScriptStep> m_steps;
  size_t m_next = 0;
};

}  // namespace tf
