// The renderer context against a recording stand-in of the port's services
// and the kit's call observer: set-up results, configuration changes, the
// order of a list's steps and the menu redraw of update_screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/dlkit/dl.h"
#include "lib/guest/mem.h"
#include "src/diag/diag_state.h"
#include "src/renderer/rt64_context.h"
#include "tests/shared/test_port.h"
#include "tests/support/guest_test.h"

namespace {

using tf::renderer::ContextSwitches;
using tf::renderer::RT64Context;
using UC = RT64::UserConfiguration;

// Drives RT64Context through its public calls and compares what it does with one ordered log of
// strings. Recorder overrides the services the context asks for and logs many of them, while the
// kit's observer, installed in SetUp, appends the renderer's own calls to the same vector, so the
// order across both sides can be checked. The fixture's make() builds a context and empties the
// log, task() and write_list() supply input, and MenuRedraw starts from a context that already
// holds a submitted task. Kit switches and the loss list are process-wide, so SetUp and TearDown
// must reset them around each test. Exceptions stand in for process exit and for a failing menu.
struct ExitCalled {
  int status;
};
// A type of its own, so that EXPECT_THROW can tell the menu's failure from any other runtime_error
// passing through update_screen.
struct MenuFailed : std::runtime_error {
  MenuFailed() : std::runtime_error("menu") {}
};

// Declared apart from its definition to carry the format attribute, which has the compiler check
// the arguments of each call against the format string.
std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* f, ...) {
  // vsnprintf cuts longer text to 255 characters plus the terminator, so an expected string beyond
  // that length could not match.
  char buf[256];
  va_list ap;
  va_start(ap, f);
  vsnprintf(buf, sizeof buf, f, ap);
  va_end(ap);
  return buf;
}

// The loss hook is handed over as a bare function address and carries no object, so the running
// test's list is reached through this global. Null between tests, when a loss is dropped.
std::vector<std::string>* g_losses = nullptr;
void record_loss(const char* label, uint32_t code, uint32_t reason) {
  if (g_losses) g_losses->push_back(fmt("%s %08X %08X", label, code, reason));
}

// Overrides the context's services with settable answers and a log. Tests set the public fields
// before the call that reads them; the strings pushed here are compared literally, so changing a
// format means changing the expected lists too.
class Recorder : public tf::renderer::ContextServices {
 public:
  std::vector<std::string> calls;
  // Null until make() sets it after construction, so kept() answers "none" for a call that arrives
  // while a test's first context is still being built.
  const RT64Context* ctx = nullptr;
  float aspect = 0;
  // parked is the answer menu_redraw_begin gives: false makes update_screen go on without
  // redrawing the menu.
  bool menu_open = false, hold = false, parked = false, menu_throws = false;
  uint32_t menu_image = 0;
  uint64_t now = 0;
  // The context takes addresses inside this array, the origin at index 1 and the vertical scale at
  // index 13, the last element, so the Recorder must outlive the context.
  uint32_t vi[14] = {};
  rt::GraphicsConfig config;

  void widen_backdrops(uint8_t*, uint32_t dl, float factor) override {
    calls.push_back(fmt("widen %08X %.3f", dl, factor));
  }
  void trace_display_rects(const uint8_t*, uint32_t dl) override { calls.push_back(fmt("rect trace %08X", dl)); }
  void trace_gfx_task(const uint8_t*, const uint8_t*, bool with_list) override {
    calls.push_back(with_list ? "task trace with list" : "task trace");
  }
  // Logs before it may throw, so the attempt is on record either way. The kept address is read at
  // this moment, which shows whether the context has already replaced its kept task when the menu
  // is spliced in.
  void draw_settings_menu(uint8_t*, uint32_t dl) override {
    calls.push_back(fmt("menu splice %08X, kept %s", dl, kept().c_str()));
    if (menu_throws) throw MenuFailed();
  }
  uint32_t menu_last_drawn_image() override { return menu_image; }
  bool settings_menu_is_open() override { return menu_open; }
  bool game_hold_flag() override { return hold; }
  bool menu_redraw_begin() override {
    calls.push_back("redraw begin");
    return parked;
  }
  void menu_redraw_release() override { calls.push_back("redraw release"); }
  // Prints a and b as eight hex digits and c in decimal, followed by the kept task's list address
  // at the time of the event.
  void ring_log_event(const char* what, uint32_t a, uint32_t b, uint32_t c) override {
    calls.push_back(fmt("ring %s %08X %08X %u, kept %s", what, a, b, c, kept().c_str()));
  }
  float expand_aspect_ratio() override { return aspect; }
  uint64_t monotonic_ns() override { return now; }
  uint32_t* vi_registers() override { return vi; }
  rt::GraphicsConfig graphics_config() override { return config; }
  RT64::DeviceLostHook device_lost_reporter() override { return &record_loss; }
  // Throwing keeps the noreturn promise, since control does not come back to the caller, and lets
  // a test catch the exit outside the constructor that asked for it.
  [[noreturn]] void exit_process(int status) override { throw ExitCalled{status}; }

 private:
  // Reads the list address out of the kept task at byte 0x30, which is word 12, where task()
  // stores it. Copied with memcpy because the task is handled as raw bytes.
  std::string kept() const {
    if (!ctx || !ctx->kept_task_valid()) return "none";
    uint32_t dl;
    std::memcpy(&dl, ctx->kept_task() + 0x30, 4);
    return fmt("%08X", dl);
  }
};

class Context : public ::testing::Test {
 protected:
  static constexpr uint32_t kDl = 0x80200000;

  void SetUp() override {
    rdram = tftest::fresh_guest_memory();
    // The switches belong to the whole process; clearing them first keeps a forced result of an
    // earlier test from reaching this one.
    RT64::test_switches() = {};
    // The observer captures this fixture, so it must be removed before the fixture goes away;
    // TearDown does that.
    RT64::test_switches().observer = [this](std::string_view call, uint32_t a, uint32_t b) {
      // These five calls are logged with both arguments in hex; other calls are logged by name
      // alone, which is why an expected list mixes "rsp_reset" with "set_full_screen 00000001
      // 00000000".
      if (call == "set_microcode" || call == "process_display_lists" || call == "set_full_screen" ||
          call == "publish_config" || call == "update_multisampling") {
        // A string_view need not end in a null character, so its length is passed along for %.*s.
        rec.calls.push_back(fmt("%.*s %08X %08X", static_cast<int>(call.size()), call.data(), a, b));
      } else {
        rec.calls.push_back(std::string(call));
      }
    };
    g_losses = &losses;
  }
  // The order matters: shutdown still reports to the observer, so the switches are cleared after
  // the context is gone. A test that has shut its context down itself gets a second shutdown here,
  // which therefore has to be harmless.
  void TearDown() override {
    if (ctx) ctx->shutdown();
    ctx.reset();
    RT64::test_switches() = {};
    g_losses = nullptr;
  }
  // Builds the context from rec.config as it stands, so a test sets that first. On a repeated call
  // the new context is constructed before the assignment destroys the old one. Clearing the log
  // last leaves out the set-up calls, and the lists compared later begin with the test's own
  // action.
  void make(const ContextSwitches& sw = {}) {
    ctx = std::make_unique<RT64Context>(rdram, rt::WindowHandle{nullptr, 7}, false, rec, sw);
    rec.ctx = ctx.get();
    rec.calls.clear();
  }
  // A 64-byte task as the runtime hands it over: host words.
  std::vector<uint8_t> task(uint32_t ucode, uint32_t ucode_data, uint32_t dl) {
    std::vector<uint8_t> t(64, 0);
    // Word 0 is 1 and the others start at zero. The words land at four times their index: the
    // microcode at byte 16, its data at 24 and the display list at 48.
    uint32_t words[16] = {1};
    words[4] = ucode, words[6] = ucode_data, words[12] = dl;
    std::memcpy(t.data(), words, 64);
    return t;
  }
  // Sets one colour image, calls a sublist that ends at once, then sets a second image. A scan for
  // the list's last target has to return from the call and go on to find 0x80140000; stopping
  // early would give 0x80100000.
  void write_list(uint32_t at) {
    dlkit::Builder b;
    b.color_image(gbi::kFmtRgba, gbi::kSiz16, 320, 0x80100000).dl(0x80210000);
    b.color_image(gbi::kFmtRgba, gbi::kSiz16, 320, 0x80140000).full_sync().end_dl();
    b.write(rdram, at);
    dlkit::Builder().end_dl().write(rdram, 0x80210000);
  }

  uint8_t* rdram = nullptr;
  Recorder rec;
  std::vector<std::string> losses;
  std::unique_ptr<RT64Context> ctx;
};

// The device offers 1, 2 and 4 samples, hence the mask 1 + 2 + 4 = 7, while the configuration asks
// for 8x.
TEST_F(Context, SetUpSucceedsWithTheSoftwareDevice) {
  RT64::test_switches().sample_counts = 1 | 2 | 4;
  rec.config.wm_option = 1;
  rec.config.msaa_option = 3;
  ctx = std::make_unique<RT64Context>(rdram, rt::WindowHandle{nullptr, 7}, true, rec, ContextSwitches{});
  EXPECT_TRUE(ctx->is_valid());
  EXPECT_EQ(ctx->get_setup_result(), 0);
  EXPECT_EQ(ctx->get_chosen_api(), 0);
  EXPECT_EQ(ctx->msaa_support_mask(), 7u);
  EXPECT_EQ(RT64::device_lost_hook.load(), &record_loss);
  RT64::Application* app = ctx->application();
  EXPECT_TRUE(app->userConfig.developerMode);
  EXPECT_TRUE(app->enhancementConfig.f3dex.forceBranch);
  EXPECT_TRUE(app->enhancementConfig.textures.scaleLOD);
  EXPECT_FALSE(app->appConfig.use_configuration_file);
  EXPECT_TRUE(app->appConfig.detect_data_path);
  EXPECT_EQ(app->appConfig.app_id, "rt64");
  EXPECT_EQ(app->userConfig.antialiasing, UC::Antialiasing::MSAA8X);  // clamped only by later changes
  EXPECT_EQ(app->core.vi_origin, &rec.vi[1]);
  EXPECT_EQ(app->core.vi_y_scale, &rec.vi[13]);
  // The full-screen call follows set-up because wm_option is 1 in the starting configuration.
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"setup", "set_full_screen 00000001 00000000"}));
}

TEST_F(Context, FailedSetUpsLeaveAnInvalidContextWithTheirResult) {
  struct Case {
    const char* name;
    // A result of -1 forces nothing, as the last case shows: set-up itself succeeds there and the
    // absent device alone makes it fail.
    int32_t forced;
    bool no_device;
    int32_t want;
  };
  const Case cases[] = {
      {"libraries missing", 1, false, 1},        {"API not supported", 2, false, 2},
      {"API failed to start", 3, false, 3},      {"no compatible device", 4, false, 4},
      {"success without a device", -1, true, 1},
  };
  for (const Case& c : cases) {
    RT64::test_switches().forced_setup_result = c.forced;
    RT64::test_switches().no_graphics_device = c.no_device;
    testing::internal::CaptureStderr();
    // Constructed on the stack and destroyed on each pass without a shutdown, so a context whose
    // set-up failed must also be destructible.
    RT64Context context(rdram, rt::WindowHandle{nullptr, 7}, false, rec, ContextSwitches{});
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(context.is_valid()) << c.name;
    EXPECT_EQ(context.application(), nullptr) << c.name;
    EXPECT_EQ(context.get_setup_result(), c.want) << c.name;
    // Two cases end with result 1, but the message is expected only from the one without a device;
    // a forced result 1 must not print it.
    EXPECT_EQ(err.find("Failed to load dynamic libraries.") != std::string::npos, c.no_device) << c.name;
  }
}

TEST_F(Context, UnknownSetUpResultsAndApisEndTheProcessWithStatus1) {
  struct Case {
    const char* name;
    int32_t forced_result, forced_api;
    const char* text;
  };
  const Case cases[] = {
      {"result 5", 5, -1, "Unhandled `RT64::Application::SetupResult` ?\n"},
      {"api 7", -1, 7, "Unhandled `RT64::UserConfiguration::GraphicsAPI` ?\n"},
  };
  for (const Case& c : cases) {
    RT64::test_switches().forced_setup_result = c.forced_result;
    RT64::test_switches().forced_chosen_api = c.forced_api;
    testing::internal::CaptureStderr();
    // Starts at a value no case expects, so a constructor that returns normally fails the check
    // below.
    int status = -1;
    try {
      // exit_process throws from within the constructor, so the object never comes to exist and no
      // destructor of it runs.
      RT64Context context(rdram, rt::WindowHandle{nullptr, 7}, false, rec, ContextSwitches{});
    } catch (const ExitCalled& e) {
      status = e.status;
    }
    EXPECT_EQ(status, 1) << c.name;
    EXPECT_NE(testing::internal::GetCapturedStderr().find(c.text), std::string::npos) << c.name;
  }
}

TEST_F(Context, PresentModeComesFromTheEnvironmentAtEveryConstruction) {
  using PM = RT64::PresentationMode;
  struct Case {
    // An unset variable and an empty one differ: both keep SkipBuffering, but the empty one still
    // prints the line, with nothing after the last space. The names match by exact case, so
    // "Console" falls back as well.
    const char* value;  // nullptr: unset
    PM want;
    const char* line;
  };
  const Case cases[] = {
      {nullptr, PM::SkipBuffering, ""},
      {"console", PM::Console, "[tf] present mode console\n"},
      {"early", PM::PresentEarly, "[tf] present mode early\n"},
      {"Console", PM::SkipBuffering, "[tf] present mode Console\n"},
      {"", PM::SkipBuffering, "[tf] present mode \n"},
  };
  for (const Case& c : cases) {
    if (c.value) setenv("TF_PRESENT_MODE", c.value, 1);
    testing::internal::CaptureStderr();
    RT64Context context(rdram, rt::WindowHandle{nullptr, 7}, false, rec, ContextSwitches{});
    std::string err = testing::internal::GetCapturedStderr();
    // Removed right after construction, so the next case and later tests start without it.
    unsetenv("TF_PRESENT_MODE");
    EXPECT_EQ(context.application()->hostConfig.presentationMode, c.want) << (c.value ? c.value : "unset");
    EXPECT_EQ(err.find("[tf] present mode") != std::string::npos, c.value != nullptr);
    // The unset case has an empty line, which find() would locate in any text, so the search is
    // made only for a set value.
    if (c.value) {
      EXPECT_NE(err.find(c.line), std::string::npos) << c.value;
    }
  }
}

// The same record serves as old and new, so the result is false and neither a publish nor a
// rebuild is logged.
TEST_F(Context, UpdateConfigWithAnIdenticalRecordPublishesNothing) {
  make();
  rt::GraphicsConfig c = rec.config;
  EXPECT_FALSE(ctx->update_config(c, c));
  EXPECT_TRUE(rec.calls.empty());
}

// Asking for 8x on a device with 1, 2 and 4 samples falls to none, not to 4x. The targets are
// rebuilt when the clamped value differs from the old one: 1 to 0 rebuilds, 0 to 0 does not. The
// result is true in all three cases, because the records themselves differ.
TEST_F(Context, UpdateConfigClampsAntialiasingToTheDevice) {
  struct Case {
    const char* name;
    int32_t before, after;  // msaa options
    uint32_t publish_aa;    // what gets published
    bool rebuild;
  };
  const Case cases[] = {
      {"8x lacking, was 2x: none, rebuilt", 1, 3, 0, true},
      {"8x lacking, was none: none, not rebuilt", 0, 3, 0, false},
      {"4x there, was 2x: rebuilt", 1, 2, 2, true},
  };
  for (const Case& c : cases) {
    RT64::test_switches().sample_counts = 1 | 2 | 4;
    rec.config = {};
    rec.config.msaa_option = c.before;
    make();
    rt::GraphicsConfig next = rec.config;
    next.msaa_option = c.after;
    EXPECT_TRUE(ctx->update_config(rec.config, next)) << c.name;
    // The configuration is published before the multisampling update, and both carry the clamped
    // value.
    std::vector<std::string> want = {fmt("publish_config %08X 00000000", c.publish_aa)};
    if (c.rebuild) want.push_back(fmt("update_multisampling %08X 00000000", c.publish_aa));
    EXPECT_EQ(rec.calls, want) << c.name;
    EXPECT_TRUE(ctx->application()->publishedConfigChanged);
    ctx->shutdown();
  }
}

TEST_F(Context, UpdateConfigSwitchesFullScreenOnAWindowModeChange) {
  make();
  rt::GraphicsConfig next = rec.config;
  next.wm_option = 1;
  EXPECT_TRUE(ctx->update_config(rec.config, next));
  ASSERT_FALSE(rec.calls.empty());
  // Pins only the first entry: the window switches before anything else that the change causes.
  EXPECT_EQ(rec.calls[0], "set_full_screen 00000001 00000000");
}

// A height of 720 gives 3.0, thus 240 lines per unit of scale. Height 0, a swap chain without a
// size, must give 1.0 and not a scale of zero.
TEST_F(Context, ResolutionScaleFollowsTheSwapChain) {
  rec.config.res_option = 2;
  make();
  ctx->application()->presentState->swapChainHeight = 720;
  EXPECT_EQ(ctx->get_resolution_scale(), 3.0f);
  ctx->application()->presentState->swapChainHeight = 0;
  EXPECT_EQ(ctx->get_resolution_scale(), 1.0f);
}

TEST_F(Context, InstantPresentPublishesTheHostConfiguration) {
  make();
  ctx->enable_instant_present();
  EXPECT_EQ(ctx->application()->publishedHostConfig.presentationMode, RT64::PresentationMode::PresentEarly);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"publish_host_config"}));
}

TEST_F(Context, SubmitRunsItsStepsInOrder) {
  ContextSwitches sw;
  sw.task_traces = 20;
  sw.dl_rects_ms = 1;
  sw.color_image_scan = true;
  make(sw);
  rec.aspect = 16.0f / 9.0f;
  write_list(kDl);
  write_list(0x80300000);
  // This earlier task fills the kept slot with 0x80300000, so the second submit can show when the
  // slot changes hands. It runs at time 0, before the rectangle trace's 1 ms has passed.
  auto first = task(0x80001000, 0x80002000, 0x80300000);
  ctx->submit_display_list(first.data());
  rec.calls.clear();
  rec.now = 1'000'000;  // the rectangle trace is due now
  auto t = task(0x84123456, 0x8CABCDEF, kDl);
  ctx->submit_display_list(t.data());
  // The widening factor is 16:9 over 4:3, 1.333. At the menu splice the kept task is still the
  // earlier one, and from the ring's begin event on it is the new one. The renderer gets addresses
  // without their top byte here, 0x84123456 as 00123456, while the ring and the traces show the
  // list address whole.
  std::vector<std::string> want = {
      "widen 80200000 1.333",
      "rect trace 80200000",
      "task trace",
      "menu splice 80200000, kept 80300000",
      "ring dl begin 80200000 80140000 0, kept 80200000",
      "rsp_reset",
      "set_microcode 00123456 00ABCDEF",
      "process_display_lists 00200000 00000000",
      "ring dl end 80200000 00000000 0, kept 80200000",
  };
  EXPECT_EQ(rec.calls, want);
  EXPECT_EQ(ctx->last_color_image(), 0x80140000u);
  EXPECT_EQ(ctx->screens_since_list(), 0);
  // The kept copy is the task byte for byte, so the shortened addresses handed to the renderer
  // were not written back into it.
  EXPECT_EQ(std::memcmp(ctx->kept_task(), t.data(), 64), 0);

  rec.calls.clear();
  rec.now = 9'000'000;  // once per run only
  ctx->submit_display_list(t.data());
  EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "rect trace 80200000"), 0);
}

// The factor is the window's aspect over 4:3, so 4:3 itself needs no widening, and an aspect of 0
// means the picture is not expanded.
TEST_F(Context, WideningRunsOnlyForWideWindowsUnlessSwitchedOff) {
  struct Case {
    const char* name;
    float aspect;
    bool switched_off;
    bool widened;
  };
  const Case cases[] = {
      {"16:9", 16.0f / 9.0f, false, true},
      {"4:3", 4.0f / 3.0f, false, false},
      {"not expanded", 0.0f, false, false},
      {"switched off", 16.0f / 9.0f, true, false},
  };
  write_list(kDl);
  auto t = task(0, 0, kDl);
  for (const Case& c : cases) {
    ContextSwitches sw;
    sw.no_backdrop_widen = c.switched_off;
    make(sw);
    rec.aspect = c.aspect;
    ctx->submit_display_list(t.data());
    // rfind with position 0 tests for a prefix. Looking at the first entry also fixes that
    // widening comes before the other steps.
    EXPECT_EQ(rec.calls[0].rfind("widen", 0) == 0, c.widened) << c.name;
    ctx->shutdown();
  }
}

// Three submits with a count of 2 leave two traces; trace_dl chooses the variant that includes the
// list.
TEST_F(Context, TaskTracesStopAfterTheirCount) {
  ContextSwitches sw;
  sw.task_traces = 2;
  sw.trace_dl = true;
  make(sw);
  write_list(kDl);
  auto t = task(0, 0, kDl);
  for (int i = 0; i < 3; i++) ctx->submit_display_list(t.data());
  EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "task trace with list"), 2);
}

// The list does set two colour images, but color_image_scan is off by default, so no target is
// looked for.
TEST_F(Context, WithoutTheScanTheTargetIsZero) {
  make();
  write_list(kDl);
  auto t = task(0, 0, kDl);
  ctx->submit_display_list(t.data());
  EXPECT_EQ(ctx->last_color_image(), 0u);
}

// Starts with one task submitted and kept, the menu open, the game held and its loop parked. A
// test then takes away one condition at a time or counts screens.
class MenuRedraw : public Context {
 protected:
  void SetUp() override {
    Context::SetUp();
    make();
    write_list(kDl);
    t = task(0x80001000, 0x80002000, kDl);
    ctx->submit_display_list(t.data());
    rec.calls.clear();
    rec.menu_open = rec.hold = rec.parked = true;
    // Origin 0x100280 is 0x100000 plus 640, one line of 320 pixels at two bytes; a redraw that
    // leaves the origin alone keeps this value.
    rec.vi[0] = 2, rec.vi[1] = 0x100280, rec.vi[2] = 320;
  }
  std::vector<uint8_t> t;
};

// With the default gate the first three screens after a list only update, and the fourth redraws.
// The kept list is replayed without widening, traces or ring events, and the release comes after
// the screen update, so the game stays parked until the picture is out.
TEST_F(MenuRedraw, WaitsForTheGateAndThenResubmitsTheKeptList) {
  for (int i = 0; i < 3; i++) ctx->update_screen();
  EXPECT_EQ(rec.calls, (std::vector<std::string>(3, "update_screen")));
  rec.calls.clear();
  ctx->update_screen();
  std::vector<std::string> want = {
      "redraw begin",
      "menu splice 80200000, kept 80200000",
      "rsp_reset",
      "set_microcode 00001000 00002000",
      "process_display_lists 00200000 00000000",
      "update_screen",
      "redraw release",
  };
  EXPECT_EQ(rec.calls, want);
}

TEST_F(MenuRedraw, NeedsTheHoldAndTheOpenMenu) {
  struct Case {
    const char* name;
    bool open, hold;
  };
  const Case cases[] = {{"menu closed", false, true}, {"not held", true, false}};
  for (const Case& c : cases) {
    rec.menu_open = c.open, rec.hold = c.hold;
    rec.calls.clear();
    // Six screens are more than the gate's wait, so a missing redraw is due to the condition under
    // test and not to the count.
    for (int i = 0; i < 6; i++) ctx->update_screen();
    EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "redraw begin"), 0) << c.name;
  }
}

// Of 30 screens the first three wait at the gate and the other 27 are refused, which is enough to
// reach the limit of 20 messages.
TEST_F(MenuRedraw, SkipsWhileTheMainLoopRunsAndSaysSoTwentyTimesAtMost) {
  rec.parked = false;
  testing::internal::CaptureStderr();
  for (int i = 0; i < 30; i++) ctx->update_screen();
  std::string err = testing::internal::GetCapturedStderr();
  size_t lines = 0;
  for (size_t at = 0;
       (at = err.find("[tf] menu redraw skipped: the game's main loop is running\n", at)) != std::string::npos; at++) {
    lines++;
  }
  EXPECT_EQ(lines, 20u);
  EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "process_display_lists 00200000 00000000"), 0);
}

// The origin becomes the image's address without its top byte plus one line: 320 pixels times 2
// bytes is 640, times 4 bytes with status 3 is 1280. An image at 16 MiB or above, or an address of
// 0, leaves the register as it was.
TEST_F(MenuRedraw, PointsTheOriginOneLineIntoTheMenuImage) {
  struct Case {
    const char* name;
    uint32_t image, status;
    bool no_origin;
    uint32_t want;
  };
  const Case cases[] = {
      {"16-bit", 0x80140000, 2, false, 0x140000 + 640},
      {"32-bit", 0x80140000, 3, false, 0x140000 + 1280},
      {"top of the range", 0x80FFF000, 2, false, 0xFFF000 + 640},
      {"above 16 MiB", 0x81000000, 2, false, 0x100280},
      {"not drawn", 0, 2, false, 0x100280},
      {"switched off", 0x80140000, 2, true, 0x100280},
  };
  for (const Case& c : cases) {
    ContextSwitches sw;
    sw.menu_no_origin = c.no_origin;
    // A gate of 1 lets the very first update_screen redraw, so no waiting screens are needed.
    sw.menu_gate = 1;
    make(sw);
    // The new context has no kept task yet, so the list must be submitted again before a redraw
    // can happen.
    ctx->submit_display_list(t.data());
    rec.menu_image = c.image;
    // The origin is put back because the previous case may have moved it.
    rec.vi[0] = c.status, rec.vi[1] = 0x100280;
    ctx->update_screen();
    EXPECT_EQ(rec.vi[1], c.want) << c.name;
    ctx->shutdown();
  }
}

TEST_F(MenuRedraw, ReleasesTheRedrawWhenTheMenuThrows) {
  // Set only now, since submitting a list calls the menu too and the submit in SetUp would have
  // thrown.
  rec.menu_throws = true;
  for (int i = 0; i < 3; i++) ctx->update_screen();
  rec.calls.clear();
  EXPECT_THROW(ctx->update_screen(), MenuFailed);
  // The release has to happen while the exception unwinds; otherwise the game's loop would stay
  // parked after a failed menu.
  EXPECT_EQ(rec.calls.back(), "redraw release");
}

TEST_F(Context, ShutdownEndsTheKit) {
  make();
  ctx->shutdown();
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"end"}));
}

// The program's services reach the Port they were made for (whichever the
// process's is): its debug ring and its picture; the display-list tools alone
// reach none.
TEST(PortServices, TheContextsEventsGoToThePortsRingAndTheRatioComesFromIt) {
  auto ring_text = [](tf::DebugRing& ring) {
    char* text = nullptr;
    // open_memstream fills in pointer and size dependably only once the stream is flushed or
    // closed, so they are read after fclose. The buffer is allocated by the library and is the
    // caller's to free.
    size_t size = 0;
    FILE* f = open_memstream(&text, &size);
    ring.print_to(f);
    fclose(f);
    std::string out(text, size);
    free(text);
    return out;
  };
  // Two ports exist side by side, so services that reached for the process's port instead of their
  // own would show up in the wrong ring.
  tftest::TestPort process;
  process.port.diag.make(process.port);
  tf::Port port;
  port.diag.make(port);
  tf::renderer::ContextServices services(port);
  port.expand_aspect_ratio.store(1.5f);
  EXPECT_EQ(services.expand_aspect_ratio(), 1.5f);
  services.ring_log_event("dl begin", 0x80100000, 0x80200000, 0);
  const std::string ring = ring_text(port.diag->ring);
  EXPECT_NE(ring.find("dl begin: 80100000 80200000 00000000\n"), std::string::npos) << ring;
  EXPECT_EQ(ring_text(process.port.diag->ring).find("dl begin"), std::string::npos) << "not the process's ring";

  // Built without a port, the services report 0, the same ratio for which the context widens
  // nothing.
  tf::renderer::ContextServices tools_only;
  EXPECT_EQ(tools_only.expand_aspect_ratio(), 0.0f);
  tools_only.ring_log_event("dl begin", 1, 2, 3);  // goes nowhere
}

}  // namespace
