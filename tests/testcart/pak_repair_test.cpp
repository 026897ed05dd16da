// A damaged Controller Pak in the whole game: the boot's pak check finds its
// id area unreadable, the notice offers the repair, and the repaired pak then
// serves the load screen like a good one.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "game/frontend/save_screen.h"
#include "game/records/frontend/menu.h"
#include "game/records/frontend/savegame.h"
#include "src/tf_os/controller_pak.h"
#include "tests/testcart/support/whole_game.h"
#include "tools/testcart/menus.h"

namespace {

using namespace game::frontend;
namespace tm = testcart::menus;

constexpr uint16_t kA = 0x8000, kDown = 0x0400;
// The id area's four copies, one 32-byte block each.
constexpr size_t kIdBlocks[] = {1, 3, 4, 6};

class PakRepairTest : public cartest::WholeGameTest {
 protected:
  std::filesystem::path pak_file() const { return folder() / tf::kPakFileName; }
  std::vector<uint8_t> pak_bytes() const {
    std::ifstream in(pak_file(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<uint8_t> block(const std::vector<uint8_t>& pak, size_t b) const {
    return {pak.begin() + static_cast<long>(b * tf::kPakBlockSize),
            pak.begin() + static_cast<long>((b + 1) * tf::kPakBlockSize)};
  }
  uint32_t top_menu() const { return g.read(kRootMenuManager, MenuManager::head); }
};

TEST_F(PakRepairTest, TheBootCheckOffersTheRepairAndTheRepairedPakIsUsable) {
  // A formatted pak whose every copy of the id fails its checksums.
  tf::ControllerPakImage pak = tf::pak_default_image();
  for (size_t b : kIdBlocks) pak[b * tf::kPakBlockSize + 0x19] ^= 0x5A;
  {
    std::ofstream out(pak_file(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(pak.data()), static_cast<std::streamsize>(pak.size()));
  }

  // With the port's rumble pak reported beside it, an unreadable id reads as
  // that rumble pak ("no Controller Pak"); a pad that reports a Controller
  // Pak alone gets the notice that offers the repair.
  set_accessory(cartest::kControllerPakOnly);
  boot();
  ASSERT_TRUE(run_until([&] { return menu_active(save_menus::kNotPak); }, 600))
      << "the check's notice; shown: " << std::hex << (top_menu() ? g.read(top_menu(), MenuInstance::descriptor) : 0)
      << std::dec << ", result " << save_pak_result.get(g) << ", mode " << mode();
  EXPECT_EQ(save_pak_result.get(g), kSaveNotPak);
  EXPECT_EQ(g.read(top_menu(), MenuInstance::selected), 1) << "REPAIR";
  press(kA);
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kTitle); }, 600)) << "on to the title";
  EXPECT_NE(save_pak_result.get(g), kSaveRepairFailed);

  // The id rebuilt and written to all four places.
  const std::vector<uint8_t> after = pak_bytes();
  ASSERT_EQ(after.size(), tf::kPakSize);
  const std::vector<uint8_t> id = block(after, 1);
  EXPECT_TRUE(std::all_of(id.begin(), id.begin() + 4, [](uint8_t v) { return v == 0xFF; })) << "a fresh id";
  for (size_t b : kIdBlocks) EXPECT_EQ(block(after, b), id) << "block " << b;
  EXPECT_NE(id, block(std::vector<uint8_t>(pak.begin(), pak.end()), 1));

  // The load screen opens the repaired pak and lists it as empty.
  ASSERT_NO_FATAL_FAILURE(to_main_menu());
  press(kDown);
  EXPECT_EQ(g.read(top_menu(), MenuInstance::selected), tm::kMainLoad);
  press(kA);
  ASSERT_TRUE(run_until([&] { return save_screen_active.get(g) == 1; }, 60));
  ASSERT_TRUE(run_until([&] { return save_pak_result.get(g) == 0; }, 300)) << "the pak is usable";
  EXPECT_EQ(g.read(PakNoteList::base, PakNoteList::count), 16);
  EXPECT_EQ(g.read(PakNoteList::base, PakNoteList::free_pages), 123);
}

}  // namespace
