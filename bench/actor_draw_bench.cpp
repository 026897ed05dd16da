// Posing and culling actors, called by guest address as the draw pass calls
// them. "ratio" is each one's time over the routines it is built on, called
// by address in the same iterations: posing a 30-node actor that blends two
// clips against 30 mtx_mul_affine and mtx_to_fixed calls (the matrix work a
// pose cannot do without), and actor_draw of 500 actors that the View's
// frustum culls against box_in_frustum on their boxes (the cull's own test).
// The resource manager is stood in for by trivial routines.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/bench_guest.h"
#include "game/actor/pose.h"
#include "game/actor/sym.h"
#include "game/collision/anim_clip.h"
#include "game/collision/anim_sample.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/math/matrix.h"
#include "game/math/mtx_build.h"
#include "game/math/quat.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/screen/view.h"
#include "lib/guest/abi.h"
#include "lib/runtime/sections.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::actor;
using game::collision::AnimFrameRefs;
using game::collision::ChannelRecord;
using game::guest::call_guest;
using clock_type = std::chrono::steady_clock;

constexpr uint32_t kNodesCount = 30;
// Hand-placed guest regions, so what is written has to stay inside the gaps. Thirty matrices of 64
// bytes take 0x780 bytes at kOutput, which has 0x1000 before kWork begins, and the 30 node records
// of 0x80 bytes end 0x1000 past kNodes.
constexpr uint32_t kCtx = 0x80300000, kOutput = 0x80301000, kWork = 0x80302000, kNodes = 0x80304000;
// Each of the two sets has 0x3000 bytes: the second starts at 0x8030B000 and its span ends at
// 0x8030E000, below kParent.
constexpr uint32_t kSets = 0x80308000, kParent = 0x8030F000, kScratch = 0x8030F100;
constexpr uint32_t kBankHandle = 0x80310000, kView = 0x80311000;
constexpr uint32_t kActors = 500;

// The resource manager: every get answers the same cached handle.
void res_get(guest::Guest& g) { g.set_v0(kBankHandle); }
void res_release(guest::Guest&) {}

// Both benches start here, so the two resource routines are in the lookup before either one makes
// a guest call.
uint8_t* guest_image() {
  uint8_t* rdram = benchtool::guest_memory_with_routines();
  rt::FunctionLookup& lookup = rt::function_lookup();
  lookup.set(sym::res_get, &guest::abi::entry<&res_get>);
  lookup.set(sym::res_release, &guest::abi::entry<&res_release>);
  return rdram;
}

// The guest math takes these constants from guest memory, so they have to be there before the
// first matrix or quaternion call. The scale of 65536 is 1.0 in 16.16 fixed point: 1.5 becomes
// 0x18000.
void math_units(guest::Guest& g) {
  namespace mb = game::math::mtx_build_data;
  for (uint32_t a :
       {mb::kIdentityOne, mb::kTranslationOne, mb::kScalingOne, mb::kRotationYOne, game::math::matrix_data::kAffineOne,
        game::math::quat_data::kMatrixOne, game::math::quat_data::kSlerpOne, game::math::quat_data::kNlerpSlerpOne})
    g.write_f32(a, 1.0f);
  g.write_f32(game::math::matrix_data::kFixedScale, 65536.0f);
  g.write_f32(mb::kClampUpper, 32767.0f);
  g.write_f32(mb::kClampLower, -32768.0f);
}

// g has no memory behind it until the constructor replaces it, so nothing may go through it
// earlier. It is given the address of this object's own ctx, so a built bench should not be copied
// or moved.
struct PoseBench {
  recomp_context ctx{};
  guest::Guest g{nullptr, &ctx};
  uint32_t actor = 0;

  PoseBench() {
    uint8_t* rdram = guest_image();
    ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
    g = guest::Guest(rdram, &ctx);
    math_units(g);
    pose_data::kQuatScaleFirst.set(g, 1.0f / 16384.0f);
    pose_data::kQuatScaleSecond.set(g, 1.0f / 16384.0f);
    worldtest::BuiltWorld w = worldtest::build_world(g, {kDescCreature});
    actor = w.actor(0);
    // A weight strictly between 0 and 1, together with the context's blend field set below, asks
    // for a mix of the two sets rather than either one alone.
    g.write(actor, Actor::blend_weight, 0.3f);
    call_guest(g, sym::mtx_identity, kParent);
    g.write(kCtx, PoseContext::actor, actor);
    g.write(kCtx, PoseContext::output, kOutput);
    g.write(kCtx, PoseContext::work, kWork);
    g.write(kCtx, PoseContext::nodes, kNodes);
    g.write(kCtx, PoseContext::blend, 1);
    // A chain: node i's one child is i + 1.
    g.write_u32(kNodes, kNodesCount);
    // The word at kNodes + 4 + 4 * i holds the record's offset from kNodes, not its address: node
    // 2 has 0x200 and lies at 0x80304200. The child count and index sit 0x10 into the record, the
    // same offset that is stored at rec + 4.
    for (uint32_t i = 0; i < kNodesCount; i++) {
      const uint32_t off = 0x100 + 0x80 * i, rec = kNodes + off;
      g.write_u32(kNodes + 4 + 4 * i, off);
      g.write_u32(rec, 2);
      g.write_u32(rec + 4, 0x10);
      g.write_u32(rec + 8, 0x20);
      // The last node has a count of 0, which ends the chain; the index 30 written after it names
      // no node.
      g.write_u32(rec + 0x10 + 4, i + 1 < kNodesCount ? 1 : 0);
      g.write_u32(rec + 0x10 + 8, i + 1);
    }
    // Both sets: every node tracked in translation and rotation, two frames.
    for (uint32_t s = 0; s < 2; s++) {
      // Node i's two keys fill 0x20 bytes from offset 0x80 + 0x20 * i. The offset table in front
      // of them ends at 4 + 4 * 30 = 0x7C, so more than 31 nodes would run it into the first key.
      const uint32_t base = kSets + 0x3000 * s, channels = base, translations = base + 0x100, rotations = base + 0x1800;
      const uint32_t refs = kCtx + (s == 0 ? PoseContext::first_refs : PoseContext::second_refs);
      g.write(refs, AnimFrameRefs::channels, channels);
      // Both tracks are set on each node, so no constant is wanted and the channel table's address
      // serves here too.
      g.write(refs, AnimFrameRefs::constants, channels);
      g.write(refs, AnimFrameRefs::translations, translations);
      g.write(refs, AnimFrameRefs::rotations, rotations);
      g.write(refs, AnimFrameRefs::translation_b, 1);
      g.write(refs, AnimFrameRefs::rotation_b, 1);
      // A fraction inside the interval makes both keys count: going from the 1.0 of frame 0 to the
      // 2.0 of frame 1, the first translation component comes to 1.4.
      g.write(refs, AnimFrameRefs::fraction, 0.4f);
      g.write_u32(translations, kNodesCount);
      g.write_u32(rotations, kNodesCount);
      for (uint32_t i = 0; i < kNodesCount; i++) {
        g.write(channels + 4 * i, ChannelRecord::translation_track, static_cast<int16_t>(i));
        g.write(channels + 4 * i, ChannelRecord::rotation_track, static_cast<int16_t>(i));
        const uint32_t off = 0x80 + 0x20 * i;
        g.write_u32(translations + 4 + 4 * i, off);
        g.write_u32(rotations + 4 + 4 * i, off);
        for (uint32_t f = 0; f < 2; f++) {
          g.write_f32(translations + off + 16 * f, 1.0f + static_cast<float>(f));
          const float c = f == 0 ? 1.0f : 0.9950042f, sn = f == 0 ? 0.0f : 0.0998334f;  // 0.2 rad about y
          // A quaternion holds the sine and cosine of half its angle, so the 0.2 rad turn is
          // stored as sin 0.1 in y, at byte 4, and cos 0.1 in w, at byte 12. Frame 0 is the
          // identity.
          g.write_f32(rotations + off + 16 * f + 4, sn);
          g.write_f32(rotations + off + 16 * f + 12, c);
        }
      }
    }
  }
};

void BM_Pose30NodesBlending(benchmark::State& state) {
  PoseBench b;
  clock_type::duration pose{}, matrices{};
  for (auto _ : state) {
    const auto t0 = clock_type::now();
    // One call on node 0 poses the whole chain. It comes before the matrix loop, which multiplies
    // the matrices at kWork by the same parent and writes to the same output area.
    call_guest(b.g, sym::actor_pose_node, b.actor, kCtx, 0, kParent);
    const auto t1 = clock_type::now();
    for (uint32_t i = 0; i < kNodesCount; i++) {
      call_guest(b.g, sym::mtx_mul_affine, kScratch, kParent, kWork + 64 * i);
      call_guest(b.g, sym::mtx_to_fixed, kScratch, kOutput + 64 * i);
    }
    const auto t2 = clock_type::now();
    // Only the pose is reported as the iteration's time; the matrix loop goes into the ratio
    // alone.
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    pose += t1 - t0;
    matrices += t2 - t1;
  }
  // A ratio of summed times, so one disturbed iteration weighs less than it would in a mean of
  // separate ratios.
  state.counters["ratio"] = static_cast<double>(pose.count()) / static_cast<double>(matrices.count());
}
BENCHMARK(BM_Pose30NodesBlending)->UseManualTime();

struct CullBench {
  recomp_context ctx{};
  guest::Guest g{nullptr, &ctx};
  worldtest::BuiltWorld w;

  CullBench() {
    uint8_t* rdram = guest_image();
    ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
    g = guest::Guest(rdram, &ctx);
    std::vector<int32_t> kinds(kActors, kDescCreature);
    w = worldtest::build_world(g, kinds);
    using game::screen::View;
    // The actors' boxes lie between 0 and 500 on each axis, far inside this rectangle, so it turns
    // none of them away and the planes decide.
    const float rect[4] = {-1e6f, -1e6f, 1e6f, 1e6f};
    for (uint32_t k = 0; k < 4; k++) g.write_f32(kView + View::frustum_bounds_xz + 4 * k, rect[k]);
    // Five planes every box passes, the last one culls them all.
    g.write_f32(kView + View::frustum_planes + 5 * 16 + 12, -1.0f);
    for (uint32_t i = 0; i < kActors; i++) {
      const uint32_t a = w.actor(i);
      // A plain write, not an OR: it drops whatever other flags the world builder set, leaving
      // each actor with just these two.
      g.write(a, Actor::flags, kActorModelKnown | kActorActive);
      for (uint32_t k = 0; k < 3; k++) {
        // The first three floats are the low corner and the next three the high one: actor 7's box
        // runs from 7 to 8 on each axis.
        g.write(a, Actor::world_box[k], static_cast<float>(i));
        g.write(a, Actor::world_box[3 + k], static_cast<float>(i) + 1.0f);
      }
    }
  }
};

void BM_DrawCull500(benchmark::State& state) {
  CullBench b;
  clock_type::duration draw{}, frustum{};
  for (auto _ : state) {
    const auto t0 = clock_type::now();
    // Both loops visit the actors in the same order and both go through calls by address, so the
    // cost of such a call is on each side of the ratio.
    for (uint32_t i = 0; i < kActors; i++) call_guest(b.g, sym::actor_draw, b.w.actor(i), kView);
    const auto t1 = clock_type::now();
    uint32_t seen = 0;
    for (uint32_t i = 0; i < kActors; i++)
      seen += call_guest<uint32_t>(b.g, sym::box_in_frustum, kView + game::screen::View::frustum_planes,
                                   b.w.actor(i) + Actor::world_box.off);
    // Using the sum keeps the answers of the box tests from counting as unused.
    benchmark::DoNotOptimize(seen);
    const auto t2 = clock_type::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    draw += t1 - t0;
    frustum += t2 - t1;
  }
  state.counters["ratio"] = static_cast<double>(draw.count()) / static_cast<double>(frustum.count());
}
BENCHMARK(BM_DrawCull500)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
