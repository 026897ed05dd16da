// Prepare mode in this process, where faults can be put into its file calls:
// each failure is one line and a status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>

#include "src/host/process.h"
#include "src/rom/prepare.h"
#include "tests/rom/rom_test_support.h"

namespace {

using namespace romtest;
using Strings = std::vector<std::string>;

// Runs the setup inside the test process, so that the rules in faults apply to its file calls.
// prepare() returns the status and leaves the captured output in out. TMPDIR is set for each test
// so that unpacked ROMs land in temp, where leftovers can be seen.
class Prepare : public RomFolderTest {
 protected:
  void SetUp() override {
    RomFolderTest::SetUp();
    setenv("TMPDIR", temp.path().c_str(), 1);
  }
  void TearDown() override { unsetenv("TMPDIR"); }
  int prepare(const std::filesystem::path& rom) {
    testing::internal::CaptureStdout();
    int status = tf::run_rom_setup(data, rom, recording_runtime(), faulty_file_ops());
    out = testing::internal::GetCapturedStdout();
    return status;
  }

  tftest::TempFolder temp;  // the system's temp folder for these runs
  std::string out;
};

constexpr const char* kStarting = "progress 0.00 Starting\n";

TEST_F(Prepare, AnUnreadableKeptCopyIsAFailureOfTheMachineNotOfTheRom) {
  rommaker::write_file(kept(), good_rom());
  // The short key matches the kept copy's longer name but not given.z64. The given ROM is good,
  // yet it is not used to overwrite a copy that merely cannot be read.
  faults.read["tumbleford"] = {EIO, -1};
  EXPECT_EQ(prepare(write("given.z64", good_rom())), 1);
  EXPECT_EQ(out, std::string(kStarting) + "Could not read the ROM copy in " + data.string() +
                     ". Is another program using it? Try the setup again.\n");
}

TEST_F(Prepare, AFailedCopyLeavesTheOldOneAndNoTemporaryFile) {
  std::string kept_path = kept().string();
  struct Case {
    const char* name;
    std::map<std::string, Fault> FileFaults::*rules;  // null: the bytes written come back changed
    std::string file;
    int error;
    std::string message;
  };
  const std::string disk_full = "Could not save a copy of the ROM in " + data.string() + ". Is the disk full?";
  // Failures to write, flush or read back share the disk-full message, while creating and
  // replacing have their own. The read-back row fails before the 0.80 line, so the written bytes
  // are compared while still in the temporary file.
  const Case cases[] = {
      {"cannot create", &FileFaults::create, rom_copy_temp(), EROFS,
       "Could not create a file in " + data.string() + ". Is the folder read-only, or in use?"},
      {"a path too long", &FileFaults::create, rom_copy_temp(), ENAMETOOLONG,
       "Could not create a file in " + data.string() + ": its path is too long."},
      {"cannot write", &FileFaults::write, rom_copy_temp(), ENOSPC, disk_full},
      {"a file-size limit", &FileFaults::write, rom_copy_temp(), EFBIG, disk_full},
      {"cannot flush", &FileFaults::sync, rom_copy_temp(), EIO, disk_full},
      {"reads back wrong", nullptr, "", 0, disk_full},
      {"cannot replace", &FileFaults::move, "tumbleford", EBUSY,
       "Could not replace " + kept_path + " (system error " + std::to_string(EBUSY) +
           "). Is another program using it? Try the setup again."},
  };
  std::filesystem::path given = write("given.z64", good_rom());
  for (const Case& c : cases) {
    // Clears the previous row's rule and corrupt_writes; otherwise the faults would add up and an
    // earlier step would fail first.
    FileFaults::reset();
    if (c.rules)
      (faults.*c.rules)[c.file] = {c.error, -1};
    else
      faults.corrupt_writes = true;
    // "old" is no valid ROM, so the setup goes on to copy instead of answering "Already built",
    // and it shows whether the kept file was touched.
    tftest::write_file(kept(), "old");
    EXPECT_EQ(prepare(given), 1) << c.name;
    EXPECT_EQ(out, std::string(kStarting) + "progress 0.40 Checking your ROM\nprogress 0.60 Keeping a copy\n" +
                       c.message + "\n")
        << c.name;
    EXPECT_EQ(tftest::read_file(kept()), "old") << c.name;
    EXPECT_EQ(tftest::folder_entries(data), (Strings{"tumbleford.n64.nv.1.0.z64"})) << c.name;
  }
}

TEST_F(Prepare, TheCopyIsFlushedBeforeItsMoveAndTheFolderAfter) {
  ASSERT_EQ(prepare(write("given.z64", good_rom())), 0) << out;
  std::string temp_name = rom_copy_temp();
  // A missing entry is reported here by name, since the iterator returned would then be end().
  auto at = [&](const std::string& line) {
    auto it = std::find(faults.log.begin(), faults.log.end(), line);
    EXPECT_NE(it, faults.log.end()) << line;
    return it;
  };
  auto move = at("move " + temp_name + " tumbleford.n64.nv.1.0.z64");
  EXPECT_LT(at("sync " + temp_name), move);
  // The search starts at the move, so a folder flush logged earlier is not mistaken for the one
  // that follows it.
  EXPECT_GT(std::find(move, faults.log.end(), "sync folder"), move);
  EXPECT_EQ(file("setup.done"), kMarker);
}

TEST_F(Prepare, AZipThatCannotBeUnpackedForWantOfSpaceIsStatus1WithNothingLeft) {
  std::filesystem::path archive = zip("rom.zip", {{"rom.z64", good_rom()}});
  // Only the unpacked file in the temp folder is hit, so the message names that folder and not the
  // data folder.
  faults.write[unzipped_temp()] = {ENOSPC, -1};
  EXPECT_EQ(prepare(archive), 1);
  EXPECT_EQ(out, std::string(kStarting) +
                     "progress 0.20 Unpacking the zip\nCould not write a temporary copy of the ROM in " +
                     temp.path().string() + ". Is the disk full?\n");
  EXPECT_TRUE(tftest::folder_entries(temp.path()).empty());
}

TEST_F(Prepare, AnUnpackedRomThatCannotBeReadIsStatus1AndIsRemoved) {
  std::filesystem::path archive = zip("rom.zip", {{"rom.z64", good_rom()}});
  // Unpacking still succeeds, as the 0.40 line shows; it is the reopening for the check that
  // fails. The temporary ROM has to go on this path too.
  faults.open[unzipped_temp()] = {EIO, -1};
  EXPECT_EQ(prepare(archive), 1);
  EXPECT_THAT(out, testing::EndsWith("progress 0.40 Checking your ROM\nCould not read the ROM unpacked from the zip. "
                                     "Is another program using the temp folder? Try the setup again.\n"));
  EXPECT_TRUE(tftest::folder_entries(temp.path()).empty());
}

TEST_F(Prepare, AMarkerThatCannotBeRemovedStopsTheSetup) {
  struct Case {
    const char* name;
    const char* marker;
    std::map<std::string, Fault> FileFaults::*rules;
    const char* file;
  };
  // A foreign marker is deleted, while one of this edition is moved to setup.last, so each row
  // breaks a different operation. The move rule is keyed by the target name. Both end in the same
  // message.
  const Case cases[] = {
      {"foreign, cannot be deleted", "foreign", &FileFaults::remove, "setup.done"},
      {"this edition, cannot be moved", kMarker, &FileFaults::move, "setup.last"},
  };
  for (const Case& c : cases) {
    FileFaults::reset();
    tftest::write_file(data / "setup.done", c.marker);
    (faults.*c.rules)[c.file] = {EACCES, -1};
    EXPECT_EQ(prepare(write("given.z64", good_rom())), 1) << c.name;
    EXPECT_EQ(out, std::string(kStarting) + "Could not remove " + (data / "setup.done").string() + ".\n") << c.name;
    // The marker goes before the ROM is handled. If it cannot, the run stops with no copy made, so
    // an old marker never stands beside a new copy.
    EXPECT_FALSE(std::filesystem::exists(kept())) << c.name;
  }
}

}  // namespace
