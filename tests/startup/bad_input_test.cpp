// The real program given what is no ROM, no settings file or no log folder,
// and what killed runs left behind: each ends or starts as it should, says
// why, and leaves the files as they were (or tidier).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "build_config.h"
#include "src/host/temp_names.h"
#include "tests/startup/program_run.h"
#include "tests/support/temp_folder.h"

namespace {

using testing::HasSubstr;
using tftest::folder_entries;
using tftest::run_program;
using tftest::TempFolder;
using Names = std::vector<std::string>;

// The id of a process that has ended (and was reaped).
int ended_process_id() {
  // Runs the program as a separate process on prepared folders and judges it by its exit status,
  // its printed lines and the files it leaves. Each test first puts a bad file, folder or leftover
  // in place, then calls run_program, which returns the status and the captured output. The runs
  // end by themselves because the input is refused: status 3 where the ROM is missing or wrong,
  // status 1 for a bad setting on the command line. Leftovers are told apart by the process id in
  // their names, so the tests need one id that has ended and one that is alive.
  pid_t pid = fork();
  // _exit leaves at once, so the child neither runs the test program's exit handlers nor flushes a
  // second copy of its buffered output.
  if (pid == 0) _exit(0);
  int status;
  // Until it is waited for, an ended child stays as a zombie whose id still exists, and its files
  // could pass for those of a live run.
  waitpid(pid, &status, 0);
  return static_cast<int>(pid);
}

TEST(BadInput, RomPathsThatAreNoRomEndAtTheGateWithoutReadingThem) {
  const std::string wrong_rom =
      std::string("Wrong ROM. This program needs Tumbleford (Norvale), SHA-1 ") + tf::build::kRomSha1 + ".";
  struct Case {
    const char* name;
    std::function<std::filesystem::path(const std::filesystem::path&)> make;
    std::string message;   // a normal start's, after the path where it ends with ": "
    std::string prepared;  // prepare mode's line
  };
  const Case cases[] = {
      {"folder",
       [](const std::filesystem::path& d) {
         std::filesystem::create_directory(d / "rom.z64");
         return d / "rom.z64";
       },
       "Could not open the ROM file: ",
       "wrong-input game Could not open that file. Is it still there, and not in use?"},
      {"FIFO",
       [](const std::filesystem::path& d) {
         // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so
         // a start that simply opened it would hang.
         mkfifo((d / "rom.z64").c_str(), 0600);
         return d / "rom.z64";
       },
       "Could not open the ROM file: ",
       "wrong-input game Could not open that file. Is it still there, and not in use?"},
      {"/dev/zero", [](const std::filesystem::path&) { return std::filesystem::path("/dev/zero"); },
       "Could not open the ROM file: ",
       "wrong-input game Could not open that file. Is it still there, and not in use?"},
      {"sparse 1 TiB",
       [](const std::filesystem::path& d) {
         tftest::write_file(d / "rom.z64", "");
         // Growing an empty file sets its size to 2^40 bytes without writing the data, so the
         // refusal has to come from the size; reading it through would take far too long.
         std::filesystem::resize_file(d / "rom.z64", uint64_t{1} << 40);
         return d / "rom.z64";
       },
       wrong_rom,
       "wrong-input game That file is bigger than 16 MB. Tumbleford is 16 MB (16777216 bytes): pick a full, "
       "unmodified ROM."},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    std::filesystem::path rom = c.make(dir.path());
    // Messages that end in ": " are followed by the path, which is known only once the case has
    // made its file. The wrong-ROM message ends in a full stop and is compared as it stands.
    std::string message = c.message.ends_with(": ") ? c.message + rom.string() : c.message;
    std::filesystem::path data = dir / "data";
    tftest::ProgramRun r = run_program({"--rom", rom.string(), "--data", data.string()});
    EXPECT_EQ(r.status, 3) << c.name << "\n" << r.err;
    EXPECT_THAT(r.err, HasSubstr("\n" + message + "\n")) << c.name;
    EXPECT_THAT(r.err, testing::EndsWith("\n[tf] process exiting through exit()\n")) << c.name;
    // The data folder is set up, settings file included, although the ROM is refused. Prepare mode
    // then runs on the same folder and must add nothing to it.
    EXPECT_EQ(folder_entries(data), Names({"mod_config", "mods", "saves", "settings.cfg"})) << c.name;

    tftest::ProgramRun p = run_program({"--prepare", "--rom", rom.string(), "--data", data.string()});
    EXPECT_EQ(p.status, 3) << c.name << "\n" << p.err;
    EXPECT_THAT(p.out, HasSubstr("\n" + c.prepared + "\n")) << c.name;
    EXPECT_EQ(folder_entries(data), Names({"mod_config", "mods", "saves", "settings.cfg"})) << c.name;
  }
}

TEST(BadInput, ASettingsFileThatIsNoFileGivesTheDefaultsAndStays) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    std::string why;
  };
  // The FIFO is refused for its type, while the folder fails with a system error: 21 is EISDIR on
  // Linux.
  const Case cases[] = {
      {"FIFO", [](const std::filesystem::path& p) { mkfifo(p.c_str(), 0600); }, ": it is not a regular file"},
      {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, " (error 21)"},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    std::filesystem::path cfg = dir / "settings.cfg";
    c.make(cfg);
    tftest::ProgramRun r = run_program({"--data", dir.path().string()});
    EXPECT_EQ(r.status, 3) << c.name << "\n" << r.err;  // no ROM: the gate ends it
    EXPECT_THAT(r.err, HasSubstr("\n[tf] Could not read " + cfg.string() + c.why +
                                 "; using the default settings, the file is kept\n"))
        << c.name;
    EXPECT_THAT(r.err, HasSubstr("\n[tf] gpu setting: auto\n")) << c.name;
    struct stat st;
    // lstat looks at the entry without opening it, so the check cannot block on the FIFO and would
    // notice if a regular file had taken its place.
    ASSERT_EQ(lstat(cfg.c_str(), &st), 0) << c.name;
    EXPECT_TRUE(c.name == std::string("FIFO") ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode)) << c.name;
  }
}

TEST(BadInput, ALogThatCannotBeOpenedLeavesTheMessagesOnStandardError) {
  TempFolder dir;
  // A plain file named logs makes any path below it fail with "Not a directory". The bad volume
  // then gives a later message, which shows that standard error still works after the failed log.
  tftest::write_file(dir / "logs", "a file where the log folder goes");
  tftest::ProgramRun r = run_program({"--data", dir.path().string(), "--set", "volume=101"}, {{"MARROWGATE", "1"}});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("[tf] could not open the log file " + (dir / "logs" / "tumbleford.log").string() +
                               " (Not a directory); messages stay on standard error\n"));
  EXPECT_THAT(r.err, HasSubstr("\nBad value for setting \"volume\": 101\n"));
  EXPECT_EQ(tftest::read_file(dir / "logs"), "a file where the log folder goes");
}

TEST(BadInput, TemporaryFilesOfEndedRunsAreRemovedAndALiveRunsStay) {
  TempFolder dir, temp;
  std::filesystem::create_directories(dir / "mod_config");
  // The test's own id serves as the live one, since this process outlasts the program it starts.
  const int dead = ended_process_id(), live = getpid();
  const Names kinds{"unzipped-rom",          "unzipped-rom.2",      "rom-copy", "setup.done", "a1B2c3",
                    "settings.cfg.123456.0", "controllerpak-nv.mpk"};
  // Names like ours that are not ours, and what any user may keep, stay.
  Names kept{"mod_config",
             "settings.cfg",
             "tumbleford.notes.tmp",
             ".note." + std::to_string(dead) + ".backup",
             "setup.done." + std::to_string(dead) + ".tmp",
             "tumbleford." + std::to_string(dead) + ".tmp"};
  // Starts at 2 because mod_config is a folder that exists already and settings.cfg is written
  // further down with its own text.
  for (size_t i = 2; i < kept.size(); i++) tftest::write_file(dir.path() / kept[i], "the user's");
  tftest::write_file(dir / "mod_config" / host::temp_file_name(dead, "Xy12Z9"), "{}");
  for (const std::string& kind : kinds) {
    // Each kind is written twice, differing only in the process id, so only the check for a living
    // process can decide which one goes.
    tftest::write_file(dir.path() / host::temp_file_name(dead, kind), "left by a killed run");
    tftest::write_file(dir.path() / host::temp_file_name(live, kind), "a running instance's");
    kept.push_back(host::temp_file_name(live, kind));
  }
  // In the temp folder only what prepare mode unpacks there is ours.
  const Names in_temp{host::temp_file_name(dead, "unzipped-rom"), host::temp_file_name(dead, "setup.done"),
                      ".note." + std::to_string(dead) + ".backup"};
  for (const std::string& name : in_temp) tftest::write_file(temp.path() / name, "in the temp folder");
  tftest::write_file(dir / "settings.cfg", "volume = 101\n");  // ends the start after the tidying
  std::sort(kept.begin(), kept.end());
  // TMPDIR points the program at the second folder, which keeps the real temp folder out of the
  // test.
  tftest::ProgramRun r = run_program({"--data", dir.path().string(), "--prepare"}, {{"TMPDIR", temp.path().string()}});
  // The 9 are the seven kinds with the ended id, the one in mod_config, and the unzipped ROM in
  // the temp folder.
  EXPECT_THAT(r.err, HasSubstr("[tf] removed 9 temporary files left by runs that were stopped\n"));
  Names after = folder_entries(dir.path());
  std::erase_if(after, [&](const std::string& n) { return n == "mods" || n == "saves"; });
  EXPECT_EQ(after, kept);
  EXPECT_EQ(folder_entries(dir / "mod_config"), Names({"mods.json"}));
  // setup.done with the ended id is removed from the data folder but stays here, where only the
  // unzipped ROM counts as the program's own.
  EXPECT_EQ(folder_entries(temp.path()), Names({in_temp[2], in_temp[1]}));
}

// What a killed run's marker writing leaves goes at the next normal start too.
TEST(BadInput, AKilledRunsMarkerFileGoesAtANormalStart) {
  TempFolder dir;
  const std::string left = host::temp_file_name(ended_process_id(), "setup.done");
  tftest::write_file(dir.path() / left, "x");
  tftest::ProgramRun r = run_program({"--data", dir.path().string()});
  // With no ROM given the start still ends at the gate, so the removal has to come before it.
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_THAT(r.err, HasSubstr("[tf] removed 1 temporary files left by runs that were stopped\n"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / left));
}

}  // namespace
