// A frame's per-view updates: view_update of the root View and four split
// Views, next to 50 host 4 x 4 float matrix products in the same run,
// reported as the counter "ratio" (the updates' time over the products').
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>

#include "bench/bench_guest.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/guest/sections.h"
#include "game/kernel/sym.h"
#include "game/math/quat.h"
#include "game/math/vector.h"
#include "game/os/sym.h"
#include "game/records/kernel/kernel_words.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/screen/view_camera.h"
#include "lib/guest/guest.h"
#include "lib/runtime/port/guest_memory.h"
#include "tests/math/support/data_image.h"
#include "tests/support/data_image.h"

namespace {

using game::guest::call_guest;
using guest::Guest;
using namespace game::screen;

// Times the view updates of one frame against a fixed amount of host matrix arithmetic. The
// routines view_update may call outside the camera work are bound to trivial host functions, and
// Bench writes the constants and five cameras it reads. Each iteration updates the root View
// first, then the split Views, and then runs the products. Views are not restored between
// iterations, so each update starts from what the last one left.
constexpr uint32_t kViews = 0x80380000;
constexpr uint32_t kSplitViews = 4;

// One empty function serves three routines, which works because each is bound with the same single
// argument.
void bench_view_none(Guest&, uint32_t) {}
int32_t bench_zero(Guest&) { return 0; }
float bench_zero_float(Guest&) { return 0.0f; }
// Gives the same answer for every channel and leaves the channel's memory untouched.
int32_t bench_channel_rest(Guest&, uint32_t) { return 1; }
// The destination comes before the View in the argument list. The 12 bytes are three floats, taken
// from the View itself, so the answer follows whatever its frustum_apex currently holds.
void bench_position(Guest& g, uint32_t out, uint32_t v) { g.copy(out, v + View::frustum_apex, 12); }
void bench_cull_hook(Guest&) {}
GUEST_ROUTINE_AT(sym::area_music_update, bench_view_none);
GUEST_ROUTINE_AT(sym::cutscene_camera_apply, bench_view_none);
GUEST_ROUTINE_AT(sym::menus_update, bench_view_none);
GUEST_ROUTINE_AT(sym::cutscene_playing, bench_zero);
GUEST_ROUTINE_AT(sym::cutscene_in_window, bench_zero);
GUEST_ROUTINE_AT(sym::cutscene_eval_float_track, bench_zero_float);
GUEST_ROUTINE_AT(sym::cutscene_view_scale, bench_zero_float);
GUEST_ROUTINE_AT(sym::shake_channel_step, bench_channel_rest);
GUEST_ROUTINE_AT(sym::view_get_position, bench_position);
GUEST_ROUTINE_AT(sym::widen_view_cull_hook, bench_cull_hook);

// Cameras differ only in the x of their pivot. The quaternion is the identity, and the 160 x 120
// viewport is a quarter of the 320 x 240 screen set in Bench; the root View gets the same size.
void camera(Guest& g, uint32_t v, float x) {
  game::math::write_quat(g, v + View::orientation, {0.0f, 0.0f, 0.0f, 1.0f});
  game::math::write_vec3(g, v + View::pivot, {x, 20.0f, 30.0f});
  g.write(v, View::heading, 0.3f);
  g.write(v, View::pitch, -0.1f);
  g.write(v, View::eye_height, 5.0f);
  g.write(v, View::far_dist, 4000.0f);
  g.write(v, View::base_fov, 0.8f);
  g.write(v, View::vp_width, 160.0f);
  g.write(v, View::vp_height, 120.0f);
  g.write(v, View::lens_scale_x, 1.0f);
  g.write(v, View::lens_scale_y, 1.0f);
  // The shake source is embedded in the View, so its fields are addressed from v + View::shake
  // rather than from v.
  g.write(v + View::shake, ShakeSource::radius, 1.0f);
}

// As g is built with the address of ctx, ctx must be declared first and a Bench must stay where it
// was constructed.
struct Bench {
  recomp_context ctx{};
  Guest g{nullptr, &ctx};

  Bench() {
    uint8_t* rdram = benchtool::guest_memory_with_routines();
    ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
    g = Guest(rdram, &ctx);
    tftest::DataImageWriter d(g);
    mathtest::write_trig_data(d);
    mathtest::write_acos_data(d);
    mathtest::write_matrix_units(d);
    namespace ud = view_update_data;
    // Ones keep these factors neutral wherever they multiply; the constants that need another
    // value are written separately below.
    for (Global<float> k : {ud::one, ud::tangent_scale, ud::fovy_factor, ud::near_plane, ud::lens_still,
                            ud::look_at_length, ud::angle_factor, ud::floor_factor})
      d.put(k, 1.0f);
    d.put(ud::fov_angle_factor, 0.5f);
    d.put(ud::cull_factor, 0.5f);
    // With scale and cap both at 127, a component of 1.0 scales to exactly the cap, which is also
    // the largest signed byte.
    d.put(ud::look_at_scale, 127.0f);
    d.put(ud::look_at_cap, 127.0f);
    game::kernel::words::frame_step.set(g, 1.0f);
    game::frontend::video::screen_width.set(g, 320);
    game::frontend::video::screen_height.set(g, 240);
    camera(g, kRootView, 0.0f);
    // The split Views lie back to back, View::size apart, with pivots at x = 0, 10, 20 and 30.
    for (uint32_t i = 0; i < kSplitViews; i++) camera(g, kViews + i * View::size, 10.0f * static_cast<float>(i));
  }
};

using Mat = std::array<float, 16>;

// Row-major product a * b. The result is built in a separate array, so the caller may assign it to
// one of the operands, as the benchmark loop does.
Mat product(const Mat& a, const Mat& b) {
  Mat out{};
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 4; c++) {
      float s = 0.0f;
      for (int k = 0; k < 4; k++) s = s + a[4 * r + k] * b[4 * k + c];
      out[4 * r + c] = s;
    }
  return out;
}

using Clock = std::chrono::steady_clock;

void BM_ViewUpdateOfAFrame(benchmark::State& state) {
  Bench b;
  Mat m{}, step{};
  for (int i = 0; i < 16; i++) {
    m[i] = static_cast<float>(i % 5) * 0.25f;
    // Indices 0, 5, 10 and 15 are the diagonal and get 1; the others get 0.001 to 0.014, so step
    // is close to the identity.
    step[i] = i % 5 == 0 ? 1.0f : 0.001f * static_cast<float>(i);
  }
  double guest_ns = 0, host_ns = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    call_guest(b.g, sym::view_update, kRootView);
    for (uint32_t i = 0; i < kSplitViews; i++) call_guest(b.g, sym::view_update, kViews + i * View::size);
    const auto t1 = Clock::now();
    // Each product takes the previous result as its input, so the 50 form a chain that cannot be
    // computed out of order or cut short. m also carries over from one iteration to the next.
    for (int i = 0; i < 50; i++) m = product(m, step);
    benchmark::DoNotOptimize(m);
    const auto t2 = Clock::now();
    guest_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
    host_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  // Both sums cover the same iterations, so their quotient needs no division by the iteration
  // count. It sets five updates against 50 products, so a ratio of 1 means ten products per View.
  state.counters["ratio"] = guest_ns / host_ns;
  // This is the time of a whole frame of five updates, not of a single View.
  state.counters["guest_ns"] = guest_ns / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ViewUpdateOfAFrame);

}  // namespace

BENCHMARK_MAIN();
