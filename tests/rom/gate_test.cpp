// The ROM gate of a normal start, against a recording runtime (and once the
// real one) and a file layer with faults.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "build_config.h"
#include "src/host/process.h"
#include "src/rom/rom_gate.h"
#include "tests/rom/rom_test_support.h"
#include "lib/runtime/instance.h"

namespace {

using namespace romtest;
using rommaker::ByteOrder;
using rommaker::to_byte_order;
using Strings = std::vector<std::string>;

// Runs the gate on the recording runtime and the faulty file layer. Each run catches standard
// error afresh in err, so a test can compare the warnings of one run exactly.
class Gate : public RomFolderTest {
 protected:
  tf::RomGateResult gate(const std::filesystem::path& rom) {
    testing::internal::CaptureStderr();
    tf::RomGateResult r = tf::run_rom_gate(data, rom, recording_runtime(), faulty_file_ops());
    err = testing::internal::GetCapturedStderr();
    return r;
  }
  std::string unreadable_copy() const {
    return "Could not read the ROM copy in " + data.string() + ". Is another program using it? Try again.";
  }
  std::string err;
};

// The call list has no select and the log no line for the given file, so the kept copy alone
// settled the start.
TEST_F(Gate, AValidKeptCopyPassesWithoutLookingAtTheGivenRom) {
  rommaker::write_file(kept(), good_rom());
  std::filesystem::path other = write("other.z64", rom_with("Other", "NOTH"));
  tf::RomGateResult r = gate(other);
  EXPECT_EQ(r.status, 0) << r.message;
  EXPECT_EQ(runtime.calls, (Strings{"refresh", "valid"}));
  EXPECT_FALSE(faults.touched("other.z64"));
  EXPECT_EQ(err, "");
}

TEST_F(Gate, ADamagedKeptCopyIsDeletedAndReplacedByTheGivenRom) {
  // One byte more than the good ROM: the beginning is right, so only a check of the whole file
  // tells that the copy is damaged.
  std::vector<uint8_t> longer = good_rom();
  longer.push_back(0);
  rommaker::write_file(kept(), longer);
  tf::RomGateResult r = gate(write("given.z64", good_rom()));
  EXPECT_EQ(r.status, 0) << r.message;
  EXPECT_THAT(faults.log, testing::Contains("remove tumbleford.n64.nv.1.0.z64"));
  EXPECT_FALSE(runtime.kept_copy_at_select);
  EXPECT_TRUE(holds(kept(), good_rom()));
  // The second refresh and valid come after the select, since keeping a file does not by itself
  // make the recorded state valid.
  EXPECT_EQ(runtime.calls, (Strings{"refresh", "valid", "select given.z64", "refresh", "valid"}));
}

// With no marker to put aside there is nothing to warn about, and the run must leave no file
// behind in the data folder.
TEST_F(Gate, AMissingRomWithoutAMarkerGivesOnlyRomNotFound) {
  tf::RomGateResult r = gate({});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.message, "ROM not found. Put \"Tumbleford (Norvale).z64\" beside the program or pass --rom <path>.");
  EXPECT_EQ(err, "");
  EXPECT_TRUE(tftest::folder_entries(data).empty());
}

TEST_F(Gate, ThisEditionsMarkerIsMovedAsideAndWrittenAnewOnceTheCopyIsKept) {
  tftest::write_file(data / "setup.done", "Tumbleford: Recompiled 0.3.0\ngame tumbleford.n64.nv.1.0\nold\n");
  std::filesystem::path given = write("given.z64", good_rom());
  // Without a ROM the marker stays aside: the launcher must not start the game.
  EXPECT_EQ(gate({}).status, 3);
  EXPECT_FALSE(std::filesystem::exists(data / "setup.done"));
  EXPECT_TRUE(std::filesystem::exists(data / "setup.last"));

  // The first run took the marker away, so it is put back. The setup.last from that run is still
  // there, so this run starts with both files and must end with only a fresh setup.done.
  tftest::write_file(data / "setup.done", "Tumbleford: Recompiled 0.3.0\ngame tumbleford.n64.nv.1.0\nold\n");
  tf::RomGateResult r = gate(given);
  EXPECT_EQ(r.status, 0) << r.message;
  EXPECT_EQ(file("setup.done"), kMarker);
  EXPECT_FALSE(std::filesystem::exists(data / "setup.last"));
}

TEST_F(Gate, OnlyThisEditionsMarkerComesBackAfterTheSetup) {
  struct Case {
    const char* name;
    std::string marker;
    bool stays;
  };
  const Case cases[] = {
      {"foreign marker: deleted, not written again", "someone else's", false},
      {"other edition: left alone", "Tumbleford: Recompiled 0.3.0\ngame tumbleford.n64.wm.1.0\n", true},
      {"old marker: left alone", "Tumbleford: Recompiled 0.2.2\n", true},
  };
  std::filesystem::path given = write("given.z64", good_rom());
  for (const Case& c : cases) {
    // The case before left a valid copy, which would let the gate pass at once without going
    // through the set-up again.
    std::filesystem::remove(kept());
    tftest::write_file(data / "setup.done", c.marker);
    tf::RomGateResult r = gate(given);
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.message;
    EXPECT_EQ(std::filesystem::exists(data / "setup.done"), c.stays) << c.name;
    if (c.stays) {
      // The whole text is compared, so a marker that was deleted and written anew with other
      // content would not count as left alone.
      EXPECT_EQ(file("setup.done"), c.marker) << c.name;
    }
  }
}

TEST_F(Gate, AMarkerThatCannotBeRemovedOnlyWarns) {
  std::string warning =
      "[tf] could not remove " + (data / "setup.done").string() + ": the launcher may still count the game as set up\n";
  tftest::write_file(data / "setup.done", kMarker);
  // Move faults go by the target's name, so this rule stops setup.done from being moved to
  // setup.last. The status 3 that follows comes from the missing ROM, not from the marker.
  faults.move["setup.last"] = {EACCES, -1};
  EXPECT_EQ(gate({}).status, 3);
  EXPECT_EQ(err, warning);

  // A foreign marker is deleted, not moved, so the fault that matters here is the one for remove.
  // With a good ROM given, the run still ends with 0 and the same warning.
  tftest::write_file(data / "setup.done", "foreign");
  faults.remove["setup.done"] = {EACCES, -1};
  tf::RomGateResult r = gate(write("given.z64", good_rom()));
  EXPECT_EQ(r.status, 0) << r.message;
  EXPECT_EQ(err, warning);
}

TEST_F(Gate, AKeptCopyThatCannotBeReadEndsTheStartWithStatus5) {
  // Right bytes, yet the runtime does not take them, even when asked again.
  rommaker::write_file(kept(), good_rom());
  // Refresh now answers no whatever the file holds. The gate asks twice and then gives up; no
  // select appears in the calls, although a good ROM was given.
  runtime.never_valid = true;
  tf::RomGateResult r = gate(write("given.z64", good_rom()));
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.message, unreadable_copy());
  EXPECT_EQ(runtime.calls, (Strings{"refresh", "valid", "refresh", "valid"}));

  // Reads that keep failing for 2 seconds (the runtime cannot read it either).
  runtime.calls.clear();
  // The rule fits the kept copy, whose name begins with tumbleford, and not given.z64, so only
  // reads of the copy fail.
  faults.read["tumbleford"] = {EIO, -1};
  r = gate(write("given.z64", good_rom()));
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.message, unreadable_copy());
  // The faults are not reset between the two runs, so 8 is the total of both. The fake pause only
  // counts, so the test does not wait.
  EXPECT_EQ(faults.pauses, 8);
  // A copy that cannot be read has not been shown to be damaged, so unlike a damaged one it must
  // not be deleted.
  EXPECT_TRUE(std::filesystem::exists(kept()));
}

TEST_F(Gate, WrongRomsEndWithStatus3AndSayWhy) {
  std::vector<uint8_t> other = rom_with("Tumbleford", "KRGW");
  std::filesystem::path given = write("given.z64", good_rom());
  std::filesystem::path westmoor = write("westmoor.z64", other);
  std::filesystem::path westmoor_zip = zip("westmoor.zip", {{"w.v64", to_byte_order(other, ByteOrder::v64)}});
  std::filesystem::path no_rom_zip = zip("none.zip", {{"readme.txt", {'h', 'i'}}});
  std::string wrong_rom =
      std::string("Wrong ROM. This program needs Tumbleford (Norvale), SHA-1 ") + tf::build::kRomSha1 + ".";
  struct Case {
    const char* name;
    std::filesystem::path rom;
    // A number from 0 up is returned whatever the file holds, which lets the good ROM stand in for
    // each failure; -1 lets the recorder judge the file itself.
    int select_result;
    std::string message;
  };
  // The recorder would answer 5 for the other edition's bytes too, the same as the forced row with
  // the good ROM. The messages differ all the same, so the gate cannot be going by the result code
  // alone.
  const Case cases[] = {
      {"cannot be read", given, 1, "Could not open the ROM file: " + given.string()},
      {"kept copy not written", given, 4,
       "Could not save a copy of the ROM in " + data.string() + ". Is the disk full?"},
      {"kept copy's path too long", given, 8,
       "Could not save a copy of the ROM in " + data.string() + ": its path is too long."},
      {"same name, other digest", given, 5, wrong_rom},
      {"unknown byte order", given, 2, wrong_rom},
      {"another game", given, 3, wrong_rom},
      {"the other edition", westmoor, -1, tf::wrong_region_message()},
      {"the other edition in a zip", westmoor_zip, -1, tf::wrong_region_message()},
      {"a zip without a ROM", no_rom_zip, -1,
       "The zip file holds no .z64, .n64 or .v64 ROM of this game: " + no_rom_zip.string()},
  };
  for (const Case& c : cases) {
    // The reset has to come before select_result is set, since it puts that back to -1. It assigns
    // into the one static record, so references to it stay good.
    RuntimeRecord::reset(data);
    runtime.select_result = c.select_result;
    tf::RomGateResult r = gate(c.rom);
    EXPECT_EQ(r.status, 3) << c.name;
    EXPECT_EQ(r.message, c.message) << c.name;
    EXPECT_FALSE(std::filesystem::exists(kept())) << c.name;
  }
}

TEST_F(Gate, AZipRomIsUnpackedIntoTheDataFolderOnlyForTheRuntimesCheck) {
  // The ROM is the second entry and its ending is in capitals, so neither the order in the zip nor
  // the case of the name may matter.
  std::filesystem::path archive = zip("rom.zip", {{"x.txt", {'x'}}, {"ROM.Z64", good_rom()}});
  tf::RomGateResult r = gate(archive);
  EXPECT_EQ(r.status, 0) << r.message;
  std::string temp = unzipped_temp();
  EXPECT_THAT(runtime.calls, testing::Contains("select " + temp));
  // The unpacked file was there while select ran and is gone after the gate returns, so it lives
  // no longer than the check needs it.
  EXPECT_TRUE(runtime.rom_at_select);
  EXPECT_FALSE(std::filesystem::exists(data / temp));
  EXPECT_TRUE(holds(kept(), good_rom()));
}

TEST_F(Gate, ACopyTheRuntimeDoesNotFindAfterKeepingItIsStatus3) {
  // The forced 0 skips the copying, so the refresh after it finds no file. The gate must not trust
  // the 0 and reports a copy that could not be saved.
  runtime.select_result = 0;  // says kept, keeps nothing
  tf::RomGateResult r = gate(write("given.z64", good_rom()));
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.message, "Could not save a copy of the ROM in " + data.string() + ". Is the disk full?");
}

// The runtime stand-in itself: any byte order, also inside a zip, becomes a
// big-endian kept copy that the runtime then holds valid.
TEST_F(Gate, TheRealRuntimeKeepsABigEndianCopyOfAnyByteOrder) {
  struct Case {
    const char* name;
    std::filesystem::path rom;
  };
  const Case cases[] = {
      {"n64", write("r.n64", to_byte_order(good_rom(), ByteOrder::n64))},
      {"v64 in a zip", zip("r.zip", {{"r.v64", to_byte_order(good_rom(), ByteOrder::v64)}})},
  };
  for (const Case& c : cases) {
    // A new runtime for each case, so no registered game or validity carries over. It is made
    // current before the gate runs, because the gate is given no runtime calls here and the check
    // at the end names no instance either.
    rt::Runtime instance;
    instance.make_current();
    instance.set_config_folder(data);
    rt::GameEntry e;
    e.rom_hash = tf::build::kRomXxh3;
    e.internal_name = e.display_name = "Tumbleford";
    e.game_id = "tumbleford.n64.nv.1.0";
    ASSERT_TRUE(instance.register_game(e));
    // Without this the copy from the first case would satisfy the gate, and the zip would never be
    // opened.
    std::filesystem::remove(kept());
    testing::internal::CaptureStderr();
    tf::RomGateResult r = tf::run_rom_gate(data, c.rom);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.message;
    // The given bytes are in another order than the good ROM, so they can match it only after
    // being converted.
    EXPECT_TRUE(holds(kept(), good_rom())) << c.name;
    EXPECT_TRUE(rt::game_rom_is_valid("tumbleford.n64.nv.1.0")) << c.name;
  }
}

}  // namespace
