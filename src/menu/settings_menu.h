// The port's in-game settings menu: opened over the held game, driven by
// actions from the per-frame host update, drawn by the renderer as RDP
// commands spliced into the game's frame display list (or, while closed, the
// frame-rate counter). The Port holds the program's; tests make their own.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "src/devices/menu_actions.h"
#include "src/menu/controls_model.h"
#include "src/menu/frame_rate_counter.h"
#include "src/menu/main_list.h"
#include "src/menu/text_raster.h"

namespace tf {

struct Port;
class SettingsMenu;

// Key name -> keyboard scancode, 0 for a name that is no key.
using KeyNameLookup = int (*)(const char* name);
// Stores the lookup for the menu's key capture (under the menu's mutex).
void set_key_name_lookup(SettingsMenu& menu, KeyNameLookup lookup);

enum MenuPage : int { kMainPage = 0, kControlsPage = 1 };

// Guarded by the menu's mutex except for the atomics, which are also read
// without it.
struct SettingsMenuState {
  std::atomic<bool> open{false};
  int page = kMainPage;
  int selected_item = kItemResume;  // row of the main list, 0..14
  int capture = kCaptureNone;
  int controls_row = 0;        // 0 is the tab row
  int controls_tab = 0;        // 0 Gamepad, 1 Keyboard and mouse
  bool counter_reset = false;  // the frame-rate counter restarts at its next draw
  std::string notice;          // one line on the Controls page
  PendingNames pending;
  KeyNameLookup key_name_lookup = nullptr;
  std::atomic<uint32_t> last_drawn_tick{0};   // menu_clock_ms of the last frame the menu went into
  std::atomic<uint32_t> last_drawn_image{0};  // that frame's colour image
};

// What the menu reaches outside itself; the defaults are the port's own.
struct MenuServices {
  Settings* settings;
  // Writes the named keys to settings.cfg; false with a whole-sentence error.
  std::function<bool(const std::vector<std::string>& names, std::string& error)> save_settings;
  std::function<uint32_t()> clock_ms;
  std::function<uint32_t()> game_frames;   // graphics tasks started
  std::function<uint64_t()> shown_frames;  // frames presented
  MenuTextRaster::TypefaceFactory make_typeface;
  bool debug;  // TF_MENU_DEBUG: the first draws are traced
  // The game's memory, null until it is set up (the control layout's byte).
  std::function<const uint8_t*()> guest_memory = nullptr;
};
// The Port's: its settings record and file, frame count, debug switch and
// game memory.
MenuServices port_menu_services(Port& port);

class SettingsMenu {
 public:
  SettingsMenu(std::mutex& mutex, MenuServices services);

  bool is_open() const { return m_state.open.load(); }
  // One action (takes the mutex); a MenuResult.
  int input(int action);
  // The capture mode while open, else none (takes the mutex).
  int capture_mode();
  uint32_t last_drawn_tick() const { return m_state.last_drawn_tick.load(); }
  uint32_t last_drawn_image() const { return m_state.last_drawn_image.load(); }
  // Graphics thread, for every display list before the renderer runs it
  // (takes the mutex).
  void draw(uint8_t* rdram, uint32_t dl);

  // Binding capture on the Controls page (each takes the mutex): the key
  // pressed for the selected action, the gamepad button to swap the selected
  // one with; 1 when the bindings changed, so the caller applies them.
  int capture_key_binding(const char* key_name);
  int swap_pad_buttons(const char* pressed);
  void cancel_menu_capture();

  // For the binding capture and the tests; the mutex guards the record.
  std::mutex& mutex() { return m_mutex; }
  SettingsMenuState& state() { return m_state; }
  Settings& settings() { return *m_services.settings; }
  MenuTextRaster& text() { return m_text; }
  // The game's control layout now (up-tilt until guest memory is set up).
  GameLayout game_layout() const;
  // Set once the gamepad picture is in guest memory (graphics thread).
  bool& pad_picture_loaded() { return m_pad_picture_loaded; }

 private:
  // Closes and saves the pending names (mutex held).
  void close();
  int main_list_input(int action);
  void draw_main_list(uint8_t* rdram, MenuListBuilder& b);

  std::mutex& m_mutex;
  MenuServices m_services;
  SettingsMenuState m_state;
  MenuTextRaster m_text;
  FrameRateCounter m_counter;  // graphics thread, mutex held
  bool m_pad_picture_loaded = false;
  int m_debug_lines = 0;
};

// The millisecond clock that stamps the menu's draws, times the game hold
// and the frame-rate counter (32 bits; it wraps after 49.7 days).
uint32_t menu_clock_ms();
// The renderer's count of presented frames.
uint64_t read_presented_frame_count();

}  // namespace tf
