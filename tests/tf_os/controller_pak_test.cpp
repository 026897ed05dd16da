// The Controller Pak image and its file: loading, new and moved-aside paks,
// block writes in place and whole-file rewrites, the failure test and the
// moves that never replace a file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "tests/tf_os/pak_faults.h"
#include "tests/support/temp_folder.h"
#include "src/tf_os/controller_pak.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using tftest::PakFaults;
using tftest::TempFolder;
using tftest::read_file;
using tftest::write_file;

// The 32 KiB image holds 1024 of these blocks, so valid block numbers run from 0 to 1023.
constexpr size_t kBlock = tf::kPakBlockSize;

// A string compares directly with what read_file returns, so the image and the file can be matched
// whole or by substr.
std::string bytes_of(const tf::ControllerPakImage& image) { return std::string(image.begin(), image.end()); }

// 32 bytes that differ from block to block and from write to write.
std::array<uint8_t, kBlock> block_data(uint8_t seed) {
  // Seed 1 gives 7, 8, 9 and so on, seed 2 gives 14, 15, 16. Two small seeds therefore differ at
  // each position, and a mix of two writes would show.
  std::array<uint8_t, kBlock> b;
  for (size_t i = 0; i < kBlock; i++) b[i] = static_cast<uint8_t>(seed * 7 + i);
  return b;
}

// Fills a file with a repeating pattern rather than a formatted pak. Tests that load it show that
// a file of sufficient size is accepted without regard to its contents. Neighbouring blocks
// differ, because 32 steps of 13 shift the pattern by 416, which is 160 modulo 256.
std::string some_pak(size_t size, char seed = 'p') {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; i++) s[i] = static_cast<char>(seed + i * 13);
  return s;
}

// Each test gets its own folder and builds its pak through make(). The checks then compare three
// views of the same data: what read() answers, the image in memory, and the bytes that
// disk_block() or read_file() fetch from the file.
class Pak : public ::testing::Test {
 protected:
  // The faults are reached through a static get() and outlive a test, so they are cleared on both
  // sides. A fault left set would make the next test's file calls fail.
  void SetUp() override { PakFaults::reset(); }
  void TearDown() override { PakFaults::reset(); }

  // The pak gets file operations that obey PakFaults, so a test can make a single step fail.
  // Constructing it does not touch the folder: loading waits for the first block access, and
  // faults set after make() still affect the load.
  std::unique_ptr<tf::ControllerPak> make(tf::PakFailSetting fail = {}) {
    return std::make_unique<tf::ControllerPak>(tf::PakConfig{dir.path(), false, fail}, tftest::faulty_pak_ops());
  }
  std::filesystem::path file() { return dir / tf::kPakFileName; }
  // Returns the status unchecked, because many tests expect the write to be refused.
  int32_t write(tf::ControllerPak& pak, uint16_t block, uint8_t seed) {
    return pak.write_block(0, block, block_data(seed).data());
  }
  // The buffer starts as 0xEE so that a read which reports success without filling it is noticed.
  // The status is checked here, so this helper suits only reads that must succeed.
  std::array<uint8_t, kBlock> read(tf::ControllerPak& pak, uint16_t block) {
    std::array<uint8_t, kBlock> b;
    b.fill(0xEE);
    EXPECT_EQ(pak.read_block(0, block, b.data()), tf::kPakDone);
    return b;
  }
  // Reads the file anew at each call and so shows what is really on disk, even when the image in
  // memory differs.
  std::string disk_block(uint16_t block) { return read_file(file()).substr(block * kBlock, kBlock); }
  static std::string as_text(const std::array<uint8_t, kBlock>& b) { return std::string(b.begin(), b.end()); }

  TempFolder dir;
};

// The format is checked from the file's own bytes, with the checksums computed anew, so an error
// in the default image cannot hide behind the comparison with that same image.
TEST_F(Pak, NoFileMakesTheFormattedEmptyPak) {
  auto pak = make();
  EXPECT_EQ(pak->probe(0), tf::kPakDone);
  EXPECT_TRUE(tftest::folder_entries(dir.path()).empty()) << "the probe does not load";
  // The first block read loads the pak. With no file there, the load creates one.
  read(*pak, 0);
  ASSERT_EQ(tftest::folder_entries(dir.path()), std::vector<std::string>{"controllerpak-nv.mpk"});
  std::string disk = read_file(file());
  ASSERT_EQ(disk, bytes_of(tf::pak_default_image()));

  // Each byte goes through uint8_t first. Where char is signed, a byte of 0x80 or more would
  // otherwise be extended with ones and spoil the upper half.
  auto be16 = [&](size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(disk[at]) << 8 | static_cast<uint8_t>(disk[at + 1]));
  };
  // The ID block is stored four times, and each copy must be valid by itself.
  for (size_t id : {0x20u, 0x60u, 0x80u, 0xC0u}) {
    uint16_t sum = 0;
    // The sum covers the first 14 big-endian words, bytes 0 to 27, and wraps at 16 bits. It is
    // stored at byte 28, and its counterpart at byte 30 brings the two to 0xFFF2 modulo 65536.
    for (size_t w = 0; w < 14; w++) sum = static_cast<uint16_t>(sum + be16(id + 2 * w));
    EXPECT_EQ(be16(id + 28), sum) << "ID block at " << id;
    EXPECT_EQ(be16(id + 30), static_cast<uint16_t>(0xFFF2 - sum)) << "ID block at " << id;
  }
  // The second table is a backup of the first, so both must hold the same kind of checksum and
  // entries.
  for (size_t table : {0x100u, 0x200u}) {
    uint8_t sum = 0;
    // The sum skips the first 10 bytes, which are the two-byte entries of pages 0 to 4, and keeps
    // only the low 8 bits of the rest.
    for (size_t at = table + 10; at < table + 256; at++) sum = static_cast<uint8_t>(sum + disk[at]);
    EXPECT_EQ(static_cast<uint8_t>(disk[table + 1]), sum) << "index table at " << table;
    // Entries take two bytes, so offset 10 belongs to page 5, and the value 3 marks a page as
    // free.
    EXPECT_EQ(be16(table + 10), 3) << "first free page";
  }
  EXPECT_EQ(disk[0], '\x81');
  EXPECT_EQ(disk[31], '\x1F');
}

// Block 3 covers bytes 96 to 127. The bytes before and after it are compared with the original, so
// a write at a wrong offset or of a wrong length would fail.
TEST_F(Pak, AGoodFileIsLoadedAndEachWriteLandsInPlace) {
  std::string original = some_pak(tf::kPakSize);
  write_file(file(), original);
  auto pak = make();
  EXPECT_EQ(as_text(read(*pak, 3)), original.substr(3 * kBlock, kBlock));
  EXPECT_EQ(write(*pak, 3, 1), tf::kPakDone);
  EXPECT_EQ(disk_block(3), as_text(block_data(1)));
  std::string disk = read_file(file());
  EXPECT_EQ(disk.substr(0, 3 * kBlock), original.substr(0, 3 * kBlock)) << "nothing else touched";
  EXPECT_EQ(disk.substr(4 * kBlock), original.substr(4 * kBlock));
  // The read after the write must give the new bytes, which shows that the image was updated along
  // with the file.
  EXPECT_EQ(as_text(read(*pak, 3)), as_text(block_data(1)));
}

// Only the first 32 KiB of the 40 KiB file belong to the image. A rewrite from the image alone
// would cut the file short, so the remaining 8 KiB must be carried over from the old file.
TEST_F(Pak, ALongerFileKeepsItsTailOverAWholeFileRewrite) {
  std::string original = some_pak(40 * 1024);
  write_file(file(), original);
  auto pak = make();
  // The pak is loaded before the fault is set, so that only the write meets it.
  read(*pak, 0);
  PakFaults::get().open_for_update = EACCES;  // no write in place: the whole file is rewritten
  EXPECT_EQ(write(*pak, 7, 2), tf::kPakDone);
  std::string disk = read_file(file());
  ASSERT_EQ(disk.size(), original.size());
  EXPECT_EQ(disk.substr(tf::kPakSize), original.substr(tf::kPakSize)) << "the last 8 KiB";
  EXPECT_EQ(disk.substr(0, tf::kPakSize), bytes_of(pak->image()));
  EXPECT_EQ(disk_block(7), as_text(block_data(2)));
  EXPECT_EQ(tftest::folder_entries(dir.path()), std::vector<std::string>{"controllerpak-nv.mpk"})
      << "no temporary file left";
}

// Ten bytes are too few for a pak, so the load moves the file to another name and starts a new
// one. The player's old data stays available under the name given in the message.
TEST_F(Pak, AnUnreadableFileIsKeptAsideAndANewPakIsMade) {
  write_file(file(), "ten bytes!");
  ::testing::internal::CaptureStderr();
  auto first = make();
  read(*first, 0);
  EXPECT_EQ(
      ::testing::internal::GetCapturedStderr(),
      "[tf] the Controller Pak file could not be read; kept as controllerpak-nv.mpk.bad-1700000000, a new pak was "
      "made\n");
  EXPECT_EQ(read_file(dir / "controllerpak-nv.mpk.bad-1700000000"), "ten bytes!");
  EXPECT_EQ(read_file(file()), bytes_of(tf::pak_default_image()));

  // This replaces the new pak that the first object made. The second object has not loaded
  // anything yet, so its first read meets the short file.
  write_file(file(), "short again");  // a second bad file within the same second
  auto second = make();
  ::testing::internal::CaptureStderr();
  read(*second, 0);
  // The plain name is already taken by the first bad file, so the number 1 is appended.
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("kept as controllerpak-nv.mpk.bad-1700000000-1,"));
  EXPECT_EQ(read_file(dir / "controllerpak-nv.mpk.bad-1700000000"), "ten bytes!") << "never replaced";
  EXPECT_EQ(read_file(dir / "controllerpak-nv.mpk.bad-1700000000-1"), "short again");
  // After a successful move aside saving stays on, unlike the case where the move fails.
  EXPECT_EQ(write(*second, 1, 3), tf::kPakDone);
}

TEST_F(Pak, BlocksPast32KiBReadAsZeroAndIgnoreWrites) {
  auto pak = make();
  std::array<uint8_t, kBlock> b;
  b.fill(0xEE);
  // Block 1024 would start at byte 32768, the first one past the image. The answer is still
  // success, with zeros in place of the 0xEE fill.
  EXPECT_EQ(pak->read_block(0, 1024, b.data()), tf::kPakDone);
  EXPECT_EQ(as_text(b), std::string(kBlock, '\0'));
  std::string before = read_file(file());
  // 0x400 and 0xFFFF are the lowest and highest block numbers beyond the image that fit in 16
  // bits. A write that was not stopped would show in the file or make it grow.
  EXPECT_EQ(write(*pak, 0x400, 9), tf::kPakDone);
  EXPECT_EQ(write(*pak, 0xFFFF, 9), tf::kPakDone);
  EXPECT_EQ(read_file(file()), before);
}

TEST_F(Pak, OnlyChannel0HasAPakAndTfNopakRemovesIt) {
  auto pak = make();
  uint8_t b[kBlock] = {};
  for (uint32_t channel : {1u, 2u, 3u}) {
    EXPECT_EQ(pak->probe(channel), tf::kPakNoPak);
    EXPECT_EQ(pak->read_block(channel, 0, b), tf::kPakNoPak);
    EXPECT_EQ(pak->write_block(channel, 0, b), tf::kPakNoPak);
  }
  // Refused channels are turned away before the load, so no pak file is created on their behalf.
  EXPECT_TRUE(tftest::folder_entries(dir.path()).empty());
  // The second config value removes the pak from channel 0 as well, and again nothing is loaded or
  // created.
  tf::ControllerPak none(tf::PakConfig{dir.path(), true, {}});
  EXPECT_EQ(none.probe(0), tf::kPakNoPak);
  EXPECT_EQ(none.read_block(0, 0, b), tf::kPakNoPak);
  EXPECT_EQ(none.write_block(0, 0, b), tf::kPakNoPak);
  EXPECT_TRUE(tftest::folder_entries(dir.path()).empty());
}

// Writes are counted from 1, so a fail_at of 0, from an unset or unreadable text, matches no
// write. A missing stage or one outside 1 to 3 falls back to 1: "3:4" and "3:0" both mean write 3,
// stage 1.
TEST_F(Pak, TheFailSettingIsAWriteNumberAndAStage) {
  struct Case {
    const char* text;
    uint32_t at;
    int32_t stage;
  };
  const Case cases[] = {{nullptr, 0, 1}, {"3", 3, 1},   {"3:3", 3, 3}, {"12:2", 12, 2},
                        {"3:4", 3, 1},   {"3:0", 3, 1}, {"x", 0, 1},   {"5:", 5, 1}};
  for (const Case& c : cases) {
    tf::PakFailSetting s = tf::pak_fail_setting_from(c.text);
    // The text may be null, and streaming a null char pointer is not allowed, hence the "unset"
    // label.
    EXPECT_EQ(s.fail_at, c.at) << (c.text ? c.text : "unset");
    EXPECT_EQ(s.fail_stage, c.stage) << (c.text ? c.text : "unset");
  }
}

// In stage 1 the repair right after the damage succeeds, so the file is whole again although the
// write is reported as failed. The caller must not take the block as saved.
TEST_F(Pak, TheThirdWriteIsDamagedAndRepairedInPlace) {
  write_file(file(), bytes_of(tf::pak_default_image()));
  auto pak = make(tf::pak_fail_setting_from("3"));
  EXPECT_EQ(write(*pak, 10, 1), tf::kPakDone);
  EXPECT_EQ(write(*pak, 11, 2), tf::kPakDone);
  // A copy is taken after the two good writes, so it holds blocks 10 and 11 but not the refused
  // block 12.
  tf::ControllerPakImage before = pak->image();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(write(*pak, 12, 3), tf::kPakNotSaved);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[tf] pak fail test: write failed, block 12, write 3 (stage 1); disk matches image\n"
            "[tf] could not write the Controller Pak file (disk full or file locked?)\n");
  EXPECT_EQ(pak->image(), before) << "the image keeps the last saved bytes";
  EXPECT_EQ(read_file(file()), bytes_of(before));
  EXPECT_FALSE(pak->stale());
  // The test failure hits one write only. The same block goes through on the next try.
  EXPECT_EQ(write(*pak, 12, 4), tf::kPakDone) << "the fourth write is a normal one";
}

// In stage 2 the repair takes the whole-file path. The 100 extra bytes make sure that this path
// also keeps the tail.
TEST_F(Pak, Stage2RewritesTheWholeFile) {
  write_file(file(), some_pak(tf::kPakSize + 100));
  auto pak = make(tf::pak_fail_setting_from("1:2"));
  // Loading first makes image() hold the file's bytes, so the copy below is a true state from
  // before the write.
  read(*pak, 0);
  tf::ControllerPakImage before = pak->image();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(write(*pak, 5, 1), tf::kPakNotSaved);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              HasSubstr("[tf] pak fail test: write failed, block 5, write 1 (stage 2); disk matches image\n"));
  EXPECT_EQ(read_file(file()).substr(0, tf::kPakSize), bytes_of(before));
  EXPECT_EQ(read_file(file()).size(), tf::kPakSize + 100);
}

// In stage 3 the damage is still in the file when the write returns, and the pak remembers this as
// stale. The next access then has to bring the file back to the image, which does not contain the
// refused block.
TEST_F(Pak, Stage3LeavesTheFileStaleUntilTheFirstReadRepairsIt) {
  write_file(file(), bytes_of(tf::pak_default_image()));
  auto pak = make(tf::pak_fail_setting_from("3:3"));
  write(*pak, 1, 1);
  write(*pak, 2, 2);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(write(*pak, 3, 3), tf::kPakNotSaved);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[tf] the Controller Pak file may hold a half-written block; the next save rewrites the whole pak\n"
            "[tf] pak fail test: write failed, block 3, write 3 (stage 3); disk DIFFERS FROM image (stale, next write "
            "rewrites all)\n"
            "[tf] could not write the Controller Pak file (disk full or file locked?)\n");
  EXPECT_TRUE(pak->stale());
  // The image keeps its last saved bytes while the file holds the damaged block, so the two must
  // differ here.
  EXPECT_NE(read_file(file()), bytes_of(pak->image()));

  ::testing::internal::CaptureStderr();
  // Reading block 9 repairs the damage in block 3: the repair does not depend on which block is
  // asked for. The message names the block being read together with the number of the failed
  // write.
  read(*pak, 9);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[tf] pak fail test: stale file repaired on a read, block 9, write 3 (stage 3); disk matches image\n");
  EXPECT_FALSE(pak->stale());
  EXPECT_EQ(read_file(file()), bytes_of(pak->image()));
}

// Here a write comes before any read, so it has to do the repair itself. It stores its own block
// at the same time and answers success.
TEST_F(Pak, AStaleFileIsRepairedByTheNextWrite) {
  write_file(file(), bytes_of(tf::pak_default_image()));
  auto pak = make(tf::pak_fail_setting_from("1:3"));
  write(*pak, 1, 1);
  // Without the stale state the next write would be an ordinary one and the rest of the test would
  // show nothing.
  ASSERT_TRUE(pak->stale());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(write(*pak, 2, 2), tf::kPakDone);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[tf] pak fail test: stale file repaired by a write, block 2, write 1 (stage 3); disk matches image\n");
  EXPECT_EQ(disk_block(2), as_text(block_data(2)));
}

// A refused update alone sends the write to the whole-file path, which succeeds. Reading is
// refused too, so that path fails as well and the write has no way left.
TEST_F(Pak, AFileHeldByAnotherProgramAnswers4AndTheMessageComesOnce) {
  auto pak = make();
  read(*pak, 0);
  tf::ControllerPakImage before = pak->image();
  PakFaults::get().open_for_update = EACCES;
  PakFaults::get().open_for_reading = EACCES;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(write(*pak, 4, 1), tf::kPakNotSaved);
  EXPECT_EQ(write(*pak, 5, 2), tf::kPakNotSaved);
  // Two writes failed but the message appears once, so a game that keeps retrying does not flood
  // the output.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[tf] could not write the Controller Pak file (disk full or file locked?)\n");
  // Neither refused block entered the image. Reads would otherwise show data that is not on disk.
  EXPECT_EQ(pak->image(), before);
  PakFaults::reset();
  EXPECT_EQ(write(*pak, 4, 1), tf::kPakDone) << "once let go, saving goes on";
}

// If the bad file can be neither read nor moved, writing a new pak would destroy it. The game gets
// an empty pak in memory, and each save is refused.
TEST_F(Pak, AFileThatCannotBeMovedAsideTurnsSavingOff) {
  write_file(file(), "bad");
  PakFaults::get().move_no_replace = EACCES;
  auto pak = make();
  ::testing::internal::CaptureStderr();
  std::array<uint8_t, kBlock> b = read(*pak, 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[tf] the Controller Pak file could not be read or moved aside; it is left as it is and saving is off\n");
  EXPECT_EQ(as_text(b), bytes_of(tf::pak_default_image()).substr(0, kBlock)) << "the game sees an empty pak";
  // The faults are gone, yet the writes below still fail: saving stays off for this object once
  // the load has decided so.
  PakFaults::reset();
  for (uint16_t block : {1, 2, 3}) EXPECT_EQ(write(*pak, block, 1), tf::kPakNotSaved);
  EXPECT_EQ(read_file(file()), "bad");
  EXPECT_EQ(tftest::folder_entries(dir.path()), std::vector<std::string>{"controllerpak-nv.mpk"});
}

// A FIFO would block the game's thread in its open, and neither it nor a
// folder is a damaged pak to keep aside: it stays where it is, untouched.
TEST_F(Pak, AFifoOrFolderInThePaksPlaceIsLeftAloneAndSavingIsOff) {
  // The lambdas capture nothing and so convert to plain function pointers. One creates the
  // obstacle and the other checks that it is still of the same kind afterwards.
  struct Case {
    const char* name;
    void (*make)(const std::filesystem::path&);
    bool (*still)(const std::filesystem::path&);
  };
  const Case cases[] = {
      {"FIFO", [](const std::filesystem::path& p) { mkfifo(p.c_str(), 0600); },
       [](const std::filesystem::path& p) { return std::filesystem::is_fifo(p); }},
      {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
       [](const std::filesystem::path& p) { return std::filesystem::is_directory(p); }},
  };
  for (const Case& c : cases) {
    // Each case needs the same file name, so it gets a folder of its own. The pak is then built
    // directly, because make() uses the fixture's folder.
    TempFolder folder;
    std::filesystem::path path = folder / tf::kPakFileName;
    c.make(path);
    tf::ControllerPak pak(tf::PakConfig{folder.path(), false, {}}, tftest::faulty_pak_ops());
    ::testing::internal::CaptureStderr();
    std::array<uint8_t, kBlock> b = read(pak, 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[tf] the Controller Pak file could not be read or moved aside; it is left as it is and saving is off\n")
        << c.name;
    EXPECT_EQ(as_text(b), bytes_of(tf::pak_default_image()).substr(0, kBlock)) << c.name;
    // The write must be refused too, since opening the FIFO for it could also block.
    EXPECT_EQ(pak.write_block(0, 1, block_data(1).data()), tf::kPakNotSaved) << c.name;
    EXPECT_TRUE(c.still(path)) << c.name;
    EXPECT_EQ(tftest::folder_entries(folder.path()), std::vector<std::string>{"controllerpak-nv.mpk"}) << c.name;
  }
}

// The hook runs just before the move, after a check for a free name would already have passed.
// Only a move that itself refuses to replace can keep the other file intact.
TEST_F(Pak, ABadNameThatAppearsDuringTheMoveIsNotReplaced) {
  write_file(file(), "bad");
  PakFaults::get().before_no_replace_move = [](const std::filesystem::path& to) {
    // The file appears only for the first name, so the second try, with -1 appended, succeeds.
    if (to.filename() == "controllerpak-nv.mpk.bad-1700000000") write_file(to, "someone else's");
  };
  auto pak = make();
  ::testing::internal::CaptureStderr();
  read(*pak, 0);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("kept as controllerpak-nv.mpk.bad-1700000000-1,"));
  EXPECT_EQ(read_file(dir / "controllerpak-nv.mpk.bad-1700000000"), "someone else's");
  EXPECT_EQ(read_file(dir / "controllerpak-nv.mpk.bad-1700000000-1"), "bad");
}

// The folder is empty when the load begins, and another pak appears just before the new one is
// moved into place. Replacing it could lose another program's saves, so this object gives up
// saving.
TEST_F(Pak, APakThatAppearedMeanwhileIsLeftAloneAndSavingIsOff) {
  PakFaults::get().before_no_replace_move = [this](const std::filesystem::path& to) {
    if (to == file()) write_file(to, "another copy's pak");
  };
  auto pak = make();
  ::testing::internal::CaptureStderr();
  read(*pak, 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[tf] a Controller Pak file this copy did not load appeared; it is left as it is and saving is off\n"
            "[tf] could not write the Controller Pak file; the next save tries again\n");
  PakFaults::reset();
  // The faults have been reset, so these refusals come from the state the load left behind, not
  // from the hook.
  for (uint16_t block : {1, 2}) EXPECT_EQ(write(*pak, block, 1), tf::kPakNotSaved);
  EXPECT_EQ(read_file(file()), "another copy's pak");
  EXPECT_EQ(tftest::folder_entries(dir.path()), std::vector<std::string>{"controllerpak-nv.mpk"})
      << "no temporary file";
}

// An I/O error on the move differs from a name already in use: nobody else's file is at risk, so
// saving stays on and the new pak waits in memory.
TEST_F(Pak, ANewPakThatCouldNotBeWrittenIsTriedAgainByTheNextSave) {
  PakFaults::get().move_no_replace = EIO;
  auto pak = make();
  ::testing::internal::CaptureStderr();
  read(*pak, 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[tf] could not write the Controller Pak file; the next save tries again\n");
  PakFaults::reset();
  // The count is taken after the reset, so only the opens of the following write can change it.
  int opens = PakFaults::get().opens_for_update;
  EXPECT_EQ(write(*pak, 6, 1), tf::kPakDone);
  // An attempt in place makes no sense while the file does not exist, and the unchanged count
  // shows that none was made.
  EXPECT_EQ(PakFaults::get().opens_for_update, opens) << "straight to a whole-file write";
  EXPECT_EQ(disk_block(6), as_text(block_data(1)));
  // Block 0 was not written by the test, so finding it on disk shows that the whole image was
  // stored, not just block 6.
  EXPECT_EQ(disk_block(0), bytes_of(tf::pak_default_image()).substr(0, kBlock));
}

// One of the game's operations (all it writes while it holds the controller
// lock): its blocks are read back at once, but reach the file only together
// at its end, through a temporary file moved over the pak.
TEST_F(Pak, AnOperationsWritesReachTheFileTogetherAtItsEnd) {
  // The file is longer than the image, so the temporary file must also receive the 8 KiB tail.
  std::string original = some_pak(40 * 1024);
  write_file(file(), original);
  auto pak = make();
  pak->begin_operation();
  EXPECT_EQ(write(*pak, 3, 1), tf::kPakDone);
  EXPECT_EQ(write(*pak, 900, 2), tf::kPakDone);
  // Block 3 is written twice within the operation, and the later bytes must win both in the reads
  // and in the file.
  EXPECT_EQ(write(*pak, 3, 3), tf::kPakDone);
  EXPECT_EQ(as_text(read(*pak, 3)), as_text(block_data(3))) << "the game reads its own writes";
  EXPECT_EQ(read_file(file()), original) << "nothing in place";
  EXPECT_EQ(tftest::folder_entries(dir.path()),
            (std::vector<std::string>{"controllerpak-nv.mpk", "tumbleford.4242.controllerpak-nv.mpk.tmp"}));
  // The move is the step that makes the writes visible in the file. Until then an interruption
  // would leave the old pak complete.
  pak->end_operation();
  std::string disk = read_file(file());
  ASSERT_EQ(disk.size(), original.size());
  EXPECT_EQ(disk.substr(0, tf::kPakSize), bytes_of(pak->image()));
  EXPECT_EQ(disk_block(3), as_text(block_data(3)));
  EXPECT_EQ(disk_block(900), as_text(block_data(2)));
  EXPECT_EQ(disk.substr(tf::kPakSize), original.substr(tf::kPakSize)) << "the tail past 32 KiB";
  EXPECT_EQ(tftest::folder_entries(dir.path()), std::vector<std::string>{"controllerpak-nv.mpk"});
  // Outside an operation each write lands in place again.
  EXPECT_EQ(write(*pak, 4, 4), tf::kPakDone);
  EXPECT_EQ(disk_block(4), as_text(block_data(4)));
}

// The temporary file belongs to the first write, not to begin_operation(). Taking and giving the
// lock without writing therefore creates nothing.
TEST_F(Pak, AnOperationWithoutWritesTouchesNothing) {
  auto pak = make();
  pak->end_operation();  // the lock's first giving, before anyone took it
  pak->begin_operation();
  pak->end_operation();
  EXPECT_TRUE(tftest::folder_entries(dir.path()).empty()) << "not even loaded";
  pak->begin_operation();
  // This read loads the pak inside the operation, which creates the default file. The end must add
  // no further change.
  read(*pak, 0);
  pak->end_operation();
  EXPECT_EQ(read_file(file()), bytes_of(tf::pak_default_image())) << "only the new pak of the load";
}

// A disk that takes no file answers the operation's first write at once, so
// the game reports the failed save; the image stays as the disk has it. Once
// the disk takes the file again, the operation's next write goes through.
TEST_F(Pak, AnOperationThatCannotWriteAsideAnswers4AndKeepsTheImage) {
  // Pointers to PakFaults members let one loop body set and clear a different fault in each round.
  const std::pair<const char*, int PakFaults::*> cases[] = {{"cannot create", &PakFaults::create_exclusive},
                                                            {"cannot write", &PakFaults::write_once}};
  for (const auto& [name, fault] : cases) {
    // The first round changed block 7 in the file, so each round resets the faults and writes the
    // original again.
    PakFaults::reset();
    std::string original = some_pak(tf::kPakSize);
    write_file(file(), original);
    auto pak = make();
    read(*pak, 0);
    // The fault is set after the load, so it is the operation's temporary file that fails.
    PakFaults::get().*fault = ENOSPC;
    ::testing::internal::CaptureStderr();
    pak->begin_operation();
    EXPECT_EQ(write(*pak, 5, 1), tf::kPakNotSaved) << name;
    EXPECT_EQ(write(*pak, 6, 2), tf::kPakNotSaved) << name;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[tf] could not write the Controller Pak file (disk full or file locked?)\n")
        << name;
    EXPECT_EQ(bytes_of(pak->image()), original) << name;
    // When only the writing fails, the temporary file may already exist, and it has to be removed
    // again.
    EXPECT_EQ(tftest::folder_entries(dir.path()), std::vector<std::string>{"controllerpak-nv.mpk"}) << name;
    // The fault is lifted while the operation is still open, which shows that a refused write does
    // not spoil the rest of it.
    PakFaults::get().*fault = 0;
    EXPECT_EQ(write(*pak, 7, 3), tf::kPakDone) << name;
    pak->end_operation();
    EXPECT_EQ(read_file(file()), bytes_of(pak->image())) << name;
    EXPECT_EQ(disk_block(7), as_text(block_data(3))) << name;
    // The refused block 5 must not slip into the file along with the later successful block 7.
    EXPECT_EQ(disk_block(5), original.substr(5 * kBlock, kBlock)) << name;
  }
}

// The end's move fails: the file keeps the state before the operation, the
// image keeps the operation (the game was told it is done), and the next
// write brings the whole file up to date.
TEST_F(Pak, AnOperationWhoseEndFailsIsWrittenWholeByTheNextWrite) {
  // The write inside the operation has already answered success when the move fails, so its block
  // cannot be taken back. It must stay in the image until it can be saved.
  std::string original = some_pak(tf::kPakSize);
  write_file(file(), original);
  auto pak = make();
  pak->begin_operation();
  EXPECT_EQ(write(*pak, 5, 1), tf::kPakDone);
  PakFaults::get().move_replacing = EIO;
  ::testing::internal::CaptureStderr();
  // The end gives the test no status to check. The failure shows only in the message and in
  // stale().
  pak->end_operation();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[tf] could not write the Controller Pak file; the next save tries again\n");
  EXPECT_EQ(read_file(file()), original);
  EXPECT_EQ(tftest::folder_entries(dir.path()), std::vector<std::string>{"controllerpak-nv.mpk"});
  EXPECT_TRUE(pak->stale());
  PakFaults::reset();
  // This write comes after the operation and stores block 6. Because the file is stale, block 5
  // from the failed operation goes to disk with it.
  EXPECT_EQ(write(*pak, 6, 2), tf::kPakDone);
  EXPECT_FALSE(pak->stale());
  EXPECT_EQ(read_file(file()), bytes_of(pak->image()));
  EXPECT_EQ(disk_block(5), as_text(block_data(1)));
}

}  // namespace
