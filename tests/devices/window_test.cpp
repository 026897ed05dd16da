// SDL's start, the display choice and the window's placement.
#include <stdlib.h>

#include <gtest/gtest.h>

#include "src/devices/device_state.h"
#include "src/devices/window.h"
#include "src/startup/startup.h"
#include "tests/shared/test_port.h"

namespace {

using Bounds = std::vector<std::optional<SDL_Rect>>;

// The display choice, the window placement and the test for an unseen video driver are plain
// functions, checked through tables of inputs. The two start-up failures end the process and
// therefore run as death tests, each in a child of its own. The last test opens a window through
// SDL and reads it back from the device state of the process's Port. That state has to be made
// before the window is opened.
TEST(Window, TheDisplayIsTfDisplayElseAnExactly3440x1440One) {
  struct Case {
    const char* name;
    const char* tf_display;
    Bounds bounds;
    int display;
  };
  // The third display is one pixel too tall, so a match on width alone or on a near size would
  // show.
  const SDL_Rect hd{0, 0, 1920, 1080}, wide{1920, 0, 3440, 1440}, near_wide{0, 0, 3440, 1441};
  // A null variable means unset. The \"2x\" row gives display 2 although the list holds one, so
  // the number is not checked against the displays; text without a number reads as 0.
  const Case cases[] = {
      {"wide display second", nullptr, {hd, wide}, 1},
      {"unreadable first", nullptr, {std::nullopt, wide}, 1},
      {"no exact match", nullptr, {hd, near_wide}, 0},
      {"no displays", nullptr, {}, 0},
      {"TF_DISPLAY wins", "0", {hd, wide}, 0},
      {"TF_DISPLAY as atoi reads it", "2x", {hd}, 2},
      {"TF_DISPLAY not a number", "left", {hd, wide}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(tf::choose_display(c.tf_display, c.bounds), c.display) << c.name;
}

TEST(Window, TfWindowPlacesItRelativeToTheDisplay) {
  const SDL_Rect display{1920, 40, 2560, 1440};
  // SDL packs the display index into this special value. It is not a pixel position, so nothing
  // may be added to it.
  const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(1));
  const tf::WindowPlacement centred_default{centred, centred, 1280, 960};
  struct Case {
    const char* tf_window;
    std::optional<SDL_Rect> bounds;
    tf::WindowPlacement placement;
  };
  // The offsets count from the display's corner: 1920 + 100 = 2020 and 40 + 50 = 90. Without four
  // comma-separated numbers and known bounds the whole default applies, size included.
  const Case cases[] = {
      {nullptr, display, centred_default},
      {"100,50,800,600", display, {2020, 90, 800, 600}},
      {"100,50,800", display, centred_default},
      {"100;50;800;600", display, centred_default},
      {"100,50,800,600", std::nullopt, centred_default},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tf::window_placement(1, c.tf_window, c.bounds), c.placement) << (c.tf_window ? c.tf_window : "unset");
}

TEST(WindowDeathTest, SdlThatCannotStartEndsTheProgramWithStatus1) {
  // This style starts the test program afresh for the child, which therefore inherits no threads
  // or SDL state. The variables set inside the statement do not reach the later tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("MARROWGATE", "1", 1);  // the message on standard error, no box
        setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
        tf::init_sdl_video();
      },
      ::testing::ExitedWithCode(1), "^Failed to initialize SDL2: .+\n$");
}

TEST(Window, OnlyADriverTheUserNamedMayShowNothing) {
  struct Case {
    const char* name;
    const char* driver;
    const char* asked;
    bool nothing;
  };
  // Dummy and offscreen show nothing unless the user's list holds that very name, in upper or
  // lower case. An empty list asks for nothing, and \"dumm\" does not count as \"dummy\".
  const Case cases[] = {
      {"x11", "x11", nullptr, false},
      {"wayland asked", "wayland", "wayland", false},
      {"offscreen fallback", "offscreen", nullptr, true},
      {"dummy fallback", "dummy", nullptr, true},
      {"offscreen after a failed x11", "offscreen", "x11", true},
      {"empty variable", "offscreen", "", true},
      {"offscreen asked", "offscreen", "offscreen", false},
      {"dummy asked in a list", "dummy", "x11,DUMMY", false},
      {"a name that only begins alike", "dummy", "dumm", true},
      {"no driver", nullptr, nullptr, false},
  };
  for (const Case& c : cases) EXPECT_EQ(tf::video_driver_shows_nothing(c.driver, c.asked), c.nothing) << c.name;
}

// SDL's own fallback when no display is reachable would run the game unseen.
TEST(WindowDeathTest, NoReachableDisplayEndsTheProgramWithTheWindowFailure) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // SDL itself must start here, as it falls back to a driver without a display; the failure is
  // expected at the window. Status 7 keeps an SDL start failure apart from the expected status 1.
  EXPECT_EXIT(
      {
        setenv("MARROWGATE", "1", 1);  // the message on standard error, no box
        for (const char* v : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) unsetenv(v);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) exit(7);
        tftest::TestPort tp;
        tp.port.devices.make(tp.port, tf::DeviceCalls{}, tf::ControllerEnv{}, false, tf::no_controller_hooks());
        tf::open_game_window(nullptr);
      },
      ::testing::ExitedWithCode(1), "(^|\n)Failed to create window: no display could be opened\\.\n$");
}

TEST(Window, OpensTitledAndResizableAt1280x960) {
  // Headless: a driver without a display opens a window only when named.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // The runtime's create_window: the window of the process's Port.
  tftest::TestPort tp;
  // open_game_window takes no Port and stores the window in the current one, so the devices must
  // exist before the call.
  tf::DeviceState& devices =
      tp.port.devices.make(tp.port, tf::DeviceCalls{}, tf::ControllerEnv{}, false, tf::no_controller_hooks());
  rt::WindowHandle h = tf::open_game_window(nullptr);
  SDL_Window* window = devices.window.window;
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(h.window, window);
  EXPECT_GT(h.thread_id, 0);
  EXPECT_STREQ(SDL_GetWindowTitle(window), tf::kProgramTitle);
  int w = 0, h2 = 0;
  SDL_GetWindowSize(window, &w, &h2);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h2, 960);
  EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE);
  EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
  SDL_DestroyWindow(window);
  // The watches point into the Port's input, which goes with the test.
  SDL_DelEventWatch(tf::key_release_watch, &devices.input);
  // SDL removes a watch when both the function and its data pointer match the registered pair,
  // hence the same input address.
  SDL_DelEventWatch(tf::enter_key_watch, &devices.input);
}

}  // namespace
