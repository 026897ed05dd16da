// The voice table's stops and scans: the stop sequence inside and outside
// the allocation frame, stops of free slots and slot 16, and which scans skip
// the slot being started.
#include <gtest/gtest.h>

#include "game/guest/call.h"
#include "game/sound/sym.h"
#include "tests/sound/support/effect_fixture.h"

namespace {

using game::guest::call_guest;
using P = game::sound::SoundPlayer;
using V = game::sound::SoundVoice;
using Lines = std::vector<std::string>;

// Sets up voice slots in guest memory, runs one table routine on them, and checks both the slot
// fields and the calls logged by the sound library fixture. What a scan answers depends on state
// shared between the slots and the player: a slot's start_id and tag, its stop_requested mark, and
// the player's starting_slot. The library voices are slots 0 to 15; slot 16 is marked and released
// with no library call.
class VoiceTableTest : public soundtest::EffectTest {
 protected:
  void used(uint32_t k, int32_t id, int32_t tag = -1) {
    occupy(k, 10, static_cast<int16_t>(k));
    g.write(slot(k), V::start_id, id);
    g.write(slot(k), V::tag, tag);
    g.write(slot(k), V::followed, 0x80600000);
  }
};

TEST_F(VoiceTableTest, StopSequence) {
  struct Case {
    const char* name;
    int32_t frame, state;
    Lines want;
    int32_t handle;
  };
  const Case cases[] = {
      {"in the allocation frame only the request", 7, 1, {}, 502},
      {"a playing sound is stopped", 3, 1, {"select 2", "state", "stop"}, -1},
      {"a stopping one too", 3, 2, {"select 2", "state", "stop"}, -1},
      {"a stopped one is not", 3, 0, {"select 2", "state"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    effect.sfx.clear();
    used(2, 40);
    // Frame 7 is the current frame here, so the first case logs nothing and keeps handle 502.
    // Frame 3 counts as earlier, so the library is asked for the state, and the handle becomes -1
    // even when state 0 makes a stop needless.
    g.write(slot(2), V::frame, c.frame);
    effect.states[2] = c.state;
    call_guest(g, sym::voice_table_stop, kTable, 2);
    EXPECT_EQ(effect.sfx.lines(), c.want);
    EXPECT_EQ(g.read(slot(2), V::stop_requested), 1);
    EXPECT_EQ(g.read(slot(2), V::followed), 0u);
    EXPECT_EQ(g.read(slot(2), V::handle), c.handle);
  }
}

TEST_F(VoiceTableTest, IdAndTagStopsMarkFreeSlotsAndSlotSixteenWithoutTheLibrary) {
  // The stops match on start_id or tag, not on whether the slot is in use, so a free slot with an
  // old id is marked too.
  g.write(slot(4), V::start_id, 12);  // free, last played 12
  g.write(slot(4), V::tag, 3);
  occupy(16, 10, 99);
  g.write(slot(16), V::start_id, 12);
  g.write(slot(16), V::tag, 3);
  for (auto [name, routine] :
       {std::pair{"id", sym::voice_table_stop_id}, std::pair{"tag", sym::voice_table_stop_tag}}) {
    SCOPED_TRACE(name);
    // Both passes hit the same two slots, so the marks and handle 516 are put back first;
    // otherwise the tag pass would only see what the id pass left.
    g.write(slot(4), V::stop_requested, 0);
    g.write(slot(16), V::stop_requested, 0);
    g.write(slot(16), V::handle, 516);
    call_guest(g, routine, kTable, std::string(name) == "id" ? 12 : 3);
    EXPECT_EQ(g.read(slot(4), V::stop_requested), 1);
    EXPECT_EQ(g.read(slot(4), V::sound_id), -1) << "stays free";
    EXPECT_EQ(g.read(slot(16), V::stop_requested), 1);
    EXPECT_EQ(g.read(slot(16), V::handle), -1);
    EXPECT_TRUE(effect.sfx.lines().empty());
  }
}

TEST_F(VoiceTableTest, AVoiceWithAStopRequestDoesNotPlay) {
  used(6, 12);
  EXPECT_EQ(call_guest<int32_t>(g, sym::voice_table_id_playing, kTable, 12), 1);
  // The slot still holds start_id 12, so the request alone turns the answer from 1 to 0.
  g.write(slot(6), V::stop_requested, 1);
  EXPECT_EQ(call_guest<int32_t>(g, sym::voice_table_id_playing, kTable, 12), 0);
}

TEST_F(VoiceTableTest, ScansOfTheLibrarySlotsSkipTheSlotBeingStarted) {
  used(5, 12, 3);
  // Slots 5 and 16 both get start_id 12, yet the playing scan answers 0: slot 5 is being started,
  // and slot 16 is outside the range scanned.
  g.write(kSp, P::starting_slot, 5);
  occupy(16, 10, 99);
  g.write(slot(16), V::start_id, 12);
  g.write(slot(16), V::wave, 0);
  g.write(slot(16), V::followed, 0x80600000);
  EXPECT_EQ(call_guest<int32_t>(g, sym::voice_table_id_playing, kTable, 12), 0);
  EXPECT_EQ(call_guest<int32_t>(g, sym::voice_table_find_tagged, kTable, 12, 3), -1);
  g.write(slot(5), V::flags, 0x40);
  g.write(slot(5), V::wave, 0);
  EXPECT_EQ(call_guest<int32_t>(g, sym::voice_table_stop_retrigger, kTable, 12, 0), -1);
  call_guest(g, sym::voice_table_stop_all, kTable);
  EXPECT_EQ(g.read(slot(5), V::stop_requested), 0);
  EXPECT_EQ(g.read(slot(16), V::stop_requested), 0) << "stop-all covers 0..15";

  // Clearing the follow and stopping by id do not skip: they reach slot 5 while it is still
  // starting_slot, and slot 16 as well.
  call_guest(g, sym::voice_table_clear_follow, kTable);
  EXPECT_EQ(g.read(slot(5), V::followed), 0u);
  EXPECT_EQ(g.read(slot(16), V::followed), 0u);
  call_guest(g, sym::voice_table_stop_id, kTable, 12);
  EXPECT_EQ(g.read(slot(5), V::stop_requested), 1);
  EXPECT_EQ(g.read(slot(16), V::stop_requested), 1);

  // Both writes are needed: the stop by id left a request on slot 5, which would keep the playing
  // answer at 0 even with no slot being started.
  g.write(kSp, P::starting_slot, -1);
  g.write(slot(5), V::stop_requested, 0);
  EXPECT_EQ(call_guest<int32_t>(g, sym::voice_table_id_playing, kTable, 12), 1);
  EXPECT_EQ(call_guest<int32_t>(g, sym::voice_table_find_tagged, kTable, 12, 3), 5);
}

TEST_F(VoiceTableTest, FreeGivesTheLibrarySoundBack) {
  used(3, 12, 3);
  call_guest<int32_t>(g, sym::voice_table_free, kTable, 3);
  EXPECT_EQ(effect.sfx.lines(), Lines{"free 3"});
  EXPECT_EQ(g.read(kSp, P::slot_sound_ids[3]), -1);
  EXPECT_EQ(g.read(slot(3), V::sound_id), -1);
  EXPECT_EQ(g.read(slot(3), V::serial), -1);
  EXPECT_EQ(g.read(slot(3), V::wave), -1);
  EXPECT_EQ(g.read(slot(3), V::tag), -1);
  EXPECT_EQ(g.read(slot(3), V::priority), 0);
  EXPECT_EQ(g.read(slot(3), V::start_id), 12) << "kept until the next allocation";
}

}  // namespace
