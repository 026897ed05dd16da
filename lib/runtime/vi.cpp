#include "lib/runtime/vi.h"

#include <cmath>
#include <cstring>

#include "lib/guest/address.h"

namespace rt {

namespace {

// The special-feature request bits: each feature has an "on" and an "off" bit.
struct Feature {
  uint32_t on, off, ctrl;
};
constexpr Feature kFeatures[] = {
    {0x01, 0x02, vi_ctrl::gamma},
    {0x04, 0x08, vi_ctrl::gamma_dither},
    {0x10, 0x20, vi_ctrl::divot},
    {0x40, 0x80, vi_ctrl::dither_filter},
};

uint32_t scale_field(float factor, uint32_t reg) {
  float v = factor * static_cast<float>(reg & 0xFFF);
  uint32_t scaled = !(v >= 0.0f) ? 0 : v >= 4095.0f ? 0xFFF : static_cast<uint32_t>(v);
  return (reg & ~0xFFFu) | scaled;
}

}  // namespace

void Vi::set_mode(const uint32_t words[vi_mode::words]) {
  std::lock_guard lk(m_mutex);
  std::memcpy(m_mode, words, sizeof m_mode);
  m_control = m_mode[vi_mode::ctrl / 4];
}

void Vi::set_next_framebuffer(uint32_t addr, void (*ring)(const char*, uint32_t, uint32_t, uint32_t)) {
  std::lock_guard lk(m_mutex);
  m_next_fb = addr;
  if (ring) ring("vi swap buffer", addr, 0, 0);
}

uint32_t Vi::current_framebuffer() {
  std::lock_guard lk(m_mutex);
  return m_current_fb;
}

void Vi::set_black(bool black) {
  std::lock_guard lk(m_mutex);
  m_black = black;
}

void Vi::set_y_scale(float factor) {
  std::lock_guard lk(m_mutex);
  m_y_scale = factor;
  m_y_scale_set = true;
}

void Vi::set_special_features(uint32_t bits) {
  std::lock_guard lk(m_mutex);
  // decision: each feature's "on" bit sets its control bit and "off" clears
  // it (off wins when both are given); the anti-alias bits are left alone.
  for (const Feature& f : kFeatures) {
    if (bits & f.on) m_control |= f.ctrl;
    if (bits & f.off) m_control &= ~f.ctrl;
  }
}

ViRegisters Vi::retrace() {
  std::lock_guard lk(m_mutex);
  m_current_fb = m_next_fb;
  return registers_locked();
}

ViRegisters Vi::registers_locked() const {
  auto mode = [&](uint32_t off) { return m_mode[off / 4]; };
  // decision: always the second field (the game's modes are not interlaced). The copies of a mode that the
  // game adjusts keep the origin one line into the frame only there (the first field's becomes 0, which
  // would show the line before the frame); the stock modes have the same registers in both fields.
  auto field = [&](uint32_t off) { return m_mode[(vi_mode::field2 + off) / 4]; };
  ViRegisters v;
  v.r[vi_reg::status] = m_control;
  v.r[vi_reg::origin] = guest::physical(m_current_fb) + field(vi_mode::f_origin);
  v.r[vi_reg::width] = mode(vi_mode::width);
  v.r[vi_reg::v_intr] = field(vi_mode::f_v_intr);
  v.r[vi_reg::current] = mode(vi_mode::v_current);
  v.r[vi_reg::burst] = mode(vi_mode::burst);
  v.r[vi_reg::v_sync] = mode(vi_mode::v_sync);
  v.r[vi_reg::h_sync] = mode(vi_mode::h_sync);
  v.r[vi_reg::leap] = mode(vi_mode::leap);
  // Black blanks the picture by closing the horizontal video window.
  v.r[vi_reg::h_start] = m_black ? 0 : mode(vi_mode::h_start);
  v.r[vi_reg::v_start] = field(vi_mode::f_v_start);
  v.r[vi_reg::v_burst] = field(vi_mode::f_v_burst);
  v.r[vi_reg::x_scale] = mode(vi_mode::x_scale);
  v.r[vi_reg::y_scale] = m_y_scale_set ? scale_field(m_y_scale, field(vi_mode::f_y_scale)) : field(vi_mode::f_y_scale);
  return v;
}

}  // namespace rt
