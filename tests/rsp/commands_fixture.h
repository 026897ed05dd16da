// A fixture that runs one command list on the vector machine or on the
// scalar reference (the test parameter), over a marked sample space.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/audiokit/audio_task.h"

namespace rsptest {
using namespace audiokit;

inline constexpr uint32_t kState = 0x030000;  // a filter state in guest memory
inline constexpr uint32_t kBufA = 0x800, kBufB = 0x900, kBufC = 0xA00, kBufD = 0xB00, kBufE = 0xC00;

class CommandTest : public ::testing::TestWithParam<bool> {
 protected:
  CommandTest() : image(ucode_data_image()) {}
  void prepare() {
    mem.prepare(list, image);
    // Marked sample space, so untouched bytes are visible.
    for (uint32_t a = 0x5C0; a < 0xF90; a++) mem.set_d8(a, static_cast<uint8_t>(a * 7 + 1));
  }
  int execute() { return GetParam() ? mem.run_reference() : mem.run(); }
  void run() {
    prepare();
    EXPECT_EQ(execute(), 1);
  }
  void fill_samples(uint32_t dmem, int n, int16_t first, int16_t step) {
    for (int i = 0; i < n; i++) mem.set_d16(dmem + 2 * i, static_cast<uint16_t>(first + step * i));
  }
  uint8_t marked(uint32_t a) const { return static_cast<uint8_t>(a * 7 + 1); }
  int16_t s(uint32_t dmem) const { return static_cast<int16_t>(mem.d16(dmem)); }

  std::vector<uint8_t> image;
  AudioList list;
  TaskMemory mem;
};

inline std::string implementation_name(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "reference" : "machine";
}

}  // namespace rsptest
