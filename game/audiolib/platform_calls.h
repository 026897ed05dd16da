// What the audio library calls outside itself: the runtime's interrupt mask
// and address conversion, and the empty failure report of the math library,
// all by guest address.
#pragma once

#include <cstdint>

#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/os/sym.h"
#include "lib/guest/guest.h"

namespace game::audiolib {

// Masks interrupts for its scope and restores the mask it found. The
// runtime's call does nothing; the library relies on one guest thread
// running at a time and on making no blocking call inside.
class InterruptMask {
 public:
  explicit InterruptMask(guest::Guest& g)
      : m_g(g), m_saved(guest::call_guest<uint32_t>(g, sym::set_interrupt_mask_recomp, 1u)) {}
  ~InterruptMask() { guest::call_guest(m_g, sym::set_interrupt_mask_recomp, m_saved); }
  InterruptMask(const InterruptMask&) = delete;
  InterruptMask& operator=(const InterruptMask&) = delete;

 private:
  guest::Guest& m_g;
  uint32_t m_saved;
};

inline uint32_t virtual_to_physical(guest::Guest& g, uint32_t addr) {
  return guest::call_guest<uint32_t>(g, sym::virtual_to_physical_recomp, addr);
}

inline void report_failure(guest::Guest& g) {
  guest::call_guest(g, sym::assert_report, guest::unread, guest::unread, guest::unread);
}

}  // namespace game::audiolib
