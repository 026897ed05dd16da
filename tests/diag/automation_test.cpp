// The start level and autoplay against a scripted game in guest memory, on a
// fake clock stepped by hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "src/diag/automation.h"
#include "tests/support/guest_test.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Guest addresses the tests write to play the game's part. The mode values used are 13 in play, 14
// for the level-end notice and 10 with a menu.
constexpr uint32_t kModeRequest = 0x800CF834;
constexpr uint32_t kFirstMenu = 0x800CE9A0;
constexpr uint32_t kMenuCount = 0x800CE9B0;
constexpr uint32_t kEpisode = 0x800C6200;
constexpr uint32_t kStage = 0x800C6204;
constexpr uint32_t kViewUpdateBusy = 0x800B0D54;
constexpr uint32_t kMenu = 0x80300000;
constexpr uint16_t kA = 0x8000, kStart = 0x1000;
// A change the game makes after one read is first seen one step later; the odd tens in expected
// times such as 15010 come from that.
constexpr uint32_t kStepMs = 10;

// What the automation gave the controller at one read.
struct Input {
  uint16_t buttons = 0;
  float y = 0;
};

// The starts of presses and pushes in order: "A", "START" or "DOWN".
class InputLog {
 public:
  // Compares each read with the one before, so a button held over many reads gives one event.
  // Reads without input must be added too, or two presses would merge into one.
  void add(const Input& in) {
    if ((in.buttons & kStart) && !(m_last.buttons & kStart)) events.push_back("START");
    if ((in.buttons & kA) && !(m_last.buttons & kA)) events.push_back("A");
    if (in.y < 0 && !(m_last.y < 0)) events.push_back("DOWN");
    m_last = in;
  }
  std::vector<std::string> events;

 private:
  Input m_last;
};

class AutomationTest : public ::testing::Test {
 protected:
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override {
    m_guest.set_up();
    play_at(1, 1);
  }
  void play_at(uint32_t episode, uint32_t stage) {
    g.write_u32(kModeRequest, 13);
    g.write_u32(kMenuCount, 0);
    g.write_u32(kEpisode, episode);
    g.write_u32(kStage, stage);
  }
  // Makes kMenu the first and only menu. The descriptor at +0x18 and the halfword at +0x00 are
  // what the stepped-menu test varies to get different input.
  void open_menu(uint32_t descriptor, uint16_t unk_00 = 0) {
    g.write_u32(kFirstMenu, kMenu);
    g.write_u32(kMenuCount, 1);
    g.write_u32(kMenu + 0x18, descriptor);
    g.write_u16(kMenu + 0x00, unk_00);
  }
  void close_menu() {
    g.write_u32(kFirstMenu, 0);
    g.write_u32(kMenuCount, 0);
  }
  // Runs the start level every kStepMs up to end_ms; game(now, input) plays
  // the game's part after each read.
  void run_start_level(tf::StartLevel& s, uint32_t end_ms, const std::function<void(uint32_t, const Input&)>& game) {
    // now is not reset between calls, so a second call goes on from the first: after an end_ms of
    // 3500 the next read is at 3510.
    for (; now <= end_ms; now += kStepMs) {
      Input in;
      s.run(rdram, now, in.buttons, in.y);
      log.add(in);
      if (game) game(now, in);
    }
  }

  uint32_t now = 1000;
  InputLog log;
};

TEST_F(AutomationTest, StartTargetTakesOnlyTheThreeCharacterForm) {
  struct Case {
    const char* text;
    uint32_t episode, stage;
  } const cases[] = {{"2-3", 2, 3}, {"off", 0, 0}, {"5-4", 5, 4}, {"2-3x", 0, 0}, {"23", 0, 0}, {"", 0, 0}};
  for (const Case& c : cases) {
    tf::StartTarget t = tf::parse_start_target(c.text);
    EXPECT_EQ(t.episode, c.episode) << c.text;
    EXPECT_EQ(t.stage, c.stage) << c.text;
  }
}

TEST_F(AutomationTest, AlreadyInTheTargetLevelGivesOneLineAndNoInput) {
  tf::StartLevel s({1, 1});
  CaptureStderr();
  run_start_level(s, 10000, nullptr);
  EXPECT_EQ(GetCapturedStderr(), "[tf] start: already in 1-1\n");
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(s.state(), tf::StartLevel::kFinished);
}

TEST_F(AutomationTest, NothingBeforeThreeSecondsOfUninterruptedPlay) {
  tf::StartLevel s({1, 1});
  CaptureStderr();
  // The view update at work and a game menu each restart the wait.
  run_start_level(s, 3500, [&](uint32_t t, const Input&) { g.write_u32(kViewUpdateBusy, t == 2000 ? 1 : 0); });
  // The busy view update, seen at 2010, moves the end of the wait from 4000 to 5020. The menu is
  // seen at 5010, just before that, and gone at 5020, so the three seconds now end at 8020 and the
  // state is still 0 at 8010.
  run_start_level(s, 8010, [&](uint32_t t, const Input&) { g.write_u32(kMenuCount, t == 5000 ? 1 : 0); });
  EXPECT_EQ(s.state(), 0);
  run_start_level(s, 8020, nullptr);
  EXPECT_EQ(GetCapturedStderr(), "[tf] start: already in 1-1\n");
  EXPECT_EQ(s.state(), tf::StartLevel::kFinished);
}

TEST_F(AutomationTest, APauseMenuThatNeverOpensGivesUpAfterThreeAttempts) {
  tf::StartLevel s({3, 2});
  CaptureStderr();
  std::vector<uint32_t> start_presses;
  run_start_level(s, 40000, [&](uint32_t t, const Input& in) {
    // Start may stay down over several reads, so only one more than 1000 ms after the last
    // recorded press counts as new.
    if ((in.buttons & kStart) && (start_presses.empty() || t - start_presses.back() > 1000)) start_presses.push_back(t);
  });
  const std::string going = "[tf] start: going from 1-1 to 3-2 by level select\n";
  EXPECT_EQ(GetCapturedStderr(), going + going + going + "[tf] start: the pause menu did not open, giving up\n");
  EXPECT_EQ(log.events, (std::vector<std::string>{"START", "START", "START"}));
  // Each attempt: 3 s of play, Start, 2 s waiting for the menu.
  ASSERT_EQ(start_presses.size(), 3u);
  EXPECT_GE(start_presses[1] - start_presses[0], 5000u);
  EXPECT_GE(start_presses[2] - start_presses[1], 5000u);
  EXPECT_EQ(s.state(), tf::StartLevel::kFinished);
}

TEST_F(AutomationTest, TheWalkPressesNextLevelUntilTheTargetThenConfirms) {
  tf::StartLevel s({1, 3});
  uint16_t last = 0;
  int a_presses = 0;
  CaptureStderr();
  run_start_level(s, 60000, [&](uint32_t, const Input& in) {
    if ((in.buttons & kStart) && !(last & kStart)) g.write_u32(kMenuCount, 1);
    // The && chain raises the count only on a new A press. The first A comes before the NEXT LEVEL
    // presses, the second and third move the stage from 1 to 3, and the fourth confirms and must
    // not move it.
    if ((in.buttons & kA) && !(last & kA) && ++a_presses >= 2 && a_presses <= 3) g.write_u32(kStage, g.u32(kStage) + 1);
    last = in.buttons;
  });
  EXPECT_EQ(GetCapturedStderr(),
            "[tf] start: going from 1-1 to 1-3 by level select\n"
            "[tf] start: 1-3 after 2 NEXT LEVEL presses\n");
  EXPECT_EQ(log.events, (std::vector<std::string>{"START", "DOWN", "A", "A", "A", "DOWN", "DOWN", "A"}));
  EXPECT_EQ(s.state(), tf::StartLevel::kFinished);
}

TEST_F(AutomationTest, FortyNextLevelPressesWithoutTheTargetGiveUp) {
  tf::StartLevel s({3, 2});
  uint16_t last = 0;
  CaptureStderr();
  run_start_level(s, 120000, [&](uint32_t, const Input& in) {
    // The menu opens but the stage is never written, so the game stays at 1-1 and the walk runs to
    // its limit.
    if ((in.buttons & kStart) && !(last & kStart)) g.write_u32(kMenuCount, 1);
    last = in.buttons;
  });
  EXPECT_EQ(GetCapturedStderr(),
            "[tf] start: going from 1-1 to 3-2 by level select\n"
            "[tf] start: 3-2 not found in 40 presses, giving up\n");
  // The A that leads into the walk is not among the 40, so 41 are expected, with no confirming A
  // after them.
  std::vector<std::string> expected{"START", "DOWN", "A"};
  expected.insert(expected.end(), 40, "A");
  EXPECT_EQ(log.events, expected);
}

TEST_F(AutomationTest, TheStartLevelWaitsForGuestMemory) {
  tf::StartLevel s({3, 2});
  Input in;
  // Without guest memory, the 10 s between these calls must not count as play.
  s.run(nullptr, 10000, in.buttons, in.y);
  s.run(nullptr, 20000, in.buttons, in.y);
  EXPECT_EQ(s.state(), 0);
  EXPECT_EQ(in.buttons, 0);
}

class AutoplayTest : public AutomationTest {
 protected:
  // Runs autoplay every kStepMs up to end_ms (elapsed since its first call
  // at 0); game(elapsed, input) after each read.
  void run_autoplay(tf::Autoplay& a, uint32_t end_ms, const std::function<void(uint32_t, const Input&)>& game) {
    for (; elapsed <= end_ms; elapsed += kStepMs) {
      Input in;
      // The offset of 50000 shows that autoplay counts from its own first call: its lines still
      // say 5000 ms, not 55000.
      a.run(rdram, 50000 + elapsed, in.buttons, in.y);
      log.add(in);
      if (in.buttons || in.y != 0) last_input = elapsed;
      if (game) game(elapsed, in);
    }
  }
  uint32_t elapsed = 0;
  uint32_t last_input = 0;
  // Raised by autoplay to ask for a level end; the game's side takes it with exchange(false), so
  // each request counts once.
  std::atomic<bool> request{false};
};

TEST_F(AutoplayTest, OffWithoutALevelEndCount) {
  for (const char* text : {static_cast<const char*>(nullptr), "0,5000,0", "0,5000,-2", "junk"}) {
    tf::Autoplay a(tf::parse_autoplay(text, false), request);
    CaptureStderr();
    // elapsed stands at 20010 after a case, so without this the next case's loop would not run at
    // all.
    elapsed = 0;
    run_autoplay(a, 20000, nullptr);
    EXPECT_EQ(GetCapturedStderr(), "") << (text ? text : "unset");
    EXPECT_TRUE(log.events.empty()) << (text ? text : "unset");
  }
  EXPECT_FALSE(request.load());
}

TEST_F(AutoplayTest, ThreeLevelEndsEachAfterFiveSecondsOfPlayThenItStops) {
  tf::AutoplayConfig c = tf::parse_autoplay("0,5000,3", false);
  ASSERT_EQ(c.level_end_delay_ms, 5000u);
  ASSERT_EQ(c.level_ends, 3);
  tf::Autoplay a(c, request);
  // The game: a level end shows the notice (mode 14) for 1 s, then a menu
  // for 4 s (the third one stays), then play again.
  std::vector<uint32_t> ends;
  uint32_t phase_start = 0;
  enum { playing, notice, menu } phase = playing;
  CaptureStderr();
  run_autoplay(a, 60000, [&](uint32_t t, const Input&) {
    // The request is taken right after the read that raised it, so the first end falls at 5000.
    // After 1 s of notice and 4 s of menu, play is back after the read at 10000, seen at 10010,
    // and 5000 ms more give 15010. The next round gives 25020 the same way.
    if (request.exchange(false)) {
      ends.push_back(t);
      phase = notice, phase_start = t;
      g.write_u32(kModeRequest, 14);
    } else if (phase == notice && t - phase_start >= 1000) {
      phase = menu, phase_start = t;
      g.write_u32(kModeRequest, 10);
      open_menu(0x80123450);
    } else if (phase == menu && t - phase_start >= 4000 && ends.size() < 3) {
      phase = playing;
      g.write_u32(kModeRequest, 13);
      close_menu();
    }
  });
  std::string lines = GetCapturedStderr();
  EXPECT_THAT(lines, testing::HasSubstr("[tf] autoplay 5000 ms: level end 1 of 3\n"));
  EXPECT_THAT(lines, testing::HasSubstr("[tf] autoplay 15010 ms: level end 2 of 3\n"));
  EXPECT_THAT(lines, testing::HasSubstr("[tf] autoplay 25020 ms: level end 3 of 3\n"));
  EXPECT_EQ(ends, (std::vector<uint32_t>{5000, 15010, 25020}));
  EXPECT_EQ(a.level_ends_done(), 3);
  // The menu that follows the third end is driven for 20 s, then no more.
  EXPECT_GT(last_input, 26030u + 18000u);
  EXPECT_LE(last_input, 26030u + 20000u);

  // The game's level-end notice (mode 14) is driven even after that.
  g.write_u32(kModeRequest, 14);
  // elapsed is 60010 here, well past the last menu input, so a later last_input must come from the
  // notice.
  const uint32_t from = elapsed;
  run_autoplay(a, elapsed + 3000, nullptr);
  EXPECT_GT(last_input, from);
}

TEST_F(AutoplayTest, StatusLinesShowEachChangeOfModeAndMenu) {
  tf::Autoplay a(tf::parse_autoplay("1000,5000,1", false), request);
  g.write_u32(kModeRequest, 10);
  open_menu(0x80123450);
  CaptureStderr();
  run_autoplay(a, 2000, [&](uint32_t t, const Input&) {
    // Closed after the read at 1500, so the change is first seen and printed at 1510.
    if (t == 1500) close_menu();
  });
  EXPECT_EQ(GetCapturedStderr(),
            "[tf] autoplay 1000 ms: mode 10 menu 80300000 open 1\n"
            "[tf] autoplay 1510 ms: mode 10 menu 00000000 open 0\n");
}

TEST_F(AutoplayTest, TheDumpShowsTheFirstMenusTexts) {
  tf::Autoplay a(tf::parse_autoplay("0,5000,1", true), request);
  g.write_u32(kModeRequest, 10);
  open_menu(0x80123450);
  auto put_text = [&](uint32_t at, const char* text) {
    for (size_t i = 0; text[i]; i++) g.write_u8(at + static_cast<uint32_t>(i), static_cast<uint8_t>(text[i]));
  };
  g.write_u32(kMenu + 0x04, 0x80310000);  // a text
  put_text(0x80310000, "OPTIONS");
  g.write_u32(kMenu + 0x08, 0x80320000);  // a table with texts at 1 and 3
  // Table entries are four bytes each, so index 1 lies at +4 and index 3 at +0xC; the entries not
  // written here are left out of the printed list.
  g.write_u32(0x80320004, 0x80310100);
  put_text(0x80310100, "SOUND");
  g.write_u32(0x8032000C, 0x80310200);
  put_text(0x80310200, "MUSIC");
  CaptureStderr();
  Input in;
  a.run(rdram, 0, in.buttons, in.y);
  std::string lines = GetCapturedStderr();
  EXPECT_THAT(lines, testing::StartsWith("[tf] autoplay 0 ms: mode 10 menu 80300000 open 1\n"
                                         "[tf]   +00 00000000 \n"
                                         "[tf]   +04 80310000 OPTIONS\n"
                                         "[tf]   +08 80320000 [1:SOUND][3:MUSIC]\n"));
  EXPECT_THAT(lines, testing::HasSubstr("[tf]   +18 80123450 \n"));
  EXPECT_THAT(lines, testing::EndsWith("[tf]   +2C 00000000 \n"));
}

TEST_F(AutoplayTest, TheTwoSteppedMenusAreWalkedItemByItem) {
  struct Case {
    const char* name;
    uint32_t descriptor;
    uint16_t unk_00;
    std::vector<std::string> events;  // in the first 2.5 s
  } const cases[] = {
      {"stepped, not chosen: down once a second", 0x00416A78, 0, {"DOWN", "DOWN", "DOWN"}},
      {"stepped, chosen: A once a second", 0x00415EB8, 2, {"A", "A", "A"}},
      {"another menu: Start every 3 s, A 1.5 s later", 0x80123450, 2, {"START", "A"}},
  };
  // The last two cases share an unk_00 of 2, so it is the descriptor that turns the steady A into
  // Start and then A. Steps a second apart fall near 0, 1000 and 2000 ms, hence three events
  // within 2500 ms.
  for (const Case& c : cases) {
    tf::Autoplay a(tf::parse_autoplay("0,5000,1", false), request);
    g.write_u32(kModeRequest, 10);
    open_menu(c.descriptor, c.unk_00);
    // A fresh log also forgets the last input, so a button still down when the previous case ended
    // cannot hide this case's first press.
    log = InputLog();
    elapsed = 0;
    CaptureStderr();
    run_autoplay(a, 2500, nullptr);
    GetCapturedStderr();
    EXPECT_EQ(log.events, c.events) << c.name;
  }
}

}  // namespace
