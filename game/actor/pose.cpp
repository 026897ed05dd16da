// Actor pose building: 0x00218360 actor_pose_node, 0x0021A098
// actor_pose_refresh, 0x0021B008 vec3_lerp_alt, 0x0021B058
// track_sample_position, 0x0021B13C track_sample_rotation.
#include "game/actor/pose.h"

#include "game/actor/anim_step.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/anim_clip.h"
#include "game/records/math/matrix.h"
#include "game/records/math/vector.h"

namespace game::actor {

using game::collision::AnimFrameRefs;
using game::collision::ChannelConstant;
using game::collision::ChannelRecord;
using game::collision::kNoTrack;
using game::collision::kTrackFrameSize;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using C = ActorStateController;
using namespace pose_data;

namespace {

// A pose is built by walking the node tree from the root. Each node is sampled from the clip,
// turned into a local matrix, passed to the controller's callback if there is one, multiplied by
// its parent's world matrix and stored in fixed point. The scratch areas for translation, rotation
// and local matrix are shared by all nodes, so a node must be done with them before it recurses.
// Its world matrix has its own slot in the work array and stays valid for its children.
// actor_pose_refresh fetches bank and model and hands the build to actor_pose_model.
constexpr uint32_t kTranslationRow = 12;  // element of row 3's x
constexpr uint32_t kWobbleWeights = 4;    // recorded hit nodes: the first weighs 4, the last 1

uint32_t block(Guest& g, uint32_t base, int32_t i) { return call_guest<uint32_t>(g, sym::block_entry, base, i); }

uint32_t channel(const Guest& g, uint32_t refs, int32_t node) {
  return g.read(refs, AnimFrameRefs::channels) + ChannelRecord::size * static_cast<uint32_t>(node);
}
uint32_t constant(const Guest& g, uint32_t refs, int32_t node) {
  return g.read(refs, AnimFrameRefs::constants) + ChannelConstant::size * static_cast<uint32_t>(node);
}
uint32_t frame(uint32_t track, int32_t f) { return track + kTrackFrameSize * static_cast<uint32_t>(f); }

void sample_translation(Guest& g, uint32_t refs, int32_t node, uint32_t out) {
  // A node whose translation does not change has no track, only one constant value, so no frames
  // are looked up for it.
  const int16_t idx = g.read(channel(g, refs, node), ChannelRecord::translation_track);
  if (idx == kNoTrack) {
    const uint32_t k = constant(g, refs, node);
    math::write_vec3(g, out,
                     {g.read(k, ChannelConstant::translation[0]), g.read(k, ChannelConstant::translation[1]),
                      g.read(k, ChannelConstant::translation[2])});
    return;
  }
  const uint32_t track = block(g, g.read(refs, AnimFrameRefs::translations), idx);
  call_guest(g, sym::vec3_lerp, out, g.read(refs, AnimFrameRefs::fraction),
             frame(track, g.read(refs, AnimFrameRefs::translation_a)),
             frame(track, g.read(refs, AnimFrameRefs::translation_b)));
}

// scale is used only for a constant rotation, whose stored components are converted to float and
// multiplied by it. Track frames go to the slerp as they are.
void sample_rotation(Guest& g, uint32_t refs, int32_t node, float scale, uint32_t out) {
  const int16_t idx = g.read(channel(g, refs, node), ChannelRecord::rotation_track);
  if (idx == kNoTrack) {
    const uint32_t k = constant(g, refs, node);
    for (uint32_t c = 0; c < 4; c++)
      g.write_f32(out + 4 * c, static_cast<float>(g.read(k, ChannelConstant::rotation[c])) * scale);
    return;
  }
  const uint32_t track = block(g, g.read(refs, AnimFrameRefs::rotations), idx);
  call_guest(g, sym::quat_slerp, out, g.read(refs, AnimFrameRefs::fraction),
             frame(track, g.read(refs, AnimFrameRefs::rotation_a)),
             frame(track, g.read(refs, AnimFrameRefs::rotation_b)));
}

// The node's translation and rotation of this frame, in the mixed scratch.
void node_transform(Guest& g, uint32_t actor, uint32_t ctx, int32_t i) {
  sample_translation(g, ctx + PoseContext::first_refs, i, kTranslationFirst);
  sample_rotation(g, ctx + PoseContext::first_refs, i, kQuatScaleFirst.get(g), kRotationFirst);
  // Without a cross-fade the second set is not read at all, and the first set's values are the
  // result.
  if (g.read(ctx, PoseContext::blend) == 0) {
    g.copy(kTranslation, kTranslationFirst, math::Vec3::size);
    g.copy(kRotation, kRotationFirst, 16);
    return;
  }
  sample_translation(g, ctx + PoseContext::second_refs, i, kTranslationSecond);
  sample_rotation(g, ctx + PoseContext::second_refs, i, kQuatScaleSecond.get(g), kRotationSecond);
  const float w = g.read(actor, Actor::blend_weight);
  // The second set is the lerp's starting point, so the weight is the share of the first: 1 gives
  // the first clip alone, 0 the second. With x at 8 in the first, 4 in the second and a weight of
  // 0.25, the result is 4 + 4 * 0.25 = 5.
  call_guest(g, sym::vec3_lerp, kTranslation, w, kTranslationSecond, kTranslationFirst);
  call_guest(g, sym::quat_slerp, kRotation, w, kRotationSecond, kRotationFirst);
}

void root_collision_offset(Guest& g, uint32_t actor, uint32_t world) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  // An actor without a descriptor gets kind -1, which matches none of the kinds below, so its
  // offset becomes 0.
  const int32_t kind = desc == 0 ? -1 : g.read(desc, ActorDescriptor::kind);
  float offset = 0.0f;
  if (kind == kDescCreature || kind == kDescPlayer || kind == kDescCreature12) {
    const float height = call_guest<float>(g, sym::actor_collision_height, actor);
    // This is how far the root node stands above the actor's position, less a share of the
    // collision height. A root at 150, a position at 100 and a share of 30 leave 20; a negative
    // result becomes 0. projectile_aim adds this offset when it picks its aim point.
    offset = g.f32(world + 4 * (kTranslationRow + 1)) - g.read(actor, Actor::position[1]) -
             height * kCollisionHeightPart.get(g);
    if (offset < 0.0f) offset = 0.0f;
  }
  g.write(actor, Actor::collision_offset, offset);
}

// 1 for the last recorded hit node up to 4 for the first; 0 for the others.
uint32_t wobble_weight(const Guest& g, uint32_t c, int32_t i) {
  // The search runs from the last slot to the first, so a node recorded twice gets the smaller
  // weight: in slots 0 and 3 it weighs 1, not 4.
  for (uint32_t n = 1; n <= kWobbleWeights; n++)
    if (static_cast<int8_t>(g.read(c, C::hit_nodes[kWobbleWeights - n])) == i) return n;
  return 0;
}

// Turns the node's world matrix about its own position.
void hit_wobble(Guest& g, uint32_t c, int32_t i, uint32_t world) {
  const int8_t left = static_cast<int8_t>(g.read(c, C::hit_react_countdown));
  if (left == 0) return;
  const uint32_t n = wobble_weight(g, c, i);
  // The root does not wobble, and neither does a model whose controller has no node callback.
  if (n == 0 || i == 0 || g.read(c, C::part_matrix_cb) == 0) return;
  // The index grows as the countdown falls, so the table is read forwards: going from 5 left to 4
  // left moves one entry on.
  const float strength = g.f32(kWobbleTable + 4 * static_cast<uint32_t>(kWobbleTableLast - left));
  const float angle = kWobbleFactor.get(g) * strength * static_cast<float>(n);
  GuestFrame frame(g, 2 * math::Mtx44::size);
  const uint32_t rot = frame.addr(), at_origin = frame.addr(math::Mtx44::size);
  call_guest(g, sym::mtx_rotation_axis, rot, angle, g.read(c, C::hit_axis[0]), g.read(c, C::hit_axis[1]),
             g.read(c, C::hit_axis[2]));
  float pos[3];
  // The position is taken out and zeroed so that the rotation turns the node in place; left in, it
  // would swing the node around the world origin. It is added back after the product.
  for (uint32_t k = 0; k < 3; k++) {
    pos[k] = g.f32(world + 4 * (kTranslationRow + k));
    g.write_f32(world + 4 * (kTranslationRow + k), 0.0f);
  }
  call_guest(g, sym::mtx_mul_affine, at_origin, world, rot);
  call_guest(g, sym::mtx_copy, world, at_origin);
  call_guest(g, sym::mtx_add_translation, world, pos[0], pos[1], pos[2]);
  // Tying the countdown to one node makes it fall once per walk of the tree and not once per
  // wobbling node. Nodes visited after this one already read the lower count.
  if (i == static_cast<int8_t>(g.read(c, C::hit_nodes[0])))
    g.write(c, C::hit_react_countdown, static_cast<uint8_t>(left - 1));
}

}  // namespace

/// 0x00218360 actor_pose_node (also actor_pose_build): the matrix of node
/// i and, depth first, of its children; parent is the parent's world
/// matrix (the actor's for the root).
void actor_pose_node(Guest& g, uint32_t actor, uint32_t ctx, int32_t i, uint32_t parent) {
  const uint32_t c = actor + Actor::controller;
  const uint32_t node = block(g, g.read(ctx, PoseContext::nodes), i);
  const uint32_t info = block(g, node, 1);
  // The callback below receives ctx, so the node's info and index have to be in it before that
  // call.
  g.write(ctx, PoseContext::node_info, info);
  g.write(ctx, PoseContext::node_index, i);

  node_transform(g, actor, ctx, i);
  // Only the root's x and y are dropped; its z from the clip is kept.
  if (i == 0 && g.read(ctx, PoseContext::drop_root_xy) != 0) {
    g.write_f32(kTranslation, 0.0f);
    g.write_f32(kTranslation + 4, 0.0f);
  }
  call_guest(g, sym::quat_to_mtx, kRotation, kLocal);
  call_guest(g, sym::mtx_add_translation, kLocal, g.f32(kTranslation), g.f32(kTranslation + 4),
             g.f32(kTranslation + 8));
  const uint32_t node_cb = g.read(c, C::part_matrix_cb);
  // The callback works on the local matrix before the parent is applied, so a change it makes
  // there carries on to all nodes below.
  if (node_cb != 0) call_guest(g, node_cb, kLocal, ctx);

  const uint32_t world = g.read(ctx, PoseContext::work) + math::Mtx44::size * static_cast<uint32_t>(i);
  call_guest(g, sym::mtx_mul_affine, world, kLocal, parent);
  // The offset is measured before wobble and scaling can touch the root's matrix.
  if (i == 0) root_collision_offset(g, actor, world);
  hit_wobble(g, c, i, world);

  if (g.read(ctx, PoseContext::scale_marked) != 0 &&
      (g.read(info, PoseNodeInfo::flags) & kNodeMarkMask) == kNodeMarked) {
    // Clearing the request at the first marked node limits the scaling to that node. It is applied
    // to the world matrix itself, so the node's children inherit it.
    g.write(ctx, PoseContext::scale_marked, 0);
    const float s = kMarkedScale.get(g);
    call_guest(g, sym::mtx_prescale, world, s, s, s);
  }
  const uint32_t out = g.read(ctx, PoseContext::output) + math::MtxFixed::size * static_cast<uint32_t>(i);
  if (g.read(ctx, PoseContext::scale_all) != 0) {
    // The overall scale goes on a copy because children multiply by world: scaled in place, a node
    // three levels down would get the factor once for each level above it as well.
    GuestFrame frame(g, math::Mtx44::size);
    call_guest(g, sym::mtx_copy, frame.addr(), world);
    const float s = kAllScale.get(g);
    call_guest(g, sym::mtx_prescale, frame.addr(), s, s, s);
    call_guest(g, sym::mtx_to_fixed, frame.addr(), out);
  } else {
    call_guest(g, sym::mtx_to_fixed, world, out);
  }

  const uint32_t children = block(g, node, 0);
  const uint32_t n = g.read(children, PoseNodeChildren::count);
  // The recursion ends at nodes with a count of 0. Nothing checks for a node met twice, so the
  // child lists must form a tree.
  for (uint32_t k = 0; k < n; k++)
    actor_pose_node(g, actor, ctx, g.s32(children + PoseNodeChildren::indices + 4 * k), world);
}
GUEST_ROUTINE(actor_pose_node);

/// 0x0021A098 actor_pose_refresh: a whole pose build outside the draw pass;
/// wait is the res_get wait flag. 0 without a known model or while the bank
/// or the model is not in memory.
uint32_t actor_pose_refresh(Guest& g, uint32_t actor, uint32_t wait) {
  if ((g.read(actor, Actor::flags) & kActorModelKnown) == 0) return 0;
  const uint32_t bank = call_guest<uint32_t>(g, sym::res_get, guest::unread, g.read(actor, Actor::bank_key),
                                             g.read(actor, Actor::bank_size), 0u, 0u, 0u, guest::unread, wait);
  const uint32_t model = call_guest<uint32_t>(g, sym::actor_model_fetch, actor);
  uint32_t built = 0;
  if (bank != 0 && model != 0)
    built = call_guest<uint32_t>(g, sym::actor_pose_model, actor, g.u32(model), block(g, g.u32(bank), 0));
  // Each resource is released on its own test, since one may have been obtained without the other,
  // and only after the build has finished with both.
  if (model != 0) call_guest(g, sym::res_release, guest::unread, model);
  if (bank != 0) call_guest(g, sym::res_release, guest::unread, bank);
  return built;
}
GUEST_ROUTINE(actor_pose_refresh);

/// 0x0021B008 vec3_lerp_alt: out = a + (b - a) t, the same as vec3_lerp.
void vec3_lerp_alt(Guest& g, uint32_t out, float t, uint32_t a, uint32_t b) {
  call_guest(g, sym::vec3_lerp, out, t, a, b);
}
GUEST_ROUTINE(vec3_lerp_alt);

/// 0x0021B058 track_sample_position: node's translation of one set.
void track_sample_position(Guest& g, uint32_t refs, int32_t node, uint32_t out) {
  sample_translation(g, refs, node, out);
}
GUEST_ROUTINE(track_sample_position);

/// 0x0021B13C track_sample_rotation: node's rotation of one set.
void track_sample_rotation(Guest& g, uint32_t refs, int32_t node, uint32_t out) {
  // The sampler has its own scale constant, separate from the two used for the pose's first and
  // second sets.
  sample_rotation(g, refs, node, kQuatScaleSampler.get(g), out);
}
GUEST_ROUTINE(track_sample_rotation);

}  // namespace game::actor
