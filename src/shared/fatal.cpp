// Fatal errors and the error box.
#include "src/shared/fatal.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "src/host/process.h"
#include "src/shared/game_id.h"
#include "src/shared/port_state.h"

namespace tf {

void fatal_exit(const std::string& message, int status) {
  if (prepare_mode) {
    // The launcher reads standard output; nothing else may run after it.
    printf("%s\n", message.c_str());
    fflush(stdout);
    fflush(stderr);
    host::end_process_now(status);
  }
  if (std::getenv("MARROWGATE"))
    fprintf(stderr, "%s\n", message.c_str());
  else
    show_error_box(message.c_str());
  std::exit(status);
}

void show_error_box(const char* text) {
  fprintf(stderr, "%s\n", text);
  // Without a display this fails at once; the text is already on stderr.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kProgramTitle, text, nullptr);
}

}  // namespace tf
