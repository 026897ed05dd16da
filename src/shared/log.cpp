/*
 * Formats a log line in memory and hands it to the stream with a single fwrite. Both log_line
 * overloads pass their arguments to write_line, which tries a stack buffer first and falls back to
 * a string of the exact size.
 */
#include "src/shared/log.h"

#include <cstdarg>
#include <cstring>
#include <string>

namespace tf {

namespace {

void write_line(FILE* out, LogTag tag, const char* fmt, va_list args) {
  // Formatted whole before the one write, so that lines of two threads never
  // mix on an unbuffered stream.
  char small[512];
  const char* tag_text = log_tag_text(tag);
  const size_t tag_length = std::strlen(tag_text);
  va_list again;
  // The first vsnprintf uses args up, so a second pass needs its own copy.
  va_copy(again, args);
  std::memcpy(small, tag_text, tag_length);
  int n = vsnprintf(small + tag_length, sizeof small - tag_length, fmt, args);
  if (n < 0) {
    va_end(again);
    return;
  }
  const size_t length = tag_length + static_cast<size_t>(n);
  // vsnprintf returns the full length even when it cuts. With the 5-byte "[tf] " tag, 506
  // characters make length 511 and the line end replaces the final null; 507 take the other
  // branch.
  if (length < sizeof small) {  // the text was not cut
    small[length] = '\n';
    fwrite(small, 1, length + 1, out);
  } else {
    std::string line(length + 1, '\0');
    std::memcpy(line.data(), tag_text, tag_length);
    vsnprintf(line.data() + tag_length, static_cast<size_t>(n) + 1, fmt, again);
    line[length] = '\n';
    fwrite(line.data(), 1, line.size(), out);
  }
  va_end(again);
}

}  // namespace

const char* log_tag_text(LogTag tag) {
  switch (tag) {
    case LogTag::ring: return "[ring] ";
    case LogTag::tf: break;
  }
  return "[tf] ";
}

void log_line(LogTag tag, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  write_line(stderr, tag, fmt, args);
  va_end(args);
}

void log_line(FILE* out, LogTag tag, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  write_line(out, tag, fmt, args);
  va_end(args);
}

}  // namespace tf
