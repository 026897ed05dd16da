// The real program in child processes, where its exit status, its messages
// and the files it leaves are the behaviour.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "src/host/folder_lock.h"
#include "tests/startup/program_run.h"
#include "tests/settings/default_settings_cfg.h"
#include "tests/support/temp_folder.h"
#include "tools/rommaker/rom.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using tftest::read_file;
using tftest::run_program;
using tftest::TempFolder;

// The line the program prints once it has settled on its data folder. Tests use it to see which
// folder was chosen, and its absence to see that start-up ended earlier, so the wording and
// version must match the program's exactly.
std::string data_folder_line(const std::filesystem::path& folder) {
  return "[tf] Tumbleford: Recompiled (Norvale) 0.3.0, data folder " + folder.string() + "\n";
}

TEST(Program, FreshDataFolderGetsTheDefaultSettingsFile) {
  TempFolder dir;
  // Neither data nor nested exists yet, so the program has to create the parent folder as well.
  std::filesystem::path data = dir / "data" / "nested";
  // What follows the settings (ROM gate, runtime) decides the exit status.
  tftest::ProgramRun r = run_program({"--data", data.string()});
  // Compares the whole text, so a new setting or a changed default also needs a change to
  // kDefaultSettingsCfg.
  EXPECT_EQ(read_file(data / "settings.cfg"), tftest::kDefaultSettingsCfg);
  EXPECT_THAT(r.err, HasSubstr(data_folder_line(data)));
  EXPECT_THAT(r.err, HasSubstr("[tf] gpu setting: auto\n"));
}

TEST(Program, RejectedOverrideEndsWithItsMessageAndStatus1) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<tftest::EnvChange> env;
    std::string message;
  };
  // The same check applies to each source of an override: --set, --volume and the environment. An
  // unknown key and a missing '=' have messages of their own.
  const Case cases[] = {
      {"--set", {"--set", "volume=101"}, {}, "Bad value for setting \"volume\": 101"},
      {"--volume", {"--volume", "loud"}, {}, "Bad value for setting \"volume\": loud"},
      {"TF_STICKS", {}, {{"TF_STICKS", "three"}}, "Bad value for setting \"sticks\": three"},
      {"unknown key", {"--set", "colour=red"}, {}, "Unknown setting: colour"},
      {"no =", {"--set", "fullscreen"}, {}, "Setting needs the form key=value: fullscreen"},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    std::vector<std::string> args{"--data", dir.path().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    tftest::ProgramRun r = run_program(args, c.env);
    EXPECT_EQ(r.status, 1) << c.name;
    // Status 1 alone would not prove the cause, since other fatal ends, such as a missing display,
    // give it too.
    EXPECT_THAT(r.err, HasSubstr(c.message + "\n")) << c.name;
  }
}

TEST(Program, LauncherStartWritesTheLogsAndKeepsThePreviousOne) {
  TempFolder dir;
  // MARROWGATE sends the output to log files, and MARROWGATE_DATA says which folder they go to.
  std::vector<tftest::EnvChange> launcher{{"MARROWGATE", "1"}, {"MARROWGATE_DATA", dir.path().string()}};
  // The rejected volume gives the first run a known early end and a message that can be recognised
  // in its log.
  tftest::ProgramRun first = run_program({"--set", "volume=101"}, launcher);
  EXPECT_EQ(first.status, 1);
  // Both streams must stay empty, because the messages go to the log instead.
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(first.out, "");
  std::string first_log = read_file(dir / "logs" / "tumbleford.log");
  EXPECT_THAT(first_log, HasSubstr(data_folder_line(dir.path())));
  EXPECT_THAT(first_log, HasSubstr("Bad value for setting \"volume\": 101\n"));

  tftest::ProgramRun second = run_program({"--set", "gpu=GTX 1080"}, launcher);
  // The second start must move the old log aside before it opens its own; the comparison with
  // first_log shows that nothing was lost or added on the way.
  EXPECT_EQ(read_file(dir / "logs" / "tumbleford.prev.log"), first_log);
  EXPECT_THAT(read_file(dir / "logs" / "tumbleford.log"), HasSubstr("[tf] gpu setting: gtx 1080\n"));
}

TEST(Program, DataFolderFromTheOptionTheLauncherOrBesideTheProgram) {
  TempFolder dir;
  // A copy of the program, so that its own userdata folder lands here.
  std::filesystem::path program = dir / "tumbleford";
  // copy_file keeps the permission bits, so the copy can be executed.
  std::filesystem::copy_file(tftest::built_program(), program);
  std::string launcher = (dir / "launcher").string(), mine = (dir / "mine").string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<tftest::EnvChange> env;
    std::filesystem::path folder;
  };
  // The second case falls back to userdata beside the copied program. The last two show that both
  // forms of --data win while the launcher's variable is set.
  const Case cases[] = {
      {"launcher's folder", {}, {{"MARROWGATE_DATA", launcher}}, launcher},
      {"empty launcher folder is ignored", {}, {{"MARROWGATE_DATA", ""}}, dir / "userdata"},
      {"--data beats the launcher", {"--data", mine}, {{"MARROWGATE_DATA", launcher}}, mine},
      {"--data= beats the launcher", {"--data=" + mine}, {{"MARROWGATE_DATA", launcher}}, mine},
  };
  for (const Case& c : cases) {
    tftest::ProgramRun r = run_program(c.args, c.env, program);
    EXPECT_THAT(r.err, HasSubstr(data_folder_line(c.folder))) << c.name;
    EXPECT_TRUE(std::filesystem::is_regular_file(c.folder / "settings.cfg")) << c.name;
  }
}

TEST(Program, DataFolderThatCannotBeCreatedIsFatal) {
  TempFolder dir;
  tftest::write_file(dir / "file", "");
  // The parent is a regular file, so creating the folder fails even for root, which a folder with
  // restricted permissions would not ensure.
  std::filesystem::path data = dir / "file" / "data";
  std::string message = "Could not create the data folder: " + data.string() + "\n";

  tftest::ProgramRun box = run_program({"--data", data.string()});
  EXPECT_EQ(box.status, 1);
  EXPECT_THAT(box.err, HasSubstr(message));

  // The message arrives on standard error even under the launcher: the logs belong inside the data
  // folder, and there is none.
  tftest::ProgramRun launcher = run_program({"--data", data.string()}, {{"MARROWGATE", "1"}});
  EXPECT_EQ(launcher.status, 1);
  // A fatal error still ends through exit(), whose notice comes last.
  EXPECT_EQ(launcher.err, message + "[tf] process exiting through exit()\n");

  // Prepare mode: the launcher reads standard output.
  tftest::ProgramRun prepare = run_program({"--prepare", "--data", data.string()}, {{"MARROWGATE", "1"}});
  EXPECT_EQ(prepare.status, 1);
  EXPECT_EQ(prepare.out, message);
  // Even the exit notice must be missing here, unlike in the launcher run above.
  EXPECT_EQ(prepare.err, "");
}

// Each copy writes the pak and the settings whole, so a second copy on the
// same folder would put back what the first saved.
TEST(Program, DataFolderInUseIsRefusedBeforeAnythingThereIsTouched) {
  TempFolder dir;
  std::filesystem::path data = dir / "data";
  std::filesystem::create_directory(data);
  host::FolderLock running;  // stands for the first copy
  // take() returns 0 on success. The lock is held by the test process itself, so every program
  // started below meets a folder in use until release().
  ASSERT_EQ(running.take(data), 0);
  const std::string message = "The data folder " + data.string() +
                              " is in use by another copy of Tumbleford: Recompiled (Norvale). Close that copy and "
                              "try again.\n";
  const std::string data_arg = "--data=" + data.string();

  tftest::ProgramRun plain = run_program({data_arg});
  EXPECT_EQ(plain.status, 1);
  EXPECT_THAT(plain.err, HasSubstr(message));
  // The data folder line must not appear, so the refusal comes before the program reports the
  // folder as its own.
  EXPECT_THAT(plain.err, Not(HasSubstr("[tf] Tumbleford")));

  tftest::ProgramRun launcher = run_program({data_arg}, {{"MARROWGATE", "1"}});
  EXPECT_EQ(launcher.status, 1);
  EXPECT_EQ(launcher.err, message + "[tf] process exiting through exit()\n");

  tftest::ProgramRun prepare = run_program({"--prepare", data_arg}, {{"MARROWGATE", "1"}});
  EXPECT_EQ(prepare.status, 1);
  EXPECT_EQ(prepare.out, message);

  // Also through another path to the same folder.
  std::filesystem::create_directory_symlink(data, dir / "link");
  // The link has another path but leads to the same folder, so comparing path texts would not be
  // enough to detect the conflict.
  EXPECT_EQ(run_program({"--data", (dir / "link").string()}).status, 1);
  // The test's own lock is still held here, so an empty folder also shows that the lock leaves no
  // file in it.
  EXPECT_TRUE(tftest::folder_entries(data).empty()) << "no log, no settings, no pak folders";

  // The kernel drops the lock of an ended (or killed) holder: nothing stale
  // is left that blocks the next start.
  running.release();
  // The same arguments that were refused now get through to the data folder line and the settings
  // file.
  tftest::ProgramRun next = run_program({data_arg});
  EXPECT_THAT(next.err, HasSubstr(data_folder_line(data)));
  EXPECT_TRUE(std::filesystem::is_regular_file(data / "settings.cfg"));
}

// No display reachable: SDL would fall back to a driver that draws nowhere,
// whichever API the renderer is to use.
TEST(Program, NoDisplayEndsWithTheWindowFailureForEveryApi) {
  TempFolder dir;
  std::filesystem::path rom = dir / "rom.z64";
  ASSERT_TRUE(rommaker::write_file(rom, rommaker::make_rom({})));
  // Each API gets a fresh data folder. run_program already removes both display variables but sets
  // SDL's dummy video driver, with which a window could be made without a display; the nullopt
  // takes that driver away again.
  for (const char* api : {"auto", "vulkan", "d3d12"}) {
    TempFolder data;
    tftest::ProgramRun r =
        run_program({"--rom", rom.string(), "--data", data.path().string(), "--set", std::string("api=") + api},
                    {{"SDL_VIDEODRIVER", std::nullopt}});
    EXPECT_EQ(r.status, 1) << api << "\n" << r.err;
    // The leading line break requires the message to start a line of its own.
    EXPECT_THAT(r.err, HasSubstr("\nFailed to create window: no display could be opened.\n")) << api;
  }
}

TEST(Program, PrepareModeWritesNoSettingsAndNoLog) {
  TempFolder dir;
  tftest::ProgramRun r = run_program({"--prepare", "--data", dir.path().string()}, {{"MARROWGATE", "1"}});
  // The program's own notices begin with "[tf] ", so this also rules out the data folder line and
  // the exit notice. The exit status is left open, as no ROM is given.
  EXPECT_THAT(r.err, Not(HasSubstr("[tf] ")));
  EXPECT_FALSE(std::filesystem::exists(dir / "settings.cfg"));
  EXPECT_FALSE(std::filesystem::exists(dir / "logs"));
}

}  // namespace
