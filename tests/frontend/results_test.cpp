// The multi-player results screen over fixture entries, start points and
// placements, with the world, actor and voice calls as recording fakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>
#include <string>
#include <vector>

#include "game/frontend/cutscene.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/frontend/results.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "game/records/player/player_data.h"
#include "game/records/player/player_manager.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "tests/frontend/support/menu_fixture.h"
#include "tests/math/support/data_image.h"

namespace {

using namespace frontendtest;
using namespace game::frontend;
using namespace game::frontend::results;
using namespace game::frontend::results_data;
using game::actor::Actor;
using game::behaviour::GameOptions;
using game::behaviour::OptionsEntry;
using game::world::World;
using game::guest::call_guest;
using guest::Guest;
using game::kernel::GameState;

constexpr uint32_t kOpt = GameOptions::base;
constexpr uint32_t kActors = 0x80240000;  // spawned actors, 0x400 apart
// The addresses the world_placement_find fake hands back: one template descriptor, and lift
// descriptors 0x40 apart counted from id 200, so id 202 lies at 0x80251080.
constexpr uint32_t kTemplate = 0x80250000, kLiftPlacements = 0x80251000;
// Written into a row's actor field before a setup call to tell two outcomes apart: a row set to 0
// because no actor was made, and a row the setup left alone.
constexpr uint32_t kSentinel = 0x5A5A5A5A;

uint32_t entry(uint32_t i) { return kOpt + GameOptions::score_entry(i); }
// Row i of the ranked table, best first. It is a place in the result and not an entry's index:
// with scores 3 and 5, row 0 belongs to entry 1.
uint32_t row(uint32_t i) { return kRankRows + RankRow::size * i; }
// Reads the word as signed, so 0xFFFFFFFF prints as -1. Comparisons go through it too: a recorded
// line holds 1 when a pointer argument is the expected one and 0 when not, which keeps raw
// addresses out of the expected text.
std::string num(uint32_t v) { return std::to_string(static_cast<int32_t>(v)); }

// Runs the results functions in guest memory against fakes that note their arguments in calls. A
// test fills the entries with scores(), has results_rank_entries build the ranked list, and only
// then calls results_stage_setup, which fills the rows from that list. The fields at the end
// (missing, unknown_type, no_template, fail_spawn) make a fake fail on purpose; the fakes read
// them at call time, so they can be changed between two calls.
class ResultsTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    mathtest::write_print_tables(g);
    mathtest::write_matrix_units(g);
    mathtest::write_trig_data(g);
    // The lengths 6 and 7 count the terminating zero, which the guest's formatter needs to find
    // the end.
    g.copy_from_host(kScoreSingular, "%d pt", 6);
    g.copy_from_host(kScorePlural, "%d pts", 7);
    // Gives each character number a chain of its own: character c has type 101 + c, the name
    // "Name" + c and stage lift index c. The lift table holds 16-bit values and is indexed by the
    // type, not by the character. Character 1 is therefore type 102 with lift index 1, which leads
    // to placement 201.
    for (uint32_t c = 0; c < 8; c++) {
      const uint32_t rec = game::player::kCharacterTable + 12 * c;
      g.write(rec, game::player::CharacterEntry::id, static_cast<uint16_t>(101 + c));
      g.write(rec, game::player::CharacterEntry::name, word(text("Name" + std::to_string(c))));
      g.write_s16(kStageLift + 2 * (101 + c), static_cast<int16_t>(c));
    }
    // Gives a point three different coordinates made from its id, so swapped axes show up in the
    // spawn line: point 653 stands at 653, 654, 655 with 0.5 as the fourth value. An id listed in
    // missing returns 0 before anything is written to the output, but the request is still noted.
    fake(sym::world_start_point_pick, [this](Guest& fg) {
      const int32_t id = static_cast<int32_t>(fg.a1());
      calls.note("world_start_point_pick " + num(fg.a1()));
      if (std::find(missing.begin(), missing.end(), id) != missing.end()) return fg.set_v0(0);
      for (uint32_t k = 0; k < 3; k++) fg.write_f32(fg.a2() + 4 * k, static_cast<float>(id + static_cast<int32_t>(k)));
      fg.write_f32(fg.a2() + 12, 0.5f);
      fg.set_v0(1);
    });
    // The index is the type plus 1000, so a recorded line shows whether a caller passed the type
    // (102) or its index (1102). The type held in unknown_type gets -1.
    fake(sym::world_type_index, [this](Guest& fg) {
      calls.note("world_type_index " + num(fg.a1()));
      fg.set_v0(fg.a1() == unknown_type ? 0xFFFFFFFF : fg.a1() + 1000);
    });
    fake(sym::world_placement_find, [this](Guest& fg) {
      const int32_t kind = static_cast<int32_t>(fg.a1()), id = static_cast<int32_t>(fg.a2());
      if (kind == 1 && id == 620) return fg.set_v0(no_template ? 0 : kTemplate);
      // Id 203 has no placement on purpose: it is the lift of character 3 (type 104), used for the
      // case where the lift falls back to 0.
      if (kind == 11 && id >= 200 && id < 208 && id != 203) {
        const uint32_t p = kLiftPlacements + 0x40 * static_cast<uint32_t>(id - 200);
        // The lift is 2.75 x (id - 199): 5.5 for id 201 and 8.25 for id 202. The fractions matter,
        // because the tests expect the whole numbers 5 and 8 and so pin down that the fraction is
        // cut off.
        fg.write(p, game::actor::ActorDescriptor::size_30, 2.75f * static_cast<float>(id - 199));
        return fg.set_v0(p);
      }
      fg.set_v0(0);
    });
    fake(sym::region_query, [](Guest& fg) { fg.set_v0(0xF100); });
    // Notes sixteen arguments: four from registers and twelve from the stack. Stack arguments 4
    // and 15 are integers; those between are floats, printed as ten times their value and cut to
    // an integer, so 0.5 reads 5 and a scale of 1 reads 10.
    fake(sym::actor_spawn_pooled, [this](Guest& fg) {
      std::string s = "actor_spawn_pooled " + num(fg.a0() == World::base + World::actor_pool) + " " + num(fg.a1()) +
                      " " + num(fg.a2()) + " " + num(fg.a3() == kTemplate);
      for (int k = 4; k < 16; k++) {
        const uint32_t w = fg.stack_arg(k);
        s += " " + (k == 4 || k == 15 ? num(w) : std::to_string(static_cast<int>(std::bit_cast<float>(w) * 10)));
      }
      calls.note(s);
      // The failure comes after the note, so a test can still see that the spawn was tried.
      if (fail_spawn) return fg.set_v0(0);
      // The address uses the count before the increment and the two fields the count after it: the
      // first actor lies at kActors with speaker 0x9001 and x 10, the second 0x400 further on with
      // speaker 0x9002 and x 20.
      const uint32_t a = kActors + 0x400 * spawned++;
      fg.write(a, Actor::speaker, 0x9000 + spawned);
      fg.write(a, Actor::position[0], 10.0f * static_cast<float>(spawned));
      fg.set_v0(a);
    });
    fake(sym::voice_speaker_set_expression, [this](Guest& fg) {
      calls.note("voice_speaker_set_expression " + num(fg.a0()) + " " + num(fg.a1()) + " " +
                 std::to_string(std::bit_cast<float>(fg.a2())));
    });
    fake(sym::cutscene_start, [this](Guest& fg) { calls.note("cutscene_start " + num(fg.a0())); });
    fake(sym::players_enter_end_state, [this](Guest& fg) {
      calls.note("players_enter_end_state " + num(fg.a0() == game::player::PlayerManager::base));
    });
    fake(sym::play_restart_request_alt,
         [this](Guest& fg) { calls.note("play_restart_request_alt " + num(fg.a0() == GameState::base)); });
  }

  // Sets the entry count and gives entry i score s[i] and character i. It does not rank: the
  // ranked list keeps its old content until results_rank_entries runs. Entries past the new count
  // keep what an earlier call left in them.
  void scores(std::vector<uint8_t> s) {
    g.write_s8(kOpt + 0x1E, static_cast<int8_t>(s.size()));
    for (uint32_t i = 0; i < s.size(); i++) {
      g.write(entry(i), OptionsEntry::score, s[i]);
      g.write(entry(i), OptionsEntry::character, static_cast<uint8_t>(i));
    }
  }
  // The ranked list holds guest pointers to entries. Taking off entry 0's address and dividing by
  // the entry size turns them back into entry indexes, best first.
  std::vector<uint32_t> order() const {
    std::vector<uint32_t> o;
    for (int32_t i = 0; i < ranked_count.get(g); i++)
      o.push_back((g.u32(kRankedEntries + 4 * static_cast<uint32_t>(i)) - entry(0)) / OptionsEntry::size);
    return o;
  }
  // The noted lines that begin with the prefix, in call order. The prefix is compared at position
  // 0 alone, so a name further along a line does not match.
  std::vector<std::string> matching(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : calls.lines())
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }

  std::vector<int32_t> missing;
  uint32_t unknown_type = 0;
  bool no_template = false, fail_spawn = false;
  // Counts the actors made and picks the next one's address. It must go back to 0 before a setup
  // whose actors are expected from kActors on.
  uint32_t spawned = 0;
};

// One set of scores with what ranking, stage setup and cutscene choice must make of it. The order
// holds entry indexes; winner is expected in line102_allowed and loser in clear_loser, each 1 only
// when that end of the ranking is not tied. The ranks are dense: players with equal scores share
// one and the next score gets the next number, so 5, 5, 3 give 0, 0, 1.
struct RankCase {
  std::vector<uint8_t> scores;
  std::vector<uint32_t> order;
  int32_t winner, loser;
  std::vector<int32_t> points;  // start points asked for, best first
  std::vector<int32_t> ranks;
  int32_t cutscene;
};

// The three steps depend on each other and run in game order. The setup places each ranked player
// except a clear loser, and how many are placed selects the start points: one takes 653, two take
// 651 and 652, three take 653, 651 and 652, four take 651, 652, 654 and 655. The cutscene follows
// the loser flag alone: 301 with a clear loser, else 300. Equal scores need not keep entry order:
// {2, 2, 5} must rank as 2, 1, 0.
TEST_F(ResultsTest, ScoresAreRankedTheCharactersPlacedAndTheEndingChosen) {
  const RankCase cases[] = {
      {{3, 5, 5, 1}, {1, 2, 0, 3}, 0, 1, {653, 651, 652}, {0, 0, 1}, 301},
      {{2, 2}, {0, 1}, 0, 0, {651, 652}, {0, 0}, 300},
      {{2, 2, 5}, {2, 1, 0}, 1, 0, {653, 651, 652}, {0, 1, 1}, 300},
      {{9, 1, 4, 4}, {0, 2, 3, 1}, 1, 1, {653, 651, 652}, {0, 1, 1}, 301},
      {{1, 2, 3, 4}, {3, 2, 1, 0}, 1, 1, {653, 651, 652}, {0, 1, 2}, 301},
      {{4, 4, 4, 4}, {0, 1, 2, 3}, 0, 0, {651, 652, 654, 655}, {0, 0, 0, 0}, 300},
      {{0, 7}, {1, 0}, 1, 1, {653}, {0}, 301},
      // One player: both flags 0 (the list's neighbours are not read).
      {{4}, {0}, 0, 0, {653}, {0}, 300},
  };
  for (const RankCase& c : cases) {
    // Names the failing case by its player count and first score: {3, 5, 5, 1} shows as 403.
    SCOPED_TRACE(c.scores.size() * 100 + c.scores[0]);
    scores(c.scores);
    // In the one-player case the entry before the last would be this word, so a comparison that
    // reached for it would follow a pointer that is no entry.
    g.write_u32(kRankedEntries - 4, 0x80000000);  // the word before the list
    // A rank of -7 cannot come out of the ranking; where it survives, the setup did not write the
    // row.
    for (uint32_t i = 0; i < 4; i++) g.write(row(i), RankRow::rank, -7);
    // Set to 1 so that the check for 0 further down proves the setup cleared it.
    line103_awaited.set(g, 1);
    calls.clear();
    spawned = 0;
    call_guest(g, sym::results_rank_entries);
    EXPECT_EQ(order(), c.order);
    EXPECT_EQ(line102_allowed.get(g), static_cast<uint32_t>(c.winner));
    EXPECT_EQ(clear_loser.get(g), c.loser);
    call_guest(g, sym::results_stage_setup, World::base);
    std::vector<std::string> picks;
    for (int32_t id : c.points) picks.push_back("world_start_point_pick " + std::to_string(id));
    EXPECT_EQ(matching("world_start_point_pick"), picks);
    for (uint32_t i = 0; i < c.ranks.size(); i++) {
      EXPECT_EQ(g.read(row(i), RankRow::rank), c.ranks[i]) << i;
      EXPECT_EQ(g.read(row(i), RankRow::actor), kActors + 0x400 * i) << i;
    }
    // Rows past the placed players, the clear loser's among them, must stay as they were.
    for (uint32_t i = static_cast<uint32_t>(c.ranks.size()); i < 4; i++) EXPECT_EQ(g.read(row(i), RankRow::rank), -7);
    EXPECT_EQ(line103_awaited.get(g), 0);
    calls.clear();
    call_guest(g, sym::results_start_cutscene);
    EXPECT_EQ(calls.lines(), std::vector<std::string>{"cutscene_start " + std::to_string(c.cutscene)});
  }
}

TEST_F(ResultsTest, ACharacterIsSpawnedFromTheTemplateAtItsPointAndSpeaksWithExpressionTwo) {
  scores({3, 5});
  call_guest(g, sym::results_rank_entries);
  calls.clear();
  call_guest(g, sym::results_stage_setup, World::base);
  // Entry 1 (character 1, type 102) is best: on point 653 of the one placed.
  EXPECT_EQ(matching("actor_spawn_pooled"),
            std::vector<std::string>{"actor_spawn_pooled 1 1102 102 1 61696 6530 6540 6550 5 0 0 0 10 10 10 0"});
  EXPECT_EQ(matching("voice_speaker_set_expression"),
            std::vector<std::string>{"voice_speaker_set_expression 36865 2 149985.000000"});
  // The spawn fake does not write this field, so the type must have been put there by the setup.
  EXPECT_EQ(g.read(kActors, Actor::type_id), 102);
  // Type 102 lifts by the placement of id 201.
  EXPECT_EQ(g.read(row(0), RankRow::lift), 5);

  // Without the template or with a full pool: no actor, the row still holds the rank.
  for (bool template_missing : {true, false}) {
    // The two failures differ in how far the setup gets: without the template no spawn is tried,
    // while a full pool is found out only by the one spawn call that returns 0.
    no_template = template_missing;
    fail_spawn = !template_missing;
    g.write(row(0), RankRow::actor, kSentinel);
    calls.clear();
    call_guest(g, sym::results_stage_setup, World::base);
    EXPECT_EQ(g.read(row(0), RankRow::actor), 0u);
    EXPECT_EQ(g.read(row(0), RankRow::rank), 0);
    EXPECT_TRUE(matching("voice_speaker_set_expression").empty());
    EXPECT_EQ(matching("actor_spawn_pooled").size(), template_missing ? 0u : 1u);
  }
  // A type without its lift placement (character 3's id 203) lifts by 0.
  scores({1, 1, 1});
  // All three scores are equal, so entry 0 stays first and its character decides row 0: character
  // 3, type 104, placement 203, which the fake does not have.
  g.write(entry(0), OptionsEntry::character, uint8_t{3});
  call_guest(g, sym::results_rank_entries);
  fail_spawn = false;
  no_template = false;
  call_guest(g, sym::results_stage_setup, World::base);
  EXPECT_EQ(g.read(row(0), RankRow::lift), 0);
}

// Three players are placed, on 653, 651 and 652, so leaving out 651 hits the middle one. Its row
// stays untouched, and the player after it neither moves up a row nor changes rank.
TEST_F(ResultsTest, AMissingStartPointSkipsItsRankAndItsPedestal) {
  scores({3, 5, 5, 1});
  call_guest(g, sym::results_rank_entries);
  missing = {651};
  for (uint32_t i = 0; i < 4; i++) {
    g.write(row(i), RankRow::rank, -7);
    g.write(row(i), RankRow::actor, kSentinel);
  }
  call_guest(g, sym::results_stage_setup, World::base);
  EXPECT_EQ(g.read(row(0), RankRow::rank), 0);
  EXPECT_EQ(g.read(row(1), RankRow::rank), -7);
  EXPECT_EQ(g.read(row(1), RankRow::actor), kSentinel);
  EXPECT_EQ(g.read(row(2), RankRow::rank), 1);
  EXPECT_EQ(matching("actor_spawn_pooled").size(), 2u);
}

// A pedestal's type is 6004 plus the row's rank. Type 6006 is made unknown after the setup, so the
// third row gets as far as the index lookup and then draws nothing.
TEST_F(ResultsTest, PedestalsFollowTheDenseRankOfEveryRowWithAnActor) {
  scores({1, 2, 3, 4});  // ranks 0, 1, 2 placed, the last is the clear loser
  call_guest(g, sym::results_rank_entries);
  call_guest(g, sym::results_stage_setup, World::base);
  unknown_type = 6006;
  // Each take returns the same matrix, so after the draw it holds the one built last, that of the
  // second row.
  fake(sym::matrix_pool_take, [](Guest& fg) { fg.set_v0(0x80260000); });
  fake(sym::frame_render_reset, [this](Guest&) { calls.note("frame_render_reset"); });
  // The key fake adds 0x7000 to the type index; taking it off again makes the line show the index,
  // 7004 for type 6004.
  fake(sym::model_draw_by_id, [this](Guest& fg) {
    calls.note("model_draw_by_id " + num(fg.a0() - 0x7000) + " " + num(fg.a1() == 0x80260000));
  });
  fake(sym::world_type_data_key, [](Guest& fg) { fg.set_v0(0x7000 + fg.a1()); });
  fake(sym::scene_render, [this](Guest&) { calls.note("scene_render"); });
  calls.clear();
  call_guest(g, sym::results_models_draw);
  EXPECT_EQ(calls.lines(),
            (std::vector<std::string>{"world_type_index 6004", "frame_render_reset", "model_draw_by_id 7004 1",
                                      "scene_render", "world_type_index 6005", "frame_render_reset",
                                      "model_draw_by_id 7005 1", "scene_render", "world_type_index 6006"}));
  // The last one drawn stands at its actor (20, 0, 0) raised by its lift, 8
  // (character 2, type 103, placement 202): the translation's integer halves.
  EXPECT_EQ(g.u32(0x80260000), 0x00010000u);
  // A fixed-point matrix keeps its integer halves in the first 32 bytes, and the translation row
  // starts at byte 24: x in the upper half of the word, y in the lower.
  EXPECT_EQ(g.u32(0x80260000 + 24), (20u << 16) | 8u);

  // A row without an actor is left out, and the third row still asks for 6006: the rank stored in
  // the row counts, not the number of pedestals drawn so far.
  g.write(row(1), RankRow::actor, 0u);
  calls.clear();
  call_guest(g, sym::results_models_draw);
  EXPECT_EQ(matching("world_type_index"), (std::vector<std::string>{"world_type_index 6004", "world_type_index 6006"}));
}

// Two prints for each ranked player, name then score, so even places hold names and odd places
// scores. The scores cover 12, 1 and 0: only exactly 1 takes the singular format, 0 takes the
// plural.
TEST_F(ResultsTest, TheColumnPrintsNamesAndScoresWithTheSingularForOne) {
  scores({1, 0, 12});
  call_guest(g, sym::results_rank_entries);
  video::screen_width.set(g, 320);
  video::screen_height.set(g, 240);
  words::overlay_alpha.set(g, 200.0f);
  fake(sym::game_first_view, [](Guest& fg) { fg.set_v0(kView); });
  calls.clear();
  call_guest(g, sym::results_draw, GameState::base);
  const std::vector<std::string> printed = matching("text_print");
  ASSERT_EQ(printed.size(), 6u);
  EXPECT_EQ(printed[0].substr(0, 18), "text_print 'Name2'");
  EXPECT_EQ(printed[1].substr(0, 19), "text_print '12 pts'");
  // The 18 characters include the space after the closing quote.
  EXPECT_EQ(printed[3].substr(0, 18), "text_print '1 pt' ");
  EXPECT_EQ(printed[5].substr(0, 18), "text_print '0 pts'");
  EXPECT_NE(printed[0].find("alpha 200"), std::string::npos);
}

// While line103_awaited is 0 the call returns 0 and leaves the time alone. Once it is set, each
// call takes 0.5 off here: 1.0 becomes 0.5 and is not done, the next call uses up the rest and
// answers 1, and later calls go on answering 1.
TEST_F(ResultsTest, TheLineTimerCountsDownOnlyWhileItRuns) {
  line103_awaited.set(g, 0);
  line103_time.set(g, 1.0f);
  EXPECT_EQ(call_guest<int32_t>(g, sym::results_line_done), 0);
  EXPECT_EQ(line103_time.get(g), 1.0f);
  line103_awaited.set(g, 1);
  EXPECT_EQ(call_guest<int32_t>(g, sym::results_line_done), 0);
  EXPECT_EQ(line103_time.get(g), 0.5f);
  EXPECT_EQ(call_guest<int32_t>(g, sym::results_line_done), 1);
  EXPECT_EQ(call_guest<int32_t>(g, sym::results_line_done), 1);
}

// The kind is the player count. A running match of two goes to the end state with reason 1, and a
// single player's asks for a restart; in both the player's control stays 1. In the other cases
// nothing is called and control drops to 0. The select returns 1 in all five.
TEST_F(ResultsTest, EndingTheMatchFromTheMenuDependsOnThePlayKind) {
  struct Case {
    int32_t kind, ended;
    std::vector<std::string> calls;
    int16_t control;
    int32_t reason;
  };
  const Case cases[] = {
      {2, 1, {}, 0, 0},
      {2, 0, {"players_enter_end_state 1"}, 1, 1},
      {1, 0, {"play_restart_request_alt 1"}, 1, 0},
      {0, 0, {}, 0, 0},
      {3, 1, {}, 0, 0},
  };
  MenuSpec m;
  m.items = {{.kind = kKindText, .value = text("x")}};
  const uint32_t inst = open(descriptor(m));
  constexpr uint32_t kPlayer = 0x80270000;
  g.write(inst, MenuInstance::user, kPlayer);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 10 + c.ended);
    g.write(game::player::PlayerManager::base, game::player::PlayerManager::player_count, c.kind);
    g.write(GameState::base, GameState::play_ended, c.ended);
    g.write(GameState::base, GameState::end_reason, 0);
    g.write(kPlayer, game::player::Player::control, int16_t{1});
    calls.clear();
    EXPECT_EQ(call_guest<int32_t>(g, sym::results_end_match_select, guest::unread, inst, guest::unread), 1);
    EXPECT_EQ(calls.lines(), c.calls);
    EXPECT_EQ(g.read(kPlayer, game::player::Player::control), c.control);
    EXPECT_EQ(g.read(GameState::base, GameState::end_reason), c.reason);
    // Both functions must report play_ended as the case set it, so the select itself may not have
    // changed it.
    for (uint32_t ended : std::initializer_list<uint32_t>{sym::results_match_ended, sym::results_match_ended_0040D554})
      EXPECT_EQ(call_guest<int32_t>(g, ended, inst, kManager), c.ended);
  }
  calls.clear();
  EXPECT_EQ(call_guest<int32_t>(g, sym::results_restart_select, guest::unread, guest::unread, guest::unread), 0);
  EXPECT_EQ(calls.lines(), std::vector<std::string>{"play_restart_request_alt 1"});

  // Both menus rank anew when they open.
  scores({1, 6});
  for (uint32_t rank : std::initializer_list<uint32_t>{sym::results_menu_rank, sym::results_menu_rank_0040D4FC}) {
    // Emptied first, so the order checked below can only come from this call.
    ranked_count.set(g, 0);
    EXPECT_EQ(call_guest<int32_t>(g, rank, inst, kManager), 0);
    EXPECT_EQ(order(), (std::vector<uint32_t>{1, 0}));
  }
}

// The title's index is the reason less one: reason 2 shows the second title, "TIME", and reason 0
// shows none. Each ranked player then takes four prints: place, suffix, name and score.
TEST_F(ResultsTest, ThePanelTitleNamesTheEndReasonAndTheTableListsEveryRankedPlayer) {
  auto put = [this](uint32_t at, const std::string& s) { g.copy_from_host(at, s.c_str(), s.size() + 1); };
  for (uint32_t i = 0; i < 3; i++) put(kEndTitles[i], i == 1 ? "TIME" : "END");
  // Labels sit 4 bytes apart, so a text may have at most three characters before its zero.
  for (uint32_t i = 0; i < 4; i++) {
    put(kRankLabels + 4 * i, std::to_string(i + 1));
    put(kRankLabels2 + 4 * i, "th");
  }
  put(kTitle, "RESULTS");
  scores({1, 3});
  call_guest(g, sym::results_rank_entries);
  MenuSpec m;
  m.items = {{.kind = kKindText, .value = text("x")}};
  const uint32_t inst = open(descriptor(m));
  for (int32_t reason : {2, 0}) {
    g.write(GameState::base, GameState::end_reason, reason);
    calls.clear();
    call_guest(g, sym::results_panel_draw, inst, guest::unread);
    std::vector<std::string> texts;
    // Cuts out the text with its quotes. The opening quote is at 11, so the search for the closing
    // one starts at 12; for 'th' it is found at 14, which gives a length of 4.
    for (const std::string& l : matching("text_print")) texts.push_back(l.substr(11, l.find('\'', 12) - 10));
    std::vector<std::string> expected = {"'RESULTS'", "'1'",  "'th'",    "'Name1'", "'3 pts'",
                                         "'2'",       "'th'", "'Name0'", "'1 pt'"};
    if (reason == 2) expected.insert(expected.begin(), "'TIME'");
    EXPECT_EQ(texts, expected);
  }
  calls.clear();
  call_guest(g, sym::results_rows_panel_draw, inst, kManager);
  // The reason is still 0 from the last round, so nine is the heading plus two players with four
  // prints each.
  EXPECT_EQ(matching("text_print").size(), 9u);
}

}  // namespace
