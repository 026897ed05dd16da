// Pad scripts and menu scripts as the environment gives them: any text
// parses, and a parsed pad script runs over a few reads.
#include <string>

#include "src/diag/menu_script.h"
#include "src/diag/pad_script.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  tf::PadScript script(tf::parse_pad_script(text));
  for (uint32_t read = 0; read < 8; read++) {
    uint16_t buttons = 0;
    float x = 0, y = 0;
    script.run(read * 700, read * 50, read * 100, buttons, x, y);
  }
  tf::parse_menu_script(text.c_str());
  return 0;
}
