// From the runtime's start to the title menu and through the front end's
// menus, with every translated routine on the test cartridge.
#include <gtest/gtest.h>

#include "game/frontend/save_screen.h"
#include "game/frontend/savegame.h"
#include "game/frontend/video_mode.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/screen/text_state.h"
#include "game/records/world/world.h"
#include "lib/guest/gbi.h"
#include "tests/testcart/support/whole_game.h"
#include "tools/testcart/menus.h"

namespace {

using namespace game::frontend;
using game::kernel::GameState;
namespace tm = testcart::menus;

constexpr uint16_t kStart = 0x1000, kA = 0x8000, kDown = 0x0400, kRight = 0x0100;

class TitleTest : public cartest::WholeGameTest {
 protected:
  // The newest menu of the game's own list, 0 when none.
  uint32_t top_menu() const { return g.read(kRootMenuManager, MenuManager::head); }
  // An empty menu list gives 0 here, so a failed wait can print the descriptor without reading
  // guest memory through a null instance.
  uint32_t top_descriptor() const {
    const uint32_t m = top_menu();
    return m ? g.read(m, MenuInstance::descriptor) : 0;
  }
  // Reads guest bytes up to the first zero with no length limit, so the address must be that of a
  // terminated string.
  std::string guest_text(uint32_t at) const {
    std::string t;
    for (uint8_t c; (c = g.u8(at)) != 0; at++) t += static_cast<char>(c);
    return t;
  }
  // Whether a recent frame's display list loads the font image's glyphs and draws them.
  bool frames_print_text() {
    // Only the newest recorded task is looked at, and one texture rectangle in its list is enough.
    // No task at all counts as no text, which also keeps back() off an empty vector.
    const std::vector<kerneltest::PacedTask> all = tasks();
    if (all.empty()) return false;
    int rects = 0;
    for (const dlkit::Cmd& c : all.back().list) rects += gbi::op_of(c.w0) == gbi::Op::tex_rect;
    return rects > 0;
  }
};

TEST_F(TitleTest, BootPassesTheChecksToTheTitleMenuOfTheMainMenuMode) {
  boot();
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kTitle); }, 600)) << "mode " << mode();
  EXPECT_EQ(mode(), 8) << "boot check, wait and title led to the main-menu mode";
  EXPECT_EQ(g.read(kRootMenuManager, MenuManager::count), 1);
  EXPECT_EQ(g.read(game::world::World::base, game::world::World::level_id), 0) << "level 0 came up at boot";
  EXPECT_EQ(video::screen_width.get(g), 320);
  EXPECT_EQ(video::screen_height.get(g), 240);
  // The map holds two bytes per character, so the entry for 'A' (65) starts 130 bytes in. The test
  // reads its second byte as a signed number.
  const uint32_t a = game::screen::kFontKinds[1].map + 2 * 'A';
  EXPECT_NE(g.u8(a), 0xFF) << "the font maps hold the cartridge's glyphs";
  EXPECT_EQ(static_cast<int8_t>(g.u8(a + 1)), 6);
  // The wait ends as soon as the menu is active. The extra run gives the game time to draw it
  // before the newest display list is searched.
  run(10);
  EXPECT_TRUE(frames_print_text()) << dlkit::disasm(tasks().back().list);
  EXPECT_GT(game::kernel::words::frame_counter.get(g), 50u);
}

TEST_F(TitleTest, StartOpensTheMainMenuAndItsLoadItemTheLoadScreenOverTheFormattedPak) {
  boot();
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kTitle); }, 600));
  press(kStart);
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kMain); }, 120)) << std::hex << top_descriptor();
  EXPECT_EQ(g.read(top_menu(), MenuInstance::selected), tm::kMainStart);
  press(kDown);
  EXPECT_EQ(g.read(top_menu(), MenuInstance::selected), tm::kMainLoad);
  press(kA);
  ASSERT_TRUE(run_until([&] { return save_screen_active.get(g) == 1; }, 60));
  EXPECT_EQ(save_menu_kind.get(g), 0) << "load";
  // The note list is read only after this wait, because the screen is already active before the
  // pak's result is known.
  ASSERT_TRUE(run_until([&] { return save_pak_result.get(g) == 0; }, 300)) << "the pak is found usable";
  EXPECT_EQ(g.read(PakNoteList::base, PakNoteList::count), 16);
  EXPECT_EQ(g.read(PakNoteList::base, PakNoteList::has_own), 0);
  // A 32 KiB pak has 128 pages of 256 bytes, and the first five hold its own tables, which leaves
  // 123.
  EXPECT_EQ(g.read(PakNoteList::base, PakNoteList::free_pages), 123) << "a formatted pak";
}

TEST_F(TitleTest, TheOptionsStepTheMusicVolumeAndShowItsValue) {
  boot();
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kTitle); }, 600));
  press(kStart);
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kMain); }, 120));
  // The cursor starts on the start item, so two steps down pass the load item and reach the
  // options.
  press(kDown);
  press(kDown);
  EXPECT_EQ(g.read(top_menu(), MenuInstance::selected), tm::kMainOptions);
  press(kA);
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kOptions); }, 120)) << std::hex << top_descriptor();
  const uint16_t before = game::behaviour::options::music_volume.get(g);
  press(kRight);
  const uint16_t after = game::behaviour::options::music_volume.get(g);
  // One step adds 8 and stops at 256: 240 becomes 248, while 252 would become 260 and is held at
  // 256.
  EXPECT_EQ(after, before + 8 > 256 ? 256 : before + 8);
  // The line's value: the text its callback printed into the music slot's buffer.
  const uint32_t state = g.read(top_menu(), MenuInstance::states) + MenuItemState::size * 1;
  // The value field leads to a pair whose right half is the address of a slot. The slot holds a
  // pointer to the text, hence the further read below. A volume of 256 is shown as "32".
  const uint32_t slot = g.read(g.read(state, MenuItemState::value), MenuPairSpec::right);
  EXPECT_EQ(guest_text(g.u32(slot)), std::to_string(after / 8));
}

}  // namespace
