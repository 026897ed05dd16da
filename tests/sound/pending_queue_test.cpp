// The sound lock, the pending-start queue and the stops over the effect
// fixture: priority order, delays, blocking, patience, a full queue, the
// hand-over, reuse order, the drops and the stops by handle and all.
#include <gtest/gtest.h>

#include "game/guest/call.h"
#include "game/kernel/lock.h"
#include "game/kernel/sym.h"
#include "game/records/sound/sound_data.h"
#include "game/sound/sound_frame.h"
#include "game/sound/sym.h"
#include "tests/runtime/runtime_fixture.h"
#include "tests/sound/support/effect_fixture.h"
#include "tests/support/call_log.h"

namespace {

using game::sound::PendingStarts;
using game::sound::StreamPlayer;
using game::guest::call_guest;
using guest::Guest;
using P = game::sound::SoundPlayer;
using V = game::sound::SoundVoice;
using soundtest::LayerSpec;
using Lines = std::vector<std::string>;

class QueueTest : public soundtest::EffectTest {
 public:  // for the cases' preparations
  using soundtest::EffectTest::g;
  // The queue is embedded in the sound player; its routines take this address, not the player's.
  static constexpr uint32_t kPs = kSp + P::pending;
  void SetUp() override {
    EffectTest::SetUp();
    g.write(kSp, P::listener_view, kView);  // as the start that queues a layer leaves it
    std::vector<soundtest::DefinitionSpec> defs;
    // Sixteen one-layer definitions, four delays for each of four priorities. add() computes the
    // index from this order, so the two must change together.
    for (int8_t p : {5, 10, 20, 30})
      for (int16_t d : {0, 1, 3, -3})
        defs.push_back({900 + 10 * p + d, 1, {LayerSpec{.wave = 1, .delay = d, .priority = p}}});
    define(defs);
    // add() calls the queue routine directly, without a start before it, so the player's current
    // header is set by hand.
    g.write(kSp, P::start_header, call_guest<uint32_t>(g, sym::sound_definition_header, kSp, 0));
  }
  // The queued start of a layer of this priority and delay.
  int32_t add(int8_t priority, int16_t delay, int32_t handle) {
    // The definition's index is four times the priority's place plus the delay's place: priority
    // 30 with delay 3 is 3 * 4 + 2 = 14. A priority not listed counts as 30 and a delay not listed
    // as -3.
    const int32_t variant = (priority == 5    ? 0
                             : priority == 10 ? 1
                             : priority == 20 ? 2
                                              : 3) *
                                4 +
                            (delay == 0   ? 0
                             : delay == 1 ? 1
                             : delay == 3 ? 2
                                          : 3);
    guest::GuestFrame pos(g, 12);
    g.write_f32(pos.addr(), 1.0f);
    g.write_f32(pos.addr(4), 2.0f);
    g.write_f32(pos.addr(8), 3.0f);
    // Returns the serial given to the entry, or -1 when the queue is full.
    return call_guest<int32_t>(g, sym::pending_start_add, kPs, layer(variant, 0), pos.addr(), variant, handle, 0u);
  }
  // One audio frame of the queue, as the frame update runs it.
  void frame() {
    // The queue runs before the frame number goes up, so the first call works at the number the
    // fixture left, which is 7.
    call_guest(g, sym::pending_starts_update, kPs);
    g.write(kSp, P::audio_frame, g.read(kSp, P::audio_frame) + 1);
  }
  // Handles in queue order, front first; most order checks compare this list.
  std::vector<int32_t> handles() {
    std::vector<int32_t> out;
    for (uint32_t img : queued()) out.push_back(g.read(img, V::handle));
    return out;
  }
  // Takes slots 0 to 15, the ordinary ones. Slot 16 is left alone because it holds a start that
  // waits for a stolen voice; park() fills it.
  void fill(int16_t priority) {
    for (uint32_t k = 0; k < 16; k++) occupy(k, priority, static_cast<int16_t>(k));
  }
  // Slot 16 holding a stolen start of handle h.
  void park(int32_t handle, int16_t priority, int32_t serial) {
    occupy(16, priority, 99);
    g.write(slot(16), V::handle, handle);
    // The tests pass this same serial to hand_over() to name the parked start.
    g.write(slot(16), V::serial, serial);
  }
  void hand_over(int32_t serial) {
    guest::GuestFrame pos(g, 12);
    // An x of 7.0 differs from the 1.0 that add() uses, so a test can tell that the entry took its
    // position from the hand-over's argument.
    g.write_f32(pos.addr(), 7.0f);
    call_guest(g, sym::pending_start_hand_over, kPs, 16, serial, pos.addr());
  }
};

TEST_F(QueueTest, EqualPrioritiesKeepTheirOrderBeforeLowerOnes) {
  add(10, 3, 1);
  add(20, 3, 2);
  add(10, 3, 3);
  add(5, 3, 4);
  add(20, 3, 5);
  add(30, 3, 6);
  // A new entry goes behind those of equal priority and ahead of lower ones: 6 has 30, 2 and 5
  // have 20, 1 and 3 have 10, and 4 has 5.
  EXPECT_EQ(handles(), (std::vector<int32_t>{6, 2, 5, 1, 3, 4}));
  EXPECT_EQ(lock_depth(), 0);
}

TEST_F(QueueTest, AnAddFillsTheImageAndReturnsItsSerial) {
  // The player's fields describe the start in progress, and the add copies them into the entry.
  // Distinct values show that each lands in its own field.
  g.write(kSp, P::voice_serial, 12);
  g.write(kSp, P::start_id, 930);
  g.write(kSp, P::start_tag, 44);
  g.write(kSp, P::nonpositional, 1);
  EXPECT_EQ(add(30, 3, 8), 12);
  // The add takes the current serial and advances the counter, so 12 is returned and 13 comes
  // next.
  EXPECT_EQ(g.read(kSp, P::voice_serial), 13);
  const uint32_t img = queued().at(0);
  EXPECT_EQ(g.read(img, V::serial), 12);
  // -1 means not ready yet; the entry receives the serial for its voice when its delay runs out.
  EXPECT_EQ(g.read(img, V::next_serial), -1);
  EXPECT_EQ(g.read(img, V::handle), 8);
  EXPECT_EQ(g.read(img, V::variant), 14);
  EXPECT_EQ(g.read(img, V::wave), 1);
  EXPECT_EQ(g.read(img, V::priority), 30);
  EXPECT_EQ(g.read(img, V::delay_left), 3);
  // The audio frame of the add, which is 7 in this fixture.
  EXPECT_EQ(g.read(img, V::frame), 7);
  EXPECT_EQ(g.read(img, V::position[2]), 3.0f);
  EXPECT_EQ(g.read(img, V::followed), 0u);
  EXPECT_EQ(g.read(img, V::start_id), 930);
  EXPECT_EQ(g.read(img, V::tag), 44);
  EXPECT_EQ(g.read(img, V::nonpositional), 1);
  EXPECT_EQ(g.read(img, V::pan), 64) << "set up as a non-positional voice";
  EXPECT_EQ(effect.locks, 1);
}

TEST_F(QueueTest, ANFrameDelayIsReadyInTheNthUpdateAndTriedInTheNext) {
  g.write(kSp, P::voice_serial, 20);
  add(10, 3, 1);  // serial 20
  // Audio frames 7 and 8 take the delay from 3 to 1.
  for (int i = 0; i < 2; i++) frame();
  EXPECT_EQ(g.read(queued().at(0), V::delay_left), 1);
  EXPECT_EQ(g.read(queued().at(0), V::next_serial), -1);
  frame();  // the third, at audio frame 9
  const uint32_t img = queued().at(0);
  EXPECT_EQ(g.read(img, V::delay_left), 0);
  // The entry itself took serial 20, so becoming ready draws 21, and the voice started later
  // carries 21 rather than 20.
  EXPECT_EQ(g.read(img, V::next_serial), 21);
  // The stamp moves to the frame in which the entry became ready; the time it may wait for a slot
  // counts from here.
  EXPECT_EQ(g.read(img, V::frame), 9);
  // Becoming ready and being tried are separate frames, so nothing has been allocated in the
  // library yet.
  EXPECT_EQ(effect.sfx.count("alloc 0x80540040"), 0);
  frame();
  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(effect.sfx.count("alloc 0x80540040"), 1);
  EXPECT_EQ(g.read(slot(0), V::serial), 21);
  EXPECT_EQ(g.read(slot(0), V::handle), 1);
  EXPECT_EQ(g.read(slot(0), V::index), 0);
  EXPECT_EQ(g.read(slot(0), V::frame), 10);
  // 0 is a real library sound here; -1 is the value for none.
  EXPECT_EQ(g.read(slot(0), V::sound_id), 0);
  EXPECT_EQ(g.read(kSp, P::slot_sound_ids[0]), 0);
  EXPECT_EQ(effect.sfx.count("play"), 1) << "committed at once";
  EXPECT_EQ(lock_depth(), 0);
}

TEST_F(QueueTest, ANegativeDelayBecomesReadyAndIsTriedNextFrame) {
  add(10, -3, 1);
  // A delay of -3 is not counted up or down: one update sets it to 0 and makes the entry ready,
  // just as a delay of 1 would.
  frame();
  EXPECT_EQ(g.read(queued().at(0), V::delay_left), 0);
  EXPECT_NE(g.read(queued().at(0), V::next_serial), -1);
  frame();
  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(g.read(slot(0), V::handle), 1);
}

// The entry at the front keeps its turn: when it cannot start, the update ends there, and the
// delays behind it stand still until it starts or is dropped.
TEST_F(QueueTest, AReadyEntryThatMustWaitBlocksEveryEntryBehindIt) {
  struct Case {
    const char* name;
    // The preparations are plain functions that receive the fixture, so the members they use have
    // to be public.
    std::function<void(QueueTest&)> prepare;
  };
  const Case cases[] = {
      {"no slot", [](QueueTest& t) { t.fill(100); }},
      {"slot 16: a lower voice was stopped for it",
       [](QueueTest& t) {
         t.fill(100);
         // One voice has a lower priority than the waiting entry and is still playing. It can be
         // stolen, but the entry has to stay queued while it ends.
         t.g.write(t.slot(6), V::priority, 5);
         t.effect.states[6] = 1;
       }},
      {"a free slot whose library sound is not released",
       [](QueueTest& t) { t.g.write(kSp, P::slot_sound_ids[0], 3); }},
      {"no library sound", [](QueueTest& t) { t.effect.alloc_fails = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilds the guest state for each case by hand. The fixture object itself is the same one,
    // so what an earlier case scripted in effect is cleared separately below.
    TearDown();
    SetUp();
    effect.states.clear();
    effect.alloc_fails = false;
    add(20, 1, 1);
    add(10, 3, 2);
    frame();  // ready, and the other counts down
    c.prepare(*this);
    for (int i = 0; i < 3; i++) frame();
    ASSERT_EQ(handles(), (std::vector<int32_t>{1, 2}));
    // Its delay went from 3 to 2 in the first frame and must not move during the three blocked
    // ones.
    EXPECT_EQ(g.read(queued()[1], V::delay_left), 2) << "not visited";
    EXPECT_EQ(lock_depth(), 0);
  }
}

TEST_F(QueueTest, AnEntryReadyForSixteenFramesIsDropped) {
  // Every slot holds a voice of priority 100, so the entry of priority 10 can neither find a free
  // slot nor steal one.
  fill(100);
  add(10, 1, 1);
  frame();  // ready at 7
  // Ready at frame 7, the entry is tried in frames 8 to 22 and is still there after 15 tries.
  // Frame 23, 16 after it became ready, drops it.
  for (int i = 0; i < 15; i++) frame();
  EXPECT_EQ(handles(), (std::vector<int32_t>{1})) << "frame 22";
  frame();
  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(effect.sfx.count("alloc 0x80540040"), 0);
}

TEST_F(QueueTest, AFullQueueRefusesAndAHandOverLosesTheVoiceButFreesSlotSixteen) {
  // The queue holds 32 entries, and each of these adds must succeed for the next one to meet a
  // full queue.
  for (int32_t i = 0; i < 32; i++) ASSERT_NE(add(10, 3, i), -1) << i;
  const int locks = effect.locks;
  EXPECT_EQ(add(10, 3, 99), -1);
  EXPECT_EQ(effect.locks, locks) << "nothing locked";
  // Its priority of 30 is above everything queued, yet the hand-over does not push out an entry to
  // make room.
  park(50, 30, 60);
  hand_over(60);
  EXPECT_EQ(queued().size(), 32u);
  for (uint32_t img : queued()) EXPECT_NE(g.read(img, V::handle), 50);
  // Slot 16 must be released even though the start is lost; otherwise it would stay taken and no
  // later start could park there.
  EXPECT_EQ(g.read(slot(16), V::serial), -1);
  EXPECT_EQ(g.read(slot(16), V::sound_id), -1);
  EXPECT_EQ(g.read(slot(16), V::wave), -1);
  EXPECT_EQ(g.read(slot(16), V::priority), 0);
}

TEST_F(QueueTest, AHandOverIsReadyAtOnceWithSlotSixteensImage) {
  add(20, 3, 1);
  add(10, 3, 2);
  park(50, 20, 60);
  g.write(slot(16), V::tag, 4);
  g.write(slot(16), V::frame, 3);
  hand_over(60);
  // The handed-over start is sorted like any other: behind the entry of equal priority 20 and
  // before the one with 10.
  ASSERT_EQ(handles(), (std::vector<int32_t>{1, 50, 2}));
  const uint32_t img = queued()[1];
  // The serial of slot 16 becomes the one for the new voice, and with no delay left the next
  // update can try the entry.
  EXPECT_EQ(g.read(img, V::next_serial), 60);
  EXPECT_EQ(g.read(img, V::delay_left), 0);
  EXPECT_EQ(g.read(img, V::position[0]), 7.0f);
  EXPECT_EQ(g.read(img, V::tag), 4);
  EXPECT_EQ(g.read(img, V::frame), 3) << "stamped with its allocation";
  EXPECT_EQ(g.read(slot(16), V::serial), -1);
}

TEST_F(QueueTest, AParkedStartWithAStopRequestIsNotHandedOver) {
  park(50, 20, 60);
  g.write(slot(16), V::stop_requested, 1);
  hand_over(60);
  EXPECT_TRUE(queued().empty());
  // A refused hand-over leaves slot 16 as it was; freeing it is not done here.
  EXPECT_EQ(g.read(slot(16), V::serial), 60);
}

TEST_F(QueueTest, EntriesAreReusedInTheOrderTheyWereReleased) {
  for (int32_t i = 0; i < 32; i++) add(10, 3, i);
  // All entries have the same priority, so queue order is add order and before[i] is the entry of
  // handle i.
  const std::vector<uint32_t> before = queued();
  for (int32_t h : {5, 2, 9}) call_guest(g, sym::pending_starts_drop_handle, kPs, h);
  // The three drops leave 29 entries, so the new ones stand at 29, 30 and 31. Released entries are
  // reused first in, first out: 100 gets the entry of handle 5, which was dropped first.
  for (int32_t h : {100, 101, 102}) ASSERT_NE(add(10, 3, h), -1);
  const std::vector<uint32_t> after = queued();
  EXPECT_EQ(after[29], before[5]);
  EXPECT_EQ(after[30], before[2]);
  EXPECT_EQ(after[31], before[9]);
}

TEST_F(QueueTest, DropsByHandleIdTagAndAll) {
  struct Case {
    const char* name;
    uint32_t routine;
    int32_t arg;
    std::vector<int32_t> left;
  };
  const Case cases[] = {
      {"handle", sym::pending_starts_drop_handle, 2, {1, 3}},
      {"id", sym::pending_starts_drop_id, 930, {2}},
      {"tag", sym::pending_starts_drop_tag, 7, {1, 2}},
      {"nothing carries it", sym::pending_starts_drop_tag, 8, {1, 2, 3}},
      {"all", sym::pending_starts_drop_all, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // Id and tag are taken from the player at the moment of the add, so they are changed between
    // adds: entries 1 and 3 carry id 930, entry 2 carries 931, and only entry 3 has tag 7.
    g.write(kSp, P::start_id, 930);
    add(10, 3, 1);
    g.write(kSp, P::start_id, 931);
    add(10, 3, 2);
    g.write(kSp, P::start_id, 930);
    g.write(kSp, P::start_tag, 7);
    add(10, 3, 3);
    call_guest(g, c.routine, kPs, c.arg);
    EXPECT_EQ(handles(), c.left);
  }
}

using StopTest = QueueTest;

// Handle 7 is in four places: the queue, slots 3 and 4, and slot 16. The three slots make the
// count of 3, and the queued entry is dropped without being counted.
TEST_F(StopTest, StopHandleCountsSlotSixteenFreesItAndDropsQueuedEntriesUncounted) {
  add(10, 3, 7);
  occupy(3, 10, 3);
  g.write(slot(3), V::handle, 7);
  effect.states[3] = 1;
  occupy(4, 10, 4);
  g.write(slot(4), V::handle, 7);
  // This voice has not begun to play: it still has a play delay of 2.
  g.write(slot(4), V::play_delay, 2);
  g.write(slot(4), V::flags, 0x18);
  g.write(kSp, P::slot_sound_ids[4], -1);  // its library sound is not there: no stop call
  park(7, 20, 60);
  EXPECT_EQ(call_guest<int32_t>(g, sym::sound_player_stop_handle, kSp, 7), 3);
  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(g.read(slot(16), V::handle), -1);
  EXPECT_EQ(g.read(slot(16), V::serial), -1);
  EXPECT_EQ(g.read(slot(16), V::sound_id), -1);
  EXPECT_EQ(g.read(slot(3), V::stop_requested), 1);
  // Slot 3 is the only one whose stop reaches the library.
  EXPECT_EQ(effect.sfx.lines(), (Lines{"select 3", "state", "stop"}));
  EXPECT_EQ(g.read(slot(4), V::play_delay), 0);
  // The stop clears bit 0x10 and keeps 0x08. The voice is cancelled in place, so no stop request
  // is left on it.
  EXPECT_EQ(g.read(slot(4), V::flags), 0x08);
  EXPECT_EQ(g.read(slot(4), V::stop_requested), 0);
  // Freed slot 16 now carries handle -1, so -1 must be turned away as an argument and not be
  // matched against it.
  EXPECT_EQ(call_guest<int32_t>(g, sym::sound_player_stop_handle, kSp, -1), 0);
  EXPECT_EQ(lock_depth(), 0);
}

TEST_F(StopTest, ASoundStillAllQueuedCountsZero) {
  add(10, 3, 7);
  add(10, 1, 7);
  // A count of 0 does not prove that a sound has ended: both of its layers are still waiting in
  // the queue.
  EXPECT_EQ(call_guest<int32_t>(g, sym::sound_player_count_handle, kSp, 7), 0);
  occupy(2, 10, 2);
  g.write(slot(2), V::handle, 7);
  park(7, 10, 60);
  // The voice in slot 2 and the parked start in slot 16 both count; the two queued entries still
  // do not.
  EXPECT_EQ(call_guest<int32_t>(g, sym::sound_player_count_handle, kSp, 7), 2);
  EXPECT_EQ(lock_depth(), 0);
}

TEST_F(StopTest, StopsByIdAndTagReachVoicesAndQueue) {
  g.write(kSp, P::start_id, 930);
  g.write(kSp, P::start_tag, 7);
  add(10, 3, 1);
  occupy(2, 10, 2);
  g.write(slot(2), V::start_id, 930);
  g.write(slot(2), V::tag, 8);
  // Tag 7 is on the queued entry alone. The voice has tag 8 and keeps playing although both share
  // id 930.
  call_guest(g, sym::sound_player_stop_tag, kSp, 7);
  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(g.read(slot(2), V::stop_requested), 0);
  // Queued again with id 930, so the stop by id has to reach the queue and the voice in one call.
  add(10, 3, 1);
  call_guest(g, sym::sound_player_stop_id, kSp, 930);
  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(g.read(slot(2), V::stop_requested), 1);
  EXPECT_EQ(effect.locks, 2) << "only the adds lock";
}

TEST_F(StopTest, StopAllStopsVoicesQueueAndStream) {
  add(10, 3, 1);
  occupy(2, 10, 2);
  effect.states[2] = 1;
  const uint32_t st = kSp + P::stream;
  g.write(st, StreamPlayer::player, kSp);
  // The stream is given state 3 and library sound 9; the stop has to silence that sound and move
  // the state to 2.
  g.write(st, StreamPlayer::state, 3);
  g.write(st, StreamPlayer::sound_id, 9);
  call_guest(g, sym::sound_player_stop_all, kSp);
  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(g.read(slot(2), V::stop_requested), 1);
  EXPECT_EQ(g.read(st, StreamPlayer::state), 2);
  // Voices are stopped before the stream. The voice's state is asked first, while the stream's
  // sound is stopped without asking.
  EXPECT_EQ(effect.sfx.lines(), (Lines{"select 2", "state", "stop", "select 9", "stop"}));
  EXPECT_EQ(lock_depth(), 0);
}

// The lock on the runtime stand-in: A holds it until a gate opens; B waits.
class SoundLockTest : public rttest::RuntimeTest {
 protected:
  static constexpr uint32_t kSp = P::base;
};

TEST_F(SoundLockTest, ASecondThreadWaitsUntilTheHolderGivesItBack) {
  // Only the lock inside the player is set up, since the lock and unlock routines are all that run
  // on it here.
  call_guest(g, sym::lock_init, kSp + P::lock);
  const uint32_t gate = make_queue(0, 4);
  tftest::CallLog log;
  spawn(
      1, 10,
      [&](Guest& tg) {
        call_guest(tg, sym::sound_player_lock, kSp);
        log.note("A holds");
        // A blocks here with the lock in hand until the test posts to the gate, which gives B time
        // to run into the lock.
        rttest::receive_value(tg, gate);
        // Logged before the unlock, so it must come ahead of "B holds" however the two threads are
        // scheduled.
        log.note("A gives back");
        call_guest(tg, sym::sound_player_unlock, kSp);
      },
      false);
  spawn(
      2, 10,
      [&](Guest& tg) {
        call_guest(tg, sym::sound_player_lock, kSp);
        log.note("B holds");
        call_guest(tg, sym::sound_player_unlock, kSp);
      },
      false);
  start_all({1, 2}, 1);
  settle();
  EXPECT_EQ(log.lines(), (Lines{"A holds"}));
  // The depth counts the waiting thread as well as the holder: A and B make 2.
  EXPECT_EQ(g.read(kSp + P::lock, game::kernel::Lock::depth), 2);
  runtime->post(gate, 0, false, rt::MessageKind::si);
  settle();
  EXPECT_EQ(log.lines(), (Lines{"A holds", "A gives back", "B holds"}));
  // Both threads have given the lock back, so the count is at 0 again and nobody is left waiting.
  EXPECT_EQ(g.read(kSp + P::lock, game::kernel::Lock::depth), 0);
}

}  // namespace
