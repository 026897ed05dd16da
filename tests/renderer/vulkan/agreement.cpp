/*
 * Draws a scene with the software device, then with the Vulkan device, and fails the test when the
 * pictures lie too far apart. Agreement::check drives it: for each device it restores the same
 * guest memory, lets the caller adapt it, builds an application on the fixture's video registers,
 * draws and shuts it down. Both pictures are saved before they are judged, so a failing pair can
 * be looked at. The memory is captured at the first check and kept, so a test that writes another
 * scene must clear input first.
 */
#include "tests/renderer/vulkan/agreement.h"

#include <vulkan/vulkan.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "lib/renderer/vulkan/vulkan_device.h"
#include "tests/support/guest_test.h"
#include "tests/support/png_writer.h"

namespace vktest {

namespace {

constexpr size_t kGuestBytes = 16u << 20;  // the RCP's reach

// Pixels are 0xRRGGBB in the low 24 bits; the top byte is dropped. The buffer is sized by width
// and height but filled by pixel count, so the two must agree.
std::vector<uint8_t> rgb(const RT64::Picture& p) {
  std::vector<uint8_t> out(static_cast<size_t>(p.width) * p.height * 3);
  for (size_t i = 0; i < p.pixels.size(); i++) {
    out[i * 3] = static_cast<uint8_t>(p.pixels[i] >> 16);
    out[i * 3 + 1] = static_cast<uint8_t>(p.pixels[i] >> 8);
    out[i * 3 + 2] = static_cast<uint8_t>(p.pixels[i]);
  }
  return out;
}

}  // namespace

namespace {

// The types of the physical devices Vulkan lists.
std::vector<VkPhysicalDeviceType> device_types() {
  std::vector<VkPhysicalDeviceType> types;
  VkApplicationInfo app{};
  app.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
  app.apiVersion = VK_API_VERSION_1_1;
  VkInstanceCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
  info.pApplicationInfo = &app;
  VkInstance instance;
  // Failure gives an empty list, which the callers read as having no driver.
  if (vkCreateInstance(&info, nullptr, &instance) != VK_SUCCESS) return types;
  // Asked twice, as Vulkan expects: first for the count alone, then for the handles. These are
  // valid only while the instance lives, so just the types are returned.
  uint32_t n = 0;
  vkEnumeratePhysicalDevices(instance, &n, nullptr);
  std::vector<VkPhysicalDevice> all(n);
  vkEnumeratePhysicalDevices(instance, &n, all.data());
  for (VkPhysicalDevice d : all) {
    VkPhysicalDeviceProperties p;
    vkGetPhysicalDeviceProperties(d, &p);
    types.push_back(p.deviceType);
  }
  vkDestroyInstance(instance, nullptr);
  return types;
}

}  // namespace

bool vulkan_driver_exists() {
  // Held in a static, so the instance is created once per process and not for each test's SetUp.
  static const bool exists = !device_types().empty();
  return exists;
}

bool vulkan_gpu_exists() {
  static const bool exists = [] {
    for (VkPhysicalDeviceType t : device_types()) {
      if (t != VK_PHYSICAL_DEVICE_TYPE_CPU) return true;
    }
    return false;
  }();
  return exists;
}

// When the sizes differ, mean and far_share stay 0, which looks like perfect agreement, so callers
// must test same_size first. For 0x102030 against 0x102850 the channels differ by 0, 8 and 32: the
// pixel adds 32 to the sum and, being above 24, counts as far.
Difference compare(const RT64::Picture& a, const RT64::Picture& b) {
  Difference d;
  d.width = a.width, d.height = a.height;
  d.same_size = a.width == b.width && a.height == b.height && a.pixels.size() == b.pixels.size();
  if (!d.same_size || a.pixels.empty()) return d;
  uint64_t sum = 0, far = 0;
  for (size_t i = 0; i < a.pixels.size(); i++) {
    int most = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      const int ca = static_cast<int>((a.pixels[i] >> shift) & 255),
                cb = static_cast<int>((b.pixels[i] >> shift) & 255);
      most = std::max(most, std::abs(ca - cb));
    }
    sum += static_cast<uint64_t>(most);
    far += most > kFar;
  }
  d.mean = static_cast<double>(sum) / static_cast<double>(a.pixels.size());
  d.far_share = static_cast<double>(far) / static_cast<double>(a.pixels.size());
  return d;
}

void save_pair(const std::string& name, const RT64::Picture& software, const RT64::Picture& vulkan) {
  std::filesystem::create_directories("pictures");
  tftest::write_png("pictures/" + name + "_software.png", software.width, software.height, rgb(software));
  tftest::write_png("pictures/" + name + "_vulkan.png", vulkan.width, vulkan.height, rgb(vulkan));
}

void Agreement::SetUp() {
  // A skip in SetUp also keeps the test's body from running, so rdram is not used while null.
  if (!vulkan_driver_exists()) {
    GTEST_SKIP() << "No Vulkan driver is installed (Debian: mesa-vulkan-drivers), so the Vulkan device is not tested.";
  }
  rdram = tftest::fresh_guest_memory();
}

void Agreement::TearDown() {}

std::unique_ptr<RT64::Application> Agreement::make_app(bool vulkan, const Output& out, bool color32) {
  RT64::RendererCoreInfo core;
  // The application gets pointers to the fixture's memory and registers, not values, so the
  // fixture has to outlive it.
  core.rdram = rdram;
  core.vi_status = &vi[0], core.vi_origin = &vi[1], core.vi_width = &vi[2], core.vi_v_start = &vi[10];
  core.vi_y_scale = &vi[13];
  vi[0] = color32 ? 3 : 2;
  // For 16-bit pixels this is 0x100000 + 320 * 2 = 0x100280.
  vi[1] = (kImage & 0xFFFFFF) + kWidth * (color32 ? 4 : 2);  // one line in
  vi[2] = kWidth;
  vi[10] = 2 * kHeight;  // half-lines 0 .. 480
  // The vertical scale has ten fraction bits, so 0x400 is 1.0.
  vi[13] = 0x400;
  auto app = std::make_unique<RT64::Application>(core, RT64::RendererAppConfig{});
  using UC = RT64::UserConfiguration;
  app->userConfig.graphicsAPI = vulkan ? UC::GraphicsAPI::Vulkan : UC::GraphicsAPI::Automatic;
  app->userConfig.resolution = UC::Resolution::Manual;
  app->userConfig.resolutionMultiplier = out.scale;
  app->userConfig.extAspectRatio = out.wide ? UC::AspectRatio::Manual : UC::AspectRatio::Original;
  app->userConfig.extAspectTarget = 16.0 / 9.0;
  EXPECT_EQ(RT64::rt64_application_setup(app.get(), 0), RT64::Application::SetupResult::Success);
  RT64::rt64_application_publish_config(app.get(), true);
  return app;
}

RT64::Picture Agreement::draw(RT64::Application& app, bool vulkan) {
  // The reset takes no application: the state is shared, and without it the second device would
  // start with what the first list left behind.
  RT64::rt64_rsp_reset();
  RT64::rt64_application_process_display_lists(&app, rdram, kList & 0x3FFFFFF, 0, true);
  return vulkan ? app.vulkan->picture(app) : RT64::compose_vi_picture(app);
}

void Agreement::check(const std::string& scene, const Output& out, bool color32,
                      void (*prepare)(uint8_t* rdram, const Output& out)) {
  if (input.empty()) input.assign(rdram, rdram + kGuestBytes);  // what the scene wrote
  RT64::Picture pictures[2];
  for (int vulkan = 0; vulkan < 2; vulkan++) {
    // Undoes what the previous run did to guest memory. A prepare step that edits the list would
    // otherwise be applied twice.
    std::memcpy(rdram, input.data(), kGuestBytes);
    if (prepare) prepare(rdram, out);
    std::unique_ptr<RT64::Application> app = make_app(vulkan, out, color32);
    if (vulkan) {
      // Must come before draw, which uses app->vulkan without a check.
      ASSERT_TRUE(app->vulkan) << "the Vulkan device could not start";
    }
    pictures[vulkan] = draw(*app, vulkan);
    RT64::rt64_application_end(app.get());
  }
  const std::string name = scene + "_" + out.name;
  save_pair(name, pictures[0], pictures[1]);
  const Difference d = compare(pictures[0], pictures[1]);
  // Has to stop here: with different sizes the two limits below would pass on zeros.
  ASSERT_TRUE(d.same_size) << name << ": " << pictures[0].width << " x " << pictures[0].height << " against "
                           << pictures[1].width << " x " << pictures[1].height;
  EXPECT_LE(d.mean, kMaxMean) << name << " (pictures/" << name << "_*.png)";
  EXPECT_LE(d.far_share, kMaxFarShare) << name << " (pictures/" << name << "_*.png)";
  RecordProperty(name + "_mean", std::to_string(d.mean));
  printf("%s: %u x %u, mean difference %.3f, %.3f %% of pixels more than %d apart\n", name.c_str(), d.width, d.height,
         d.mean, 100 * d.far_share, kFar);
}

}  // namespace vktest
