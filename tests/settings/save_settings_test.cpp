/*
 * Runs tf::save_settings against real files in a temporary folder and compares the outcome byte
 * for byte. Most tests seed settings.cfg, set a field of the Settings, save a list of key names
 * and read the file back; some reload it through tf::load_settings. The failure tests set a fault
 * in FileFaults first and then pass ops to the save, so that the move of the finished file can
 * fail, meet another writer or kill the process. Together they hold the save to one rule: named
 * keys change, other text stays, and a failed save leaves the old file as it was.
 */
#include <gtest/gtest.h>

#include "tests/settings/default_settings_cfg.h"
#include "tests/settings/file_faults.h"
#include "src/settings/settings.h"
#include "src/settings/settings_file.h"
#include "tests/support/temp_folder.h"

namespace {

using tftest::FileFaults;
using tftest::folder_entries;
using tftest::read_file;
using tftest::write_file;
using Names = std::vector<std::string>;

class SaveSettings : public tftest::FileFaultTest {
 protected:
  // Writes the file, saves the names and returns what the file then holds.
  std::string save(const std::string& before, const Names& names) {
    // Replaces whatever an earlier call left, so a test may call save() once for each row of a
    // table.
    write_file(file, before);
    // EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(tf::save_settings(s, file, names, error)) << error;
    return read_file(file);
  }

  // Base class members are constructed first, so dir is ready when this initializer uses it.
  std::filesystem::path file = dir / "settings.cfg";
  // Starts with the defaults; volume is 100, which is why tests that set nothing still expect
  // "volume = 100".
  tf::Settings s;
};

// The key is matched without regard to case and written back in lower case with " = ". The two
// blanks before the comment survive, and so does the spelling of the msaa line, which was not
// named.
TEST_F(SaveSettings, RewritesTheKeysLineAndKeepsItsComment) {
  EXPECT_EQ(save("# top\r\nVolume=70  # mine\r\nmsaa = 4\r\n", {"volume"}),
            "# top\r\nvolume = 100  # mine\r\nmsaa = 4\r\n");
}

// Files of other editors: every setting is read, and a save rewrites only
// the named key, with the file's own line end and byte-order mark.
TEST_F(SaveSettings, CrOnlyLineEndsAndAByteOrderMarkLoseNothing) {
  struct Case {
    const char* name;
    std::string before, after;
  };
  // The BOM and LF case has no end after its last line, and the save adds one. The hex escapes may
  // touch the text only because "v" is no hex digit; a key starting with a to f would be read as
  // part of the escape.
  const Case cases[] = {
      {"CR only", "volume=60\rmsaa=4\rfullscreen=yes\r", "volume = 100\rmsaa=4\rfullscreen=yes\r"},
      {"BOM and CR LF", "\xEF\xBB\xBFvolume=60\r\nmsaa=4\r\nfullscreen=yes\r\n",
       "\xEF\xBB\xBFvolume = 100\r\nmsaa=4\r\nfullscreen=yes\r\n"},
      {"BOM and LF", "\xEF\xBB\xBFvolume=60\nmsaa=4\nfullscreen=yes",
       "\xEF\xBB\xBFvolume = 100\nmsaa=4\nfullscreen=yes\n"},
      {"BOM and CR", "\xEF\xBB\xBFvolume=60\rmsaa=4\rfullscreen=yes\r",
       "\xEF\xBB\xBFvolume = 100\rmsaa=4\rfullscreen=yes\r"},
  };
  for (const Case& c : cases) {
    write_file(file, c.before);
    // Fresh for each case, so a value loaded by the case before cannot hide a key that was not
    // read.
    tf::Settings loaded;
    std::filesystem::path path;
    EXPECT_TRUE(tf::load_settings(loaded, path, dir.path(), error)) << c.name << ": " << error;
    EXPECT_EQ(loaded.volume, 60) << c.name;
    EXPECT_EQ(loaded.msaa, 4) << c.name;
    EXPECT_TRUE(loaded.fullscreen) << c.name;
    loaded.volume = 100;
    ASSERT_TRUE(tf::save_settings(loaded, file, {"volume"}, error)) << c.name << ": " << error;
    EXPECT_EQ(read_file(file), c.after) << c.name;
    // The listing shows that the save left no second file beside settings.cfg.
    EXPECT_EQ(folder_entries(dir.path()), Names{"settings.cfg"}) << c.name;
  }
}

// Both msaa lines get the new value, so it does not matter which of them a reader takes. The
// indented "MSAA=0" also loses its indent.
TEST_F(SaveSettings, RewritesEveryLineOfADuplicatedKey) {
  s.msaa = 8;
  EXPECT_EQ(save("msaa = 2\nvolume = 5\n  MSAA=0\n", {"msaa"}), "msaa = 8\nvolume = 5\nmsaa = 8\n");
}

TEST_F(SaveSettings, AppendsAMissingKey) {
  s.start = "2-3";
  EXPECT_EQ(save("volume = 100\r\n", {"start"}), "volume = 100\r\nstart = 2-3\r\n");
}

TEST_F(SaveSettings, LeavesCommentsBlanksAndOtherLinesAlone) {
  // "# volume = 1" is a comment, "volume" alone holds no "=", and "volumes" is another key.
  EXPECT_EQ(save("# volume = 1\n\nvolume\nvolumes = 2\n", {"volume"}),
            "# volume = 1\n\nvolume\nvolumes = 2\nvolume = 100\n");
}

// The words for a switch depend on its key: yes and no for fullscreen and invert_look, on and off
// for mouse and fps_counter. A name without a value, here pad_c_up and the unknown nonsense, is
// still written, as "name = " with nothing after it. An empty file gives no line end to copy, so
// CR LF is used.
TEST_F(SaveSettings, WritesEachKindOfValueAsTheFileDoes) {
  s.fullscreen = true;
  s.mouse = false;
  s.gpu = "gtx 1080";
  s.bindings["key_a"] = "q, left shift";
  EXPECT_EQ(save("", {"fullscreen", "mouse", "invert_look", "fps_counter", "gpu", "key_a", "pad_c_up", "nonsense"}),
            "fullscreen = yes\r\nmouse = off\r\ninvert_look = no\r\nfps_counter = off\r\ngpu = gtx 1080\r\n"
            "key_a = q, left shift\r\npad_c_up = \r\nnonsense = \r\n");
}

TEST_F(SaveSettings, KeepsTheFilesLineEnds) {
  struct Case {
    const char* name;
    std::string before, after;
  };
  // One line end is chosen for the whole file. In the second case the line "a = 1" was not named,
  // yet its LF becomes CR LF.
  const Case cases[] = {
      {"LF stays LF", "a = 1\nvolume = 1\n", "a = 1\nvolume = 100\n"},
      {"one CR LF makes all CR LF", "a = 1\nb = 2\r\nvolume = 1\n", "a = 1\r\nb = 2\r\nvolume = 100\r\n"},
      {"no line end at all", "volume = 1", "volume = 100\r\n"},
      {"LF file without a last line end", "a = 1\nvolume = 1", "a = 1\nvolume = 100\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(save(c.before, {"volume"}), c.after) << c.name;
}

// Every key listed here is rewritten with its default, so a default or a spelling that differs
// from the default file fails the comparison. A key the file lacks would be appended and fail it
// too.
TEST_F(SaveSettings, SavingTheDefaultsIntoTheDefaultFileChangesNothing) {
  Names all;
  for (const char* k : {"volume", "fullscreen", "msaa", "resolution", "aspect", "framerate", "sticks", "invert_look",
                        "api", "fps_counter", "gpu", "pad_stick", "pad_c_stick", "turn_sensitivity", "look_sensitivity",
                        "mouse", "mouse_sensitivity", "mouse_invert_y"})
    all.push_back(k);
  for (const tf::BindingRow& row : tf::default_bindings()) all.push_back(row.name);
  EXPECT_EQ(save(std::string(tftest::kDefaultSettingsCfg), all), tftest::kDefaultSettingsCfg);
}

TEST_F(SaveSettings, CreatesAMissingFile) {
  ASSERT_TRUE(tf::save_settings(s, file, {"volume"}, error)) << error;
  EXPECT_EQ(read_file(file), "volume = 100\r\n");
}

// The file does not exist when the save starts. The hook creates it just before the move, and the
// save must then give way to the other writer's text.
TEST_F(SaveSettings, FileCreatedMeanwhileByAnotherWriterIsNotReplaced) {
  FileFaults::get().before_move = [this] { write_file(file, "volume = 3\r\n"); };
  EXPECT_FALSE(tf::save_settings(s, file, {"volume"}, error, ops));
  EXPECT_EQ(error, file.string() + " appeared while it was being written; it was not replaced");
  EXPECT_EQ(read_file(file), "volume = 3\r\n");
  EXPECT_EQ(folder_entries(dir.path()), Names{"settings.cfg"});
}

TEST_F(SaveSettings, FailedMoveLeavesTheOldFileIntact) {
  write_file(file, "volume = 70\r\n");
  // EIO is error 5 on Linux, the number expected in the message.
  FileFaults::get().move = EIO;
  EXPECT_FALSE(tf::save_settings(s, file, {"volume"}, error, ops));
  EXPECT_EQ(error, "Could not replace " + file.string() + " (error 5)");
  EXPECT_EQ(read_file(file), "volume = 70\r\n");
  EXPECT_EQ(folder_entries(dir.path()), Names{"settings.cfg"});
}

// The block runs in a child process, so the fault is set in the child's memory and the parent goes
// on to inspect the folder. SIGKILL cannot be caught and runs no destructors, so nothing gets a
// chance to tidy up.
TEST_F(SaveSettings, CrashBetweenTheWriteAndTheMoveLeavesTheOldFileReadable) {
  write_file(file, "volume = 70\r\n");
  EXPECT_EXIT(
      {
        FileFaults::get().kill_before_move = true;
        std::string e;
        tf::save_settings(s, file, {"volume"}, e, ops);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(read_file(file), "volume = 70\r\n");
  tf::Settings loaded;
  std::filesystem::path path;
  ASSERT_TRUE(tf::load_settings(loaded, path, dir.path(), error)) << error;
  EXPECT_EQ(loaded.volume, 70);
}

TEST_F(SaveSettings, RefusesBeforeSettingsWereLoaded) {
  // An empty path is how save_settings recognises settings that were not loaded.
  EXPECT_FALSE(tf::save_settings(s, std::filesystem::path(), {"volume"}, error));
  EXPECT_EQ(error, "Settings were not loaded, so they cannot be saved.");
}

TEST_F(SaveSettings, UnreadableFileIsNotTouched) {
  // A directory in the file's place makes the read fail with EISDIR, error 21 on Linux.
  std::filesystem::create_directory(file);
  EXPECT_FALSE(tf::save_settings(s, file, {"volume"}, error));
  EXPECT_EQ(error, "Could not read " + file.string() + " (error 21); settings not saved");
  EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(SaveSettings, RefusesToGrowPastOneMebibyte) {
  // The text is 1048562 "#" and a line end, 1048563 bytes in all. The 12 bytes of the start line
  // bring it to 1048575, one below the limit.
  std::string full = std::string(1048576 - 14, '#') + "\n";  // room for 13 more bytes
  write_file(file, full);
  s.start = "1-1";  // "start = 1-1\n" is 12 bytes
  ASSERT_TRUE(tf::save_settings(s, file, {"start"}, error)) << error;
  EXPECT_EQ(std::filesystem::file_size(file), 1048576u - 1);

  // Replacing the start line keeps the size at 1048575; the volume line would make it 1048588,
  // above 1048576, so the whole save is refused.
  s.start = "off";  // "start = off\n" again, but now "volume = 100\n" is 13 more
  EXPECT_FALSE(tf::save_settings(s, file, {"start", "volume"}, error));
  EXPECT_EQ(error, file.string() + " would grow past 1 MB; settings not saved");
  EXPECT_EQ(std::filesystem::file_size(file), 1048576u - 1);
}

}  // namespace
