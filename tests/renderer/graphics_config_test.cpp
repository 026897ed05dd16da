// Settings -> runtime graphics configuration -> kit user configuration, and
// the small pure mappings beside them.
#include <gtest/gtest.h>

#include "src/renderer/graphics_config.h"
#include "src/settings/graphics_settings.h"
#include "src/settings/settings_state.h"
#include "tests/shared/test_port.h"

namespace {

using tf::VideoSettings;
using UC = RT64::UserConfiguration;

// The arguments follow the member order of VideoSettings, because the braces fill it by position.
// Rows that use VideoSettings{} instead take the struct's own defaults.
VideoSettings video(const char* resolution, int32_t msaa, const char* framerate, const char* api) {
  return VideoSettings{resolution, msaa, framerate, api};
}

TEST(GraphicsConfig, SettingsMapToTheRuntimeRecord) {
  struct Case {
    const char* name;
    VideoSettings s;
    bool full_screen, expand, dev;
    rt::GraphicsConfig want;
  };
  // Builds an expected record from positional numbers: resolution, window mode, aspect, API, hr,
  // MSAA, refresh rate, then the developer flag. Fields without a parameter keep the defaults of
  // rt::GraphicsConfig.
  auto cfg = [](int32_t res, int32_t wm, int32_t ar, int32_t api, int32_t hr, int32_t msaa, int32_t rr, bool dev) {
    rt::GraphicsConfig c;
    c.developer_mode = dev, c.res_option = res, c.wm_option = wm, c.ar_option = ar, c.api_option = api;
    c.hr_option = hr, c.msaa_option = msaa, c.rr_option = rr;
    return c;
  };
  // The msaa option is an exponent, not a sample count: 2 samples give 1, 4 give 2 and 8 give 3,
  // while 0 and the unsupported 3 both give 0. Resolution "1x" gives 0, "2x" gives 1 and "auto"
  // gives 2. Strings match by exact case, so "2X" falls back to 2 and "Vulkan" to API 0. In the
  // last row full screen sets wm to 1, and expand sets both ar to 2 and hr to 1.
  const Case cases[] = {
      {"defaults", VideoSettings{}, false, false, false, cfg(2, 0, 0, 0, 0, 1, 0, false)},
      {"1x", video("1x", 0, "original", "auto"), false, false, false, cfg(0, 0, 0, 0, 0, 0, 0, false)},
      {"2x", video("2x", 4, "original", "auto"), false, false, false, cfg(1, 0, 0, 0, 0, 2, 0, false)},
      {"capital X follows the window", video("2X", 8, "original", "auto"), false, false, false,
       cfg(2, 0, 0, 0, 0, 3, 0, false)},
      {"msaa 3 is none", video("auto", 3, "original", "auto"), false, false, false, cfg(2, 0, 0, 0, 0, 0, 0, false)},
      {"vulkan", video("auto", 2, "original", "vulkan"), false, false, false, cfg(2, 0, 0, 2, 0, 1, 0, false)},
      {"d3d12", video("auto", 2, "original", "d3d12"), false, false, false, cfg(2, 0, 0, 1, 0, 1, 0, false)},
      {"Vulkan in capitals is auto", video("auto", 2, "original", "Vulkan"), false, false, false,
       cfg(2, 0, 0, 0, 0, 1, 0, false)},
      {"display rate", video("auto", 2, "display", "auto"), false, false, false, cfg(2, 0, 0, 0, 0, 1, 1, false)},
      {"expanded, full screen, developer", VideoSettings{}, true, true, true, cfg(2, 1, 2, 0, 1, 1, 0, true)},
  };
  for (const Case& c : cases) {
    rt::GraphicsConfig got = tf::graphics_config_from(c.s, c.full_screen, c.expand, c.dev);
    EXPECT_EQ(got, c.want) << c.name;
    // cfg leaves these three fields at the struct's defaults, so the comparison above would still
    // pass if those defaults changed. The literal values pin them down.
    EXPECT_EQ(got.hpfb_option, 0) << c.name;
    EXPECT_EQ(got.rr_manual_value, 60) << c.name;
    EXPECT_EQ(got.ds_option, 1) << c.name;
  }
}

TEST(GraphicsConfig, MakeReadsTheLiveAspectDecision) {
  tftest::TestPort tp;
  tf::Port& port = tp.port;
  port.settings.make();
  // The flag is flipped on the same port between two calls, so a result cached from the first call
  // would fail the second check. Expanding gives ar_option 2, otherwise 0.
  port.aspect_expand = true;
  EXPECT_EQ(tf::make_graphics_config(port, false).ar_option, 2);
  port.aspect_expand = false;
  EXPECT_EQ(tf::make_graphics_config(port, false).ar_option, 0);
}

TEST(GraphicsConfig, SettingsReachTheKitKeys) {
  struct Case {
    const char* name;
    VideoSettings s;
    UC::Resolution resolution;
    // 7.0 is a marker, not a computed scale: rows expecting it check that the mapping did not
    // write the multiplier.
    double multiplier;
    UC::Antialiasing aa;
  };
  const Case cases[] = {
      {"msaa 8", video("auto", 8, "original", "auto"), UC::Resolution::WindowIntegerScale, 7.0,
       UC::Antialiasing::MSAA8X},
      {"2x", video("2x", 0, "original", "auto"), UC::Resolution::Manual, 2.0, UC::Antialiasing::None},
      {"1x", video("1x", 4, "original", "auto"), UC::Resolution::Manual, 1.0, UC::Antialiasing::MSAA4X},
      {"auto", video("auto", 2, "original", "auto"), UC::Resolution::WindowIntegerScale, 7.0, UC::Antialiasing::MSAA2X},
  };
  for (const Case& c : cases) {
    // A new application for each row keeps one row's configuration from leaking into the next.
    RT64::Application app({}, {});
    app.userConfig.resolutionMultiplier = 7.0;  // following the window leaves it alone
    // Both mappings run in sequence, so a row covers the whole path: msaa 8 becomes msaa_option 3
    // and then MSAA8X, and "2x" becomes res_option 1 and then Manual with multiplier 2.0.
    tf::renderer::map_graphics_config(&app, tf::graphics_config_from(c.s, false, false, false));
    EXPECT_EQ(app.userConfig.resolution, c.resolution) << c.name;
    EXPECT_EQ(app.userConfig.resolutionMultiplier, c.multiplier) << c.name;
    EXPECT_EQ(app.userConfig.antialiasing, c.aa) << c.name;
    EXPECT_EQ(app.userConfig.displayBuffering, 1) << c.name;
    EXPECT_EQ(app.userConfig.refreshRateTarget, 60) << c.name;
  }
}

TEST(GraphicsConfig, MappingTableForTheRemainingFields) {
  struct Case {
    const char* name;
    // Each set edits a default record and each check reads the mapped result. The lambdas capture
    // nothing, which lets them convert to plain function pointers.
    void (*set)(rt::GraphicsConfig&);
    void (*check)(const UC&);
  };
  const Case cases[] = {
      {"downsampling 2 doubles both multipliers", [](rt::GraphicsConfig& c) { c.res_option = 1, c.ds_option = 2; },
       [](const UC& u) {
         // res_option 1 means a base multiplier of 2.0, and downsampling by 2 renders larger to
         // compensate: 2.0 * 2 = 4.0.
         EXPECT_EQ(u.resolutionMultiplier, 4.0);
         EXPECT_EQ(u.downsampleMultiplier, 2);
       }},
      {"downsampling with the window is 1", [](rt::GraphicsConfig& c) { c.res_option = 2, c.ds_option = 3; },
       [](const UC& u) { EXPECT_EQ(u.downsampleMultiplier, 1); }},
      {"manual 16:9", [](rt::GraphicsConfig& c) { c.ar_option = 1; },
       [](const UC& u) {
         EXPECT_EQ(u.extAspectRatio, UC::AspectRatio::Manual);
         // 16/9 has no exact binary form, so the comparison tolerates a few units of rounding.
         EXPECT_DOUBLE_EQ(u.extAspectTarget, 16.0 / 9.0);
       }},
      {"expand", [](rt::GraphicsConfig& c) { c.ar_option = 2, c.hr_option = 1; },
       [](const UC& u) {
         EXPECT_EQ(u.extAspectRatio, UC::AspectRatio::Expand);
         EXPECT_EQ(u.aspectRatio, UC::AspectRatio::Expand);
       }},
      {"display refresh", [](rt::GraphicsConfig& c) { c.rr_option = 1; },
       [](const UC& u) { EXPECT_EQ(u.refreshRate, UC::RefreshRate::Display); }},
      {"high precision", [](rt::GraphicsConfig& c) { c.hpfb_option = 1; },
       [](const UC& u) { EXPECT_EQ(u.internalColorFormat, UC::InternalColorFormat::High); }},
      {"standard precision", [](rt::GraphicsConfig& c) { c.hpfb_option = 2; },
       [](const UC& u) { EXPECT_EQ(u.internalColorFormat, UC::InternalColorFormat::Standard); }},
      {"automatic precision", [](rt::GraphicsConfig&) {},
       [](const UC& u) { EXPECT_EQ(u.internalColorFormat, UC::InternalColorFormat::Automatic); }},
  };
  for (const Case& c : cases) {
    // The expectations inside check carry no row name, so the trace adds it to any failure
    // message.
    SCOPED_TRACE(c.name);
    RT64::Application app({}, {});
    rt::GraphicsConfig config;
    // The edits must come before the mapping, which reads the record. The automatic precision row
    // changes nothing and so relies on the default hpfb_option.
    c.set(config);
    tf::renderer::map_graphics_config(&app, config);
    c.check(app.userConfig);
  }
}

TEST(GraphicsConfig, ResolutionScale) {
  struct Case {
    const char* name;
    UC::Resolution resolution;
    double multiplier;
    uint32_t height;
    float want;
  };
  // Window scaling rounds up in steps consistent with 240 lines: 720 / 240 is exactly 3, while 721
  // already needs 4. A height of 0 still yields 1, so the scale never drops to zero there. Manual
  // ignores the height, giving 1.5 at 720 lines, and Original ignores the multiplier, giving 1
  // despite 3.0.
  const Case cases[] = {
      {"manual", UC::Resolution::Manual, 1.5, 720, 1.5f},
      {"720 lines", UC::Resolution::WindowIntegerScale, 0, 720, 3.0f},
      {"721 lines", UC::Resolution::WindowIntegerScale, 0, 721, 4.0f},
      {"1 line", UC::Resolution::WindowIntegerScale, 0, 1, 1.0f},
      {"0 lines", UC::Resolution::WindowIntegerScale, 0, 0, 1.0f},
      {"original", UC::Resolution::Original, 3.0, 720, 1.0f},
  };
  for (const Case& c : cases) {
    UC u;
    u.resolution = c.resolution;
    u.resolutionMultiplier = c.multiplier;
    // Exact float comparison works because 1, 1.5, 3 and 4 are all represented exactly.
    EXPECT_EQ(tf::renderer::resolution_scale(u, c.height), c.want) << c.name;
  }
}

TEST(GraphicsConfig, PresentModeValues) {
  using PM = RT64::PresentationMode;
  struct Case {
    const char* value;
    PM want;
  };
  // Matching is case-sensitive, and SkipBuffering is the fallback: "Console" lands there just as
  // "skip" does.
  const Case cases[] = {{"console", PM::Console},
                        {"early", PM::PresentEarly},
                        {"Console", PM::SkipBuffering},
                        {"", PM::SkipBuffering},
                        {"skip", PM::SkipBuffering}};
  for (const Case& c : cases) EXPECT_EQ(tf::renderer::presentation_mode_from(c.value), c.want) << c.value;
}

TEST(GraphicsConfig, KitApisInTheRuntimeNumbering) {
  // -1 matches none of the expected numbers, so the first check can pass only if the call writes
  // v. Each later check expects a different number from the one before, so a stale v would fail
  // too.
  int32_t v = -1;
  EXPECT_TRUE(tf::renderer::api_from_rt64(UC::GraphicsAPI::Automatic, v) && v == 0);
  EXPECT_TRUE(tf::renderer::api_from_rt64(UC::GraphicsAPI::D3D12, v) && v == 1);
  EXPECT_TRUE(tf::renderer::api_from_rt64(UC::GraphicsAPI::Vulkan, v) && v == 2);
  EXPECT_TRUE(tf::renderer::api_from_rt64(UC::GraphicsAPI::Metal, v) && v == 3);
  // 9 stands for a value outside the four mapped APIs. Only the false return is checked, not what
  // v holds afterwards.
  EXPECT_FALSE(tf::renderer::api_from_rt64(static_cast<UC::GraphicsAPI>(9), v));
}

}  // namespace
