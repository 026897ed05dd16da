// Start-up in this process, with the runtime and the port's other parts
// replaced by a recorder.
#include <stdlib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/startup/argv.h"
#include "build_config.h"
#include "src/menu/settings_menu.h"
#include "src/settings/settings.h"
#include "tests/support/temp_folder.h"
#include "src/settings/settings_state.h"
#include "tests/shared/test_port.h"
#include "src/devices/window.h"
#include "src/startup/port_devices.h"
#include "src/audio/audio_output.h"
#include "src/audio/rsp_microcode.h"
#include "src/renderer/rt64_context.h"
#include "src/tf_os/entry.h"
#include "src/tf_os/hooks.h"
#include "src/startup/startup.h"

namespace {

using Strings = std::vector<std::string>;

// Holds what port_main hands to the faked calls: calls keeps their names in order of arrival, and
// the other fields keep what was passed in. rom_beside and setup_status go the other way: they are
// the answers the fakes give, so a test sets them before start-up runs.
struct Recorder {
  Strings calls;
  std::string version_text;
  std::filesystem::path config_folder;
  rt::GameEntry entry;
  std::vector<rt::SectionTableEntry> sections;
  size_t section_total = 0;
  std::vector<int32_t> overlays;
  bool graphics_fullscreen = false;
  rt::GraphicsConfig graphics;
  rt::RuntimeStartConfig config;
  std::filesystem::path rom_beside = "beside/Tumbleford (Norvale).z64";
  int setup_status = 0;

  // The lambdas in recording_calls capture nothing, so this one static object is where they and
  // the fixture meet.
  static Recorder& get() {
    static Recorder r;
    return r;
  }
};

// The first test compares the menu's key_name_lookup with this function's address, so it has to be
// a named function that both places can refer to.
int fake_scancode(const char*) { return 4; }

// Builds the table of calls that port_main uses in place of the runtime and the port's parts. The
// entries are matched to the members of RuntimeCalls and PartCalls by position, so a member added
// or moved there needs the same change here.
tf::StartupCalls recording_calls() {
  using P = const std::filesystem::path&;
  return tf::StartupCalls{
      tf::RuntimeCalls{
          [](std::string_view text, rt::Version& v) {
            Recorder::get().calls.push_back("parse_version_string");
            Recorder::get().version_text = std::string(text);
            // This fake passes the work on to the real parser, because port_main puts the parsed
            // version into the start configuration, where the test expects 0, 3 and 0.
            return rt::parse_version_string(text, v);
          },
          [](P folder) {
            Recorder::get().calls.push_back("set_config_folder");
            Recorder::get().config_folder = folder;
          },
          [](const rt::GameEntry& e) {
            Recorder::get().calls.push_back("register_game");
            Recorder::get().entry = e;
            // Reports the registration as successful, so that start-up goes on to the later steps.
            return true;
          },
          [](const tf::CodeSectionTables& t) {
            Recorder& r = Recorder::get();
            r.calls.push_back("set_section_tables");
            // Copies the table entries, so the test can read them after the call without relying
            // on how long the caller's arrays live.
            r.sections.assign(t.sections, t.sections + t.count);
            r.section_total = t.total_count;
            r.overlays.assign(t.overlays, t.overlays + t.overlay_count);
          },
          [](const rt::GraphicsConfig& g) {
            Recorder::get().calls.push_back("set_graphics_config");
            Recorder::get().graphics = g;
          },
          [](const rt::RuntimeStartConfig& c) {
            // Returns at once instead of running a game, so port_main comes back to the test with
            // the port still there to look at.
            Recorder::get().calls.push_back("start_runtime");
            Recorder::get().config = c;
          },
      },
      tf::PartCalls{
          [] { Recorder::get().calls.push_back("install_crash_reporter"); },
          [](tf::AudioState&) { Recorder::get().calls.push_back("open_audio_output"); },
          [](P) {
            Recorder::get().calls.push_back("find_rom_beside_program");
            return Recorder::get().rom_beside;
          },
          [](P, P) {
            // Prepare mode ends the process here: report what ran before.
            Recorder& r = Recorder::get();
            // In the prepare test this runs in the death test's child process, whose recorder the
            // parent cannot read. The list therefore travels as text on standard error, where
            // EXPECT_EXIT matches it.
            r.calls.push_back("run_rom_setup");
            fprintf(stderr, "calls: %s\n", testing::PrintToString(r.calls).c_str());
            return r.setup_status;
          },
          [](P, P) { Recorder::get().calls.push_back("pass_rom_gate"); },
          [](tf::SettingsState&) { Recorder::get().calls.push_back("resolve_bindings"); },
          fake_scancode,
          [](const tf::Port&, bool fullscreen) {
            Recorder::get().calls.push_back("make_graphics_config");
            Recorder::get().graphics_fullscreen = fullscreen;
            rt::GraphicsConfig g;
            g.msaa_option = 7;  // recognisable
            return g;
          },
          [] { Recorder::get().calls.push_back("install_game_hold_hook"); },
      },
  };
}

// Start-up reads or changes these, and the environment outlives a single test. RT64_PREFERRED_GPU
// is listed because port_main itself sets it from the gpu setting, so it could leak into the next
// run.
const char* const kEnvironment[] = {"TF_VOLUME",       "TF_STICKS",       "MARROWGATE",
                                    "MARROWGATE_DATA", "MARROWGATE_MODE", "RT64_PREFERRED_GPU"};

// Runs the whole of port_main against the recorder. A test may first set variables, write
// settings.cfg into data or change the recorder's answers; it then calls run() and examines rec
// and port(). A test that calls run() several times calls reset() in between, since run() renews
// the Port but leaves the recorder and the environment as they are.
class PortMain : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    // A real audio driver would start threads, which death tests must not inherit.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Assigns into the existing object rather than replacing it, so the fixture's rec reference
    // stays valid across resets.
    Recorder::get() = Recorder();
    for (const char* v : kEnvironment) unsetenv(v);
  }

  // Runs start-up with --data pointing at the test's folder, on a fresh Port.
  int run(Strings args) {
    // The folder goes in front of the test's own arguments, so an option that lacks its argument
    // can still be the last one, as with {"--rom"}.
    args.insert(args.begin(), {"--data", data.path().string()});
    tftest::Argv a(args);
    tp.reset();  // Ports nest: the last one goes before the next is made
    tp = std::make_unique<tftest::TestPort>();
    return tf::port_main(a.argc(), a.argv(), tp->port, recording_calls());
  }
  // Valid only after run() has been called; before that tp is null.
  tf::Port& port() { return tp->port; }

  // Kept after run() returns, so that the test can examine the settings and flags start-up left in
  // the Port.
  std::unique_ptr<tftest::TestPort> tp;

  // One folder serves the whole test, so a later run() in a loop finds the settings.cfg that an
  // earlier one left.
  tftest::TempFolder data;
  Recorder& rec = Recorder::get();
};

TEST_F(PortMain, RuntimeReceivesTheGameAndItsStartInOrder) {
  ASSERT_EQ(run({}), 0);
  // Comparing the whole list catches a step that is missing, repeated or extra as well as one out
  // of order. A new call in port_main has to be added here at its place.
  EXPECT_EQ(rec.calls,
            (Strings{"install_crash_reporter", "parse_version_string", "find_rom_beside_program", "open_audio_output",
                     "set_config_folder", "resolve_bindings", "register_game", "set_section_tables", "pass_rom_gate",
                     "make_graphics_config", "set_graphics_config", "install_game_hold_hook", "start_runtime"}));
  EXPECT_EQ(rec.version_text, "0.3.0");
  EXPECT_EQ(rec.config_folder, data.path());

  const rt::GameEntry& e = rec.entry;
  EXPECT_EQ(e.rom_hash, tf::build::kRomXxh3);
  EXPECT_EQ(e.internal_name, "Tumbleford");
  EXPECT_EQ(e.display_name, "Tumbleford");
  EXPECT_EQ(e.game_id, "tumbleford.n64.nv.1.0");
  EXPECT_EQ(e.mod_game_id, "");
  EXPECT_EQ(e.save_type, 5);
  EXPECT_TRUE(e.is_enabled);
  // This is the 32-bit address 0x80000400 sign-extended to 64 bits; a zero-extended value would
  // not match.
  EXPECT_EQ(e.entrypoint_address, 0xFFFFFFFF80000400ull);
  EXPECT_EQ(e.entrypoint, &tf::recomp_entrypoint);
  EXPECT_EQ(e.thread_create_callback, &tf::set_fpu_64bit_mode);
  EXPECT_EQ(e.on_init_callback, &tf::set_fpu_64bit_mode);

  ASSERT_EQ(rec.sections.size(), 2u);
  EXPECT_EQ(rec.section_total, 2u);
  // The two sections lie back to back in the ROM: 0x1000 + 0xC3000 = 0xC4000, where the second
  // begins. In memory they are apart: the first ends at 0x00200400 + 0xC3000 = 0x002C3400, well
  // below 0x00400000.
  const uint32_t rom[2] = {0x1000, 0xC4000}, ram[2] = {0x00200400, 0x00400000}, size[2] = {0xC3000, 0x16EA0};
  for (size_t i = 0; i < 2; i++) {
    EXPECT_EQ(rec.sections[i].rom_addr, rom[i]);
    EXPECT_EQ(rec.sections[i].ram_addr, ram[i]);
    EXPECT_EQ(rec.sections[i].size, size[i]);
    EXPECT_EQ(rec.sections[i].num_relocs, 0u);
    EXPECT_EQ(rec.sections[i].index, i);
    EXPECT_EQ(rec.sections[i].zero, 0u);
  }
  EXPECT_EQ(rec.overlays, std::vector<int32_t>{-1});

  EXPECT_FALSE(rec.graphics_fullscreen);
  // The 7 from the faked make_graphics_config must come out of set_graphics_config, which shows
  // that port_main passes on the configuration it was given.
  EXPECT_EQ(rec.graphics.msaa_option, 7);

  const rt::RuntimeStartConfig& c = rec.config;
  // The runtime gets no command line, although run() gave port_main at least --data and its
  // folder.
  EXPECT_EQ(c.argc, 0);
  EXPECT_EQ(c.argv, nullptr);
  EXPECT_EQ(c.version.major, 0);
  EXPECT_EQ(c.version.minor, 3);
  EXPECT_EQ(c.version.patch, 0);
  // No window is handed over: the handle is null and the thread id -1, and the configuration
  // carries open_game_window as the callback that creates one.
  EXPECT_EQ(c.window_handle, nullptr);
  EXPECT_EQ(c.window_thread_id, -1);
  EXPECT_EQ(c.rsp.get_rsp_microcode, &tf::pick_rsp_microcode);
  EXPECT_EQ(c.renderer.create_render_context, &tf::renderer::create_rt64_context);
  EXPECT_EQ(c.renderer.get_graphics_api_name, nullptr);
  EXPECT_EQ(c.audio.queue_samples, &tf::queue_audio_samples);
  EXPECT_EQ(c.audio.get_frames_remaining, &tf::queued_audio_frames);
  EXPECT_EQ(c.audio.set_frequency, &tf::set_audio_rate);
  EXPECT_NE(c.input.poll_input, nullptr);
  EXPECT_EQ(c.input.get_input, &tf::read_controller_state);
  EXPECT_EQ(c.input.set_rumble, &tf::set_controller_motor);
  EXPECT_EQ(c.input.get_connected_device_info, &tf::controller_connected_info);
  EXPECT_EQ(c.gfx.create_gfx, &tf::init_sdl_video);
  EXPECT_EQ(c.gfx.create_window, &tf::open_game_window);
  EXPECT_EQ(c.gfx.update_gfx, &tf::per_frame_host_update);
  EXPECT_EQ(c.events.vi_callback, &tf::vi_tick_hook);
  EXPECT_EQ(c.events.gfx_init_callback, nullptr);
  EXPECT_EQ(c.error.message_box, &tf::show_error_box);
  EXPECT_EQ(c.threads.get_game_thread_name, nullptr);
  const uint8_t flags[7] = {1, 1, 1, 0, 0, 0, 1};  // timer, RSP, SI, AI, VI, PI, DP
  EXPECT_THAT(c.message_requeue_flags, testing::ElementsAreArray(flags));

  // The menu's state is read under menu_mutex, and the lock is held until the test ends.
  std::lock_guard<std::mutex> lock(port().settings->menu_mutex);
  EXPECT_EQ(port().menu->state().key_name_lookup, &fake_scancode);
}

TEST_F(PortMain, EnvironmentVolumeWinsOverTheCommandLine) {
  setenv("TF_VOLUME", "70", 1);
  ASSERT_EQ(run({"--volume", "40"}), 0);
  EXPECT_EQ(port().settings->record.volume, 70);
  // The gain is the volume divided by 100. The comparison is exact, so the result must be the very
  // float that 0.7f denotes.
  EXPECT_EQ(port().volume_gain.load(), 0.7f);
}

TEST_F(PortMain, CommandLineVolumeBeatsTheFile) {
  tftest::write_file(data / "settings.cfg", "volume = 90\r\n");
  ASSERT_EQ(run({"--volume", "40"}), 0);
  EXPECT_EQ(port().volume_gain.load(), 0.4f);
  // The comparison covers the whole file, so it also shows that a file with a single setting is
  // not filled up with the others.
  EXPECT_EQ(tftest::read_file(data / "settings.cfg"), "volume = 90\r\n");  // overrides are not saved
}

TEST_F(PortMain, LauncherBigPictureModeStartsFullscreenUnlessTheUserSaidOtherwise) {
  struct Case {
    const char* name;
    const char* mode;
    Strings args;
    bool fullscreen;
  };
  // The launcher's mode acts only as a default: an explicit fullscreen override beats it, even
  // when its key is written " FullScreen ", with spaces and capitals. A mode other than bigpicture
  // changes nothing.
  const Case cases[] = {
      {"big picture", "bigpicture", {}, true},
      {"big picture, --set fullscreen=false", "bigpicture", {"--set", "fullscreen=false"}, false},
      {"big picture, key in other case and spacing", "bigpicture", {"--set", " FullScreen = no"}, false},
      {"another mode", "desktop", {}, false},
      {"no launcher, fullscreen asked", nullptr, {"--set", "fullscreen=yes"}, true},
  };
  for (const Case& c : cases) {
    // Without this the last case, which sets no mode, would run with the "desktop" left by the
    // case before it.
    reset();
    if (c.mode) setenv("MARROWGATE_MODE", c.mode, 1);
    ASSERT_EQ(run(c.args), 0) << c.name;
    EXPECT_EQ(port().settings->record.fullscreen, c.fullscreen) << c.name;
    // The setting has to arrive in three places: the record, this integer flag and the argument of
    // make_graphics_config.
    EXPECT_EQ(port().fullscreen_flag, c.fullscreen ? 1 : 0) << c.name;
    EXPECT_EQ(rec.graphics_fullscreen, c.fullscreen) << c.name;
  }
}

TEST_F(PortMain, RomPathFromTheCommandLineOrBesideTheProgram) {
  struct Case {
    const char* name;
    Strings args;
    bool searched;
    std::string rom;
  };
  // An empty path counts as no path, so --rom= and a trailing --rom both lead to the search beside
  // the program.
  const Case cases[] = {
      {"given", {"--rom", "my.z64"}, false, "my.z64"},
      {"given with =", {"--rom=my.zip"}, false, "my.zip"},
      {"--rom= with nothing after it", {"--rom="}, true, "beside/Tumbleford (Norvale).z64"},
      {"--rom as the last argument", {"--rom"}, true, "beside/Tumbleford (Norvale).z64"},
  };
  for (const Case& c : cases) {
    // The recorder's list would otherwise grow from case to case: the last case would count two
    // searches, and the comparison with 1 below would fail.
    reset();
    ASSERT_EQ(run(c.args), 0) << c.name;
    bool searched = std::count(rec.calls.begin(), rec.calls.end(), "find_rom_beside_program") == 1;
    EXPECT_EQ(searched, c.searched) << c.name;
    EXPECT_EQ(port().rom_path.string(), c.rom) << c.name;
  }
}

TEST_F(PortMain, GpuSettingReachesTheRenderersEnvironment) {
  setenv("RT64_PREFERRED_GPU", "inherited", 1);
  ASSERT_EQ(run({}), 0);
  EXPECT_EQ(getenv("RT64_PREFERRED_GPU"), nullptr) << "\"auto\" removes it";

  reset();
  ASSERT_EQ(run({"--set", "gpu=Intel Arc"}), 0);
  ASSERT_NE(getenv("RT64_PREFERRED_GPU"), nullptr);
  // The value arrives in lower case, although the command line said "Intel Arc".
  EXPECT_STREQ(getenv("RT64_PREFERRED_GPU"), "intel arc");
}

TEST_F(PortMain, AspectAndInputOptionsArePublished) {
  // The checks read the values with load(), as published for use outside the settings record, so
  // parsing an option correctly is not enough to pass.
  ASSERT_EQ(run({"--set", "aspect=expand", "--set", "mouse=off", "--set", "turn_sensitivity=150"}), 0);
  EXPECT_TRUE(port().aspect_expand.load());
  EXPECT_FALSE(port().settings->input.mouse.load());
  EXPECT_EQ(port().settings->input.turn_sensitivity.load(), 150);
}

TEST_F(PortMain, BadSettingsFileIsReportedAndStartUpGoesOn) {
  // Only the bad line is dropped: msaa = 3 is reported, and volume = 20 on the next line still
  // takes effect. A bad override is treated differently and ends the program with status 1.
  tftest::write_file(data / "settings.cfg", "msaa = 3\r\nvolume = 20\r\n");
  testing::internal::CaptureStderr();
  int status = run({});
  // The capture is ended before the status is asserted, because a failed ASSERT_EQ returns at once
  // and would leave standard error redirected.
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(status, 0);
  EXPECT_THAT(err, testing::HasSubstr("[tf] Bad value for setting \"msaa\": 3 (in settings.cfg)\n"));
  EXPECT_EQ(port().settings->record.volume, 20);
  EXPECT_EQ(rec.calls.back(), "start_runtime");
}

TEST_F(PortMain, PrepareModeReadsNoSettingsOpensNoAudioAndRedirectsNoLog) {
  // Set before EXPECT_EXIT so that the child has it too; the child's exit status of 3 then shows
  // that the result of run_rom_setup becomes the program's status. The pattern is anchored at both
  // ends, so any other line on standard error fails the test as well.
  rec.setup_status = 3;
  EXPECT_EXIT(
      {
        setenv("MARROWGATE", "1", 1);
        run({"--prepare"});
      },
      testing::ExitedWithCode(3),
      "^calls: \\{ \"install_crash_reporter\", \"parse_version_string\", \"set_config_folder\", "
      "\"register_game\", \"set_section_tables\", \"run_rom_setup\" \\}\n$");
  EXPECT_TRUE(tftest::folder_entries(data.path()).empty()) << "no settings.cfg, no logs";
}

TEST(FatalExit, InPrepareModeGoesToStandardOutputAndRunsNoExitHandlers) {
  // The atexit handler tells the ways of ending apart: exit() would run it and print its line,
  // while an immediate exit leaves it out.
  EXPECT_EXIT(
      {
        atexit([] { fprintf(stderr, "exit handler ran\n"); });
        tftest::TestPort tp;
        tp.port.prepare_mode = true;
        tf::fatal_exit("Could not keep the copy", 4);
      },
      testing::ExitedWithCode(4), testing::Not(testing::HasSubstr("exit handler ran")));
}

// The exit may come from any thread while others run: the quick-exit
// handlers (the crash reporter's exit notice) run, no static destructor does.
TEST(FatalExit, OtherwiseGoesToStandardErrorAndRunsTheQuickExitHandlers) {
  // With no display variables set and the pattern anchored at both ends, standard error must hold
  // exactly the message and the quick-exit handler's line. The line of the atexit handler would
  // break the match, so an end through exit() fails here. Both ways of starting must behave the
  // same.
  for (bool launcher : {true, false}) {
    EXPECT_EXIT(
        {
          atexit([] { fprintf(stderr, "atexit handler ran\n"); });
          at_quick_exit([] { fprintf(stderr, "exit handler ran\n"); });
          unsetenv("DISPLAY");
          unsetenv("WAYLAND_DISPLAY");
          if (launcher) setenv("MARROWGATE", "1", 1);
          tftest::TestPort tp;
          tp.port.prepare_mode = false;
          tf::fatal_exit("Could not do it", 1);
        },
        testing::ExitedWithCode(1), "^Could not do it\nexit handler ran\n$")
        << (launcher ? "launcher" : "error box");
  }
}

}  // namespace
