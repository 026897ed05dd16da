// Pose building over a small node tree whose frame references are written
// straight into the PoseContext; the math is the game's own, the collision
// height and the pose build faked.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "game/actor/pose.h"
#include "game/actor/sym.h"
#include "game/collision/anim_clip.h"
#include "game/collision/anim_sample.h"
#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/math/matrix.h"
#include "game/math/mtx_build.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "tests/actor/actor_fixture.h"
#include "tests/math/support/data_image.h"

namespace {

using namespace game::actor;
using game::collision::AnimFrameRefs;
using game::collision::ChannelConstant;
using game::collision::ChannelRecord;
using game::guest::call_guest;
using C = ActorStateController;
using Mtx = std::array<float, 16>;

// Guest addresses of the blocks the pose code reads and writes. Work and output hold 64 bytes for
// each node, indexed by node number.
constexpr uint32_t kCtx = 0x80280000, kOutput = 0x80281000, kWork = 0x80282000, kNodes = 0x80283000;
constexpr uint32_t kSets = 0x80284000;  // two sets of tables, 0x800 apart
constexpr uint32_t kParent = 0x80286000;
constexpr uint32_t kNodeCallback = 0x002B0000;
// Rotations are stored as 16-bit integers; with this factor 16384 reads as 1.0.
constexpr float kQuatUnit = 1.0f / 16384.0f;
constexpr float kHeight = 2.0f, kHeightPart = 0.5f;

// Describes one node for build_tree. A node's number is its place in the vector, and children
// holds such numbers. With the default values the two sets give different translations, so a
// result tells which set it came from.
struct NodeSpec {
  std::vector<uint32_t> children;
  uint8_t info_flags = 0;
  // Per set: constant translation (track -1) or a two-frame track.
  std::array<float, 3> constant[2] = {{1, 2, 3}, {4, 5, 6}};
  bool tracked[2] = {false, false};
  std::array<float, 3> frames[2][2] = {{{0, 0, 0}, {0, 0, 0}}, {{10, 20, 30}, {20, 40, 60}}};
};

// Poses a tree laid out by build_tree on one creature actor. A test builds the tree, sets switches
// in the context, the actor or the controller, calls pose() and then reads the float matrices
// through world() and the fixed-point ones through output().
class PoseTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    mathtest::write_matrix_units(g);
    mathtest::write_trig_data(g);
    build({kDescCreature});
    a = actor();
    pose_data::kQuatScaleFirst.set(g, kQuatUnit);
    pose_data::kQuatScaleSecond.set(g, kQuatUnit);
    // The sampler's factor is separate from the two used for posing. All start out equal, and
    // TrackSamplersReadOneSet changes this one alone to tell it apart.
    pose_data::kQuatScaleSampler.set(g, kQuatUnit);
    pose_data::kCollisionHeightPart.set(g, kHeightPart);
    pose_data::kMarkedScale.set(g, 2.0f);
    pose_data::kAllScale.set(g, 0.5f);
    pose_data::kWobbleFactor.set(g, 1.0f);
    g.write_f32(game::math::mtx_build_data::kAxisOne, 1.0f);
    // Entry i holds i / 100, so a measured angle gives away the table index: 0.2 can only be entry
    // 20.
    for (uint32_t i = 0; i <= 25; i++) g.write_f32(pose_data::kWobbleTable + 4 * i, 0.01f * static_cast<float>(i));
    // An identity parent makes the root's world matrix equal to its local one.
    call_guest(g, sym::mtx_identity, kParent);
    fake(sym::actor_collision_height, [](guest::Guest& f) { f.set_fpr_f32(0, kHeight); });
    C_ = a + Actor::controller;
    // 0xFF matches no node in these small trees. A 0 would name the root, so the slots have to be
    // filled before a test picks its hit nodes.
    for (uint32_t k = 0; k < 4; k++) g.write(C_, C::hit_nodes[k], 0xFF);
  }

  // The node tree and both sets' tables; fraction 0.5 between the track frames.
  void build_tree(const std::vector<NodeSpec>& nodes) {
    // The 0x40 bytes before the first node record hold the count and 15 offsets. A sixteenth
    // node's offset would land on the first record, and the track tables below have the same
    // limit.
    const uint32_t n = static_cast<uint32_t>(nodes.size());
    g.write(kCtx, PoseContext::actor, a);
    g.write(kCtx, PoseContext::output, kOutput);
    g.write(kCtx, PoseContext::work, kWork);
    g.write(kCtx, PoseContext::nodes, kNodes);
    // Node table: an OffsetBlock of node records, 0x100 bytes each.
    g.write_u32(kNodes, n);
    for (uint32_t i = 0; i < n; i++) {
      const uint32_t off = 0x40 + 0x100 * i, rec = kNodes + off;
      // Offsets count from the start of the block: node 1 has offset 0x140, so its record is at
      // kNodes + 0x140.
      g.write_u32(kNodes + 4 + 4 * i, off);
      // Each record is itself a small block with two parts, the children at 0x10 and the info at
      // 0x40.
      g.write_u32(rec, 2);
      g.write_u32(rec + 4, 0x10);
      g.write_u32(rec + 8, 0x40);
      const uint32_t children = rec + 0x10, info = rec + 0x40;
      g.write(children, PoseNodeChildren::count, static_cast<uint32_t>(nodes[i].children.size()));
      for (size_t k = 0; k < nodes[i].children.size(); k++)
        g.write_u32(children + PoseNodeChildren::indices + 4 * static_cast<uint32_t>(k), nodes[i].children[k]);
      g.write(info, PoseNodeInfo::flags, nodes[i].info_flags);
    }
    for (uint32_t s = 0; s < 2; s++) {
      // Each set's 0x800 bytes hold the channels at 0, the constants at 0x100, the translation
      // tracks at 0x300 and the rotation tracks at 0x600.
      const uint32_t base = kSets + 0x800 * s, channels = base, constants = base + 0x100;
      const uint32_t translations = base + 0x300, rotations = base + 0x600;
      const uint32_t refs = kCtx + (s == 0 ? PoseContext::first_refs : PoseContext::second_refs);
      g.write(refs, AnimFrameRefs::channels, channels);
      g.write(refs, AnimFrameRefs::constants, constants);
      g.write(refs, AnimFrameRefs::translations, translations);
      g.write(refs, AnimFrameRefs::rotations, rotations);
      g.write(refs, AnimFrameRefs::translation_a, 0);
      g.write(refs, AnimFrameRefs::translation_b, 1);
      g.write(refs, AnimFrameRefs::rotation_a, 0);
      g.write(refs, AnimFrameRefs::rotation_b, 1);
      // Halfway between frames 0 and 1, a tracked translation is the mean of the two: (10, 20, 30)
      // and (20, 40, 60) give (15, 30, 45).
      g.write(refs, AnimFrameRefs::fraction, 0.5f);
      g.write_u32(translations, n);
      g.write_u32(rotations, 0);
      for (uint32_t i = 0; i < n; i++) {
        const NodeSpec& ns = nodes[i];
        // Track -1 selects the constant; otherwise the track number is the node number. Rotations
        // stay at -1 because their track table is empty.
        g.write(channels + 4 * i, ChannelRecord::translation_track, static_cast<int16_t>(ns.tracked[s] ? i : -1));
        g.write(channels + 4 * i, ChannelRecord::rotation_track, -1);
        const uint32_t k = constants + ChannelConstant::size * i;
        for (uint32_t c = 0; c < 3; c++) g.write(k, ChannelConstant::translation[c], ns.constant[s][c]);
        // (0, 0, 0, 16384) is the identity rotation under kQuatUnit, so translations simply add up
        // along the tree.
        for (uint32_t c = 0; c < 4; c++)
          g.write(k, ChannelConstant::rotation[c], static_cast<int16_t>(c == 3 ? 16384 : 0));
        const uint32_t track_off = 0x40 + 0x20 * i, track = translations + track_off;
        g.write_u32(translations + 4 + 4 * i, track_off);
        // A frame takes 16 bytes, of which the three floats fill the first 12.
        for (uint32_t f = 0; f < 2; f++)
          for (uint32_t c = 0; c < 3; c++) g.write_f32(track + 16 * f + 4 * c, ns.frames[s][f][c]);
      }
    }
  }
  // Starts at node 0 under the identity parent; the children are reached from there.
  void pose() { call_guest(g, sym::actor_pose_node, a, kCtx, 0, kParent); }
  Mtx world(uint32_t i) const {
    Mtx m;
    for (uint32_t k = 0; k < 16; k++) m[k] = g.f32(kWork + 64 * i + 4 * k);
    return m;
  }
  Mtx output(uint32_t i) const {
    const uint32_t at = kOutput + 64 * i;
    Mtx m;
    // Joins the integer and fraction halves of each element: 0.5 is stored as 0 and 32768.
    for (uint32_t k = 0; k < 16; k++)
      m[k] = static_cast<float>(g.read(at, game::math::MtxFixed::int_part[k])) +
             static_cast<float>(g.read(at, game::math::MtxFixed::frac_part[k])) / 65536.0f;
    return m;
  }
  static std::array<float, 3> translation(const Mtx& m) { return {m[12], m[13], m[14]}; }

  uint32_t a = 0, C_ = 0;
};

TEST_F(PoseTest, BlendPicksEitherSetAtItsEnds) {
  NodeSpec root;
  root.tracked[1] = true;  // set 1 constant (1, 2, 3); set 2 tracked: (15, 30, 45) halfway
  build_tree({root});
  struct Case {
    const char* name;
    uint32_t blend;
    float w;
    std::array<float, 3> t;
  };
  // The weight belongs to the first set, so 0 gives the second set alone, and 1/2 gives the mean
  // of (1, 2, 3) and (15, 30, 45), which is (8, 16, 24). Without the blend switch the weight of 0
  // has no effect.
  const Case cases[] = {
      {"no blend: the first set", 0, 0.0f, {1, 2, 3}},
      {"w 0: the second set", 1, 0.0f, {15, 30, 45}},
      {"w 1: the first set", 1, 1.0f, {1, 2, 3}},
      {"w 1/2", 1, 0.5f, {8, 16, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.write(kCtx, PoseContext::blend, c.blend);
    g.write(a, Actor::blend_weight, c.w);
    pose();
    EXPECT_EQ(translation(world(0)), c.t);
    EXPECT_EQ(translation(output(0)), c.t);
  }
}

TEST_F(PoseTest, ConstantChannelOfEachSetAndDroppedRootTranslation) {
  NodeSpec root, child;
  root.children = {1};
  // The child has the same constant in both sets, so any change in its position comes from the
  // root.
  child.constant[0] = {100, 200, 300};
  child.constant[1] = {100, 200, 300};
  build_tree({root, child});
  g.write(kCtx, PoseContext::blend, 1);
  g.write(a, Actor::blend_weight, 0.0f);
  pose();
  EXPECT_EQ(translation(world(0)), (std::array<float, 3>{4, 5, 6})) << "the second set's constant";
  EXPECT_EQ(translation(world(1)), (std::array<float, 3>{104, 205, 306}));
  g.write(kCtx, PoseContext::drop_root_xy, 1);
  pose();
  EXPECT_EQ(translation(world(0)), (std::array<float, 3>{0, 0, 6}));
  EXPECT_EQ(translation(world(1)), (std::array<float, 3>{100, 200, 306})) << "only the root's own x and y go";
}

TEST_F(PoseTest, CollisionOffsetOfTheRoot) {
  build_tree({NodeSpec{}});  // root y 2: offset 2 - y - 2 x 0.5
  struct Case {
    const char* name;
    int32_t kind;
    float y, offset;
  };
  // The height is 2 and the root's part is 2 x 0.5 = 1. At y 0.5 this leaves 2 - 0.5 - 1 = 0.5; at
  // y 5 it would be -4, which is raised to 0.
  const Case cases[] = {
      {"kind 1", kDescCreature, 0.0f, 1.0f},    {"kind 11", kDescPlayer, 0.5f, 0.5f},
      {"kind 12", kDescCreature12, 0.0f, 1.0f}, {"never negative", kDescCreature, 5.0f, 0.0f},
      {"kind 2: 0", kDescBox, 0.0f, 0.0f},      {"kind 0: 0", kDescKind0, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.write(w.descriptors[0], ActorDescriptor::kind, c.kind);
    g.write(a, Actor::position[1], c.y);
    // A value no case expects, so a result of 0 shows that the pose wrote it and did not just
    // leave the field alone.
    g.write(a, Actor::collision_offset, 9.0f);
    pose();
    EXPECT_EQ(g.read(a, Actor::collision_offset), c.offset);
  }
}

TEST_F(PoseTest, HitWobbleTurnsOnlyTheHitNodesWithANodeCallback) {
  NodeSpec root, n1, n2, n3;
  root.children = {1, 2, 3};
  build_tree({root, n1, n2, n3});
  // The wobble turns about y. The first pose runs with no hit node and gives the matrices the
  // later ones are compared with.
  g.write(C_, C::hit_axis[1], 1.0f);
  pose();
  const std::vector<Mtx> still{world(0), world(1), world(2), world(3)};

  struct Case {
    const char* name;
    bool callback;
    std::array<uint8_t, 4> hit;
    std::vector<bool> turned;
    uint8_t left_after;
  };
  // Only the node in the first slot counts the countdown down. In the last case that slot names
  // the root, which is skipped, so node 2 in the fourth slot turns while the countdown stays at 3.
  const Case cases[] = {
      {"hit nodes 1 and 3 turn", true, {1, 3, 0xFF, 0xFF}, {false, true, false, true}, 2},
      {"no node callback: nothing", false, {1, 3, 0xFF, 0xFF}, {false, false, false, false}, 3},
      {"the root never", true, {0, 0xFF, 0xFF, 2}, {false, false, true, false}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.write(C_, C::part_matrix_cb, c.callback ? kNodeCallback : 0u);
    // The callback does nothing, so any turn comes from the pose code itself; the callback only
    // has to be set.
    fake(kNodeCallback, [](guest::Guest&) {});
    for (uint32_t k = 0; k < 4; k++) g.write(C_, C::hit_nodes[k], c.hit[k]);
    g.write(C_, C::hit_react_countdown, 3);
    pose();
    for (uint32_t i = 0; i < 4; i++) {
      EXPECT_EQ(world(i) != still[i], c.turned[i]) << "node " << i;
      EXPECT_EQ(translation(world(i)), translation(still[i])) << "turned about its own position";
    }
    EXPECT_EQ(g.read(C_, C::hit_react_countdown), c.left_after) << "counted down once, at the first hit node";
  }
  // Weight 4 at the first hit node, 1 at the last: the angle grows with it.
  g.write(C_, C::part_matrix_cb, kNodeCallback);
  for (uint32_t k = 0; k < 4; k++) g.write(C_, C::hit_nodes[k], static_cast<uint8_t>(k == 0 ? 1 : k == 3 ? 2 : 0xFF));
  // A countdown of 5 reads entry 20, which with weight 4 gives 0.8. Node 1 then lowers it to 4, so
  // node 2 reads entry 21 with weight 1 and gets 0.21.
  g.write(C_, C::hit_react_countdown, 5);
  pose();
  // For a turn about y, elements 0 and 8 hold the cosine and the sine up to sign, so atan2 gives
  // back the angle; fabs below drops its direction.
  const float angle1 = std::atan2(world(1)[8], world(1)[0]), angle2 = std::atan2(world(2)[8], world(2)[0]);
  EXPECT_NEAR(std::fabs(angle1), 4.0f * 0.2f, 1e-3);  // table[20] = 0.2
  EXPECT_NEAR(std::fabs(angle2), 0.21f, 1e-3) << "after the count-down at node 1: table[21]";
}

TEST_F(PoseTest, OnlyTheFirstMarkedNodeTakesTheScale) {
  NodeSpec root, n1, n2, n3;
  root.children = {1, 2, 3};
  n1.info_flags = 0x3;  // bits 0..1 are 3: not marked
  // The low two bits of 0x5 are 1, as in n3's 0x1, so both count as marked. n2 is posed first and
  // uses up the switch, which leaves n3 unscaled.
  n2.info_flags = 0x5;
  n3.info_flags = 0x1;
  build_tree({root, n1, n2, n3});
  g.write(kCtx, PoseContext::scale_marked, 1);
  pose();
  EXPECT_EQ(world(1)[0], 1.0f);
  EXPECT_EQ(world(2)[0], 2.0f);
  EXPECT_EQ(world(3)[0], 1.0f);
  // The pose clears the switch at the node that takes the scale, so it has to be set again for
  // another pose.
  EXPECT_EQ(g.read(kCtx, PoseContext::scale_marked), 0u);
}

TEST_F(PoseTest, ScaleAllScalesOnlyTheOutput) {
  build_tree({NodeSpec{}});
  g.write(kCtx, PoseContext::scale_all, 1);
  pose();
  EXPECT_EQ(world(0)[0], 1.0f);
  // The scale of 0.5 goes on between the work matrix and the output, and is exact in the
  // fixed-point format.
  EXPECT_EQ(output(0)[0], 0.5f);
  EXPECT_EQ(translation(output(0)), translation(world(0))) << "rows 0 to 2 only";
}

TEST_F(PoseTest, NodeCallbackChangeReachesTheOutput) {
  NodeSpec root, child;
  root.children = {1};
  build_tree({root, child});
  std::vector<std::pair<int32_t, uint32_t>> seen;
  g.write(C_, C::part_matrix_cb, kNodeCallback);
  // Moves each node by 100 in x through the matrix in a0. The root ends at 1 + 100 = 101, and the
  // child builds on that: 101 + 1 + 100 = 202. The change therefore reaches both the children and
  // the output.
  fake(kNodeCallback, [&](guest::Guest& f) {
    EXPECT_EQ(f.a1(), kCtx);
    // The node's number and info address come from the context, which has to be updated before
    // each callback.
    seen.push_back({f.read(kCtx, PoseContext::node_index), f.read(kCtx, PoseContext::node_info)});
    f.write_f32(f.a0() + 4 * 12, f.f32(f.a0() + 4 * 12) + 100.0f);
  });
  pose();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, 0);
  EXPECT_EQ(seen[1].first, 1);
  EXPECT_EQ(seen[1].second, kNodes + 0x40 + 0x100 + 0x40) << "the node's info block";
  EXPECT_EQ(translation(world(1)), (std::array<float, 3>{202, 4, 6}));
  EXPECT_EQ(translation(output(1)), (std::array<float, 3>{202, 4, 6}));
}

TEST_F(PoseTest, TrackSamplersReadOneSet) {
  NodeSpec n0, n1;
  n1.tracked[0] = true;
  n1.frames[0][0] = {2, 4, 6};
  n1.frames[0][1] = {4, 8, 10};
  build_tree({n0, n1});
  const uint32_t refs = kCtx + PoseContext::first_refs, out = kParent + 0x200;
  // Node 0 has no track, so z is its constant 3. Node 1 is halfway between (2, 4, 6) and (4, 8,
  // 10), so x is 3 and z is 8.
  call_guest(g, sym::track_sample_position, refs, 0, out);
  EXPECT_EQ(g.f32(out + 8), 3.0f);
  call_guest(g, sym::track_sample_position, refs, 1, out);
  EXPECT_EQ(g.f32(out), 3.0f);
  EXPECT_EQ(g.f32(out + 8), 8.0f);
  // Doubling only this factor turns the stored 16384 into 2.0; a sampler using one of the posing
  // factors would give 1.0.
  pose_data::kQuatScaleSampler.set(g, 2.0f / 16384.0f);
  call_guest(g, sym::track_sample_rotation, refs, 0, out);
  EXPECT_EQ(g.f32(out + 12), 2.0f) << "the sampler's own factor";
  g.write_f32(out + 0x20, 1.0f);
  g.write_f32(out + 0x30, 3.0f);
  // A quarter of the way from 1 to 3 is 1.5.
  call_guest(g, sym::vec3_lerp_alt, out, 0.25f, out + 0x20, out + 0x30);
  EXPECT_EQ(g.f32(out), 1.5f);
}

TEST_F(PoseTest, RefreshBuildsOnlyWithBankAndModel) {
  constexpr uint32_t kBankHandle = 0x80287000, kModelHandle = 0x80287100, kBank = 0x80287200, kModel = 0x80287300;
  // Each handle is a word holding the address of the data. The pose has to receive the addresses,
  // while the releases take the handles.
  g.write_u32(kBankHandle, kBank);
  g.write_u32(kModelHandle, kModel);
  // The bank is an offset block too; its first offset, 0x10, leads to the part the pose is given.
  g.write_u32(kBank, 1);
  g.write_u32(kBank + 4, 0x10);
  g.write_u32(kBank + 8, 0x20);
  bool bank = true, model = true;
  std::vector<std::string> calls;
  fake(sym::res_get, [&](guest::Guest& f) {
    // The eighth stack argument carries the refresh's own second argument, so 1 and 0 show up here
    // as "bank wait 1" and "bank wait 0".
    calls.push_back("bank wait " + std::to_string(f.stack_arg(7)));
    f.set_v0(bank ? kBankHandle : 0);
  });
  fake(sym::actor_model_fetch, [&](guest::Guest& f) { f.set_v0(model ? kModelHandle : 0); });
  fake(sym::res_release, [&](guest::Guest& f) { calls.push_back("release " + hex(f.a1())); });
  fake(sym::actor_pose_model, [&](guest::Guest& f) {
    calls.push_back("pose " + hex(f.a0()) + " " + hex(f.a1()) + " " + hex(f.a2()));
    // An arbitrary result that the refresh has to hand back unchanged.
    f.set_v0(7);
  });
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_pose_refresh, a, 1u), 0u) << "no known model";
  EXPECT_TRUE(calls.empty());
  g.write(a, Actor::flags, kActorModelKnown);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_pose_refresh, a, 1u), 7u);
  // Both handles are released only after the pose has used their data, the model before the bank.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"bank wait 1", "pose " + hex(a) + " " + hex(kModel) + " " + hex(kBank + 0x10),
                                      "release " + hex(kModelHandle), "release " + hex(kBankHandle)}));
  calls.clear();
  // Without a model nothing is posed and the result is 0, yet the bank already obtained still has
  // to be released.
  model = false;
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_pose_refresh, a, 0u), 0u);
  EXPECT_EQ(calls, (std::vector<std::string>{"bank wait 0", "release " + hex(kBankHandle)}));
}

}  // namespace
