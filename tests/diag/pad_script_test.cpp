// The pad script and the pad recorder on a fake clock and hand-stepped read
// and frame counters; a recording replayed as a script.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "src/diag/pad_record.h"
#include "src/diag/pad_script.h"

namespace {

namespace fs = std::filesystem;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Bits of the controller's button word, as the Nintendo 64 reports it.
constexpr uint16_t kA = 0x8000, kB = 0x4000, kStart = 0x1000;

// One read: the clock and counters, what the controller reported, what the
// script must leave.
struct Read {
  const char* name;
  // Time, reads and frames advance independently, since a step may wait on any one of the three.
  uint32_t ms, reads, frames;
  uint16_t in_buttons;
  float in_x, in_y;
  uint16_t buttons;
  float x, y;
};

void run_reads(tf::PadScript& script, uint32_t start_ms, const std::vector<Read>& reads) {
  for (const Read& r : reads) {
    // The script changes these in place, so each row starts from fresh copies of what the
    // controller reported.
    uint16_t b = r.in_buttons;
    float x = r.in_x, y = r.in_y;
    script.run(start_ms + r.ms, r.reads, r.frames, b, x, y);
    EXPECT_EQ(b, r.buttons) << r.name;
    EXPECT_FLOAT_EQ(x, r.x) << r.name;
    EXPECT_FLOAT_EQ(y, r.y) << r.name;
  }
}

// Read as binary so that the CR LF line ends compare exactly.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test gets its own folder, named by process and test so that runs side by side do not
// collide, and it is removed with its contents afterwards.
class PadFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tf_pad_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// Millisecond times count from the first read, here at 7000; "#300" waits for read 300 and "!600"
// for frame 600. Each step holds until the next takes over, and the empty one at 1200 ms lets go
// of START. Script buttons are added to the live ones. A stick after "@" replaces the live stick,
// while UP+RIGHT adds to it: (0.25, -0.5) becomes (1.25, 0.5).
TEST(PadScript, TheFourStepExampleTakesOverStepByStep) {
  tf::PadScript script(tf::parse_pad_script("1000:START;1200:;#300:A+B@1,-1;!600:UP+RIGHT"));
  CaptureStderr();
  run_reads(script, 7000,
            {
                {"before the first step", 0, 1, 0, 0, 0.2f, 0.3f, 0, 0.2f, 0.3f},
                {"Start at 1 s", 1000, 60, 0, 0, 0, 0, kStart, 0, 0},
                {"held to 1.2 s", 1199, 71, 0, kB, 0, 0, kStart | kB, 0, 0},
                {"then released", 1200, 72, 0, 0, 0.5f, 0, 0, 0.5f, 0},
                {"until the 300th read", 5000, 299, 10, 0, 0, 0, 0, 0, 0},
                {"A+B, the stick set to (1, -1)", 5017, 300, 10, 0, 0.4f, 0.4f, kA | kB, 1, -1},
                {"held until frame 600", 20000, 1200, 599, kStart, 0, 0, kA | kB | kStart, 1, -1},
                {"then (1, 1) added to the stick", 20017, 1201, 600, kStart, 0.25f, -0.5f, kStart, 1.25f, 0.5f},
            });
  // The messages list only the step's own buttons: the last shows 0000 because UP and RIGHT move
  // the stick, and the START held on the controller is not counted.
  EXPECT_EQ(GetCapturedStderr(),
            "[tf] pad script at 1000 ms (read 60, frame 0): buttons 1000\n"
            "[tf] pad script at 1200 ms (read 72, frame 0): buttons 0000\n"
            "[tf] pad script at 5017 ms (read 300, frame 10): buttons C000\n"
            "[tf] pad script at 20017 ms (read 1201, frame 600): buttons 0000\n");
}

// At 5000 ms both steps qualify, and B wins because it stands later in the text, although its time
// is earlier. A therefore never gets a turn.
TEST(PadScript, TheLastQualifyingStepInTextOrderActs) {
  tf::PadScript script(tf::parse_pad_script("5000:A;100:B"));
  run_reads(script, 0,
            {
                {"nothing yet", 0, 1, 0, 0, 0, 0, 0, 0, 0},
                {"B from 0.1 s", 100, 7, 0, 0, 0, 0, kB, 0, 0},
                {"B at 5 s, A never", 5000, 300, 0, 0, 0, 0, kB, 0, 0},
                {"B for good", 60000, 3600, 0, 0, 0, 0, kB, 0, 0},
            });
}

// An unknown name adds nothing but the step still exists: "a", " A" and "-" give no button.
// Directions add up, so UP+UP+LEFT gives (-1, 2), unless "@" follows, which sets both axes, with 0
// for a missing y. Only items without a colon make no step.
TEST(PadScript, StepsAndNamesParseExactly) {
  struct Case {
    const char* text;
    size_t steps;
    uint16_t buttons;
    float x, y;
    uint8_t absolute;
  } const cases[] = {
      {"0:a", 1, 0, 0, 0, 0},
      {"0: A", 1, 0, 0, 0, 0},
      {"0:A+-+START", 1, kA | kStart, 0, 0, 0},
      {" \t\r\n0:B", 1, kB, 0, 0, 0},
      {"0:UP+UP+LEFT", 1, 0, -1, 2, 0},
      {"0:UP+A@0.5", 1, kA, 0.5f, 0, 1},
      {"0:@-0.25,0.75", 1, 0, -0.25f, 0.75f, 1},
      {"0:CU+CD+CL+CR+DU+DD+DL+DR+L+R+Z", 1, 0x0F3F | 0x2000, 0, 0, 0},
      {"no colon;  ;;", 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<tf::PadScriptStep> steps = tf::parse_pad_script(c.text);
    ASSERT_EQ(steps.size(), c.steps) << c.text;
    // The row without steps has nothing more to compare, and steps[0] would be out of bounds.
    if (steps.empty()) continue;
    EXPECT_EQ(steps[0].buttons, c.buttons) << c.text;
    EXPECT_FLOAT_EQ(steps[0].x, c.x) << c.text;
    EXPECT_FLOAT_EQ(steps[0].y, c.y) << c.text;
    EXPECT_EQ(steps[0].absolute, c.absolute) << c.text;
  }
}

// A bare number means milliseconds, "#" reads and "!" frames. The time is the leading digits, so
// "12x" counts as 12.
TEST(PadScript, TheUnitComesFromThePrefix) {
  std::vector<tf::PadScriptStep> steps = tf::parse_pad_script("250:A;#40:A;!12x:A");
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].time, 250u);
  EXPECT_FALSE(steps[0].by_reads || steps[0].by_frames);
  EXPECT_EQ(steps[1].time, 40u);
  EXPECT_TRUE(steps[1].by_reads);
  EXPECT_EQ(steps[2].time, 12u);
  EXPECT_TRUE(steps[2].by_frames);
}

// A time past 4294967295 or below 0 drops its step instead of wrapping or being clamped, and
// parsing goes on with the next one.
TEST(PadScript, ATimeThatDoesNotFitIn32BitsSkipsTheStep) {
  struct Case {
    const char* text;
    std::vector<uint32_t> times;
  } const cases[] = {
      {"4294967295:A;#4294967295:A;!4294967295:A", {4294967295u, 4294967295u, 4294967295u}},
      {"4294967296:A;#4294967296:A;!4294967296:A;5:B", {5}},
      {"99999999999999999999999:A;-1:A;#-5:A;7:B", {7}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> times;
    for (const tf::PadScriptStep& s : tf::parse_pad_script(c.text)) times.push_back(s.time);
    EXPECT_EQ(times, c.times) << c.text;
  }
}

// Text from "//" on and the carriage returns are removed, and each line then ends in ";" so that
// it forms its own items. The header line leaves only its ";", and a single "/" is no comment.
// That makes 16 bytes: 12 characters left in the lines and four separators. The inline text is
// appended after them.
TEST_F(PadFileTest, TheFileLinesComeFirstWithoutCommentsThenTheInlineText) {
  const fs::path file = dir / "steps.txt";
  std::ofstream(file, std::ios::binary) << "// a header\r\n1000:A // press\r\n/\n#5:B";
  CaptureStderr();
  std::string text = tf::load_pad_script_text(file.c_str(), "2000:START");
  EXPECT_EQ(text, ";1000:A ;/;#5:B;2000:START");
  EXPECT_EQ(GetCapturedStderr(), "[tf] pad script file " + file.string() + ": 16 bytes\n");

  // A missing file counts as empty: the message says 0 bytes and the inline steps still work.
  CaptureStderr();
  EXPECT_EQ(tf::load_pad_script_text((dir / "missing").c_str(), "0:A"), "0:A");
  EXPECT_EQ(GetCapturedStderr(), "[tf] pad script file " + (dir / "missing").string() + ": 0 bytes\n");
  EXPECT_EQ(tf::load_pad_script_text(nullptr, nullptr), "");
}

// The header starts with "//", which the script loader strips, so a recording can be replayed as
// it is.
constexpr const char* kHeader = "// Tumbleford: Recompiled pad recording. Replay: TF_PAD_SCRIPT_FILE=<this file>\r\n";

// A line is written only when the state changes as rounded to two decimals. 0.001 and -0.004 both
// round to 0.00, without a minus sign, so the 193 frames give one line, stamped with the first
// frame, 7.
TEST_F(PadFileTest, AnIdleControllerRecordsTheHeaderAndOneStep) {
  const fs::path file = dir / "idle.txt";
  {
    tf::PadRecorder recorder(file.c_str());
    ASSERT_TRUE(recorder.is_on());
    for (uint32_t frame = 7; frame < 200; frame++) recorder.record(frame, 0, 0.001f, -0.004f);
    // Read while the recorder is still open, so a line must reach the file without waiting for the
    // recorder to close.
    EXPECT_EQ(read_file(file), std::string(kHeader) + "!7:-@0.00,0.00\r\n") << "flushed after each line";
  }
}

TEST_F(PadFileTest, ARecordingThatCannotBeCreatedIsOffAndSaysWhy) {
  const fs::path fifo = dir / "fifo.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<fs::path, std::string> cases[] = {
      {dir / "no" / "such" / "folder.txt", "No such file or directory"},
      {fifo, "it is not a regular file"},  // opened, it would stop the game until a reader came
  };
  for (const auto& [path, why] : cases) {
    // The message comes from the constructor, so capturing has to start before it.
    CaptureStderr();
    tf::PadRecorder recorder(path.c_str());
    // Recording into a recorder that is off must do nothing, so callers need not ask first.
    recorder.record(1, kA, 0, 0);
    EXPECT_FALSE(recorder.is_on()) << why;
    EXPECT_EQ(GetCapturedStderr(),
              "[tf] could not create the pad recording " + path.string() + " (" + why + "); nothing is recorded\n");
  }
  // The refused path is left as it was, not replaced by a regular file.
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_FALSE(tf::PadRecorder(nullptr).is_on());
}

// The runtime gives the game a centred stick for NaN; the recording says so.
TEST_F(PadFileTest, ANanStickIsRecordedAsTheCentre) {
  const fs::path file = dir / "nan.txt";
  {
    tf::PadRecorder recorder(file.c_str());
    // The infinite axis is clamped to -1.00, while NaN, which has no nearest end, becomes 0.00.
    recorder.record(4, kA, std::nanf(""), -std::numeric_limits<float>::infinity());
  }
  EXPECT_EQ(read_file(file), std::string(kHeader) + "!4:A@0.00,-1.00\r\n");
}

// A pipe is refused with its reason, then reported as 0 bytes like an empty file, and the inline
// text still counts.
TEST_F(PadFileTest, AScriptFileThatIsNoRegularFileAddsNoSteps) {
  const fs::path fifo = dir / "fifo.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  CaptureStderr();
  EXPECT_EQ(tf::load_pad_script_text(fifo.c_str(), "0:A"), "0:A");
  EXPECT_EQ(GetCapturedStderr(), "[tf] pad script file " + fifo.string() +
                                     " could not be read (it is not a regular file); it adds no steps\n"
                                     "[tf] pad script file " +
                                     fifo.string() + ": 0 bytes\n");
}

// No button gives "-", which the script parser reads as no button. 0xFFFF has 16 bits but 14
// names, so the two bits without a name are passed over.
TEST(PadRecord, ButtonNamesFollowTheControllersOrder) {
  EXPECT_EQ(tf::pad_button_names(0), "-");
  EXPECT_EQ(tf::pad_button_names(0xFFFF), "A+B+Z+START+L+R+CU+CD+CL+CR+DU+DD+DL+DR");
  EXPECT_EQ(tf::pad_button_names(kStart | 0x0001), "START+CR");
}

// Records made-up states for frames 3 to 299, loads the file as a script and checks that each read
// of each frame gets back the recorded state, up to the rounding.
TEST_F(PadFileTest, ARecordingReplaysFrameByFrame) {
  // Frame f's controller state, held over three reads of the frame.
  struct State {
    uint16_t buttons;
    float x, y;
  };
  // Buttons and axes change at different intervals, so lines arise from one part changing as well
  // as from several together. The sine is scaled by 1.3 to go past the stick's range and be
  // clamped.
  auto state_of = [](uint32_t f) {
    return State{static_cast<uint16_t>((f / 7) % 3 == 0 ? 0
                                       : (f / 5) % 2    ? kA | 0x0100
                                                        : kB),
                 f % 11 < 4 ? 0.0f : std::sin(static_cast<float>(f)) * 1.3f, (f / 13) % 2 ? -0.3349f : 0.125f};
  };
  // What the recording keeps of an axis: clamped to -1..1 and rounded to hundredths, halves away
  // from zero, so 0.125 becomes 0.13 and -0.3349 becomes -0.33.
  auto rounded = [](float v) { return static_cast<float>(std::lround(std::clamp(v, -1.0f, 1.0f) * 100.0f)) / 100.0f; };
  const fs::path file = dir / "run.txt";
  {
    tf::PadRecorder recorder(file.c_str());
    for (uint32_t f = 3; f < 300; f++)
      for (int read = 0; read < 3; read++) recorder.record(f, state_of(f).buttons, state_of(f).x, state_of(f).y);
  }
  // Frame 3 has no buttons, x at 0 and y at 0.125, which is written as 0.13.
  ASSERT_THAT(read_file(file), testing::StartsWith(std::string(kHeader) + "!3:-@0.00,0.13\r\n"));

  CaptureStderr();
  tf::PadScript script(tf::parse_pad_script(tf::load_pad_script_text(file.c_str(), nullptr)));
  uint32_t reads = 0;
  for (uint32_t f = 3; f < 300; f++) {
    for (int read = 0; read < 3; read++) {
      uint16_t b = 0;
      float x = 0.5f, y = 0.5f;  // the live controller, overridden by each step
      reads++;
      // Clock and read count differ from the recording on purpose of no effect: its steps are
      // stamped with frames, so only f decides which one acts.
      script.run(1000 + reads * 5, reads, f, b, x, y);
      const State s = state_of(f);
      ASSERT_EQ(b, s.buttons) << "frame " << f;
      ASSERT_NEAR(x, rounded(s.x), 1e-6) << "frame " << f;
      ASSERT_NEAR(y, rounded(s.y), 1e-6) << "frame " << f;
    }
  }
  GetCapturedStderr();
}

}  // namespace
