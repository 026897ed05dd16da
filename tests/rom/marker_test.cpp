// The launcher's marker files: classification of setup.done, moving it
// aside, writing it safely, and prepare mode's last step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "src/host/process.h"
#include "src/rom/setup_marker.h"
#include "tests/rom/rom_test_support.h"

namespace {

using namespace romtest;
using tf::MarkerClass;
using Strings = std::vector<std::string>;

// classify() goes through the fault-injecting file operations, so rules set in faults reach it,
// while put() is not handed them.
class Marker : public RomFolderTest {
 protected:
  MarkerClass classify() { return tf::classify_setup_done(data / "setup.done", faulty_file_ops()); }
  void put(const std::string& text) { tftest::write_file(data / "setup.done", text); }
  std::string temp_name() const { return marker_temp(); }
};

TEST_F(Marker, ClassesByTheFirst256Bytes) {
  // The 260 filler bytes and a line break put the game line at byte 261, past the 256 that count.
  // Since it does follow a line break, its position alone makes the file foreign.
  std::string late_game_line = std::string(260, '#') + "\ngame tumbleford.n64.nv.1.0\n";
  // 29 bytes of title line, 27 of game line and 244 of filler make 300, so the game line ends at
  // byte 56. The table keeps c_str() pointers into both strings, which must outlive it.
  std::string early_game_line = "Tumbleford: Recompiled 0.3.0\ngame tumbleford.n64.nv.1.0\n" + std::string(244, '#');
  struct Case {
    const char* name;
    const char* text;  // null: no file
    MarkerClass klass;
  };
  // A game line counts only after a line break: the last row has it as the very first line and is
  // foreign. Its release number may differ (1.1 is still this edition), but nv against wm decides
  // the edition.
  const Case cases[] = {
      {"no file", nullptr, MarkerClass::absent},
      {"this edition", kMarker, MarkerClass::this_edition},
      {"this edition with extra lines", "Tumbleford: Recompiled 0.4.1\ngame tumbleford.n64.nv.1.1\nmore\nlines\n",
       MarkerClass::this_edition},
      {"300 bytes, game line early", early_game_line.c_str(), MarkerClass::this_edition},
      {"300 bytes, game line after byte 256", late_game_line.c_str(), MarkerClass::foreign},
      {"other edition", "Tumbleford: Recompiled 0.3.0\ngame tumbleford.n64.wm.1.0\n",
       MarkerClass::other_edition_or_old},
      {"old marker", "Tumbleford: Recompiled 0.2.2\n", MarkerClass::other_edition_or_old},
      {"old marker with CR LF", "Tumbleford: Recompiled 0.2.2\r\n", MarkerClass::foreign},
      {"empty", "", MarkerClass::foreign},
      {"game line without its line break", "game tumbleford.n64.nv.1.0\n", MarkerClass::foreign},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(data / "setup.done");
    if (c.text) put(c.text);
    EXPECT_EQ(classify(), c.klass) << c.name;
  }
  // The counter is not reset between rows, so zero covers the whole table: a missing or foreign
  // marker is an answer, not a failure to retry.
  EXPECT_EQ(faults.pauses, 0);
}

TEST_F(Marker, AMarkerThatCannotBeReadNineTimesIsUnreadable) {
  put(kMarker);
  // Eight opens fail and the ninth works, with one pause after each failure.
  faults.open["setup.done"] = {EIO, 8};
  EXPECT_EQ(classify(), MarkerClass::this_edition);
  EXPECT_EQ(faults.pauses, 8);
  FileFaults::reset();
  // Nine failures use up the attempts. No pause follows the last one, so the count is 8 again,
  // starting from the zero that reset() restored.
  faults.open["setup.done"] = {EIO, 9};
  EXPECT_EQ(classify(), MarkerClass::unreadable);
  EXPECT_EQ(faults.pauses, 8);
}

TEST_F(Marker, WrittenThroughAFlushedTemporaryFileThatDoesNotStay) {
  put("old");
  tftest::write_file(data / "setup.last", "aside");
  ASSERT_TRUE(tf::write_setup_done(data, faulty_file_ops()));
  EXPECT_EQ(file("setup.done"), kMarker);
  EXPECT_EQ(tftest::folder_entries(data), Strings{"setup.done"});
  // Flushed before the move, the folder after it.
  EXPECT_THAT(faults.log, testing::IsSupersetOf({"sync " + temp_name(), "move " + temp_name() + " setup.done",
                                                 std::string("sync folder")}));
  // Gives the first matching log entry, or end() if there is none. The order checks compare
  // positions only; that the entries exist is established by the superset check above.
  auto at = [&](const std::string& line) { return std::find(faults.log.begin(), faults.log.end(), line); };
  EXPECT_LT(at("sync " + temp_name()), at("move " + temp_name() + " setup.done"));
  EXPECT_LT(at("move " + temp_name() + " setup.done"), at("sync folder"));
}

TEST_F(Marker, AFailedWriteNeitherReplacesTheMarkerNorLeavesTheTemporaryFile) {
  const std::pair<const char*, std::map<std::string, Fault> FileFaults::*> cases[] = {{"create", &FileFaults::create},
                                                                                      {"write", &FileFaults::write},
                                                                                      {"flush", &FileFaults::sync},
                                                                                      {"move", &FileFaults::move}};
  // rules selects the FileFaults map of the failing operation. A move is keyed by its target,
  // setup.done, the other operations by the temporary file's name; the count -1 keeps the fault in
  // force.
  for (const auto& [name, rules] : cases) {
    FileFaults::reset();
    put("old");
    tftest::write_file(data / "setup.last", "aside");
    (faults.*rules)[name == std::string("move") ? "setup.done" : marker_temp()] = {ENOSPC, -1};
    EXPECT_FALSE(tf::write_setup_done(data, faulty_file_ops())) << name;
    EXPECT_EQ(file("setup.done"), "old") << name;
    // setup.last survives as well: a successful write drops it, a failed one must not.
    EXPECT_EQ(tftest::folder_entries(data), (Strings{"setup.done", "setup.last"})) << name;
  }
}

TEST_F(Marker, MovedAsideItReplacesAnOlderSetupLast) {
  put(kMarker);
  tftest::write_file(data / "setup.last", "older");
  EXPECT_TRUE(tf::move_setup_done_aside(data));
  EXPECT_EQ(file("setup.last"), kMarker);
  EXPECT_FALSE(std::filesystem::exists(data / "setup.done"));
  EXPECT_FALSE(tf::move_setup_done_aside(data));
}

TEST_F(Marker, PrepareEndsWithThisEditionsMarkerKeptOrWritten) {
  struct Case {
    const char* name;
    const char* before;
    std::string after;
  };
  // The first row's marker has to come back byte for byte: a marker of this edition is kept, not
  // rewritten with the current text.
  const Case cases[] = {
      {"kept as it is", "Tumbleford: Recompiled 0.3.1\ngame tumbleford.n64.nv.1.0\n",
       "Tumbleford: Recompiled 0.3.1\ngame tumbleford.n64.nv.1.0\n"},
      {"other edition replaced", "Tumbleford: Recompiled 0.3.0\ngame tumbleford.n64.wm.1.0\n", kMarker},
      {"foreign replaced", "hello", kMarker},
      {"none written", nullptr, kMarker},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(data / "setup.done");
    if (c.before) put(c.before);
    testing::internal::CaptureStdout();
    EXPECT_EQ(tf::finish_setup_marker(data, "Already built"), 0) << c.name;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "progress 1.00 Already built\n") << c.name;
    EXPECT_EQ(file("setup.done"), c.after) << c.name;
  }
}

TEST_F(Marker, PrepareSaysWhenTheMarkerCannotBeWritten) {
  faults.write[marker_temp()] = {ENOSPC, -1};
  testing::internal::CaptureStdout();
  // The error line takes the place of the "progress 1.00" line, so the output does not report a
  // finished setup.
  EXPECT_EQ(tf::finish_setup_marker(data, "ROM checked and copied", faulty_file_ops()), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Could not write " + (data / "setup.done").string() + ". Is the disk full?\n");
}

}  // namespace
