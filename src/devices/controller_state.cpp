/*
 * Turns keyboard, game pad and mouse input into the button mask and stick pair the game reads for
 * one port. read_controller_state drives it: the keyboard and pad helpers add to the same b, sx
 * and sy, the sensitivity curves and the menu latch act on that sum, and the mouse joins last, for
 * port 0 only. Mouse smoothing and the C-button accumulator persist in the reader between calls,
 * so their effect depends on how often port 0 is read.
 */
#include "src/devices/controller_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/kernel/controllers.h"
#include "game/records/game_state.h"
#include "lib/guest/mem.h"
#include "src/settings/settings_state.h"
#include "src/shared/port.h"

namespace tf {

namespace {

constexpr float kAxisScale = 32767.0f;
constexpr float kPadAxisPress = 0.3f;  // a trigger bound to a button presses past 30 % travel
constexpr float kCStickPress = 0.5f;
constexpr float kDeadZoneSquared = 0.0225f;  // radius 0.15
constexpr float kMouseOffset = 0.08f;        // carries slow movement past the game's own dead zone
constexpr float kMouseCStep = 0.25f;

float clamp1(float v) { return std::clamp(v, -1.0f, 1.0f); }

// SDL axes run from -32768 to 32767, so full left or up comes out slightly below -1; the final
// clamp takes care of it.
float axis(SDL_GameController* pad, SDL_GameControllerAxis a) {
  return static_cast<float>(SDL_GameControllerGetAxis(pad, a)) / kAxisScale;
}

uint16_t mask(int action) { return kConsoleActions[action].mask; }

// The fixed mapping of the game's menus keeps these pad buttons to itself.
bool menu_owned_button(int32_t b) {
  return b == SDL_CONTROLLER_BUTTON_A || b == SDL_CONTROLLER_BUTTON_B || b == SDL_CONTROLLER_BUTTON_START ||
         (b >= SDL_CONTROLLER_BUTTON_DPAD_UP && b <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
}

float mouse_axis(int32_t n, float k) {
  // A resting mouse must return here: the code below would turn zero into -kMouseOffset.
  if (n == 0) return 0.0f;
  float v = static_cast<float>(n) * k;
  return v > 0.0f ? std::min(v + kMouseOffset, 1.0f) : std::max(v - kMouseOffset, -1.0f);
}

}  // namespace

// Scales the deflection past 0.0625 by p percent and leaves smaller values alone, so the curve has
// no jump at the knee. With p = 200, 0.5 becomes 2 x 0.4375 + 0.0625 = 0.9375; with p = 50 it
// becomes 0.28125. The sign is kept; at p = 100 the value passes without the limit of 1.
float stick_response(float v, int32_t p) {
  if (p == 100 || v == 0.0f) return v;
  float a = std::fabs(v);
  if (a > 0.0625f) a = static_cast<float>(p) * (a - 0.0625f) / 100.0f + 0.0625f;
  a = std::min(a, 1.0f);
  return v < 0.0f ? -a : a;
}

// TF_PORTS=2 makes port 1 count as connected even without a pad; text that is no number gives 0.
// TF_NOPAD works by being set at all, whatever its value.
ControllerEnv controller_env_from_environment() {
  ControllerEnv env;
  if (const char* ports = std::getenv("TF_PORTS")) env.connected_ports = std::atoi(ports);
  env.no_pad = std::getenv("TF_NOPAD") != nullptr;
  return env;
}

ControllerReader::ControllerReader(Port& port, PortInput& input, Rumble& rumble, const DeviceCalls& calls,
                                   ControllerEnv env, ControllerHooks& hooks)
    : m_port(port), m_input(input), m_rumble(rumble), m_calls(calls), m_env(env), m_hooks(hooks) {}

void ControllerReader::read_keyboard(const KeyboardSnapshot& kb, uint16_t& b, float& sx, float& sy) {
  const BindingTables& t = m_port.settings->bindings;
  auto held = [&](int32_t sc) {
    if (sc < 0 || sc >= kSnapshotKeys || kb.keys[sc] == 0) return false;
    // After Alt+Return, Return stays out of the game until it is released.
    return !(sc == SDL_SCANCODE_RETURN && kb.alt_held);
  };
  auto any_held = [&](int action) {
    const std::vector<int32_t>& keys = t.key_binding_lists[action];
    return std::any_of(keys.begin(), keys.end(), held);
  };
  for (int i = 0; i < kConsoleButtonCount; i++)
    if (any_held(i)) b |= mask(i);
  if (any_held(kActionStickLeft)) sx -= 1.0f;
  if (any_held(kActionStickRight)) sx += 1.0f;
  if (any_held(kActionStickUp)) sy += 1.0f;
  if (any_held(kActionStickDown)) sy -= 1.0f;
}

void ControllerReader::read_pad(SDL_GameController* pad, bool bindings_mode, uint16_t& b, float& sx, float& sy) {
  const BindingTables& t = m_port.settings->bindings;
  for (int i = 0; i < kConsoleButtonCount; i++) {
    for (const PadControl& c : t.pad_binding_lists[i]) {
      bool counts;
      if (c.kind == PadControl::button) {
        // In menus the fixed mapping below presses these buttons itself; honouring their bindings
        // too would make one press count as two actions.
        if (!bindings_mode && menu_owned_button(c.code)) continue;
        counts = SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(c.code)) != 0;
      } else {
        counts = axis(pad, static_cast<SDL_GameControllerAxis>(c.code)) > kPadAxisPress;
      }
      if (counts) b |= mask(i);
    }
  }
  // SDL's y grows downward.
  float lx = axis(pad, SDL_CONTROLLER_AXIS_LEFTX), ly = axis(pad, SDL_CONTROLLER_AXIS_LEFTY);
  float rx = axis(pad, SDL_CONTROLLER_AXIS_RIGHTX), ry = axis(pad, SDL_CONTROLLER_AXIS_RIGHTY);
  float x = 0, y = 0;
  if (bindings_mode) {
    if (t.pad_c_stick_side != kStickNone) {
      float cx = t.pad_c_stick_side == kStickLeft ? lx : rx;
      float cy = t.pad_c_stick_side == kStickLeft ? ly : ry;
      if (cy < -kCStickPress) b |= mask(kActionCUp);
      if (cy > kCStickPress) b |= mask(kActionCDown);
      if (cx < -kCStickPress) b |= mask(kActionCLeft);
      if (cx > kCStickPress) b |= mask(kActionCRight);
    }
    if (t.pad_stick_side == kStickLeft)
      x = lx, y = ly;
    else if (t.pad_stick_side == kStickRight)
      x = rx, y = ry;
  } else {
    // The game's menus answer to either stick, the D-pad, A, B and Start.
    if (rx * rx + ry * ry > lx * lx + ly * ly)
      x = rx, y = ry;
    else
      x = lx, y = ly;
    auto pressed = [&](SDL_GameControllerButton button) { return SDL_GameControllerGetButton(pad, button) != 0; };
    if (pressed(SDL_CONTROLLER_BUTTON_DPAD_UP)) b |= mask(kActionDUp), y = -1.0f;
    if (pressed(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) b |= mask(kActionDDown), y = 1.0f;
    if (pressed(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) b |= mask(kActionDLeft), x = -1.0f;
    if (pressed(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) b |= mask(kActionDRight), x = 1.0f;
    if (pressed(SDL_CONTROLLER_BUTTON_A)) b |= mask(kActionA);
    if (pressed(SDL_CONTROLLER_BUTTON_B)) b |= mask(kActionB);
    if (pressed(SDL_CONTROLLER_BUTTON_START)) b |= mask(kActionStart);
  }
  // The dead zone is a circle, not a limit per axis: 0.12 on both axes gives 0.0288 and passes.
  // Inside it nothing is added, so the keyboard's share of sx and sy stays as it was.
  if (x * x + y * y > kDeadZoneSquared) {
    sx += x;
    sy -= y;
  }
}

uint16_t ControllerReader::read_mouse(bool bindings_mode, bool grey_wing, float& sx, float& sy) {
  // The capture count is read on both sides of the exchange; a difference means the motion may
  // straddle a capture or release. The exchange takes x (upper half) and y (lower half) together
  // and leaves zero, so no movement is used twice.
  uint32_t c1 = m_input.mouse_capture_count.load();
  bool captured = m_input.mouse_captured.load();
  uint64_t motion = m_input.mouse_motion.exchange(0);
  uint32_t c2 = m_input.mouse_capture_count.load();
  if (c2 != c1 || c1 != m_mouse_seen_capture_count) {
    // A capture or release in between: start smoothing afresh, and motion of
    // a half-finished transition is dropped.
    m_mouse_prev_x = m_mouse_prev_y = m_mouse_c_accumulator = 0;
    m_mouse_seen_capture_count = c2;
  }
  // The motion is already drained at this point, so movement made while a game menu is open does
  // not burst out afterwards.
  if (!bindings_mode || !captured || c2 != c1) {
    m_mouse_prev_x = m_mouse_prev_y = m_mouse_c_accumulator = 0;
    return 0;
  }
  const InputCopies& copies = m_port.settings->input;
  float k = static_cast<float>(copies.mouse_sensitivity.load()) * 0.0015f;
  float mx = mouse_axis(static_cast<int32_t>(static_cast<uint32_t>(motion >> 32)), k);
  float my = mouse_axis(static_cast<int32_t>(static_cast<uint32_t>(motion)), k);
  if (copies.mouse_invert_y.load()) my = -my;
  // Averages this movement with the previous one: a single 0.4 between still reads comes out as
  // 0.2 on two reads in a row.
  sx = clamp1((m_mouse_prev_x + mx) * 0.5f + sx);
  uint16_t mouse_c = 0;
  if (grey_wing) {
    // Vertical movement becomes C presses, at most one step per read. An accumulated 0.6 presses
    // C-up now and leaves 0.35, presses again on the next read and leaves 0.1. The clamp to 1
    // limits the backlog to four presses.
    m_mouse_c_accumulator = clamp1(m_mouse_c_accumulator + my);
    if (m_mouse_c_accumulator >= kMouseCStep) {
      m_mouse_c_accumulator -= kMouseCStep;
      mouse_c = mask(kActionCUp);
    } else if (m_mouse_c_accumulator <= -kMouseCStep) {
      m_mouse_c_accumulator += kMouseCStep;
      mouse_c = mask(kActionCDown);
    }
  } else {
    sy = clamp1((m_mouse_prev_y + my) * 0.5f + sy);
    m_mouse_c_accumulator = 0;
  }
  m_mouse_prev_x = mx;
  m_mouse_prev_y = my;
  uint32_t held = m_input.mouse_buttons.load();
  const BindingTables& t = m_port.settings->bindings;
  for (int m = 0; m < 3; m++)
    if ((held & (1u << m)) && t.mouse_button_actions[m] >= 0) mouse_c |= mask(t.mouse_button_actions[m]);
  return mouse_c;
}

bool ControllerReader::read_controller_state(int port, uint16_t* buttons, float* out_x, float* out_y) {
  if (port < 0 || port >= kPortCount) return false;
  SettingsState& settings = *m_port.settings;
  // Held until return, so the pad pointer is used under the lock throughout. The hooks and the
  // rumble watch also run under it and must not lock pad_mutex again; keyboard_mutex is taken
  // inside it, never the other way round here.
  std::lock_guard<std::mutex> pad_lock(settings.pad_mutex);
  SDL_GameController* pad = m_env.no_pad ? nullptr : m_input.pad_slots[port];
  if (port != 0 && !pad && port >= m_env.connected_ports) return false;

  uint16_t b = 0;
  float sx = 0, sy = 0;
  uint32_t bit = 1u << port;
  KeyboardSnapshot kb;
  bool was_suppressed;
  {
    std::lock_guard<std::mutex> kb_lock(m_input.keyboard_mutex);
    if (m_calls.menu_is_open() || m_input.keyboard.menu_open) {
      // Marks the port for the latch below; returning true with neutral input keeps the controller
      // connected while the menu is open.
      m_input.suppressed_ports.fetch_or(bit);
      *buttons = 0;
      *out_x = *out_y = 0;
      return true;
    }
    // Clears the port's bit and tests its old value in one step, so only the first read after the
    // menu closes sees it set.
    was_suppressed = (m_input.suppressed_ports.fetch_and(~bit) & bit) != 0;
    if (port == 0) kb = m_input.keyboard;
  }

  if (port == 0 && kb.focused == 1) read_keyboard(kb, b, sx, sy);

  uint8_t* rdram = m_port.game_rdram.load();
  bool bindings_mode = !rdram || game::kernel::state::open_menus.get(rdram) == 0;
  bool grey_wing = rdram && game::kernel::state::control_layout.get(rdram) == game::kernel::kLayoutGreyWing;
  if (pad) read_pad(pad, bindings_mode, b, sx, sy);

  // Applied before read_mouse adds its movement, which has a sensitivity of its own.
  if (bindings_mode) {
    sx = stick_response(sx, settings.input.turn_sensitivity.load());
    // In the UP-TILT layout the stick's y looks up and down.
    if (port == 0 && !grey_wing) sy = stick_response(sy, settings.input.look_sensitivity.load());
  }

  // Buttons held while the menu closed stay out until they are released.
  uint16_t& latched = m_input.latched_buttons[port];
  if (was_suppressed) {
    latched = b;
    b = 0;
  } else {
    // A bit leaves the latch on the first read that finds its button up. With A held since the
    // menu, A stays masked; after one read without it, the next press passes.
    latched &= b;
    b &= static_cast<uint16_t>(~latched);
  }

  if (port == 0) {
    m_port1_reads++;
    m_hooks.port0_input(rdram, m_calls.sdl_ticks(), m_port1_reads, b, sx, sy);
    if (rdram) m_rumble.watch(rdram, b);
  }

  bool invertable = rdram && settings.input.invert_look.load() && bindings_mode;
  bool port1_grey_wing = port == 0 && grey_wing;
  // Done before the mouse is added, since read_mouse applies its own inversion.
  if (invertable && !port1_grey_wing) sy = -sy;

  uint16_t mouse_c = port == 0 ? read_mouse(bindings_mode, grey_wing, sx, sy) : 0;

  if (invertable && port1_grey_wing) {
    // Both bits are taken before b is rebuilt, so C-up alone becomes C-down and both together stay
    // both. Mouse presses are still apart in mouse_c and are not swapped.
    uint16_t up = b & mask(kActionCUp), down = b & mask(kActionCDown);
    b = static_cast<uint16_t>((b & ~(mask(kActionCUp) | mask(kActionCDown))) | (up ? mask(kActionCDown) : 0) |
                              (down ? mask(kActionCUp) : 0));
  }

  // Every read, so the game cannot clear the forced option bits.
  m_hooks.every_read(rdram);
  if (port == 0) m_hooks.port0_late(rdram, m_calls.sdl_ticks());

  *buttons = b | mouse_c;
  *out_x = clamp1(sx);
  *out_y = clamp1(sy);
  return true;
}

uint64_t ControllerReader::controller_connected_info(int port) {
  std::lock_guard<std::mutex> lock(m_port.settings->pad_mutex);
  bool present = port == 0 || (port > 0 && port < kPortCount &&
                               (m_input.pad_slots[port] != nullptr || port < m_env.connected_ports));
  constexpr uint64_t kStandardController = 1, kRumblePak = 1;
  // The pak goes in the upper 32 bits and the controller type in the lower: 0x100000001 when
  // present.
  return present ? (kRumblePak << 32) | kStandardController : 0;
}

}  // namespace tf
