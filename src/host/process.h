// Process facilities of the host: the program's own path, its id, the
// monotonic clock, the state of the standard streams and the environment.
#pragma once

#include <cstdint>
#include <filesystem>

namespace host {

// The running program's file (/proc/self/exe); empty when it cannot be read.
std::filesystem::path program_path();
int process_id();
// The current folder; empty when it cannot be read.
std::filesystem::path current_folder();
// The system's folder for temporary files ($TMPDIR, else /tmp); empty when
// that is no folder.
std::filesystem::path temp_folder();
// Milliseconds of the monotonic clock (never goes back, counts from boot).
uint64_t tick_count_ms();
// False when descriptor 2 is closed, so nothing written to it is seen.
bool stderr_is_usable();
// Reopens standard error on the file (truncated) and then standard output
// on the null device and onto the same file, both unbuffered. False when
// standard error could not be reopened.
bool send_standard_streams_to(const std::filesystem::path& file);
// Sets (or, for an empty value, removes) a variable of the process
// environment. 0 or the errno value.
int set_environment(const char* name, const char* value);
// Ends the process at once with the status: no exit handlers, no flushing.
[[noreturn]] void end_process_now(int status);

}  // namespace host
