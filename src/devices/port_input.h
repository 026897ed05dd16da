// The input state the main thread publishes for the controller callback on
// the game's thread: gamepad slots, the keyboard snapshot, the mouse and the
// per-port suppression while the settings menu is open.
#pragma once

#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace tf {

inline constexpr int kPortCount = 4;
inline constexpr int kSnapshotKeys = 512;

// Written whole under keyboard_mutex, read whole by the controller callback.
struct KeyboardSnapshot {
  uint8_t keys[kSnapshotKeys];  // by SDL scancode, non-zero = held
  uint8_t focused;              // the window had input focus
  uint8_t alt_held;             // either Alt held, else the Alt+Return latch
  uint8_t menu_open;            // the settings menu was open
};
static_assert(sizeof(KeyboardSnapshot) == 515);

// Mouse button bits of mouse_buttons.
inline constexpr uint32_t kMouseLeftBit = 1u << 0, kMouseMiddleBit = 1u << 1, kMouseRightBit = 1u << 2;

// The devices' part of the Port holds the program's (device_state.h).
struct PortInput {
  // Slot i is the gamepad of console port i+1; guarded by the settings'
  // pad_mutex (settings_state.h).
  std::array<SDL_GameController*, kPortCount> pad_slots{};
  // Console buttons held while the port was suppressed, ignored until
  // released; guarded by pad_mutex.
  std::array<uint16_t, kPortCount> latched_buttons{};

  std::mutex keyboard_mutex;  // taken after pad_mutex when both are held
  KeyboardSnapshot keyboard{};

  std::atomic<uint32_t> suppressed_ports{0};     // bit p: port p's game input withheld
  std::atomic<bool> mouse_captured{false};       // relative mode, driving port 1
  std::atomic<uint32_t> mouse_capture_count{0};  // +1 at every capture and release
  // Motion not yet taken: x sum in the high half, y sum in the low half, each
  // a wrapping 32-bit signed sum.
  std::atomic<uint64_t> mouse_motion{0};
  std::atomic<uint32_t> mouse_buttons{0};  // held while captured

  // Set when Alt+Return toggled fullscreen; cleared when Return is pressed
  // afresh or released. Main thread only.
  bool alt_enter_latch = false;

  void add_mouse_motion(int32_t dx, int32_t dy);
  // Closes every open gamepad and empties its slot (takes pad_mutex).
  void close_pads(std::mutex& pad_mutex);
};

// SDL event watches: key releases and focus loss reach the snapshot at once,
// and Return clears the Alt+Return latch before the event is handled.
// user_data is the PortInput.
int key_release_watch(void* user_data, SDL_Event* event);
int enter_key_watch(void* user_data, SDL_Event* event);

}  // namespace tf
