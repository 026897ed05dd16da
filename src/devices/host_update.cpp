/*
 * Once per frame the main thread starts the game if needed, lets the menu script act, updates the
 * hold and the picture's shape, drains SDL's event queue and copies the keyboard for the game's
 * thread. The hold is settled before the queue is read, so a menu opened by an event holds the
 * game from the next frame on. Depending on the menu's capture mode, key and pad events become
 * menu actions, new bindings or input state. Except on quit, menu actions pass through
 * handle_menu_action, which withholds game input first. Pad slots change under pad_mutex, the
 * keyboard copy under its own mutex, and the mouse travels in atomics.
 */
#include "src/devices/host_update.h"

#include <cstdlib>
#include <cstring>

#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/screen/view.h"
#include "lib/runtime/runtime.h"
#include "src/devices/menu_actions.h"
#include "src/settings/settings_state.h"
#include "src/shared/game_id.h"
#include "src/shared/log.h"
#include "src/shared/port.h"

namespace tf {

namespace {

// How long an open menu may hold the game without being drawn before the hold is given up.
constexpr uint32_t kHoldDrawDeadlineMs = 700;
// A trigger arms below 8000 and captures above 20000, so one pull gives one binding even if it
// wavers: 0, 21000, 15000, 22000 captures once.
constexpr int16_t kTriggerArmBelow = 8000;
constexpr int16_t kTriggerCaptureAbove = 20000;
// A stick steps the menu beyond 20000 and must return to within 8999 of centre before the same
// direction steps again; the opposite direction needs no rest.
constexpr int16_t kStickStepAbove = 20000;
constexpr int16_t kStickRestWithin = 8999;

// The keys that move through the open menu (scancode -> action); the last
// two groups act on fresh presses only.
int navigation_action(int sc, bool repeat) {
  // Callers test the result for >= 0, because 0 is itself an action, kMenuOpenClose, and -1 stands
  // for a key without a use here.
  switch (sc) {
    case SDL_SCANCODE_A:
    case SDL_SCANCODE_LEFT: return kMenuLeft;
    case SDL_SCANCODE_D:
    case SDL_SCANCODE_RIGHT: return kMenuRight;
    case SDL_SCANCODE_W:
    case SDL_SCANCODE_UP: return kMenuUp;
    case SDL_SCANCODE_S:
    case SDL_SCANCODE_DOWN: return kMenuDown;
    case SDL_SCANCODE_C:
    case SDL_SCANCODE_BACKSPACE: return repeat ? -1 : kMenuBack;
    case SDL_SCANCODE_X:
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_SPACE: return repeat ? -1 : kMenuSelect;
    default: return -1;
  }
}

// Back and Guide give -1 here because on_button handles them first, through menu_key.
int pad_navigation_action(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return kMenuSelect;
    case SDL_CONTROLLER_BUTTON_B: return kMenuBack;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return kMenuUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return kMenuDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return kMenuLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return kMenuRight;
    default: return -1;
  }
}

bool menu_key(uint8_t button) { return button == SDL_CONTROLLER_BUTTON_BACK || button == SDL_CONTROLLER_BUTTON_GUIDE; }

// SDL names a pad by device index when it is added but by instance id in its later events, so an
// open handle must be turned into an id to be matched with them.
SDL_JoystickID instance_id(SDL_GameController* pad) {
  return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
}

}  // namespace

// Text that does not begin with a number also gives 0, which widescreen_step takes as no flipping.
uint32_t aspect_flip_period_from(const char* text) {
  return text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : 0;
}

HostUpdate::HostUpdate(Port& port, PortInput& input, Rumble& rumble, const DeviceCalls& calls)
    : m_port(port), m_input(input), m_rumble(rumble), m_calls(calls) {}

void HostUpdate::per_frame_host_update() {
  // The exchange returns false on the first update only, so the game is started once.
  if (!m_game_start_requested.exchange(true)) m_calls.start_game(kGameId);
  m_calls.run_menu_script();
  // Follows the menu script, so a menu the script has just opened or closed counts in this frame's
  // hold.
  hold_step();
  widescreen_step();
  // Follows widescreen_step because it reads the aspect_expand value decided there.
  window_aspect_step();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Checked before each event, since the one before it may have started a pad capture.
    arm_triggers_for_capture();
    handle_event(e);
  }
  // The menu can open, or the mouse setting go off, by ways that do not release the mouse
  // themselves, such as a pad button, so this is checked once the queue is empty.
  if (m_input.mouse_captured.load() && (m_calls.menu_is_open() || !m_port.settings->input.mouse.load()))
    release_mouse();
  // Comes last so that the copy shows the menu as this frame's events left it.
  take_keyboard_snapshot();
}

// The hold follows the menu, but one whose menu is not drawn is given up until the menu closes. A
// draw stamp at or after the hold's start keeps it: with a start of 1000, a last draw at 900 ends
// the hold once the clock passes 1700, while one at 1016 keeps it.
void HostUpdate::hold_step() {
  bool open = m_calls.menu_is_open();
  if (!open) {
    m_menu_hold_failed = false;
  } else if (!m_menu_hold_active && !m_menu_hold_failed) {
    m_menu_hold_start = m_calls.hold_clock_ms();
  } else if (m_menu_hold_active && m_calls.hold_clock_ms() - m_menu_hold_start > kHoldDrawDeadlineMs &&
             m_calls.menu_last_drawn_tick() < m_menu_hold_start) {
    // No frame carries the menu (the renderer is gone or the game draws
    // nothing), so holding would only freeze the game behind nothing.
    m_menu_hold_failed = true;
    log_line(LogTag::tf, "settings menu could not be drawn; the game is not held");
  }
  bool wanted = open && !m_menu_hold_failed;
  // Nothing is written while the wanted state stays the same, so when kMenuQuit has cleared the
  // flag of a running hold, an unchanged menu does not raise it again.
  if (wanted == m_menu_hold_active) return;
  m_menu_hold_active = wanted;
  // The mark goes up before the flag drops, so it is already there when another thread sees the
  // hold end.
  if (!wanted) m_port.hold_released_mark.store(true);
  rt::game_hold_flag.store(wanted);
}

// The picture expands if the setting says so and the game is in neither of the two modes below nor
// a cutscene; before the game's memory exists the setting alone decides. A non-zero flip period
// overrides all of this by the clock: with 500, ticks 0 to 499 expand and 500 to 999 do not.
void HostUpdate::widescreen_step() {
  bool allowed = m_port.settings->record.aspect == "expand";
  if (allowed) {
    if (uint8_t* rdram = m_port.game_rdram.load()) {
      const int32_t mode = game::kernel::state::mode_request.get(rdram);
      allowed = mode != game::kernel::kModePlayerNotice && mode != game::kernel::kModeScreen15 &&
                game::screen::cutscene_latch.get(rdram) == 0;
    }
  }
  if (!m_aspect_flip_period) m_aspect_flip_period = aspect_flip_period_from(std::getenv("TF_ASPECT_FLIP"));
  if (uint32_t p = *m_aspect_flip_period) allowed = (m_calls.sdl_ticks() / p) % 2 == 0;
  // A new graphics config goes out only when the answer changes, not on every frame.
  if (allowed == m_port.aspect_expand.load()) return;
  m_port.aspect_expand.store(allowed);
  m_calls.set_graphics_config(m_calls.make_graphics_config(m_port.fullscreen_flag != 0));
}

// Publishes width over height while the picture is expanded, about 1.78 for 1920 by 1080, and 0
// otherwise. Without a usable size the last value stays, which also keeps a zero height out of the
// division.
void HostUpdate::window_aspect_step() {
  int w = 0, h = 0;
  if (!m_calls.window_size(&w, &h) || w <= 0 || h <= 0) return;
  m_port.expand_aspect_ratio.store(m_port.aspect_expand.load() ? static_cast<float>(w) / static_cast<float>(h) : 0.0f);
}

void HostUpdate::handle_event(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: quit(); break;
    case SDL_WINDOWEVENT:
      // Getting the focus back does not capture the mouse again; that takes a new click.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) release_mouse();
      break;
    case SDL_KEYDOWN: on_key_down(e.key); break;
    case SDL_MOUSEMOTION:
      if (m_input.mouse_captured.load()) m_input.add_mouse_motion(e.motion.xrel, e.motion.yrel);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Buttons 1 to 3 become bits 0 to 2 (left, middle, right); higher buttons are dropped.
      if (e.button.button >= 1 && e.button.button <= 3) on_mouse_button_down(e.button.button);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button >= 1 && e.button.button <= 3) m_input.mouse_buttons.fetch_and(~(1u << (e.button.button - 1)));
      break;
    case SDL_CONTROLLERAXISMOTION: on_axis(e.caxis); break;
    case SDL_CONTROLLERBUTTONDOWN: on_button(e.cbutton.button); break;
    case SDL_CONTROLLERDEVICEADDED: on_device_added(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: on_device_removed(e.cdevice.which); break;
    default: break;
  }
}

void HostUpdate::quit() {
  if (m_calls.menu_is_open()) m_calls.menu_input(kMenuOpenClose);  // closes it, saving its changes
  // A held game is let go before it is asked to end, so that it is not still frozen then.
  rt::game_hold_flag.store(false);
  m_calls.quit_game();
}

// Without a capture, F11, Escape and Alt+Return work whether the menu is open or closed, and other
// keys can only move through an open menu. During a capture they lose that meaning: Escape
// cancels, and a key capture takes any other fresh key, F11 included.
void HostUpdate::on_key_down(const SDL_KeyboardEvent& key) {
  int sc = key.keysym.scancode;
  bool repeat = key.repeat != 0;
  int mode = m_calls.menu_capture_mode();
  if (mode == kCaptureNone) {
    if (!repeat && sc == SDL_SCANCODE_F11) {
      toggle_fullscreen();
    } else if (!repeat && sc == SDL_SCANCODE_ESCAPE) {
      // Escape both lets the mouse go and opens or closes the menu.
      release_mouse();
      handle_menu_action(kMenuOpenClose);
    } else if (!repeat && sc == SDL_SCANCODE_RETURN && (key.keysym.mod & KMOD_ALT)) {
      // The snapshot reports Alt as held while this is set, so a Return that stays down after Alt
      // is let go still shows as Alt+Return.
      m_input.alt_enter_latch = true;
      toggle_fullscreen();
    } else if (m_calls.menu_is_open()) {
      int action = navigation_action(sc, repeat);
      if (action >= 0) handle_menu_action(action);
    }
    return;
  }
  // A key still held from before the capture, such as the one that started it, sends repeats and
  // must not become the binding.
  if (repeat) return;
  if (sc == SDL_SCANCODE_ESCAPE) {
    m_calls.cancel_menu_capture();
  } else if (mode == kCaptureKey) {
    // Only a name that leads back to the same key can stand in settings.cfg.
    const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(sc));
    if (!name || scancode_from_key_name(name) != sc) name = "";
    if (m_calls.capture_key_binding(name) == 1) m_calls.apply_settings();
  }
}

void HostUpdate::on_mouse_button_down(uint8_t button) {
  if (m_input.mouse_captured.load()) {
    m_input.mouse_buttons.fetch_or(1u << (button - 1));
    return;
  }
  if (!m_port.settings->input.mouse.load() || m_calls.menu_is_open() || !m_calls.window_has_focus()) return;
  // On failure mouse_captured stays false, so the next click tries again.
  if (m_calls.set_relative_mouse_mode(true) != 0) {
    log_line(LogTag::tf, "mouse capture failed: %s", SDL_GetError());
    return;
  }
  // The capturing click itself does not reach the game.
  m_input.mouse_motion.store(0);
  m_input.mouse_buttons.store(0);
  m_input.mouse_capture_count.fetch_add(1);
  // Set last, so a thread that sees the capture also finds the new count and no motion or buttons
  // from before it.
  m_input.mouse_captured.store(true);
}

// The exchange ends relative mode and moves the count once per capture, so a call without a
// capture, as Escape may make, just clears buttons and motion.
void HostUpdate::release_mouse() {
  if (m_input.mouse_captured.exchange(false)) {
    m_calls.set_relative_mouse_mode(false);
    m_input.mouse_capture_count.fetch_add(1);
  }
  m_input.mouse_buttons.store(0);
  m_input.mouse_motion.store(0);
}

void HostUpdate::on_axis(const SDL_ControllerAxisEvent& e) {
  if (e.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || e.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
    int side = e.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? 0 : 1;
    // A pad first met here starts unarmed: its trigger must report a value below 8000 before it
    // can be captured.
    uint8_t& armed = m_pad_trigger_armed.try_emplace(e.which, std::array<uint8_t, 2>{0, 0}).first->second[side];
    if (e.value < kTriggerArmBelow) armed = 1;
    if (m_calls.menu_capture_mode() == kCapturePad && armed && e.value > kTriggerCaptureAbove) {
      armed = 0;
      if (m_calls.swap_pad_buttons(side == 0 ? "lefttrigger" : "righttrigger") == 1) m_calls.apply_settings();
    }
    return;
  }
  // Axes 0 to 3 index the direction array directly; the triggers, 4 and 5, have returned above.
  if (e.axis > SDL_CONTROLLER_AXIS_RIGHTY) return;
  int32_t& stored = m_pad_stick_directions.try_emplace(e.which, std::array<int32_t, 4>{}).first->second[e.axis];
  int32_t direction;
  if (e.value > kStickStepAbove)
    direction = 1;
  else if (e.value < -kStickStepAbove)
    direction = -1;
  else if (e.value >= -kStickRestWithin && e.value <= kStickRestWithin) {
    stored = 0;
    return;
  } else {
    return;  // between the bands the last direction holds
  }
  if (direction == stored) return;
  // Stored even while the menu is closed, so a stick already pushed when the menu opens does not
  // step until it rests or turns. With the menu open, 21000, 15000, 25000 on an x axis steps right
  // once.
  stored = direction;
  if (!m_calls.menu_is_open()) return;
  bool x_axis = e.axis == SDL_CONTROLLER_AXIS_LEFTX || e.axis == SDL_CONTROLLER_AXIS_RIGHTX;
  if (x_axis)
    handle_menu_action(direction < 0 ? kMenuLeft : kMenuRight);
  else
    handle_menu_action(direction < 0 ? kMenuUp : kMenuDown);
}

// Back and Guide toggle the menu, or cancel a capture of either kind. Other buttons navigate an
// open menu or, in a pad capture, are offered by SDL's name for them; a key capture ignores them.
void HostUpdate::on_button(uint8_t button) {
  int mode = m_calls.menu_capture_mode();
  if (mode == kCaptureNone) {
    if (menu_key(button)) {
      handle_menu_action(kMenuOpenClose);
    } else if (m_calls.menu_is_open()) {
      int action = pad_navigation_action(button);
      if (action >= 0) handle_menu_action(action);
    }
    return;
  }
  if (menu_key(button)) {
    m_calls.cancel_menu_capture();
  } else if (mode == kCapturePad) {
    const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
    if (name && m_calls.swap_pad_buttons(name) == 1) m_calls.apply_settings();
  }
}

void HostUpdate::on_device_added(int device_index) {
  std::lock_guard<std::mutex> lock(m_port.settings->pad_mutex);
  if (std::getenv("TF_NOPAD")) return;
  // The lowest free slot wins, so if port 1's pad was pulled, the next one plugged in becomes port
  // 1 even while port 2 is in use.
  int slot = 0;
  while (slot < kPortCount && m_input.pad_slots[slot]) slot++;
  if (slot == kPortCount) return;  // a fifth pad stays closed
  SDL_GameController* pad = SDL_GameControllerOpen(device_index);
  if (!pad) return;
  m_input.pad_slots[slot] = pad;
  // Port 1 is also driven by the mouse, so its suppression is not tied to a pad; ports 2 to 4
  // start afresh with each new one.
  if (slot > 0) {
    m_input.latched_buttons[slot] = 0;
    m_input.suppressed_ports.fetch_and(~(1u << slot));
  }
}

void HostUpdate::on_device_removed(SDL_JoystickID id) {
  // SDL gives a reconnected pad a new instance id, so the entries of the old one would never be
  // used again.
  m_pad_stick_directions.erase(id);
  m_pad_trigger_armed.erase(id);
  std::lock_guard<std::mutex> lock(m_port.settings->pad_mutex);
  for (int slot = 0; slot < kPortCount; slot++) {
    SDL_GameController*& pad = m_input.pad_slots[slot];
    if (!pad || instance_id(pad) != id) continue;
    // set_controller_motor uses the handle under the same lock, so a pad cannot be closed in the
    // middle of its rumble call.
    SDL_GameControllerClose(pad);
    pad = nullptr;
    if (slot > 0) {
      m_input.latched_buttons[slot] = 0;
      m_input.suppressed_ports.fetch_and(~(1u << slot));
    }
  }
}

void HostUpdate::arm_triggers_for_capture() {
  bool pad_capture = m_calls.menu_capture_mode() == kCapturePad;
  if (pad_capture && !m_capture_was_pad) {
    // A trigger already pressed when capture starts must be released first.
    std::lock_guard<std::mutex> lock(m_port.settings->pad_mutex);
    m_pad_trigger_armed.clear();
    for (SDL_GameController* pad : m_input.pad_slots) {
      if (!pad) continue;
      // The live axis values decide: a trigger at rest is armed at once without waiting for an
      // event, while one held at 30000 starts unarmed until on_axis sees it fall below 8000.
      m_pad_trigger_armed[instance_id(pad)] = {
          static_cast<uint8_t>(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) < kTriggerArmBelow),
          static_cast<uint8_t>(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) < kTriggerArmBelow)};
    }
  }
  m_capture_was_pad = pad_capture;
}

void HostUpdate::toggle_fullscreen() {
  // The Port's flag turns first because widescreen_step builds its later configs from it.
  m_port.fullscreen_flag = m_port.fullscreen_flag ? 0 : 1;
  bool on = m_port.fullscreen_flag != 0;
  m_calls.set_fullscreen_setting(on);
  m_calls.set_graphics_config(m_calls.make_graphics_config(on));
}

// The outside calls are made before keyboard_mutex is taken, so the lock covers the copy alone and
// is not held across them.
void HostUpdate::take_keyboard_snapshot() {
  int n = 0;
  const uint8_t* state = m_calls.keyboard_state(&n);
  if (!state || n < 0) n = 0;
  if (n > kSnapshotKeys) n = kSnapshotKeys;
  bool focused = m_calls.window_has_focus();
  // n guards both Alt lookups; without a key array the latch alone decides.
  uint8_t alt =
      (n > SDL_SCANCODE_LALT && state[SDL_SCANCODE_LALT]) || (n > SDL_SCANCODE_RALT && state[SDL_SCANCODE_RALT])
          ? 1
          : static_cast<uint8_t>(m_input.alt_enter_latch);
  bool menu_open = m_calls.menu_is_open();
  std::lock_guard<std::mutex> lock(m_input.keyboard_mutex);
  // Zeroed first, so keys from n up to 511 read as not held when SDL's array is shorter or absent.
  std::memset(m_input.keyboard.keys, 0, sizeof m_input.keyboard.keys);
  if (n > 0) std::memcpy(m_input.keyboard.keys, state, static_cast<size_t>(n));
  m_input.keyboard.focused = focused ? 1 : 0;
  m_input.keyboard.alt_held = alt;
  m_input.keyboard.menu_open = menu_open ? 1 : 0;
}

void HostUpdate::handle_menu_action(int action) {
  // Input is withheld before menu_input runs, because that call may close the menu; a check
  // afterwards would miss it and the closing press could reach the game. An action that opens the
  // menu skips this block, and the snapshot at the end of the update reports the menu instead.
  if (m_calls.menu_is_open()) {
    std::lock_guard<std::mutex> lock(m_input.keyboard_mutex);
    m_input.suppressed_ports.fetch_or(0xF);
    m_input.keyboard.menu_open = 1;
  }
  switch (m_calls.menu_input(action)) {
    case kMenuSettingChanged: m_calls.apply_settings(); break;
    case kMenuQuit:
      rt::game_hold_flag.exchange(false);
      m_calls.quit_game();
      break;
    case kMenuRumbleTest: m_rumble.run_rumble_test(); break;
    default: break;
  }
}

}  // namespace tf
