// Keyframe animation as pose building and clip loading use it, each next to
// the plain host work it stands for, reported as the counter "ratio" (guest
// time over host time):
// - sampling every channel of a 40-channel clip through AnimFrameRefs
//   (frame_refs_translation and frame_refs_rotation by guest address) next
//   to the same lerps and slerps on host floats;
// - converting a 40-channel, 60-frame clip of cubic segments next to memcpy
//   of its converted size.
// The resource manager's calls are stood in for by a bump allocator.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_guest.h"
#include "game/collision/anim_clip.h"
#include "game/collision/anim_sample.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/guest/sections.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "lib/guest/guest.h"
#include "lib/runtime/port/guest_memory.h"
#include "tests/anim/support/anim_data.h"
#include "tests/anim/support/clip_writer.h"

namespace {

using game::guest::call_guest;
using guest::Guest;
using game::kernel::LoadRequest;
using game::kernel::MemHandle;

constexpr uint32_t kChannels = 40;
constexpr uint16_t kFrames = 60;
constexpr uint32_t kStored = 0x80200000;
constexpr uint32_t kRequest = 0x80280000;
constexpr uint32_t kStoredHandle = 0x80280040;
constexpr uint32_t kArena = 0x80300000;  // handles and converted clips; reset per conversion
constexpr uint32_t kState = 0x80100000;
constexpr uint32_t kRefs = 0x80100040;
// Each channel gets 32 bytes: three translation floats, four rotation floats from byte 12, and
// four bytes to spare. Forty channels end at 0x80100580.
constexpr uint32_t kOut = 0x80100080;

// Kept outside Bench because the allocation routine is reached by guest address and is handed only
// the Guest and its arguments.
uint32_t g_next = kArena;

// Stand-ins at the resource manager's addresses.
uint32_t bench_unpack(Guest&, uint32_t, uint32_t) { return 1; }
// The data lies straight behind its handle, so one bump covers both. The next free address is
// rounded up to 16 bytes, keeping every handle aligned since kArena is: a handle and data of 100
// bytes together advance g_next by 112.
uint32_t bench_alloc(Guest& g, uint32_t, uint32_t, uint32_t size) {
  const uint32_t h = g_next;
  g.write(h, MemHandle::data, h + MemHandle::size_bytes);
  g.write(h, MemHandle::size, size);
  g.write(h, MemHandle::flags, game::kernel::MH_REFERENCED);
  g_next += (MemHandle::size_bytes + size + 15u) & ~15u;
  return h;
}
// Only repoints the request. That is how the converted clip gets back to Bench::convert, which
// reads the handle from the request afterwards.
void bench_replace(Guest& g, uint32_t, uint32_t r, uint32_t h) { g.write(r, LoadRequest::handle, h); }
// Nothing to do: convert takes the whole arena back at once by resetting g_next.
void bench_free(Guest&, uint32_t, uint32_t) {}
// Answers the masked bit itself, so callers may test it for nonzero but not compare it with 1.
// bench_alloc sets the bit on each handle it makes.
uint32_t bench_is_referenced(Guest& g, uint32_t h) { return g.read(h, MemHandle::flags) & game::kernel::MH_REFERENCED; }
GUEST_ROUTINE_AT(sym::res_load_unpack, bench_unpack);
GUEST_ROUTINE_AT(sym::res_alloc_for_request, bench_alloc);
GUEST_ROUTINE_AT(sym::res_replace, bench_replace);
GUEST_ROUTINE_AT(sym::mem_free, bench_free);
GUEST_ROUTINE_AT(sym::res_is_referenced, bench_is_referenced);

// Channel c: translation track c, rotation track c, each component a few
// cubic segments over the 60 frames.
animtest::ClipSpec bench_clip() {
  animtest::ClipSpec s;
  s.frames = kFrames;
  s.codec = 0;
  s.smoothing = 1;
  s.loop_frame = 0;
  auto component = [](uint32_t seed) {
    std::vector<animtest::Segment> segs;
    // Four segments of 15 frames have to add up to kFrames. The modulo keeps each value within 8
    // bits, the width passed to the curves below: seed 5 with k 1 gives 36, 70, 26 and 92.
    for (uint32_t k = 0; k < 4; k++)
      segs.push_back(
          {15,
           {(seed * 7 + k) % 256, (seed * 13 + k * 5) % 256, (seed * 3 + k * 11) % 256, (seed * 17 + k * 7) % 256}});
    return segs;
  };
  for (uint32_t c = 0; c < kChannels; c++) {
    animtest::Track t, r;
    // Seeds step by 4 per channel for three components, and by 5 for four in the next line, so no
    // two components of the same kind share a seed.
    for (uint32_t k = 0; k < 3; k++) t.push_back(animtest::Component::curve(-50.0f, 50.0f, 8, component(c * 4 + k)));
    for (uint32_t k = 0; k < 4; k++) r.push_back(animtest::Component::curve_indexed(0, 63, 8, component(c * 5 + k)));
    s.translation_tracks.push_back(t);
    s.rotation_tracks.push_back(r);
    s.channels.push_back({static_cast<int16_t>(c), static_cast<int16_t>(c), {}, {}});
  }
  return s;
}

// The member initializer builds the stored clip before the constructor body runs, so its bytes are
// ready to be copied into guest memory there.
struct Bench {
  recomp_context ctx{};
  Guest g{nullptr, &ctx};
  std::vector<uint8_t> stored = animtest::build_stored_clip(bench_clip());

  Bench() {
    uint8_t* rdram = benchtool::guest_memory_with_routines();
    ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
    g = Guest(rdram, &ctx);
    animtest::write_anim_data(g);
    g.copy_from_host(kStored, stored.data(), stored.size());
  }
  // The converted clip's handle.
  uint32_t convert() {
    // Each conversion starts from the same arena address, so it overwrites the clip made by the
    // one before. A handle from an earlier call then refers to the new clip.
    g_next = kArena;
    g.write(kStoredHandle, MemHandle::data, kStored);
    g.write(kStoredHandle, MemHandle::size, static_cast<uint32_t>(stored.size()));
    // Has to be set again every time: the previous conversion left its own result in the request,
    // and would otherwise be converted a second time.
    g.write(kRequest, LoadRequest::handle, kStoredHandle);
    call_guest(g, sym::anim_clip_convert, guest::unread, kRequest);
    return g.read(kRequest, LoadRequest::handle);
  }
};

using Clock = std::chrono::steady_clock;

struct HostFrame {
  float v[4];
};

void host_slerp(float t, const float* a, const float* b, float* out) {
  float d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
  float s = 1.0f;
  // q and -q are the same rotation, so a negative dot product is flipped, along with b's weight,
  // to take the shorter arc: -0.5 gives an angle of 60 degrees instead of 120.
  if (d < 0.0f) {
    d = -d;
    s = -1.0f;
  }
  // Rounding can push the dot product of two unit quaternions just above 1, where acos would give
  // NaN.
  const float theta = std::acos(std::fmin(d, 1.0f)), st = std::sin(theta);
  // With no angle between the inputs the weights would be 0 / 0, so a is the answer as it stands.
  if (st == 0.0f) {
    std::memcpy(out, a, 16);
    return;
  }
  const float wa = std::sin((1.0f - t) * theta) / st, wb = s * std::sin(t * theta) / st;
  for (int k = 0; k < 4; k++) out[k] = a[k] * wa + b[k] * wb;
}

void BM_SampleFortyChannels(benchmark::State& state) {
  Bench b;
  // Converted once, outside the timing; the samples below all read this clip, so convert must not
  // run again while they do.
  const uint32_t h = b.convert();
  namespace c = game::collision;
  b.g.write(kState, c::AnimState::frame_count, static_cast<int16_t>(kFrames));
  b.g.write(kState, c::AnimState::loop_frame, 0);
  b.g.write(kState, c::AnimState::clip_handle, h);
  // The same frames on the host.
  std::vector<HostFrame> translations(kChannels * kFrames), rotations(kChannels * kFrames);
  for (size_t i = 0; i < translations.size(); i++)
    for (int k = 0; k < 4; k++) {
      translations[i].v[k] = 0.01f * static_cast<float>((i * 7 + k) % 100);
      rotations[i].v[k] = 0.5f;
    }
  std::vector<HostFrame> host_out(2 * kChannels);
  double guest_ns = 0, host_ns = 0;
  float t = 0.0f;
  for (auto _ : state) {
    // A step that is no whole number of frames gives changing fractions. Time stays below 59, so
    // the frame after it exists: 58.9 goes to 59.27 and wraps to 0.27.
    t += 0.37f;
    if (t >= kFrames - 1) t -= kFrames - 1;
    const auto t0 = Clock::now();
    b.g.write(kState, c::AnimState::time, t);
    // Finds the frames for this time once; the 80 calls below all share the result in kRefs.
    call_guest<uint32_t>(b.g, sym::anim_frame_refs, kState, kRefs);
    for (uint32_t ch = 0; ch < kChannels; ch++) {
      call_guest(b.g, sym::frame_refs_translation, kRefs, ch, kOut + 32 * ch);
      call_guest(b.g, sym::frame_refs_rotation, kRefs, ch, kOut + 32 * ch + 12);
    }
    const auto t1 = Clock::now();
    const int a = static_cast<int>(t), bb = a + 1 < kFrames ? a + 1 : 0;
    // At a time of 12.25 the frames are 12 and 13 and the fraction is 0.25.
    const float f = t - static_cast<float>(a);
    for (uint32_t ch = 0; ch < kChannels; ch++) {
      const float* ta = translations[ch * kFrames + a].v;
      const float* tb = translations[ch * kFrames + bb].v;
      for (int k = 0; k < 3; k++) host_out[2 * ch].v[k] = ta[k] + (tb[k] - ta[k]) * f;
      host_slerp(f, rotations[ch * kFrames + a].v, rotations[ch * kFrames + bb].v, host_out[2 * ch + 1].v);
    }
    benchmark::DoNotOptimize(host_out.data());
    const auto t2 = Clock::now();
    guest_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
    host_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  state.counters["ratio"] = guest_ns / host_ns;
  state.counters["guest_ns"] = guest_ns / static_cast<double>(state.iterations());
}
// Without manual time, the reported time covers guest and host work together; guest_ns is the
// guest's share per iteration.
BENCHMARK(BM_SampleFortyChannels);

void BM_ConvertFortyChannelClip(benchmark::State& state) {
  Bench b;
  // An untimed first conversion gives the converted size, which sets how much memcpy has to move.
  const uint32_t size = b.g.read(b.convert(), MemHandle::size);
  std::vector<uint8_t> from(size, 0x5A), to(size);
  double guest_ns = 0, host_ns = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // The timing includes convert's resets of the handle and request, a few guest writes next to
    // the conversion itself.
    benchmark::DoNotOptimize(b.convert());
    const auto t1 = Clock::now();
    std::memcpy(to.data(), from.data(), size);
    benchmark::DoNotOptimize(to.data());
    // Makes the copied bytes count as read, so the memcpy cannot be dropped.
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    guest_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
    host_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  state.counters["ratio"] = guest_ns / host_ns;
  state.counters["bytes"] = size;
}
BENCHMARK(BM_ConvertFortyChannelClip);

}  // namespace

BENCHMARK_MAIN();
