// Fatal start-up errors, the error box and the log files.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
  host::exit_process(status);
}

void show_error_box(const char* text) {
  fprintf(stderr, "%s\n", text);
  // deviation: the box is shown by a fresh process of this program, and this
  // thread waits until it is closed. SDL allows a box only on the thread that
  // made the window (the runtime reports from its own threads), and its box
  // forks, which in a process whose other threads hold locks can hang the
  // child for ever. Without a display the box fails at once; the text is on
  // standard error already.
  std::filesystem::path program = host::program_path();
  if (!program.empty()) host::run_and_wait(program, {kErrorBoxOption, text});
}

void error_box_main(const char* text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kProgramTitle, text, nullptr);
  // Nothing to tear down: the box's libraries keep their memory to the end.
  host::exit_process(0);
}

void redirect_logs(const std::filesystem::path& data_folder) {
  if (host::stderr_is_usable() && fileno(stderr) >= 0 && !std::getenv("MARROWGATE")) return;
  std::filesystem::path logs = data_folder / "logs";
  std::error_code ec;
  std::filesystem::create_directories(logs, ec);
  host::move_replacing(logs / "tumbleford.log", logs / "tumbleford.prev.log");  // no log yet is fine
  std::filesystem::path log = logs / "tumbleford.log";
  if (int e = host::send_standard_streams_to(log))
    fprintf(stderr, "[tf] could not open the log file %s (%s); messages stay on standard error\n", log.c_str(),
            std::strerror(e));
}

}  // namespace tf
