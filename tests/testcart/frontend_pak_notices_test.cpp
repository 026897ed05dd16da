// The Controller Pak's notices in process with every translated routine:
// without a (readable) pak the boot's check offers to look again or to go on without
// saving, which it tells for a moment; a pak whose id cannot be read is
// looked at again at boot, and the load screen's notice for it leaves the
// screen. The game's own records are the witness.
#include <gtest/gtest.h>

#include <fstream>

#include "game/frontend/save_screen.h"
#include "game/records/frontend/menu.h"
#include "game/records/frontend/savegame.h"
#include "game/records/game_state.h"
#include "src/tf_os/controller_pak.h"
#include "tests/testcart/support/front_end.h"
#include "tools/testcart/menus.h"

namespace {

using namespace game::frontend;
namespace tm = testcart::menus;

constexpr uint16_t kA = cartest::kPadA, kDown = cartest::kPadDown;
constexpr int32_t kBootCheckMode = 1;

class FrontendPakNoticesTest : public cartest::FrontEndTest {
 protected:
  // The boot's check shows this notice, with its first choice selected.
  void expect_the_boot_notice(uint32_t descriptor) {
    ASSERT_TRUE(run_until([&] { return menu_active(descriptor); }, 600))
        << "mode " << mode() << ", result " << save_pak_result.get(g);
    EXPECT_EQ(mode(), kBootCheckMode);
    EXPECT_EQ(selected(), 1);
  }
  // A formatted pak whose four copies of the id all fail their checksums.
  void damage_the_paks_id() {
    tf::ControllerPakImage pak = tf::pak_default_image();
    for (size_t b : {1, 3, 4, 6}) pak[b * tf::kPakBlockSize + 0x19] ^= 0x5A;
    std::ofstream(folder() / tf::kPakFileName, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(pak.data()), static_cast<std::streamsize>(pak.size()));
  }
};

TEST_F(FrontendPakNoticesTest, WithoutAPakTheBootLooksAgainOrGoesOnWithoutSaving) {
  // An unreadable id beside the port's rumble pak reads as no Controller Pak.
  damage_the_paks_id();
  boot();
  ASSERT_NO_FATAL_FAILURE(expect_the_boot_notice(tm::kNoPakNotice));
  // RETRY: the check runs again and, still without a pak, tells so again.
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kNoPakRetry));
  press(kA);
  EXPECT_EQ(save_answer.get(g), kAnswerRetry);
  ASSERT_NO_FATAL_FAILURE(expect_the_boot_notice(tm::kNoPakNotice));
  // CONTINUE: going on without saving is told, and the notice closes itself.
  press(kA);
  EXPECT_EQ(save_answer.get(g), kAnswerYes);
  ASSERT_TRUE(run_until([&] { return menu_active(sub_menus::kPakYes); }, 60));
  EXPECT_GT(save_notice_timer.get(g), 0.0f);
  ASSERT_TRUE(run_until([&] { return !menu_active(sub_menus::kPakYes); }, 300)) << "no button pressed";
  EXPECT_LT(save_notice_timer.get(g), 0.0f) << "its time ran out";
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kTitle); }, 600)) << "on to the title; mode " << mode();

  // From power on again, OK closes it at once.
  ASSERT_NO_FATAL_FAILURE(reboot());
  ASSERT_NO_FATAL_FAILURE(expect_the_boot_notice(tm::kNoPakNotice));
  press(kA);
  ASSERT_TRUE(run_until([&] { return menu_active(sub_menus::kPakYes); }, 60));
  press(kA);
  ASSERT_TRUE(run_until([&] { return !menu_active(sub_menus::kPakYes); }, 30));
  EXPECT_GT(save_notice_timer.get(g), 0.0f) << "before its time";
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kTitle); }, 600)) << "mode " << mode();
}

TEST_F(FrontendPakNoticesTest, APakWithoutAReadableIdIsLookedAtAgainAndItsLoadScreenCanBeLeft) {
  // Reported as a Controller Pak alone, it is told to be none that works.
  damage_the_paks_id();
  set_accessory(cartest::kControllerPakOnly);
  boot();
  ASSERT_NO_FATAL_FAILURE(expect_the_boot_notice(save_menus::kNotPak));
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kNotPakRetry));
  press(kA);
  EXPECT_EQ(save_answer.get(g), kAnswerRetry);
  ASSERT_NO_FATAL_FAILURE(expect_the_boot_notice(save_menus::kNotPak));
  EXPECT_EQ(save_pak_result.get(g), kSaveNotPak) << "still unreadable";
  ASSERT_NO_FATAL_FAILURE(select_item(2));  // OK: on without a repair
  press(kA);
  ASSERT_NO_FATAL_FAILURE(to_main_menu());

  // The load screen tells the same; LEAVE ends the screen, back at the main menu.
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kMainLoad));
  press(kA);
  ASSERT_TRUE(run_until([&] { return save_screen_active.get(g) == 1; }, 60));
  ASSERT_TRUE(run_until([&] { return menu_active(save_menus::kNotPak); }, 300)) << "result " << save_pak_result.get(g);
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kNotPakLeave));
  press(kA);
  EXPECT_EQ(save_answer.get(g), kAnswerLeave);
  ASSERT_TRUE(run_until([&] { return save_screen_active.get(g) == 0; }, 120));
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kMain); }, 120));
}

}  // namespace
