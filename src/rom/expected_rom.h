// The ROM image this program accepts: its 64-bit XXH3 (the runtime compares
// it with every ROM it is given) and the SHA-1 the wrong-ROM message names.
#pragma once

#include <cstdint>

namespace tf {

struct ExpectedRom {
  uint64_t xxh3;
  const char* sha1;  // 40 upper-case hexadecimal digits
};

// The build's TF_ROM_XXH3 and TF_ROM_SHA1. A program made for another image
// (the test cartridge's) defines its own, which takes the place of this one.
extern const ExpectedRom kExpectedRom;

}  // namespace tf
