// Fatal start-up errors, the error box and the log files.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "src/host/files.h"
#include "src/host/process.h"
#include "src/shared/port_state.h"
#include "src/startup/startup.h"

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

void redirect_logs(const std::filesystem::path& data_folder) {
  if (host::stderr_is_usable() && fileno(stderr) >= 0 && !std::getenv("MARROWGATE")) return;
  std::filesystem::path logs = data_folder / "logs";
  std::error_code ec;
  std::filesystem::create_directories(logs, ec);
  host::move_replacing(logs / "tumbleford.log", logs / "tumbleford.prev.log");  // no log yet is fine
  host::send_standard_streams_to(logs / "tumbleford.log");
}

}  // namespace tf
