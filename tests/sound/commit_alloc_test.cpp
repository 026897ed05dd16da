// voice_commit's pushes and hand-over, and voice_alloc with voice_find_slot:
// refusals, chance rolls, stealing and the new voice's defaults.
#include <gtest/gtest.h>

#include <functional>

#include "game/guest/call.h"
#include "game/math/random.h"
#include "game/records/sound/sound_data.h"
#include "game/sound/sym.h"
#include "tests/sound/support/effect_fixture.h"

namespace {

using game::guest::call_guest;
using P = game::sound::SoundPlayer;
using V = game::sound::SoundVoice;
using soundtest::LayerSpec;
using Lines = std::vector<std::string>;

// Puts a voice straight into a slot and commits it by serial number, then checks the calls the
// sound library received and the state left in the player.
class CommitTest : public soundtest::EffectTest {
 protected:
  int32_t commit(int32_t serial) {
    // Guest memory for the three floats of a position, held until the call returns. Only the first
    // is set, and the hand-over test looks for it.
    guest::GuestFrame pos(g, 12);
    g.write_f32(pos.addr(), 3.5f);
    return call_guest<int32_t>(g, sym::voice_commit, kSp, serial, guest::unread, pos.addr());
  }
  // Slot 2 set up: library sound 6, serial 50.
  void set_up(int32_t volume, int32_t flags, int32_t delay = 0) {
    occupy(2, 10, 6);
    const uint32_t v = slot(2);
    g.write(v, V::serial, 50);
    g.write(v, V::volume, volume);
    g.write(v, V::flags, flags);
    g.write(v, V::play_delay, delay);
    g.write(v, V::gain, 0.5f);
    g.write(v, V::pitch, 1.5f);
    // The expected pushes are "fx 35" and "pan 65", 0x23 and 0x41: only the low byte of each field
    // reaches the library.
    g.write(v, V::fx_mix, 0x0123);
    g.write(v, V::pan, 0x0141);
    // Marks slot 2 as being started. A commit that finds the voice there must clear the mark to
    // -1.
    g.write(kSp, P::starting_slot, 2);
  }
};

TEST_F(CommitTest, PushesAndPlays) {
  struct Case {
    const char* name;
    int32_t volume, flags, delay, state;
    Lines want;
    bool played;
  };
  // Flag 0x200 selects the speech master: volume 1000 is pushed as 125, and as 250 without it.
  // Flag 0x4 lets a voice at volume 0 start anyway. The last column is flag 0x8 after the commit.
  // It is set for the silent voice too, but stays clear while a start delay is pending or the
  // library sound is still sounding.
  const Case cases[] = {
      {"volume 0 plays nothing", 0, 0, 0, 0, {}, true},
      {"effects master",
       1000,
       0,
       0,
       0,
       {"select 6", "state", "pitch 1.5", "fx 35", "pan 65", "volume 250", "play"},
       true},
      {"speech master",
       1000,
       0x200,
       0,
       0,
       {"select 6", "state", "pitch 1.5", "fx 35", "pan 65", "volume 125", "play"},
       true},
      {"volume 0 with an envelope",
       0,
       0x4,
       0,
       0,
       {"select 6", "state", "pitch 1.5", "fx 35", "pan 65", "volume 0", "play"},
       true},
      {"a start delay skips the play",
       1000,
       0,
       3,
       0,
       {"select 6", "state", "pitch 1.5", "fx 35", "pan 65", "volume 250"},
       false},
      {"a sounding library sound gets nothing", 1000, 0, 0, 1, {"select 6", "state"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one fixture, so the log is emptied for each; set_up writes the flags anew,
    // which drops the 0x8 of the case before.
    effect.sfx.clear();
    effect.states[6] = c.state;
    set_up(c.volume, c.flags, c.delay);
    EXPECT_EQ(commit(50), 0);
    EXPECT_EQ(effect.sfx.lines(), c.want);
    EXPECT_EQ((g.read(slot(2), V::flags) & 0x8) != 0, c.played);
    EXPECT_EQ(g.read(kSp, P::starting_slot), -1);
    expect_draws(0, 0);
  }
}

// A voice in slot 16 is not played by the commit. It goes into the queue of pending starts with
// its serial kept in next_serial, and the slot is freed for the next steal. The result is -1, and
// the mark on slot 4 stays because it concerns another voice.
TEST_F(CommitTest, SlotSixteenIsHandedOver) {
  occupy(16, 10, 99);
  g.write(slot(16), V::serial, 70);
  g.write(kSp, P::starting_slot, 4);
  EXPECT_EQ(commit(70), -1);
  const std::vector<uint32_t> q = queued();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(g.read(q[0], V::next_serial), 70);
  EXPECT_EQ(g.read(q[0], V::position[0]), 3.5f);
  EXPECT_EQ(g.read(slot(16), V::serial), -1) << "slot 16 is free again";
  EXPECT_EQ(g.read(kSp, P::starting_slot), 4);
  EXPECT_TRUE(effect.sfx.lines().empty());
}

TEST_F(CommitTest, AnUnknownSerialLeavesTheMark) {
  g.write(kSp, P::starting_slot, 4);
  EXPECT_EQ(commit(71), -1);
  // Free slots hold serial -1, so a commit of -1 must not take one of them for a voice.
  EXPECT_EQ(commit(-1), -1);
  EXPECT_EQ(g.read(kSp, P::starting_slot), 4);
  EXPECT_TRUE(queued().empty());
}

class AllocTest : public soundtest::EffectTest {
 public:  // for the cases' preparations
  using soundtest::EffectTest::g;
  // Defines one sound with a single layer and allocates a voice for that layer. The result is the
  // voice's address, or 0 when refused.
  uint32_t alloc(const LayerSpec& l) {
    define({{700, 1, {l}}});
    return call_guest<uint32_t>(g, sym::voice_alloc, kTable, layer(0, 0), 0x12345, 8);
  }
  // Occupies slots 0 to 15 and leaves slot 16 free, so a further voice has to steal.
  void fill(int16_t priority) {
    for (uint32_t k = 0; k < 16; k++) occupy(k, priority, static_cast<int16_t>(k));
  }
};

TEST_F(AllocTest, RefusalsAndSteals) {
  struct Case {
    const char* name;
    LayerSpec layer;
    std::function<void(AllocTest&)> prepare;
    int32_t want_slot;  // -1: refused
    int second_draws;
  };
  // A wave equal to kSounds is one past the last and is refused before the lock is taken. Chance 0
  // still draws a number, while chance 100 draws none. A steal needs a victim of strictly lower
  // priority: 50 against 50 is refused.
  const Case cases[] = {
      {"wave = sound count", {.wave = kSounds}, [](AllocTest&) {}, -1, 0},
      {"chance 0", {.chance = 0}, [](AllocTest&) {}, -1, 1},
      {"chance 100", {.chance = 100}, [](AllocTest&) {}, 0, 0},
      {"all at 100", {.priority = 50}, [](AllocTest& t) { t.fill(100); }, -1, 0},
      {"all at least the new one", {.priority = 50}, [](AllocTest& t) { t.fill(50); }, -1, 0},
      {"the slot being started is not free",
       {},
       [](AllocTest& t) {
         t.fill(50);
         // Without a sound the slot looks free, but the mark below reserves it for the voice being
         // started there.
         t.g.write(t.slot(4), V::sound_id, -1);
         t.g.write(kSp, P::starting_slot, 4);
       },
       -1,
       0},
      {"a tie steals the higher slot, which plays: slot 16",
       {.priority = 10},
       [](AllocTest& t) {
         t.fill(50);
         // Slots 3 and 9 tie at priority 5 and slot 9 is picked. Its library sound must stop
         // first, so the new voice waits in slot 16.
         t.g.write(t.slot(3), V::priority, 5);
         t.g.write(t.slot(9), V::priority, 5);
       },
       16,
       0},
      {"a victim without a library sound is handed back",
       {.priority = 10},
       [](AllocTest& t) {
         t.fill(50);
         t.g.write(t.slot(9), V::priority, 5);
         // With no library sound to stop, slot 9 can be given to the new voice at once.
         t.g.write(kSp, P::slot_sound_ids[9], -1);
       },
       9,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives each case fresh player memory. The fixture object itself is not rebuilt, so the
    // records in effect are cleared by hand.
    TearDown();
    SetUp();
    effect.locks = 0;
    effect.sfx.clear();
    effect.states.clear();
    c.prepare(*this);
    const uint32_t v = alloc(c.layer);
    EXPECT_EQ(v, c.want_slot < 0 ? 0u : slot(static_cast<uint32_t>(c.want_slot)));
    EXPECT_EQ(lock_depth(), 0);
    // Apart from the wave check, which comes before it, each path takes the lock once; the depth
    // of 0 above shows that refusals release it too.
    EXPECT_EQ(effect.locks, c.name == std::string("wave = sound count") ? 0 : 1);
    expect_draws(0, c.second_draws);
  }
}

TEST_F(AllocTest, AnyOtherChanceDrawsOnce) {
  // Works out the number the next draw will give. A voice passes when that number is below its
  // chance, so chance r is refused and r + 1 is accepted. The seed must give an r below 99, since
  // a chance of 100 would not draw.
  const int32_t r = game::math::rand_output(steps(kSecondSeed, 1)) % 100;
  const uint32_t low = alloc({.chance = static_cast<int8_t>(r)});
  EXPECT_EQ(low, 0u) << "r is not below the chance";
  expect_draws(0, 1);
  // Puts the seed back, so the second call draws the same r.
  g.write_u32(game::math::kRandState2, kSecondSeed);
  EXPECT_EQ(alloc({.chance = static_cast<int8_t>(r + 1)}), slot(0));
  expect_draws(0, 1);
}

TEST_F(AllocTest, AStealStopsTheVictimAndParksTheStartInSlotSixteen) {
  fill(50);
  g.write(slot(9), V::priority, 5);
  // Reports the victim's library sound as playing, so the steal has to ask for a stop.
  effect.states[9] = 1;
  g.write(kSp, P::voice_serial, 30);
  const uint32_t v = alloc({.priority = 10});
  ASSERT_EQ(v, slot(16));
  EXPECT_EQ(g.read(v, V::sound_id), 99);
  // The new voice takes the player's serial, 30, and the counter moves on to 31.
  EXPECT_EQ(g.read(v, V::serial), 30);
  EXPECT_EQ(g.read(v, V::handle), 8);
  EXPECT_EQ(g.read(kSp, P::voice_serial), 31);
  EXPECT_EQ(g.read(slot(9), V::stop_requested), 1);
  // The victim loses its handle as soon as it is stolen, before its sound has ended.
  EXPECT_EQ(g.read(slot(9), V::handle), -1);
  EXPECT_EQ(effect.sfx.lines(), (Lines{"select 9", "state", "stop"}));
  EXPECT_EQ(g.read(kSp, P::starting_slot), -1) << "slot 16 is not marked";
}

TEST_F(AllocTest, APlayingVictimIsStoppedEvenWhenSlotSixteenIsBusy) {
  fill(50);
  g.write(slot(9), V::priority, 5);
  // Any serial other than -1 marks slot 16 as taken. The request is refused, but the victim has
  // already been told to stop.
  g.write(slot(16), V::serial, 3);
  effect.states[9] = 1;
  EXPECT_EQ(alloc({.priority = 10}), 0u);
  EXPECT_EQ(g.read(slot(9), V::stop_requested), 1);
}

TEST_F(AllocTest, AQueueHeadOfHigherPriorityKeepsAVictimWithoutSound) {
  fill(50);
  g.write(slot(9), V::priority, 5);
  g.write(kSp, P::slot_sound_ids[9], -1);
  // One entry on the active ring, its image at priority 20 (its +0x3C, the serial, is low).
  const uint32_t active = kSp + P::pending + game::sound::PendingStarts::active;
  const uint32_t e = kSp + P::pending + game::sound::PendingStarts::entry(0);
  // Links the entry in as the head of the active ring, the one voice_alloc compares with the new
  // voice.
  g.write(active, game::sound::PendingStart::next, e);
  g.write(e + game::sound::PendingStart::image, V::priority, 20);
  g.write(e + game::sound::PendingStart::image, V::next_serial, 1);
  EXPECT_EQ(alloc({.priority = 10}), 0u);
  // The serial now lies above the new voice's priority of 10 and the queued priority equals it.
  // The voice is granted, so priorities are compared, and a tie does not hold it back.
  g.write(e + game::sound::PendingStart::image, V::priority, 10);
  g.write(e + game::sound::PendingStart::image, V::next_serial, 30);
  EXPECT_EQ(alloc({.priority = 10}), slot(9));
}

// When the library gives no sound, the slot goes back to its free values, the start mark and the
// allocation count stay untouched, and the lock is released.
TEST_F(AllocTest, ALibraryFailureLeavesTheSlotFree) {
  effect.alloc_fails = true;
  EXPECT_EQ(alloc({}), 0u);
  EXPECT_EQ(g.read(slot(0), V::sound_id), -1);
  EXPECT_EQ(g.read(slot(0), V::serial), -1);
  EXPECT_EQ(g.read(slot(0), V::priority), 0);
  EXPECT_EQ(g.read(kSp, P::slot_sound_ids[0]), -1);
  EXPECT_EQ(g.read(kSp, P::starting_slot), -1);
  EXPECT_EQ(g.read(kSp, P::sound_allocs), 0);
  EXPECT_EQ(lock_depth(), 0);
}

// Slots are empty, so slot 0 is used. The start id, tag and nonpositional setting are copied from
// the player, the rest comes from the layer, the arguments or fixed defaults.
TEST_F(AllocTest, NewVoiceDefaults) {
  effect.next_sound = 5;
  g.write(kSp, P::start_id, 700);
  g.write(kSp, P::start_tag, 12);
  g.write(kSp, P::nonpositional, 1);
  // Left over from an earlier voice in this slot; the allocation must clear it.
  g.write(slot(0), V::followed, 0x80600000);
  const uint32_t v = alloc({.wave = 2, .delay = 0, .priority = 10, .flags = 0x4401, .fx_mix = 33});
  ASSERT_EQ(v, slot(0));
  EXPECT_EQ(g.read(kSp, P::starting_slot), 0);
  EXPECT_EQ(g.read(kSp, P::slot_sound_ids[0]), 5);
  EXPECT_EQ(g.read(kSp, P::sound_allocs), 1);
  // Layer priority 10 reaches the library as 25, and the same value is kept in the byte checked
  // next.
  EXPECT_EQ(effect.sfx.lines(), (Lines{"alloc 0x80540080", "priority 5 25"}));
  EXPECT_EQ(g.u8(0x800E9E5E), 25);
  EXPECT_EQ(g.read(v, V::curve), 1);
  // 0x4401 loses its 0x4000 bit on the way into the voice.
  EXPECT_EQ(g.read(v, V::flags), 0x0401);
  EXPECT_EQ(g.read(v, V::sound_id), 5);
  EXPECT_EQ(g.read(v, V::handle), 8);
  // The argument was 0x12345; the field keeps its low 16 bits.
  EXPECT_EQ(g.read(v, V::variant), 0x2345);
  EXPECT_EQ(g.read(v, V::pan), 64);
  EXPECT_EQ(g.read(v, V::volume), 32000);
  EXPECT_EQ(g.read(v, V::level), 32000);
  EXPECT_EQ(g.read(v, V::pitch), 0.0f);
  EXPECT_EQ(g.read(v, V::pitch_scale), 1.0f);
  EXPECT_EQ(g.read(v, V::fx_mix), 33);
  EXPECT_EQ(g.read(v, V::start_id), 700);
  EXPECT_EQ(g.read(v, V::tag), 12);
  EXPECT_EQ(g.read(v, V::nonpositional), 1);
  EXPECT_EQ(g.read(v, V::frame), 7);
  EXPECT_EQ(g.read(v, V::followed), 0u);
  EXPECT_EQ(g.read(v, V::stop_requested), 0);
  EXPECT_EQ(g.read(v, V::wave), 2);
  EXPECT_EQ(g.read(v, V::priority), 10);
  expect_draws(0, 0);
}

}  // namespace
