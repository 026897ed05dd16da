/*
 * Formats the text into a fixed buffer, then repeats write() until every byte is out or an error
 * other than an interruption stops it.
 */
#include "src/diag/crash_print.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace tf {

void crash_print(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n <= 0) return;
  // vsnprintf returns the uncut length: 2000 here means 1023 bytes to write.
  size_t left = static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n) : sizeof text - 1;
  const char* p = text;
  int saved_errno = errno;
  while (left > 0) {
    ssize_t w = write(STDERR_FILENO, p, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    p += w;
    left -= static_cast<size_t>(w);
  }
  errno = saved_errno;
}

}  // namespace tf
