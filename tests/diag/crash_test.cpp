// Crash reports, first-chance reports, the watchdog, the device-lost report,
// the thread dump and the exit notice, each in a child process (the helper
// program) whose exit status and printed lines are the behaviour.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/startup/program_run.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

tftest::ProgramRun run_helper(const std::string& mode, std::vector<tftest::EnvChange> env = {}) {
  // Naming the frames allocates inside the signal handler (the watchdog
  // covers a hang there); ThreadSanitizer would report each such call.
  env.emplace_back("TSAN_OPTIONS", "report_signal_unsafe=0");
  return tftest::run_program({mode}, env, tftest::built_program());
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> lines_starting(const std::string& text, const std::string& start) {
  std::vector<std::string> found;
  for (const std::string& line : lines_of(text))
    if (line.rfind(start, 0) == 0) found.push_back(line);
  return found;
}

// The text from the line that begins with the heading to the end.
std::string from_heading(const std::string& text, const std::string& heading) {
  size_t at = text.find(heading);
  return at == std::string::npos ? std::string() : text.substr(at);
}

TEST(CrashReport, AFaultInGuestMemoryNamesTheAccessTheOffsetAndAtMost40Frames) {
  struct Case {
    const char* mode;
    const char* access;
  };
  for (const Case& c : {Case{"read", "read of"}, Case{"write", "write to"}}) {
    tftest::ProgramRun r = run_helper(c.mode);
    EXPECT_EQ(r.status, 128 + SIGSEGV) << c.mode;
    std::string report = from_heading(r.err, "\n[crash] code SIGSEGV at 0x");
    ASSERT_FALSE(report.empty()) << r.err;
    std::vector<std::string> lines = lines_of(report.substr(1));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_THAT(lines[0], testing::MatchesRegex("\\[crash\\] code SIGSEGV at 0x[0-9a-f]+ \\(exe base 0x[0-9a-f]+\\)"));
    EXPECT_THAT(lines[1], testing::MatchesRegex(std::string("\\[crash\\] ") + c.access + " address 0x[0-9a-f]+"));
    EXPECT_EQ(lines[2], "[crash] rdram offset 0x30000000") << c.mode;
    EXPECT_THAT(lines[3], StartsWith("[crash] #00 helper::guest_touch_far(unsigned char*, recomp_context*)+0x"));
    EXPECT_THAT(lines[4], StartsWith("[crash] #01 helper::guest_call_chain(unsigned char*, recomp_context*)+0x"));
    // 100 levels deep: the walk stops at 40.
    std::vector<std::string> frames = lines_starting(report, "[crash] #");
    EXPECT_EQ(frames.size(), 40u) << c.mode;
    EXPECT_THAT(frames.back(), StartsWith("[crash] #39 "));
  }
}

TEST(CrashReport, AShallowStackIsPrintedWholeDownToMain) {
  tftest::ProgramRun r = run_helper("shallow-read");
  EXPECT_EQ(r.status, 128 + SIGSEGV);
  std::vector<std::string> frames = lines_starting(r.err, "[crash] #");
  EXPECT_LT(frames.size(), 40u);
  bool main_seen = false;
  for (const std::string& f : frames) main_seen = main_seen || f.find(" main+0x") != std::string::npos;
  EXPECT_TRUE(main_seen) << r.err;
}

TEST(CrashReport, TheFirstChanceReportComesFirstWithAShortStack) {
  tftest::ProgramRun r = run_helper("read");
  size_t first_chance = r.err.find("\n[first-chance] code SIGSEGV at 0x");
  size_t crash = r.err.find("\n[crash] code SIGSEGV");
  ASSERT_NE(first_chance, std::string::npos) << r.err;
  ASSERT_NE(crash, std::string::npos);
  EXPECT_LT(first_chance, crash);
  std::vector<std::string> stack = lines_of(r.err.substr(first_chance + 1, crash - first_chance - 1));
  ASSERT_GE(stack.size(), 2u);
  EXPECT_THAT(stack[1], StartsWith("    helper::guest_touch_far(unsigned char*, recomp_context*)+0x"));
  EXPECT_LE(stack.size(), 1u + 16u);
}

TEST(CrashReport, AnUncaughtExceptionIsReportedWithTheThrowersStack) {
  tftest::ProgramRun r = run_helper("uncaught");
  EXPECT_EQ(r.status, 128 + SIGABRT);
  std::string report = from_heading(r.err, "\n[crash] code C++ exception at 0x");
  ASSERT_FALSE(report.empty()) << r.err;
  EXPECT_THAT(report, HasSubstr("\n[crash] what(): thrown 1\n"));
  EXPECT_THAT(report, HasSubstr(" helper::throw_one(int)+0x"));
  // The abort that follows is not reported again.
  EXPECT_EQ(r.err.find("[crash] code SIGABRT"), std::string::npos);
  EXPECT_EQ(lines_starting(r.err, "[first-chance] code C++ exception at 0x").size(), 1u);
}

// The report runs after the fault without the heap or the loader's lock, so
// a fault inside malloc still gets one; the helper ends with 97 when the
// faulting thread touches the heap after the fault.
TEST(CrashReport, AFaultOnAGameThreadIsReportedWithoutTheHeapWhileOthersRun) {
  tftest::ProgramRun r = run_helper("thread-fault");
  EXPECT_EQ(r.status, 128 + SIGSEGV) << r.err;
  EXPECT_EQ(r.err.find("[helper] the report used the heap"), std::string::npos) << r.err;
  std::string report = from_heading(r.err, "\n[crash] code SIGSEGV at 0x");
  ASSERT_FALSE(report.empty()) << r.err;
  EXPECT_THAT(report, HasSubstr("\n[crash] rdram offset 0x30000000\n"));
  EXPECT_THAT(report, HasSubstr("\n[crash] #00 helper::guest_touch_far(unsigned char*, recomp_context*)+0x"));
  EXPECT_THAT(report, HasSubstr("\n[crash] #01 helper::guest_call_chain(unsigned char*, recomp_context*)+0x"));
}

TEST(CrashReport, AnAbortIsReportedAsSigabrt) {
  tftest::ProgramRun r = run_helper("abort");
  EXPECT_EQ(r.status, 128 + SIGABRT);
  EXPECT_THAT(r.err, HasSubstr("\n[crash] code SIGABRT at 0x"));
  EXPECT_THAT(r.err, HasSubstr(" main+0x"));
}

TEST(CrashReport, OnlyTheFirstThreeThrownExceptionsPrintTheirStack) {
  tftest::ProgramRun r = run_helper("throw-four");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "caught thrown 1\ncaught thrown 2\ncaught thrown 3\ncaught thrown 4\n");
  EXPECT_EQ(lines_starting(r.err, "[first-chance] code C++ exception at 0x").size(), 3u) << r.err;
  EXPECT_EQ(lines_starting(r.err, "    helper::throw_one(int)+0x").size(), 3u) << r.err;
}

// The watchdog's 15 s limits run out for real here.
TEST(CrashWatchdog, ACrashReportThatHangsEndsWithStatus4) { EXPECT_EQ(run_helper("hang").status, 4); }

TEST(CrashWatchdog, ADeviceLostReportThatHangsEndsWithStatus6) { EXPECT_EQ(run_helper("device-lost-hang").status, 6); }

TEST(DeviceLost, UnderTheLauncherOnlyTheGpuLineIsPrintedThenStatus6) {
  tftest::ProgramRun r = run_helper("device-lost", {{"MARROWGATE", "1"}});
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(r.err,
            "[gpu] graphics device lost: Present failed with 0x887A0005, device removed reason 0x887A0006 "
            "(hung)\n");
}

TEST(DeviceLost, WithoutTheLauncherTheBoxIsAttemptedAndStatusIs6) {
  // No display here: the box cannot open and the report goes on to the end.
  tftest::ProgramRun r = run_helper("device-lost");
  EXPECT_EQ(r.status, 6);
  EXPECT_THAT(r.err, StartsWith("[gpu] graphics device lost: Present failed with 0x887A0005"));
}

TEST(ThreadDump, EveryOtherThreadPrintsItsStackThenTheRing) {
  tftest::ProgramRun r = run_helper("dump", {{"TF_DUMP_AT", "1s"}});
  EXPECT_EQ(r.status, 0);
  std::string dump = from_heading(r.err, "\n[dump] thread stacks\n");
  ASSERT_FALSE(dump.empty()) << r.err;
  std::vector<std::string> lines = lines_of(dump.substr(1));
  // (The watchdog answers too, though not under ThreadSanitizer, which holds
  // the signal back while the thread waits.)
  for (const char* name : {"helper sleeper", "helper napper"}) {
    auto heading = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return testing::Matches(testing::MatchesRegex("\\[dump\\] thread [0-9]+ " + std::string(name)))(l);
    });
    ASSERT_NE(heading, lines.end()) << name << "\n" << dump;
    ASSERT_NE(heading + 1, lines.end());
    EXPECT_THAT(*(heading + 1), StartsWith("    ")) << name;
  }
  EXPECT_THAT(dump, HasSubstr("[ring] last 1 of 1 debug events\n"));
  EXPECT_THAT(dump, testing::ContainsRegex("\\[ring\\] +[0-9]+ ms dl begin: 80100000 80200000 00000000\n"));
  EXPECT_LT(dump.find("[dump] thread "), dump.find("[ring] last"));
}

TEST(ExitNotice, ANormalEndPrintsItLast) {
  tftest::ProgramRun r = run_helper("exit");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "[helper] done\n[tf] process exiting through exit()\n");
}

}  // namespace
