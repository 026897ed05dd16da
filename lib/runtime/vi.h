// The video interface as the game programs it: the next state (frame buffer,
// display mode, black, y-scale, special features) that the next retrace
// makes current, and the 14 registers that state gives.
#pragma once

#include <cstdint>
#include <mutex>

namespace rt {

// Register indices of the VI register block, in the console's order.
namespace vi_reg {
inline constexpr int status = 0, origin = 1, width = 2, v_intr = 3, current = 4, burst = 5, v_sync = 6, h_sync = 7,
                     leap = 8, h_start = 9, v_start = 10, v_burst = 11, x_scale = 12, y_scale = 13;
inline constexpr int count = 14;
}  // namespace vi_reg

struct ViRegisters {
  uint32_t r[vi_reg::count] = {};
};

// The console's 80-byte display mode record: a type byte, nine common
// registers from +4, then two fields of five registers from +0x28.
namespace vi_mode {
inline constexpr uint32_t ctrl = 0x04, width = 0x08, burst = 0x0C, v_sync = 0x10, h_sync = 0x14, leap = 0x18,
                          h_start = 0x1C, x_scale = 0x20, v_current = 0x24;
inline constexpr uint32_t field1 = 0x28, field2 = 0x3C;  // each: origin, y_scale, v_start, v_burst, v_intr
inline constexpr uint32_t f_origin = 0x00, f_y_scale = 0x04, f_v_start = 0x08, f_v_burst = 0x0C, f_v_intr = 0x10;
inline constexpr uint32_t size = 0x50;
inline constexpr int words = size / 4;
}  // namespace vi_mode

// VI control (status) bits the special features switch.
namespace vi_ctrl {
inline constexpr uint32_t gamma_dither = 0x4, gamma = 0x8, divot = 0x10, dither_filter = 0x10000;
}

class Vi {
 public:
  void set_mode(const uint32_t words[vi_mode::words]);
  // The frame buffer shown from the next retrace on. The ring event is
  // written under the VI-state mutex (VI state first, ring log second).
  void set_next_framebuffer(uint32_t addr, void (*ring)(const char* name, uint32_t a, uint32_t b, uint32_t c));
  uint32_t current_framebuffer();
  void set_black(bool black);
  void set_y_scale(float factor);
  void set_special_features(uint32_t bits);

  // One retrace: the next state becomes current; returns its registers.
  ViRegisters retrace();

 private:
  ViRegisters registers_locked() const;

  std::mutex m_mutex;                    // the VI-state mutex: guards everything below
  uint32_t m_mode[vi_mode::words] = {};  // host copy of the display mode words
  uint32_t m_control = 0;                // the mode's control word with the special features applied
  uint32_t m_next_fb = 0;
  uint32_t m_current_fb = 0;
  bool m_black = false;
  bool m_y_scale_set = false;
  float m_y_scale = 1.0f;
};

}  // namespace rt
