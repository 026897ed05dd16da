#include "lib/runtime/error.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "src/host/process.h"

namespace rt {

namespace {
std::atomic<ErrorCallback> g_error_callback{nullptr};
}

void set_error_callback(ErrorCallback cb) { g_error_callback.store(cb); }

void error_report(const char* fmt, ...) {
  char text[2048];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  fprintf(stderr, "%s\n", text);
  if (ErrorCallback cb = g_error_callback.load()) cb(text);
}

void fatal_exit(int status, const char* file, int line, const char* function) {
  fprintf(stderr, "Fatal error in %s, line %d (%s).\n", file, line, function);
  // Often a game or service thread: the others run on, so no static
  // destructor may free what they use.
  host::exit_process(status);
}

}  // namespace rt

namespace rt {

void break_report(uint32_t vram) {
  error_report("Encountered break at original vram 0x%08X", vram);
  RT_FATAL(1);
}

}  // namespace rt
