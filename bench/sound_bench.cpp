// sound_system_update, one audio frame of the sound manager, with 16 playing
// positional voices that carry volume, pitch and pan envelopes and a full
// queue of 32 delayed starts (every entry visited). The library's player and
// the View queries are stand-ins that only count; the music steps are
// no-ops. Each iteration starts from the same SoundPlayer. "ratio" is its
// time over a plain pass that reads every word of the 17 slots and the
// queue once, measured in the same iterations; "posts" counts the library
// calls per frame.
#include <benchmark/benchmark.h>

#include <bit>
#include <chrono>
#include <cstdlib>

#include "bench/bench_guest.h"
#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/screen/sym.h"
#include "game/sound/sound_frame.h"
#include "game/sound/sound_init.h"
#include "game/sound/sym.h"
#include "lib/guest/abi.h"
#include "lib/runtime/sections.h"
#include "tests/math/support/data_image.h"

namespace {

using namespace game::sound;
using game::guest::call_guest;
using guest::Guest;
using P = SoundPlayer;
using V = SoundVoice;

// Sets up a SoundPlayer in guest memory once, then replays the same frame from it. The Bench
// constructor installs the host routines, writes the tables and fields the frame reads, fills the
// voices and the queue, and last copies the whole player to kSave. Each iteration copies that
// image back, times the guest call, then times plain_pass over the same memory. The guest regions
// named below must stay apart, since every one keeps its contents for the whole run.
constexpr uint32_t kSp = P::base;
constexpr uint32_t kView = 0x80520000;
constexpr uint32_t kSave = 0x80600000;  // the SoundPlayer each iteration starts from
constexpr uint32_t kLayers = 0x80610000;
constexpr uint32_t kHeader = 0x80611000;  // the definition being started
uint64_t g_posts = 0;

// Takes no guest arguments, so one function can serve six library routines with different
// parameters.
[[gnu::noinline]] void post(Guest&) { ++g_posts; }
[[gnu::noinline]] void quiet(Guest&) {}
[[gnu::noinline]] int32_t playing(Guest&, uint32_t) { return 1; }
[[gnu::noinline]] uint32_t nearest(Guest&, uint32_t, uint32_t) { return kView; }
[[gnu::noinline]] uint32_t no_player(Guest&, uint32_t) { return 0; }

// Replaces whatever the lookup holds for this guest address, so it has to run after the guest
// memory and its routines are set up.
void stand_in(uint32_t addr, recomp_func_t* fn) { rt::function_lookup().set(addr, fn); }

// Keeps the upper 16 bits of the float and cuts off the rest without rounding. 1.0f (0x3F800000)
// survives as 0x3F80, but 20000.0f (0x469C4000) becomes 0x469C, which widens back to 19968.
uint16_t half(float f) { return static_cast<uint16_t>(std::bit_cast<uint32_t>(f) >> 16); }

// Base and target are stored as half-width floats, so they lose precision as half() describes,
// while value and step keep all 32 bits.
void envelope(Guest& g, uint32_t v, uint32_t env, float base, float target, float value, float step) {
  g.write_u16(v + env, half(base));
  g.write_u16(v + env + 4, half(target));
  g.write_s16(v + env + 8, 0);
  g.write_f32(v + env + 12, value);
  g.write_f32(v + env + 16, step);
}

// ctx is declared before g because g is built with its address; for the same reason a Bench must
// not be copied or moved.
struct Bench {
  recomp_context ctx{};
  Guest g{nullptr, &ctx};

  Bench() {
    uint8_t* rdram = benchtool::guest_memory_with_routines();
    // Guest addresses sit sign-extended in the 64-bit registers. The stack pointer must be set
    // before anything below takes guest stack, as the position buffer of the queue loop does.
    ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
    g = Guest(rdram, &ctx);
    for (uint32_t a : std::initializer_list<uint32_t>{sym::sfx_player_select, sym::sfx_player_play,
                                                      sym::sfx_player_stop, sym::sfx_player_set_pan,
                                                      sym::sfx_player_set_volume, sym::sfx_player_set_pitch})
      stand_in(a, &guest::abi::entry<&post>);
    stand_in(sym::sfx_player_get_state, &guest::abi::entry<&playing>);
    stand_in(sym::view_nearest, &guest::abi::entry<&nearest>);
    stand_in(sym::player_of_view, &guest::abi::entry<&no_player>);
    stand_in(sym::music_fade_step, &guest::abi::entry<&quiet>);
    stand_in(sym::music_update, &guest::abi::entry<&quiet>);
    mathtest::write_trig_data(g);
    mathtest::write_acos_data(g);
    const std::pair<uint32_t, float> constants[] = {
        {0x800A7A2C, 1.0f},  {0x800A9BA0, 1.0f / 256.0f}, {0x800A9BB0, 1.0f},    {0x800A9BB4, 1.0f},
        {0x800A9BB8, 63.0f}, {0x800A9BE8, 1.0f},          {0x800A9BEC, 1.0f},    {0x800A9BF0, 1.0f},
        {0x800A9BF4, 1.0f},  {0x800A9BF8, 64.0f},         {0x800A9BFC, 1.0f},    {0x800A9C04, 200.0f},
        {0x800A9C08, 0.01f}, {0x800A9C1C, 0.011f},        {0x800A9C20, 3640.0f}, {0x800A9C24, 1.0f},
    };
    for (auto [a, v] : constants) g.write_f32(a, v);
    // The 120 floats rise by 1/64 from 0.5 to 2.359375, so none of them is zero.
    for (uint32_t i = 0; i < 120; i++) g.write_f32(0x800B1C0C + 4 * i, 0.5f + static_cast<float>(i) / 64.0f);
    g.write_u16(0x800CF71E, 200);
    g.write_u8(0x800CF722, 1);
    for (uint32_t i = 0; i < 4; i++) g.write_f32(kView + 0x16C + 20 * i, 1.0f);

    // The init routines come before the field writes, so that nothing they set can replace the
    // values chosen below.
    voice_table_init(g, kSp + P::voice_table.off, kSp);
    pending_starts_init(g, kSp + P::pending, kSp);
    stream_player_init(g, kSp + P::stream, kSp);
    for (uint32_t i = 0; i < P::slot_sound_ids.count; i++) g.write(kSp, P::slot_sound_ids[i], static_cast<int16_t>(i));
    g.write(kSp, P::starting_slot, -1);
    g.write(kSp, P::listener_view, kView);
    g.write(kSp, P::audio_frame, 1);
    // Ids and serials differ from voice to voice, and x runs from 10 to 25 at a fixed z of 20, so
    // no two voices share a position.
    for (uint32_t k = 0; k < 16; k++) {
      const uint32_t v = kSp + P::voice(k);
      g.write(v, V::sound_id, static_cast<int32_t>(k));
      g.write(v, V::serial, static_cast<int32_t>(k));
      g.write(v, V::handle, 1);
      g.write(v, V::priority, 50);
      g.write(v, V::flags, kFlagPositional | kFlagVolumeEnv | kFlagPitchEnv | kFlagPlayed);
      g.write(v, V::volume, 20000);
      g.write(v, V::gain, 1.0f);
      g.write(v, V::pitch_scale, 1.0f);
      g.write(v, V::position[0], 10.0f + static_cast<float>(k));
      g.write(v, V::position[2], 20.0f);
      // The pan envelope is switched on by its own field, while volume and pitch are switched on
      // through the flags.
      g.write(v, V::pan_env_on, 1);
      // The values start far from their targets: about 0.9 / 0.001 = 900 steps for volume, 6 /
      // 0.01 = 600 for pitch and 80 / 0.1 = 800 for pan. As the player is restored each time, the
      // distance never shrinks over the run.
      envelope(g, v, V::volume_env, 20000.0f, 0.1f, 1.0f, 0.001f);
      envelope(g, v, V::pitch_env, 0.0f, 2.0f, 8.0f, 0.01f);
      envelope(g, v, V::pan_env, 0.0f, 20.0f, 100.0f, 0.1f);
    }
    // 32 layers of delay 1000 queued: the walk visits every one each frame.
    g.write(kHeader, SoundDefinitionHeader::volume_lo, static_cast<uint8_t>(128));
    g.write(kHeader, SoundDefinitionHeader::volume_hi, static_cast<uint8_t>(128));
    g.write(kSp, P::start_header, kHeader);
    g.write(kSp, P::start_id, static_cast<int16_t>(300));
    for (uint32_t i = 0; i < PendingStarts::kEntries; i++) {
      const uint32_t l = kLayers + 0x20 * i;
      g.write(l, SoundLayer::delay, static_cast<int16_t>(1000));
      g.write(l, SoundLayer::priority, static_cast<int8_t>(10 + i % 4));
      g.write(l, SoundLayer::volume_env, static_cast<int16_t>(-1));
      g.write(l, SoundLayer::pitch_env, static_cast<int16_t>(-1));
      g.write(l, SoundLayer::pan_env, static_cast<int16_t>(-1));
      // The position is passed by guest address, so it needs room on the guest stack rather than
      // in a host variable.
      guest::GuestFrame pos(g, 12);
      // A refused entry ends the program, because a partly filled queue would make the frame look
      // cheaper than it is.
      if (pending_start_add(g, kSp + P::pending, l, pos.addr(), 0, 2, 0) == -1) std::abort();
    }
    // Must stay the last step of the setup: a player field written after it would be lost at the
    // first restore. Only P::size bytes are saved, so guest words outside the player carry over
    // between iterations.
    g.copy(kSave, kSp, P::size);
  }

  // voice(kVoices) is the address just past the last slot, so the first loop covers the unused
  // slot as well as the 16 playing ones.
  uint32_t plain_pass() {
    uint32_t sum = 0;
    for (uint32_t a = kSp + P::voices; a < kSp + P::voice(P::kVoices); a += 4) sum += g.u32(a);
    for (uint32_t a = kSp + P::pending; a < kSp + P::pending + PendingStarts::size; a += 4) sum += g.u32(a);
    return sum;
  }
};

void BM_SoundSystemUpdate(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  Bench b;
  clock::duration update{}, plain{};
  uint32_t sink = 0;
  // Cleared after the constructor, so calls made during setup are not counted.
  g_posts = 0;
  for (auto _ : state) {
    // Done before t0, so the cost of the restore stays out of both measurements.
    b.g.copy(kSp, kSave, P::size);
    const auto t0 = clock::now();
    call_guest(b.g, sym::sound_system_update, kSp);
    const auto t1 = clock::now();
    sink += b.plain_pass();
    const auto t2 = clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    update += t1 - t0;
    plain += t2 - t1;
  }
  // Using the sum keeps the compiler from removing the reads of the plain pass.
  benchmark::DoNotOptimize(sink);
  // The 16 must match the voice loop in Bench. It is checked once, after the last frame.
  if (words::voices_updated.get(b.g) != 16) state.SkipWithError("a voice was not updated");
  // A ratio of totals, so long iterations weigh more than they would in a mean of ratios.
  state.counters["ratio"] = static_cast<double>(update.count()) / static_cast<double>(plain.count());
  state.counters["posts"] = static_cast<double>(g_posts) / static_cast<double>(state.iterations());
}
// Manual time makes the reported figure the update alone; otherwise it would include the restore
// and the plain pass.
BENCHMARK(BM_SoundSystemUpdate)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
