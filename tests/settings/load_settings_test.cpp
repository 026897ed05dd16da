/*
 * Follows the way from a folder to a filled settings record: tf::load_settings reads settings.cfg
 * line by line over the defaults, or writes the default file when there is none. A false result
 * does not mean an unusable record. Good lines around a bad one stay applied, and a file that
 * cannot be read or created leaves the defaults. The file tests use real files in a temporary
 * folder of their own.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/settings/default_settings_cfg.h"
#include "src/settings/settings.h"
#include "src/settings/settings_file.h"
#include "tests/support/temp_folder.h"

namespace {

using tftest::read_file;
using tftest::TempFolder;
using tftest::write_file;

TEST(SettingsRecord, StartsWithTheDefaults) {
  tf::Settings s;
  EXPECT_EQ(s.volume, 100);
  EXPECT_FALSE(s.fullscreen);
  EXPECT_EQ(s.msaa, 2);
  EXPECT_EQ(s.resolution, "auto");
  EXPECT_EQ(s.aspect, "original");
  EXPECT_EQ(s.framerate, "original");
  EXPECT_EQ(s.sticks, "twin");
  EXPECT_FALSE(s.invert_look);
  EXPECT_EQ(s.api, "auto");
  EXPECT_EQ(s.gpu, "auto");
  EXPECT_EQ(s.start, "off");
  EXPECT_FALSE(s.fps_counter);
  EXPECT_EQ(s.pad_stick, "auto");
  EXPECT_EQ(s.pad_c_stick, "auto");
  EXPECT_TRUE(s.mouse);
  EXPECT_EQ(s.mouse_sensitivity, 50);
  EXPECT_FALSE(s.mouse_invert_y);
  EXPECT_EQ(s.turn_sensitivity, 100);
  EXPECT_EQ(s.look_sensitivity, 100);
  ASSERT_EQ(s.bindings.size(), 35u);
  EXPECT_EQ(s.bindings.at("key_z"), "z, space");
  EXPECT_EQ(s.bindings.at("pad_z"), "lefttrigger, righttrigger");
  EXPECT_EQ(s.bindings.at("pad_c_up"), "");
  EXPECT_EQ(s.bindings.at("mouse_middle"), "a");
  ASSERT_EQ(tf::default_bindings().size(), 35u);
  // The sizes match and each row is found with its value, so as long as no name repeats, the
  // record and the table hold the same names.
  for (const tf::BindingRow& row : tf::default_bindings()) EXPECT_EQ(s.bindings.at(row.name), row.value);
  // Lookups by name say nothing about order, so the two ends of the table are checked on their
  // own.
  EXPECT_STREQ(tf::default_bindings().front().name, "key_a");
  EXPECT_STREQ(tf::default_bindings().back().name, "mouse_middle");
}

// The expected text is a separate copy, so changing a default or a comment in the file means
// changing both.
TEST(SettingsRecord, DefaultFileTextIsExact) { EXPECT_EQ(tf::default_settings_text(), tftest::kDefaultSettingsCfg); }

TEST(LoadSettings, FreshFolderGetsTheDefaultFileWhichReadsBackAsTheDefaults) {
  TempFolder dir;
  tf::Settings s;
  std::filesystem::path file;
  std::string error;
  ASSERT_TRUE(tf::load_settings(s, file, dir.path(), error)) << error;
  EXPECT_EQ(file, dir / "settings.cfg");
  EXPECT_EQ(read_file(file), tftest::kDefaultSettingsCfg);
  // The listing also proves that no temporary file stays behind after the default file is written.
  EXPECT_EQ(tftest::folder_entries(dir.path()), std::vector<std::string>{"settings.cfg"});

  // This second load finds the file and takes the reading path, where the first one took the
  // creating path.
  tf::Settings again;
  ASSERT_TRUE(tf::load_settings(again, file, dir.path(), error)) << error;
  EXPECT_TRUE(again == tf::Settings());
  EXPECT_EQ(again.start, "off");
}

// volume and msaa are the values after loading; 100 and 2 are the defaults and show that the file
// left them alone.
struct FileCase {
  const char* name;
  std::string text;
  bool ok;
  std::string error;
  int32_t volume;
  int32_t msaa;
};

TEST(LoadSettings, AppliesEveryGoodLineAndReportsOnlyTheFirstBadOne) {
  // In the row with two bad lines msaa = 3 is refused, volume becomes 40, 400 is refused and
  // leaves 40, and msaa = 0 is stored; the error still names the first refusal. The line without
  // '=' is quoted with its comment cut off but its blanks kept, hence the spaces before "(in
  // settings.cfg)".
  const FileCase cases[] = {
      {"spacing and case", "Volume = 80\r\n", true, "", 80, 2},
      {"comment cut before the split", "volume=80  # quiet\n", true, "", 80, 2},
      {"LF file, comments and blanks", "# mine\n\n   \t\nmsaa = 4 # more\nvolume = 30", true, "", 30, 4},
      {"later line wins", "volume = 10\r\nvolume = 20\r\n", true, "", 20, 2},
      {"empty file", "", true, "", 100, 2},
      {"line without =", "volume = 10\n  just words  # note\nmsaa = 8\n", false,
       "Setting needs the form key=value:   just words   (in settings.cfg)", 10, 8},
      {"two bad lines", "msaa = 3\nvolume = 40\nvolume = 400\nmsaa = 0\n", false,
       "Bad value for setting \"msaa\": 3 (in settings.cfg)", 40, 0},
      {"unknown key", "colour = red\nvolume = 5\n", false, "Unknown setting: colour (in settings.cfg)", 5, 2},
  };
  for (const FileCase& c : cases) {
    TempFolder dir;
    write_file(dir / "settings.cfg", c.text);
    tf::Settings s;
    std::filesystem::path file;
    std::string error;
    EXPECT_EQ(tf::load_settings(s, file, dir.path(), error), c.ok) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(s.volume, c.volume) << c.name;
    EXPECT_EQ(s.msaa, c.msaa) << c.name;
    EXPECT_EQ(read_file(dir / "settings.cfg"), c.text) << c.name << ": reading never writes";
  }
}

TEST(LoadSettings, UnreadableFileKeepsTheDefaultsAndTheFile) {
  TempFolder dir;
  // A folder under the file's name exists but cannot be read as a file, which gives error 21
  // (EISDIR) on Linux. Unlike taking away read permission, this also works when the tests run as
  // root.
  std::filesystem::create_directory(dir / "settings.cfg");
  tf::Settings s;
  std::filesystem::path file;
  std::string error;
  EXPECT_FALSE(tf::load_settings(s, file, dir.path(), error));
  EXPECT_EQ(error, "Could not read " + (dir / "settings.cfg").string() +
                       " (error 21); using the default settings, the file is kept");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "settings.cfg"));
  EXPECT_TRUE(s == tf::Settings());
}

TEST(LoadSettings, FileOverOneMebibyteIsUnreadable) {
  TempFolder dir;
  // The filler is one long comment, so only the size can make the load fail. The good first line
  // must not be applied either: volume stays 100.
  std::string big = "volume = 5\n" + std::string(1048576, '#');
  write_file(dir / "settings.cfg", big);
  tf::Settings s;
  std::filesystem::path file;
  std::string error;
  EXPECT_FALSE(tf::load_settings(s, file, dir.path(), error));
  EXPECT_EQ(error, "Could not read " + file.string() + " (error 27); using the default settings, the file is kept");
  EXPECT_EQ(s.volume, 100);
  EXPECT_EQ(std::filesystem::file_size(file), big.size());

  // Exactly the limit still reads.
  write_file(file, "volume = 5\n" + std::string(1048576 - 11, '#'));
  // "volume = 5\n" is 11 bytes long, so the file just written has exactly 1048576 bytes.
  EXPECT_TRUE(tf::load_settings(s, file, dir.path(), error)) << error;
  EXPECT_EQ(s.volume, 5);
}

TEST(LoadSettings, MissingFileThatCannotBeCreatedGivesTheWritersMessage) {
  TempFolder dir;
  std::filesystem::path gone = dir / "no such folder";
  tf::Settings s;
  std::filesystem::path file;
  std::string error;
  EXPECT_FALSE(tf::load_settings(s, file, gone, error));
  // The middle of the temporary name holds the process id and a tick, which differ from run to
  // run, so only the start and the end of the message are compared. Error 2 is ENOENT, for the
  // folder that does not exist.
  EXPECT_TRUE(error.starts_with("Could not create " + (gone / "tumbleford.").string())) << error;
  EXPECT_TRUE(error.ends_with(".tmp (error 2); using the default settings")) << error;
  EXPECT_TRUE(s == tf::Settings());
}

}  // namespace
