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
  T get(const Guest& g) const { return gmem::read<T>(g.rdram(), addr); }
  void set(Guest& g, std::type_identity_t<T> v) const { gmem::write<T>(g.rdram(), addr, v); }
};

}  // namespace guest
