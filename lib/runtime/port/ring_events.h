// The port's two debug-ring events inside the runtime: "screen update
// origin" on the graphics thread before each screen update, and "vi swap
// buffer" inside set_next_framebuffer while the VI-state mutex is held (VI
// state first, ring log second).
#pragma once

#include <cstdint>

namespace rt {
class Runtime;
}

namespace rt::port {

void ring_event(Runtime& rt, const char* name, uint32_t a);

}  // namespace rt::port
