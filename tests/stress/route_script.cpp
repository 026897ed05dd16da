// testcart-route-script [MARK_FRAMES]: prints the pad script of the
// cartridge's route as the outside session plays it, counted in controller
// reads; with MARK_FRAMES, with a step (holding the buttons of the one
// before) every that many frames, so that the program's log names the frame
// count that often.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "tests/testcart/support/route_plan.h"

int main(int argc, char** argv) {
  try {
    std::string script = cartest::route_plan().script;
    if (argc > 1) script = cartest::with_marks(script, std::atoi(argv[1]));
    std::fputs(cartest::frames_to_reads(script, 2).c_str(), stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "testcart-route-script: %s\n", e.what());
    return 1;
  }
  return 0;
}
