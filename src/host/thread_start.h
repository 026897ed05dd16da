// Threads with a chosen stack size, for the port's small helper threads.
#pragma once

#include <cstddef>

namespace host {

// Starts fn(arg) on a detached thread with a stack of stack_bytes (at least
// the system's minimum). False when the thread could not be made.
bool start_detached_thread(void (*fn)(void*), void* arg, size_t stack_bytes);

// The cores the process may run on (its affinity, as taskset sets it), at
// least 1; the machine's count where the system does not tell.
unsigned usable_cores();

}  // namespace host
