// The audio library's voice chain, each next to its neighbour in the same run:
// - synth_audio_frame for 736 samples with 20 sounding voices (10 raw, 10
//   ADPCM, looping, off unity pitch, sending to the effect) and an effect of
//   three taps (plain, low-pass, modulated with low-pass), next to executing
//   the list it builds on aspMain;
//   counters: library_us and aspMain_us per frame, pct_of_frame of the
//   library (of the frame's 33.4 ms), commands.
// - packed_wave_decode per block next to a direct 256-point inverse MDCT sum
//   in single precision; counter: ratio (direct over decoder).
// The sound manager's sample fetches are stood in for.
#include <benchmark/benchmark.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <vector>

#include "bench/bench_guest.h"
#include "game/audiolib/audio_lib.h"
#include "game/audiolib/effect.h"
#include "game/audiolib/packed_wave.h"
#include "game/audiolib/sym.h"
#include "game/audiolib/synth.h"
#include "game/audiolib/voice_chain.h"
#include "game/audiolib/wave.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/guest/sections.h"
#include "game/records/audiolib/audio_cmd.h"
#include "game/sound/sym.h"
#include "lib/guest/address.h"
#include "lib/guest/guest.h"
#include "lib/runtime/port/guest_memory.h"
#include "tests/audiolib/support/microcode_run.h"
#include "tests/audiolib/support/packed_data.h"

namespace {

using namespace game::audiolib;
using game::guest::call_guest;
using guest::Guest;
using Clock = std::chrono::steady_clock;

constexpr int32_t kFrameSamples = 736;
// 736 / 22050 is about 0.0334 s. The rate has to match the output_rate given to the library, or
// pct_of_frame is measured against the wrong frame length.
constexpr double kFrameSeconds = kFrameSamples / 22050.0;
constexpr int32_t kVoices = 20;
constexpr uint32_t kHeapRecord = 0x80180000;
constexpr uint32_t kGlobals = 0x80180040;
constexpr uint32_t kConfig = 0x801800C0;
constexpr uint32_t kClient = 0x80180100;
constexpr uint32_t kEffectParams = 0x80181000;
// The loops start 0x200 bytes further on, so the 20 tables have room for at most 25 bytes each.
constexpr uint32_t kWaves = 0x80190000;  // 20 wave tables, then the loops and the book
constexpr uint32_t kRawLoop = 0x80190200;
constexpr uint32_t kAdpcmLoop = 0x80190240;
constexpr uint32_t kBook = 0x80190280;
// The heap block ends at 0x80220000, below the count word and the command list that starts 16
// bytes after it.
constexpr uint32_t kHeapBlock = 0x80200000;
constexpr int32_t kHeapBytes = 0x20000;
constexpr uint32_t kCommandList = 0x80240000;
constexpr uint32_t kCountWord = 0x8023FFF0;
constexpr uint32_t kOutputBuffer = 0x80270000;
constexpr uint32_t kImage = 0x80280000;
constexpr uint32_t kSampleData = 0x80300000;
constexpr uint32_t kRawSamples = 4096;
// The raw samples take 0x2000 bytes from kSampleData, so they end well before the ADPCM frames.
constexpr uint32_t kAdpcmData = 0x10000;  // from kSampleData
constexpr uint32_t kAdpcmFrames = 256;
constexpr uint32_t kDmaState = 0x800E9BF8;

// The factory answers twice: the state goes out through the pointer it is given, and the return
// value is the guest address of the fetch routine to call with that state.
uint32_t bench_dma_new(Guest& g, uint32_t state) {
  g.write_u32(state, kDmaState);
  return sym::sample_dma_fetch;
}
// The position is an offset from kSampleData, which is why the wave bases below are 0 and
// kAdpcmData rather than addresses. The samples are already in memory, so nothing is copied, and
// the result is physical, the form in which the audio microcode takes addresses.
uint32_t bench_dma_fetch(Guest&, uint32_t pos, int32_t, uint32_t) { return guest::physical(kSampleData + pos); }
uint32_t bench_dma_copy(Guest&, uint32_t addr, int32_t) { return guest::physical(addr); }
int32_t bench_client(Guest&, uint32_t) { return 1000000; }
GUEST_ROUTINE_AT(sym::sample_dma_new, bench_dma_new);
GUEST_ROUTINE_AT(sym::sample_dma_fetch, bench_dma_fetch);
GUEST_ROUTINE_AT(sym::audio_dma_copy, bench_dma_copy);
GUEST_ROUTINE_AT(sym::sfx_player_handler, bench_client);

// A base class so that memory, stack pointer and g are all set up before the constructor body of a
// derived bench makes its first guest call.
struct GuestMemory {
  recomp_context ctx{};
  Guest g{nullptr, &ctx};
  GuestMemory() {
    uint8_t* rdram = benchtool::guest_memory_with_routines();
    ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
    g = Guest(rdram, &ctx);
  }
};

// The order of setup matters: waves, effect parameters and heap must exist before audio_lib_init
// gets the configuration that points to them, and the voices can start only once the library has
// built its mixers.
struct SynthFrame : GuestMemory {
  SynthFrame() {
    // A quarter cosine, falling from 32767 at entry 0 to 0 at entry 127. The squares of entries i
    // and 127 - i add up to the same total, so a sound keeps its power as it pans.
    for (int32_t i = 0; i < kPanGainEntries; i++) {
      const double gain = 32767.0 * std::cos(i / 127.0 * std::numbers::pi / 2);
      g.write_s16(pan_gain_table + 2u * static_cast<uint32_t>(i), static_cast<int16_t>(std::lround(gain)));
    }
    pitch_scale.set(g, 32768.0f);
    write_waves();
    write_effect();

    call_guest(g, sym::audio_heap_init, kHeapRecord, kHeapBlock, kHeapBytes);
    // Clears the configuration first, so that the fields not set below are 0 and not leftovers.
    g.fill(kConfig, 0, SynthConfig::size);
    g.write(kConfig, SynthConfig::physical_voices, kVoices);
    // start_voices takes one update per voice before any frame is built, so this must be at least
    // kVoices.
    g.write(kConfig, SynthConfig::updates, 64);
    g.write(kConfig, SynthConfig::dma_factory, sym::sample_dma_new);
    g.write(kConfig, SynthConfig::heap, kHeapRecord);
    g.write(kConfig, SynthConfig::output_rate, 22050);
    g.write(kConfig, SynthConfig::effect_type, effect_params::kCustomType);
    g.write(kConfig, SynthConfig::effect_params, kEffectParams);
    call_guest(g, sym::audio_lib_init, kGlobals, kConfig);
    g.fill(kClient, 0, SynthClient::size);
    g.write(kClient, SynthClient::handler, sym::sfx_player_handler);
    call_guest(g, sym::synth_add_client, kGlobals, kClient);
    start_voices();
  }

  void write_waves() {
    for (uint32_t i = 0; i < kRawSamples; i++) {
      g.write_s16(kSampleData + 2 * i, static_cast<int16_t>(std::lround(8000 * std::sin(i * std::numbers::pi / 37))));
    }
    // A fixed seed gives the same ADPCM data, and so the same work, in every run.
    std::mt19937 rng(3);
    for (uint32_t a = kSampleData + kAdpcmData; a < kSampleData + kAdpcmData + 9 * kAdpcmFrames; a++)
      g.write_u8(a, static_cast<uint8_t>(rng()));
    // Each 9-byte frame is a header and 8 bytes of 4-bit codes for 16 samples. The header has the
    // scale in its high half and the predictor in its low half, so 0x80 is scale 8 with predictor
    // 0, the one predictor in the book. This must follow the random fill, which wrote headers too.
    for (uint32_t f = 0; f < kAdpcmFrames; f++) g.write_u8(kSampleData + kAdpcmData + 9 * f, 8 << 4);
    g.write(kRawLoop, WaveLoop::start, 0);
    g.write(kRawLoop, WaveLoop::end, kRawSamples - 1);
    // A count of -1 loops without end, so the voices still sound however many frames the benchmark
    // runs.
    g.write(kRawLoop, WaveLoop::count, -1);
    g.fill(kAdpcmLoop, 0, AdpcmLoop::size);
    g.write(kAdpcmLoop, WaveLoop::start, 0);
    // Loop points count samples, not bytes: 256 frames of 16 samples are 4096.
    g.write(kAdpcmLoop, WaveLoop::end, 16 * kAdpcmFrames);
    g.write(kAdpcmLoop, WaveLoop::count, -1);
    g.write(kBook, AdpcmBook::order, 2);
    g.write(kBook, AdpcmBook::predictors, 1);
    // Order 2 with one predictor needs 2 * 8 = 16 coefficients; a second predictor would need 16
    // more.
    for (uint32_t i = 0; i < 16; i++)
      g.write_s16(kBook + AdpcmBook::coefficients + 2 * i, static_cast<int16_t>(i < 8 ? 900 : -400));
    for (uint32_t v = 0; v < kVoices; v++) {
      const uint32_t w = kWaves + v * WaveTable::size;
      // Even voices are raw and odd ones ADPCM, ten of each, so both decoding paths carry the same
      // number of voices.
      const bool raw = v % 2 == 0;
      g.write(w, WaveTable::base, raw ? 0 : kAdpcmData);
      // Lengths are in bytes: 8192 for the raw wave and 2304 for the ADPCM one.
      g.write(w, WaveTable::len, static_cast<int32_t>(raw ? 2 * kRawSamples : 9 * kAdpcmFrames));
      g.write(w, WaveTable::type, raw ? kWaveRaw16 : kWaveAdpcm);
      g.write(w, WaveTable::loop, raw ? kRawLoop : kAdpcmLoop);
      g.write(w, WaveTable::book, kBook);
    }
  }

  void write_effect() {
    // The first word is the number of taps and each tap has eight words after the second: 2 + 3 *
    // 8 = 26. A further tap needs the first word raised as well. Only the second and third taps
    // have a cut-off, and only the third a rate and depth.
    const int32_t words[] = {3, 4096,
                             // input, output, feedback, feed-forward, gain, rate, depth, cut-off
                             0, 1200, 0x2000, 0x4000, 0x3000, 0, 0, 0, 400, 2400, 0x1800, 0, 0x2800, 0, 0, 0x3000, 800,
                             3600, 0x1000, 0x2000, 0x2000, 500, 20, 0x5000};
    for (uint32_t i = 0; i < std::size(words); i++) g.write_s32(kEffectParams + 4 * i, words[i]);
  }

  void start_voices() {
    const uint32_t driver = kGlobals + AudioGlobals::synth;
    const uint32_t aux = g.read(driver, SynthDriver::aux_bus);
    for (uint32_t i = 0; i < kVoices; i++) {
      // The sources of the auxiliary bus are the voices' envelope mixers, one per physical voice,
      // so this index must stay below the count in the configuration.
      const uint32_t mixer = g.u32(g.read(aux, BusSources::array) + 4 * i);
      const uint32_t u = call_guest<uint32_t>(g, sym::synth_update_alloc);
      // Pitches run from 0.5 to 1.45 in steps of 0.05, so the resampling differs from voice to
      // voice.
      const float pitch = 0.5f + static_cast<float>(i) / kVoices;
      // The update is complete before it is handed over at the end of the loop, and stands alone
      // with no successor.
      g.write(u, SynthUpdate::next, 0);
      g.write(u, SynthUpdate::time, 0);
      g.write(u, SynthUpdate::type, static_cast<int16_t>(FilterParam::StartVoiceFull));
      g.write(u, SynthUpdate::unity, 0);
      // The field carries the float's bits, so 0.5 is stored as 0x3F000000; a numeric conversion
      // would store 0.
      g.write(u, SynthUpdate::value, std::bit_cast<uint32_t>(pitch));
      g.write(u, SynthUpdate::ramp, 0);
      // The last voice gets 0x5600, still positive as a signed 16-bit value, and a pan of 114 in
      // the next line, inside the 0 to 127 range of the gain curve.
      g.write(u, full_start::volume, static_cast<int16_t>(0x3000 + 0x200 * i));
      g.write(u, full_start::pan, static_cast<uint8_t>(6 * i));
      g.write(u, full_start::mix, static_cast<uint8_t>(30 + i));
      // Voices 0, 4, 8, 12 and 16 fade to their volume; the others take it at once.
      g.write(u, full_start::ramp, static_cast<int32_t>(i % 4 == 0 ? 2000 : 0));
      g.write(u, full_start::wave, kWaves + i * WaveTable::size);
      call_guest(g, sym::env_mixer_param, mixer, FilterParam::AddUpdate, u);
    }
  }

  uint32_t build() {
    return call_guest<uint32_t>(g, sym::synth_audio_frame, kCommandList, kCountWord, guest::physical(kOutputBuffer),
                                kFrameSamples);
  }
  // Reads the command count that build had written to kCountWord, so it has to follow a build.
  int execute() { return audiotest::run_on_microcode(g, kCommandList, g.s32(kCountWord), kImage); }
};

void BM_synth_audio_frame_20_voices_and_effect(benchmark::State& state) {
  SynthFrame f;
  Clock::duration library{}, microcode{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // Each call carries on from the voice state the last one left, so iterations time successive
    // frames and not one frame repeated.
    benchmark::DoNotOptimize(f.build());
    const auto t1 = Clock::now();
    if (f.execute() != 1) state.SkipWithError("aspMain failed");
    const auto t2 = Clock::now();
    library += t1 - t0;
    microcode += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  const double lib_s = std::chrono::duration<double>(library).count() / n;
  state.counters["library_us"] = 1e6 * lib_s;
  state.counters["aspMain_us"] = 1e6 * std::chrono::duration<double>(microcode).count() / n;
  // A library time of 334 microseconds comes to about 1 percent.
  state.counters["pct_of_frame"] = 100.0 * lib_s / kFrameSeconds;
  // The count of the last frame built, not an average.
  state.counters["commands"] = f.g.s32(kCountWord);
}
// The reported time spans both the library and the microcode; library_us separates the first.
BENCHMARK(BM_synth_audio_frame_20_voices_and_effect)->Unit(benchmark::kMicrosecond);

// A stream whose code tree has two literals, 0 for bit 0 and 5 for bit 1:
// the band deltas are all 0 bits, the coefficients random bits.
constexpr uint32_t kStream = 0x80300000;
constexpr uint32_t kStreamBlocks = 4096;
constexpr uint32_t kRateOut = 0x80190000;
constexpr uint32_t kBookRecord = 0x80190600;
constexpr uint32_t kTree = 0x80190700;

struct PackedStream : GuestMemory {
  PackedStream() {
    audiotest::write_packed_data(g);
    // Pairs of words form the nodes. Node 0 points to nodes 1 and 2, and a pair that opens with
    // kLeafMark is a leaf with its value second: bit 0 leads to node 1 and 0, bit 1 to node 2 and
    // 5.
    const uint16_t tree[] = {1, 2, kLeafMark, 0, kLeafMark, 5};
    for (uint32_t i = 0; i < std::size(tree); i++) g.write_u16(kTree + 2 * i, tree[i]);
    g.write(kBookRecord, PackedCodeBook::tree, kTree);
    g.write(kBookRecord, PackedCodeBook::escape_width, 16);
    const uint32_t e = packed::code_list;
    g.write(e, PackedCodeTableEntry::kind, 0);
    g.write(e, PackedCodeTableEntry::start, 0);
    g.write(e, PackedCodeTableEntry::length, 0x7FFFFFFF);
    g.write(e, PackedCodeTableEntry::book, kBookRecord);
    std::vector<bool> bits;
    std::mt19937 rng(5);
    // The first block gives each of its 16 bands a full 6-bit index, high bit first: 20 is 010100.
    for (uint32_t b = 0; b < 16; b++)
      for (int k = 5; k >= 0; k--) bits.push_back((20 >> k) & 1);  // band index 20
    for (uint32_t i = 0; i < 256; i++) bits.push_back(rng() & 1);
    for (uint32_t blk = 1; blk < kStreamBlocks; blk++) {
      // Later blocks give one delta code per band, and a single 0 bit decodes to 0, so every band
      // stays at 20.
      bits.insert(bits.end(), 16, false);
      for (uint32_t i = 0; i < 256; i++) bits.push_back(rng() & 1);
    }
    // Rounds up to whole 16-bit words and adds one more word of zeros past the last block.
    bits.resize((bits.size() + 31) / 16 * 16, false);
    const uint32_t words = kStream + PackedStreamHeader::size;
    for (size_t w = 0; w < bits.size() / 16; w++) {
      uint16_t v = 0;
      // The first bit of the stream becomes the top bit of its word, so the opening word is
      // 0x5145.
      for (size_t k = 0; k < 16; k++) v = static_cast<uint16_t>(v << 1 | bits[16 * w + k]);
      g.write_u16(words + 2 * static_cast<uint32_t>(w), v);
    }
    g.write(kStream, PackedStreamHeader::sample_rate, 22050);
    g.write(kStream, PackedStreamHeader::blocks, static_cast<int32_t>(kStreamBlocks));
    // Comes after the header, code list and stream words, since opening reads what they describe.
    open();
    for (int32_t k = 0; k < 256; k++)
      for (int32_t n = 0; n < 256; n++)
        basis[static_cast<size_t>(256 * n + k)] =
            static_cast<float>(std::cos(std::numbers::pi / 256 * (n + 0.5 + 128) * (k + 0.5)));
  }
  void open() { call_guest<uint32_t>(g, sym::packed_wave_open, kStream, 22050, kRateOut); }

  // y[n] = sum_k X[k] cos(pi / 256 (n + 1/2 + 128)(k + 1/2)), n < 256.
  void direct_imdct(const float* x, float* y) const {
    // One block costs 256 * 256 = 65536 multiply-adds. The basis is stored with k running fastest,
    // so the inner loop walks through it in order, and no cosine is computed inside the timing.
    for (size_t n = 0; n < 256; n++) {
      float s = 0;
      for (size_t k = 0; k < 256; k++) s += x[k] * basis[256 * n + k];
      y[n] = s;
    }
  }

  // Allocated by its initializer, before the constructor body fills it in.
  std::vector<float> basis = std::vector<float>(256 * 256);
};

void BM_packed_wave_decode_per_block(benchmark::State& state) {
  PackedStream s;
  std::vector<float> x(256), y(256);
  std::mt19937 rng(9);
  for (float& v : x) v = static_cast<float>(rng() % 11) - 5.0f;
  Clock::duration decoder{}, direct{};
  for (auto _ : state) {
    // A stream lasts 4096 blocks. Reopening it here, before the clock is read, keeps that cost out
    // of the decoder's time.
    if (call_guest<int32_t>(s.g, sym::packed_wave_blocks_left) == 0) s.open();
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(call_guest<uint32_t>(s.g, sym::packed_wave_decode));
    const auto t1 = Clock::now();
    s.direct_imdct(x.data(), y.data());
    benchmark::DoNotOptimize(y.data());
    const auto t2 = Clock::now();
    decoder += t1 - t0;
    direct += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["decode_us"] = 1e6 * std::chrono::duration<double>(decoder).count() / n;
  state.counters["direct_imdct_us"] = 1e6 * std::chrono::duration<double>(direct).count() / n;
  // The decoder is the divisor, so a larger ratio means a faster decoder: 40 microseconds direct
  // against 10 decoded gives 4.
  state.counters["ratio"] = std::chrono::duration<double>(direct) / std::chrono::duration<double>(decoder);
}
BENCHMARK(BM_packed_wave_decode_per_block)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
