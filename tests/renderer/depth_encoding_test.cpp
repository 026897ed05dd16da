// The stored depth: every 18-bit z compresses to the one 14-bit value whose
// range holds it, the largest whose decompressed z is at or below z.
#include <gtest/gtest.h>

#include "lib/renderer/pixel.h"

namespace {

using namespace RT64;

TEST(DepthEncoding, EveryZCompressesToTheRangeHoldingIt) {
  int bad = 0;
  for (uint32_t z = 0; z <= kZMax; z++) {
    const uint32_t c = z_compress(z);
    bad += c > 0x3FFF || z_decompress(c) > z || (c < 0x3FFF && z >= z_decompress(c + 1));
  }
  EXPECT_EQ(bad, 0);
  // The ranges rise with the value, so that property names one value per z.
  for (uint32_t c = 0; c < 0x3FFF; c++) ASSERT_LT(z_decompress(c), z_decompress(c + 1)) << c;
}

}  // namespace
