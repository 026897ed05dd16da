// The per-frame host update: game start, hold, widescreen, keys, gamepads
// and the keyboard snapshot, driven by real SDL events.
#include <stdlib.h>

#include <gmock/gmock.h>

#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/screen/view.h"
#include "lib/guest/mem.h"
#include "lib/runtime/runtime.h"
#include "src/menu/settings_menu.h"
#include "src/settings/settings.h"
#include "src/settings/settings_state.h"
#include "tests/devices/device_fixture.h"
#include "tests/shared/test_port.h"
#include "tests/support/guest_test.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using tftest::DevicesTest;

using HostUpdate = DevicesTest;

TEST_F(HostUpdate, OnlyTheFirstUpdateStartsTheGame) {
  update();
  update();
  // The list is compared whole, so it also shows that a plain start sends no graphics
  // configuration.
  EXPECT_THAT(world.calls, ElementsAre("start_game tumbleford.n64.nv.1.0"));
}

TEST_F(HostUpdate, TheHoldFollowsTheMenuWhileItIsDrawn) {
  update();
  EXPECT_FALSE(rt::game_hold_flag.load());
  world.menu_open = true;
  update();
  EXPECT_TRUE(rt::game_hold_flag.load());
  // Any draw after the opening lifts the time limit, so the 5000 ms that follow do not release the
  // game.
  world.last_drawn = world.hold_clock + 16;  // the menu reached a frame
  world.hold_clock += 5000;
  update();
  EXPECT_TRUE(rt::game_hold_flag.load());
  // Cleared first, so that finding it true below proves the closing update set it.
  port.hold_released_mark.store(false);
  world.menu_open = false;
  update();
  EXPECT_FALSE(rt::game_hold_flag.load());
  EXPECT_TRUE(port.hold_released_mark.load()) << "the time held is no stall";
}

TEST_F(HostUpdate, AMenuNeverDrawnReleasesTheGameAfter700Ms) {
  // Not zero, so the host update has to compare it with the time of this opening instead of asking
  // whether the menu was ever drawn.
  world.last_drawn = 5;  // drawn during an earlier opening
  world.menu_open = true;
  ::testing::internal::CaptureStderr();
  update();
  // The limit runs from the update that first saw the menu open, at 100000. At 100700 the game is
  // still held, at 100701 it is released.
  world.hold_clock += 700;
  update();
  EXPECT_TRUE(rt::game_hold_flag.load()) << "700 ms are not yet more than 700";
  world.hold_clock += 1;
  update();
  EXPECT_FALSE(rt::game_hold_flag.load());
  world.hold_clock += 5000;
  update();
  EXPECT_FALSE(rt::game_hold_flag.load()) << "given up until the menu closes";
  // Exactly one message, although another update ran after the release.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[tf] settings menu could not be drawn; the game is not held\n");

  world.menu_open = false;
  // This update has to see the menu closed, or the next opening would count as the one already
  // given up.
  update();
  world.menu_open = true;
  update();
  EXPECT_TRUE(rt::game_hold_flag.load()) << "the next opening holds again";
}

TEST_F(HostUpdate, QuitClosesTheMenuDropsTheHoldAndAsksTheRuntimeToQuit) {
  world.menu_open = true;
  update();
  ASSERT_TRUE(rt::game_hold_flag.load());
  SDL_Event e{};
  e.type = SDL_QUIT;
  push(e);
  update();
  // The action is a toggle, so exactly one may be sent; a second would open the menu again.
  EXPECT_THAT(world.menu_actions, ElementsAre(tf::kMenuOpenClose));
  EXPECT_FALSE(world.menu_open);
  EXPECT_FALSE(rt::game_hold_flag.load());
  EXPECT_EQ(world.calls.back(), "quit_game");
}

TEST_F(HostUpdate, QuitChosenInTheMenuDropsTheHoldAtOnce) {
  world.menu_open = true;
  update();
  // The scripted menu answers "quit" but stays open, so the hold must fall because of the answer
  // and not because the menu closed.
  world.menu_result = tf::kMenuQuit;
  key_down(SDL_SCANCODE_RETURN);
  update();
  EXPECT_FALSE(rt::game_hold_flag.load());
  EXPECT_EQ(world.calls.back(), "quit_game");
}

class Widescreen : public DevicesTest {
 protected:
  void SetUp() override {
    DevicesTest::SetUp();
    // Has to follow the base SetUp, which makes the settings afresh. It takes effect at the first
    // update.
    port.settings->record.aspect = "expand";
  }
  void TearDown() override {
    unsetenv("TF_ASPECT_FLIP");
    DevicesTest::TearDown();
  }
};

TEST_F(Widescreen, NarrowsWhileAPlayerNoticeOrScreen15IsRequested) {
  uint8_t* rdram = tftest::fresh_guest_memory();
  port.game_rdram.store(rdram);
  struct Step {
    uint32_t mode, cutscene;
    bool wide;
  };
  // The picture is wide only in mode 13 without a cut-scene here. The first step already changes
  // it from narrow to wide, and the fifth stays narrow like the fourth, which makes five changes
  // in six steps.
  const Step steps[] = {{13, 0, true}, {14, 0, false}, {13, 0, true}, {15, 0, false}, {13, 1, false}, {13, 0, true}};
  for (const Step& s : steps) {
    gmem::write_u32(rdram, game::kernel::state::mode_request.addr, s.mode);
    gmem::write_u32(rdram, game::screen::cutscene_latch.addr, s.cutscene);
    update();
    EXPECT_EQ(port.aspect_expand.load(), s.wide) << "mode " << s.mode << ", cut-scene " << s.cutscene;
    ASSERT_FALSE(world.configs.empty());
    EXPECT_EQ(world.configs.back().hr_option, s.wide ? 1 : 0);
  }
  EXPECT_EQ(world.configs.size(), 5u) << "one configuration per change";
  EXPECT_FLOAT_EQ(port.expand_aspect_ratio.load(), 1280.0f / 960.0f);
}

TEST_F(Widescreen, BeforeGuestMemoryTheSettingDecides) {
  update();
  EXPECT_TRUE(port.aspect_expand.load());
  // A new window size changes the ratio alone. The two configurations counted at the end come from
  // switching wide on and off.
  world.width = 1920, world.height = 1080;
  update();
  EXPECT_FLOAT_EQ(port.expand_aspect_ratio.load(), 1920.0f / 1080.0f);
  port.settings->record.aspect = "original";
  update();
  EXPECT_FALSE(port.aspect_expand.load());
  EXPECT_EQ(port.expand_aspect_ratio.load(), 0.0f);
  EXPECT_EQ(world.configs.size(), 2u);
}

TEST_F(Widescreen, AFlipPeriodAlternatesStartingWide) {
  port.settings->record.aspect = "original";  // the test switch overrides the setting
  setenv("TF_ASPECT_FLIP", "500", 1);
  // Built again after the variable is set, so that the new host update picks it up.
  make_devices();
  // With a period of 500 ms the even periods are wide: 499 falls in period 0, 500 and 999 in
  // period 1, 1000 in period 2 and 1700 in period 3.
  const std::pair<uint32_t, bool> steps[] = {{0, true},    {499, true},  {500, false},
                                             {999, false}, {1000, true}, {1700, false}};
  for (auto [ticks, wide] : steps) {
    world.sdl_ticks = ticks;
    update();
    EXPECT_EQ(port.aspect_expand.load(), wide) << ticks << " ms";
  }
}

TEST_F(HostUpdate, AltReturnTogglesFullscreenAndBlocksReturnUntilReleased) {
  // The key array feeds the snapshot and the event triggers the toggle, so both have to be set by
  // hand.
  world.keys[SDL_SCANCODE_RETURN] = 1;
  world.keys[SDL_SCANCODE_LALT] = 1;
  key_down(SDL_SCANCODE_RETURN, KMOD_LALT);
  update();
  EXPECT_EQ(port.fullscreen_flag, 1);
  EXPECT_THAT(world.fullscreen_settings, ElementsAre(true));
  EXPECT_EQ(world.configs.back().wm_option, 1);
  EXPECT_EQ(input->keyboard.alt_held, 1);

  // With Alt gone and Return still down, a cleared alt_held would let the reader take Return as
  // START. The byte therefore stays set until Return itself is released.
  world.keys[SDL_SCANCODE_LALT] = 0;  // Alt let go first
  update();
  EXPECT_EQ(input->keyboard.alt_held, 1) << "Return still blocked";
  key_down(SDL_SCANCODE_KP_ENTER);
  update();
  EXPECT_EQ(input->keyboard.alt_held, 1) << "the keypad Enter is another key";
  key_down(SDL_SCANCODE_RETURN, KMOD_NONE, true);
  update();
  EXPECT_EQ(input->keyboard.alt_held, 1) << "an auto-repeat is no fresh press";

  world.keys[SDL_SCANCODE_RETURN] = 0;
  key_up(SDL_SCANCODE_RETURN);
  update();
  EXPECT_EQ(input->keyboard.alt_held, 0);

  // The right Alt works too, and the event's modifier is enough: world.keys shows neither key as
  // held here.
  key_down(SDL_SCANCODE_RETURN, KMOD_RALT);
  update();
  EXPECT_EQ(port.fullscreen_flag, 0);
  EXPECT_THAT(world.fullscreen_settings, ElementsAre(true, false));
}

TEST_F(HostUpdate, F11TogglesFullscreenAndEscapeOpensTheMenu) {
  key_down(SDL_SCANCODE_F11);
  update();
  EXPECT_EQ(port.fullscreen_flag, 1);
  // A held F11 sends repeats, and each would switch the window back and forth if it counted.
  key_down(SDL_SCANCODE_F11, KMOD_NONE, true);
  update();
  EXPECT_EQ(port.fullscreen_flag, 1) << "auto-repeat does not toggle";
  key_down(SDL_SCANCODE_ESCAPE);
  update();
  EXPECT_THAT(world.menu_actions, ElementsAre(tf::kMenuOpenClose));
  EXPECT_TRUE(world.menu_open);
}

TEST_F(HostUpdate, KeysMoveThroughTheOpenMenuOnly) {
  key_down(SDL_SCANCODE_W);
  // This update uses up the W event while the menu is closed, so it cannot turn into a move once
  // the menu opens.
  update();
  EXPECT_THAT(world.menu_actions, IsEmpty()) << "closed menu";
  world.menu_open = true;
  key_down(SDL_SCANCODE_A);
  key_down(SDL_SCANCODE_RIGHT);
  key_down(SDL_SCANCODE_UP);
  key_down(SDL_SCANCODE_S);
  key_down(SDL_SCANCODE_BACKSPACE);
  key_down(SDL_SCANCODE_C, KMOD_NONE, true);
  key_down(SDL_SCANCODE_SPACE);
  key_down(SDL_SCANCODE_X, KMOD_NONE, true);
  key_down(SDL_SCANCODE_DOWN, KMOD_NONE, true);
  update();
  // Nine events give seven actions. The repeats of C (back) and X (select) are dropped, so a held
  // key cannot run through several screens, while the repeat of Down still moves.
  EXPECT_THAT(world.menu_actions, ElementsAre(tf::kMenuLeft, tf::kMenuRight, tf::kMenuUp, tf::kMenuDown, tf::kMenuBack,
                                              tf::kMenuSelect, tf::kMenuDown));
}

TEST_F(HostUpdate, AMenuActionWithholdsGameInputFromEveryPort) {
  world.menu_open = true;
  key_down(SDL_SCANCODE_DOWN);
  update();
  // One bit for each of the four ports, so the key that moved the menu does not reach the game on
  // any of them.
  EXPECT_EQ(input->suppressed_ports.load(), 0xFu);
  // The answer, not the key, decides that the settings are applied.
  world.menu_result = tf::kMenuSettingChanged;
  key_down(SDL_SCANCODE_LEFT);
  update();
  EXPECT_EQ(world.calls.back(), "apply_settings");
}

TEST_F(HostUpdate, KeyCaptureTakesNamesThatLeadBackToTheKey) {
  world.menu_open = true;
  world.capture_mode = tf::kCaptureKey;
  // The scripted mode does not change after a capture, so all four events meet it in one update.
  // Q's repeat is skipped, Return is captured instead of selecting, and Escape cancels. Each
  // accepted name applies the settings once, which gives two.
  world.capture_result = 1;
  key_down(SDL_SCANCODE_Q);
  key_down(SDL_SCANCODE_Q, KMOD_NONE, true);
  key_down(SDL_SCANCODE_RETURN);
  key_down(SDL_SCANCODE_ESCAPE);
  update();
  EXPECT_THAT(world.captured_keys, ElementsAre("Q", "Return"));
  EXPECT_EQ(std::count(world.calls.begin(), world.calls.end(), "apply_settings"), 2);
  EXPECT_EQ(world.calls.back(), "cancel_menu_capture");
  EXPECT_THAT(world.menu_actions, IsEmpty());
}

TEST_F(HostUpdate, AKeyWithoutAUsableNameIsCapturedAsEmpty) {
  world.menu_open = true;
  world.capture_mode = tf::kCaptureKey;
  // The capture call is still made, with an empty name, and it is left to the menu to refuse it.
  key_down(SDL_SCANCODE_INTERNATIONAL1);  // SDL has no name for it
  update();
  EXPECT_THAT(world.captured_keys, ElementsAre(""));
}

TEST_F(HostUpdate, TheSnapshotCopiesKeysFocusAndTheMenuState) {
  world.keys[SDL_SCANCODE_X] = 1;
  world.keys[SDL_SCANCODE_RALT] = 1;
  // Keys are copied even without focus. Focus is a byte of its own, and the reader is the one that
  // ignores the keys.
  world.focus = false;
  world.menu_open = true;
  update();
  EXPECT_EQ(input->keyboard.keys[SDL_SCANCODE_X], 1);
  EXPECT_EQ(input->keyboard.alt_held, 1);
  EXPECT_EQ(input->keyboard.focused, 0);
  EXPECT_EQ(input->keyboard.menu_open, 1);
}

TEST_F(HostUpdate, KeyReleasesAndFocusLossReachTheSnapshotAtOnce) {
  world.keys[SDL_SCANCODE_X] = 1;
  update();
  ASSERT_EQ(input->keyboard.keys[SDL_SCANCODE_X], 1);
  ASSERT_EQ(input->keyboard.focused, 1);
  // world.keys still has X down and no update runs, so the 0 can only come from the event watch.
  key_up(SDL_SCANCODE_X);  // the watch runs as the event is posted
  EXPECT_EQ(input->keyboard.keys[SDL_SCANCODE_X], 0);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // world.focus is still true, so here too the change comes from the event itself, before the next
  // update copies the window state again.
  push(e);
  EXPECT_EQ(input->keyboard.focused, 0);
}

}  // namespace
