/*
 * Checks how tf::replace_file_atomically brings new bytes into a target: it writes and flushes a
 * temporary file in the same folder, then moves it to the target's name. Faults set in FileFaults
 * before the call make a chosen step fail, and the tests then look at the message, the target's
 * bytes and the folder listing. A failure up to the move must leave the target as it was, while a
 * failed close is reported with the new bytes already in place.
 */
#include "src/settings/replace_file.h"

#include <gtest/gtest.h>

#include "tests/settings/file_faults.h"
#include "tests/support/temp_folder.h"

namespace {

using tftest::FileFaults;
using tftest::folder_entries;
using tftest::read_file;
using tftest::write_file;
using Names = std::vector<std::string>;

class ReplaceFile : public tftest::FileFaultTest {
 protected:
  // Passes the faulty calls, which act like the real ones until a fault is set, but with a fixed
  // process id and tick, so the temporary names can be predicted.
  bool replace(bool allowed) { return tf::replace_file_atomically(target, "new bytes", allowed, error, ops); }

  std::filesystem::path target = dir / "settings.cfg";
  // The program's own temporary name (process 77, tick 4242, try n).
  std::string temp_for(int n) const {
    return (dir.path() / ("tumbleford.77.settings.cfg.4242." + std::to_string(n) + ".tmp")).string();
  }
  std::string temp = temp_for(0);
};

TEST_F(ReplaceFile, ReplacesAnExistingTargetWithExactlyTheBytes) {
  write_file(target, "old bytes, longer than the new ones");
  // Leaves out ops, so this test runs on the default file calls.
  ASSERT_TRUE(tf::replace_file_atomically(target, "new bytes", true, error)) << error;
  EXPECT_EQ(read_file(target), "new bytes");
  EXPECT_EQ(folder_entries(dir.path()), Names{"settings.cfg"});
}

TEST_F(ReplaceFile, CreatesAMissingTargetWhenReplacingIsNotAllowed) {
  // The length is given because a plain literal would end at the zero byte; all three bytes must
  // arrive.
  ASSERT_TRUE(tf::replace_file_atomically(target, std::string("a\0b", 3), false, error)) << error;
  EXPECT_EQ(read_file(target), std::string("a\0b", 3));
  EXPECT_EQ(folder_entries(dir.path()), Names{"settings.cfg"});
}

TEST_F(ReplaceFile, NeverOverwritesWhenReplacingIsNotAllowed) {
  write_file(target, "theirs");
  EXPECT_FALSE(replace(false));
  EXPECT_EQ(error, target.string() + " appeared while it was being written; it was not replaced");
  EXPECT_EQ(read_file(target), "theirs");
  EXPECT_EQ(folder_entries(dir.path()), Names{"settings.cfg"});
}

TEST_F(ReplaceFile, KeepsATargetThatAppearsWhileWriting) {
  // Runs after the bytes are written and just before the move, so a check made only at the start
  // would miss the new file. The move itself has to refuse.
  FileFaults::get().before_move = [this] { write_file(target, "theirs"); };
  EXPECT_FALSE(replace(false));
  EXPECT_EQ(error, target.string() + " appeared while it was being written; it was not replaced");
  EXPECT_EQ(read_file(target), "theirs");
  EXPECT_EQ(folder_entries(dir.path()), Names{"settings.cfg"});
}

TEST_F(ReplaceFile, FailuresLeaveTheTargetAsItWasAndNoTemporaryFile) {
  struct Case {
    const char* name;
    void (*fault)(FileFaults&);
    std::string message;
  };
  // The short write passes on half of the 9 bytes, 9 / 2 = 4, without an error code, so the
  // message gives counts instead. The other numbers are the Linux values of the errno names.
  const Case cases[] = {
      {"write fails", [](FileFaults& f) { f.write = ENOSPC; }, "Could not write " + temp + " (error 28)"},
      {"short write", [](FileFaults& f) { f.short_write = true; },
       "Could not write " + temp + " (4 of 9 bytes written)"},
      {"flush fails", [](FileFaults& f) { f.sync = EIO; }, "Could not write " + temp + " (error 5)"},
      {"move fails", [](FileFaults& f) { f.move = EACCES; }, "Could not replace " + target.string() + " (error 13)"},
  };
  for (const Case& c : cases) {
    // Without this the fault of the row before would still be set, and a failing write would hide
    // the flush failure meant to be tested.
    FileFaults::reset();
    write_file(target, "old");
    c.fault(FileFaults::get());
    EXPECT_FALSE(replace(true)) << c.name;
    EXPECT_EQ(error, c.message) << c.name;
    EXPECT_EQ(read_file(target), "old") << c.name;
    EXPECT_EQ(folder_entries(dir.path()), Names{"settings.cfg"}) << c.name;
  }
}

TEST_F(ReplaceFile, TriesTheNextNameWhileNamesAreTaken) {
  write_file(temp, "stale");
  ASSERT_TRUE(replace(true)) << error;
  EXPECT_EQ(read_file(target), "new bytes");
  // A taken name may belong to someone else, so the file is left alone and the next number is
  // used.
  EXPECT_EQ(read_file(temp), "stale");
}

TEST_F(ReplaceFile, SixteenTakenNamesFailWithTheLastName) {
  // Takes the names 0 to 15, which is every try; error 17 is EEXIST.
  for (int n = 0; n < 16; n++) write_file(temp_for(n), "stale");
  EXPECT_FALSE(replace(true));
  EXPECT_EQ(error, "Could not create " + temp_for(15) + " (error 17)");
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(ReplaceFile, CreateFailureNamesTheTemporaryFile) {
  // The folder is missing, so creation fails with ENOENT. The name in the message still ends in
  // try 0: only a taken name leads to another try.
  target = dir / "missing" / "settings.cfg";
  EXPECT_FALSE(replace(true));
  EXPECT_EQ(error,
            "Could not create " + (dir / "missing" / "tumbleford.77.settings.cfg.4242.0.tmp").string() + " (error 2)");
}

TEST_F(ReplaceFile, FailedCloseAfterTheMoveIsReportedWithTheNewBytesInPlace) {
  write_file(target, "old");
  // The faulty close really closes the file first and then reports the error, so no descriptor
  // leaks.
  FileFaults::get().close = EIO;
  EXPECT_FALSE(replace(true));
  EXPECT_EQ(error, "Could not close " + target.string() + " (error 5)");
  EXPECT_EQ(read_file(target), "new bytes");
}

TEST_F(ReplaceFile, FolderFlushFailureIsReportedUnlessTheFileSystemCannotFlushFolders) {
  FileFaults::get().folder = EIO;
  EXPECT_FALSE(replace(true));
  EXPECT_EQ(error, "Could not replace " + target.string() + " (error 5)");

  // EINVAL stands for a file system that cannot flush folders and counts as success, unlike the
  // EIO above.
  FileFaults::get().folder = EINVAL;
  error.clear();
  EXPECT_TRUE(replace(true)) << error;
  EXPECT_EQ(read_file(target), "new bytes");
}

}  // namespace
