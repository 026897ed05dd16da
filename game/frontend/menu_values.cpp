// Menu values (0x00400DB8 .. 0x00404380): a number of any of the game's
// types read and written as a float, its text, and the steppers of the
// left/right items.
#include "game/frontend/menu_values.h"

#include <cstring>

#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/frontend/menu.h"
#include "lib/guest/numeric.h"

namespace game::frontend {

using guest::call_guest;
using guest::Guest;
using V = MenuValueSpec;

namespace {

uint32_t spec_of(const Guest& g, uint32_t state) { return g.read(state, MenuItemState::value); }
uint32_t value_addr(Guest& g, uint32_t state) {
  return call_guest<uint32_t>(g, g.read(spec_of(g, state), V::get), state);
}

float read_as_float(const Guest& g, int32_t type, uint32_t p) {
  switch (type) {
    case kValueF32: return g.f32(p);
    case kValueS32a:
    case kValueS32b:
    case kValueS32c: return static_cast<float>(g.s32(p));
    case kValueS8: return static_cast<float>(g.s8(p));
    case kValueS16: return static_cast<float>(g.s16(p));
    case kValueU8: return static_cast<float>(g.u8(p));
    case kValueU16: return static_cast<float>(g.u16(p));
    case kValueU32: return static_cast<float>(g.u32(p));
    default: return 0.0f;
  }
}

bool stores(int32_t type) { return type >= kValueF32 && type <= kValueU32; }

// Step texts: the number alone, and the label before it.
constexpr char kNumberFormat[] = "%g";
constexpr char kPlainFormat[] = "%s";
constexpr char kLabelFormat[] = "%s %s";

uint32_t put_text(Guest& g, const guest::GuestFrame& f, uint32_t off, const char* text) {
  g.copy_from_host(f.addr(off), text, std::strlen(text) + 1);
  return f.addr(off);
}

bool pad(Guest& g, uint32_t query, uint32_t controller) { return call_guest<int32_t>(g, query, controller) != 0; }
uint32_t controller_of(const Guest& g, uint32_t inst) { return g.read(inst, MenuInstance::controller); }
int32_t add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

}  // namespace

/// 0x00400DB8 menu_format_value: a0 item state; the result text, label and
/// number. Overwritten by the next call. Labels of the game's menus leave the
/// 63 characters the result has before it runs into the number text.
uint32_t menu_format_value(Guest& g, uint32_t state) {
  const uint32_t spec = spec_of(g, state);
  const float v = menu_value_get(g, state);
  const double shown = static_cast<double>(v / g.read(spec, V::divisor));
  guest::GuestFrame formats(g, 16);
  const uint32_t number_format = put_text(g, formats, 0, kNumberFormat);
  const uint32_t plain_format = put_text(g, formats, 4, kPlainFormat);
  const uint32_t label_format = put_text(g, formats, 8, kLabelFormat);
  call_guest<int32_t>(g, sym::sprintf, value_words::kNumberText, number_format, shown);
  const uint32_t label = g.read(spec, V::label);
  if (label == 0)
    call_guest<int32_t>(g, sym::sprintf, value_words::kResultText, plain_format, value_words::kNumberText);
  else
    call_guest<int32_t>(g, sym::sprintf, value_words::kResultText, label_format, label, value_words::kNumberText);
  return value_words::kResultText;
}
GUEST_ROUTINE(menu_format_value);

/// 0x00400F2C menu_value_adjust: item callback (state, instance); left
/// steps down to the minimum, else right up to the maximum; the value is
/// stored again either way. Never closes the menu.
int32_t menu_value_adjust(Guest& g, uint32_t state, uint32_t inst) {
  const uint32_t spec = spec_of(g, state);
  float v = menu_value_get(g, state);
  const uint32_t c = controller_of(g, inst);
  if (pad(g, sym::pad_nav_left, c)) {
    v = v - g.read(spec, V::step);
    if (v < g.read(spec, V::minimum)) v = g.read(spec, V::minimum);
  } else if (pad(g, sym::pad_nav_right, c)) {
    v = v + g.read(spec, V::step);
    if (v > g.read(spec, V::maximum)) v = g.read(spec, V::maximum);
  }
  menu_value_set(g, state, v);
  return 0;
}
GUEST_ROUTINE(menu_value_adjust);

/// 0x004038B4 menu_step_value: instance, value, step, minimum, on the stack
/// maximum and wrap flag. Left steps down, right (or else A or Start) up;
/// out of range wraps to the other end or stops at the end passed.
int32_t menu_step_value(Guest& g, uint32_t inst, int32_t value, int32_t step, int32_t minimum, int32_t maximum,
                        int32_t wrap) {
  const uint32_t c = controller_of(g, inst);
  if (pad(g, sym::pad_nav_left, c)) value = sub(value, step);
  if (pad(g, sym::pad_nav_right, c) || pad(g, sym::pad_held_start_or_a, c)) value = add(value, step);
  if (value < minimum)
    value = wrap != 0 ? maximum : minimum;
  else if (value > maximum)
    value = wrap != 0 ? minimum : maximum;
  return value;
}
GUEST_ROUTINE(menu_step_value);

/// 0x00403980 menu_step_value_lr: as menu_step_value, each direction checked
/// on its own; A and Start do nothing.
int32_t menu_step_value_lr(Guest& g, uint32_t inst, int32_t value, int32_t step, int32_t minimum, int32_t maximum,
                           int32_t wrap) {
  const uint32_t c = controller_of(g, inst);
  if (pad(g, sym::pad_nav_left, c)) {
    value = sub(value, step);
    if (value < minimum) value = wrap != 0 ? maximum : minimum;
  }
  if (pad(g, sym::pad_nav_right, c)) {
    value = add(value, step);
    if (value > maximum) value = wrap != 0 ? minimum : maximum;
  }
  return value;
}
GUEST_ROUTINE(menu_step_value_lr);

/// 0x00404290 menu_value_get: a0 item state; its value as a float, 0.0 for
/// an unknown type.
float menu_value_get(Guest& g, uint32_t state) {
  const int32_t type = g.read(spec_of(g, state), V::type);
  return read_as_float(g, type, value_addr(g, state));
}
GUEST_ROUTINE(menu_value_get);

/// 0x00404380 menu_value_set: item state, the value's float bits in a1;
/// stored by its MenuValueSpec's type, nothing for an unknown one.
void menu_value_set(Guest& g, uint32_t state, float v) {
  const int32_t type = g.read(spec_of(g, state), V::type);
  const uint32_t p = value_addr(g, state);
  if (!stores(type)) return;
  switch (type) {
    case kValueF32: g.write_f32(p, v); break;
    case kValueS32a:
    case kValueS32b:
    case kValueS32c: g.write_s32(p, guest::f32_to_s32(v)); break;
    case kValueS8: g.write_u8(p, static_cast<uint8_t>(guest::f32_to_s32(v))); break;
    case kValueS16: g.write_u16(p, static_cast<uint16_t>(guest::f32_to_s32(v))); break;
    case kValueU8: g.write_u8(p, static_cast<uint8_t>(guest::f32_to_u32(v))); break;
    case kValueU16: g.write_u16(p, static_cast<uint16_t>(guest::f32_to_u32(v))); break;
    case kValueU32: g.write_u32(p, guest::f32_to_u32(v)); break;
    default: break;
  }
}
GUEST_ROUTINE(menu_value_set);

}  // namespace game::frontend
