// The one way a fatal error ends the process, and the error box. Every part of
// the port may end the process this way, so it sits at the bottom of the port.
#pragma once

#include <string>

namespace tf {

// In prepare mode: the message on standard output and an immediate end (no
// exit handlers). Otherwise the message on standard error (MARROWGATE set)
// or in the error box, then host::exit_process: from any thread, without the
// static destructors that would free what other threads still use.
[[noreturn]] void fatal_exit(const std::string& message, int status);
// The text on standard error, then an error message box; also the runtime's
// error callback, from any thread. The box is shown by a process of this
// program started with kErrorBoxOption and the text, which runs
// error_box_main, once the program's main asked for it with
// show_error_boxes_in_own_process (else the box is shown in this process);
// the caller waits until it is closed.
void show_error_box(const char* text);
void show_error_boxes_in_own_process();
inline constexpr const char* kErrorBoxOption = "--error-box";
[[noreturn]] void error_box_main(const char* text);

}  // namespace tf
