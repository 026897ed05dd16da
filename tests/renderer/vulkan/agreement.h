// The same display list drawn by the software device and by the Vulkan
// device (Mesa's CPU driver in CI), the two pictures compared and saved side
// by side as PNG files under pictures/ in the test's build folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lib/renderer/presenter.h"
#include "lib/renderer/rt64.h"

namespace vktest {

// The output a pair is drawn for.
struct Output {
  const char* name;
  int scale;
  bool wide;  // 16:9 (the picture widened by margins), else 4:3
};
inline constexpr Output kOutputs[] = {
    {"1x_4x3", 1, false}, {"4x_4x3", 4, false}, {"1x_16x9", 1, true}, {"4x_16x9", 4, true}};

// How far two pictures of one size lie apart: per pixel the largest channel
// difference (0..255).
struct Difference {
  double mean = 0;       // over all pixels
  double far_share = 0;  // share of pixels more than kFar apart
  bool same_size = false;
  uint32_t width = 0, height = 0;
};
// Pixels this far apart count as different (a 16-bit channel step is 8).
inline constexpr int kFar = 24;
// The tolerance: the Vulkan device blends and interpolates in floats and
// decides a few edge pixels otherwise; everything else agrees.
inline constexpr double kMaxMean = 1.5, kMaxFarShare = 0.01;

Difference compare(const RT64::Picture& a, const RT64::Picture& b);
// Saves pictures/<name>_software.png and pictures/<name>_vulkan.png.
void save_pair(const std::string& name, const RT64::Picture& software, const RT64::Picture& vulkan);

// Where a scene's picture (16 or 32-bit), depth image and top-level list lie.
inline constexpr uint32_t kImage = 0x80100000, kDepth = 0x80160000, kList = 0x80200000;
inline constexpr uint32_t kWidth = 320, kHeight = 240;

class Agreement : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Draws the list at kList (written by the test with its data before the
  // first check) with both devices for the output, into the 16-bit (or
  // 32-bit) image at kImage;
  // prepare, when given, runs on guest memory before each device draws.
  // Checks the tolerance and saves the pair as <scene>_<output>.
  void check(const std::string& scene, const Output& out, bool color32 = false,
             void (*prepare)(uint8_t* rdram, const Output& out) = nullptr);
  // The Vulkan device, or a skip when no Vulkan driver exists at all.
  std::unique_ptr<RT64::Application> make_app(bool vulkan, const Output& out, bool color32);
  RT64::Picture draw(RT64::Application& app, bool vulkan);

  uint8_t* rdram = nullptr;
  uint32_t vi[14] = {};
  std::vector<uint8_t> input;  // guest memory before the first device drew
};

// A Vulkan driver is installed (any device, CPU or GPU).
bool vulkan_driver_exists();
// Vulkan lists a device that is not the CPU.
bool vulkan_gpu_exists();

}  // namespace vktest
