// The thread-stack dump of TF_DUMP_AT: some seconds after start every other
// thread of the process prints its stack, then the debug ring is dumped.
#pragma once

#include <cstdint>

namespace tf {

// Starts the dumper thread, which waits the given seconds first.
void start_stack_dump_thread(uint32_t seconds);

}  // namespace tf
