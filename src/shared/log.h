// The port's log lines: one tag, then one line of text, on standard error (or
// a report's own stream), with no levels or timestamps.
#pragma once

#include <cstdio>

namespace tf {

// Every tag the port's log lines carry.
enum class LogTag {
  tf,    // "[tf] ": the port's own lines
  ring,  // "[ring] ": the debug ring's report
};
// The tag as printed, with its trailing blank.
const char* log_tag_text(LogTag tag);

// The tag, the formatted text and a line end, in one write; any length.
void log_line(LogTag tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// The same on another stream (a report file, a test's capture).
void log_line(FILE* out, LogTag tag, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

}  // namespace tf
