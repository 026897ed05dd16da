// Telling ROM files apart: game codes in every byte order, zip paths, whole
// reads, the kept copy's state with its retries, the default ROM's places.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "tests/rom/rom_test_support.h"

namespace {

using namespace romtest;
using rommaker::ByteOrder;
using rommaker::to_byte_order;

TEST(GameCodeFromHeader, ReadsTheCodeThroughTheByteOrderOfTheFirstByte) {
  std::vector<uint8_t> other = rom_with("Tumbleford", "KRGW");
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string code;
  };
  // The shuffled rows must give the same code as the plain image, so the byte order is undone
  // before the code is read. The last two rows fix the shortest usable header at 64 bytes; below
  // that the code is empty.
  const Case cases[] = {
      {"z64", good_rom(), "KRGV"},
      {"v64", to_byte_order(good_rom(), ByteOrder::v64), "KRGV"},
      {"n64", to_byte_order(good_rom(), ByteOrder::n64), "KRGV"},
      {"other edition, n64", to_byte_order(other, ByteOrder::n64), "KRGW"},
      {"64 bytes are enough", std::vector<uint8_t>(good_rom().begin(), good_rom().begin() + 64), "KRGV"},
      {"63 bytes are not", std::vector<uint8_t>(good_rom().begin(), good_rom().begin() + 63), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(tf::game_code_from_header(c.bytes.data(), c.bytes.size()), c.code) << c.name;
}

TEST(RomPathIsZip, OnlyTheExtensionZipInAnyCase) {
  // Only the last extension counts, so rom.zip.z64 is not a zip, and a bare "zip" has no extension
  // at all.
  const std::pair<const char*, bool> cases[] = {
      {"rom.zip", true},   {"ROM.ZIP", true}, {"a/b.Zip", true},  {"rom.zip.z64", false},
      {"rom.zipx", false}, {"zip", false},    {"rom.z64", false},
  };
  for (const auto& [path, zip] : cases) EXPECT_EQ(tf::rom_path_is_zip(path), zip) << path;
}

TEST(WrongRegionMessage, NamesBothEditions) {
  EXPECT_EQ(tf::wrong_region_message(),
            "That is the ROM of Tumbleford (Westmoor). It plays in Tumbleford: Recompiled, a separate download. "
            "This program plays Tumbleford (Norvale).");
}

TEST(KeptRomPath, IsTheGameIdInTheDataFolder) {
  EXPECT_EQ(tf::kept_rom_path("/d"), std::filesystem::path("/d/tumbleford.n64.nv.1.0.z64"));
}

class ReadWholeFile : public RomFolderTest {};

TEST_F(ReadWholeFile, StopsAtTheMaximumOrTheEnd) {
  std::vector<uint8_t> bytes(300000);
  // Values step by 7 and wrap at 256 (i = 37 gives 259, stored as 3), so neighbouring bytes differ
  // and a dropped or shifted byte shows in the comparison.
  for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<uint8_t>(i * 7);
  std::filesystem::path p = write("f", bytes);
  std::vector<uint8_t> out;
  // A file longer than the maximum is not an error: the first 1000 of its 300000 bytes are
  // returned with true. The next call allows 1048576 bytes and so gets the whole file.
  ASSERT_TRUE(tf::read_whole_file(p, 1000, out));
  EXPECT_EQ(out, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 1000));
  ASSERT_TRUE(tf::read_whole_file(p, 1 << 20, out));
  EXPECT_EQ(out, bytes);
  // An empty file is a success with no bytes, unlike a failed read, which returns false. out still
  // holds the previous 300000 bytes and must be cleared.
  ASSERT_TRUE(tf::read_whole_file(write("empty", {}), 10, out));
  EXPECT_TRUE(out.empty());
}

TEST_F(ReadWholeFile, AMissingFileOrAFailedReadGivesFalseAndNothing) {
  // Filled beforehand, so that the check for an empty result proves the call clears it even on
  // failure.
  std::vector<uint8_t> out{1, 2, 3};
  EXPECT_FALSE(tf::read_whole_file(dir / "missing", 10, out));
  EXPECT_TRUE(out.empty());
  std::filesystem::path p = write("f", std::vector<uint8_t>(200000, 9));
  faults.read["f"] = {EIO, -1};
  out = {1};
  EXPECT_FALSE(tf::read_whole_file(p, 1 << 20, out, faulty_file_ops()));
  EXPECT_TRUE(out.empty());
}

class RomCopyState : public RomFolderTest {
 protected:
  // Uses the faulty file operations, so read and status rules apply and the retries show up in
  // faults.pauses.
  tf::RomCopyState state() { return tf::rom_copy_state(data, recording_runtime(), faulty_file_ops()); }
};

TEST_F(RomCopyState, TellsAbsentValidAndDamagedCopies) {
  std::vector<uint8_t> longer = good_rom();
  longer.push_back(0);
  std::vector<uint8_t> shorter(good_rom().begin(), good_rom().end() - 1);
  const std::vector<uint8_t> empty;
  struct Case {
    const char* name;
    const std::vector<uint8_t>* copy;  // null: none
    tf::RomCopyState state;
  };
  // A wrong length by a single byte in either direction is damaged, and so is an empty file;
  // absent is kept for a file that does not exist.
  const Case cases[] = {
      {"no copy", nullptr, tf::RomCopyState::absent},        {"the right image", &good_rom(), tf::RomCopyState::valid},
      {"one byte more", &longer, tf::RomCopyState::damaged}, {"one byte less", &shorter, tf::RomCopyState::damaged},
      {"empty", &empty, tf::RomCopyState::damaged},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(kept());
    if (c.copy) rommaker::write_file(kept(), *c.copy);
    EXPECT_EQ(state(), c.state) << c.name;
    // Damaged is a final answer: the file could be read, so no attempt is repeated.
    EXPECT_EQ(faults.pauses, 0) << c.name;
  }
  // A data folder that does not exist counts as having no copy, not as an error.
  EXPECT_EQ(tf::rom_copy_state(data / "no such folder", recording_runtime(), faulty_file_ops()),
            tf::RomCopyState::absent);
}

TEST_F(RomCopyState, RetriesNineTimesQuarterOfASecondApartBeforeItIsUnreadable) {
  rommaker::write_file(kept(), good_rom());
  // Eight attempts fail and the ninth reads the copy. With nine failures below, the attempts run
  // out, and the count stays at 8 because no pause follows the last.
  faults.read["tumbleford"] = {EIO, 8};
  EXPECT_EQ(state(), tf::RomCopyState::valid);
  EXPECT_EQ(faults.pauses, 8);

  FileFaults::reset();
  faults.read["tumbleford"] = {EIO, 9};
  EXPECT_EQ(state(), tf::RomCopyState::unreadable);
  EXPECT_EQ(faults.pauses, 8);

  // A status error other than "not there" is a failed attempt too.
  FileFaults::reset();
  faults.status["tumbleford"] = {EACCES, -1};
  EXPECT_EQ(state(), tf::RomCopyState::unreadable);
}

// The search begins in the current folder, so each test moves into an empty one of its own and
// goes back afterwards. The program folder lies three levels below dir, which leaves room for two
// parents that count and a third that does not.
class FindRomBesideProgram : public RomFolderTest {
 protected:
  void SetUp() override {
    RomFolderTest::SetUp();
    std::filesystem::create_directories(program);
    char buffer[4096];
    old_cwd = getcwd(buffer, sizeof buffer);
    ASSERT_EQ(chdir(cwd.path().c_str()), 0);
  }
  // Leaves the temporary folder before the fixture's members are destroyed, and gives later tests
  // the working folder they started with.
  void TearDown() override { ASSERT_EQ(chdir(old_cwd.c_str()), 0); }
  void put(const std::filesystem::path& folder) { tftest::write_file(folder / tf::kDefaultRomName, "rom"); }

  tftest::TempFolder cwd;
  std::filesystem::path program = dir / "a" / "b" / "bin";
  std::string old_cwd;
};

// ROMs are added from the last place searched to the first and earlier ones stay, so each new one
// has to win over those already there.
TEST_F(FindRomBesideProgram, TakesTheFirstOfTheCurrentFolderTheProgramFolderAndTwoParents) {
  EXPECT_EQ(tf::find_rom_beside_program(program), std::filesystem::path());
  put(dir / "a");
  EXPECT_EQ(tf::find_rom_beside_program(program), dir / "a" / tf::kDefaultRomName);
  put(dir / "a" / "b");
  EXPECT_EQ(tf::find_rom_beside_program(program), dir / "a" / "b" / tf::kDefaultRomName);
  put(program);
  EXPECT_EQ(tf::find_rom_beside_program(program), program / tf::kDefaultRomName);
  put(cwd.path());
  EXPECT_EQ(tf::find_rom_beside_program(program), cwd.path() / tf::kDefaultRomName);
}

TEST_F(FindRomBesideProgram, AnEntryOfAnyKindCountsButNotOneFurtherUp) {
  // From dir/a/b/bin the parents are b, a and then dir, one step beyond the search.
  put(dir.path());  // the program folder's third parent
  EXPECT_EQ(tf::find_rom_beside_program(program), std::filesystem::path());
  // A folder with the default name is returned just like a file: the search asks whether the entry
  // exists, not what it is.
  std::filesystem::create_directory(dir / "a" / tf::kDefaultRomName);
  EXPECT_EQ(tf::find_rom_beside_program(program), dir / "a" / tf::kDefaultRomName);
}

class RomFileCode : public RomFolderTest {};

TEST_F(RomFileCode, ReadsTheHeaderOfAFileOrTheBestMemberOfAZip) {
  std::vector<uint8_t> other = rom_with("Tumbleford", "KRGW");
  std::vector<uint8_t> unknown = rom_with("Something", "NXYZ");
  struct Case {
    const char* name;
    std::filesystem::path path;
    std::string code;
  };
  // In a zip this edition wins even when the other edition's member comes first. Another game
  // gives its code as a plain file (NXYZ) but an empty one inside a zip. A missing or too short
  // file gives an empty code as well, so empty does not tell these cases apart.
  const Case cases[] = {
      {"z64", write("a.z64", good_rom()), "KRGV"},
      {"v64 of the other edition", write("b.v64", to_byte_order(other, ByteOrder::v64)), "KRGW"},
      {"another game", write("c.z64", unknown), "NXYZ"},
      {"missing", dir / "missing.z64", ""},
      {"too short", write("d.z64", std::vector<uint8_t>(63, 0x80)), ""},
      {"zip: other edition first",
       zip("e.zip", {{"w.z64", other}, {"v.n64", to_byte_order(good_rom(), ByteOrder::n64)}}), "KRGV"},
      {"zip: only the other edition", zip("f.ZIP", {{"w.z64", other}}), "KRGW"},
      {"zip: another game", zip("g.zip", {{"u.z64", unknown}}), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(tf::rom_file_code(c.path), c.code) << c.name;
}

}  // namespace
