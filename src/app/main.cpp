// Program entry.
#include <cstring>

#include "src/host/process.h"
#include "src/shared/fatal.h"
#include "src/startup/startup.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], tf::kErrorBoxOption) == 0) tf::error_box_main(argv[2]);
  tf::show_error_boxes_in_own_process();
  // The game's threads are still there when the game ends: the process ends
  // without running static destructors under them.
  host::exit_process(tf::port_main(argc, argv));
}
