// Building the synthesizer: the heap's layout, the voice lists, the update
// records and the filter graph; opening and closing the library.
#include <gtest/gtest.h>

#include <vector>

#include "game/audiolib/audio_lib.h"
#include "game/audiolib/buses.h"
#include "game/audiolib/sym.h"
#include "game/audiolib/synth.h"
#include "game/guest/call.h"
#include "game/sound/sym.h"
#include "game/audiolib/effect.h"
#include "game/audiolib/voice_chain.h"
#include "tests/audiolib/support/voice_chain_fixture.h"

namespace audiotest {
namespace {

using namespace game::audiolib;
using game::guest::call_guest;
using guest::Guest;
using D = SynthDriver;

class SynthNewTest : public VoiceChainTest {
 protected:
  std::vector<uint32_t> sources(uint32_t bus) {
    std::vector<uint32_t> out;
    for (int32_t i = 0; i < g.read(bus, BusSources::count); i++)
      out.push_back(g.u32(g.read(bus, BusSources::array) + 4u * static_cast<uint32_t>(i)));
    return out;
  }
};

// Walks the allocations in order, each rounded up to 16 bytes: the save filter takes 32, the aux
// bus 80, its source array 8 rounded to 16, the main bus 32 and its array 16. That puts the first
// voice at 32 + 80 + 16 + 32 + 16 = 176.
TEST_F(SynthNewTest, TwoVoicesLayTheHeapOutInOrder) {
  const uint32_t d = open_real({.voices = 2, .updates = 16});
  const uint32_t base = kHeapBlock;
  const uint32_t save = g.read(d, D::output_filter), aux = g.read(d, D::aux_bus), main = g.read(d, D::main_bus);
  // Each allocation rounds its total up to 16.
  EXPECT_EQ(save, base);
  EXPECT_EQ(aux, base + 32);
  EXPECT_EQ(g.read(aux, BusSources::array), base + 112);
  EXPECT_EQ(main, base + 128);
  EXPECT_EQ(g.read(main, BusSources::array), base + 160);
  const uint32_t v0 = base + 176, v1 = v0 + SynthVoice::size;
  // Two voices of 220 bytes make 440, rounded to 448, so the state buffers begin at 176 + 448 =
  // 624. Per voice they take 32, 32, 32 and 80 bytes, 176 in all, which puts the second voice's at
  // 800.
  EXPECT_EQ(g.read(v0 + SynthVoice::load_filter, LoadFilter::state), base + 624);
  EXPECT_EQ(g.read(v0 + SynthVoice::load_filter, LoadFilter::loop_state), base + 656);
  EXPECT_EQ(g.read(v0 + SynthVoice::resampler, Resampler::state), base + 688);
  EXPECT_EQ(g.read(v0 + SynthVoice::env_mixer, EnvMixer::state), base + 720);
  EXPECT_EQ(g.read(v1 + SynthVoice::load_filter, LoadFilter::state), base + 800);
  EXPECT_EQ(g.read(v1 + SynthVoice::load_filter, LoadFilter::loop_state), base + 832);
  EXPECT_EQ(g.read(v1 + SynthVoice::resampler, Resampler::state), base + 864);
  EXPECT_EQ(g.read(v1 + SynthVoice::env_mixer, EnvMixer::state), base + 896);
  // 624 + 2 * 176: the update records follow the last voice's states.
  const uint32_t updates = base + 976;
  EXPECT_EQ(g.read(kHeapRecord, AudioHeap::cur), updates + 448);  // 16 x 28 bytes

  // Each new voice goes on the front of the list, so it runs from the last voice back to the
  // first.
  EXPECT_EQ(voice_list(g, d + D::free_voices), (std::vector<uint32_t>{v1, v0}));
  EXPECT_TRUE(voice_list(g, d + D::allocated_voices).empty());
  EXPECT_TRUE(voice_list(g, d + D::released_voices).empty());
  // The last update record is taken first.
  EXPECT_EQ(g.read(d, D::free_updates), updates + 15 * SynthUpdate::size);
  EXPECT_EQ(g.read(updates + 15 * SynthUpdate::size, SynthUpdate::next), updates + 14 * SynthUpdate::size);
  EXPECT_EQ(g.read(updates, SynthUpdate::next), 0u);
}

// From four voices on the two source arrays (4 bytes a voice) and the voice
// array no longer round to the sizes two voices give, so every record after
// the aux bus moves with the count.
struct Layout {
  int32_t voices;
  // Byte offsets from kHeapBlock. voice_states is the first voice's load filter state, and updates
  // the first of the 16 update records.
  uint32_t aux_sources, main, main_sources, voice_array, voice_states, updates;
};
class SynthLayoutTest : public SynthNewTest, public testing::WithParamInterface<Layout> {};

TEST_P(SynthLayoutTest, TheHeapIsLaidOutInOrder) {
  const Layout& k = GetParam();
  const uint32_t d = open_real({.voices = k.voices, .updates = 16});
  const uint32_t base = kHeapBlock;
  const uint32_t aux = g.read(d, D::aux_bus), main = g.read(d, D::main_bus);
  EXPECT_EQ(g.read(d, D::output_filter), base);
  EXPECT_EQ(aux, base + 32);
  EXPECT_EQ(g.read(aux, BusSources::array), base + k.aux_sources);
  EXPECT_EQ(main, base + k.main);
  EXPECT_EQ(g.read(main, BusSources::array), base + k.main_sources);
  std::vector<uint32_t> free_voices;
  // Counts down so that free_voices comes out in the free list's order, last voice first.
  for (int32_t i = k.voices - 1; i >= 0; i--) {
    const uint32_t v = base + k.voice_array + SynthVoice::size * static_cast<uint32_t>(i);
    // One voice's states are 32 + 32 + 32 + 80 = 176 bytes, a multiple of 16, so no padding builds
    // up between voices.
    const uint32_t states = base + k.voice_states + 176u * static_cast<uint32_t>(i);
    free_voices.push_back(v);
    EXPECT_EQ(g.read(v + SynthVoice::load_filter, LoadFilter::state), states) << "voice " << i;
    EXPECT_EQ(g.read(v + SynthVoice::load_filter, LoadFilter::loop_state), states + 32) << "voice " << i;
    EXPECT_EQ(g.read(v + SynthVoice::resampler, Resampler::state), states + 64) << "voice " << i;
    EXPECT_EQ(g.read(v + SynthVoice::env_mixer, EnvMixer::state), states + 96) << "voice " << i;
  }
  EXPECT_EQ(voice_list(g, d + D::free_voices), free_voices);
  EXPECT_EQ(g.read(d, D::free_updates), base + k.updates + 15 * SynthUpdate::size);
  EXPECT_EQ(g.read(kHeapRecord, AudioHeap::cur), base + k.updates + 448);  // 16 x 28 bytes
}

// The eight-voice row traces as 112 + 32 = 144 for the main bus, 176 for its sources, 208 for the
// voices, 208 + 8 * 220 = 1968 for the states and 1968 + 8 * 176 = 3376 for the updates. The main
// bus's array grows with the voice count as well, although it holds a single source.
INSTANTIATE_TEST_SUITE_P(Voices, SynthLayoutTest,
                         testing::Values(
                             // 16-byte source arrays, 880 bytes of voices, 176 bytes of states a voice.
                             Layout{4, 112, 128, 160, 176, 1056, 1760},
                             // 20-byte arrays take 32; 1100 bytes of voices take 1104.
                             Layout{5, 112, 144, 176, 208, 1312, 2192}, Layout{8, 112, 144, 176, 208, 1968, 3376}),
                         [](const testing::TestParamInfo<Layout>& info) {
                           // Test names may hold only letters, digits and underscores.
                           return std::to_string(info.param.voices) + "_voices";
                         });

// Follows the source links backwards from the output: save filter, main bus, aux bus, then each
// voice's mixer, resampler and load filter.
TEST_F(SynthNewTest, VoicesFeedTheAuxBusWhichFeedsTheMainBusAndTheSaveFilter) {
  const uint32_t d = open_real({.voices = 2});
  const uint32_t v0 = kHeapBlock + 176, v1 = v0 + SynthVoice::size;
  const uint32_t save = g.read(d, D::output_filter), aux = g.read(d, D::aux_bus), main = g.read(d, D::main_bus);

  // Voices join the bus in building order, the reverse of the free list.
  EXPECT_EQ(sources(aux), (std::vector<uint32_t>{v0 + SynthVoice::env_mixer, v1 + SynthVoice::env_mixer}));
  EXPECT_EQ(g.read(aux, BusSources::capacity), 2);
  EXPECT_EQ(sources(main), std::vector<uint32_t>{aux});
  EXPECT_EQ(g.read(save, AudioFilter::source), main);
  EXPECT_EQ(g.read(save, AudioFilter::pull), sym::save_filter_pull);
  EXPECT_EQ(g.read(save, AudioFilter::kind), kSaveFilterKind);
  EXPECT_EQ(g.read(save, SaveFilter::unk_18), 1);
  EXPECT_EQ(g.read(aux, AudioFilter::pull), sym::aux_bus_pull);
  EXPECT_EQ(g.read(aux, AudioFilter::kind), kAuxBusKind);
  EXPECT_EQ(g.read(main, AudioFilter::param), sym::main_bus_param);
  EXPECT_EQ(g.read(main, AudioFilter::kind), kMainBusKind);

  for (uint32_t v : {v0, v1}) {
    const uint32_t load = v + SynthVoice::load_filter, res = v + SynthVoice::resampler, mix = v + SynthVoice::env_mixer;
    EXPECT_EQ(g.read(v, SynthVoice::owner), 0u);
    EXPECT_EQ(g.read(v, SynthVoice::knob), mix);
    EXPECT_EQ(g.read(mix, AudioFilter::source), res);
    EXPECT_EQ(g.read(res, AudioFilter::source), load);
    // The load filter heads the chain; its samples come through the dma routine and state that the
    // factory handed out, not from a source.
    EXPECT_EQ(g.read(load, AudioFilter::source), 0u);
    EXPECT_EQ(g.read(load, AudioFilter::pull), sym::adpcm_pull);
    EXPECT_EQ(g.read(load, AudioFilter::param), sym::load_filter_param);
    EXPECT_EQ(g.read(load, AudioFilter::kind), kLoadFilterKind);
    EXPECT_EQ(g.read(load, LoadFilter::dma), sym::sample_dma_fetch);
    EXPECT_EQ(g.read(load, LoadFilter::dma_state), kDmaState);
    EXPECT_EQ(g.read(load, LoadFilter::lastsam), 0);
    EXPECT_EQ(g.read(load, LoadFilter::first), 1);
    EXPECT_EQ(g.read(load, LoadFilter::memin), 0u);
  }
  EXPECT_EQ(dma.factory_calls(), 2);

  EXPECT_EQ(g.read(d, D::clients), 0u);
  EXPECT_EQ(g.read(d, D::current_time), 0);
  EXPECT_EQ(g.read(d, D::chunk_limit), 160);
  EXPECT_EQ(g.read(d, D::output_rate), 22050);
  EXPECT_EQ(g.read(d, D::physical_voice_count), 2);
  EXPECT_EQ(g.read(d, D::aux_bus_count), 1);
  EXPECT_EQ(g.read(d, D::heap), kHeapRecord);
  EXPECT_EQ(g.read(d, D::dma_factory), sym::sample_dma_new);
}

// With an effect the path is aux bus, effect, main bus. The effect's record lies inside the aux
// bus's own, at AuxBus::effect, and takes the aux bus as its source, so the main bus still has one
// source.
TEST_F(SynthNewTest, AnEffectTakesTheAuxBusPlaceAtTheMainBus) {
  const uint32_t d = open_real({.voices = 1, .effect_type = 1});
  const uint32_t aux = g.read(d, D::aux_bus), fx = aux + AuxBus::effect;
  EXPECT_EQ(sources(g.read(d, D::main_bus)), std::vector<uint32_t>{fx});
  EXPECT_EQ(g.read(fx, AudioFilter::source), aux);
  EXPECT_EQ(g.read(fx, AudioFilter::pull), sym::effect_pull);
  EXPECT_EQ(g.read(fx, AudioFilter::param), sym::effect_param);
  EXPECT_EQ(g.read(fx, AudioFilter::kind), kEffectKind);
}

// Without voices the main bus still has room for its one source: the update
// records allocated after it leave the aux bus in place.
TEST_F(SynthNewTest, WithoutVoicesTheMainBusKeepsItsSource) {
  const uint32_t d = open_real({.voices = 0, .updates = 4});
  const uint32_t main = g.read(d, D::main_bus);
  // Read after the update records were linked: had the array been given no bytes, their writes
  // would have landed on this entry.
  EXPECT_EQ(sources(main), std::vector<uint32_t>{g.read(d, D::aux_bus)});
  EXPECT_GE(g.read(d, D::free_updates), g.read(main, BusSources::array) + 4);
}

TEST_F(SynthNewTest, OpeningTwiceKeepsTheFirstLibraryAndClosingTwiceDoesNothing) {
  const uint32_t d = open_real({.voices = 1});
  const uint32_t cur = g.read(kHeapRecord, AudioHeap::cur);
  constexpr uint32_t kOtherGlobals = 0x80181000;
  // A second open while a library is open must return before touching anything: no heap space
  // taken, no factory call, and the other globals record left at zero, where an opened one has a
  // chunk limit of 160.
  call_guest(g, sym::audio_lib_init, kOtherGlobals, kConfig);
  // Equal because the SynthDriver is the first member of AudioGlobals.
  EXPECT_EQ(audio_lib_globals.get(g), d);
  EXPECT_EQ(g.read(kHeapRecord, AudioHeap::cur), cur);
  EXPECT_EQ(g.read(kOtherGlobals, D::chunk_limit), 0);
  EXPECT_EQ(dma.factory_calls(), 1);

  // Used only as a non-null marker, to show that closing empties the client list.
  g.write(d, D::clients, client_record(0));
  call_guest(g, sym::audio_lib_close, d);
  EXPECT_EQ(audio_lib_globals.get(g), 0u);
  EXPECT_EQ(g.read(d, D::clients), 0u);

  // Set again so that the second close can be told from the first: with no library open it returns
  // early and leaves the marker alone.
  g.write(d, D::clients, client_record(0));
  call_guest(g, sym::audio_lib_close, d);
  EXPECT_EQ(audio_lib_globals.get(g), 0u);
  EXPECT_EQ(g.read(d, D::clients), client_record(0));
}

}  // namespace
}  // namespace audiotest
