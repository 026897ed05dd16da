// The whole program run from outside on the test cartridge, as a player
// would: a pad script drives the game, a menu script quits through the
// settings menu, the watch tool reports the game's own words, and the screen
// is captured at fixed frames of the script and compared with the golden
// pictures in tests/testcart/golden (80 x 60, each 4 x 4 block of the 320 x
// 240 picture averaged). Runs on its own Xvfb (tests/support/with_xvfb.sh).
//
// TF_GOLDEN_WRITE=<folder> writes the captures there (full size and small)
// instead of comparing, to make or renew the golden pictures.
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/testcart/support/session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using cartest::Picture;
using cartest::Session;

// Tolerance of a capture against its golden picture: the pulsing selection
// boxes and the moment of capture within a frame or two move a little.
constexpr double kMeanTolerance = 6.0;       // mean absolute channel difference, 0..255
constexpr double kFarShareTolerance = 0.03;  // share of pixels off by more than 64 in a channel

// Words the watch tool prints when they change: the game mode, the save screen.
constexpr const char* kWatch = "800CF830,800BDED0";
// In the level also the first player in play and, of that player (the game's
// heap places it the same way on every run of this cartridge), the body's
// position x, y, z, the hit points with the lives, and the bonus meter.
constexpr uint32_t kPlayer = 0x806FDA50;
constexpr const char* kPlayHead = "800CE358";
constexpr const char* kPlayerX = "806FDA54";       // + the body's position
constexpr const char* kPlayerY = "806FDA58";
constexpr const char* kPlayerZ = "806FDA5C";
constexpr const char* kHitPointsLives = "806FE4C4";  // + 0xA74: hit points (high half), lives
constexpr const char* kBonus = "806FE4C8";           // + 0xA78: the bonus meter (high half)
const std::string kLevelWatch = std::string(kWatch) + "," + kPlayHead + "," + kPlayerX + "," + kPlayerY + "," +
                                kPlayerZ + "," + kHitPointsLives + "," + kBonus;

struct Checkpoint {
  int frame;         // the pad script's release step at this frame names the moment
  const char* name;  // the golden picture's name
};

class SessionTest : public ::testing::Test {
 protected:
  // The pad script's steps, and at each checkpoint a release step that the
  // log names ("[tf] pad script at ... (frame N)").
  std::unique_ptr<Session> start(const std::string& pad_script, const std::string& menu_script,
                                 const std::string& watch = kWatch) {
    tftest::write_file(folder.path() / "pad.txt", pad_script);
    fs::create_directories(folder.path() / "data");
    return std::make_unique<Session>(
        std::vector<std::string>{"--data", (folder.path() / "data").string(), "--rom", TF_TESTCART_ROM, "--set",
                                 "resolution=1x", "--set", "msaa=0"},
        std::vector<tftest::EnvChange>{{"TF_WINDOW", "0,0,320,240"},
                                       {"TF_PAD_SCRIPT_FILE", (folder.path() / "pad.txt").string()},
                                       {"TF_MENU_SCRIPT", menu_script},
                                       {"TF_WATCH", watch},
                                       {"TF_NOACTIVATE", "1"}});
  }
  // Waits for the checkpoint's frame and checks the screen then.
  void look(Session& s, const Checkpoint& c) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(s.wait_for("frame " + std::to_string(c.frame) + ")", 120s)) << "frame " << c.frame << " never came";
    const Picture full = cartest::capture();
    ASSERT_EQ(full.w, 320) << "run under tests/support/with_xvfb.sh 320x240x24";
    ASSERT_EQ(full.h, 240);
    const Picture small = cartest::shrink(full);
    const fs::path golden = fs::path(TF_GOLDEN_DIR) / (std::string(c.name) + ".png");
    if (const char* out = std::getenv("TF_GOLDEN_WRITE")) {
      ASSERT_TRUE(cartest::save(small, fs::path(out) / (std::string(c.name) + ".png")));
      ASSERT_TRUE(cartest::save(full, fs::path(out) / (std::string(c.name) + "_full.png")));
      return;
    }
    const std::optional<Picture> want = cartest::load(golden);
    ASSERT_TRUE(want) << "no golden picture " << golden;
    const cartest::Difference d = cartest::compare(small, *want);
    EXPECT_LE(d.mean, kMeanTolerance) << "set TF_GOLDEN_WRITE to look at the capture";
    EXPECT_LE(d.far_share, kFarShareTolerance);
  }
  // The values the watch tool printed for a word, in order.
  static std::vector<uint32_t> watched(const Session& s, const std::string& addr) {
    std::vector<uint32_t> values;
    const std::regex line("\\[tf\\] watch [0-9]+ ms: " + addr + " = ([0-9A-F]{8})");
    for (const std::string& l : s.lines()) {
      std::smatch m;
      if (std::regex_search(l, m, line)) values.push_back(static_cast<uint32_t>(std::stoul(m[1], nullptr, 16)));
    }
    return values;
  }
  // The last value the watch tool printed for a word, as a float.
  static std::optional<float> last_float(const Session& s, const std::string& addr) {
    const std::vector<uint32_t> values = watched(s, addr);
    if (values.empty()) return std::nullopt;
    return std::bit_cast<float>(values.back());
  }
  // The game modes the watch tool saw, without the switching mode between them.
  static std::vector<uint32_t> modes_passed(const Session& s) {
    std::vector<uint32_t> modes;
    for (uint32_t m : watched(s, "800CF830"))
      if (m != 16 && m != 0xFFFFFFFF && (modes.empty() || modes.back() != m)) modes.push_back(m);
    return modes;
  }
  static void expect_clean(const Session& s) {
    for (const std::string& l : s.lines()) {
      EXPECT_EQ(l.find("Failed to find function"), std::string::npos) << l;
      EXPECT_EQ(l.find("Fatal error"), std::string::npos) << l;
      EXPECT_EQ(l.find("[crash]"), std::string::npos) << l;
    }
  }

  tftest::TempFolder folder;
};

// The pad script of the front end: title, main menu, the load screen over
// the pak and back.
constexpr Checkpoint kTitle{120, "title"}, kMainMenu{170, "main_menu"}, kLoadScreen{300, "load_screen"},
    kBackToMain{420, "back_to_main"};
const char* const kFrontEndScript =
    "// title, main menu, load screen, leave\n"
    "!120:\n!130:START\n!136:\n!170:\n!180:DD\n!186:\n!200:A\n!206:\n!300:\n!310:DD\n!316:\n!330:A\n!336:\n!420:\n";
// Quit through the settings menu: open it, up from Resume to Quit game, select.
const char* const kQuitLater = "25000:toggle;25600:up;26200:ok";

TEST_F(SessionTest, TitleMainMenuAndLoadScreenThenQuitThroughTheSettingsMenu) {
  std::unique_ptr<Session> s = start(kFrontEndScript, kQuitLater);
  for (const Checkpoint& c : {kTitle, kMainMenu, kLoadScreen, kBackToMain}) look(*s, c);
  EXPECT_EQ(s->wait_exit(120s), 0);
  expect_clean(*s);
  EXPECT_EQ(modes_passed(*s), (std::vector<uint32_t>{1, 2, 3, 8})) << "boot check, wait, title, main-menu mode";
  const std::vector<uint32_t> screen = watched(*s, "800BDED0");
  EXPECT_EQ(screen, (std::vector<uint32_t>{0, 1, 0})) << "the save screen ran once, and ended";
  EXPECT_TRUE(s->wait_for("[tf] menu script at 26200 ms: key 5", 0s));
}

// From the title into the game: the main menu's START GAME opens the one
// player menu, its START starts play (the level loads in the play mode), the
// player stands at the level's start and then walks ahead (the walk button,
// C-up) for a while; then the player closes the window.
constexpr Checkpoint kLevel{300, "level"}, kWalked{360, "walked"};
const char* const kLevelScript =
    "// title, main menu, one player, start, stand, walk\n"
    "!120:\n!130:START\n!136:\n!170:\n!200:A\n!206:\n!240:A\n!246:\n!300:\n!310:CU\n!330:\n!360:\n";

TEST_F(SessionTest, StartsTheGameFromTheTitleAndWalksInTheLevel) {
  std::unique_ptr<Session> s = start(kLevelScript, "", kLevelWatch);
  look(*s, kLevel);
  ASSERT_EQ(last_float(*s, kPlayerZ), 400.0f) << "standing at the level's start before the walk";
  look(*s, kWalked);
  EXPECT_GT(cartest::close_windows(), 0) << "the game's window";
  EXPECT_EQ(s->wait_exit(120s), 0);
  expect_clean(*s);
  EXPECT_EQ(modes_passed(*s), (std::vector<uint32_t>{1, 2, 3, 8, 13})) << "boot check, wait, title, menus, play";
  EXPECT_EQ(watched(*s, kPlayHead), (std::vector<uint32_t>{0, kPlayer})) << "one player, where the watch looks";
  // The start is (300, 0, 400) facing -z; the walk goes straight ahead at 8
  // units a frame step, for 20 frames (a slow machine's longer steps take it
  // further, never past the level's edge at z 0).
  EXPECT_EQ(last_float(*s, kPlayerX), 300.0f) << "straight ahead";
  EXPECT_EQ(last_float(*s, kPlayerY).value_or(0.0f), 0.0f) << "on the floor";
  const float z = last_float(*s, kPlayerZ).value_or(400.0f);
  EXPECT_LT(z, 400.0f - 8.0f * 15) << "it walked";
  EXPECT_GT(z, 0.0f);
  EXPECT_EQ(watched(*s, kHitPointsLives), (std::vector<uint32_t>{0, 0x00640003})) << "100 hit points, 3 lives, unhurt";
  EXPECT_EQ(watched(*s, kBonus), (std::vector<uint32_t>{0})) << "nothing picked up";
}

}  // namespace
