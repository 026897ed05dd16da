// The one way a fatal error ends the process, and the error box. Every part of
// the port may end the process this way, so it sits at the bottom of the port.
#pragma once

#include <string>

namespace tf {

// In prepare mode: the message on standard output and an immediate end (no
// exit handlers). Otherwise the message on standard error (MARROWGATE set)
// or in the error box, then a normal exit.
[[noreturn]] void fatal_exit(const std::string& message, int status);
// The text on standard error, then an error message box; also the runtime's
// error callback.
void show_error_box(const char* text);

}  // namespace tf
