/*
 * Turns the binding and stick texts of a Settings record into BindingTables. resolve_bindings runs
 * resolve_keys and resolve_pad, which look up an action's text, split it into names and store the
 * SDL codes that pass; it then fills the stick sides and mouse actions itself. The tables are
 * rebuilt in place, so a caller that shares them must keep readers out until the call returns.
 */
#include "src/settings/bindings.h"

#include <SDL.h>

#include <cctype>

#include "src/settings/settings_text.h"
#include "src/shared/log.h"

namespace tf {

namespace {

// A missing entry reads as empty text. The static string outlives the call, which the returned
// reference needs.
const std::string& binding_text(const Settings& s, const std::string& name) {
  static const std::string empty;
  auto it = s.bindings.find(name);
  return it == s.bindings.end() ? empty : it->second;
}

int32_t stick_side(const std::string& role) {
  if (role == "right") return kStickRight;
  if (role == "left") return kStickLeft;
  return kStickNone;
}

void resolve_keys(const Settings& s, BindingTables& t) {
  for (int i = 0; i < kConsoleActionCount; i++) {
    const char* action = kConsoleActions[i].name;
    std::vector<int32_t>& list = t.key_binding_lists[i];
    list.clear();
    for (const std::string& item : split_trimmed_list(binding_text(s, std::string("key_") + action))) {
      int code = scancode_from_key_name(item.c_str());
      if (code == 0) {
        log_line(LogTag::tf, "key_%s: unknown key \"%s\"", action, item.c_str());
      } else if (code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_F11) {
        log_line(LogTag::tf, "key_%s: \"%s\" is used by the port (settings menu, fullscreen) and cannot be bound",
                 action, item.c_str());
      } else if (list.size() < kMaxKeysPerAction) {
        // Rejected names take no place: of five usable names the first four are kept and the fifth
        // is dropped.
        list.push_back(code);
      }
    }
    if (list.empty())
      log_line(LogTag::tf, "key_%s has no usable key, so it does nothing on the keyboard (',' and '#' cannot be bound)",
               action);
  }
}

void resolve_pad(const Settings& s, BindingTables& t) {
  for (int i = 0; i < kConsoleButtonCount; i++) {
    const char* action = kConsoleActions[i].name;
    std::vector<PadControl>& list = t.pad_binding_lists[i];
    list.clear();
    for (const std::string& item : split_trimmed_list(binding_text(s, std::string("pad_") + action))) {
      // Each name is tried as a button and as an axis. lefttrigger is no button and lands in the
      // axis branch; leftx is an axis to SDL but is refused below, since only the triggers pass.
      int b = SDL_GameControllerGetButtonFromString(item.c_str());
      int x = SDL_GameControllerGetAxisFromString(item.c_str());
      if (b == SDL_CONTROLLER_BUTTON_BACK || b == SDL_CONTROLLER_BUTTON_GUIDE) {
        log_line(LogTag::tf, "pad_%s: \"%s\" opens the settings menu and cannot be bound", action, item.c_str());
      } else if (b != SDL_CONTROLLER_BUTTON_INVALID) {
        list.push_back({PadControl::button, b});
      } else if (x == SDL_CONTROLLER_AXIS_TRIGGERLEFT || x == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        list.push_back({PadControl::axis, x});
      } else {
        log_line(LogTag::tf, "pad_%s: unknown gamepad control \"%s\"", action, item.c_str());
      }
    }
  }
}

}  // namespace

int scancode_from_key_name(const char* name) {
  std::string n = to_lower_text(name ? name : "");
  if (n == "alt")
    n = "left alt";
  else if (n == "ctrl")
    n = "left ctrl";
  else if (n == "shift")
    n = "left shift";
  else if (n == "enter")
    n = "return";
  // 0 is SDL_SCANCODE_UNKNOWN, which SDL also returns for a name it does not know, so callers test
  // one value.
  if (n.empty()) return 0;
  return SDL_GetScancodeFromName(n.c_str());
}

std::string effective_pad_stick(const Settings& s) {
  if (s.pad_stick != "auto") return s.pad_stick;
  return s.sticks == "n64" ? "left" : "right";
}

std::string effective_pad_c_stick(const Settings& s) {
  std::string c = s.pad_c_stick;
  if (c == "auto") c = s.sticks == "n64" ? "right" : "left";
  // Compared after auto is resolved on both sides: with sticks = twin and pad_stick = left, an
  // auto C stick becomes left, clashes and ends as none.
  if (c == "none" || c == effective_pad_stick(s)) return "none";
  return c;
}

void resolve_bindings(const Settings& s, BindingTables& t) {
  resolve_keys(s, t);
  resolve_pad(s, t);
  t.pad_stick_side = stick_side(effective_pad_stick(s));
  t.pad_c_stick_side = stick_side(effective_pad_c_stick(s));
  static constexpr const char* kMouseBindings[3] = {"mouse_left", "mouse_middle", "mouse_right"};
  for (int m = 0; m < 3; m++) {
    // Reset first, so a missing entry, "none" or an unknown name leaves -1. The default texts z, a
    // and r give 2, 0 and 5, in left, middle, right order.
    t.mouse_button_actions[m] = -1;
    auto it = s.bindings.find(kMouseBindings[m]);
    if (it == s.bindings.end()) continue;
    for (int i = 0; i < kConsoleButtonCount; i++)
      if (it->second == kConsoleActions[i].name) t.mouse_button_actions[m] = i;
  }
}

}  // namespace tf
