// Level completion and the results tally, with the level order, the roster,
// the music and the menus faked at their guest addresses.
#include <cstring>
#include <string>
#include <vector>

#include "game/frontend/save_screen.h"
#include "game/frontend/sym.h"
#include "game/kernel/controllers.h"
#include "game/player/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/player/roster_slots.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "tests/math/support/data_image.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"

namespace {

namespace fe = game::frontend;
namespace tally = fe::tally;
using game::player::Player;
using game::player::RosterEntries;
using game::world::World;
using game::guest::call_guest;
using game::kernel::GameState;

// The fixture lays each guest record at an address of its own, with room between them, so a write
// through one record cannot show up in another. kPlayer is the value the player manager's play
// head is given, which is how the tally code reaches this player.
constexpr uint32_t kPlayer = 0x80200000;
constexpr uint32_t kInstance = 0x80210000, kState = 0x80210400, kManager = 0x80210800;
constexpr uint32_t kController = 0x80211000;
// The texts share one area: the four labels from offset 0, the pointer cells of the unlock entries
// from 0x100, their strings from 0x200 and the unlock label at 0x400. A new text has to keep clear
// of these.
constexpr uint32_t kTexts = 0x80212000;
constexpr float kStep = 1.0f;

// A test runs finish(), which writes the player's counters and the level and calls level_complete,
// then update() once for each frame and select() for the continue button. The fakes write their
// calls into one log in call order, so a test can compare the whole sequence with the expected
// lines.
class Tally : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    mathtest::write_print_tables(g);
    // With a frame step of 1, a music delay of 2 and a step interval of 1, each update is worth
    // one whole step: the music starts in the second update and a counting value grows by 1 in
    // each.
    game::kernel::words::frame_step.set(g, kStep);
    // The two formats tell the states of a line apart: a line without its count reads "A", one
    // with a count of 2 reads "A 2".
    text(tally::kLabelFormat, "%s");
    text(tally::kCountFormat, "%s %d");
    const char* labels[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; i++) tally::kPairs[i].label.set(g, text(kTexts + 16 * i, labels[i]));
    tally::music_delay_start.set(g, 2.0f);
    tally::step_interval.set(g, 1.0f);
    tally::step_timer.set(g, 1.0f);
    // Entry i holds 10000 + 100 * i, so the 18 ids run from 10000 to 11700 and an expected index
    // can be read off the level number, as 10500 is entry 5.
    for (int16_t i = 0; i < 18; i++) g.write_s16(tally::kLevelIds + 2 * i, static_cast<int16_t>(10000 + 100 * i));
    // These two links let a callback get from the item state to the instance and from there to the
    // controller record whose buttons the tests write.
    g.write(kInstance, fe::MenuInstance::controller, kController);
    g.write(kState, fe::MenuItemState::instance, kInstance);
    g.write(game::player::PlayerManager::base, game::player::PlayerManager::play_head, kPlayer);
    g.write(kPlayer, Player::pad, int16_t{0});
    g.write(World::base, World::level_order_index, 3);
    // Every unlock bit already set: the continue opens the save question.
    g.write(game::behaviour::GameOptions::base, game::behaviour::GameOptions::unk_08, -1);
    fake(sym::music_play, [this](guest::Guest& fg) { log.note("music_play " + std::to_string(fg.a0())); });
    fake(sym::level_order_next, [this](guest::Guest&) { log.note("level_order_next"); });
    // The code is fixed and does not follow level_order_index, and the faked level_order_next only
    // logs. A continue that steps the level order therefore selects 10300 in every test.
    fake(sym::level_order_current, [](guest::Guest& fg) { fg.set_v0(10300); });
    // Writes new_episode into the world as the result of the selection. A test makes the episode
    // change by giving it a value other than the one finish() stored.
    fake(sym::level_select_by_code, [this](guest::Guest& fg) {
      log.note("level_select_by_code " + std::to_string(fg.a1()));
      fg.write(World::base, World::episode, new_episode);
    });
    fake(sym::roster_reset, [this](guest::Guest&) { log.note("roster_reset"); });
    fake(sym::roster_assign, [this](guest::Guest& fg) { log.note("roster_assign " + std::to_string(fg.a0())); });
    // The suffix " first" appears only if the argument is kPlayer, so the expected log line also
    // checks which player was passed.
    fake(sym::player_inventory_reset, [this](guest::Guest& fg) {
      log.note(std::string("player_inventory_reset") + (fg.a0() == kPlayer ? " first" : ""));
    });
    fake(sym::menu_open_sub, [this](guest::Guest& fg) {
      log.note("menu_open_sub " + hex(fg.a2()));
      fg.set_v0(0x80230000);
    });
  }
  // Copies the terminator too and returns the guest address, so that a call can stand directly
  // where a text pointer is stored.
  uint32_t text(uint32_t at, const char* s) {
    g.copy_from_host(at, s, std::strlen(s) + 1);
    return at;
  }
  std::string line(int i) const {
    std::string s;
    for (uint32_t a = tally::kPairs[i].line; g.u8(a) != 0; a++) s += static_cast<char>(g.u8(a));
    return s;
  }
  static std::string hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%08X", v);
    return b;
  }
  // Both episode words and new_episode get the same value, so by default the next level stays in
  // the episode. A test that wants a new episode must set new_episode after this call, since an
  // earlier value is overwritten here.
  void finish(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint32_t level = 10400, uint32_t episode = 2) {
    const uint8_t counts[4] = {a, b, c, d};
    for (uint32_t i = 0; i < 4; i++) g.write(kPlayer, Player::counters[i], counts[i]);
    g.write(World::base, World::destination_key, level);
    g.write(World::base, World::episode, episode);
    g.write(World::base, World::previous_episode, episode);
    new_episode = episode;
    call_guest(g, sym::level_complete, kPlayer);
  }
  // An update passes the instance, the manager and 0, while a select passes the item state, the
  // instance and the manager. The routine goes by this shape and not by the address, as the last
  // test of the suite shows.
  int32_t update() { return call_guest<int32_t>(g, sym::tally_entry, kInstance, kManager, 0u); }
  int32_t select() { return call_guest<int32_t>(g, sym::tally_entry_004077AC, kState, kInstance, kManager); }
  int32_t shown(int i) const { return tally::kPairs[i].shown.get(g); }

  tftest::CallLog log;
  uint32_t new_episode = 2;
};

TEST_F(Tally, LevelCompleteFreezesTheCountersAndRequestsTheResultsMode) {
  // A start value that is no level of this test, so the later 10400 must have been written by
  // level_complete.
  tally::last_level.set(g, 7);
  finish(3, 0, 5, 1);
  EXPECT_EQ(tally::finisher.get(g), kPlayer);
  const int32_t targets[] = {3, 0, 5, 1};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(tally::kPairs[i].target.get(g), targets[i]);
    EXPECT_EQ(shown(i), 0);
  }
  // Right after completion a line holds its label alone, even where the target is not 0.
  EXPECT_EQ(line(0), "A");
  EXPECT_EQ(line(3), "D");
  EXPECT_EQ(tally::finish_level.get(g), 10400);
  EXPECT_EQ(tally::last_level.get(g), 10400);
  EXPECT_EQ(g.read(GameState::base, GameState::mode_request), game::kernel::kModePlayerNotice);

  finish(0, 0, 0, 0, tally::kBonusLevel);
  EXPECT_EQ(tally::last_level.get(g), 10400) << "the bonus level is never the last level";
}

TEST_F(Tally, FourTargetsOfZeroAreAllShownAtOnceAndTheFirstContinueProceeds) {
  finish(0, 0, 0, 0);
  // With nothing to count, one update is enough to set all_shown, and the continue that follows
  // takes the path to the next level.
  EXPECT_EQ(update(), 0);
  EXPECT_EQ(tally::all_shown.get(g), 1);
  EXPECT_EQ(select(), 0);
  EXPECT_EQ(tally::continue_done.get(g), 1);
  EXPECT_EQ(game::kernel::mode_words::play_scene_500.get(g), 0u);
  // The set-up marks every unlock as already given, so no unlock notice comes up and the save
  // question is opened last, after the level has been chosen.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"level_order_next", "level_select_by_code 10300",
                                                   "menu_open_sub " + hex(fe::save_menus::kSaveQuestion)}));
  EXPECT_EQ(fe::save_menu_kind.get(g), fe::kSaveKindSave);
  log.clear();
  EXPECT_EQ(select(), 0);
  EXPECT_TRUE(log.lines().empty()) << "hands over once";
}

TEST_F(Tally, TheMusicStartsAfterItsDelayAndValuesCountUpByOneOrByFourWithAOrStart) {
  // The first value goes 1, 2 in two plain updates and then 2 + 4 = 6 with Start held, which is
  // exactly its target. The third value has a target of 2, less than one fast step, and so shows
  // the cap.
  finish(6, 0, 2, 0);
  update();
  EXPECT_TRUE(log.lines().empty());
  update();
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"music_play 13"}));
  EXPECT_EQ(shown(0), 2);
  EXPECT_EQ(line(0), "A 2");
  // The button is written into the held word and nothing here clears it, so it counts for all the
  // updates that follow.
  g.write(kController, game::kernel::ControllerRecord::pub_held, game::kernel::kButtonStart);
  update();
  EXPECT_EQ(shown(0), 6) << "by 4";
  update();
  EXPECT_EQ(shown(0), 6);
  EXPECT_EQ(shown(2), 2) << "capped at the target";
  // Both targets are reached at this point, yet all_shown is still 0. It takes one more update to
  // set it.
  EXPECT_EQ(tally::step.get(g), 1);
  EXPECT_EQ(tally::all_shown.get(g), 0);
  update();
  EXPECT_EQ(tally::all_shown.get(g), 1);
}

TEST_F(Tally, AContinueWhileCountingOnlyClearsTheResultBytes) {
  // A target of 5 cannot be reached in one update, so the continue below arrives while the values
  // are still counting.
  finish(5, 0, 0, 0);
  update();
  // The destination and the first counter are changed on purpose. The select must put the
  // destination back to the finished level 10400 and the counter to 0, without marking the
  // continue as done.
  g.write(World::base, World::destination_key, 1u);
  g.write(kPlayer, Player::counters[0], uint8_t{9});
  EXPECT_EQ(select(), 0);
  EXPECT_EQ(g.read(kPlayer, Player::counters[0]), 0);
  EXPECT_EQ(g.read(World::base, World::destination_key), 10400u);
  EXPECT_EQ(tally::continue_done.get(g), 0);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(Tally, ABonusCounterLeadsToTheBonusLevelAndKeepsTheLevelOrder) {
  finish(0, 2, 0, 0);
  // Four updates are enough for a single target of 2. The assertion after them stops the test if
  // counting is not over, because a select would then take the path that only clears the result
  // bytes.
  for (int i = 0; i < 4; i++) update();
  ASSERT_EQ(tally::all_shown.get(g), 1);
  EXPECT_EQ(select(), 0);
  EXPECT_EQ(g.read(World::base, World::destination_key), 500u);
  // Unlike a continue during the count, this path leaves the bonus counter as it was.
  EXPECT_EQ(g.read(kPlayer, Player::counters[1]), 2);
  EXPECT_EQ(g.read(GameState::base, GameState::mode_request), game::kernel::kModePlay);
  EXPECT_EQ(game::kernel::mode_words::play_scene_500.get(g), 1u);
  EXPECT_EQ(log.count("level_order_next"), 0) << "no level order step";
}

TEST_F(Tally, ANewEpisodeResetsTheRosterAndTheLevelIndexPicksTheUnlock) {
  // Character 3 in the first options entry is what the expected "roster_assign 3" comes from.
  g.write_s8(game::behaviour::GameOptions::base + game::behaviour::GameOptions::entry0 +
                 game::behaviour::OptionsEntry::character.off,
             3);
  // Unlock entry k: bit k, its text "Lk"; all bits clear now.
  g.write(game::behaviour::GameOptions::base, game::behaviour::GameOptions::unk_08, 0);
  // An entry is 8 bytes: the bit number, then the address of a cell that in turn holds the address
  // of the text. The text is thus reached through two pointers, for k = 5 through the cell at
  // kTexts + 0x150 to "L5" at kTexts + 0x250.
  for (uint32_t k = 0; k < 16; k++) {
    const uint32_t e = fe::save_screen_data::kUnlockTable + 8 * k;
    g.write_u32(e, k);
    g.write_u32(e + 4, kTexts + 0x100 + 16 * k);
    g.write_u32(kTexts + 0x100 + 16 * k, text(kTexts + 0x200 + 16 * k, ("L" + std::to_string(k)).c_str()));
  }
  text(fe::save_screen_data::kUnlockTextFormat, "%s");
  text(fe::save_screen_data::kUnlockLineFormat, "%s");
  fe::save_screen_data::unlock_label.set(g, text(kTexts + 0x400, "new"));
  struct Case {
    const char* name;
    uint32_t level;
    std::string unlock;  // empty: no notice, the save question
  };
  // The unlock entry is the index of the finished level in the id table, with 0 and 11 exchanged:
  // 10500 is index 5 and gives L5, 10000 is index 0 and gives L11. The three notices use different
  // entries, so an unlock given in one case cannot suppress the notice of a later one.
  const Case kCases[] = {{"first level, swapped with 11", 10000, "L11"},
                         {"level 11, swapped with the first", 11100, "L0"},
                         {"level 5", 10500, "L5"},
                         {"entry 17 is never compared", 11700, ""},
                         {"not in the table", 42, ""}};
  for (const Case& c : kCases) {
    log.clear();
    // Empties the notice text first, or a case without a notice would still read the text of the
    // case before it.
    g.fill(fe::save_screen_data::kUnlockText, 0, 8);
    finish(0, 0, 0, 0, c.level, 1);
    // Has to follow finish(), which has just set new_episode to 1. The faked selection then moves
    // the world from episode 1 to 2, and that change brings the roster calls.
    new_episode = 2;
    update();
    select();
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"level_order_next", "level_select_by_code 10300", "roster_reset",
                                        "roster_assign 3", "player_inventory_reset first",
                                        "menu_open_sub " + hex(c.unlock.empty() ? fe::save_menus::kSaveQuestion
                                                                                : fe::save_menus::kUnlockNotice)}))
        << c.name;
    std::string shown_text;
    for (uint32_t a = fe::save_screen_data::kUnlockText; g.u8(a) != 0; a++) shown_text += static_cast<char>(g.u8(a));
    EXPECT_EQ(shown_text, c.unlock) << c.name;
  }
}

TEST_F(Tally, EpisodeOneStageThreeMovesSlotThreesIdsIntoTheFirstFreeIds) {
  auto slot_ids = [&](uint32_t k, int32_t a, int32_t b) {
    g.write(RosterEntries::slot(k), RosterEntries::entry_a, a);
    g.write(RosterEntries::slot(k), RosterEntries::entry_b, b);
  };
  struct Case {
    const char* name;
    int32_t ids[4][2];
    int32_t want[4][2];
  };
  // An id of -1 marks a free place. The places are filled from slot 0 up, entry_a before entry_b:
  // in the first case 8 goes to slot 1's second place and 9 to slot 2's first. In the second only
  // 8 finds room, so 9 stays in slot 3.
  const Case kCases[] = {
      {"room in slots 1 and 2", {{5, 6}, {7, -1}, {-1, -1}, {8, 9}}, {{5, 6}, {7, 8}, {9, -1}, {-1, -1}}},
      {"room for one only", {{5, 6}, {7, 1}, {2, -1}, {8, 9}}, {{5, 6}, {7, 1}, {2, 8}, {-1, 9}}},
      {"a negative id stays", {{-1, 6}, {7, 1}, {2, 3}, {-1, 9}}, {{9, 6}, {7, 1}, {2, 3}, {-1, -1}}},
  };
  for (const Case& c : kCases) {
    for (uint32_t k = 0; k < 4; k++) slot_ids(k, c.ids[k][0], c.ids[k][1]);
    // Set again for each case because completing the level clears it, even in the case where an id
    // is left behind in slot 3. The stage is written here too, as finish() does not touch it.
    game::player::roster_slots[3].set(g, 1);
    g.write(World::base, World::stage, 3u);
    finish(0, 0, 0, 0, 10200, 1);
    EXPECT_EQ(game::player::roster_slots[3].get(g), 0) << c.name;
    for (uint32_t k = 0; k < 4; k++) {
      EXPECT_EQ(g.read(RosterEntries::slot(k), RosterEntries::entry_a), c.want[k][0]) << c.name << " slot " << k;
      EXPECT_EQ(g.read(RosterEntries::slot(k), RosterEntries::entry_b), c.want[k][1]) << c.name << " slot " << k;
    }
  }
}

}  // namespace

namespace {

TEST_F(Tally, BothAddressesTellAnUpdateFromASelectByTheCallsShape) {
  for (uint32_t addr : std::initializer_list<uint32_t>{sym::tally_entry, sym::tally_entry_004077AC}) {
    // Each round needs a fresh completion: the first round ends with continue_done at 1, and the
    // second expects it to be 0 again after its update.
    finish(0, 0, 0, 0);
    EXPECT_EQ(call_guest<int32_t>(g, addr, kInstance, kManager, 0u), 0);
    EXPECT_EQ(tally::started.get(g), 1) << "an update";
    EXPECT_EQ(tally::continue_done.get(g), 0);
    EXPECT_EQ(call_guest<int32_t>(g, addr, kState, kInstance, kManager), 0);
    EXPECT_EQ(tally::continue_done.get(g), 1) << "a select";
  }
}

}  // namespace
