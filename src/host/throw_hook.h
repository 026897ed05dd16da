// An observer of every thrown C++ exception, caught or not: the program's own
// __cxa_throw sees each throw (also those inside the C++ library) before the
// C++ runtime's takes over.
#pragma once

#include <cstdint>

namespace host {

// Called on the throwing thread with the throw's return address; nullptr: none.
using ThrowObserver = void (*)(uintptr_t throw_pc);
void set_throw_observer(ThrowObserver observer);

}  // namespace host
