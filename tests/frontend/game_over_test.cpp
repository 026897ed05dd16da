// Game over, continues and the high-score table over a fixture table, with
// the menus, fades, the kernel's requests and the text entry faked at their
// guest addresses.
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "game/frontend/front_screens.h"
#include "game/frontend/sym.h"
#include "game/kernel/controllers.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/world/world.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/sound/sym.h"
#include "tests/frontend/support/guest_texts.h"
#include "tests/math/support/data_image.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"

namespace {

namespace fe = game::frontend;
namespace go = fe::gameover;
using fe::HighScoreEntry;
using game::behaviour::GameOptions;
using game::player::Player;
using game::guest::call_guest;
using game::kernel::GameState;

// Fixed guest addresses, spaced so that the records do not overlap. They also appear as hex text
// in the expected log lines, so moving one means changing those strings too.
constexpr uint32_t kInstance = 0x80200000, kManager = 0x80201000, kController = 0x80202000;
constexpr uint32_t kPlayer = 0x80210000, kView = 0x80220000, kStates = 0x80230000, kItems = 0x80231000;
// The table sits inside the game options block rather than in memory of its own.
constexpr uint32_t kTable = GameOptions::base + GameOptions::front_end_records;
// What the faked menu_open returns, so a test can tell that the caller kept the new menu's handle.
constexpr uint32_t kOpened = 0x80240000;

// Each test starts from the same ten entries and one player wired to a menu instance. Calls out of
// the game over code land in fakes that write a line to the log, so tests check both guest memory
// and the order of requests.
class GameOver : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    mathtest::write_print_tables(g);
    // One unit for each frame makes the timers count in whole steps: a delay of 2 reads 1 after
    // one update and 0 after two.
    game::kernel::words::frame_step.set(g, 1.0f);
    text(go::kDefaultNameFormat, "NOBODY");
    text(go::kContinueFormat, "%s %d");
    // continue_label holds a pointer, so the word stored is the address of the text and not its
    // characters.
    g.write_u32(go::continue_label.addr, text(0x80250000, "Continues"));
    // Scores 1000, 900, ..., 100; names N0 .. N9, bytes 9..11 marked.
    for (uint32_t i = 0; i < 10; i++) {
      const uint32_t e = kTable + 16 * i;
      text(e, "N" + std::to_string(i));
      // The marks lie behind the short names and their terminators. They show later which bytes of
      // an entry an insert leaves alone.
      for (uint32_t b = 9; b < 12; b++) g.write_u8(e + b, static_cast<uint8_t>(0xA0 + i));
      g.write(e, HighScoreEntry::score, 1000 - 100 * i);
    }
    // The user, controller, view and item states are reached through the instance. The user and
    // controller written here are what the expected menu_open lines show as "user" and "pad".
    g.write(kInstance, fe::MenuInstance::user, kPlayer);
    g.write(kInstance, fe::MenuInstance::controller, kController);
    g.write(kInstance, fe::MenuInstance::view, kView);
    g.write(kInstance, fe::MenuInstance::states, kStates);
    for (uint32_t i = 0; i < 3; i++)
      g.write(kStates + fe::MenuItemState::size * i, fe::MenuItemState::item, kItems + 32 * i);
    g.write(kPlayer, Player::view, kView);
    g.write(kPlayer + Player::input, game::kernel::PlayerInput::controller, kController);
    // Builds a fake that logs its name and first argument. The name is captured by value because
    // the fake is called long after SetUp has returned.
    auto noted = [this](std::string name) {
      return [this, name](guest::Guest& fg) { log.note(name + " " + hex(fg.a0())); };
    };
    fake(sym::play_restart_request, noted("play_restart_request"));
    fake(sym::players_roster_reset_request, noted("players_roster_reset_request"));
    // The float travels in an integer argument register, so its bits are reinterpreted rather than
    // converted.
    fake(sym::fade_start_in,
         [this](guest::Guest& fg) { log.note("fade_start_in " + std::to_string(std::bit_cast<float>(fg.a1()))); });
    fake(sym::fade_start_out, [this](guest::Guest&) { log.note("fade_start_out"); });
    fake(sym::rumble_init_all, [this](guest::Guest&) { log.note("rumble_init_all"); });
    fake(sym::input_set_mode, noted("input_set_mode"));
    // All four arguments go into the line: the manager, the menu's address, the user and the
    // controller. One string comparison then covers where and for whom a menu was opened.
    fake(sym::menu_open, [this](guest::Guest& fg) {
      log.note("menu_open " + hex(fg.a0()) + " " + hex(fg.a1()) + " user " + hex(fg.a2()) + " pad " + hex(fg.a3()));
      fg.set_v0(kOpened);
    });
    fake(sym::menu_open_back, [this](guest::Guest& fg) { log.note("menu_open_back " + hex(fg.a1())); });
    fake(sym::text_entry_init, noted("text_entry_init"));
    // entry_done is read through this at each call, so a test can finish the name between two
    // frames without installing the fake again.
    fake(sym::text_entry_update, [this](guest::Guest& fg) { fg.set_v0(entry_done); });
    fake(sym::quad_vertices_alloc, noted("quad_vertices_alloc"));
    // The move, counted.
    fake(sym::mem_move, [this](guest::Guest& fg) {
      // Source and destination overlap when entries shift by one place. Reading everything into a
      // buffer before writing keeps the copy correct in either direction, and the recorded size
      // tells how many entries moved.
      moved.push_back(fg.a2());
      std::vector<uint8_t> bytes(fg.a2());
      for (uint32_t i = 0; i < fg.a2(); i++) bytes[i] = fg.u8(fg.a1() + i);
      for (uint32_t i = 0; i < fg.a2(); i++) fg.write_u8(fg.a0() + i, bytes[i]);
      fg.set_v0(fg.a0());
    });
  }
  uint32_t text(uint32_t at, const std::string& s) { return frontendtest::put_text(g, at, s); }
  std::string str(uint32_t a) const { return frontendtest::read_text(g, a); }
  static std::string hex(uint32_t v) { return frontendtest::hex8(v); }
  uint32_t score(int i) const { return g.read(kTable + 16 * static_cast<uint32_t>(i), HighScoreEntry::score); }
  std::string name(int i) const { return str(kTable + 16 * static_cast<uint32_t>(i)); }
  // unk_a80 is the field the continue code counts down; together with the score it decides which
  // screen follows a game over.
  void player(uint32_t score_, int16_t continues) {
    g.write(kPlayer, Player::score, score_);
    g.write(kPlayer, Player::unk_a80, continues);
  }
  // The held buttons are rewritten on each call, so a button passed to one update is not still
  // down in the next.
  int32_t update(uint32_t held = 0) {
    g.write(kController, game::kernel::ControllerRecord::pub_held, held);
    return call_guest<int32_t>(g, sym::gameover_update, kInstance);
  }
  // The name is passed by value as three big-endian words: "ZED" becomes 0x5A454400, 0 and 0. The
  // buffer limits n to 12 characters.
  void insert(const std::string& n, uint32_t s) {
    uint8_t b[12] = {};
    std::memcpy(b, n.c_str(), n.size());
    uint32_t w[3];
    for (int i = 0; i < 3; i++)
      w[i] = uint32_t{b[4 * i]} << 24 | uint32_t{b[4 * i + 1]} << 16 | uint32_t{b[4 * i + 2]} << 8 | b[4 * i + 3];
    call_guest(g, sym::hiscore_insert, w[0], w[1], w[2], s);
  }
  // The tests use 10 for the front end and 11 for play outside it.
  void set_mode(int32_t m) { g.write(GameState::base, GameState::mode, m); }

  tftest::CallLog log;
  std::vector<uint32_t> moved;
  uint32_t entry_done = 0;
};

TEST_F(GameOver, AScoreMustBeatAnEntryAndGoesAfterAnEqualOne) {
  struct Case {
    const char* name;
    uint32_t score;
    int32_t qualifies, rank;
  };
  // Ranks count from 0 and an equal score keeps its place. 900 ties with entry 1 and goes to 2,
  // above the 800; 101 only beats the last entry and takes 9; 100 ties with the tenth and finds no
  // place.
  const Case cases[] = {{"equal to the tenth", 100, 0, -1},
                        {"above the tenth", 101, 1, 9},
                        {"equal to entry 1", 900, 1, 2},
                        {"above all", 5000, 1, 0},
                        {"zero", 0, 0, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(call_guest<int32_t>(g, sym::hiscore_qualifies, c.score), c.qualifies) << c.name;
    EXPECT_EQ(call_guest<int32_t>(g, sym::hiscore_rank_of, c.score), c.rank) << c.name;
    // The pending entry is filled in even when the score has no place in the table. Its index is
    // then -1, which is how later code can tell.
    call_guest(g, sym::hiscore_pending_set, go::kPending, c.score);
    EXPECT_EQ(go::pending_index.get(g), c.rank) << c.name;
    EXPECT_EQ(str(go::kPending), "NOBODY") << c.name;
    EXPECT_EQ(g.read(go::kPending, HighScoreEntry::score), c.score) << c.name;
  }
}

TEST_F(GameOver, AnInsertMovesTheLowerEntriesDownAndTheLastFallsOff) {
  // 850 lies between 900 and 800, so it takes place 2.
  insert("ZED", 850);
  // A single move shifts places 2 to 8 down by one: seven entries of 16 bytes, 112 in all. The old
  // place 2 stays readable below the new name, which is why its mark 0xA2 survives.
  EXPECT_EQ(moved, std::vector<uint32_t>{144 - 16 * 2});
  const std::vector<std::string> names = {"N0", "N1", "ZED", "N2", "N3", "N4", "N5", "N6", "N7", "N8"};
  const std::vector<uint32_t> scores = {1000, 900, 850, 800, 700, 600, 500, 400, 300, 200};
  for (int i = 0; i < 10; i++) {
    EXPECT_EQ(name(i), names[i]) << i;
    EXPECT_EQ(score(i), scores[i]) << i;
  }
  // Bytes 9..11 of the new entry are the moved entry's.
  EXPECT_EQ(g.u8(kTable + 32 + 9), 0xA2);
  moved.clear();
  // TOP moves all nine entries that can stay, 144 bytes. The tail is then 400 and 300, so LOW with
  // 350 takes the last place: the move is still called, with size 0, and the 300 is overwritten.
  insert("TOP", 2000);
  insert("LOW", 350);
  EXPECT_EQ(moved, (std::vector<uint32_t>{144, 0}));
  EXPECT_EQ(name(0), "TOP");
  EXPECT_EQ(name(9), "LOW");
  // A score that does not qualify leaves the table.
  moved.clear();
  insert("NO", 1);
  // A score without a place stops before the move. That differs from the last place, which logs a
  // move of size 0.
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(name(9), "LOW");
}

TEST_F(GameOver, AFinishedNameSeenOnTwoFramesIsStoredOnce) {
  player(850, 1);
  // The place is worked out here, before a name exists: 850 gives index 2, where ANNA must appear
  // in the end.
  call_guest(g, sym::hiscore_pending_set, go::kPending, 850u);
  call_guest(g, sym::hiscore_entry_open);
  text(fe::TextEntryState::base + fe::TextEntryState::text, "ANNA");
  // While typing goes on the update returns 0, yet it already copies the typed text into the
  // pending entry, so the row on screen can follow the keys.
  EXPECT_EQ(call_guest<int32_t>(g, sym::hiscore_entry_update, kInstance, kManager), 0);
  EXPECT_EQ(str(go::kPending), "ANNA");
  entry_done = 1;
  EXPECT_EQ(call_guest<int32_t>(g, sym::hiscore_entry_update, kInstance, kManager), 1);
  // The text entry no longer reports being done, but the update still returns 1. The finish is
  // remembered, and that memory is what keeps the second frame from inserting the name and opening
  // the table again.
  entry_done = 0;
  EXPECT_EQ(call_guest<int32_t>(g, sym::hiscore_entry_update, kInstance, kManager), 1);
  EXPECT_EQ(moved.size(), 1u);
  EXPECT_EQ(name(2), "ANNA");
  EXPECT_EQ(name(3), "N2");
  // The handle returned by menu_open is kept in table_menu.
  EXPECT_EQ(go::table_menu.get(g), kOpened);
  EXPECT_EQ(log.count("menu_open 80201000 00416BF8 user 80210000 pad 80202000"), 1);
}

TEST_F(GameOver, TheMenuWaitsForItsDelayOrAButtonThenOpensTheFollowUp) {
  go::delay_level.set(g, 2.0f);
  // 50 is below the tenth score, so no name entry follows, and with two continues left the
  // follow-up is the continue menu at 00415550.
  player(50, 2);
  call_guest(g, sym::gameover_open, kInstance);
  EXPECT_EQ(update(), 0);  // 1 left
  // The delay has to drop below zero, not just reach it, so a delay of 2 gives two waiting frames
  // and acts on the third.
  EXPECT_EQ(update(), 0);  // 0 left: still waiting
  EXPECT_EQ(g.read(GameState::base, GameState::paused), 0);
  EXPECT_EQ(update(), 1);  // below 0: acts without input
  EXPECT_EQ(g.read(GameState::base, GameState::paused), 1);
  // The manager is 80220528, which is kView + 0x528: the follow-up opens in the player's own view.
  EXPECT_EQ(log.count("menu_open 80220528 00415550 user 80210000 pad 80202000"), 1);
  // After acting once, neither further frames nor a button open a second menu. The latch holds
  // until the screen is opened again.
  EXPECT_EQ(update(game::kernel::kButtonB), 0);  // acted already
  EXPECT_EQ(log.count("menu_open 80220528 00415550 user 80210000 pad 80202000"), 1);

  log.clear();
  // Opening again clears the latch and restarts the delay of 2, so the button is the only thing
  // that can make the first update act.
  call_guest(g, sym::gameover_open, kInstance);
  EXPECT_EQ(update(game::kernel::kButtonB), 1);  // B during the delay acts at once
  EXPECT_EQ(log.count("menu_open 80220528 00415550 user 80210000 pad 80202000"), 1);

  // A qualifying score goes to the name entry.
  log.clear();
  // 5000 beats the whole table, so the name entry at 00416CA0 opens even though no continues are
  // left, and the pending index is 0.
  player(5000, 0);
  call_guest(g, sym::gameover_open, kInstance);
  EXPECT_EQ(update(game::kernel::kButtonA), 1);
  EXPECT_EQ(log.count("menu_open 80220528 00416CA0 user 80210000 pad 80202000"), 1);
  EXPECT_EQ(go::pending_index.get(g), 0);
}

TEST_F(GameOver, NoContinuesAndNoHighScoreReturnToTheFrontEnd) {
  player(50, 0);
  call_guest(g, sym::gameover_open, kInstance);
  EXPECT_EQ(update(game::kernel::kButtonStart), 1);
  EXPECT_EQ(log.count("play_restart_request 800C4760"), 1);
  // rfind with position 0 matches only at the start of a line, so this rejects any logged
  // menu_open or menu_open_back call.
  for (const std::string& l : log.lines()) EXPECT_EQ(l.rfind("menu_open", 0), std::string::npos) << l;
}

TEST_F(GameOver, TheBonusLevelOffersItemOneAndWaitsItsOwnDelay) {
  // Different values for the two delays show which one an open copied.
  go::delay_bonus.set(g, 7.0f);
  go::delay_level.set(g, 3.0f);
  const uint32_t item1 = kStates + fe::MenuItemState::size;
  // Key 500 takes the bonus path: the longer delay, and item 1 gets its open flags. Key 10200
  // takes the ordinary path, which also has to clear the flags left by the previous open.
  g.write(game::world::World::base, game::world::World::destination_key, 500u);
  call_guest(g, sym::gameover_open, kInstance);
  EXPECT_EQ(go::delay.get(g), 7.0f);
  EXPECT_EQ(g.read(item1, fe::MenuItemState::flags), fe::kItemOpenFlags);
  g.write(game::world::World::base, game::world::World::destination_key, 10200u);
  call_guest(g, sym::gameover_open, kInstance);
  EXPECT_EQ(go::delay.get(g), 3.0f);
  EXPECT_EQ(g.read(item1, fe::MenuItemState::flags), 0u);
  EXPECT_EQ(log.count("input_set_mode 00000000"), 2);
}

TEST_F(GameOver, AContinueIsSpentOnceAndTheRosterResetRequestedOnce) {
  player(700, 3);
  // The displayed score is kept apart from the real one. Both start at 700 so that clearing only
  // one of them would show.
  g.write(kPlayer, Player::shown_score, 700u);
  call_guest(g, sym::continue_open);
  EXPECT_EQ(call_guest<int32_t>(g, sym::continue_update, kInstance), 0);
  // The line is built from "%s %d" with the label text and the current count, before anything is
  // spent.
  EXPECT_EQ(str(go::kContinueLine), "Continues 3");
  EXPECT_EQ(call_guest<int32_t>(g, sym::continue_select, guest::unread, kInstance), 0);
  // A repeated select must change nothing: the count goes from 3 to 2 and stays there.
  EXPECT_EQ(call_guest<int32_t>(g, sym::continue_select, guest::unread, kInstance), 0);
  EXPECT_EQ(g.read(kPlayer, Player::unk_a80), 2);
  EXPECT_EQ(g.read(kPlayer, Player::score), 0u);
  EXPECT_EQ(g.read(kPlayer, Player::shown_score), 0u);
  // The first update after the select reports 1 and the following one 0 again, so the caller gets
  // the signal to leave once.
  EXPECT_EQ(call_guest<int32_t>(g, sym::continue_update, kInstance), 1);
  EXPECT_EQ(call_guest<int32_t>(g, sym::continue_update, kInstance), 0);
  EXPECT_EQ(log.count("players_roster_reset_request 800C4760"), 1);
}

TEST_F(GameOver, TheTableTakesTheBackSelectInTheFrontEndAndTheContinueSelectElsewhere) {
  // The third item, at a stride of 32 bytes. Opening the table rewrites its select callback, so
  // the mode at the time of opening decides what the button does.
  const uint32_t item2 = kItems + 64;
  set_mode(10);
  go::timer_start.set(g, 4.0f);
  call_guest(g, sym::hiscore_table_open, kInstance);
  EXPECT_EQ(g.read(item2, fe::MenuItem::select), sym::hiscore_back_select);
  EXPECT_EQ(go::table_timer.get(g), 4.0f);
  set_mode(11);
  // No reset comes between the two opens: the second one must replace the callback set by the
  // first.
  call_guest(g, sym::hiscore_table_open, kInstance);
  EXPECT_EQ(g.read(item2, fe::MenuItem::select), sym::hiscore_continue_select);
  EXPECT_EQ(log.count("quad_vertices_alloc 800C6370"), 2);

  // The continue select: the continue menu with continues left, else the
  // front end.
  log.clear();
  player(0, 1);
  // With one continue left the continue menu opens through the manager passed in. With none, the
  // same callback requests the restart instead and opens no menu.
  EXPECT_EQ(call_guest<int32_t>(g, sym::hiscore_continue_select, guest::unread, kInstance, kManager), 1);
  player(0, 0);
  EXPECT_EQ(call_guest<int32_t>(g, sym::hiscore_continue_select, guest::unread, kInstance, kManager), 1);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"menu_open 80201000 00415550 user 80210000 pad 80202000",
                                                   "play_restart_request 800C4760"}));
}

TEST_F(GameOver, TheTablesTimerOpensTheBackMenuAndClearsAttractShown) {
  go::timer_again.set(g, 9.0f);
  go::table_timer.set(g, 1.0f);
  fe::attract::shown.set(g, 1);
  // Outside the front end the timer does not run: the update returns 0 and the 1 stays as it was.
  set_mode(11);
  EXPECT_EQ(call_guest<int32_t>(g, sym::hiscore_table_update, kInstance, kManager), 0);
  EXPECT_EQ(go::table_timer.get(g), 1.0f);
  set_mode(10);
  // In the front end the same timer goes from 1 to 0 and still waits. The next update takes it
  // below 0, which opens the back menu, reloads the timer with 9 and clears shown.
  EXPECT_EQ(call_guest<int32_t>(g, sym::hiscore_table_update, kInstance, kManager), 0);  // 0 is not below 0
  EXPECT_EQ(fe::attract::shown.get(g), 1);
  EXPECT_EQ(call_guest<int32_t>(g, sym::hiscore_table_update, kInstance, kManager), 1);
  EXPECT_EQ(go::table_timer.get(g), 9.0f);
  EXPECT_EQ(fe::attract::shown.get(g), 0);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"menu_open_back 80200000"});
}

TEST_F(GameOver, ResumeAndRespawnFadeTheViewBackIn) {
  // These three are reached only by the respawn callback, so they are faked here and not in the
  // fixture.
  fake(sym::player_respawn, [this](guest::Guest& fg) { log.note("player_respawn " + hex(fg.a0())); });
  fake(sym::player_inventory_reset, [this](guest::Guest& fg) { log.note("player_inventory_reset " + hex(fg.a0())); });
  fake(sym::voice_say_random_line, [this](guest::Guest& fg) { log.note("voice_say_random_line " + hex(fg.a0())); });
  // The player count separates the two resumes: the log at the end holds a single restart request
  // for both together.
  g.write(game::player::PlayerManager::base, game::player::PlayerManager::player_count, 1);
  EXPECT_EQ(call_guest<int32_t>(g, sym::gameover_resume, guest::unread, kInstance), 1);
  g.write(game::player::PlayerManager::base, game::player::PlayerManager::player_count, 2);
  // A nonzero control value before the second resume makes its return to 0 visible.
  g.write(kPlayer, Player::control, int16_t{1});
  EXPECT_EQ(call_guest<int32_t>(g, sym::gameover_resume, guest::unread, kInstance), 1);
  EXPECT_EQ(g.read(kPlayer, Player::control), 0);
  EXPECT_EQ(call_guest<int32_t>(g, sym::menu_cb_respawn_player, guest::unread, kInstance), 1);
  // The whole log is compared, so the order counts too: the respawn callback respawns the player,
  // then resets the inventory, then has a line spoken.
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"play_restart_request 800C4760", "fade_start_in 0.200000",
                                      "fade_start_in 0.200000", "fade_start_in 0.100000", "player_respawn 80210000",
                                      "player_inventory_reset 80210000", "voice_say_random_line 80210000"}));
}

TEST_F(GameOver, TheTableLeavesAGapAfterTheSecondPlace) {
  text(go::kPlaceFormat, "%d.");
  text(go::kScoreFormat, "%u");
  // The printed alpha of 50 is 100 scaled by appear, 1, and by open, 0.5.
  go::table_alpha.set(g, 100.0f);
  g.write(kInstance, fe::MenuInstance::appear, 1.0f);
  g.write(kInstance, fe::MenuInstance::open, 0.5f);
  // The table is recognised by its text alone; the remaining drawing calls are given empty fakes.
  for (uint32_t s :
       std::initializer_list<uint32_t>{sym::menu_draw_panel, sym::draw2d_begin_tilted, sym::text_set_colour})
    fake(s, [](guest::Guest&) {});
  std::vector<std::string> printed;
  fake(sym::text_print_alt, [&](guest::Guest& fg) {
    printed.push_back(str(fg.a0()) + " " + std::to_string(static_cast<int32_t>(fg.a1())) + " " +
                      std::to_string(fg.a2()) + " " + std::to_string(fg.a3()));
  });
  call_guest(g, sym::hiscore_table_draw, kInstance, kManager);
  // A fatal check, because the lines below index into the vector. Ten rows print a place, a name
  // and a score each.
  ASSERT_EQ(printed.size(), 30u);
  // Each string holds the text, x, y and alpha. Rows are 20 apart, 72 to 92, but the third starts
  // at 122 because of 10 extra units; seven more rows end at 122 + 7 * 20 = 262.
  EXPECT_EQ(std::vector<std::string>(printed.begin(), printed.begin() + 9),
            (std::vector<std::string>{"1. -102 72 50", "N0 -74 72 50", "1000 45 72 50", "2. -102 92 50", "N1 -74 92 50",
                                      "900 45 92 50", "3. -102 122 50", "N2 -74 122 50", "800 45 122 50"}));
  EXPECT_EQ(printed[29], "100 45 262 50");
}

TEST_F(GameOver, TheNameEntryRowShowsThePlaceTheNameAndTheScore) {
  text(go::kPlaceFormat, "%d.");
  text(go::kScoreFormat, "%u");
  go::entry_x.set(g, 100.0f);
  go::entry_place_shift.set(g, 30.0f);
  go::entry_score_shift.set(g, 60.0f);
  g.write(kView, game::screen::View::screen_scale_x, 2.0f);
  fake(sym::game_first_view, [](guest::Guest& fg) { fg.set_v0(kView); });
  std::vector<std::string> drawn;
  fake(sym::menu_draw_item_text, [&](guest::Guest& fg) {
    // The box is read during the call. Each column shares it with a different x, so only a reading
    // at this moment shows where a text was drawn.
    const uint32_t box = fg.a1();
    // The text is the fifth argument, which is passed on the stack.
    drawn.push_back(str(fg.stack_arg(4)) + " " + std::to_string(fg.read(box, fe::MenuBox::x0)) + " " +
                    std::to_string(fg.read(box, fe::MenuBox::y0)));
  });
  const uint32_t box = 0x80260000;
  g.write(box, fe::MenuBox::x0, 7);
  g.write(box, fe::MenuBox::y0, 33);
  call_guest(g, sym::hiscore_pending_set, go::kPending, 850u);
  // Written after hiscore_pending_set, which fills in the default name and would overwrite ANNA.
  text(go::kPending, "ANNA");
  call_guest(g, sym::hiscore_entry_draw, kStates, box, guest::unread, kInstance);
  // 850 has index 2, shown as place 3. With a view scale of 2 the place lands on (100 - 30) * 2 =
  // 140 and the score on (100 + 60) * 2 = 320, while y stays at the box's 33.
  EXPECT_EQ(drawn, (std::vector<std::string>{"3. 140 33", "ANNA 260 33", "850 320 33"}));
  // The draw moves x0 from column to column, so it has to put back the caller's 7 before
  // returning.
  EXPECT_EQ(g.read(box, fe::MenuBox::x0), 7);
}

TEST_F(GameOver, TheTablesItemShowsItsTextWithoutABoxInTheFrontEnd) {
  g.write(kStates, fe::MenuItemState::value, 0x80270000u);
  g.write(kStates, fe::MenuItemState::flags, fe::kItemVisible);
  set_mode(11);
  EXPECT_EQ(call_guest<int32_t>(g, sym::hiscore_item_update, kStates), 0);
  // Outside the front end the item keeps the value it was given.
  EXPECT_EQ(g.read(kStates, fe::MenuItemState::value), 0x80270000u);
  set_mode(10);
  EXPECT_EQ(call_guest<int32_t>(g, sym::hiscore_item_update, kStates), 0);
  // In the front end the value is redirected to kTableItemSlot, and the box flag is added to the
  // flags already present, so the item stays visible.
  EXPECT_EQ(g.read(kStates, fe::MenuItemState::value), go::kTableItemSlot);
  EXPECT_EQ(g.read(kStates, fe::MenuItemState::flags), fe::kItemVisible | fe::kItemBoxOff);
}

}  // namespace
