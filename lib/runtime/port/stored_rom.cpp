/*
 * Chooses where the message goes by whether the environment variable exists, even with an empty
 * value, then ends the process.
 */
#include "lib/runtime/port/stored_rom.h"

#include <cstdio>
#include <cstdlib>

#include "lib/runtime/error.h"

namespace rt::port {

void stored_rom_failed() {
  const char* text = "Error opening stored ROM! Please restart this program.";
  if (std::getenv("MARROWGATE"))
    fprintf(stderr, "%s\n", text);
  else
    error_report("%s", text);
  RT_FATAL(5);
}

}  // namespace rt::port
