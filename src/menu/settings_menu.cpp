/*
 * Holds the menu's state and turns each action into a change of page, row or setting, or into a
 * result code for the caller. input() takes the mutex and passes the action to the current page's
 * handler. Changed setting names gather in the pending list and are saved when the menu closes.
 */
#include "src/menu/settings_menu.h"

#include <cstdlib>

#include "src/menu/controls_page.h"
#include "src/host/process.h"
#include "lib/renderer/port/port_changes.h"
#include "src/settings/settings_file.h"
#include "src/shared/log.h"
#include "src/settings/settings_state.h"
#include "src/shared/port.h"

namespace tf {

// The callbacks keep references to the port and its settings, so both must outlive the menu.
// Counts and the memory pointer are read at each call, which lets the pointer be null now and
// valid later.
MenuServices port_menu_services(Port& port) {
  SettingsState& settings = *port.settings;
  return MenuServices{&settings.record,
                      [&settings](const std::vector<std::string>& names, std::string& error) {
                        return save_settings(settings.record, settings.file_path, names, error);
                      },
                      menu_clock_ms,
                      [&port] { return port.graphics_task_count.load(); },
                      read_presented_frame_count,
                      open_system_menu_fonts,
                      port.switches.menu_debug,
                      [&port] { return static_cast<const uint8_t*>(port.game_rdram.load()); }};
}

// The typeface factory is taken from m_services because the parameter has already been moved from;
// this relies on m_services being declared before m_text.
SettingsMenu::SettingsMenu(std::mutex& mutex, MenuServices services)
    : m_mutex(mutex), m_services(std::move(services)), m_text(m_services.make_typeface) {}

int SettingsMenu::input(int action) {
  std::lock_guard<std::mutex> lock(m_mutex);
  SettingsMenuState& st = m_state;
  if (!st.open.load()) {
    if (action != kMenuOpenClose) return kMenuNothing;
    st.selected_item = kItemResume;
    st.page = kMainPage;
    st.capture = kCaptureNone;
    st.notice.clear();
    st.counter_reset = true;
    st.open.store(true);  // last: the other threads see a menu that is ready
    return kMenuNothing;
  }
  // Handled ahead of the capture and page checks, so this action closes the menu from any page,
  // even during a capture.
  if (action == kMenuOpenClose) {
    close();
    return kMenuNothing;
  }
  // During a capture the other actions are swallowed, so the press being captured cannot also move
  // the selection.
  if (st.capture != kCaptureNone) return kMenuNothing;
  if (st.page == kControlsPage) return controls_page_input(*this, action);
  return main_list_input(action);
}

int SettingsMenu::main_list_input(int action) {
  SettingsMenuState& st = m_state;
  int item = st.selected_item;
  switch (action) {
    // Adding the size before subtracting 1 keeps the remainder from going negative: row 0 wraps to
    // the last row.
    case kMenuUp: st.selected_item = (item + kMainListSize - 1) % kMainListSize; return kMenuNothing;
    case kMenuDown: st.selected_item = (item + 1) % kMainListSize; return kMenuNothing;
    case kMenuLeft:
    case kMenuRight:
      return change_menu_item(settings(), st.pending, item, action == kMenuLeft ? -1 : 1) ? kMenuSettingChanged
                                                                                          : kMenuNothing;
    case kMenuBack: close(); return kMenuNothing;
    case kMenuSelect:
      switch (item) {
        case kItemResume: close(); return kMenuNothing;
        case kItemControls:
          st.page = kControlsPage;
          st.controls_row = 0;
          st.controls_tab = 0;
          st.notice.clear();
          return kMenuNothing;
        case kItemTestRumble: return kMenuRumbleTest;
        // Closing first saves the pending names before the caller acts on the quit.
        case kItemQuitGame: close(); return kMenuQuit;
        // Select on an ordinary setting steps it forward, the same as Right.
        default: return change_menu_item(settings(), st.pending, item, 1) ? kMenuSettingChanged : kMenuNothing;
      }
    default: return kMenuNothing;
  }
}

// Expects the mutex to be held already; locking it again here would deadlock, since std::mutex is
// not recursive. The menu counts as closed even when saving fails.
void SettingsMenu::close() {
  m_state.capture = kCaptureNone;
  m_state.open.store(false);
  // With nothing changed, the settings file is not written.
  if (m_state.pending.empty()) return;
  std::string error;
  if (m_services.save_settings(m_state.pending, error)) {
    m_state.pending.clear();
  } else {
    // Kept, so that the next close tries again.
    log_line(LogTag::tf, "%s", error.c_str());
  }
}

int SettingsMenu::capture_mode() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The capture field is not atomic, so it is read under the lock together with the open flag.
  return m_state.open.load() ? m_state.capture : kCaptureNone;
}

void set_key_name_lookup(SettingsMenu& menu, KeyNameLookup lookup) {
  std::lock_guard<std::mutex> lock(menu.mutex());
  menu.state().key_name_lookup = lookup;
}

// The cast drops the upper bits. Take intervals by unsigned 32-bit subtraction, which stays right
// across the wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
uint32_t menu_clock_ms() { return static_cast<uint32_t>(host::tick_count_ms()); }
uint64_t read_presented_frame_count() { return RT64::presented_frame_count.load(); }

}  // namespace tf
