// Start-up makes the parts of the Port here, each from its own layer, in the
// order they need each other.
#pragma once

#include "src/shared/port.h"

namespace tf {

// Every part of port, on its switches (set them first). The devices' calls
// are the real functions on port (port_devices.h).
void make_port_parts(Port& port);

}  // namespace tf
