/*
 * Checks how the start options are formed from the command line and the environment, and which
 * data folder follows from them. Each command line goes through tftest::Argv into
 * tf::read_start_options, whose result is compared field by field; the folder choice and the
 * splitting of option values are also tested directly. The fixture clears the environment
 * variables involved around each of its tests, because they belong to the whole process.
 */
#include <stdlib.h>

#include <gtest/gtest.h>

#include "tests/startup/argv.h"
#include "src/startup/startup.h"

namespace {

using Strings = std::vector<std::string>;

class StartOptions : public ::testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  static void clear() {
    // A value exported in the shell, or set by an earlier test, would otherwise add overrides or
    // change the folder choice.
    for (const char* v : {"TF_VOLUME", "TF_STICKS", "MARROWGATE_DATA"}) unsetenv(v);
  }
};

TEST_F(StartOptions, CommandLine) {
  struct Case {
    const char* name;
    Strings args;
    std::string rom, data;
    bool prepare;
    Strings overrides;
  };
  // --volume 40 is rewritten to "volume=40", while the text after --set is kept as typed, spaces
  // and capitals included. An option that lacks its argument leaves its field empty and is no
  // error.
  const Case cases[] = {
      {"rom with its argument", {"--rom", "a b.z64"}, "a b.z64", "", false, {}},
      {"rom= form", {"--rom=x=y.zip"}, "x=y.zip", "", false, {}},
      {"rom= with nothing after it", {"--rom="}, "", "", false, {}},
      {"rom as the last argument", {"--prepare", "--rom"}, "", "", true, {}},
      {"a later rom wins", {"--rom", "a", "--rom=b"}, "b", "", false, {}},
      {"data both forms", {"--data", "d1", "--data=d2"}, "", "d2", false, {}},
      {"data as the last argument", {"--data"}, "", "", false, {}},
      {"volume and set keep their order",
       {"--set", "msaa=4", "--volume", "40", "--set", "Volume = 5"},
       "",
       "",
       false,
       {"msaa=4", "volume=40", "Volume = 5"}},
      {"set as the last argument", {"--set"}, "", "", false, {}},
      {"volume as the last argument", {"--volume"}, "", "", false, {}},
      {"other arguments are ignored", {"--fullscreen", "rom.z64", "-rom", "--prepared"}, "", "", false, {}},
      {"an option's argument is never an option", {"--set", "--prepare"}, "", "", false, {"--prepare"}},
  };
  for (const Case& c : cases) {
    tftest::Argv a(c.args);
    tf::StartOptions o = tf::read_start_options(a.argc(), a.argv());
    EXPECT_EQ(o.rom_path.string(), c.rom) << c.name;
    EXPECT_EQ(o.data_folder_option.string(), c.data) << c.name;
    EXPECT_EQ(o.prepare, c.prepare) << c.name;
    EXPECT_EQ(o.overrides, c.overrides) << c.name;
  }
}

TEST_F(StartOptions, EnvironmentOverridesComeLast) {
  setenv("TF_STICKS", "n64", 1);
  setenv("TF_VOLUME", "70", 1);
  tftest::Argv a({"--volume", "40", "--set", "sticks=twin"});
  // The command line's volume=40 stays in the list and volume=70 follows it. The variables come as
  // volume, then sticks, although the test sets them the other way round.
  EXPECT_EQ(tf::read_start_options(a.argc(), a.argv()).overrides,
            (Strings{"volume=40", "sticks=twin", "volume=70", "sticks=n64"}));
}

TEST_F(StartOptions, DataFolderChoice) {
  struct Case {
    const char* name;
    const char* launcher;  // MARROWGATE_DATA, nullptr unset
    const char* option;
    const char* folder;
  };
  const Case cases[] = {
      {"option wins", "/launcher", "/mine", "/mine"},
      {"launcher's folder", "/launcher", "", "/launcher"},
      {"empty launcher folder is ignored", "", "", "/prog/userdata"},
      {"nothing given", nullptr, "", "/prog/userdata"},
  };
  for (const Case& c : cases) {
    // A null launcher must unset the variable: an empty value is a case of its own, although both
    // lead to /prog/userdata.
    if (c.launcher)
      setenv("MARROWGATE_DATA", c.launcher, 1);
    else
      unsetenv("MARROWGATE_DATA");
    tf::StartOptions o;
    o.data_folder_option = c.option;
    EXPECT_EQ(tf::choose_data_folder(o, "/prog").string(), c.folder) << c.name;
  }
}

TEST_F(StartOptions, OptionValueIsEverythingAfterTheFirstEquals) {
  tftest::Argv a({"--data=/a=b", "--data"});
  EXPECT_EQ(tf::option_value(a.argv(), 1), "/a=b");
  // Index 2 is the last argument and has no '=', so there is no value to take and the result is
  // empty.
  EXPECT_EQ(tf::option_value(a.argv(), 2), "");
}

TEST(ProgramFolder, IsTheFolderOfTheRunningProgram) {
  std::filesystem::path folder = tf::program_folder();
  EXPECT_TRUE(folder.is_absolute());
  // startup_test is the file name of this test's own executable, so renaming that build target
  // breaks this check.
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "startup_test"));
}

}  // namespace
