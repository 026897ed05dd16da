// Calls a guest routine by guest address through the runtime's lookup, the
// way every call into another subsystem and through a guest function pointer
// is made. Arguments are placed by their C++ types (pass 1.0f, not 1.0, for a
// float); the result is read as R.
#pragma once

#include <algorithm>

#include "lib/guest/abi.h"
#include "lib/runtime/sections.h"

namespace guest {

template <class R = void, class... A>
R call_guest(Guest& g, uint32_t addr, A... args) {
  recomp_func_t* fn = rt::get_function(addr);
  constexpr auto L = abi::Layout<A...>::value;
  // The callee may spill a0..a3 into the 16-byte home area at its sp; give
  // it (and any stack arguments) an area of its own below ours.
  constexpr uint32_t frame = (static_cast<uint32_t>(std::max(L.slots, 4)) * 4u + 7u) & ~7u;
  uint32_t old_sp = g.sp();
  g.set_sp(old_sp - frame);
  size_t i = 0;
  (abi::write_arg<A>(g, L.locs[i++], args), ...);
  (void)i;
  fn(g.rdram(), g.ctx());
  g.set_sp(old_sp);
  return abi::read_result<R>(g);
}

}  // namespace guest
