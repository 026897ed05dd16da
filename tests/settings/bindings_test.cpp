// Binding texts of the settings record resolved into SDL code tables.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "src/settings/bindings.h"
#include "src/settings/settings.h"

namespace {

using ::testing::ElementsAre;
using tf::PadControl;

// Tests change the record with bind() or directly, call resolve(), and only then read tables().
// The same tables are filled again by each resolve(), so a test that loops over cases also shows
// that entries of the case before are replaced.
class Bindings : public ::testing::Test {
 protected:
  // Resolves the record and returns what went to standard error.
  std::string resolve() {
    ::testing::internal::CaptureStderr();
    // The capture has to be running before this call, since the warnings are printed while the
    // texts are resolved. Each resolve() therefore returns just its own warnings.
    tf::resolve_bindings(settings, resolved);
    return ::testing::internal::GetCapturedStderr();
  }
  void bind(const char* name, const char* text) { settings.bindings.at(name) = text; }
  const tf::BindingTables& tables() { return resolved; }

  tf::Settings settings;
  tf::BindingTables resolved;
};

TEST_F(Bindings, DefaultsResolveWithoutAnyWarning) {
  EXPECT_EQ(resolve(), "");
  EXPECT_THAT(tables().key_binding_lists[tf::kActionZ], ElementsAre(SDL_SCANCODE_Z, SDL_SCANCODE_SPACE));
  EXPECT_THAT(tables().key_binding_lists[tf::kActionStickUp], ElementsAre(SDL_SCANCODE_UP, SDL_SCANCODE_W));
  // SDL reports the triggers as axes, and its button and axis numbers both start at 0, so a
  // control is only identified by its kind together with its code.
  EXPECT_THAT(tables().pad_binding_lists[tf::kActionZ],
              ElementsAre(PadControl{PadControl::axis, SDL_CONTROLLER_AXIS_TRIGGERLEFT},
                          PadControl{PadControl::axis, SDL_CONTROLLER_AXIS_TRIGGERRIGHT}));
  EXPECT_THAT(tables().pad_binding_lists[tf::kActionA],
              ElementsAre(PadControl{PadControl::button, SDL_CONTROLLER_BUTTON_A}));
  // The default text of pad_c_up is empty, which for a pad list is a valid choice and prints
  // nothing. An empty key list does print a warning.
  EXPECT_TRUE(tables().pad_binding_lists[tf::kActionCUp].empty());
  EXPECT_EQ(tables().pad_stick_side, tf::kStickRight);
  EXPECT_EQ(tables().pad_c_stick_side, tf::kStickLeft);
  // mouse_left z, mouse_middle a, mouse_right r
  EXPECT_THAT(tables().mouse_button_actions, ElementsAre(tf::kActionZ, tf::kActionA, 5));
}

TEST_F(Bindings, KeyListsKeepUsableKeysAndNameWhatTheyDrop) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<int32_t> codes;
    std::string warnings;
  };
  // Printed once after the warnings for the single names, and only when no name in the list was
  // usable.
  const std::string none =
      "[tf] key_a has no usable key, so it does nothing on the keyboard (',' and '#' cannot be bound)\n";
  // An action holds four keys. Names that are refused or unknown take none of these places, so
  // "escape, a, b, c, d, e" still stores a to d, and only e is left over.
  const Case cases[] = {
      {"a fifth key is dropped silently",
       "a, b, c, d, e",
       {SDL_SCANCODE_A, SDL_SCANCODE_B, SDL_SCANCODE_C, SDL_SCANCODE_D},
       ""},
      {"port keys are refused",
       "escape, f11",
       {},
       "[tf] key_a: \"escape\" is used by the port (settings menu, fullscreen) and cannot be bound\n"
       "[tf] key_a: \"f11\" is used by the port (settings menu, fullscreen) and cannot be bound\n" +
           none},
      {"unknown name, the rest stands", "nokey, x", {SDL_SCANCODE_X}, "[tf] key_a: unknown key \"nokey\"\n"},
      {"empty text", "", {}, none},
      {"refused keys do not take a place",
       "escape, a, b, c, d, e",
       {SDL_SCANCODE_A, SDL_SCANCODE_B, SDL_SCANCODE_C, SDL_SCANCODE_D},
       "[tf] key_a: \"escape\" is used by the port (settings menu, fullscreen) and cannot be bound\n"},
  };
  // The order of the rows matters a little: the empty text comes after a row that bound X, so a
  // list that was not cleared would show up there.
  for (const Case& c : cases) {
    bind("key_a", c.text);
    EXPECT_EQ(resolve(), c.warnings) << c.name;
    EXPECT_EQ(tables().key_binding_lists[tf::kActionA], c.codes) << c.name;
  }
}

TEST_F(Bindings, KeyNamesAreCaseBlindWithFourAliases) {
  EXPECT_EQ(tf::scancode_from_key_name("Return"), SDL_SCANCODE_RETURN);
  EXPECT_EQ(tf::scancode_from_key_name("ENTER"), SDL_SCANCODE_RETURN);
  EXPECT_EQ(tf::scancode_from_key_name("return"), SDL_SCANCODE_RETURN);
  // The bare modifier names stand for the left-hand key of each pair.
  EXPECT_EQ(tf::scancode_from_key_name("shift"), SDL_SCANCODE_LSHIFT);
  EXPECT_EQ(tf::scancode_from_key_name("Alt"), SDL_SCANCODE_LALT);
  EXPECT_EQ(tf::scancode_from_key_name("ctrl"), SDL_SCANCODE_LCTRL);
  EXPECT_EQ(tf::scancode_from_key_name("left shift"), SDL_SCANCODE_LSHIFT);
  EXPECT_EQ(tf::scancode_from_key_name("keypad enter"), SDL_SCANCODE_KP_ENTER);
  // 0 is SDL's code for an unknown key and serves as the "not found" answer, for a null name as
  // well. Aliases match the whole name, so "enter key" is not taken for "enter".
  EXPECT_EQ(tf::scancode_from_key_name(""), 0);
  EXPECT_EQ(tf::scancode_from_key_name(nullptr), 0);
  EXPECT_EQ(tf::scancode_from_key_name("enter key"), 0);
}

TEST_F(Bindings, PadListsTakeButtonsAndTriggersOnly) {
  // "leftx" is a real SDL axis name but still counts as unknown here, because sticks are assigned
  // whole through pad_stick and pad_c_stick. "righttrigger" is an axis too, yet allowed.
  bind("pad_a", "back, leftx, guide, b, righttrigger");
  bind("pad_b", "");
  EXPECT_EQ(resolve(),
            "[tf] pad_a: \"back\" opens the settings menu and cannot be bound\n"
            "[tf] pad_a: unknown gamepad control \"leftx\"\n"
            "[tf] pad_a: \"guide\" opens the settings menu and cannot be bound\n");
  EXPECT_THAT(tables().pad_binding_lists[tf::kActionA],
              ElementsAre(PadControl{PadControl::button, SDL_CONTROLLER_BUTTON_B},
                          PadControl{PadControl::axis, SDL_CONTROLLER_AXIS_TRIGGERRIGHT}));
  EXPECT_TRUE(tables().pad_binding_lists[tf::kActionB].empty());
}

TEST_F(Bindings, StickRolesNeverGiveOneStickBothJobs) {
  struct Case {
    const char *pad_stick, *pad_c_stick, *sticks;
    int32_t stick, c_stick;
  };
  // With "auto", twin puts the main role on the right stick and n64 puts it on the left, with the
  // C role opposite. On a clash pad_stick wins: for left/auto/twin the C role would also fall on
  // the left stick, so it gets none instead of moving to the free right one.
  const Case cases[] = {
      {"auto", "auto", "twin", tf::kStickRight, tf::kStickLeft},
      {"auto", "auto", "n64", tf::kStickLeft, tf::kStickRight},
      {"left", "left", "twin", tf::kStickLeft, tf::kStickNone},
      {"left", "auto", "twin", tf::kStickLeft, tf::kStickNone},
      {"none", "right", "twin", tf::kStickNone, tf::kStickRight},
      {"right", "none", "n64", tf::kStickRight, tf::kStickNone},
  };
  for (const Case& c : cases) {
    tf::Settings& s = settings;
    s.pad_stick = c.pad_stick, s.pad_c_stick = c.pad_c_stick, s.sticks = c.sticks;
    // Only the sides are checked here; the returned warnings are dropped on purpose, and capturing
    // them keeps them out of the test output.
    resolve();
    std::string name = std::string(c.pad_stick) + "/" + c.pad_c_stick + "/" + c.sticks;
    EXPECT_EQ(tables().pad_stick_side, c.stick) << name;
    EXPECT_EQ(tables().pad_c_stick_side, c.c_stick) << name;
  }
}

TEST_F(Bindings, MouseButtonsTakeOneActionName) {
  bind("mouse_left", "none");
  bind("mouse_middle", "d_right");
  bind("mouse_right", "stick_up");
  EXPECT_EQ(resolve(), "");
  // The entries are in the order left, middle, right, and -1 means no action. "stick_up" can be
  // bound to keys but not to a mouse button, so it ends as -1 like "none", without a warning.
  // bind() writes to the record directly and so passes by the checks of apply_setting.
  EXPECT_THAT(tables().mouse_button_actions, ElementsAre(-1, tf::kActionDRight, -1));
}

}  // namespace
