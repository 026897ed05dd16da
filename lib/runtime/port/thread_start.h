// The port's call at the start of every host thread the runtime creates (the
// crash reporter gives each one its alternate signal stack there).
#pragma once

#include "lib/runtime/runtime.h"

namespace rt::port {

void run_thread_start_hook();

}  // namespace rt::port
