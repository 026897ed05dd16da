// Process facilities of the host: the program's own path, its id, the
// monotonic clock, the state of the standard streams and the environment.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace host {

// The running program's file (/proc/self/exe); empty when it cannot be read.
std::filesystem::path program_path();
int process_id();
// True only when no process with that id exists (one of another user counts
// as running).
bool process_has_ended(long long pid);
// The current folder; empty when it cannot be read.
std::filesystem::path current_folder();
// The system's folder for temporary files ($TMPDIR, else /tmp); empty when
// that is no folder.
std::filesystem::path temp_folder();
// Milliseconds of the monotonic clock (never goes back, counts from boot).
uint64_t tick_count_ms();
// False when descriptor 2 is closed, so nothing written to it is seen.
bool stderr_is_usable();
// Sends standard error and standard output to the file (made anew or
// emptied), both unbuffered. 0, or the errno value when the file could not
// be opened: both streams then stay as they were.
int send_standard_streams_to(const std::filesystem::path& file);
// Sets (or, for an empty value, removes) a variable of the process
// environment. 0 or the errno value.
int set_environment(const char* name, const char* value);
// Runs the program with the arguments (without argv[0]) and waits for its
// end: its exit status, or -1 when it could not be started. It is spawned
// (no fork of this process's heap), so any thread may call it.
int run_and_wait(const std::filesystem::path& program, const std::vector<std::string>& arguments);
// A write past the file-size limit (ulimit -f) then fails with EFBIG, as
// on a full disk, instead of ending the process with SIGXFSZ halfway.
void ignore_file_size_limit_signal();
// Ends the process at once with the status: no exit handlers, no flushing.
[[noreturn]] void end_process_now(int status);
// Ends the process with the status from any thread while others still run:
// the standard streams are flushed and the handlers registered with
// std::at_quick_exit run, but no atexit handler and no static destructor,
// which would free what the other threads are using. The first caller ends
// the process; a thread that calls it meanwhile waits for that end.
[[noreturn]] void exit_process(int status);

}  // namespace host
