// The sound-effect player driven as the sound manager and the synthesizer
// drive it: slots, their volume and pan, and the envelope events scaled by
// pitch.
#include <gtest/gtest.h>

#include <vector>

#include "game/audiolib/sfx.h"
#include "game/audiolib/sym.h"
#include "game/audiolib/synth.h"
#include "game/guest/call.h"
#include "game/records/audiolib/sound_bank.h"
#include "tests/audiolib/support/seq_fixture.h"
#include "tests/audiolib/support/synth_fixture.h"

namespace audiotest {
namespace {

using namespace game::audiolib;
using game::guest::call_guest;
using P = SfxPlayer;
using St = SfxSoundState;

constexpr int16_t kSetVolume = static_cast<int16_t>(FilterParam::SetVolume);
constexpr int16_t kSetPan = static_cast<int16_t>(FilterParam::SetPan);

// The calls under test post requests for the selected slot, and handler() carries them out.
// Results are then read from the slot's record, from the player's queue, and from the updates
// waiting for the synthesizer.
class SfxPlayerTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    lib.set_up();
    // As many voices as the player has slots, so four sounds can play together and a test with
    // full slots isn't limited by the synthesizer.
    driver = lib.open({.voices = 4, .updates = 64});
    g.write(kPlayerConfig, SfxPlayerConfig::slots, 4);
    g.write(kPlayerConfig, SfxPlayerConfig::events, 32);
    g.write(kPlayerConfig, SfxPlayerConfig::heap, kHeapRecord);
    call_guest(g, sym::sfx_player_new, kPlayer, kPlayerConfig);
  }
  // Allocates and selects a slot for the sound; returns its record.
  uint32_t take(uint32_t sound) {
    int16_t i = static_cast<int16_t>(call_guest<int32_t>(g, sym::sfx_player_allocate, kPlayer, sound));
    EXPECT_GE(i, 0);
    // Play, stop, volume, pan and pitch take no slot argument; they act on the selected one. A
    // later take() therefore redirects them to its own slot.
    call_guest(g, sym::sfx_player_select, kPlayer, i);
    return g.read(kPlayer, P::slots) + static_cast<uint32_t>(i) * St::size;
  }
  int32_t handler() { return call_guest<int32_t>(g, sym::sfx_player_handler, kPlayer); }
  std::vector<Pending> pending() { return pending_events(g, kPlayer + P::queue); }
  // An event's second word is the address of its slot. Ticks belong to no slot and so drop out.
  std::vector<Pending> pending_of(uint32_t slot) {
    std::vector<Pending> out;
    for (const Pending& p : pending())
      if (p.word4 == slot) out.push_back(p);
    return out;
  }
  // The slot's scheduled events with their times from the player's start:
  // the next event first when it is one of them.
  struct Scheduled {
    int16_t type;
    int32_t at;
  };
  std::vector<Scheduled> events_of(uint32_t slot) {
    // The player's time already stands at the next event's due time. That event counts as now, and
    // the queue's times are added to it.
    const int32_t now = g.read(kPlayer, P::time);
    std::vector<Scheduled> out;
    const uint32_t next = kPlayer + P::next_event;
    if (g.read(next, sfx_event::slot) == slot) out.push_back({g.read(next, AudioEvent::type), now});
    for (const Pending& p : pending_of(slot)) out.push_back({p.type, now + p.due});
    return out;
  }
  std::vector<QueuedUpdate> updates(int16_t type) {
    std::vector<QueuedUpdate> out;
    for (const QueuedUpdate& u : lib.chain.updates())
      if (u.type == type) out.push_back(u);
    return out;
  }
  // Ramps are queued in output samples. The expected values go through the driver's own
  // conversion, so they hold for whatever rate it was opened with.
  int32_t samples(int32_t us) { return call_guest<int32_t>(g, sym::synth_time_to_samples, driver, us); }

  AudioLib lib{g, fakes};
  BankBuilder banks{g};
  uint32_t driver = 0;
};

TEST_F(SfxPlayerTest, CreationPostsTheFirstTick) {
  EXPECT_EQ(g.read(kPlayer, P::selected), -1);
  EXPECT_EQ(g.read(kPlayer, P::next_delay), kSfxTickPeriod);
  EXPECT_EQ(g.read(kPlayer + P::next_event, AudioEvent::type), kSfxTick);
  EXPECT_EQ(handler(), kSfxTickPeriod);
  // The tick posts its successor, which becomes the next event in the same call and leaves the
  // queue empty.
  EXPECT_EQ(pending().size(), 0u);
}

TEST_F(SfxPlayerTest, ASlotTakesTheSoundsVolume) {
  struct Case {
    uint8_t byte;
    int16_t volume;
  };
  // The byte is spread over the 16-bit range: 127 gives 32767, and 64 x 32767 / 127 = 16512.5 is
  // cut to 16512.
  for (Case c : {Case{127, 0x7FFF}, Case{64, 16512}}) {
    uint32_t slot = take(banks.sound({.volume = c.byte}));
    EXPECT_EQ(g.read(slot, St::volume), c.volume) << int{c.byte};
    EXPECT_EQ(g.read(slot, St::pitch), kSfxUnityPitch);
    EXPECT_EQ(g.read(slot, St::priority), 5);
  }
}

TEST_F(SfxPlayerTest, EverySlotTakenGivesMinusOne) {
  for (int i = 0; i < 4; i++) take(banks.sound({}));
  // A fifth sound finds no slot. The caller gets -1 and no older sound is pushed out, although
  // none of the four is playing yet.
  EXPECT_EQ(call_guest<int32_t>(g, sym::sfx_player_allocate, kPlayer, banks.sound({})), -1);
}

TEST_F(SfxPlayerTest, PanAddsTheSlotsAndTheSoundsAroundTheCentre) {
  struct Case {
    uint8_t slot_pan, sound_pan, pan;
  };
  // The two pans share the centre 64: 64 + 100 - 64 = 100, 127 + 127 - 64 = 190 is held to 127,
  // and 0 + 10 - 64 = -54 to 0.
  for (Case c : {Case{64, 100, 100}, Case{127, 127, 127}, Case{0, 10, 0}}) {
    uint32_t slot = take(banks.sound({.pan = c.sound_pan}));
    call_guest(g, sym::sfx_player_set_pan, kPlayer, c.slot_pan);
    call_guest(g, sym::sfx_player_play, kPlayer);
    // Clearing just before the handler leaves the updates of this slot's start; slots of earlier
    // passes add no pan of their own.
    lib.chain.clear();
    handler();
    ASSERT_EQ(updates(kSetPan).size(), 1u);
    EXPECT_EQ(updates(kSetPan)[0].value, c.pan) << int{c.slot_pan} << " + " << int{c.sound_pan};
    EXPECT_EQ(g.read(slot, St::state), kSfxPlaying);
  }
}

TEST_F(SfxPlayerTest, PlayOnAPlayingSlotPostsNothing) {
  take(banks.sound({}));
  call_guest(g, sym::sfx_player_play, kPlayer);
  handler();
  size_t before = pending().size();
  call_guest(g, sym::sfx_player_play, kPlayer);
  // The state is checked when play is called, not when its event is handled, so the queue doesn't
  // grow.
  EXPECT_EQ(pending().size(), before);
}

TEST_F(SfxPlayerTest, AReleaseOfZeroEndsTheSoundInTheStopEvent) {
  uint32_t slot = take(banks.sound({.attack = 1000, .decay = 5000, .release = 0}));
  call_guest(g, sym::sfx_player_play, kPlayer);
  handler();
  ASSERT_EQ(events_of(slot).size(), 1u);  // its decay
  // The three requests are handled in posting order. The first volume is stored; the stop, having
  // no release to wait for, ends the sound at once and removes the slot's remaining events, the
  // second volume among them.
  call_guest(g, sym::sfx_player_set_volume, kPlayer, int16_t{0x4000});
  call_guest(g, sym::sfx_player_stop, kPlayer);
  call_guest(g, sym::sfx_player_set_volume, kPlayer, int16_t{0x2000});
  handler();
  EXPECT_EQ(g.read(slot, St::state), kSfxStopped);
  EXPECT_EQ(g.read(slot + St::voice, ClientVoice::voice), 0u);
  EXPECT_TRUE(events_of(slot).empty());
  EXPECT_EQ(g.read(slot, St::volume), 0x4000);  // the change after the stop went with its events
}

TEST_F(SfxPlayerTest, AVolumeChangeRampsAPlayingSlotToItOverAMillisecond) {
  // The two envelope levels differ so that the expected value shows which one is used. The held
  // decay schedules no event that could send a volume of its own.
  const uint32_t slot = take(
      banks.sound({.attack = 1000, .decay = kHoldDecay, .release = 30000, .attack_volume = 127, .decay_volume = 100}));
  call_guest(g, sym::sfx_player_play, kPlayer);
  handler();
  lib.chain.clear();
  call_guest(g, sym::sfx_player_set_volume, kPlayer, int16_t{0x4000});
  handler();
  EXPECT_EQ(g.read(slot, St::volume), 0x4000);
  const std::vector<QueuedUpdate> set = updates(kSetVolume);
  ASSERT_EQ(set.size(), 1u);
  // 16384 x 100 / 127 is 12900.8, cut to 12900. The attack volume of 127 would have given the full
  // 16384.
  EXPECT_EQ(set[0].value, 12900u) << "0x4000 x the decay volume 100 / 127";
  EXPECT_EQ(set[0].ramp, samples(1000));

  // A releasing slot only keeps the value; its voice fades on as it was.
  call_guest(g, sym::sfx_player_stop, kPlayer);
  handler();
  ASSERT_EQ(g.read(slot, St::state), kSfxReleasing);
  lib.chain.clear();
  call_guest(g, sym::sfx_player_set_volume, kPlayer, int16_t{0x2000});
  handler();
  EXPECT_EQ(g.read(slot, St::volume), 0x2000);
  // An update here would replace the fade to silence with a new level.
  EXPECT_TRUE(updates(kSetVolume).empty());
}

TEST_F(SfxPlayerTest, PitchScalesEveryEventDelayButNotTheAttackRamp) {
  uint32_t slot = take(banks.sound({.attack = 10000, .decay = 20000, .release = 30000}));
  // Half the pitch makes the sound last twice as long, so times are divided by 0.5.
  call_guest(g, sym::sfx_player_set_pitch, kPlayer, 0.5f);
  call_guest(g, sym::sfx_player_play, kPlayer);
  handler();
  ASSERT_EQ(events_of(slot).size(), 1u);
  EXPECT_EQ(events_of(slot)[0].type, kSfxDecay);
  // The attack of 10000 becomes a delay of 20000 before the decay event, while the ramp sent to
  // the voice keeps its 10000.
  EXPECT_EQ(events_of(slot)[0].at, 20000);
  ASSERT_EQ(updates(kSetVolume).size(), 1u);
  EXPECT_EQ(updates(kSetVolume)[0].ramp, samples(10000));
  // Run to the decay: its ramp and the automatic stop are scaled.
  while (g.read(kPlayer + P::next_event, AudioEvent::type) != kSfxDecay) handler();
  // This call handles the decay itself: 20000 / 0.5 gives 40000, both as its ramp and as the wait
  // until the automatic stop.
  handler();
  EXPECT_EQ(updates(kSetVolume).back().ramp, samples(40000));
  ASSERT_EQ(events_of(slot).size(), 1u);
  EXPECT_EQ(events_of(slot)[0].type, kSfxStop);
  EXPECT_EQ(events_of(slot)[0].at, 20000 + 40000);
}

TEST_F(SfxPlayerTest, APitchUnderTheMinimumIsRaised) {
  uint32_t slot = take(banks.sound({}));
  call_guest(g, sym::sfx_player_set_pitch, kPlayer, 0.0f);
  handler();
  // A pitch of 0 can't be used as a divisor when event times are scaled, so the stored value has a
  // lower limit.
  EXPECT_EQ(g.read(slot, St::pitch), kSfxMinPitch);
}

TEST_F(SfxPlayerTest, TimeByPitchSaturatesAboveTheLimit) {
  struct Case {
    int32_t time;
    float pitch;
    int32_t result;
  };
  // The minimum pitch is 1/32768. 65535 x 32768 = 2147450880 still fits a signed 32-bit integer,
  // but 65536 would not; larger results such as that for 100000 become 0x7FFFFFFF.
  for (Case c : {Case{1000, 2.0f, 500}, Case{1000, 0.5f, 2000}, Case{100000, kSfxMinPitch, 0x7FFFFFFF},
                 Case{65535, kSfxMinPitch, 65535 * 32768}}) {
    EXPECT_EQ(call_guest<int32_t>(g, sym::sfx_time_by_pitch, c.time, c.pitch), c.result) << c.time << " / " << c.pitch;
  }
  // Saturation is an ordinary result here and raises no error report.
  EXPECT_EQ(lib.reports, 0);
}

TEST_F(SfxPlayerTest, AScaledAttackOverTheLimitPutsTheDecayLast) {
  // 1000000 divided by the minimum pitch is far beyond 32 bits. The decay must still be queued,
  // behind the other events, and not wrap round to an early time.
  uint32_t slot = take(banks.sound({.attack = 1000000}));
  call_guest(g, sym::sfx_player_set_pitch, kPlayer, kSfxMinPitch);
  call_guest(g, sym::sfx_player_play, kPlayer);
  handler();
  std::vector<Pending> p = pending();
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p.back().type, kSfxDecay);
  EXPECT_EQ(p.back().word4, slot);
}

TEST_F(SfxPlayerTest, ADecayOfMinusOneHoldsUntilStop) {
  uint32_t slot = take(banks.sound({.attack = 1000, .decay = kHoldDecay, .release = 2000}));
  call_guest(g, sym::sfx_player_play, kPlayer);
  // Many calls with nothing but ticks to handle show that no decay or automatic stop turns up
  // later.
  for (int i = 0; i < 20; i++) handler();
  EXPECT_EQ(g.read(slot, St::state), kSfxPlaying);
  EXPECT_TRUE(events_of(slot).empty());
  call_guest(g, sym::sfx_player_stop, kPlayer);
  handler();
  EXPECT_EQ(g.read(slot, St::state), kSfxReleasing);
  ASSERT_EQ(events_of(slot).size(), 1u);
  // After the stop a single event remains, the end of the release, which will finish the sound.
  EXPECT_EQ(events_of(slot)[0].type, kSfxEnd);
}

TEST_F(SfxPlayerTest, OnlyAStoppedSlotIsFreed) {
  uint32_t slot = take(banks.sound({}));
  call_guest(g, sym::sfx_player_play, kPlayer);
  handler();
  // The first sound took slot 0. While it plays, free leaves both the sound and the selection as
  // they were.
  call_guest(g, sym::sfx_player_free, kPlayer, int16_t{0});
  EXPECT_NE(g.read(slot, St::sound), 0u);
  EXPECT_EQ(g.read(kPlayer, P::selected), 0);
  // The state is set by hand, which avoids running the whole release. Freeing the selected slot
  // must also clear the selection, or later calls would act on an empty slot.
  g.write(slot, St::state, kSfxStopped);
  call_guest(g, sym::sfx_player_free, kPlayer, int16_t{0});
  EXPECT_EQ(g.read(slot, St::sound), 0u);
  EXPECT_EQ(g.read(kPlayer, P::selected), -1);
}

}  // namespace
}  // namespace audiotest
