// The sequence player over a level table in the ROM, loaded through the real
// resource manager: requests by id and by placement record, starting,
// stepping, event firing and stopping.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "game/frontend/cutscene.h"
#include "game/frontend/sym.h"
#include "game/player/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/world/world.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/placement_event.h"
#include "game/world/sym.h"
#include "tests/frontend/support/cutscene_builder.h"
#include "tests/kernel/support/resource_fixture.h"
#include "tools/rommaker/rom.h"

namespace {

using cutscenetest::Row;
using cutscenetest::shot;
using cutscenetest::StoredSequence;
using game::frontend::CutsceneSequence;
using game::world::World;
using game::guest::call_guest;
using S = CutsceneSequence;
namespace words = game::frontend::words;

constexpr uint32_t W = World::base;
// Fixed guest addresses for the records the tests build by hand, spaced apart so that none
// overlaps the next.
constexpr uint32_t kSeq = 0x80110000;
constexpr uint32_t kHeader = 0x80112000;
constexpr uint32_t kActorEvents = 0x80113000, kIdEvents = 0x80114000;
constexpr uint32_t kPlayer = 0x80115000, kView = 0x80118000;
constexpr uint32_t kRecord = 0x80119000;  // a placement record asking by key
constexpr uint32_t kTableRom = 0x00600000;

// The shot runs from 0 to 4, while the overlay keys at -1 and 6 reach past it on both sides. An
// event is a time, a kind (0 actor, 1 id) and a record index; the one at 7 lies beyond even the
// last overlay key.
StoredSequence sequence_a() {
  StoredSequence s;
  s.shots = {shot({{0, 0, 0}, {4, 0, 0}}, {0, 4})};
  s.overlay = {{0, 0, 0, 1, -1}, {0, 0, 0, 0, 6}};
  s.events = {{-1.0f, 0, 0}, {2.0f, 1, 1}, {7.0f, 0, 2}};
  return s;
}
// Sequence a with an event before its first time.
StoredSequence sequence_c() {
  // The new event goes to the front so that the list stays in time order, -2 before -1.
  StoredSequence s = sequence_a();
  s.events.insert(s.events.begin(), {-2.0f, 1, 4});
  return s;
}
// Two shots of lengths 1 and 2 play one after the other, which gives a window end of 3.
StoredSequence sequence_b() {
  StoredSequence s;
  s.shots = {shot({{0, 0, 0}, {1, 0, 0}}, {0, 1}), shot({{0, 0, 0}, {1, 0, 0}}, {0, 2})};
  s.events = {{0.0f, 1, 3}};
  return s;
}

// Rows 0 and 1 share id 7 under levels 3 and 5, so a request for 7 has two matches; id 9 belongs
// to row 2 alone, under level 4. The player tests address rows by their position here.
const std::vector<Row>& rows() {
  static const std::vector<Row> r{
      {3, 11, 7, 0, 900.0f, 2.0f, 1, 0}, {5, 12, 7, 1, 500.0f, 1.5f, 0, 1}, {4, 11, 9, 0, 100.0f, 1.0f, 0, 0}};
  return r;
}
// The stored sequences must stay in the order of the rows: row 0 plays a, row 1 plays b and row 2
// plays c. Built once and shared by the tests.
const std::vector<uint8_t>& table() {
  static const std::vector<uint8_t> t = cutscenetest::build_level_table(
      rows(), {cutscenetest::build_stored_sequence(sequence_a()), cutscenetest::build_stored_sequence(sequence_b()),
               cutscenetest::build_stored_sequence(sequence_c())});
  return t;
}
// Kept static because rom_image hands out a reference, which has to outlive the call.
const std::vector<uint8_t>& rom() {
  static const std::vector<uint8_t> r = [] {
    rommaker::DataImage data;
    data.put_rom_bytes(kTableRom, table().data(), table().size());
    return rommaker::make_rom({}, &data);
  }();
  return r;
}

// Runs the real player code on guest memory and replaces what it calls in the rest of the game
// with fakes. Events go to fired and other calls to log, both in call order, so the tests can
// compare whole sequences of effects.
class PlayerTest : public kerneltest::ResourceTest {
 protected:
  const std::vector<uint8_t>& rom_image() const override { return rom(); }
  void SetUp() override {
    ResourceTest::SetUp();
    cutscenetest::write_constants(g);
    // Must be set before cutscene_init runs below, as that resets the record the word points to.
    words::current.set(g, kSeq);
    words::enabled.set(g, 1);
    const std::vector<uint8_t> header = cutscenetest::table_header(table());
    g.copy_from_host(kHeader, header.data(), header.size());
    // The player needs both the header in memory and the ROM offset of the table; a zero offset
    // counts as a level without cutscenes.
    g.write(W, game::frontend::kCutsceneTable, kHeader);
    g.write(W, game::frontend::kCutsceneTableRom, kTableRom);
    g.write(W, World::actor_events, kActorEvents);
    g.write(W, World::id_events, kIdEvents);
    // Level 3 is row 0's level, so playing that row needs no level start, while row 2 (level 4)
    // does.
    g.write(W, World::level_id, 3);
    game::kernel::state::first_player_in_play.set(g, kPlayer);
    g.write(kPlayer, game::player::Player::view, kView);
    // With a step of 1.0 one call of step() moves the sequence time by exactly 1, which keeps the
    // expected times whole.
    game::kernel::words::frame_step.set(g, 1.0f);
    // Slot 12 and level 5 are the key of row 1, so a request through this record must find that
    // row.
    g.write(kRecord, game::world::PlacementEvent::actor_slot, 12);
    g.write(kRecord, game::world::PlacementEvent::actor_level, 5);
    on_main([](guest::Guest& tg) { call_guest(tg, sym::cutscene_init); });

    // The suffix records whether event_flush was set at the moment of the call, which tells events
    // fired by a stop from those reached in normal play.
    fake(sym::event_trigger, [this](guest::Guest& tg) {
      fired.push_back(event_name(tg.a0()) + (words::event_flush.get(tg) ? " flushed" : ""));
    });
    // The inner lambda copies the name, since the fake is called long after this helper has
    // returned.
    auto logged = [this](uint32_t addr, std::string name) {
      fake(addr, [this, name](guest::Guest& tg) { log.push_back(name + " " + std::to_string(tg.a0())); });
    };
    logged(sym::level_start, "level_start");  // a0 the World; the level is a1
    fake(sym::level_start, [this](guest::Guest& tg) { log.push_back("level_start " + std::to_string(tg.a1())); });
    fake(sym::player_move_to_start, [this](guest::Guest& tg) {
      log.push_back("player_move_to_start " + std::to_string(tg.a1()) + (tg.a0() == kPlayer ? " first" : ""));
    });
    fake(sym::level_complete, [this](guest::Guest& tg) {
      log.push_back(std::string("level_complete") + (tg.a0() == kPlayer ? " first" : ""));
    });
    // Logs 1 if the first argument is the player's view, then the second argument's bits read as a
    // float: "fade_start_in 1 0.050000".
    fake(sym::fade_start_in, [this](guest::Guest& tg) {
      log.push_back("fade_start_in " + std::to_string(tg.a0() == kView) + " " +
                    std::to_string(std::bit_cast<float>(tg.a1())));
    });
    logged(sym::input_set_mode, "input_set_mode");
    for (auto [addr, name] : std::initializer_list<std::pair<uint32_t, const char*>>{
             {sym::objects_free_all, "objects_free_all"},
             {sym::sound_stop_all, "sound_stop_all"},
             {sym::emitter_pool_stop_all, "emitter_pool_stop_all"},
             {sym::player_emitter_stop, "player_emitter_stop"},
             {sym::voice_reset_all, "voice_reset_all"},
             {sym::rumble_init_all, "rumble_init_all"},
             {sym::persist_event_bit_write, "persist_event_bit_write"}})
      fake(addr, [this, name = std::string(name)](guest::Guest&) { log.push_back(name); });
    fake(sym::emitter_pool_get, [](guest::Guest& tg) { tg.set_v0(0x800C4238); });
  }
  // Turns a record address back into its kind and index. Records are 20 bytes, so kIdEvents + 20
  // gives "id 1" and kActorEvents + 40 gives "actor 2".
  std::string event_name(uint32_t rec) {
    const bool actor = rec >= kActorEvents && rec < kIdEvents;
    return (actor ? "actor " : "id ") + std::to_string((rec - (actor ? kActorEvents : kIdEvents)) / 20);
  }
  // The counter has to move first, because the player ignores a second step within the same frame.
  void step() {
    game::kernel::words::frame_counter.set(g, game::kernel::words::frame_counter.get(g) + 1);
    on_main([](guest::Guest& tg) { call_guest(tg, sym::cutscene_step); });
  }
  // Calls a guest function on the main thread and passes its result out by reference. The void
  // case needs a branch of its own, as a void result cannot be held in a variable.
  template <class R = void, class... A>
  R run(uint32_t addr, A... args) {
    if constexpr (std::is_void_v<R>) {
      on_main([&](guest::Guest& tg) { call_guest(tg, addr, args...); });
    } else {
      R r{};
      on_main([&](guest::Guest& tg) { r = call_guest<R>(tg, addr, args...); });
      return r;
    }
  }
  float time() { return g.read(kSeq, S::time); }
  std::vector<std::string> fired, log;
};

TEST_F(PlayerTest, TheResetAndTheQueriesOfAnIdleRecord) {
  EXPECT_EQ(words::ready.get(g), 1);
  EXPECT_EQ(g.read(kSeq, S::req_row), -1);
  EXPECT_EQ(g.read(kSeq, S::req_level), -1);
  EXPECT_FLOAT_EQ(g.read(kSeq, S::bar_aspect), 4.0f / 3.0f);
  // A value that differs from the default shows whether a second init writes it again; 9.0
  // surviving means that it does not.
  g.write(kSeq, S::bar_aspect, 9.0f);
  run(sym::cutscene_init);
  EXPECT_EQ(g.read(kSeq, S::bar_aspect), 9.0f) << "only once";
  EXPECT_EQ(run<int32_t>(sym::cutscene_idle), 1);
  EXPECT_EQ(run<int32_t>(sym::cutscene_playing), 0);
  EXPECT_EQ(run<int32_t>(sym::cutscene_window_passed), 1);
  EXPECT_EQ(run<int32_t>(sym::cutscene_row_count), 3);
  // A header with the row table but no sequences must count 0 rows, against 3 for the full header:
  // the row table itself is not counted.
  const uint32_t only_rows[] = {1, 8, 16};
  for (uint32_t i = 0; i < 3; i++) g.write_u32(0x80112800 + 4 * i, only_rows[i]);
  g.write(W, game::frontend::kCutsceneTable, 0x80112800u);
  EXPECT_EQ(run<int32_t>(sym::cutscene_row_count), 0) << "only the row table";
}

TEST_F(PlayerTest, RequestsByIdAndByPlacementRecord) {
  // Id 7 matches rows 0 and 1. The level returned is 3, from row 0, while the requested row
  // becomes 1, so the two values come from different rows.
  EXPECT_EQ(run<int32_t>(sym::cutscene_start, 7), 3) << "the later row has flags, the earlier one's level stays";
  EXPECT_EQ(g.read(kSeq, S::req_row), 1);
  EXPECT_EQ(run<int32_t>(sym::cutscene_pending), 1);
  EXPECT_EQ(run<int32_t>(sym::cutscene_start, 9), 4);
  EXPECT_EQ(g.read(kSeq, S::req_row), 2);
  EXPECT_EQ(run<int32_t>(sym::cutscene_start, 55), 0) << "no row: level 0";
  // An id without a match leaves the row from the request before, here row 2 from id 9.
  EXPECT_EQ(g.read(kSeq, S::req_row), 2);
  run(sym::cutscene_request_for, 0x80116000u, kRecord);
  EXPECT_EQ(g.read(kSeq, S::req_row), 1);
  EXPECT_EQ(g.read(kSeq, S::req_level), 5);
  EXPECT_EQ(g.read(kSeq, S::ref_object), 0x80116000u);
  EXPECT_EQ(log, (std::vector<std::string>{"voice_reset_all"}));

  run(sym::cutscene_disable);
  // Taken after the disable, so that the comparison covers just what the two refused requests do
  // to the record.
  const std::vector<uint8_t> before = bytes(kSeq, S::size);
  EXPECT_EQ(run<int32_t>(sym::cutscene_start, 9), 0);
  run(sym::cutscene_request_for, 0x80116000u, kRecord);
  EXPECT_EQ(bytes(kSeq, S::size), before) << "a refused request changes nothing";
  EXPECT_EQ(run<int32_t>(sym::cutscene_is_enabled), 0);

  // Enabled again first, so the refusals that follow come from the missing table and not from the
  // switch.
  run(sym::cutscene_enable);
  g.write(W, game::frontend::kCutsceneTableRom, 0u);
  EXPECT_EQ(run<int32_t>(sym::cutscene_start, 9), 0) << "a level without a table";
  EXPECT_EQ(run<uint32_t>(sym::cutscene_table_get), 0u);
  EXPECT_EQ(run<int32_t>(sym::cutscene_play, 0), 0);
  EXPECT_EQ(faults(), "");
}

TEST_F(PlayerTest, ARequestedRowStartsInTheNextStepAndFiresItsFirstEvent) {
  run<int32_t>(sym::cutscene_start, 7);
  // Id 7 asked for level 3 and row 1. Forcing row 0 plays sequence a with its wide overlay, and as
  // level 3 is current no level_start is logged.
  g.write(kSeq, S::req_row, 0);
  step();
  EXPECT_EQ(g.read(kSeq, S::playing), 1);
  EXPECT_EQ(g.read(kSeq, S::first_time), -1.0f) << "widened by the overlay key before 0";
  EXPECT_EQ(g.read(kSeq, S::last_time), 6.0f);
  EXPECT_EQ(g.read(kSeq, S::window_start), 0.0f);
  EXPECT_EQ(g.read(kSeq, S::window_end), 4.0f) << "the window keeps to the shots";
  EXPECT_EQ(time(), -1.0f);
  EXPECT_EQ(g.read(kSeq, S::far_distance), 900.0f);
  EXPECT_EQ(g.read(kSeq, S::bar_aspect), 2.0f);
  EXPECT_EQ(run<int32_t>(sym::cutscene_holds_ambience), 1);
  EXPECT_EQ(run<int32_t>(sym::cutscene_holds_music), 0);
  // The event at -1 is due at once, because the time starts at first_time and not at 0.
  EXPECT_EQ(fired, (std::vector<std::string>{"actor 0"}));
  EXPECT_EQ(log, (std::vector<std::string>{"objects_free_all", "sound_stop_all", "emitter_pool_stop_all",
                                           "player_emitter_stop", "rumble_init_all", "input_set_mode 0"}))
      << "the level asked for (3) is current";
  EXPECT_EQ(g.read(kSeq, S::req_level), -1);
  EXPECT_EQ(g.read(kSeq, S::req_row), -1);

  // Calls the player without moving frame_counter, which step() would do; the time must stand
  // still.
  on_main([](guest::Guest& tg) { call_guest(tg, sym::cutscene_step); });
  EXPECT_EQ(time(), -1.0f) << "the same frame_counter";
  // Two frames take the time from -1 over 0 to 1, inside the window of 0 to 4.
  step();
  step();
  EXPECT_EQ(time(), 1.0f);
  EXPECT_EQ(run<int32_t>(sym::cutscene_in_window), 1);
  game::kernel::state::paused.set(g, 1);
  step();
  EXPECT_EQ(time(), 1.0f) << "paused";
  game::kernel::state::paused.set(g, 0);
  // Time 2 is reached here, which fires the id event placed at 2.
  step();
  EXPECT_EQ(fired, (std::vector<std::string>{"actor 0", "id 1"}));
  // Times 3, 4, 5 and 6. On reaching last_time the sequence ends by itself and also fires the
  // event at 7, which a call of cutscene_stop leaves out.
  for (int i = 0; i < 4; i++) step();
  EXPECT_EQ(fired, (std::vector<std::string>{"actor 0", "id 1", "actor 2"})) << "after last_time, at the end";
  EXPECT_EQ(g.read(kSeq, S::playing), 0) << "stopped at last_time";
  EXPECT_EQ(g.read(kSeq, S::handle), 0u);
  EXPECT_EQ(run<int32_t>(sym::cutscene_idle), 1);
  EXPECT_EQ(faults(), "");
}

TEST_F(PlayerTest, AnEventBeforeTheFirstTimeFiresAtTheStart) {
  run<int32_t>(sym::cutscene_start, 9);
  step();
  ASSERT_EQ(g.read(kSeq, S::playing), 1);
  // The event at -2 is already overdue when the time starts at -1, so both events fire in the
  // first step, in list order.
  EXPECT_EQ(g.read(kSeq, S::first_time), -1.0f) << "events do not widen it";
  EXPECT_EQ(fired, (std::vector<std::string>{"id 4", "actor 0"}));
  EXPECT_EQ(faults(), "");
}

TEST_F(PlayerTest, ALevelRequestIsStartedUnlessItIsCurrent) {
  run<int32_t>(sym::cutscene_start, 9);
  step();
  EXPECT_EQ(g.read(kSeq, S::playing), 1);
  EXPECT_NE(std::find(log.begin(), log.end(), "level_start 4"), log.end());
  // No request is -1, so 0 counts as a real level and must be started, level 3 being the current
  // one.
  g.write(kSeq, S::req_level, 0);
  step();
  EXPECT_EQ(log.back(), "level_start 0") << "level 0 of an id that matched nothing";
}

TEST_F(PlayerTest, AStopFiresTheRestFlushedAndCarriesOutItsRequests) {
  g.write(kSeq, S::req_row, 0);
  // The first step starts row 0 at time -1 and the second moves it to 0, so the event at 2 is
  // still to come when the stop arrives.
  step();
  step();
  log.clear();
  // Both words are requests the stop carries out: the 5 becomes the argument of
  // player_move_to_start and the 1 causes level_complete. They read 0 afterwards, so a later stop
  // does not repeat them.
  words::stop_respawn.set(g, 5);
  words::stop_level_end.set(g, 1);
  guest::global(game::kernel::GameState::base, game::kernel::GameState::mode).set(g, game::kernel::kModePlay);
  g.write(kView, game::screen::View::shown, 1);
  run(sym::cutscene_stop);
  EXPECT_EQ(fired, (std::vector<std::string>{"actor 0", "id 1 flushed"})) << "up to last_time; the one after it not";
  EXPECT_EQ(words::event_flush.get(g), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"player_move_to_start 5 first", "fade_start_in 1 0.050000",
                                           "level_complete first", "rumble_init_all", "input_set_mode 1"}));
  EXPECT_EQ(g.read(kView, game::screen::View::shown), 0);
  EXPECT_EQ(g.read(kView, game::screen::View::fade_level), 0.75f);
  EXPECT_EQ(words::stop_respawn.get(g), 0);
  EXPECT_EQ(words::stop_level_end.get(g), 0);
  EXPECT_EQ(faults(), "");
}

TEST_F(PlayerTest, ASequenceReplacedByAnotherClearsTheStopRequestsFirst) {
  g.write(kSeq, S::req_row, 0);
  step();
  words::stop_respawn.set(g, 5);
  words::stop_level_end.set(g, 1);
  log.clear();
  // Starting row 1 over a running row 0 still flushes the old sequence's event at 2, but the
  // pending respawn must not be carried out, or the player would be moved under the new sequence.
  EXPECT_EQ(run<int32_t>(sym::cutscene_play, 1), 1);
  EXPECT_EQ(fired, (std::vector<std::string>{"actor 0", "id 1 flushed"}));
  for (const std::string& l : log) EXPECT_EQ(l.find("player_move_to_start"), std::string::npos) << l;
  // Row 1's shots last 1 and 2, so its window ends at 3.
  EXPECT_EQ(g.read(kSeq, S::window_end), 3.0f);
  EXPECT_EQ(g.read(kSeq, S::flags), 1u);
  run(sym::cutscene_abort);
  EXPECT_EQ(g.read(kSeq, S::playing), 0);
  EXPECT_EQ(g.read(kSeq, S::data), 0u);
  EXPECT_EQ(faults(), "");
}

TEST_F(PlayerTest, AFailedExpansionRefusesToPlay) {
  // An allocation result of 0 makes the expansion of the sequence fail; play must then return 0
  // and leave the record idle.
  fake(sym::res_alloc_for_request, [](guest::Guest& tg) { tg.set_v0(0); });
  EXPECT_EQ(run<int32_t>(sym::cutscene_play, 2), 0);
  EXPECT_EQ(g.read(kSeq, S::playing), 0);
}

}  // namespace
