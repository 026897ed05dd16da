// The threads of this process: ids, names, and the calling thread's id.
#pragma once

#include <string>
#include <vector>

namespace host {

// The kernel's id of the calling thread (signal-safe).
long current_thread_id();
// Every thread of the process, in the order the system lists them.
std::vector<long> process_thread_ids();
// The thread's name ("" when it has none or has ended).
std::string thread_description(long tid);

}  // namespace host
