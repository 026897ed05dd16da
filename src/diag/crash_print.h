// Output of the crash, device-lost and thread-dump reports: formatted on the
// stack and written straight to descriptor 2, so it works while the C
// library's streams or the heap are broken.
#pragma once

namespace tf {

// At most 1023 bytes of the formatted text (the rest is cut); nothing when
// standard error has no descriptor.
void crash_print(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tf
