// tf-padpicture OUTPUT.cpp: writes the gamepad picture's run-length table
// (src/menu/pad_picture_data.cpp in the repository).
#include <cstdio>
#include <fstream>

#include "tools/padpicture/pad_painter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: tf-padpicture OUTPUT.cpp\n");
    return 2;
  }
  std::vector<tf::PadPictureRun> runs = padpicture::encode_runs(padpicture::paint_gamepad());
  // Binary mode keeps each newline a single byte on platforms that would otherwise expand it.
  std::ofstream out(argv[1], std::ios::binary);
  out << padpicture::runs_source(runs);
  // Closing flushes the buffered text, so the test below also catches a write that fails only
  // then.
  out.close();
  if (!out) {
    fprintf(stderr, "tf-padpicture: could not write %s.\n", argv[1]);
    return 1;
  }
  printf("%zu runs written to %s.\n", runs.size(), argv[1]);
  return 0;
}
