// The menu script on a fake clock, with the settings menu's entries recorded.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "src/diag/menu_script.h"
#include "src/menu/settings_menu.h"
#include "src/settings/settings.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The script's callbacks write what they are asked to do into one list, so the tests check the
// calls and also their order.
class MenuScriptTest : public ::testing::Test {
 protected:
  // The callbacks are, in order, the clock, the pad capture, the key capture, the applying of
  // settings and the menu action. They use this object, so ticks and the two results can change
  // after the script is made.
  tf::MenuScript make(const char* text) {
    return tf::MenuScript(text, {[this] { return ticks; },
                                 [this](const char* name) {
                                   calls.push_back(std::string("pad ") + name);
                                   return swap_result;
                                 },
                                 [this](const char* name) {
                                   calls.push_back(std::string("key ") + name);
                                   return key_result;
                                 },
                                 [this] { calls.push_back("apply"); },
                                 [this](int action) { calls.push_back("action " + std::to_string(action)); }});
  }
  // Runs the script at each time (ms after its first run) and returns the
  // calls each run made.
  std::vector<std::vector<std::string>> run_at(tf::MenuScript& script, const std::vector<uint32_t>& times) {
    std::vector<std::vector<std::string>> made;
    for (uint32_t t : times) {
      // The script counts from its first run, so the base of 40000 must not matter. It is the same
      // in each call, which lets a test call run_at several times with one script and stay on the
      // same timeline.
      ticks = 40000 + t;
      // Cleared before each run so that an entry holds only the calls of that run.
      calls.clear();
      script.run();
      made.push_back(calls);
    }
    return made;
  }

  uint32_t ticks = 0;
  // What the captures return: a value other than 0 means that bindings changed.
  int swap_result = 0, key_result = 0;
  std::vector<std::string> calls;
};

// A step due between two runs is done at the next one: the 2500 ms step runs at 2600, and its
// message still names 2500. "100:Toggle" is dropped for its capital letter, otherwise it would act
// too.
TEST_F(MenuScriptTest, EachStepRunsAtItsTime) {
  tf::MenuScript script = make("500:toggle;1500:down;2500:ok;3000:key=f;100:Toggle");
  CaptureStderr();
  auto made = run_at(script, {0, 499, 500, 1499, 1500, 2600, 2999, 3000, 9000});
  EXPECT_EQ(made, (std::vector<std::vector<std::string>>{
                      {}, {}, {"action 0"}, {}, {"action 2"}, {"action 5"}, {}, {"key f"}, {}}));
  EXPECT_EQ(GetCapturedStderr(),
            "[tf] menu script at 500 ms: key 0\n"
            "[tf] menu script at 1500 ms: key 2\n"
            "[tf] menu script at 2500 ms: key 5\n"
            "[tf] menu script at 3000 ms: key=f -> 0\n");
}

// Both steps are due at 0 and run in text order within one run. The settings are applied right
// after the key capture that returned 1, before the next step, and not after the pad capture that
// returned 0.
TEST_F(MenuScriptTest, ACaptureThatChangedBindingsAppliesTheSettings) {
  key_result = 1;
  swap_result = 0;
  tf::MenuScript script = make("0:key=f;0:pad=lefttrigger");
  CaptureStderr();
  auto made = run_at(script, {0});
  EXPECT_EQ(made[0], (std::vector<std::string>{"key f", "apply", "pad lefttrigger"}));
  EXPECT_EQ(GetCapturedStderr(),
            "[tf] menu script at 0 ms: key=f -> 1\n"
            "[tf] menu script at 0 ms: pad=lefttrigger -> 0\n");
}

// Steps are not sorted. At 600 ms "back" is past its own time but "up" still blocks it, so both
// run at 1000 ms.
TEST_F(MenuScriptTest, AStepWithAnEarlierTimeWaitsBehindTheOneBeforeIt) {
  tf::MenuScript script = make("1000:up;500:back");
  CaptureStderr();
  auto made = run_at(script, {0, 600, 1000});
  GetCapturedStderr();
  EXPECT_EQ(made, (std::vector<std::vector<std::string>>{{}, {}, {"action 1", "action 6"}}));
}

// Commands are case sensitive and need the colon, and a capture needs its "=", though the name
// after it may be empty. A capture step carries its whole command as text along with action 5; a
// plain action has an empty text.
TEST_F(MenuScriptTest, OnlyTheExactCommandsMakeSteps) {
  struct Case {
    const char* text;
    std::vector<int32_t> actions;
    std::vector<std::string> texts;
  } const cases[] = {
      {"100:Toggle", {}, {}},
      {"100 toggle;200", {}, {}},
      {"1:up;2:down;3:left;4:right;5:ok;6:back;7:toggle", {1, 2, 3, 4, 5, 6, 0}, {"", "", "", "", "", "", ""}},
      {"1:key=;2:pad;3:pad=a;4:KEY=a;5:keys", {5, 5}, {"key=", "pad=a"}},
      {"x:up", {1}, {""}},
      {"", {}, {}},
      // Times that do not fit in 32 bits are no times: the step is skipped.
      {"4294967295:up;4294967296:toggle;18446744073709551616:down;-1:ok;-0:back", {1, 6}, {"", ""}},
  };
  for (const Case& c : cases) {
    std::vector<tf::MenuScriptStep> steps = tf::parse_menu_script(c.text);
    std::vector<int32_t> actions;
    std::vector<std::string> texts;
    for (const tf::MenuScriptStep& s : steps) actions.push_back(s.action), texts.push_back(s.text);
    EXPECT_EQ(actions, c.actions) << c.text;
    EXPECT_EQ(texts, c.texts) << c.text;
  }
  EXPECT_TRUE(tf::parse_menu_script(nullptr).empty());
}

// Here the action numbers go to a real settings menu: 0 opens it, 2 moves down to the controls
// item and 5 enters its page. The run at 0 ms is needed to start the script's clock.
TEST_F(MenuScriptTest, TheScriptDrivesTheSettingsMenu) {
  tf::Settings settings;
  // The menu works with this mutex and the settings above, so both are declared first and outlive
  // it.
  std::mutex mutex;
  tf::SettingsMenu menu(mutex, {&settings, [](const std::vector<std::string>&, std::string&) { return true; },
                                [this] { return ticks; }, [] { return 0u; }, [] { return uint64_t{0}; },
                                [] { return std::unique_ptr<tf::MenuTypeface>(); }, false});
  tf::MenuScript script("500:toggle;1500:down;2500:ok",
                        {[this] { return ticks; }, [](const char*) { return 0; }, [](const char*) { return 0; }, [] {},
                         [&](int action) { menu.input(action); }});
  CaptureStderr();
  run_at(script, {0, 500});
  EXPECT_TRUE(menu.is_open());
  run_at(script, {1500});
  EXPECT_EQ(menu.state().selected_item, tf::kItemControls);
  run_at(script, {2500});
  EXPECT_EQ(menu.state().page, tf::kControlsPage);
  GetCapturedStderr();
}

// A null text is the case where no script was given: no calls and no messages, however much time
// passes.
TEST_F(MenuScriptTest, NoScriptDoesNothing) {
  tf::MenuScript script = make(nullptr);
  CaptureStderr();
  auto made = run_at(script, {0, 100000});
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(made, (std::vector<std::vector<std::string>>{{}, {}}));
}

}  // namespace
