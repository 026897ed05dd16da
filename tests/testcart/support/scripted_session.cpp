/*
 * Starts a game session with a scripted pad, follows it through the lines it prints, and compares
 * the screen with golden pictures. Scripts are written in game frames but handed over in
 * controller reads, and the waiting converts frames by the same factor, so the two stay in step. A
 * picture is taken only once the log shows that the script has reached its frame. The watched
 * words and the signs of a failed run are read back from the same log.
 */
#include "tests/testcart/support/scripted_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <thread>

namespace cartest {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Tolerance of a capture against its golden picture: the pulsing selection
// boxes and the moment of capture within a frame or two move a little.
constexpr double kMeanTolerance = 6.0;       // mean absolute channel difference, 0..255
constexpr double kFarShareTolerance = 0.03;  // share of pixels off by more than 64 in a channel

}  // namespace

std::unique_ptr<Session> ScriptedSessionTest::start(const std::string& frames_script, const std::string& menu_script,
                                                    const std::string& watch, const std::vector<std::string>& more_args,
                                                    const std::vector<tftest::EnvChange>& more_env) {
  const std::string pad_script = in_reads(frames_script);
  // The script file must be in place before the Session is made, since the environment passed to
  // it names this path.
  tftest::write_file(folder.path() / "pad.txt", pad_script);
  fs::create_directories(folder.path() / "data");
  std::vector<std::string> args{
      "--data", (folder.path() / "data").string(), "--rom", TF_TESTCART_ROM, "--set", "resolution=1x", "--set",
      "msaa=0"};
  args.insert(args.end(), more_args.begin(), more_args.end());
  std::vector<tftest::EnvChange> env{{"TF_WINDOW", "0,0,320,240"},
                                     {"TF_PAD_SCRIPT_FILE", (folder.path() / "pad.txt").string()},
                                     {"TF_MENU_SCRIPT", menu_script},
                                     {"TF_WATCH", watch},
                                     {"TF_NOACTIVATE", "1"}};
  env.insert(env.end(), more_env.begin(), more_env.end());
  return std::make_unique<Session>(args, env);
}

void ScriptedSessionTest::look(Session& s, const Checkpoint& c) {
  SCOPED_TRACE(c.name);
  ASSERT_TRUE(wait_frame(s, c.frame)) << "frame " << c.frame << " never came";
  const fs::path golden = fs::path(TF_GOLDEN_DIR) / (c.name + ".png");
  // With TF_GOLDEN_WRITE set nothing is compared: the shrunk picture, the form a golden one has,
  // and the full capture are saved, and the look ends here.
  if (const char* out = std::getenv("TF_GOLDEN_WRITE")) {
    const Picture full = capture();
    ASSERT_TRUE(save(shrink(full), fs::path(out) / (c.name + ".png")));
    ASSERT_TRUE(save(full, fs::path(out) / (c.name + "_full.png")));
    return;
  }
  const std::optional<Picture> want = load(golden);
  ASSERT_TRUE(want) << "no golden picture " << golden;
  std::optional<Difference> best;
  for (int attempt = 0; attempt < kLooks; attempt++) {
    if (attempt > 0) std::this_thread::sleep_for(kLookGap);
    const Picture full = capture();
    ASSERT_EQ(full.w, 320) << "run under tests/support/with_xvfb.sh 320x240x24";
    ASSERT_EQ(full.h, 240);
    const Difference d = compare(shrink(full), *want);
    // Keeps the attempt with the lowest mean, together with that attempt's far share. Means of 9
    // and then 5 keep the 5, which ends the looks early if its far share is at most 0.03.
    if (!best || d.mean < best->mean) best = d;
    if (best->mean <= kMeanTolerance && best->far_share <= kFarShareTolerance) break;
  }
  EXPECT_LE(best->mean, kMeanTolerance) << "set TF_GOLDEN_WRITE to look at the capture";
  EXPECT_LE(best->far_share, kFarShareTolerance);
}

std::string ScriptedSessionTest::in_reads(const std::string& script) { return frames_to_reads(script, kReadsPerFrame); }

std::string ScriptedSessionTest::in_frame_order(const std::string& script) {
  std::vector<std::pair<int, std::string>> lines;
  std::istringstream in(script);
  for (std::string l; std::getline(in, l);)
    lines.push_back({!l.empty() && l[0] == '!' ? std::stoi(l.substr(1)) : -1, l});
  // The sort is stable, so steps of one frame keep their order. Lines that are not steps carry -1
  // and move to the front: "!20:", "!5:A" and a comment come out as the comment, 5, 20.
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  for (const auto& [frame, l] : lines) out += l + "\n";
  return out;
}

std::optional<size_t> ScriptedSessionTest::wait_frame(Session& s, int frame) {
  static const std::regex kLine("\\[tf\\] pad script at [0-9]+ ms \\(read ([0-9]+),");
  // The program prints its pad script's steps and the watched words as it
  // goes: as long as it does, a slow game is only slow.
  return s.wait_for_line_while_it_prints(
      [&](const std::string& l) {
        std::smatch m;
        // Reaching or passing the frame is enough, so a step at a later frame also ends the wait.
        // Were there 2 reads a frame, frame 300 would need read 600 or later.
        return std::regex_search(l, m, kLine) && std::stoi(m[1]) >= frame * kReadsPerFrame;
      },
      kIdle);
}

int ScriptedSessionTest::wait_exit(Session& s) {
  // The predicate refuses every line, so this wait only lets a program that still prints carry on;
  // the 30 seconds for the exit are counted after it.
  s.wait_for_line_while_it_prints([](const std::string&) { return false; }, kIdle);
  return s.wait_exit(30s);
}

std::vector<uint32_t> ScriptedSessionTest::watched(const Session& s, const std::string& addr, size_t before) {
  std::vector<uint32_t> values;
  // The address goes into the pattern as text, so it must be spelled as the log prints it. Values
  // match only as eight hex digits with upper-case letters.
  const std::regex line("\\[tf\\] watch [0-9]+ ms: " + addr + " = ([0-9A-F]{8})");
  const std::vector<std::string> lines = s.lines();
  for (size_t i = 0; i < lines.size() && i < before; i++) {
    const std::string& l = lines[i];
    std::smatch m;
    if (std::regex_search(l, m, line)) values.push_back(static_cast<uint32_t>(std::stoul(m[1], nullptr, 16)));
  }
  return values;
}

std::vector<uint32_t> ScriptedSessionTest::modes_passed(const Session& s) {
  std::vector<uint32_t> modes;
  // The values 16 and 0xFFFFFFFF are dropped before repeats are compared, so 3, 16, 3, 13 gives 3,
  // 13 and not 3, 3, 13.
  for (uint32_t m : watched(s, "800CF830"))
    if (m != 16 && m != 0xFFFFFFFF && (modes.empty() || modes.back() != m)) modes.push_back(m);
  return modes;
}

void ScriptedSessionTest::print_log_on_failure(const Session& s) {
  if (!::testing::Test::HasFailure()) return;
  for (const std::string& l : s.lines())
    if (l.find("[tf] watch") == 0 || l.find("[tf] pad script") == 0) std::printf("%s\n", l.c_str());
}

void ScriptedSessionTest::expect_clean(const Session& s) {
  // The checks do not stop at the first failure, so one pass reports every offending line.
  for (const std::string& l : s.lines()) {
    EXPECT_EQ(l.find("Failed to find function"), std::string::npos) << l;
    EXPECT_EQ(l.find("Fatal error"), std::string::npos) << l;
    EXPECT_EQ(l.find("[crash]"), std::string::npos) << l;
  }
}

}  // namespace cartest
