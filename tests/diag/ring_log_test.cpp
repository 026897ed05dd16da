// The debug ring on a clock the test moves: the report, the timed ring and
// RAM dumps, the stall report and the first-occurrence trace. Files land in
// the current folder, a fresh one per test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "src/diag/ring_log.h"
#include "lib/guest/mem.h"
#include "tests/support/temp_folder.h"
#include "tests/shared/test_port.h"
#include "tests/support/guest_test.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using tftest::read_file;

// Every test here drives the ring by hand: it sets `now`, records an event, then looks at the
// files or the captured error output. The ring writes its dumps by bare names into the current
// folder, so SetUp moves the process into the test's own temporary folder and TearDown moves it
// back.
class RingTest : public testing::Test {
 protected:
  void SetUp() override {
    m_previous_folder = std::filesystem::current_path();
    std::filesystem::current_path(m_folder.path());
  }
  // Runs before the fixture's members are destroyed, so the process no longer stands in m_folder
  // when that object goes away.
  void TearDown() override { std::filesystem::current_path(m_previous_folder); }

  // The clock lambda captures the fixture, so a later assignment to `now` is seen by the ring. The
  // options are captured by value, so changing them after this call has no effect on the ring. The
  // ring must not outlive the fixture.
  std::unique_ptr<tf::DebugRing> make_ring(tf::RingOptions options) {
    return std::make_unique<tf::DebugRing>(
        port, [this] { return now; }, [options] { return options; });
  }
  // Returns what print_to writes as a string. The text goes through an unnamed temporary file,
  // which leaves the test folder untouched for the checks on its contents.
  static std::string report(tf::DebugRing& ring) {
    FILE* f = tmpfile();
    ring.print_to(f);
    // The file position after printing is the length of the text, so ftell has to come before
    // rewind.
    std::string text(static_cast<size_t>(ftell(f)), '\0');
    rewind(f);
    size_t n = fread(text.data(), 1, text.size(), f);
    fclose(f);
    // Cuts the string to the bytes really read.
    text.resize(n);
    return text;
  }
  bool exists(const char* name) const { return std::filesystem::exists(m_folder / name); }

  // The ring's time in milliseconds. It stands still until a test assigns it, so events recorded
  // without an assignment between them share one time.
  uint32_t now = 0;
  tftest::TempFolder m_folder;
  // The game's memory and the hold mark the ring reads.
  tftest::TestPort tp;
  tf::Port& port = tp.port;

 private:
  std::filesystem::path m_previous_folder;
};

// One event more than the ring holds. Each event carries its own number as time and as first
// value, so a line tells which event it is: event 1 is gone, event 2 leads, and 4001 ends the
// report as 00000FA1.
TEST_F(RingTest, AFullRingShowsTheLast4000OldestFirst) {
  auto ring = make_ring({});
  for (uint32_t i = 1; i <= 4001; i++) {
    now = i;
    ring->record("dl end", i, 0, 0);
  }
  std::string text = report(*ring);
  // The substring runs up to and including the first newline, so the header is compared as a whole
  // line.
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "[ring] last 4000 of 4001 debug events\n");
  EXPECT_THAT(text, HasSubstr("\n[ring]       2 ms dl end: 00000002 00000000 00000000\n[ring]       3 ms"));
  EXPECT_THAT(text, testing::EndsWith("[ring]    4001 ms dl end: 00000FA1 00000000 00000000\n"));
  // The colon before and the space after the number tie the search to the first value of an event
  // line.
  EXPECT_EQ(text.find(": 00000001 "), std::string::npos) << "the first event was overwritten";
}

// An empty ring still prints its header, with both counts zero. Below the capacity the two counts
// agree, and times are padded to a fixed width.
TEST_F(RingTest, ARingShorterThanItsSizeShowsEveryEvent) {
  auto ring = make_ring({});
  EXPECT_EQ(report(*ring), "[ring] last 0 of 0 debug events\n");
  now = 12;
  ring->record("task start type/flags/dl", 1, 2, 0x80123456);
  EXPECT_EQ(
      report(*ring),
      "[ring] last 1 of 1 debug events\n[ring]      12 ms task start type/flags/dl: 00000001 00000002 80123456\n");
}

// The limit is inclusive: 4999 writes nothing, 5000 does. The event that triggers the dump is
// already in it, hence 2 of 2.
TEST_F(RingTest, TheRingFileIsWrittenOnceAtTheFirstEventFromItsTime) {
  tf::RingOptions o;
  o.ring_dump_ms = 5000;
  auto ring = make_ring(o);
  now = 4999;
  ring->record("dl begin", 1, 0, 0);
  EXPECT_FALSE(exists("ring.log"));
  now = 5000;
  ring->record("dl begin", 2, 0, 0);
  std::string written = read_file(m_folder / "ring.log");
  EXPECT_THAT(written, testing::StartsWith("[ring] last 2 of 2 debug events\n"));
  now = 9000;
  ring->record("dl begin", 3, 0, 0);
  // A second dump at 9000 would hold three events, so equal contents show that the file was not
  // written again.
  EXPECT_EQ(read_file(m_folder / "ring.log"), written);
}

// A listed time that passes without guest memory stays pending. At 1500 the time 1000 is due but
// cannot be served; at 2500 both times are due and two events are needed, one for each file.
TEST_F(RingTest, RamDumpsAreWrittenOncePerListedTimeOnceGuestMemoryIsMapped) {
  tf::RingOptions o;
  o.ram_dump_times = {1000, 2000};
  auto ring = make_ring(o);
  uint8_t* rdram = tftest::fresh_guest_memory();
  // Marks the first and the last word of the dumped 2 MiB: 0x801FFFFC is offset 0x1FFFFC, which is
  // 2097152 - 4. A dump that starts late or ends early would fail on one of them.
  gmem::write_u32(rdram, 0x80000000, 0x11223344);
  gmem::write_u32(rdram, 0x801FFFFC, 0xAABBCCDD);

  now = 1500;
  ring->record("sched msg", 0, 0, 0);
  EXPECT_FALSE(exists("ram_1000.bin")) << "no guest memory yet";
  // From here on the ring can see the memory; before this store the pointer was known to the test
  // alone.
  port.game_rdram.store(rdram);
  now = 2500;
  ring->record("sched msg", 0, 0, 0);  // one dump per event
  EXPECT_TRUE(exists("ram_1000.bin"));
  EXPECT_FALSE(exists("ram_2000.bin"));
  ring->record("sched msg", 0, 0, 0);
  for (const char* name : {"ram_1000.bin", "ram_2000.bin"}) {
    std::string bytes = read_file(m_folder / name);
    // An ASSERT, because substr at 0x1FFFFC throws when the file is shorter than that.
    ASSERT_EQ(bytes.size(), 2097152u) << name;
    // Compared with the raw bytes in memory instead of the constants written above, so the check
    // holds whatever byte order the guest accessors use.
    EXPECT_EQ(bytes.substr(0, 4), std::string(reinterpret_cast<const char*>(rdram), 4)) << "host order";
    EXPECT_EQ(bytes.substr(0x1FFFFC), std::string(reinterpret_cast<const char*>(rdram + 0x1FFFFC), 4));
  }
  // With the file deleted, a repeated dump would show as a new file.
  std::filesystem::remove(m_folder / "ram_1000.bin");
  now = 9000;
  ring->record("sched msg", 0, 0, 0);
  EXPECT_FALSE(exists("ram_1000.bin")) << "each time once";
}

// A first value of 2 marks a completed frame and 1 a retrace without one. The limit is strict:
// 1100 - 100 = 1000 ms is no stall, 1101 - 100 = 1001 ms is. The message gives the time of the
// last completed frame, 100, not the time of detection.
TEST_F(RingTest, OneStallReportWhenRetracesGoOnButNoFrameCompletes) {
  auto ring = make_ring({});
  // The name is compared by its text.
  static const char kMainMsg[] = "main msg type";
  testing::internal::CaptureStderr();
  now = 100;
  ring->record(kMainMsg, 2, 0, 0);  // a frame completed
  now = 1100;
  ring->record("main msg type", 1, 0, 0);  // exactly 1 s: not yet
  EXPECT_FALSE(exists("stall.log"));
  now = 1101;
  ring->record("main msg type", 1, 0, 0);
  std::string stall = read_file(m_folder / "stall.log");
  EXPECT_THAT(stall, testing::StartsWith("[ring] last 3 of 3 debug events\n"));
  EXPECT_THAT(stall, testing::EndsWith("[ring]    1101 ms main msg type: 00000001 00000000 00000000\n"));
  now = 5000;
  ring->record("main msg type", 1, 0, 0);
  // A frame completes at 5000 and the next retrace comes 4000 ms later. That gap is past the limit
  // too, yet the ring has made its one report already, so neither the message nor the file
  // changes.
  ring->record("main msg type", 2, 0, 0);
  now = 9000;
  ring->record("main msg type", 1, 0, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[tf] frame pipeline stalled at 100 ms, events written to stall.log\n");
  EXPECT_EQ(read_file(m_folder / "stall.log"), stall);
}

// The current folder is the user's: whatever stands at a dump's name other
// than a regular file stays as it is, and so does what a link names.
TEST_F(RingTest, ADumpReplacesOnlyARegularFileOfItsName) {
  tftest::TempFolder elsewhere;
  const std::filesystem::path theirs = elsewhere / "theirs.txt";
  // One thing that may stand at the dump's name. `plant` puts it at `at`, with `theirs` as the
  // user's file a link can point to; `replaced` says whether the dump may take the name.
  struct Case {
    const char* name;
    void (*plant)(const std::filesystem::path& at, const std::filesystem::path& theirs);
    bool replaced;
  };
  const Case cases[] = {
      {"nothing there", [](const std::filesystem::path&, const std::filesystem::path&) {}, true},
      {"an older file",
       [](const std::filesystem::path& at, const std::filesystem::path&) { tftest::write_file(at, "old"); }, true},
      {"a link to a file elsewhere",
       [](const std::filesystem::path& at, const std::filesystem::path& theirs) {
         std::filesystem::create_symlink(theirs, at);
       },
       false},
      {"a link to nothing",
       [](const std::filesystem::path& at, const std::filesystem::path& theirs) {
         // Opening this link for writing would create the file "none" in the other folder; the
         // loop checks that it does not appear.
         std::filesystem::create_symlink(theirs.parent_path() / "none", at);
       },
       false},
      {"a folder",
       [](const std::filesystem::path& at, const std::filesystem::path&) { std::filesystem::create_directory(at); },
       false},
  };
  for (const Case& c : cases) {
    std::filesystem::path at = m_folder / "stall.log";
    // Clears what the previous case left. For a link, remove_all deletes the link and not its
    // target.
    std::filesystem::remove_all(at);
    tftest::write_file(theirs, "the user's own");
    c.plant(at, theirs);
    // symlink_status does not follow links, so this is the kind of the entry itself. The refused
    // cases must show the same kind after the dump.
    auto kind = std::filesystem::symlink_status(at).type();
    // A fresh ring for each case, since a ring reports a stall just once. The clock is set back to
    // 100 as well, and the retrace at 1200 comes 1100 ms after the frame.
    auto ring = make_ring({});
    testing::internal::CaptureStderr();
    now = 100;
    ring->record("main msg type", 2, 0, 0);
    now = 1200;
    ring->record("main msg type", 1, 0, 0);  // a stall
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_file(theirs), "the user's own") << c.name;
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "none")) << c.name;
    if (c.replaced) {
      EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(at))) << c.name;
      EXPECT_THAT(read_file(at), testing::StartsWith("[ring] last 2 of 2 debug events\n")) << c.name;
      EXPECT_THAT(err, Not(HasSubstr("could not write"))) << c.name;
    } else {
      EXPECT_EQ(std::filesystem::symlink_status(at).type(), kind) << c.name;
      EXPECT_THAT(err, HasSubstr("[tf] could not write stall.log: something that is not a file has that name\n"))
          << c.name;
    }
    // Lists the whole folder, so a leftover under another name fails the test in the replaced and
    // in the refused cases alike.
    EXPECT_EQ(tftest::folder_entries(m_folder.path()), std::vector<std::string>{"stall.log"})
        << c.name << ": no temporary file left";
  }
}

// Both times are due at 30. The first event tries ram_10.bin and is refused, the second goes on to
// ram_20.bin: a refused dump uses up its time and does not block the ones after it.
TEST_F(RingTest, ARamDumpNeverWritesThroughALink) {
  tftest::TempFolder elsewhere;
  std::filesystem::create_symlink(elsewhere / "target.bin", m_folder / "ram_10.bin");
  tf::RingOptions o;
  o.ram_dump_times = {10, 20};
  auto ring = make_ring(o);
  port.game_rdram.store(tftest::fresh_guest_memory());
  testing::internal::CaptureStderr();
  now = 30;
  ring->record("sched msg", 0, 0, 0);
  ring->record("sched msg", 0, 0, 0);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              HasSubstr("[tf] could not write ram_10.bin: something that is not a file has that name\n"));
  // The link's target did not exist beforehand, so an empty folder shows that nothing was written
  // through the link.
  EXPECT_TRUE(tftest::folder_entries(elsewhere.path()).empty());
  EXPECT_TRUE(std::filesystem::is_symlink(m_folder / "ram_10.bin"));
  EXPECT_EQ(std::filesystem::file_size(m_folder / "ram_20.bin"), 2097152u) << "the next dump still goes";
}

// Without a completed frame there is no time to measure a stall from, so ten seconds of retraces
// stay silent. The loop counts with the fixture's clock itself, so each event is 500 ms after the
// last.
TEST_F(RingTest, NoStallBeforeTheFirstFrame) {
  auto ring = make_ring({});
  for (now = 0; now <= 10000; now += 500) ring->record("main msg type", 1, 0, 0);
  EXPECT_FALSE(exists("stall.log"));
}

// The retrace at 8100 is 8000 ms after the last frame and would be a stall, but it finds the mark
// set. It takes the mark and restarts the timer at 8100, so 8900 is 800 ms in and 9101 is 1001 ms
// in.
TEST_F(RingTest, TimeHeldBySettingsMenuIsNoStall) {
  auto ring = make_ring({});
  now = 100;
  ring->record("main msg type", 2, 0, 0);
  // The menu held the game for 8 s; its end is marked by the host update.
  port.hold_released_mark.store(true);
  now = 8100;
  ring->record("main msg type", 1, 0, 0);
  EXPECT_FALSE(port.hold_released_mark.load()) << "taken by the event";
  now = 8900;
  ring->record("main msg type", 1, 0, 0);
  EXPECT_FALSE(exists("stall.log"));
  now = 9101;
  ring->record("main msg type", 1, 0, 0);
  EXPECT_TRUE(exists("stall.log")) << "the stall timer restarted at the hold's end";
}

// The values run from 0 to 44, so the 40th event shows 39, which is 00000027, and 00000028 must be
// missing. The other name has a count of its own and is still printed after "sched msg" has used
// up its 40.
TEST_F(RingTest, TraceShowsTheFirst40EventsOfEachName) {
  tf::RingOptions o;
  o.trace = true;
  auto ring = make_ring(o);
  testing::internal::CaptureStderr();
  for (uint32_t i = 0; i < 45; i++) ring->record("sched msg", i, 0, 0);
  ring->record("pak write block", 7, 0, 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("[tf] sched msg: 00000027 00000000 00000000\n"));
  EXPECT_EQ(err.find("[tf] sched msg: 00000028"), std::string::npos);
  EXPECT_THAT(err, testing::EndsWith("[tf] pak write block: 00000007 00000000 00000000\n"));
}

// The number is read up to the first non-digit, so "5000ms" gives 5000. The environment belongs to
// the whole process: unsetting the variables tests the defaults and also keeps them from reaching
// later tests.
TEST(RingOptions, ReadFromTheEnvironment) {
  setenv("TF_TRACE", "", 1);
  setenv("TF_RING_DUMP", "5000ms", 1);
  setenv("TF_RAM_DUMP", "1000,2000", 1);
  tf::RingOptions o = tf::ring_options_from_environment();
  EXPECT_TRUE(o.trace);
  EXPECT_EQ(o.ring_dump_ms, 5000u);
  EXPECT_EQ(o.ram_dump_times, (std::vector<uint32_t>{1000, 2000}));
  unsetenv("TF_TRACE");
  unsetenv("TF_RING_DUMP");
  unsetenv("TF_RAM_DUMP");
  o = tf::ring_options_from_environment();
  EXPECT_FALSE(o.trace);
  EXPECT_EQ(o.ring_dump_ms, 0u);
  EXPECT_TRUE(o.ram_dump_times.empty());
}

// A space after the comma ends the list, so "1000, 2000" gives 1000 alone, and a semicolon does
// the same. A text that starts with a letter gives no times, and a trailing comma adds no entry.
TEST(RingOptions, RamDumpTimesStopAtTheFirstOtherCharacter) {
  struct Case {
    const char* text;
    std::vector<uint32_t> times;
  };
  const Case cases[] = {
      {"1000,2000", {1000, 2000}}, {"1000, 2000", {1000}}, {"500;600", {500}}, {"x", {}}, {"", {}}, {"7,", {7}}};
  for (const Case& c : cases) EXPECT_EQ(tf::parse_ram_dump_times(c.text), c.times) << c.text;
}

}  // namespace
