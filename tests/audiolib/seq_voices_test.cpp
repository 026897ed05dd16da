// The sequence players' notes, channels and banks: volume, pan and pitch
// arithmetic, the pedal, releases, the sound search and applying a bank.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/audiolib/seq.h"
#include "game/audiolib/sym.h"
#include "game/audiolib/synth.h"
#include "game/guest/call.h"
#include "game/records/audiolib/sound_bank.h"
#include "tests/audiolib/support/seq_player_fixture.h"

namespace audiotest {
namespace {

using namespace game::audiolib;
using game::guest::call_guest;
using P = CseqPlayer;
using C = SeqChannelState;
using V = SeqVoiceState;

constexpr uint32_t kState = 0x80181800;  // a SeqVoiceState the arithmetic tests fill

// These tests skip the sequence. SetUp puts the player into the playing state by hand, and midi()
// feeds it single messages, so notes start without a track or its timing.
class SeqVoicesTest : public SeqPlayerTest {
 protected:
  void SetUp() override {
    SeqPlayerTest::SetUp();
    create();
    g.write(kPlayer, P::state, kSeqPlaying);
    g.write(kPlayer, P::bank, bank);
    // Applying the bank gives the channels their instruments. It has to come after create(), and
    // notes could not find a sound without it.
    call_guest(g, sym::seq_player_apply_bank, kPlayer, bank);
  }
  // Tests of bend and detune take their expected ratios from the library itself;
  // CentsToRatioFollowsThePowerOfTwo checks that function against std::pow.
  float ratio(int32_t cents) { return call_guest<float>(g, sym::cents_to_ratio, cents); }
  // The list runs from the oldest note to the newest, so index 0 is the note that was struck
  // first.
  std::vector<uint8_t> key_states() {
    std::vector<uint8_t> out;
    for (uint32_t s : active()) out.push_back(g.read(s, V::key_state));
    return out;
  }
  // The result is cut to 16 bits so that it compares with the value queued for the synthesizer.
  int16_t seq_voice_volume_of(uint32_t s) {
    return static_cast<int16_t>(call_guest<int32_t>(g, sym::seq_voice_volume, s, kPlayer));
  }
  // Counts queued events; the one the player has already taken as its next is not among them.
  int pending_of(int16_t type) {
    int n = 0;
    for (const Pending& p : pending()) n += p.type == type;
    return n;
  }
};

TEST_F(SeqVoicesTest, VolumeIsTheProductOfTheLevels) {
  struct Case {
    uint8_t velocity;
    int16_t volume;
  };
  // The result is proportional to the velocity apart from rounding: 31505 x 64 / 127 is 15876.5,
  // and the test expects 15877.
  for (Case c : {Case{127, 31505}, Case{64, 15877}}) {
    g.fill(kState, 0, V::size);
    g.write(kState, V::volume_osc, 127);
    g.write(kState, V::velocity, c.velocity);
    g.write(kState, V::env_level, 127);
    g.write(kState, V::sound, sound);
    // A channel other than 0 shows that the level is looked up through the voice's own channel
    // field.
    g.write(kState, V::channel, 3);
    EXPECT_EQ(call_guest<int32_t>(g, sym::seq_voice_volume, kState, kPlayer), c.volume) << int{c.velocity};
  }
}

TEST_F(SeqVoicesTest, PanAddsTheSoundsAndTheChannelsAroundTheCentre) {
  struct Case {
    uint8_t sound_pan, channel_pan, pan;
  };
  // Both pans count from the centre 64, so one 64 is taken off the sum: 100 + 100 - 64 = 136 is
  // held to 127, and 10 + 20 - 64 = -34 to 0.
  for (Case c : {Case{64, 64, 64}, Case{100, 100, 127}, Case{10, 20, 0}}) {
    // Builds 0x8000 bytes into the bank area, apart from the fixture's own bank. The cleared voice
    // state leaves the channel at 0, which is why channel(0) gets the pan.
    BankBuilder b(g, kBankArea + 0x8000);
    g.fill(kState, 0, V::size);
    g.write(kState, V::sound, b.sound({.pan = c.sound_pan}));
    g.write(channel(0), C::pan, c.channel_pan);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::seq_voice_pan, kState, kPlayer), c.pan)
        << int{c.sound_pan} << " + " << int{c.channel_pan};
  }
}

TEST_F(SeqVoicesTest, PitchBendGivesTheRatioOfItsCents) {
  // The two data bytes form a 14-bit value, low seven bits first. 0x00 0x40 is 8192, the centre,
  // so the ratio is exactly 1.
  midi(0xE0, 0x00, 0x40);
  EXPECT_EQ(g.read(channel(0), C::bend_ratio), 1.0f);
  midi(0xE0, 0x7F, 0x7F);
  // 0x7F 0x7F is 16383, one step short of a full 8192 above the centre, so the bend falls just
  // below 200 cents and is cut to 199.
  EXPECT_EQ(g.read(channel(0), C::bend_ratio), ratio(199));
  midi(0x90, 60, 100);
  // The bend stays with the channel; the note's own ratio must not contain it as well, or it would
  // count twice.
  EXPECT_EQ(g.read(active()[0], V::note_ratio), 1.0f);
}

TEST_F(SeqVoicesTest, CentsToRatioFollowsThePowerOfTwo) {
  // Two octaves either way. Steps of 7 from -2400 pass over 0, so that value has its own exact
  // check below.
  for (int32_t c = -2400; c <= 2400; c += 7) {
    double want = std::pow(2.0, c / 1200.0);
    // The one-cent factor's rounding grows with each power, the squarings' with their count.
    double bound = (std::abs(c) + 32) * std::ldexp(1.0, -23);
    // Dividing by the expected value makes this a relative error, since the ratios run from 0.25
    // to 4. At 2400 cents the bound is 2432 / 2^23, about 0.0003.
    EXPECT_NEAR(ratio(c) / want, 1.0, bound) << c;
  }
  EXPECT_EQ(ratio(0), 1.0f);
}

TEST_F(SeqVoicesTest, ThePedalHoldsAReleasedNoteUntilItGoesUp) {
  // Controller 64 is the sustain pedal, 127 down and 0 up. The note-off meanwhile changes the
  // key's state but schedules no voice end.
  midi(0xB0, 64, 127);
  midi(0x90, 60, 100);
  midi(0x80, 60);
  EXPECT_EQ(key_states(), std::vector<uint8_t>{kKeyHeldByPedal});
  EXPECT_EQ(pending_of(kSeqVoiceEnd), 0);
  midi(0xB0, 64, 0);
  EXPECT_EQ(key_states(), std::vector<uint8_t>{kKeyReleased});
  EXPECT_EQ(pending_of(kSeqVoiceEnd), 1);
}

TEST_F(SeqVoicesTest, OfTwoNotesOnOneKeyTheOlderIsReleasedFirst) {
  midi(0x90, 60, 100);
  midi(0x90, 60, 90);
  midi(0x80, 60);
  EXPECT_EQ(key_states(), (std::vector<uint8_t>{kKeyReleased, kKeyDown}));
  // The velocities differ so that the note still held can be recognised as the second one.
  EXPECT_EQ(g.read(active()[1], V::velocity), 90);
}

TEST_F(SeqVoicesTest, ANoteReleasedInItsAttackLosesItsDecay) {
  midi(0x90, 60, 100);
  midi(0x90, 62, 100);
  EXPECT_EQ(pending_of(kSeqDecay), 2);
  midi(0x80, 60);
  // The released note's decay event has to leave the queue, or it would later start a decay on a
  // voice that is already fading. Key 62 keeps its own.
  EXPECT_EQ(pending_of(kSeqDecay), 1);
  EXPECT_EQ(g.read(active()[0], V::env_phase), kEnvRelease);
  EXPECT_EQ(g.read(active()[0], V::segment_end), clock() + 3000);
}

TEST_F(SeqVoicesTest, ChannelVolumeLeavesNotesInReleaseAlone) {
  midi(0x90, 60, 100);
  midi(0x90, 62, 100);
  midi(0x80, 60);
  // Starting and releasing the notes queued updates too; they are cleared so that the count covers
  // the volume change alone.
  lib.chain.clear();
  midi(0xB0, 7, 50);
  // Controller 7 is the channel volume. Key 60 is fading out, and a new level would break into its
  // release, so key 62 alone gets an update.
  EXPECT_EQ(updates_of(static_cast<int16_t>(FilterParam::SetVolume)), 1);
  EXPECT_EQ(g.read(channel(0), C::volume), 50);
}

TEST_F(SeqVoicesTest, AMasterVolumeRequestReachesTheSoundingNotes) {
  midi(0x90, 60, 100);
  midi(0x90, 62, 100);
  lib.chain.clear();
  call_guest(g, sym::cseq_player_set_volume, kPlayer, int16_t{0x4000});
  handler();
  EXPECT_EQ(g.read(kPlayer, P::volume), 0x4000);
  EXPECT_EQ(updates_of(static_cast<int16_t>(FilterParam::SetVolume)), 2);
  // The master volume is already stored at this point, so the same function gives the level that
  // should have been sent.
  EXPECT_EQ(static_cast<int16_t>(lib.chain.updates().front().value), seq_voice_volume_of(active()[0]));
}

TEST_F(SeqVoicesTest, TimeLeftAfterTheSegmentEndIs1000) {
  g.fill(kState, 0, V::size);
  g.write(kState, V::segment_end, 5000);
  EXPECT_EQ(call_guest<int32_t>(g, sym::seq_voice_time_left, kState, 1000), 4000);
  EXPECT_EQ(call_guest<int32_t>(g, sym::seq_voice_time_left, kState, 5000), 0);
  // An end that has passed gives 1000, not a negative time; an end exactly now still gives 0.
  EXPECT_EQ(call_guest<int32_t>(g, sym::seq_voice_time_left, kState, 5001), 1000);
}

TEST_F(SeqVoicesTest, TheSoundSearchFindsKeyAndVelocityRanges) {
  BankBuilder b(g, kBankArea + 0x8000);
  // The limits of key and velocity are inclusive: 59 belongs to the low sound and 60 to the high
  // one, just as velocity 63 is soft and 64 loud.
  const uint32_t low = b.sound({.key_max = 59});
  const uint32_t high = b.sound({.key_min = 60});
  const uint32_t soft = b.sound({.key_min = 36, .key_max = 36, .velocity_max = 63});
  const uint32_t loud = b.sound({.key_min = 36, .key_max = 36, .velocity_min = 64});
  const uint32_t gap_low = b.sound({.key_min = 10, .key_max = 20});
  const uint32_t gap_high = b.sound({.key_min = 40, .key_max = 50});
  struct Case {
    const char* name;
    std::vector<uint32_t> sounds;
    uint8_t key, velocity;
    uint32_t found;
  };
  const Case cases[] = {
      {"key 60 of 0..59 and 60..127", {low, high}, 60, 100, high},
      {"key 59 of 0..59 and 60..127", {low, high}, 59, 100, low},
      {"velocity 64 on key 36", {soft, loud}, 36, 64, loud},
      {"velocity 63 on key 36", {soft, loud}, 36, 63, soft},
      {"a key outside every range", {gap_low, gap_high}, 30, 100, 0},
  };
  for (const Case& c : cases) {
    // Set directly on channel 0, the last argument of the search, so it replaces the instrument
    // from the applied bank. Key 30 lies between 10..20 and 40..50 and must give 0 rather than the
    // nearest sound.
    g.write(channel(0), C::instrument, b.instrument(c.sounds));
    EXPECT_EQ(call_guest<uint32_t>(g, sym::seq_find_sound, kPlayer, uint32_t{c.key}, uint32_t{c.velocity}, 0u), c.found)
        << c.name;
  }
}

TEST_F(SeqVoicesTest, AKeyWithoutASoundPlaysNothingAndTakesNoVoice) {
  BankBuilder b(g, kBankArea + 0x8000);
  g.write(channel(0), C::instrument, b.instrument({b.sound({.key_min = 10, .key_max = 20})}));
  const uint32_t free_before = g.read(kPlayer, P::free_voices);
  midi(0x90, 30, 100);
  EXPECT_TRUE(active().empty());
  // The sound is looked up before a voice leaves the free list, so a failed search has nothing to
  // give back.
  EXPECT_EQ(g.read(kPlayer, P::free_voices), free_before);
  EXPECT_TRUE(lib.chain.updates().empty());
}

TEST_F(SeqVoicesTest, ADetuneOf0xF6IsMinusTenCents) {
  BankBuilder b(g, kBankArea + 0x8000);
  // The byte is signed: 0xF6 is 246 - 256 = -10. The base key equals the key played, so the detune
  // is the whole difference in pitch.
  g.write(channel(0), C::instrument, b.instrument({b.sound({.base_key = 60, .detune = 0xF6})}));
  midi(0x90, 60, 100);
  ASSERT_EQ(active().size(), 1u);
  EXPECT_EQ(g.read(active()[0], V::note_ratio), ratio(-10));
}

TEST_F(SeqVoicesTest, AProgramChangeToAnEmptyEntrySilencesTheChannel) {
  BankBuilder b(g, kBankArea + 0x8000);
  const uint32_t two = b.bank({b.instrument({sound}), 0});
  // Storing the bank without applying it leaves the channels on their old instruments, so the
  // change seen below comes from the program message.
  g.write(kPlayer, P::bank, two);
  midi(0xC0, 1);
  EXPECT_EQ(g.read(channel(0), C::instrument), 0u);
  midi(0x90, 60, 100);
  EXPECT_TRUE(active().empty());
  EXPECT_EQ(lib.reports, 1);
}

TEST_F(SeqVoicesTest, APercussionInstrumentGoesToChannelNine) {
  BankBuilder b(g, kBankArea + 0x8000);
  const uint32_t first = b.instrument({sound}, {.volume = 90, .pan = 30, .priority = 7, .bend_range = 400});
  const uint32_t drums = b.instrument({sound});
  // Entry 0 is empty, so the other channels get the first entry that holds an instrument. Channel
  // 9, counted from 0, is the usual MIDI percussion channel and gets the drums.
  call_guest(g, sym::seq_player_apply_bank, kPlayer, b.bank({0, first}, drums));
  for (uint8_t c = 0; c < 16; c++) {
    EXPECT_EQ(g.read(channel(c), C::instrument), c == 9 ? drums : first) << int{c};
  }
  // Channel 0 takes its starting volume, pan, priority and bend range from the instrument, not
  // from fixed defaults.
  EXPECT_EQ(g.read(channel(0), C::volume), 90);
  EXPECT_EQ(g.read(channel(0), C::pan), 30);
  EXPECT_EQ(g.read(channel(0), C::priority), 7);
  EXPECT_EQ(g.read(channel(0), C::bend_range), 400);
}

// Uses the plain fixture because the callbacks have to be handed to create(), which the SetUp of
// SeqVoicesTest has already called without them.
TEST_F(SeqPlayerTest, OscillatorsScheduleTheirUpdatesAndStopWithTheNote) {
  // The three callbacks at free guest addresses of the code section.
  constexpr uint32_t kSetup = 0x002A4000, kUpdate = 0x002A4010, kStop = 0x002A4020;
  int stops = 0;
  // The setup callback gets the address for its own state, the address for the first value, and
  // the oscillator type from the instrument, 1 or 2 here. It returns the microseconds until the
  // first update.
  fake(kSetup, [](guest::Guest& g) {
    g.write_u32(g.a0(), 0x1234 + g.a2());
    g.write_f32(g.a1(), g.a2() == 1 ? 64.0f : 1.5f);
    g.set_v0(500);
  });
  fake(kUpdate, [](guest::Guest& g) {
    g.write_f32(g.a1(), 2.0f);
    g.set_v0(700);
  });
  fake(kStop, [&](guest::Guest&) { stops++; });
  create(kSetup, kUpdate, kStop);
  BankBuilder b(g, kBankArea + 0x8000);
  const uint32_t inst =
      b.instrument({b.sound({.release = 100})}, {.volume_osc = {1, 0, 0, 0}, .pitch_osc = {2, 0, 0, 0}});
  g.write(kPlayer, P::state, kSeqPlaying);
  call_guest(g, sym::seq_player_apply_bank, kPlayer, b.bank({inst}));
  midi(0x90, 60, 100);
  const uint32_t s = active().at(0);
  // The callback delivers a float for both; the volume is stored as an integer, the pitch as it
  // is.
  EXPECT_EQ(g.read(s, V::volume_osc), 64);
  EXPECT_EQ(g.read(s, V::pitch_osc), 1.5f);
  EXPECT_EQ(g.read(s, V::osc_flags), kVolumeOscPending | kPitchOscPending);
  auto pending_of = [&](int16_t type) {
    int n = 0;
    for (const Pending& p : pending()) n += p.type == type;
    return n;
  };
  EXPECT_EQ(pending_of(kSeqVolumeOsc), 1);
  EXPECT_EQ(pending_of(kSeqPitchOsc), 1);
  // Both updates are due at 500. Each returns 700, so the next pair waits at 1200, and one pitch
  // event is queued again.
  run_until(500);
  EXPECT_EQ(g.read(s, V::volume_osc), 2);
  EXPECT_EQ(g.read(s, V::pitch_osc), 2.0f);
  EXPECT_EQ(pending_of(kSeqPitchOsc), 1);
  midi(0x80, 60);
  // The sound's release lasts 100, so the voice ends here. That must stop both oscillators and
  // take their waiting events away, or an update would reach a freed voice.
  run_until(clock() + 100);
  EXPECT_TRUE(active().empty());
  EXPECT_EQ(stops, 2);
  EXPECT_EQ(pending_of(kSeqVolumeOsc) + pending_of(kSeqPitchOsc), 0);
}

}  // namespace
}  // namespace audiotest
