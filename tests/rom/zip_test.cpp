// Zip ROMs: which members are candidates, damaged members, the archive size
// limit, and the temporary file the ROM is unpacked to.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "src/host/process.h"
#include "src/rom/zip_rom.h"
#include "tests/rom/rom_test_support.h"

namespace {

using namespace romtest;
using rommaker::ZipMember;

// Builds zip archives in a test folder, runs the scan and the extraction over them, and checks
// which members are offered, what reaches the data folder and which message comes back. The
// fixture's offered() refuses each candidate so that the scan runs to the end, while extract()
// uses the faulty file operations so that a rule in FileFaults can make it fail. Damage is done by
// flipping bytes in a finished archive, which leaves its directory readable. Tests that extract in
// rounds remove the temporary ROM each time, since the next round expects the usual name to be
// free.
constexpr uint64_t MiB = 1u << 20;

class Zip : public RomFolderTest {
 protected:
  // The sizes of the members offered to the acceptor, which takes none.
  std::vector<size_t> offered(const std::filesystem::path& archive) {
    std::vector<size_t> sizes;
    std::string error;
    // Refusing each candidate makes the scan end without a ROM, so false and the message below are
    // expected even when members were offered.
    EXPECT_FALSE(tf::scan_zip_for_rom(archive, error, [&](const tf::ZipRomMember& m) {
      sizes.push_back(m.size());
      return false;
    }));
    EXPECT_EQ(error, "The zip file holds no .z64, .n64 or .v64 ROM of this game: " + archive.string());
    return sizes;
  }
  // An empty path means that no ROM was extracted, and error then says why. The failed pointer may
  // be null when the caller does not need to know about a write failure.
  std::filesystem::path extract(const std::filesystem::path& archive, std::string& error, bool* failed = nullptr) {
    return tf::extract_rom_from_zip(archive, data, error, failed, faulty_file_ops());
  }
  std::filesystem::path temp_name() const { return data / unzipped_temp(); }
  // Flips count bytes from offset on, inside a member's data.
  static void damage(const std::filesystem::path& archive, std::streamoff offset, size_t count) {
    std::fstream f(archive, std::ios::in | std::ios::out | std::ios::binary);
    for (size_t i = 0; i < count; i++) {
      f.seekg(offset + static_cast<std::streamoff>(i));
      // XOR with a nonzero value changes the byte whatever it held. The read moves the file
      // position on by one, so the seek that follows is needed to write to the same place, and a
      // file stream needs one between reading and writing anyway.
      char c = static_cast<char>(f.get() ^ 0x5A);
      f.seekp(offset + static_cast<std::streamoff>(i));
      f.put(c);
    }
  }
};

TEST_F(Zip, CandidatesByNameEndingInAnyCaseAndNotFolders) {
  // The real zip tool's folder entry, beside files of distinct sizes.
  std::filesystem::create_directories(dir / "x.z64");
  tftest::write_file(dir / "x.z64" / "inside.bin", "x");
  auto file = [&](const char* name, uint64_t size) { rommaker::write_file(dir / name, std::vector<uint8_t>(size)); };
  // The sizes serve as identities: a result of MiB + 4 can only be b.n64. The name .v64 is an
  // extension with nothing before it and is not expected among the candidates, nor is a.z64.bak,
  // which merely contains one.
  file("ROM.Z64", MiB + 1);
  file("a.z64.bak", MiB + 2);
  file(".v64", MiB + 3);
  file("b.n64", MiB + 4);
  file("c.V64", MiB + 5);
  // Changing into the folder first gives the members relative names. The -r option adds x.z64 as a
  // folder entry along with the file inside it.
  std::string command = "cd '" + dir.path().string() + "' && zip -q -r t.zip x.z64 ROM.Z64 a.z64.bak .v64 b.n64 c.V64";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(offered(dir / "t.zip"), (std::vector<size_t>{MiB + 1, MiB + 4, MiB + 5}));
}

TEST_F(Zip, AnEntryMarkedAsAFolderIsSkippedWhateverItsName) {
  std::filesystem::path archive =
      zip("f.zip", {{"y.z64", std::vector<uint8_t>(MiB)}, {"z.z64", std::vector<uint8_t>(MiB + 1)}});
  int err = 0;
  zip_t* z = zip_open(archive.c_str(), 0, &err);
  ASSERT_NE(z, nullptr);
  // Index 0 is y.z64. The DOS attribute 0x10 marks a directory, so only the attribute tells this
  // entry from a file: its name and its size of one mebibyte would both qualify. The change
  // reaches the disk at zip_close, which must come before the scan.
  ASSERT_EQ(zip_file_set_external_attributes(z, 0, 0, ZIP_OPSYS_DOS, 0x10), 0);
  ASSERT_EQ(zip_close(z), 0);
  EXPECT_EQ(offered(archive), (std::vector<size_t>{MiB + 1}));
}

TEST_F(Zip, CandidatesFromOneToSixtyFourMebibytes) {
  // Both limits are inclusive, with one member just outside each. The members add up to 130 MiB,
  // so they are deflated: stored, they would push the archive over its own limit of 128 MiB and
  // none would be offered.
  std::filesystem::path archive = zip("s.zip",
                                      {{"a.z64", std::vector<uint8_t>(MiB - 1)},
                                       {"b.z64", std::vector<uint8_t>(MiB)},
                                       {"c.z64", std::vector<uint8_t>(64 * MiB)},
                                       {"d.z64", std::vector<uint8_t>(64 * MiB + 1)}},
                                      false);
  EXPECT_EQ(offered(archive), (std::vector<size_t>{MiB, 64 * MiB}));
}

// A readable archive of exactly size bytes: this edition's ROM and a stored
// filler that makes up the rest.
std::filesystem::path zip_of_size(const std::filesystem::path& path, uint64_t size) {
  std::vector<ZipMember> members{{"rom.z64", good_rom(), true}, {"filler.bin", std::vector<uint8_t>(1000), true}};
  EXPECT_TRUE(rommaker::write_zip(path, members));
  // The first archive shows how much the zip structure and the ROM take up. Both members are
  // stored, so each byte added to the filler adds one to the file: if the first try has F bytes,
  // the filler grows by size - F. The size must not be below F - 1000, or the unsigned sum wraps.
  members[1].bytes.resize(1000 + size - std::filesystem::file_size(path));
  EXPECT_TRUE(rommaker::write_zip(path, members));
  EXPECT_EQ(std::filesystem::file_size(path), size);
  return path;
}

TEST_F(Zip, AnArchiveOfAtMost128MebibytesIsRead) {
  std::string error = "untouched";
  int taken = 0;
  // Accepts the first member offered and counts the calls. The filler's name is no ROM name, so
  // one call is expected.
  auto take = [&](const tf::ZipRomMember&) { return ++taken > 0; };
  EXPECT_TRUE(tf::scan_zip_for_rom(zip_of_size(dir / "max.zip", 128 * MiB), error, take));
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(error, "untouched");

  std::filesystem::path over = zip_of_size(dir / "over.zip", 128 * MiB + 1);
  EXPECT_FALSE(tf::scan_zip_for_rom(over, error, take));
  // The count is still 1 from the first archive: one byte over the limit, the file is refused
  // before a member is offered.
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(error, "Could not read the zip file (missing, or over 128 MB): " + over.string());
}

TEST_F(Zip, ArchivesThatCannotBeReadSayWhy) {
  std::filesystem::path missing = dir / "missing.zip";
  std::filesystem::path text = write("text.zip", {'n', 'o', 't', ' ', 'a', ' ', 'z', 'i', 'p'});
  std::filesystem::path empty = write("empty.zip", {});
  // A missing file shares its message with one that is too large, while an empty file is reported
  // like any other file that is not a zip.
  const std::pair<std::filesystem::path, std::string> cases[] = {
      {missing, "Could not read the zip file (missing, or over 128 MB): " + missing.string()},
      {text, "Could not read the zip file: " + text.string()},
      {empty, "Could not read the zip file: " + empty.string()},
  };
  for (const auto& [path, message] : cases) {
    std::string error;
    EXPECT_FALSE(tf::scan_zip_for_rom(path, error, [](const tf::ZipRomMember&) { return true; }));
    EXPECT_EQ(error, message);
  }
}

TEST_F(Zip, ADamagedMemberIsSkippedAndTheRightRomTaken) {
  // The first 2 MiB carry the right header, so this member is chosen and its damage is found only
  // while unpacking. The scan must then go on to b.z64.
  std::vector<uint8_t> head(good_rom().begin(), good_rom().begin() + 2 * MiB);
  struct Case {
    const char* name;
    bool store;
    size_t damaged_bytes;
  };
  // Stored: only the checksum tells. Deflated: the stream itself breaks.
  const Case cases[] = {{"stored", true, 1}, {"deflated", false, 64}};
  for (const Case& c : cases) {
    std::filesystem::path archive = dir / "d.zip";
    ASSERT_TRUE(rommaker::write_zip(archive, {{"a.z64", head, c.store}, {"b.z64", good_rom(), true}}));
    // The first member's data starts just after its short local header, so offset 0x10000 falls
    // well inside a.z64.
    damage(archive, 0x10000, c.damaged_bytes);
    std::string error;
    std::filesystem::path temp = extract(archive, error);
    EXPECT_EQ(temp, temp_name()) << c.name << ": " << error;
    EXPECT_TRUE(holds(temp, good_rom())) << c.name;
    std::filesystem::remove(temp);
  }
}

// Only a candidate's first bytes are unpacked before it is offered: a zip of
// many large members that are no ROM is cheap, and a member damaged past its
// header shows only when the chosen one is unpacked (once).
TEST_F(Zip, CandidatesAreOfferedByTheirHeaderAndOnlyTheChosenOneIsUnpacked) {
  std::vector<ZipMember> members;
  // Blocks of zeros deflate to almost nothing, which keeps the archive small. The two ROM members
  // below ask to be stored, and zip() keeps that although its own argument is false.
  for (int i = 0; i < 100; i++) members.push_back({"junk" + std::to_string(i) + ".z64", std::vector<uint8_t>(MiB)});
  std::vector<uint8_t> head(good_rom().begin(), good_rom().begin() + 2 * MiB);
  members.push_back({"damaged.z64", head, true});
  members.push_back({"good.z64", good_rom(), true});
  std::filesystem::path archive = zip("many.zip", members, false);
  // A stored member: one flipped byte a mebibyte into its data spoils only its checksum.
  size_t local_name = tftest::read_file(archive).find("damaged.z64");
  ASSERT_NE(local_name, std::string::npos);
  // The first match for the name is in the local header, directly before the member's data. One
  // mebibyte further on is still inside the 2 MiB member.
  damage(archive, static_cast<std::streamoff>(local_name + MiB), 1);

  std::vector<std::string> headers;
  std::string error;
  EXPECT_FALSE(tf::scan_zip_for_rom(archive, error, [&](const tf::ZipRomMember& m) {
    headers.emplace_back(m.header().begin(), m.header().end());
    return false;
  }));
  // 100 junk members, the damaged one at index 100 and the good one.
  ASSERT_EQ(headers.size(), 102u);
  for (const std::string& h : headers) EXPECT_EQ(h.size(), tf::kZipHeaderBytes);
  EXPECT_EQ(headers[100], std::string(head.begin(), head.begin() + tf::kZipHeaderBytes)) << "offered though damaged";

  std::filesystem::path temp = extract(archive, error);
  EXPECT_EQ(temp, temp_name()) << error;
  EXPECT_TRUE(holds(temp, good_rom()));
  std::filesystem::remove(temp);
  // The good ROM's file has just been removed, so an empty folder shows that the failed unpacking
  // of the damaged member left nothing behind.
  EXPECT_TRUE(tftest::folder_entries(data).empty());
}

// Each damaged member of this edition costs a whole unpacking: after a few
// the scan gives up, even with a whole one further on.
TEST_F(Zip, AfterThreeDamagedRomsTheScanStopsAndSaysTheRomIsDamaged) {
  // The smallest size that is still a candidate, zeros except for the 64 header bytes that make it
  // pass for this edition.
  std::vector<uint8_t> member(tf::kMinRomMemberBytes);
  std::copy(good_rom().begin(), good_rom().begin() + 64, member.begin());
  struct Case {
    int damaged;
    bool taken;
  } const cases[] = {{2, true}, {3, false}, {6, false}};
  for (const Case& c : cases) {
    std::vector<ZipMember> members;
    for (int i = 0; i < c.damaged; i++) members.push_back({"d" + std::to_string(i) + ".z64", member, true});
    members.push_back({"good.z64", good_rom(), true});
    std::filesystem::path archive = zip("d.zip", members);
    // A stored member's data end flipped: only its checksum is wrong.
    std::string bytes = tftest::read_file(archive);
    for (int i = 0; i < c.damaged; i++) {
      size_t name = bytes.find("d" + std::to_string(i) + ".z64");
      ASSERT_NE(name, std::string::npos);
      damage(archive, static_cast<std::streamoff>(name + tf::kMinRomMemberBytes / 2), 1);
    }
    std::vector<int> unpackings;
    std::string error;
    std::filesystem::path temp = tf::extract_rom_from_zip(archive, data, error, nullptr, faulty_file_ops(),
                                                          [&](int damaged) { unpackings.push_back(damaged); });
    EXPECT_EQ(!temp.empty(), c.taken) << c.damaged << ": " << error;
    std::vector<int> expected;
    // The callback gets the number of damaged ROMs met so far, before each unpacking. With 2
    // damaged members the good one is the third try, giving 0, 1, 2. With 3 or 6 the limit ends
    // the scan after the same three calls.
    for (int i = 0; i < std::min(c.damaged + 1, tf::kMaxDamagedRomMembers); i++) expected.push_back(i);
    EXPECT_EQ(unpackings, expected) << c.damaged;
    if (c.taken) {
      EXPECT_TRUE(holds(temp, good_rom()));
      std::filesystem::remove(temp);
    } else {
      EXPECT_EQ(error, "The ROM of this game in the zip file is damaged: " + archive.string());
    }
    EXPECT_TRUE(tftest::folder_entries(data).empty()) << c.damaged;
  }
}

TEST_F(Zip, ThisEditionIsTakenWhateverTheOrder) {
  std::vector<uint8_t> other = rom_with("Tumbleford", "KRGW");
  // Taking simply the first ROM would pass one order and fail the other.
  for (bool other_first : {true, false}) {
    std::vector<ZipMember> members{{"w.z64", other}, {"v.z64", good_rom()}};
    if (!other_first) std::swap(members[0], members[1]);
    std::string error;
    std::filesystem::path temp = extract(zip("e.zip", members), error);
    ASSERT_FALSE(temp.empty()) << error;
    EXPECT_TRUE(holds(temp, good_rom())) << other_first;
    std::filesystem::remove(temp);
  }
  std::string error;
  EXPECT_EQ(extract(zip("w.zip", {{"w.z64", other}}), error), std::filesystem::path());
  EXPECT_THAT(error, testing::StartsWith("The zip file holds no .z64, .n64 or .v64 ROM of this game: "));
}

TEST_F(Zip, TheTemporaryRomIsANewPrivateFileNeverOneThatWasThere) {
  std::filesystem::path archive = zip("r.zip", {{"r.z64", good_rom()}});
  // Someone else's link at the usual name: neither followed nor removed.
  tftest::write_file(dir / "target", "theirs");
  std::filesystem::create_symlink(dir / "target", temp_name());
  std::string error;
  std::filesystem::path temp = extract(archive, error);
  // Attempt 0 is the usual name, which the link occupies, so the file must get the name of attempt
  // 1.
  EXPECT_EQ(temp.filename().string(), unzipped_temp(1));
  EXPECT_EQ(tftest::read_file(dir / "target"), "theirs");
  EXPECT_TRUE(std::filesystem::is_symlink(temp_name()));
  struct stat st;
  ASSERT_EQ(stat(temp.c_str(), &st), 0);
  // The mask drops the file type bits, leaving read and write for the owner and nothing for
  // others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Zip, AFailedWriteLeavesNoPartialFileAndSaysTheDiskMayBeFull) {
  std::filesystem::path archive = zip("r.zip", {{"r.z64", good_rom()}});
  const std::pair<const char*, std::map<std::string, Fault> FileFaults::*> cases[] = {{"write", &FileFaults::write},
                                                                                      {"create", &FileFaults::create}};
  for (const auto& [name, rules] : cases) {
    // Without the reset the write fault of the first round would still be set in the second, which
    // is meant to fail at creation alone.
    FileFaults::reset();
    (faults.*rules)[unzipped_temp()] = {ENOSPC, -1};
    std::string error;
    // Starts as false, so the true expected below can only come from the extraction reporting a
    // failed write.
    bool failed = false;
    EXPECT_EQ(extract(archive, error, &failed), std::filesystem::path()) << name;
    EXPECT_TRUE(failed) << name;
    EXPECT_EQ(error, "Could not write a temporary copy of the ROM in " + data.string() + ". Is the disk full?");
    EXPECT_TRUE(tftest::folder_entries(data).empty()) << name;
  }
}

}  // namespace
