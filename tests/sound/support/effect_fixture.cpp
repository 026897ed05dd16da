/*
 * Builds in guest memory the state that effect starts read, so that tests can call them without
 * running the game's start-up. SetUp brings up the guest and the fakes first, since the later
 * steps write guest memory or call guest functions, then lays down constants, seeds, tables and a
 * listener. Tests may call define() or envelopes() again to swap the tables. The other helpers
 * either arrange a case, such as a busy slot or a chosen random draw, or read back the generators,
 * the lock and the queue.
 */
#include "tests/sound/support/effect_fixture.h"

#include <bit>

#include "game/guest/call.h"
#include "game/kernel/lock.h"
#include "game/math/random.h"
#include "game/records/sound/sound_data.h"
#include "game/sound/sym.h"
#include "tests/math/support/data_image.h"

namespace soundtest {

using game::sound::SoundPlayer;
using P = SoundPlayer;

namespace {

constexpr uint32_t kBank = EffectTest::kInstrument - 0x100;
constexpr uint32_t kLayerSize = 0x1C;  // larger than the fields read: layers step by the block's size

void put_f32s(guest::Guest& g, std::initializer_list<std::pair<uint32_t, float>> values) {
  for (auto [a, v] : values) g.write_f32(a, v);
}

}  // namespace

uint16_t EffectTest::half(float f) { return testcart::half_float(f); }

// Zero steps return the seed itself, which lets expect_draws(0, 0) prove that neither generator
// moved.
uint32_t EffectTest::steps(uint32_t seed, int n) {
  for (int i = 0; i < n; i++) seed = game::math::rand_step(seed);
  return seed;
}

// The main generator is counted from the last seed_for() and the second from its fixed seed. Both
// are compared by state, so a draw whose value went unused is noticed too.
void EffectTest::expect_draws(int main, int second) const {
  EXPECT_EQ(g.u32(game::math::kRandState), steps(m_main_seed, main)) << "main generator";
  EXPECT_EQ(g.u32(game::math::kRandState2), steps(kSecondSeed, second)) << "second generator";
}

// Tries seeds from 1 upward, stepping each once before taking its output, as a real draw does. r
// must be below m, or the search never ends.
void EffectTest::seed_for(uint32_t m, uint32_t r) {
  uint32_t s = 1;
  while (static_cast<uint32_t>(game::math::rand_output(game::math::rand_step(s))) % m != r) s++;
  m_main_seed = s;
  g.write_u32(game::math::kRandState, s);
}

int32_t EffectTest::lock_depth() const { return g.read(kSp + P::lock, game::kernel::Lock::depth); }

std::vector<uint32_t> EffectTest::queued() const {
  using game::sound::PendingStart;
  const uint32_t active = kSp + P::pending + game::sound::PendingStarts::active;
  std::vector<uint32_t> out;
  // The list is a ring whose head is the active field itself, so coming back to it marks the end
  // and an empty ring gives an empty result. The size limit ends the walk after 33 entries if the
  // links never lead back.
  for (uint32_t e = g.read(active, PendingStart::next); e != active && out.size() <= 32;
       e = g.read(e, PendingStart::next))
    out.push_back(e + PendingStart::image);
  return out;
}

void EffectTest::SetUp() {
  m_guest.set_up();
  // The fakes must be in place before the guest calls further down.
  effect.install();
  mathtest::write_trig_data(g);
  mathtest::write_acos_data(g);
  put_f32s(g, {
                  {0x800A7AC8, 1.0f / 32768.0f},  // rand_float
                  {0x800A7B14, 1.0f / 10000.0f},  // rand_lerp
                  {0x800A7B18, 1.0f},
                  {0x800A7A2C, 1.0f},    // vec3_normalize
                  {0x800A9C1C, 0.011f},  // volume_curve
                  {0x800A9C20, 32767.0f / 9.0f},
                  {0x800A9C24, 1.0f},
                  {0x800A9B9C, 128.0f},  // random pan
                  {0x800A9BB0, 1.0f},    // pan law
                  {0x800A9BB4, 1.0f},
                  {0x800A9BB8, 63.0f},
                  {0x800A9BBC, 12.0f},  // pitch set-up
                  {0x800A9BC0, 24.0f},
                  {0x800A9BC4, 48.0f},
                  {0x800A9BC8, 64.0f},
                  {0x800A9BCC, 1.0f},
                  {0x800A9BD0, 1.0f / 128.0f},  // volume set-up
                  {0x800A9BD4, 0.5f},
                  {0x800A9BD8, 1.0f},
                  {0x800A9BDC, 1.0f},
                  {0x800A9BE0, 1.0f},
                  {0x800A9BE4, 0.75f},
                  {0x800A9C00, 100.0f},  // hearing minima
                  {0x800A9C04, 200.0f},
                  {0x800A9C0C, 2.5f},   // library priority scale
                  {0x800A9C14, 1.0f},   // new pitch scale
                  {0x800A9C28, 1.0f},   // audible gain
                  {0x800A9C2C, 32.0f},  // sound_pitch_ratio
                  {0x800A9C30, 2.0f},
                  {0x800A9C34, 1.0f / 64.0f},  // sound_random_scale
                  {0x800A9C38, 1.0f},
                  {0x800A9C3C, 1.0f},  // sound_distance_gain
                  {0x800A9C40, 1.0f},
                  {0x800A9C44, 1.0f},
                  {0x800B1DF0, 10000.0f},  // hearing range 100
              });
  // Each entry has its own value, exact in binary, so a pitch seen in a test identifies its index:
  // T[0] is 0.5, T[32] is 1.0 and T[96] is 2.0.
  for (uint32_t i = 0; i < kPitchTableSize; i++)
    g.write_f32(0x800B1C0C + 4 * i, 0.5f + static_cast<float>(static_cast<int32_t>(i)) / 64.0f);
  g.write_u32(game::math::kRandState, kMainSeed);
  g.write_u32(game::math::kRandState2, kSecondSeed);

  g.write_u32(kBank + 0x0C, kInstrument);
  // The instrument holds a 16-bit count at 0x0E followed by one pointer per sound from 0x10.
  g.write_s16(kInstrument + 0x0E, kSounds);
  for (uint32_t i = 0; i < static_cast<uint32_t>(kSounds); i++)
    g.write_u32(kInstrument + 0x10 + 4 * i, 0x80540000 + 0x40 * i);
  g.write(kSp, P::effects_bank, kBank);

  game::guest::call_guest(g, sym::voice_table_init, kTable, kSp);
  game::guest::call_guest(g, sym::pending_starts_init, kSp + P::pending, kSp);
  // Library sounds count from 0, so an empty slot needs -1; a zero would read as sound 0.
  for (uint32_t i = 0; i < P::slot_sound_ids.count; i++) g.write(kSp, P::slot_sound_ids[i], -1);
  g.write(kSp, P::starting_slot, -1);
  g.write(kSp, P::start_id, -1);
  g.write(kSp, P::start_tag, -1);
  g.write(kSp, P::start_pan, 64);
  g.write(kSp, P::effects_volume, 0.5f);
  g.write(kSp, P::speech_volume, 0.25f);
  g.write(kSp, P::stereo, 1);
  g.write(kSp, P::audio_frame, 7);

  // A listener at the origin looking down +z (identity camera matrix).
  for (uint32_t i = 0; i < 4; i++) g.write_f32(kView + 0x16C + 20 * i, 1.0f);
  g.write_f32(kView + 0x4F0, 0.0f);
  effect.nearest_view = kView;
  // A start given kOwner finds its speaker through this pointer.
  g.write_u32(kOwner + 0x334, kSpeaker);

  // The order must match the enum in the header, whose names are indexes into this list:
  // kPlaced300 is 4. Equal ids must stay adjacent to form a run, as the three entries of id 10 do.
  std::vector<DefinitionSpec> defs = {
      {5, 1},
      {10, 1},
      {10, 2},
      {10, 3},
      {300, 1, {LayerSpec{.wave = 1}, LayerSpec{.wave = 2, .priority = 30}}},
      {301, 1, {}},
      {15000, 1, {LayerSpec{.wave = 3, .priority = 20}, LayerSpec{.wave = 1}}, 128, 128, 0x1000 | (40 << 2)},
  };
  define(defs);
  envelopes({{10.0f, 1.0f, 0.5f, 4, 2}, {20.0f, 0.5f, 1.0f, 2, 0}}, {{30.0f, 8.0f, 2.0f, 3, 1}},
            {{0.0f, 64.0f, 32.0f, 8, 0}, {0.0f, 100.0f, 20.0f, 4, 0}});
}

// Ids and weights each have 0x200 bytes, room for 128 definitions, and the block must end before
// the envelope tables at kData + 0x8000.
void EffectTest::define(const std::vector<DefinitionSpec>& defs) {
  const uint32_t n = static_cast<uint32_t>(defs.size());
  const uint32_t ids = kData + 0x100, weights = kData + 0x300, block = kData + 0x500;
  g.write_u32(block, n);
  // Offsets count from the start of the block: one count word and n + 1 offsets take 8 + 4n bytes,
  // so with 7 definitions the first lies at 36.
  uint32_t at = 8 + 4 * n;  // first definition after the offsets
  m_layer_blocks.clear();
  for (uint32_t i = 0; i < n; i++) {
    const DefinitionSpec& d = defs[i];
    g.write_s32(ids + 4 * i, d.id);
    g.write_s32(weights + 4 * i, d.weight);
    g.write_u32(block + 4 + 4 * i, at);
    const testcart::Blob def = testcart::definition(d, kLayerSize);
    testcart::GuestSink(g).put_bytes(block + at, def);
    // The definition's layer block follows its header (an offset block of two entries).
    m_layer_blocks.push_back(block + at + testcart::get_be32(def, 8));
    at += static_cast<uint32_t>(def.size());
  }
  // The extra offset marks the end of the last definition, so its size can be found like the
  // others', as the distance to the next offset.
  g.write_u32(block + 4 + 4 * n, at);
  g.write(kSp, P::definitions, block);
  g.write(kSp, P::definition_count, static_cast<int32_t>(n));
  g.write(kSp, P::definition_ids, ids);
  g.write(kSp, P::definition_weights, weights);
}

// Tables lie 0x400 bytes apart with 12 bytes per record, so a list may hold at most 85. A shorter
// list overwrites only its own records; older ones beyond its end remain.
void EffectTest::envelopes(const std::vector<EnvelopeSpec>& volume, const std::vector<EnvelopeSpec>& pitch,
                           const std::vector<EnvelopeSpec>& pan) {
  // Both arrays are walked with the same index, so their order must agree.
  const guest::Field<uint32_t> tables[] = {P::volume_envs, P::pitch_envs, P::pan_envs};
  const std::vector<EnvelopeSpec>* lists[] = {&volume, &pitch, &pan};
  for (uint32_t t = 0; t < 3; t++) {
    const uint32_t base = kData + 0x8000 + 0x400 * t;
    g.write(kSp, tables[t], base);
    for (uint32_t i = 0; i < lists[t]->size(); i++) {
      const EnvelopeSpec& e = (*lists[t])[i];
      testcart::GuestSink(g).put_bytes(base + 12 * i, testcart::envelope_record(e));
    }
  }
}

// Skips the two words at the head of the layer block, then steps by layer size: layer 1 lies 8 +
// 0x1C bytes in. The variant must be an index into the latest define() list.
uint32_t EffectTest::layer(int32_t variant, int32_t k) const {
  return m_layer_blocks[static_cast<size_t>(variant)] + 8 + kLayerSize * static_cast<uint32_t>(k);
}

void EffectTest::occupy(uint32_t k, int16_t priority, int16_t sound) {
  using V = game::sound::SoundVoice;
  const uint32_t v = slot(k);
  g.write(v, V::sound_id, sound);
  // Serial and handle are derived from k so that tests can tell slots apart: slot 3 gets 1003 and
  // 503.
  g.write(v, V::serial, 1000 + static_cast<int32_t>(k));
  g.write(v, V::priority, priority);
  g.write(v, V::handle, 500 + static_cast<int32_t>(k));
  // Frame 0 differs from the audio_frame of 7 set in SetUp, so the slot does not carry the current
  // frame's number.
  g.write(v, V::frame, 0);
  // Only slots 0 to 15 are mirrored in slot_sound_ids; for higher ones the voice record alone is
  // filled.
  if (k < 16) g.write(kSp, P::slot_sound_ids[k], sound);
}

}  // namespace soundtest
