/*
 * Formats each line with printf and flushes it at once, because standard output into a pipe is
 * otherwise buffered and the reader would wait.
 */
#include "src/rom/prepare_output.h"

#include <cstdio>

namespace tf {

void print_progress(double fraction, const std::string& text) {
  printf("progress %.2f %s\n", fraction, text.c_str());
  fflush(stdout);
}

void print_wrong_input(const std::string& message) {
  printf("wrong-input game %s\n", message.c_str());
  fflush(stdout);
}

void print_line(const std::string& message) {
  printf("%s\n", message.c_str());
  fflush(stdout);
}

}  // namespace tf
