// Registration, the data folder and the ROM services: select_rom's results
// and kept copy, refresh_valid_roms, and the kept image.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/runtime/game_entry.h"
#include "tools/rommaker/rom.h"
#include "lib/runtime/instance.h"
#include "lib/runtime/rom_byte_order.h"
#include "tests/support/guest_test.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using rttest::game_entry;
using rttest::kGameId;

// A file that can't be opened gives an empty vector, not an error, so a missing kept copy shows up
// as a mismatch with the expected image.
std::vector<uint8_t> read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The rt:: functions under test take no runtime argument, so SetUp makes this instance current
// before anything else. The folder reference binds to dir.path(), so dir must stay declared ahead
// of it.
class RomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime.make_current();
    runtime.set_config_folder(folder);
    ASSERT_TRUE(runtime.register_game(game_entry()));
  }
  // Returns the path even when the write fails. The check is an EXPECT because gtest's ASSERT
  // macros can't be used in a function that returns a value.
  fs::path write(const std::string& name, const std::vector<uint8_t>& bytes) {
    fs::path p = folder / name;
    EXPECT_TRUE(rommaker::write_file(p, bytes));
    return p;
  }
  // The kept copy is named after the game id and ends in .z64 whatever the byte order of the file
  // it came from.
  fs::path kept() const { return folder / (std::string(kGameId) + ".z64"); }

  rt::Runtime runtime;
  tftest::TempFolder dir;
  const fs::path& folder = dir.path();
};

// The test creates nothing itself: the folders and mods.json must already be there from the calls
// in SetUp.
TEST_F(RomTest, TheConfigFolderGetsTheRuntimesFolders) {
  EXPECT_TRUE(fs::is_directory(folder / "mods"));
  EXPECT_TRUE(fs::is_directory(folder / "saves"));
  EXPECT_TRUE(fs::is_regular_file(folder / "mod_config" / "mods.json"));
  EXPECT_EQ(rt::config_folder(), folder);
}

TEST_F(RomTest, AGameWithoutADisplayNameIsRefused) {
  rt::GameEntry e = game_entry();
  e.display_name.clear();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(runtime.register_game(e));
  // Compares the whole of stderr, so a changed wording, a missing newline or an extra message
  // fails the test.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Game display name was not set.\n");
}

TEST_F(RomTest, EveryByteOrderGivesTheSameBigEndianKeptCopy) {
  const std::vector<uint8_t> image = rommaker::make_rom();
  struct Case {
    const char* name;
    rommaker::ByteOrder order;
  };
  const Case kCases[] = {
      {".z64", rommaker::ByteOrder::z64}, {".v64", rommaker::ByteOrder::v64}, {".n64", rommaker::ByteOrder::n64}};
  for (const Case& c : kCases) {
    // Removes the copy from the previous pass, so that each byte order has to produce its own and
    // can't pass on an old one.
    fs::remove(kept());
    fs::path rom = write(std::string("rom") + c.name, rommaker::to_byte_order(image, c.order));
    EXPECT_EQ(rt::select_rom(rom, kGameId), 0) << c.name;
    EXPECT_TRUE(read_all(kept()) == image) << c.name;
  }
  // Nothing but the kept copy and the inputs is left behind (no temporary file).
  int files = 0;
  // The iterator doesn't go into subfolders, so mod_config/mods.json isn't counted: three input
  // files and one kept copy make 4.
  for (const auto& entry : fs::directory_iterator(folder)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 4);
  rt::refresh_valid_roms();
  EXPECT_TRUE(rt::game_rom_is_valid(kGameId));
  EXPECT_TRUE(rt::check_rom_hash(image.data(), image.size()));
}

TEST_F(RomTest, SelectRomResultsTellWhatIsWrong) {
  rommaker::RomOptions other_seed;
  other_seed.seed = 1;
  rommaker::RomOptions other_name;
  other_name.internal_name = "Marrowvale";
  std::vector<uint8_t> bad_word = rommaker::make_rom();
  // Changes only the first byte, which is enough to make the byte order unknown; the rest of the
  // image stays valid.
  bad_word[0] = 0x12;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int result;
  };
  // The image with another name differs from the registered one in its bytes too, yet the result
  // is 3 and not 5: the wrong game is reported ahead of the wrong digest.
  const Case kCases[] = {
      {"wrong digest", rommaker::make_rom(other_seed), 5},
      {"another game", rommaker::make_rom(other_name), 3},
      {"unknown byte order", bad_word, 2},
      {"empty file", {}, 1},
  };
  for (const Case& c : kCases) {
    fs::path rom = write("rom.z64", c.bytes);
    EXPECT_EQ(rt::select_rom(rom, kGameId), c.result) << c.name;
    // A refused file must leave no kept copy behind, whichever check turned it down.
    EXPECT_FALSE(fs::exists(kept())) << c.name;
  }
  // A missing file gives the same result as an empty one, 1. In the next call the image is good
  // and only the game id is unregistered, which gives 6.
  EXPECT_EQ(rt::select_rom(folder / "missing.z64", kGameId), 1);
  EXPECT_EQ(rt::select_rom(write("rom.z64", rommaker::make_rom()), "another.game"), 6);
}

TEST(RomByteOrder, ImagesThatAreNoRomStayAsTheyWere) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case kCases[] = {
      {"unknown first word", {0x12, 0x80, 0x37, 0x40, 0x01, 0x02}},
      {"fewer than four bytes", {0x80, 0x37, 0x12}},
      {"empty", {}},
  };
  for (const Case& c : kCases) {
    // The conversion works in place, so it gets a copy and c.bytes stays as the reference to
    // compare with.
    std::vector<uint8_t> image = c.bytes;
    EXPECT_FALSE(rt::rom_to_big_endian(image)) << c.name;
    EXPECT_EQ(image, c.bytes) << c.name;
  }
}

TEST_F(RomTest, RefreshKeepsAValidCopyAndDeletesAWrongOne) {
  rommaker::RomOptions other;
  other.seed = 7;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool valid, still_there;
  };
  // The order matters, as all cases share one runtime: the second must turn validity from true
  // back to false. An empty file is invalid too, but unlike a wrong image it is left on disk.
  const Case kCases[] = {
      {"valid", rommaker::make_rom(), true, true},
      {"wrong digest", rommaker::make_rom(other), false, false},
      {"empty", {}, false, true},
  };
  for (const Case& c : kCases) {
    write(kept().filename().string(), c.bytes);
    rt::refresh_valid_roms();
    EXPECT_EQ(rt::game_rom_is_valid(kGameId), c.valid) << c.name;
    EXPECT_EQ(fs::exists(kept()), c.still_there) << c.name;
  }
}

TEST_F(RomTest, CartridgeCopiesFollowTheGuestByteOrderAndReadZeroPastTheImage) {
  uint8_t* rdram = tftest::fresh_guest_memory();
  // Seven bytes, so the image ends in the middle of a word; the size check shows that it isn't
  // padded.
  runtime.set_rom_for_tests({0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77});
  EXPECT_EQ(runtime.rom().size(), 7u);
  recomp_context ctx = tftest::make_context();
  guest::Guest g(rdram, &ctx);
  g.fill(0x80100000, 0xEE, 16);
  // Cartridge address 0x10000001 is image offset 1. Offsets 1 to 6 give 0x22 to 0x77, and offsets
  // 7 and 8 lie past the end and read as zero. The copy fills 0x80100001 to 0x80100008, so the
  // 0xEE on either side must survive.
  rt::copy_from_rom(rdram, 0x80100001, 0x10000001, 8);  // odd addresses, beyond the end
  const uint8_t kExpected[] = {0xEE, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x00, 0x00, 0xEE};
  for (uint32_t i = 0; i < sizeof kExpected; i++) EXPECT_EQ(g.u8(0x80100000 + i), kExpected[i]) << i;
}

}  // namespace
