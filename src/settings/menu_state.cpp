/*
 * Keeps the menu's shared state. The open flag is atomic, so settings_menu_is_open needs no lock,
 * while the lookup pointer is plain and relies on menu_mutex.
 */
#include "menu_state.h"

#include <atomic>

#include "host/process.h"

namespace tf {

std::mutex menu_mutex;

namespace {
KeyNameLookup g_key_name_lookup = nullptr;  // guarded by menu_mutex
std::atomic<bool> g_menu_open{false};
std::atomic<uint32_t> g_menu_last_drawn_tick{0};  // written by the menu's draw on the graphics thread
}  // namespace

void set_key_name_lookup(KeyNameLookup lookup) {
  std::lock_guard<std::mutex> lock(menu_mutex);
  g_key_name_lookup = lookup;
}

KeyNameLookup key_name_lookup() { return g_key_name_lookup; }

bool settings_menu_is_open() { return g_menu_open.load(); }

int settings_menu_input(int action) {
  // The mutex is not recursive, so the caller must not hold it. It also keeps the load and store
  // of the toggle together.
  std::lock_guard<std::mutex> lock(menu_mutex);
  if (action == kMenuOpenClose) g_menu_open.store(!g_menu_open.load());
  return kMenuNothing;
}

int settings_menu_capture_mode() {
  std::lock_guard<std::mutex> lock(menu_mutex);
  return kCaptureNone;
}

int capture_key_binding(const char*) {
  std::lock_guard<std::mutex> lock(menu_mutex);
  return 0;
}

int swap_pad_buttons(const char*) {
  std::lock_guard<std::mutex> lock(menu_mutex);
  return 0;
}

void cancel_menu_capture() {}

// The low 32 bits wrap after about 49.7 days, so intervals need unsigned 32-bit subtraction.
uint32_t menu_clock_ms() { return static_cast<uint32_t>(host::tick_count_ms()); }

uint32_t menu_last_drawn_tick() { return g_menu_last_drawn_tick.load(); }

}  // namespace tf
