// The variant choice and the starts of ids, chosen variants and layers, over
// the effect fixture: draws, refusals, handles, single instances, speech
// lines, delays and retriggers.
#include <gtest/gtest.h>

#include "game/guest/call.h"
#include "game/math/random.h"
#include "game/records/sound/sound_data.h"
#include "game/sound/sym.h"
#include "tests/sound/support/effect_fixture.h"

namespace {

using game::sound::SoundVoice;
using game::guest::call_guest;
using P = game::sound::SoundPlayer;
using V = SoundVoice;
using soundtest::DefinitionSpec;
using soundtest::LayerSpec;

constexpr uint32_t kSp = soundtest::EffectTest::kSp;

// The variant choice and the starts by id, on the guest of the fixture
// holding this part.
struct VariantCalls {
  explicit VariantCalls(guest::Guest& guest) : g(guest) {}
  // `previous` is a definition index, like the result, and not a sound id; 0 stands for no
  // previous pick.
  int32_t pick(int32_t id, int32_t previous) {
    return call_guest<int32_t>(g, sym::sound_pick_variant, kSp, id, previous);
  }
  int32_t start(int32_t id, float x = 0.0f, float y = 0.0f, float z = 5.0f, uint32_t owner = 0, int32_t tag = -1) {
    return call_guest<int32_t>(g, sym::sound_start, kSp, id, x, y, z, 0u, owner, tag);
  }
  // Takes an index into the current definitions, where start takes a sound id, and so goes past
  // the weighted choice.
  int32_t start_variant(int32_t variant) {
    return call_guest<int32_t>(g, sym::sound_start_variant, kSp, variant, 0.0f, 0.0f, 5.0f, 0u, 0u);
  }
  // Rewrites the weights of the three definitions of id 10 in guest memory. Each weight is a
  // 4-byte word found by definition index.
  void weights(int32_t a, int32_t b, int32_t c) {
    const uint32_t w = g.read(kSp, P::definition_weights);
    g.write_s32(w + 4 * soundtest::EffectTest::kRun10a, a);
    g.write_s32(w + 4 * soundtest::EffectTest::kRun10b, b);
    g.write_s32(w + 4 * soundtest::EffectTest::kRun10c, c);
  }

  guest::Guest& g;
};

class VariantTest : public soundtest::EffectTest {
 protected:
  // The base class is constructed first, so its `g` is ready when this member binds to it.
  VariantCalls variants{g};
};

TEST_F(VariantTest, ChoiceByWeightRepeatAndEmptyRuns) {
  struct Case {
    const char* name;
    int32_t id, w0, w1, w2;
    uint32_t r;  // the draw modulo the weights' sum x 10 (ignored when no draw)
    int32_t previous, want, draws;
  };
  // With weights 1, 2, 3 the draw runs from 0 to 59 and the running totals, times 10, are 10, 30
  // and 60. A draw of 10 is still covered by the first total, 11 passes on to the second, and 59
  // is past both and takes the last. The repeat rule then acts on that result: up by one, or down
  // when the pick is the last of the run.
  const Case cases[] = {
      {"one definition: no draw", 5, 1, 2, 3, 0, 0, kSingle5, 0},
      {"r = 0 takes the first even at weight 0", 10, 0, 2, 3, 0, 0, kRun10a, 1},
      {"a running total equal to r qualifies", 10, 1, 2, 3, 10, 0, kRun10a, 1},
      {"one past it goes on", 10, 1, 2, 3, 11, 0, kRun10b, 1},
      {"the last index untested", 10, 1, 2, 3, 59, 0, kRun10c, 1},
      {"a repeat moves up", 10, 1, 2, 3, 0, kRun10a, kRun10b, 1},
      {"a repeat of the last moves down", 10, 1, 2, 3, 59, kRun10c, kRun10b, 1},
      {"another previous pick changes nothing", 10, 1, 2, 3, 11, kRun10c, kRun10b, 1},
      {"weights summing to 0 take the first, after the draw", 10, 0, 0, 0, 0, 0, kRun10a, 1},
      {"no definition", 11, 1, 2, 3, 0, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    variants.weights(c.w0, c.w1, c.w2);
    // Weights that add up to 0 would make a modulo of 0, so that row is seeded with a modulo of 1.
    // The draw still takes place and is counted.
    const uint32_t sum = 10u * static_cast<uint32_t>(c.w0 + c.w1 + c.w2);
    seed_for(sum == 0 ? 1 : sum, c.r);
    // Put back for each row, so that a change to the second generator in one case can't carry over
    // into the next.
    g.write_u32(game::math::kRandState2, kSecondSeed);
    EXPECT_EQ(variants.pick(c.id, c.previous), c.want);
    expect_draws(c.draws, 0);
  }
}

// Here the run starts at index 0, so the pick equals the previous value 0 and yet stays. In the
// table above the same repeat at kRun10a moves up, which shows that 0 is read as no previous pick.
TEST_F(VariantTest, PreviousPickZeroProtectsNothing) {
  define({{10, 1}, {10, 1}, {10, 1}});
  seed_for(30, 0);
  EXPECT_EQ(variants.pick(10, 0), 0);
  expect_draws(1, 0);
}

TEST_F(VariantTest, AnIdBelow256WithoutADefinitionStillDrawsThePan) {
  const uint32_t after = steps(kMainSeed, 1);
  EXPECT_EQ(variants.start(7), -1);
  expect_draws(1, 0);
  // Bits 16 to 30 of the new state give 0 to 32767, scaled to a pan of 0 to 127: 16384 becomes 64,
  // and 32767 becomes 127.99, cut to 127, which still fits int8_t.
  const float sample = static_cast<float>((after >> 16) & 0x7FFF);
  EXPECT_EQ(g.read(kSp, P::start_pan), static_cast<int8_t>(sample * (1.0f / 32768.0f) * 128.0f));
  EXPECT_EQ(g.read(kSp, P::handle_counter), 0);
}

// Each refusal comes before the first side effect: no handle is used, no lock is taken, nothing is
// drawn and the tag is back at -1. The middle row blocks an otherwise startable id through
// starting_slot, where -1 means that no voice is being set up.
TEST_F(VariantTest, StartRefusalsTakeNoHandle) {
  struct Case {
    const char* name;
    int32_t id;
    int16_t starting;
    int draws;
  };
  const Case cases[] = {
      {"id -1", -1, -1, 0},
      {"a voice half set up", 300, 3, 0},
      {"no layers", 301, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.write(kSp, P::starting_slot, c.starting);
    EXPECT_EQ(variants.start(c.id), -1);
    EXPECT_EQ(g.read(kSp, P::handle_counter), 0);
    EXPECT_EQ(effect.locks, 0);
    EXPECT_EQ(g.read(kSp, P::start_tag), -1);
    expect_draws(c.draws, 0);
  }
}

// Handles count starts and not voices. With the 16 slots taken no layer finds a voice, but the
// counter still goes from 41 to 42 and 42 is returned, so a valid handle doesn't prove that
// something plays.
TEST_F(VariantTest, AStartOfLayersThatFindNoVoiceStillReturnsANewHandle) {
  for (uint32_t k = 0; k < 16; k++) occupy(k, 100, static_cast<int16_t>(k));
  g.write(kSp, P::handle_counter, 41);
  EXPECT_EQ(variants.start(300), 42);
  EXPECT_EQ(g.read(kSp, P::handle_counter), 42);
  EXPECT_EQ(lock_depth(), 0);
  EXPECT_TRUE(effect.sfx.lines().empty());
  expect_draws(0, 0);
}

TEST_F(VariantTest, AStartWritesItsVoicesAndTheLastVariant) {
  seed_for(60, 25);  // kRun10b
  EXPECT_EQ(variants.start(10, 1.0f, 2.0f, 3.0f, 0, 9), 1);
  EXPECT_EQ(g.read(kSp, P::last_variant), kRun10b);
  // The tag 9 passed to start ends up on the voice, while the player's own field is back at -1, so
  // it can't leak into the next start.
  EXPECT_EQ(g.read(kSp, P::start_tag), -1);
  EXPECT_EQ(g.read(kSp, P::start_id), 10);
  const uint32_t v = slot(0);
  EXPECT_EQ(g.read(v, V::handle), 1);
  EXPECT_EQ(g.read(v, V::variant), kRun10b);
  EXPECT_EQ(g.read(v, V::tag), 9);
  EXPECT_EQ(g.read(v, V::start_id), 10);
  EXPECT_EQ(g.read(v, V::position[2]), 3.0f);
  EXPECT_EQ(g.read(kSp, P::starting_slot), -1);
  EXPECT_EQ(lock_depth(), 0);
  // Three floats are one position, so the nearest lookup ran once for this start; index 1 is the y
  // passed in.
  ASSERT_EQ(effect.nearest_at.size(), 3u);
  EXPECT_EQ(effect.nearest_at[1], 2.0f);
  expect_draws(4, 0);  // the variant, the random pan, the layer's two pitch draws
}

// A start by variant records 256 as the start id whatever the definition's own id. Ids 400 and 401
// therefore look the same to the single-instance check, and the second start returns handle 2
// while its layer is refused. With two definitions, 2 is the first index out of range.
TEST_F(VariantTest, ChosenVariantsRecord256AndExcludeEachOther) {
  define({{400, 1, {LayerSpec{.flags = 0x0001}}}, {401, 1, {LayerSpec{.flags = 0x0001}}}});
  EXPECT_EQ(variants.start_variant(0), 1);
  EXPECT_EQ(g.read(slot(0), V::start_id), 256);
  EXPECT_EQ(variants.start_variant(1), 2);
  EXPECT_EQ(g.read(slot(1), V::sound_id), -1) << "the second single-instance layer is refused";
  EXPECT_EQ(variants.start_variant(2), -1) << "out of range";
  EXPECT_EQ(variants.start_variant(-1), -1);
  EXPECT_EQ(g.read(kSp, P::last_variant), 0);
  expect_draws(2, 0);  // the one voice's pitch offset
}

TEST_F(VariantTest, SpeechOnATalkingSpeaker) {
  using game::sound::VoiceSpeaker;
  g.write(kSpeaker, VoiceSpeaker::state, 1);
  g.write(kSpeaker, VoiceSpeaker::line_handle, 9);
  g.write(kSpeaker, VoiceSpeaker::line_priority, 20);
  EXPECT_EQ(variants.start(15000, 0.0f, 0.0f, 5.0f, kOwner), -1) << "equal priority";
  EXPECT_TRUE(effect.calls.lines().empty());
  EXPECT_EQ(g.read(kSp, P::handle_counter), 0);

  // One below the new line's priority of 20, so the same start that was refused at 20 now replaces
  // the spoken line.
  g.write(kSpeaker, VoiceSpeaker::line_priority, 19);
  occupy(5, 10, 5);  // the line being spoken
  // The handle must equal the speaker's line_handle, 9, because that is how the old line's voice
  // is found and stopped.
  g.write(slot(5), V::handle, 9);
  effect.states[5] = 1;
  EXPECT_EQ(variants.start(15000, 0.0f, 0.0f, 5.0f, kOwner), 1);
  const std::vector<std::string> want = {"channel_start 0x80530000 6 0 0"};
  EXPECT_EQ(effect.calls.lines(), want);
  EXPECT_EQ(g.read(slot(5), V::stop_requested), 1) << "the old line is stopped";
  EXPECT_EQ(g.read(slot(0), V::wave), 3) << "layer 0 only";
  EXPECT_EQ(g.read(slot(1), V::sound_id), -1);
  EXPECT_EQ(g.read(kSpeaker, VoiceSpeaker::line_handle), 1);
  EXPECT_EQ(g.read(kSpeaker, VoiceSpeaker::line_priority), 20);
  EXPECT_EQ(g.read(kSpeaker, VoiceSpeaker::last_variant), kSpeech15000);
  expect_draws(2, 0);
}

TEST_F(VariantTest, SpeechOfAQuietSpeakerStartsLayerZeroWithoutAStop) {
  EXPECT_EQ(variants.start(15000, 0.0f, 0.0f, 5.0f, kOwner), 1);
  const std::vector<std::string> want = {"channel_start 0x80530000 6 0 0"};
  EXPECT_EQ(effect.calls.lines(), want);
  EXPECT_EQ(g.read(slot(1), V::sound_id), -1);
  EXPECT_EQ(variants.start(15000), 2) << "without an owner both layers start";
  // The first start used slot 0 only. Two layers without an owner fill slots 1 and 2, so a sound
  // in slot 2 shows that the second layer started as well.
  EXPECT_NE(g.read(slot(2), V::sound_id), -1);
}

class LayerStartTest : public soundtest::EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    // One definition with a layer for each start rule, in the order the tests use them: 0 is
    // single-instance, 1 allows one voice per id and tag, 2 waits for a delay of 4, and 3
    // retriggers.
    define({{600,
             1,
             {LayerSpec{.wave = 1, .flags = 0x0001}, LayerSpec{.wave = 2, .flags = 0x1000},
              LayerSpec{.wave = 3, .delay = 4}, LayerSpec{.wave = 2, .flags = 0x0040}}}});
    // The tests call the layer routine directly, so the id and header that a full start would have
    // filled in are written by hand.
    g.write(kSp, P::start_id, 600);
    g.write(kSp, P::start_header, call_guest<uint32_t>(g, sym::sound_definition_header, kSp, 0));
  }
  int32_t start_layer(int32_t k, float z = 5.0f) {
    guest::GuestFrame pos(g, 12);
    g.write_f32(pos.addr(), 0.0f);
    g.write_f32(pos.addr(4), 0.0f);
    g.write_f32(pos.addr(8), z);
    // The 0 and the 3 are the variant and handle given to the new voice; the delayed-layer test
    // reads both back from the queue entry.
    return call_guest<int32_t>(g, sym::sound_start_layer, kSp, layer(0, k), pos.addr(), 0, 3, 0x40u, 0u);
  }
  // The fields are written after occupy, so they replace what it set. State 1 makes the slot count
  // as still playing.
  void playing(uint32_t k, int32_t id, int16_t wave, int32_t flags, int32_t tag = -1) {
    occupy(k, 10, static_cast<int16_t>(k));
    g.write(slot(k), V::start_id, id);
    g.write(slot(k), V::wave, wave);
    g.write(slot(k), V::flags, flags);
    g.write(slot(k), V::tag, tag);
    effect.states[static_cast<int32_t>(k)] = 1;
  }
};

// The voice in slot 3 blocks the layer by its start id, although its wave differs. Once it has
// been asked to stop it no longer counts, and then distance decides: z 100 gives gain 0 and is
// refused, z 99 starts. The refused attempts draw nothing.
TEST_F(LayerStartTest, SingleInstanceRefusesWhileTheIdPlaysOrWhenInaudible) {
  playing(3, 600, 0, 0);
  EXPECT_EQ(start_layer(0), -1);
  g.write(slot(3), V::stop_requested, 1);
  EXPECT_EQ(start_layer(0, 100.0f), -1) << "gain exactly 0.0 at the range";
  EXPECT_EQ(start_layer(0, 99.0f), 0);
  EXPECT_EQ(g.read(slot(0), V::wave), 1);
  expect_draws(2, 0);  // the pitch offset of the one voice made
}

// Slot 3 keeps playing id 600 with tag 4 throughout. Tag 4 is refused, while tag 5 and the
// untagged -1 both start, so the id alone isn't enough to block.
TEST_F(LayerStartTest, OnePerIdAndTag) {
  playing(3, 600, 0, 0, 4);
  g.write(kSp, P::start_tag, 4);
  EXPECT_EQ(start_layer(1), -1);
  g.write(kSp, P::start_tag, 5);
  EXPECT_EQ(start_layer(1), 0);
  g.write(kSp, P::start_tag, -1);
  EXPECT_EQ(start_layer(1), 0);
}

TEST_F(LayerStartTest, ADelayedLayerGoesToTheQueue) {
  g.write(kSp, P::voice_serial, 40);
  EXPECT_EQ(start_layer(2), 40) << "the entry's serial";
  const std::vector<uint32_t> q = queued();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(g.read(q[0], V::variant), 0);
  EXPECT_EQ(g.read(q[0], V::handle), 3);
  EXPECT_EQ(g.read(q[0], V::wave), 3);
  EXPECT_EQ(g.read(q[0], V::delay_left), 4);
  // The queued voice takes no playing slot yet, but its pitch has been drawn already.
  EXPECT_EQ(g.read(slot(0), V::sound_id), -1);
  expect_draws(2, 0);  // the queued voice's pitch offset
}

// A match needs the same id, the same wave 2 and the 0x40 flag on the playing voice. Slot 2 fails
// on the wave and slot 4 on the flag, slot 5 is stopped and loses its handle, and slot 6 would
// match too but is left alone because the search ends at the first.
TEST_F(LayerStartTest, RetriggerStopsOnlyTheFirstMatch) {
  playing(2, 600, 1, 0x40);  // another wave
  playing(4, 600, 2, 0);     // without the flag
  playing(5, 600, 2, 0x40);
  playing(6, 600, 2, 0x40);
  EXPECT_EQ(start_layer(3), 0);
  EXPECT_EQ(g.read(slot(2), V::stop_requested), 0);
  EXPECT_EQ(g.read(slot(4), V::stop_requested), 0);
  EXPECT_EQ(g.read(slot(5), V::stop_requested), 1);
  EXPECT_EQ(g.read(slot(5), V::handle), -1);
  EXPECT_EQ(g.read(slot(6), V::stop_requested), 0);
}

}  // namespace
