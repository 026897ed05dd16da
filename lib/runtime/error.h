// The runtime's error report and fatal exit.
#pragma once

#include <cstdint>

namespace rt {

// Called after the text of every error report has gone to standard error
// (the port's error box).
using ErrorCallback = void (*)(const char* text);
void set_error_callback(ErrorCallback cb);

// The text and a newline on standard error, then the error callback.
void error_report(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Ends the process with the status after naming where it stopped, from any
// thread (host::exit_process: streams flushed, quick-exit handlers run).
[[noreturn]] void fatal_exit(int status, const char* file, int line, const char* function);

}  // namespace rt

#define RT_FATAL(status) ::rt::fatal_exit((status), __FILE__, __LINE__, __func__)

namespace rt {
// The report of a guest break instruction (the game's division-by-zero
// traps): "Encountered break at original vram 0x%08X", then the fatal path
// with status 1.
[[noreturn]] void break_report(uint32_t vram);
}  // namespace rt
