#include "src/devices/port_input.h"

namespace tf {

void PortInput::add_mouse_motion(int32_t dx, int32_t dy) {
  uint64_t old = mouse_motion.load();
  uint64_t next;
  do {
    uint32_t x = static_cast<uint32_t>(old >> 32) + static_cast<uint32_t>(dx);
    uint32_t y = static_cast<uint32_t>(old) + static_cast<uint32_t>(dy);
    next = (static_cast<uint64_t>(x) << 32) | y;
  } while (!mouse_motion.compare_exchange_weak(old, next));
}

void PortInput::close_pads(std::mutex& pad_mutex) {
  std::lock_guard<std::mutex> lock(pad_mutex);
  for (SDL_GameController*& pad : pad_slots) {
    if (pad) SDL_GameControllerClose(pad);
    pad = nullptr;
  }
}

int key_release_watch(void* user_data, SDL_Event* event) {
  PortInput& in = *static_cast<PortInput*>(user_data);
  if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
    std::lock_guard<std::mutex> lock(in.keyboard_mutex);
    in.keyboard.focused = 0;
  } else if (event->type == SDL_KEYUP) {
    int sc = event->key.keysym.scancode;
    if (sc >= 0 && sc < kSnapshotKeys) {
      std::lock_guard<std::mutex> lock(in.keyboard_mutex);
      in.keyboard.keys[sc] = 0;
    }
  }
  return 1;
}

int enter_key_watch(void* user_data, SDL_Event* event) {
  // Runs as SDL posts the event, before the event loop sees it: a fresh
  // Return press clears the latch first and Alt+Return then sets it again.
  // The keypad Enter has a scancode of its own and never touches it.
  PortInput& in = *static_cast<PortInput*>(user_data);
  if (event->type != SDL_KEYUP && event->type != SDL_KEYDOWN) return 1;
  if (event->key.keysym.scancode != SDL_SCANCODE_RETURN) return 1;
  if (event->type == SDL_KEYUP || !event->key.repeat) in.alt_enter_latch = false;
  return 1;
}

}  // namespace tf
