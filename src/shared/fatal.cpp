// Fatal errors and the error box.
#include "src/shared/fatal.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "src/host/process.h"
#include "src/shared/game_id.h"
#include "src/shared/port.h"

namespace tf {

namespace {

// Set by the program's own main only: another program that links this (a
// test) would run itself again in place of the box.
std::atomic<bool> g_box_process{false};

}  // namespace

void fatal_exit(const std::string& message, int status) {
  // Any part may end the process, with or without a Port to hand.
  const Port* port = process_port_if_set();
  if (port && port->prepare_mode) {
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
  std::filesystem::path program = g_box_process.load() ? host::program_path() : std::filesystem::path();
  if (!program.empty())
    host::run_and_wait(program, {kErrorBoxOption, text});
  else
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kProgramTitle, text, nullptr);
}

void show_error_boxes_in_own_process() { g_box_process.store(true); }

void error_box_main(const char* text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kProgramTitle, text, nullptr);
  // Nothing to tear down: the box's libraries keep their memory to the end.
  host::exit_process(0);
}

}  // namespace tf
