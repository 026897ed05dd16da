// Posing an actor's model: 0x00216830 actor_attach_points, 0x00218B8C
// actor_pose_model, 0x0021A360 actor_attach_points_update, 0x0021A640
// actor_attach_flag_set.
#include "game/actor/actor_model.h"

#include "game/actor/pose.h"
#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/anim_clip.h"
#include "game/records/game_state.h"
#include "game/records/math/matrix.h"
#include "game/records/math/vector.h"
#include "game/records/player/player.h"
#include "game/records/render/trail.h"
#include "game/records/screen/matrix_pool.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "lib/guest/numeric.h"

namespace game::actor {

using game::collision::AnimFrameRefs;
using game::player::Player;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using C = ActorStateController;
using namespace actor_model_data;

namespace {

constexpr uint32_t kClipTableWait = 0;
constexpr uint32_t kClipWordBytes = 4;
constexpr uint32_t kClipTableRound = 15;  // the size asked for, rounded up to 8 bytes
constexpr uint32_t kClipTableAlign = ~7u;
constexpr uint32_t kOptionScaleMarked = 0x10;  // GameOptions::option_word0
constexpr uint32_t kOptionScaleAll = 0x20;

uint32_t block(Guest& g, uint32_t base, int32_t i) { return call_guest<uint32_t>(g, sym::block_entry, base, i); }

int32_t desc_kind(const Guest& g, uint32_t actor) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  return desc == 0 ? -1 : g.read(desc, ActorDescriptor::kind);
}

// The three switches of the pose: the root's x and y dropped, the marked
// node and every node scaled by the options.
void pose_switches(Guest& g, uint32_t actor, uint32_t job) {
  const uint32_t flags = g.read(actor, Actor::flags);
  const int32_t kind = desc_kind(g, actor);
  bool drop_root = (flags & kActorFlag0001) == 0 || kind == kDescKind9;
  if ((flags & kActorPlayer) != 0) {
    const uint32_t owner = g.read(actor + Actor::controller, C::owner);
    drop_root = drop_root && actor == owner + Player::body && call_guest<int32_t>(g, sym::cutscene_in_window) == 0;
  }
  uint32_t marked = 0, all = 0;
  if ((kind == kDescCreature || kind == kDescPlayer) && (flags & kActorPlayerItem) == 0) {
    const uint32_t options = kernel::state::option_word0.get(g);
    marked = (options & kOptionScaleMarked) != 0 ? 1 : 0;
    all = (options & kOptionScaleAll) != 0 && g.read(actor, Actor::type_id) != kTypeTarget ? 1 : 0;
  }
  g.write(job, PoseContext::drop_root_xy, drop_root ? 1u : 0u);
  g.write(job, PoseContext::scale_marked, marked);
  g.write(job, PoseContext::scale_all, all);
}

}  // namespace

/// 0x00216830 actor_attach_points: a0 first AttachmentRecord, a1 count, a2
/// float node matrices, +0x10 actor. Each record whose kind meets the
/// actor's attachment mask gets its node's origin in the world; kind 16 of
/// an actor of behaviour 12 is also published for the behaviours.
void actor_attach_points(Guest& g, uint32_t records, uint32_t count, uint32_t matrices, guest::Unread, uint32_t actor) {
  for (uint32_t i = 0; i < count; i++) {
    const uint32_t r = records + AttachmentRecord::size * i;
    const uint32_t kind = g.read(r, AttachmentRecord::kind);
    if ((g.read(actor, Actor::display_flags) & kind) == 0) continue;
    math::write_vec3(g, r, {0.0f, 0.0f, 0.0f});
    GuestFrame frame(g, math::Vec3::size);
    const uint32_t node = static_cast<uint32_t>(g.read(r, AttachmentRecord::node));
    call_guest(g, sym::mtx_transform_point, matrices + math::Mtx44::size * node, r, frame.addr());
    g.copy(r, frame.addr(), math::Vec3::size);
    if (kind == kAttachPublished && g.read(actor + Actor::controller, behaviour_slots::ids[0]) == kBehaviourPublishes)
      g.copy(kPublishedPoint, r, math::Vec3::size);
  }
}
GUEST_ROUTINE(actor_attach_points);

/// 0x00218B8C actor_pose_model (also actor_draw_model): a1 model data, a2 a
/// word handed on in the pose context. Takes the node matrices of this
/// frame from the level's pool and poses them from the first AnimState
/// (cross-faded from the second while blending). 1 when posed; 0 with
/// Actor::node_matrices 0 when the pool is spent or the clip table or the
/// first clip is not resident.
uint32_t actor_pose_model(Guest& g, uint32_t actor, uint32_t model, uint32_t caller_word) {
  const uint32_t nodes = block(g, model, kModelNodes);
  const uint32_t out =
      call_guest<uint32_t>(g, sym::matrix_pool_take, screen::kLevelMatrixPool, static_cast<int32_t>(g.u32(nodes)));
  g.write(actor, Actor::node_matrices, out);
  if (out == 0) return 0;
  const uint32_t key = g.read(actor, Actor::clip_table_key);
  const uint32_t size =
      (static_cast<uint32_t>(g.read(actor, Actor::clip_count)) * kClipWordBytes + kClipTableRound) & kClipTableAlign;
  const uint32_t table =
      call_guest<uint32_t>(g, sym::res_get, guest::unread, key, size, 0u, 0u, 0u, guest::unread, kClipTableWait);
  uint32_t posed = 0;
  if (table != 0) {
    const uint32_t first = actor + Actor::anim, second = actor + Actor::anim_blend;
    call_guest(g, sym::anim_clip_update, first, g.u32(table), key, 0, 0u, 0u);
    if (call_guest<uint32_t>(g, sym::anim_clip_ready, first) != 0) {
      uint32_t blend = 0;
      if ((g.read(actor, Actor::flags) & kActorBlending) != 0) {
        call_guest(g, sym::anim_clip_update, second, g.u32(table), key, 0, 0u, 0u);
        blend = call_guest<uint32_t>(g, sym::anim_clip_ready, second) != 0 ? 1 : 0;
      }
      GuestFrame frame(g, PoseContext::size + kPoseWorkspaceNodes * math::Mtx44::size);
      const uint32_t job = frame.addr(), work = frame.addr(PoseContext::size);
      g.write(job, PoseContext::actor, actor);
      g.write(job, PoseContext::output, out);
      g.write(job, PoseContext::work, work);
      g.write(job, PoseContext::nodes, nodes);
      g.write(job, PoseContext::model, model);
      g.write(job, PoseContext::caller_word, caller_word);
      g.write(job, PoseContext::first_state, first);
      g.write(job, PoseContext::second_state, second);
      call_guest(g, sym::anim_frame_refs, first, job + PoseContext::first_refs);
      // The second record's clip is only there while it blends.
      if (blend != 0) call_guest(g, sym::anim_frame_refs, second, job + PoseContext::second_refs);
      g.write(job, PoseContext::blend, blend);
      pose_switches(g, actor, job);
      call_guest(g, sym::actor_pose_node, actor, job, 0, actor + Actor::world_matrix.off);
      if (g.read(actor, Actor::display_flags) != 0) actor_attach_points_update(g, actor, model, work, guest::unread);
      if (g.read(actor, Actor::unk_137) != 0)
        call_guest(g, sym::model_records_set_transform, render::ModelSystem::base, actor, work);
      if (blend != 0) call_guest(g, sym::anim_clip_release, second);
      call_guest(g, sym::anim_clip_release, first);
      posed = 1;
    }
    call_guest(g, sym::res_release, guest::unread, table);
  }
  if (posed == 0) g.write(actor, Actor::node_matrices, 0);
  return posed;
}
GUEST_ROUTINE(actor_pose_model);

/// 0x0021A360 actor_attach_points_update: a1 model data, a2 float node
/// matrices, a3 handed on. The attachment lists of the parts the
/// controller's part mask has on.
void actor_attach_points_update(Guest& g, uint32_t actor, uint32_t model, uint32_t matrices, guest::Unread) {
  const uint32_t parts = g.u32(block(g, model, kModelParts));
  const uint32_t lists = block(g, model, kModelAttachments);
  const uint32_t mask = g.read(actor + Actor::controller, C::part_mask);
  for (uint32_t i = 0; i < parts; i++) {
    if ((guest::shr32(mask, i) & 1u) == 0) continue;
    const uint32_t list = block(g, lists, static_cast<int32_t>(i));
    const uint32_t n = g.read(list, AttachmentList::count);
    if (n != 0) actor_attach_points(g, list + AttachmentList::records, n, matrices, guest::unread, actor);
  }
}
GUEST_ROUTINE(actor_attach_points_update);

/// 0x0021A640 actor_attach_flag_set: a1 on or off.
void actor_attach_flag_set(Guest& g, uint32_t actor, uint32_t on) {
  const uint16_t f = g.read(actor, Actor::display_flags);
  g.write(actor, Actor::display_flags, static_cast<uint16_t>(on != 0 ? (f | kAttachFlag) : (f & ~kAttachFlag)));
}
GUEST_ROUTINE(actor_attach_flag_set);

}  // namespace game::actor
