// Names the calling thread for debuggers and crash reports.
#pragma once

namespace host {

// Linux keeps at most 15 characters; longer names are cut.
void set_thread_name(const char* name);

}  // namespace host
