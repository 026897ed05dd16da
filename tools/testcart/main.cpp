// tf-testcart: writes the test cartridge and prints its XXH3 on the last line.
//   tf-testcart OUT.z64
#include <cstdio>
#include <exception>

#include "tools/testcart/cart.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: tf-testcart OUT.z64\n");
    return 2;
  }
  std::vector<uint8_t> image;
  try {
    image = testcart::make_cart().image();
  } catch (const std::exception& e) {
    fprintf(stderr, "tf-testcart: the cartridge could not be built: %s\n", e.what());
    return 1;
  }
  if (!rommaker::write_file(argv[1], image)) {
    fprintf(stderr, "tf-testcart: could not write %s\n", argv[1]);
    return 1;
  }
  printf("tf-testcart: wrote %s (%zu bytes)\n", argv[1], image.size());
  printf("0x%016llX\n", static_cast<unsigned long long>(rommaker::xxh3(image)));
  return 0;
}
