/*
 * Connects the renderer's entry points to a drawing device. Set-up creates either a Vulkan or a
 * software device, and display lists and screen updates then go to whichever exists, or nowhere if
 * there is none. Drawing reads the published copy of the user configuration, so edits to the
 * original have no effect on it until they are published. Software pictures pass through the
 * shared Presenter, while the Vulkan device presents by itself. Test switches can watch calls and
 * override some set-up results.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "lib/renderer/presenter.h"
#include "lib/renderer/rt64.h"
#include "lib/renderer/software_device.h"
#include "lib/renderer/vulkan/vulkan_device.h"

namespace RT64 {

namespace {
void observe(std::string_view call, uint32_t a = 0, uint32_t b = 0) {
  if (test_switches().observer) test_switches().observer(call, a, b);
}

using UC = UserConfiguration;

// What the published configuration asks the device to draw at.
OutputConfig output_config(const Application& app) {
  const UC& c = app.publishedConfig;
  const PresentState& ps = *app.presentState;
  OutputConfig out;
  // Rounds to the nearest whole scale before limiting it, so a manual multiplier of 2.6 draws at 3
  // and one of 12 at 8.
  out.scale = std::clamp(static_cast<int>(std::lround(rt64_resolution_scale(c, ps.swapChainHeight.load()))), 1, 8);
  // The sample count is split over the two axes: 8X becomes 4 across by 2 down. An axis not set
  // here keeps its default from OutputConfig.
  switch (c.antialiasing) {
    case UC::Antialiasing::MSAA2X: out.aa_x = 2; break;
    case UC::Antialiasing::MSAA4X: out.aa_x = out.aa_y = 2; break;
    case UC::Antialiasing::MSAA8X: out.aa_x = 4, out.aa_y = 2; break;
    default: break;
  }
  out.aspect = 4.0 / 3.0;
  // Expand in either setting takes precedence over a manual target. A 1920 by 1080 window gives
  // about 1.78; while either dimension is still 0, the 4:3 default stands, which also avoids
  // dividing by zero.
  if (c.aspectRatio == UC::AspectRatio::Expand || c.extAspectRatio == UC::AspectRatio::Expand) {
    const uint32_t w = ps.swapChainWidth.load(), h = ps.swapChainHeight.load();
    if (w && h) out.aspect = static_cast<double>(w) / h;
  } else if (c.extAspectRatio == UC::AspectRatio::Manual) {
    out.aspect = c.extAspectTarget;
  }
  // Never narrower than the console's picture, nor wider than four of it side by side.
  out.aspect = std::clamp(out.aspect, 4.0 / 3.0, 16.0 / 3.0);
  out.scale_lod = app.enhancementConfig.textures.scaleLOD;
  return out;
}
}  // namespace

// Window scaling rounds up to whole multiples of 240 lines: a height of 1080 gives 1319 / 240 = 5,
// while 960 gives exactly 4. An unknown height of 0 counts as scale 1, as do the remaining
// resolution modes.
float rt64_resolution_scale(const UC& config, uint32_t h) {
  if (config.resolution == UC::Resolution::Manual) return static_cast<float>(config.resolutionMultiplier);
  if (config.resolution == UC::Resolution::WindowIntegerScale) {
    if (h == 0) return 1.0f;
    return std::max(1.0f, static_cast<float>((h + 239) / 240));
  }
  return 1.0f;
}

// The object is allocated once and never deleted, so the reference stays valid even for code that
// runs during static destruction at exit.
TestSwitches& test_switches() {
  static TestSwitches& switches = *new TestSwitches;
  return switches;
}

Application::Application(const RendererCoreInfo& core, const RendererAppConfig& appConfig)
    : core(core), appConfig(appConfig) {}

// This also runs for an application that was already ended or whose set-up returned before
// attaching, so detach has to accept both.
Application::~Application() { Presenter::instance().detach(this); }

Application::SetupResult rt64_application_setup(Application* app, uint32_t threadId) {
  observe("setup", threadId);
  const TestSwitches& sw = test_switches();
  if (sw.forced_setup_result >= 0) return static_cast<Application::SetupResult>(sw.forced_setup_result);
  // This path returns before a device is created, the configuration is published or the presenter
  // is attached. Success therefore does not imply a device; later draw and update calls find none
  // and do nothing.
  if (sw.no_graphics_device) {
    fprintf(stderr, "Failed to load dynamic libraries. Make sure the dependencies are next to the Plugin's DLL.\n");
    return Application::SetupResult::Success;
  }
  using API = UserConfiguration::GraphicsAPI;
  API api = app->userConfig.graphicsAPI;
  if (api == API::D3D12 || api == API::Metal) {
    fprintf(stderr, "RT64: %s is not available on Linux; the graphics API is chosen automatically.\n",
            api == API::D3D12 ? "Direct3D 12" : "Metal");
    api = API::Automatic;
  }
  // The automatic choice takes a GPU that shows its pictures in the window:
  // a Vulkan device on the CPU draws slower than the software device.
  if (api == API::Vulkan || (api == API::Automatic && app->core.window)) {
    std::string why;
    app->vulkan = VulkanDevice::create(app->core.window, api == API::Vulkan, why);
    if (!app->vulkan)
      fprintf(stderr, "RT64: no Vulkan device to draw with, so the software device draws: %s.\n", why.c_str());
  }
  if (app->vulkan) {
    app->chosenAPI = API::Vulkan;
  } else {
    app->device = std::make_unique<SoftwareDevice>();
    // Automatic doubles as the reported value for the software device, which has no API value of
    // its own here.
    app->chosenAPI = API::Automatic;
    fprintf(stderr, "RT64: software device: %s\n", SoftwareDevice::kName);
  }
  // Overrides only the reported API; the device created above stays in use.
  if (sw.forced_chosen_api >= 0) app->chosenAPI = static_cast<API>(sw.forced_chosen_api);
  // Both configurations are published before attaching, so the application handed to the presenter
  // already carries them.
  app->publishedConfig = app->userConfig;
  app->publishedHostConfig = app->hostConfig;
  Presenter::instance().attach(app, app->core.window, app->presentState);
  return Application::SetupResult::Success;
}

void rt64_application_set_full_screen(Application* app, bool fullScreen) {
  observe("set_full_screen", fullScreen);
  Presenter::instance().request_full_screen(app, fullScreen);
}

void rt64_application_publish_config(Application* app, bool changed) {
  observe("publish_config", static_cast<uint32_t>(app->userConfig.antialiasing));
  app->publishedConfig = app->userConfig;
  // Each call overwrites the flag, so publishing with false clears an earlier true.
  app->publishedConfigChanged = changed;
}

// Only counts the request. The antialiasing setting reaches drawing through the published
// configuration, which output_config reads.
void rt64_application_update_multisampling(Application* app) {
  observe("update_multisampling", static_cast<uint32_t>(app->userConfig.antialiasing));
  app->multisamplingBuilds++;
}

void rt64_application_publish_host_config(Application* app) {
  observe("publish_host_config", static_cast<uint32_t>(app->hostConfig.presentationMode));
  app->publishedHostConfig = app->hostConfig;
}

void rt64_rsp_reset() {
  observe("rsp_reset");
  // Replaces the whole RSP state, which is shared by both device paths and otherwise carries over
  // from one display list call to the next.
  rsp_state() = RspState{};
}

void rt64_interpreter_set_microcode(Interpreter* interpreter, uint32_t ucode, uint32_t ucodeData, bool hle) {
  observe("set_microcode", ucode, ucodeData);
  // Every microcode is run as F3DEX2, the only one the software device knows.
  *interpreter = Interpreter{ucode, ucodeData, hle};
}

// The output configuration is worked out anew on each call, so a published change or a resized
// window applies from the next call on.
void rt64_application_process_display_lists(Application* app, uint8_t* rdram, uint32_t start, uint32_t end, bool) {
  observe("process_display_lists", start, end);
  if (app->vulkan) {
    app->vulkan->process(rdram, start, end, rsp_state(), output_config(*app));
  } else if (app->device) {
    app->device->process(rdram, start, end, rsp_state(), output_config(*app));
  }
}

void rt64_application_update_screen(Application* app) {
  observe("update_screen");
  if (app->vulkan) {
    app->vulkan->present(*app);  // Vulkan presents from this thread
  } else if (app->device) {
    Presenter::instance().submit(app, compose_vi_picture(*app));
  }
}

void rt64_application_end(Application* app) {
  observe("end");
  Presenter::instance().detach(app);
}

uint32_t rt64_device_sample_counts(Application* app, RenderFormat) {
  // Both devices supersample.
  return app->has_device() ? test_switches().sample_counts : 0;
}

DeviceStats rt64_device_stats(Application* app) {
  if (app->vulkan) return app->vulkan->stats();
  if (!app->device) return {};
  DeviceStats s = app->device->stats;
  // The software device keeps its rectangle counts in its rdp member, so they are merged into the
  // copied statistics here.
  s.fill_rects = app->device->rdp.fill_rects;
  s.tex_rects = app->device->rdp.tex_rects;
  return s;
}

// Has no effect under Vulkan or before set-up, since only the software device takes a thread count
// and a value given earlier is not kept.
void rt64_device_set_threads(Application* app, uint32_t threads) {
  if (app->device) app->device->set_threads(threads);
}

void rt64_present_pending() { Presenter::instance().present_pending(); }

}  // namespace RT64
