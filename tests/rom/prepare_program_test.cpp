// Prepare mode and the ROM gate through the real program in a child process:
// standard output (or error) and the exit status are the behaviour.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>

#include "src/rom/zip_rom.h"
#include "tests/rom/rom_test_support.h"
#include "tests/startup/program_run.h"

namespace {

using namespace romtest;
using rommaker::ByteOrder;
using rommaker::to_byte_order;
using Strings = std::vector<std::string>;

// The complete output for a plain ROM file that is not yet kept. Tests compare it whole, so an
// added, missing or reordered step fails them.
constexpr const char* kCopied =
    "progress 0.00 Starting\n"
    "progress 0.40 Checking your ROM\n"
    "progress 0.60 Keeping a copy\n"
    "progress 0.80 Checking the copy\n"
    "progress 1.00 ROM checked and copied\n";
constexpr const char* kAlreadyBuilt = "progress 0.00 Starting\nprogress 1.00 Already built\n";

// The child gets its own temp folder through TMPDIR, so a test can look there for unpacked ROMs
// left behind. Faults set in this process do not reach the child; failures have to come from its
// input or from inherited limits.
class PrepareProgram : public RomFolderTest {
 protected:
  tftest::ProgramRun prepare(const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{"--prepare", "--data", data.string()};
    args.insert(args.end(), more.begin(), more.end());
    return tftest::run_program(args, {{"MARROWGATE", "1"}, {"TMPDIR", temp.path().string()}});
  }
  tftest::ProgramRun prepare_rom(const std::filesystem::path& rom) { return prepare({"--rom", rom.string()}); }

  tftest::TempFolder temp;  // the system's temp folder of the child
};

TEST_F(PrepareProgram, CopiesTheRomOnceAndThenFindsItBuilt) {
  tftest::ProgramRun r = prepare_rom(write("x.z64", good_rom()));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, kCopied);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(holds(kept(), good_rom()));
  EXPECT_EQ(file("setup.done"), kMarker);
  EXPECT_EQ(tftest::folder_entries(data),
            (Strings{"mod_config", "mods", "saves", "setup.done", "tumbleford.n64.nv.1.0.z64"}));

  // The same ROM is passed again, but the kept copy is already valid, so the run skips the
  // checking and copying steps.
  r = prepare_rom(dir / "x.z64");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kAlreadyBuilt);

  // A lost marker is written again.
  std::filesystem::remove(data / "setup.done");
  // No --rom this time: the kept copy alone is enough to finish and to restore the marker.
  r = prepare();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kAlreadyBuilt);
  EXPECT_EQ(file("setup.done"), kMarker);
}

TEST_F(PrepareProgram, EveryByteOrderAndAZipGiveTheSameBigEndianCopy) {
  const std::string unzipped = kCopied;
  // The first line, "progress 0.00 Starting" with its line break, is 23 characters long.
  // substr(23) drops it, so the unpacking line can go between it and the remaining steps.
  const std::string zipped = "progress 0.00 Starting\nprogress 0.20 Unpacking the zip\n" + unzipped.substr(23);
  struct Case {
    const char* name;
    std::filesystem::path rom;
    std::string out;
  };
  // The zip row also has a text file ahead of the ROM and an upper-case .N64 extension, so the
  // member must be picked by more than its place or exact spelling.
  const Case cases[] = {
      {"v64", write("x.v64", to_byte_order(good_rom(), ByteOrder::v64)), unzipped},
      {"n64", write("x.n64", to_byte_order(good_rom(), ByteOrder::n64)), unzipped},
      {"zip", zip("x.zip", {{"notes.txt", {'h', 'i'}}, {"Tumbleford.N64", to_byte_order(good_rom(), ByteOrder::n64)}}),
       zipped},
  };
  for (const Case& c : cases) {
    // Without this, the second row would find the first row's copy and answer "Already built".
    std::filesystem::remove(kept());
    tftest::ProgramRun r = prepare_rom(c.rom);
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_TRUE(holds(kept(), good_rom())) << c.name;
    EXPECT_TRUE(tftest::folder_entries(temp.path()).empty()) << c.name;
  }
}

TEST_F(PrepareProgram, AWrongInputIsNamedAndEndsWithStatus3) {
  // Starts with a space because it is appended to a first sentence about the size. 16 MB here is
  // 16 * 1024 * 1024 = 16777216 bytes, and half of that is the 8388608 used below.
  const std::string full = " Tumbleford is 16 MB (16777216 bytes): pick a full, unmodified ROM.";
  std::vector<uint8_t> half(good_rom().begin(), good_rom().begin() + 8388608);
  std::vector<uint8_t> longer = good_rom();
  longer.push_back(0);
  std::vector<uint8_t> not_a_rom = good_rom();
  not_a_rom[0] = 0x12;
  std::vector<uint8_t> westmoor = rom_with("Tumbleford", "KRGW");
  std::filesystem::path empty_zip = zip("none.zip", {{"readme.txt", {'h', 'i'}}});
  struct Case {
    const char* name;
    std::filesystem::path rom;
    bool checked;  // the 0.40 line comes before the verdict
    std::string message;
  };
  // The other edition is recognised before the 0.40 step, and inside a zip even before the
  // unpacking line, hence checked = false. The remaining rows get their verdict after that line,
  // the missing file included. An oversized file is not given an exact size: the message only says
  // that it is bigger.
  const Case cases[] = {
      {"half the size", write("half.z64", half), true, "That file is 8388608 bytes." + full},
      {"one byte more", write("long.z64", longer), true, "That file is bigger than 16 MB." + full},
      {"unknown first word", write("odd.z64", not_a_rom), true, "That file is not a Nintendo 64 ROM."},
      {"the other edition", write("w.z64", westmoor), false, tf::wrong_region_message()},
      {"the other edition in a zip", zip("w.zip", {{"w.z64", westmoor}}), false, tf::wrong_region_message()},
      {"this edition, damaged", write("d.z64", rom_with("Tumbleford", "KRGV", 0xBAD)), true,
       "That is Tumbleford (Norvale), but the file is damaged or modified."},
      {"another game", write("g.z64", rom_with("Puzzle Park", "NPZE")), true,
       "That is not Tumbleford. This needs Tumbleford (Norvale), game code KRGV."},
      {"another release", write("r.z64", rom_with("Tumbleford", "KRGJ")), true,
       "That is Tumbleford, but not the release this needs: Tumbleford (Norvale), game code KRGV."},
      {"missing file", dir / "missing.z64", true, "Could not open that file. Is it still there, and not in use?"},
  };
  for (const Case& c : cases) {
    tftest::ProgramRun r = prepare_rom(c.rom);
    std::string expected = std::string("progress 0.00 Starting\n") +
                           (c.checked ? "progress 0.40 Checking your ROM\n" : "") + "wrong-input game " + c.message +
                           "\n";
    EXPECT_EQ(r.status, 3) << c.name;
    EXPECT_EQ(r.out, expected) << c.name;
    EXPECT_FALSE(std::filesystem::exists(kept())) << c.name;
  }
  // Kept out of the table because its output has the 0.20 line in place of the 0.40 one, and its
  // message ends with the archive's path.
  tftest::ProgramRun r = prepare_rom(empty_zip);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out,
            "progress 0.00 Starting\nprogress 0.20 Unpacking the zip\nwrong-input game The zip file holds no "
            ".z64, .n64 or .v64 ROM of this game: " +
                empty_zip.string() + "\n");
}

TEST_F(PrepareProgram, WithoutARomAfterTheCopyWasLostTheSetupAsksForIt) {
  std::vector<uint8_t> longer = good_rom();
  longer.push_back(0);
  // One extra byte is enough to make the kept copy count as damaged. With no --rom there is
  // nothing to replace it from, which is status 1, not the 3 of a wrong input.
  rommaker::write_file(kept(), longer);
  tftest::write_file(data / "setup.done", kMarker);
  tftest::ProgramRun r = prepare();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "progress 0.00 Starting\nThe ROM copy kept from the last setup is gone or damaged. Set up again "
            "with your Tumbleford ROM.\n");
  // The marker is moved aside rather than deleted, so the data folder no longer claims a finished
  // setup.
  EXPECT_EQ(file("setup.last"), kMarker);
  EXPECT_FALSE(std::filesystem::exists(data / "setup.done"));
}

TEST_F(PrepareProgram, TemporaryFilesOfOursOlderThanTenMinutesAreRemoved) {
  using namespace std::chrono_literals;
  struct Case {
    std::string name;
    std::chrono::seconds age;
    bool stays;
  };
  // Of live processes (this one), so that only their age can remove them.
  auto ours = [](const char* what) { return host::temp_file_name(getpid(), what); };
  // 601 s is one second past the limit, and 300 s is well inside it. The last four rows are old
  // enough but do not have the form of our temporary names: the prefix or the ending differs, so
  // they must stay.
  const Case cases[] = {
      {ours("rom-copy"), 601s, false},
      {ours("setup.done"), 601s, false},
      {ours("settings.cfg.5.0"), 601s, false},
      {ours("unzipped-rom"), 300s, true},
      {"tfrom.1.tmp", 601s, true},
      {"setup.done.1.tmp", 601s, true},
      {"other.tmp", 601s, true},
      {"tumbleford.1.rom-copy.txt", 601s, true},
  };
  // Read once, so that the ages share one reference point. It is the file clock because
  // last_write_time() takes that clock's time points.
  auto now = std::filesystem::file_time_type::clock::now();
  for (const Case& c : cases) {
    tftest::write_file(data / c.name, "left over");
    std::filesystem::last_write_time(data / c.name, now - c.age);
  }
  // The status is ignored on purpose of the check: with no ROM given and none kept, only the
  // clean-up matters here.
  prepare();
  for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(data / c.name), c.stays) << c.name;
}

// A file-size limit makes the temp folder "full" for the child alone.
TEST_F(PrepareProgram, AZipThatCannotBeUnpackedForWantOfSpaceIsStatus1) {
  // Written before the limit is lowered, since the limit also binds this process and the archive
  // could otherwise be cut short.
  std::filesystem::path archive = zip("x.zip", {{"x.z64", good_rom()}});
  rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit limit = old_limit;
  // 1u << 20 is 1048576 bytes, far below the 16777216 of the unpacked ROM. Only the soft limit
  // changes; the hard limit stays, so the old value can be set again without privileges.
  limit.rlim_cur = 1u << 20;
  sighandler_t old_handler = signal(SIGXFSZ, SIG_IGN);  // a write over the limit then fails with EFBIG
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  // The child inherits both the limit and the ignored signal, because ignored signals stay ignored
  // across exec.
  tftest::ProgramRun r = prepare_rom(archive);
  // Both are put back before the expectations, so that a failing check cannot leave later tests
  // with the limit.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "progress 0.00 Starting\nprogress 0.20 Unpacking the zip\nCould not write a temporary copy of the ROM "
            "in " +
                temp.path().string() + ". Is the disk full?\n");
  EXPECT_TRUE(tftest::folder_entries(temp.path()).empty());
}

// The program's own: no signal disposition handed down, the limit alone.
TEST_F(PrepareProgram, AFileSizeLimitIsAFullDiskInBothModesAndLeavesNoHalfCopy) {
  std::filesystem::path rom = write("x.z64", good_rom());
  rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit limit = old_limit;
  // 8u << 20 is 8388608 bytes, half the ROM, so the copy breaks off in the middle.
  limit.rlim_cur = 8u << 20;
  // The default action of SIGXFSZ ends the process. The child starts with that default, so the
  // exit statuses and messages below show that the program copes with the signal itself.
  sighandler_t old_handler = signal(SIGXFSZ, SIG_DFL);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  tftest::ProgramRun prepared = prepare_rom(rom);
  tftest::ProgramRun started = tftest::run_program({"--rom", rom.string(), "--data", data.string()});
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);

  EXPECT_EQ(prepared.status, 1) << prepared.err;
  EXPECT_EQ(prepared.out,
            "progress 0.00 Starting\nprogress 0.40 Checking your ROM\nprogress 0.60 Keeping a copy\n"
            "Could not save a copy of the ROM in " +
                data.string() + ". Is the disk full?\n");
  // A normal start reports the same failure on standard error and with status 3, where prepare
  // mode uses standard output and status 1.
  EXPECT_EQ(started.status, 3) << started.err;
  EXPECT_THAT(started.err, testing::HasSubstr("\nCould not save a copy of the ROM in " + data.string() +
                                              ". Is the disk full?\n[tf] process exiting through exit()\n"));
  Strings after = tftest::folder_entries(data);
  // The normal start may leave its settings file, which is not part of this check. What remains
  // must hold no copy, no temporary file and no marker.
  std::erase_if(after, [](const std::string& n) { return n == "settings.cfg"; });
  EXPECT_EQ(after, (Strings{"mod_config", "mods", "saves"}));
}

// Every damaged member of this edition costs a whole unpacking: the scan stops
// after a few, says why, and the launcher sees each one go.
TEST_F(PrepareProgram, AZipOfManyDamagedRomsStopsAfterAFewAndSaysSo) {
  // Members of the smallest candidate size that carry this edition's header
  // (the rest zeros, so that they deflate to next to nothing).
  std::vector<uint8_t> member(tf::kMinRomMemberBytes);
  // The first 64 bytes are the header, which is enough for the game code to be read as this
  // edition's.
  std::copy(good_rom().begin(), good_rom().begin() + 64, member.begin());
  std::vector<rommaker::ZipMember> members;
  for (int i = 0; i < 20; i++) members.push_back({"copy" + std::to_string(i) + ".z64", member});
  std::filesystem::path archive = zip("damaged.zip", members, false);
  // Each checksum field inverted, in the central directory and the local
  // headers alike.
  std::string bytes = tftest::read_file(archive);
  // In the zip format the CRC-32 field lies 16 bytes into a central directory header (PK 1 2) and
  // 14 bytes into a local header (PK 3 4). Inverting it leaves the compressed data readable, so
  // the damage shows only once a member has been unpacked.
  for (const auto& [signature, crc_at] : {std::pair<std::string, size_t>{"PK\x01\x02", 16}, {"PK\x03\x04", 14}})
    for (size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 4))
      for (size_t i = 0; i < 4; i++) bytes[at + crc_at + i] = static_cast<char>(~bytes[at + crc_at + i]);
  tftest::write_file(archive, bytes);
  tftest::ProgramRun r = prepare_rom(archive);
  EXPECT_EQ(r.status, 3) << r.err;
  // Three unpacking lines for 20 damaged members: the scan gives up early, and the verdict is a
  // wrong input (3), not a failure of the machine (1).
  EXPECT_EQ(r.out,
            "progress 0.00 Starting\nprogress 0.20 Unpacking the zip\nprogress 0.25 Unpacking the zip\n"
            "progress 0.30 Unpacking the zip\nwrong-input game The ROM of this game in the zip file is damaged: " +
                archive.string() + "\n");
  EXPECT_TRUE(tftest::folder_entries(temp.path()).empty());
}

TEST(GateProgram, AMissingRomWithoutAMarkerEndsWithOnlyRomNotFound) {
  tftest::TempFolder data;
  // Without --rom the program looks for the default ROM name in the current folder and around its
  // own, so this test needs those places to be free of such a file.
  tftest::ProgramRun r = tftest::run_program({"--data", data.path().string()});
  EXPECT_EQ(r.status, 3);
  EXPECT_THAT(r.err, testing::EndsWith("[tf] gpu setting: auto\nROM not found. Put \"Tumbleford (Norvale).z64\" "
                                       "beside the program or pass --rom <path>.\n"
                                       "[tf] process exiting through exit()\n"));
  EXPECT_FALSE(std::filesystem::exists(data / "setup.done"));
}

}  // namespace
