// The multi-player set-up callbacks over fixture options, controllers, text
// slots and a one-item menu of the menu fixture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frontend/mp_setup.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/kernel/controllers.h"
#include "game/kernel/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/screen/text_state.h"
#include "game/screen/view.h"
#include "tests/frontend/support/menu_fixture.h"
#include "tests/math/support/data_image.h"

namespace {

using namespace frontendtest;
using namespace game::frontend;
using namespace game::frontend::mp_data;
using game::behaviour::GameOptions;
using game::behaviour::OptionsEntry;
using game::guest::call_guest;
using guest::Guest;
using game::kernel::ControllerRecord;
using game::kernel::GameState;

// Drives the callbacks that set up a match: player count, level, time and score choices, the side
// screen, the match start and the entries that open the menus. Item callbacks run with an item
// state whose text pair shows which text they picked, menu callbacks with the menu instance alone.
// Their shared state is the options record, one entry a player, the ready flags and the game
// state. Two kinds of input exist: press() feeds the menu item steppers, while pad_press() writes
// single controller records.
constexpr uint32_t kNavLeft = 0x200, kNavRight = 0x100, kA = 0x8000, kStart = 0x1000;
constexpr uint32_t kOpt = GameOptions::base;
constexpr uint32_t kCount = kOpt + 0x1E, kLevel = kOpt + 0x1D, kTime = kOpt + 0x1B, kScore = kOpt + 0x1C;
// Planted in the item's text word, so that a callback which leaves the text alone can be told from
// one that writes it.
constexpr uint32_t kUntouched = 0xDEAD0000;
constexpr float kStartScale = 60.0f, kStartNoTime = 99999.0f;

// Guest address of a player's entry in the options; it is not limited to the four entries.
uint32_t entry(uint32_t i) { return kOpt + GameOptions::score_entry(i); }
uint32_t pad(uint32_t port) { return game::kernel::input::controller(port); }

class MpSetupTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // The text callbacks put the address of a text slot into the right half of this pair, where
    // shown() reads it back.
    pair = kData + 0x8000;
    g.write(pair, MenuPairSpec::right, kUntouched);
    MenuSpec m;
    m.items = {{.kind = kKindTextSlot, .value = pair}};
    inst = open(descriptor(m));
    st = state(inst, 0);
    mathtest::write_print_tables(g);
    write_text(kTimeFormat, "%d min");
    write_text(kScoreFormat, "%d pts");
    write_text(kSideLineFormat, "P%d %s");
    // A slot is a guest word that points to a text. The time and score slots point to buffers
    // 0x100 bytes apart, into which the callbacks print their number.
    g.write_u32(kTimeSlot, kData + 0x9000);
    g.write_u32(kScoreSlot, kData + 0x9100);
    g.write_u32(kSideSlots[0], text("Left"));
    g.write_u32(kSideSlots[1], text("Right"));
    // The match start and match_limits_set read separate constants. The two sets differ here, so a
    // result shows which set was used.
    start_time_scale.set(g, kStartScale);
    start_no_time.set(g, kStartNoTime);
    limits_time_scale.set(g, 2.0f);
    limits_no_time.set(g, 5.0f);
    // The first note field is 1 when the open menu was passed, the second is the descriptor to
    // open. Returning 1 lets the callbacks under test pass that result on.
    fake(sym::menu_open_sub, [this](Guest& fg) {
      calls.note("menu_open_sub " + std::to_string(fg.a1() == inst) + " " + hex(fg.a2()));
      fg.set_v0(1);
    });
    fake(sym::menu_open_back, [this](Guest& fg) {
      calls.note("menu_open_back " + std::to_string(fg.a1() == inst));
      fg.set_v0(1);
    });
    fake(sym::level_restart_request, [this](Guest& fg) { calls.note("level_restart_request " + hex(fg.a0())); });
    // Drops what opening the menu logged, so the tests begin with an empty list.
    calls.clear();
  }
  static std::string hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%08X", v);
    return b;
  }
  // One byte more than the string's size takes its closing zero along; text_at() relies on it to
  // stop.
  void write_text(uint32_t at, const std::string& s) { g.copy_from_host(at, s.c_str(), s.size() + 1); }
  std::string text_at(uint32_t t) const {
    std::string s;
    for (char c; (c = static_cast<char>(g.u8(t))) != 0; t++) s += c;
    return s;
  }
  // The four connected flags and the present count are kept in step, since some callbacks go by
  // the flags and others by the count.
  void connect(std::vector<uint32_t> ports) {
    for (uint32_t p = 0; p < 4; p++) g.write(pad(p), ControllerRecord::connected, 0u);
    for (uint32_t p : ports) g.write(pad(p), ControllerRecord::connected, 1u);
    game::kernel::input::present_count.set(g, static_cast<uint8_t>(ports.size()));
  }
  // Changes one port only. Presses on the others stay until release_pads(), which a test calls
  // between frames.
  void pad_press(uint32_t port, uint32_t nav, uint32_t buttons) {
    g.write(pad(port), ControllerRecord::pub_repeated, nav);
    g.write(pad(port), ControllerRecord::pub_pressed, buttons);
  }
  void release_pads() {
    for (uint32_t p = 0; p < 4; p++) pad_press(p, 0, 0);
  }
  // Item callbacks take the item state first; those started by run_menu() take the instance first.
  int32_t run(uint32_t callback) { return call_guest<int32_t>(g, callback, st, inst, kManager); }
  int32_t run_menu(uint32_t callback) { return call_guest<int32_t>(g, callback, inst, kManager); }
  uint32_t shown() const { return g.read(pair, MenuPairSpec::right); }

  uint32_t pair = 0, inst = 0, st = 0;
};

struct CountCase {
  uint8_t connected;
  int8_t before;
  uint32_t nav;
  int8_t after;
};

TEST_F(MpSetupTest, ThePlayerCountStepsFromTwoToTheConnectedControllersAndWraps) {
  // The range runs from 2 to the number of connected controllers: with three, right from 3 wraps
  // to 2 and left from 2 wraps to 3. Without a press the count stays as it is.
  const CountCase cases[] = {
      {3, 2, kNavRight, 3},
      {3, 3, kNavRight, 2},
      {3, 2, kNavLeft, 3},
      {4, 4, kNavRight, 2},
      {4, 3, 0, 3},
      // With one controller the bounds cross: the count reads 1 until the text update makes it 2.
      {1, 2, kNavLeft, 1},
      {1, 2, kNavRight, 2},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.connected) + " " + std::to_string(c.before) + " " + std::to_string(c.nav));
    game::kernel::input::present_count.set(g, c.connected);
    g.write_s8(kCount, c.before);
    press(c.nav);
    EXPECT_EQ(run(sym::mp_player_count_select), 0);
    EXPECT_EQ(g.s8(kCount), c.after);
  }
}

TEST_F(MpSetupTest, TheCountTextKeepsTheCountToTheControllersAndToTwoUpToFour) {
  struct Case {
    uint8_t connected;
    int8_t before, after;
    uint32_t slot;
  };
  // The count is cut to the controllers first but never below 2, so 4 with three controllers
  // becomes 3, while 2 with one controller stays 2. The slot index is the count less 2.
  const Case cases[] = {{3, 4, 3, kCountSlots[1]}, {1, 2, 2, kCountSlots[0]},  {4, 4, 4, kCountSlots[2]},
                        {4, 0, 2, kCountSlots[0]}, {4, -3, 2, kCountSlots[0]}, {4, 2, 2, kCountSlots[0]}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.connected) + " " + std::to_string(c.before));
    game::kernel::input::present_count.set(g, c.connected);
    g.write_s8(kCount, c.before);
    EXPECT_EQ(run(sym::mp_count_text), 0);
    EXPECT_EQ(g.s8(kCount), c.after);
    EXPECT_EQ(shown(), c.slot);
  }
}

TEST_F(MpSetupTest, PlayersSharingACharacterGetTheLowestFreeNumber) {
  struct Case {
    std::vector<uint8_t> before, after;
  };
  // The earlier player keeps the character and a later one with the same number is moved. In 1, 1,
  // 1 player 1 takes 0, and player 2 takes 2 because 0 and 1 are gone by then. Numbers beyond the
  // character range, such as 200, are only changed when they clash.
  const Case cases[] = {{{1, 1, 1}, {1, 0, 2}},       {{0, 1, 2, 3}, {0, 1, 2, 3}}, {{2, 0, 1, 3}, {2, 0, 1, 3}},
                        {{3, 3, 3, 3}, {3, 0, 1, 2}}, {{200, 200, 7}, {200, 0, 7}}, {{0, 1, 2, 0}, {0, 1, 2, 3}}};
  for (const Case& c : cases) {
    const uint8_t n = static_cast<uint8_t>(c.after.size());
    game::kernel::input::present_count.set(g, n);
    g.write_s8(kCount, static_cast<int8_t>(n));
    for (uint32_t i = 0; i < c.before.size(); i++) g.write(entry(i), OptionsEntry::character, c.before[i]);
    // No direction is held, so the count stays at n and the run shows that clashes are resolved
    // even when nothing is stepped.
    press(0);
    run(sym::mp_player_count_select);
    for (uint32_t i = 0; i < n; i++) EXPECT_EQ(g.read(entry(i), OptionsEntry::character), c.after[i]) << i;
  }
}

struct StepCase {
  // The first two are the guest callbacks to run, one to step the value and one to show it; at is
  // the address of the option byte they share.
  uint32_t step, text, at;
  int8_t before;
  uint32_t nav;
  int8_t after;
  uint32_t slot;
  const char* shows;  // the slot buffer's text, or null
};

TEST_F(MpSetupTest, LevelTimeAndScoreWrapAndTheirTextsFollow) {
  // Level runs from -1 to 16 and uses slot level + 1, so -1 shows slot 0 and 16 shows slot 17.
  // Time wraps between 0 and 30, score from 99 to 0. A limit of 0 shows the no-limit slot instead
  // of a printed number.
  const StepCase cases[] = {
      {sym::mp_level_step, sym::mp_level_text, kLevel, -1, kNavLeft, 16, kLevelSlots + 4 * 17, nullptr},
      {sym::mp_level_step, sym::mp_level_text, kLevel, 16, kNavRight, -1, kLevelSlots, nullptr},
      {sym::mp_level_step, sym::mp_level_text, kLevel, 3, kNavRight, 4, kLevelSlots + 4 * 5, nullptr},
      {sym::mp_time_step, sym::mp_time_text, kTime, 30, kNavRight, 0, kNoLimitSlot, nullptr},
      {sym::mp_time_step, sym::mp_time_text, kTime, 0, kNavLeft, 30, kTimeSlot, "30 min"},
      {sym::mp_score_step, sym::mp_score_text, kScore, 99, kNavRight, 0, kNoLimitSlot, nullptr},
      {sym::mp_score_step, sym::mp_score_text, kScore, 4, kNavRight, 5, kScoreSlot, "5 pts"},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.at) + " " + std::to_string(c.before));
    g.write_s8(c.at, c.before);
    press(c.nav);
    EXPECT_EQ(run(c.step), 0);
    EXPECT_EQ(g.s8(c.at), c.after);
    EXPECT_EQ(run(c.text), 0);
    EXPECT_EQ(shown(), c.slot);
    if (c.shows != nullptr) {
      // Two reads deep: the slot holds the buffer's address, and the buffer holds the text.
      EXPECT_EQ(text_at(g.u32(c.slot)), c.shows);
    }
  }
  // A level byte outside -1..16 leaves the item's text.
  g.write(pair, MenuPairSpec::right, kUntouched);
  for (int8_t odd : {17, -2, 100}) {
    g.write_s8(kLevel, odd);
    run(sym::mp_level_text);
    EXPECT_EQ(shown(), kUntouched);
  }
}

TEST_F(MpSetupTest, TheSideScreenMovesSidesTogglesReadyAndMovesOnOnceAllAreReady) {
  // The gap between the ports matters: it shows that players are matched to connected controllers
  // in ascending order and not to equal port numbers.
  connect({1, 3});
  g.write_s8(kCount, 2);
  run_menu(sym::mp_ready_open);
  // Player 0 is on port 1, player 1 on port 3.
  g.write(entry(0), OptionsEntry::side, uint8_t{0});
  g.write(entry(1), OptionsEntry::side, uint8_t{1});
  // Left takes player 0 from side 0 to 1 and right takes player 1 from 1 to 0. Player 1 also
  // presses A in this frame, and both the move and the ready flag count.
  pad_press(1, kNavLeft, 0);
  pad_press(3, kNavRight, kA);
  EXPECT_EQ(run_menu(sym::mp_ready_update), 0);
  EXPECT_EQ(g.read(entry(0), OptionsEntry::side), 1);
  EXPECT_EQ(g.read(entry(1), OptionsEntry::side), 0);
  EXPECT_EQ(g.u8(kReady + 0), 0);
  EXPECT_EQ(g.u8(kReady + 1), 1);
  release_pads();
  pad_press(1, kNavRight, 0);
  // Start works on the ready flag like A, so player 1 is no longer ready. Nobody is ready now, and
  // no menu may have been opened.
  pad_press(3, 0, kStart);
  run_menu(sym::mp_ready_update);
  EXPECT_EQ(g.read(entry(0), OptionsEntry::side), 0);
  EXPECT_EQ(g.u8(kReady + 1), 0);
  EXPECT_TRUE(calls.lines().empty());
  release_pads();
  pad_press(1, 0, kA);
  pad_press(3, 0, kA);
  EXPECT_EQ(run_menu(sym::mp_ready_update), 1);
  EXPECT_EQ(advanced.get(g), 1);
  release_pads();
  // The advanced flag is set by now, so a further update with both players still ready returns 0
  // and does not open the menu twice.
  EXPECT_EQ(run_menu(sym::mp_ready_update), 0);
  EXPECT_EQ(calls.lines(), std::vector<std::string>{"menu_open_back 1"});

  // With no players the screen moves on at once.
  calls.clear();
  // Opening the screen again clears the advanced flag; without this the update below would return
  // 0.
  run_menu(sym::mp_ready_open);
  g.write_s8(kCount, 0);
  EXPECT_EQ(run_menu(sym::mp_ready_update), 1);
  EXPECT_EQ(calls.lines(), std::vector<std::string>{"menu_open_back 1"});
}

TEST_F(MpSetupTest, TheSideScreenPrintsOneLinePerPlayerGreyOnceReady) {
  g.write_s8(kCount, 2);
  g.write_u8(kReady + 1, 1);
  g.write(entry(1), OptionsEntry::side, uint8_t{1});
  // An odd width shows the rounding: half of 321 is printed as 160.
  video::screen_width.set(g, 321);
  side_top.set(g, 30.0f);
  side_line.set(g, 12.5f);
  side_alpha.set(g, 100.0f);
  g.write(inst, MenuInstance::open, 1.0f);
  g.write(kView, game::screen::View::screen_scale_y, 2.0f);
  calls.clear();
  run_menu(sym::mp_ready_draw);
  const std::vector<std::string> lines = calls.lines();
  // Only the last four calls are compared, the two colour and text pairs; what the draw sets up
  // before them is left open. The heights are 30 * 2 = 60 and (30 + 12.5) * 2 = 85.
  std::vector<std::string> tail(lines.end() - 4, lines.end());
  EXPECT_EQ(tail,
            (std::vector<std::string>{"text_set_colour 255 255 0", "text_print 'P1 Left' at 160 60 alpha 100",
                                      "text_set_colour 150 150 150", "text_print 'P2 Right' at 160 85 alpha 100"}));
  EXPECT_EQ(game::screen::text_font_kind.get(g), 1);
}

TEST_F(MpSetupTest, TheMatchStartFillsTheLimitsOnlyBehindTheMultiPlayerMenuAndAlwaysRestarts) {
  struct Case {
    uint32_t back;
    int8_t time, score;
    float limit;
    int32_t timed;
  };
  // A time of 5 is scaled by 60 to 300 and switches the limit on. A time of 0 stores the 99999
  // constant and leaves the limit off.
  const Case cases[] = {{kMultiMenu, 5, 10, 5 * kStartScale, 1}, {kMultiMenu, 0, 0, kStartNoTime, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    connect({0, 2, 3});
    g.write_s8(kCount, 2);
    g.write_s8(kTime, c.time);
    g.write_s8(kScore, c.score);
    // End-of-play state and the four present flags are set beforehand, so that the start has
    // something to reset.
    g.write(GameState::base, GameState::play_ended, 1);
    g.write(GameState::base, GameState::end_countdown, 3.0f);
    for (uint32_t i = 0; i < 4; i++) g.write(entry(i), OptionsEntry::present, uint8_t{1});
    g.write(inst, MenuInstance::back, c.back);
    calls.clear();
    EXPECT_EQ(run(sym::mp_match_start), 0);
    EXPECT_EQ(calls.lines(), std::vector<std::string>{"level_restart_request 800C4760"});
    EXPECT_EQ(g.read(GameState::base, GameState::time_left), c.limit);
    EXPECT_EQ(g.read(GameState::base, GameState::time_limit_on), c.timed);
    EXPECT_EQ(g.read(GameState::base, GameState::score_limit), c.score);
    EXPECT_EQ(g.read(GameState::base, GameState::play_ended), 0);
    EXPECT_EQ(g.read(GameState::base, GameState::end_countdown), 0.0f);
    EXPECT_EQ(g.read(kOpt, GameOptions::play_style), 1);
    EXPECT_EQ(g.read(kOpt, GameOptions::player_count), 4);
    // Two players take the first two of the connected ports 0, 2 and 3. Entries 2 and 3 are
    // switched off although port 3 is connected, while player_count above is 4 and does not follow
    // the chosen count.
    const uint8_t active[4] = {1, 1, 0, 0}, ports[2] = {0, 2};
    for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(g.read(entry(i), OptionsEntry::present), active[i]) << i;
    for (uint32_t i = 0; i < 2; i++) EXPECT_EQ(g.read(entry(i), OptionsEntry::controller), ports[i]) << i;
  }
  // Behind any other menu only the restart.
  g.write(GameState::base, GameState::score_limit, 77);
  g.write(inst, MenuInstance::back, kSingleMenu);
  calls.clear();
  run(sym::mp_match_start);
  EXPECT_EQ(calls.lines(), std::vector<std::string>{"level_restart_request 800C4760"});
  EXPECT_EQ(g.read(GameState::base, GameState::score_limit), 77);

  // Here the constants are 2.0 and 5.0: no time gives 5.0 with the limit off, and 3.0 gives 3.0 *
  // 2.0 = 6.0 with it on.
  match_limits_set(g, 0.0f, 0);
  EXPECT_EQ(g.read(GameState::base, GameState::time_limit_on), 0);
  EXPECT_EQ(g.read(GameState::base, GameState::time_left), 5.0f);
  match_limits_set(g, 3.0f, 12);
  EXPECT_EQ(g.read(GameState::base, GameState::time_limit_on), 1);
  EXPECT_EQ(g.read(GameState::base, GameState::time_left), 6.0f);
  EXPECT_EQ(g.read(GameState::base, GameState::score_limit), 12);
}

TEST_F(MpSetupTest, AStoredCountBeyondFourTouchesNothingPastTheEntries) {
  connect({0, 1, 2, 3});
  g.write_s8(kCount, 9);
  // Where a fifth entry would begin. The 0x40 marked bytes from here on reveal a loop that follows
  // the stored 9 instead of stopping at four.
  const uint32_t after = kOpt + GameOptions::score_entry(4);
  for (uint32_t k = 0; k < 0x40; k++) g.write_u8(after + k, 0xA5);
  // Without this back menu mp_match_start would only restart and never reach its loop over the
  // players.
  g.write(inst, MenuInstance::back, kMultiMenu);
  run(sym::mp_match_start);
  run_menu(sym::mp_ready_update);
  run_menu(sym::mp_ready_draw);
  for (uint32_t k = 0; k < 0x40; k++) ASSERT_EQ(g.u8(after + k), 0xA5) << k;
  for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(g.read(entry(i), OptionsEntry::present), 1) << i;
}

TEST_F(MpSetupTest, TheSinglePlayerTakesTheFirstPortHoldingAOrStart) {
  struct Case {
    std::vector<std::pair<uint32_t, uint32_t>> held;
    uint8_t active, port;
  };
  // Port 2 wins over port 3 because it comes first, and Start counts as much as A. Another button
  // or none leaves the entry absent and its controller at the planted 9.
  const Case cases[] = {{{{2, kA}, {3, kStart}}, 1, 2}, {{{3, kStart}}, 1, 3}, {{{1, 0x4000}}, 0, 9}, {{}, 0, 9}};
  // The single player has an entry of his own, apart from the four that entry() addresses.
  const uint32_t single = kOpt + GameOptions::entry0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held.size());
    release_pads();
    for (auto [port, buttons] : c.held) pad_press(port, 0, buttons);
    g.write(single, OptionsEntry::present, uint8_t{0});
    g.write(single, OptionsEntry::controller, uint8_t{9});
    for (uint32_t i = 0; i < 4; i++) g.write(entry(i), OptionsEntry::present, uint8_t{1});
    g.write(GameState::base, GameState::mode_request, 0);
    EXPECT_EQ(run(sym::single_start), 0);
    EXPECT_EQ(g.read(single, OptionsEntry::present), c.active);
    EXPECT_EQ(g.read(single, OptionsEntry::controller), c.port);
    for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(g.read(entry(i), OptionsEntry::present), 0) << i;
    // The mode is requested in every case, also when no port was found.
    EXPECT_EQ(g.read(GameState::base, GameState::mode_request), 13);
  }
}

TEST_F(MpSetupTest, MenuEntriesSetThePlayStyleAndOpenTheirMenus) {
  for (uint32_t i = 0; i < 4; i++) g.write(entry(i), OptionsEntry::present, uint8_t{1});
  EXPECT_EQ(run(sym::mp_menu_enter), 1);
  EXPECT_EQ(g.read(kOpt, GameOptions::play_style), 1);
  EXPECT_EQ(g.read(kOpt, GameOptions::player_count), 4);
  for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(g.read(entry(i), OptionsEntry::present), 0);
  EXPECT_EQ(run(sym::single_menu_enter), 1);
  EXPECT_EQ(g.read(kOpt, GameOptions::play_style), 0);
  EXPECT_EQ(g.read(kOpt, GameOptions::player_count), 1);
  // Both openers use the same shared descriptor, so each has to write its own back menu into it
  // before opening; otherwise the screen would return to the menu of the previous opener.
  EXPECT_EQ(run(sym::mp_shared_menu_open), 1);
  EXPECT_EQ(g.read(kShared, MenuDescriptor::back), kMultiMenu);
  EXPECT_EQ(run(sym::single_pick_controller_open), 1);
  EXPECT_EQ(g.read(kShared, MenuDescriptor::back), kSingleMenu);
  EXPECT_EQ(calls.lines(), (std::vector<std::string>{"menu_open_sub 1 004159A0", "menu_open_sub 1 00415B50",
                                                     "menu_open_sub 1 800BDE18", "menu_open_sub 1 800BDE18"}));

  // Back to one player, unless play is about to start.
  g.write(kOpt, GameOptions::play_style, uint8_t{1});
  // 13 is the mode that single_start requests. While it is pending the reset must leave the play
  // style alone, though it still returns 1.
  g.write(GameState::base, GameState::mode_request, 13);
  EXPECT_EQ(run(sym::single_mode_reset), 1);
  EXPECT_EQ(g.read(kOpt, GameOptions::play_style), 1);
  g.write(GameState::base, GameState::mode_request, 10);
  run(sym::single_mode_reset);
  EXPECT_EQ(g.read(kOpt, GameOptions::play_style), 0);
}

TEST_F(MpSetupTest, TwoControllersEnableTheItemAndEveryConnectedPortMustJoin) {
  // Begins with the flags of an open item. One controller reduces them to kItemVisible, and a
  // second one brings the full set back.
  g.write(st, MenuItemState::flags, kItemOpenFlags);
  connect({2});
  run(sym::mp_item_needs_two_pads);
  EXPECT_EQ(g.read(st, MenuItemState::flags), kItemVisible);
  connect({0, 2});
  run(sym::mp_item_needs_two_pads);
  EXPECT_EQ(g.read(st, MenuItemState::flags), kItemOpenFlags);

  // Entries go by port here: ports 0 and 2 are connected, so entries 0 and 2 must be present.
  // Until both are, the result is 0; then it is their number, 2. With no controller connected it
  // is 0 again, so an empty set does not count as joined.
  g.write(entry(0), OptionsEntry::present, uint8_t{1});
  EXPECT_EQ(run_menu(sym::mp_all_joined), 0);
  g.write(entry(2), OptionsEntry::present, uint8_t{1});
  EXPECT_EQ(run_menu(sym::mp_all_joined), 2);
  connect({});
  EXPECT_EQ(run_menu(sym::mp_all_joined), 0);
}

}  // namespace
