// A value at a fixed guest address, typed: the game's words that several
// routines share (kernel words, data-image constants). Width and signedness
// travel with the address, as they do with a Field's offset.
#pragma once

#include <cstdint>
#include <type_traits>

#include "lib/guest/guest.h"

namespace guest {

template <class T>
struct Global {
  using type = T;
  uint32_t addr;
  T get(const Guest& g) const { return get(g.rdram()); }
  void set(Guest& g, std::type_identity_t<T> v) const { set(g.rdram(), v); }
  // For host code that holds guest memory without a guest thread's registers.
  T get(const uint8_t* rdram) const { return gmem::read<T>(rdram, addr); }
  void set(uint8_t* rdram, std::type_identity_t<T> v) const { gmem::write<T>(rdram, addr, v); }
};

// Field f of a record that exists once at base.
template <class T>
constexpr Global<T> global(uint32_t base, Field<T> f) {
  return Global<T>{base + f.off};
}

}  // namespace guest
