// Model resources and clips by animation id: 0x00216D6C actor_find_anim,
// 0x00216F48 actor_load_resources, 0x002179A4 actor_anim_events_fire,
// 0x00219F28 actor_anim_set_clip, 0x00219F54 actor_play_anim, 0x00219FA8
// actor_anim_request.
#include "game/actor/anim_select.h"

#include "game/actor/anim_step.h"
#include "game/actor/choice.h"
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/anim_clip.h"
#include "game/records/math/matrix.h"
#include "game/records/math/vector.h"
#include "game/world/sym.h"  // actor_load_resources

namespace game::actor {

using game::collision::AnimState;
using game::collision::FrameEvent;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using C = ActorStateController;

namespace {

constexpr uint32_t kWait = 1;
constexpr int16_t kClipWeight = 10;
constexpr int32_t kNoNode = -1;

uint32_t res_get(Guest& g, uint32_t key, uint32_t size) {
  return call_guest<uint32_t>(g, sym::res_get, guest::unread, key, size, 0u, 0u, 0u, guest::unread, kWait);
}
void release(Guest& g, uint32_t handle) { call_guest(g, sym::res_release, guest::unread, handle); }
uint32_t block(Guest& g, uint32_t base, int32_t i) { return call_guest<uint32_t>(g, sym::block_entry, base, i); }

}  // namespace

/// 0x00216D6C actor_find_anim: a1 animation id, a2 clip to avoid or -1.
/// One of the clips with that id, at equal weight, other than the avoided
/// one (which is still returned when it is the only one); -1 without a
/// loaded model, while its bank is not resident or for an id it lacks.
int32_t actor_find_anim(Guest& g, uint32_t actor, int32_t id, int32_t avoid) {
  if ((g.read(actor, Actor::flags) & kActorModelKnown) == 0) return kNoClip;
  const uint32_t bank = res_get(g, g.read(actor, Actor::bank_key), g.read(actor, Actor::bank_size));
  if (bank == 0) return kNoClip;
  const uint32_t dir = block(g, g.u32(bank), kBankClips);
  const uint32_t ids = dir + ClipDirectory::ids;
  const int32_t found =
      call_guest<int32_t>(g, sym::bsearch_int_find, ids, static_cast<int32_t>(g.read(actor, Actor::clip_count)), id);
  if (found == kNoClip) {
    release(g, bank);
    return kNoClip;
  }
  auto id_at = [&](int32_t i) { return g.s32(ids + 4 * static_cast<uint32_t>(i)); };
  int32_t first = found;
  while (first > 0 && id_at(first - 1) == id) first--;
  GuestFrame frame(g, WeightedChoice::size);
  const uint32_t list = frame.addr();
  choice_clear(g, list);
  const int32_t count = static_cast<int32_t>(g.read(dir, ClipDirectory::clip_count));
  for (int32_t i = first; i < count && id_at(i) == id; i++)
    if (avoid == kNoClip || i != avoid) choice_add(g, list, static_cast<int16_t>(i), kClipWeight);
  if (g.read(list, WeightedChoice::count) == 0) choice_add(g, list, static_cast<int16_t>(found), kClipWeight);
  release(g, bank);
  return static_cast<int16_t>(choice_pick(g, list));
}
GUEST_ROUTINE(actor_find_anim);

/// 0x00216F48 actor_load_resources: a1 the OffsetBlock of resource headers
/// (by type index), a2 their ROM base, a3 the first clip: an animation id
/// when above 0, else minus a clip index. Sets kActorModelKnown only once
/// the header and the bank were both resident.
void actor_load_resources(Guest& g, uint32_t actor, uint32_t headers, uint32_t rom_base, int32_t initial) {
  g.write(actor, Actor::flags, g.read(actor, Actor::flags) & ~kActorModelKnown);
  const uint32_t header_key = call_guest<uint32_t>(g, sym::block_entry_rebased, headers, rom_base,
                                                   static_cast<int32_t>(g.read(actor, Actor::type_index)));
  const uint32_t header = res_get(g, header_key, kResourceHeaderSize);
  if (header == 0) return;
  const uint32_t h = g.u32(header);
  g.write(actor, Actor::model_key,
          call_guest<uint32_t>(g, sym::block_entry_rebased_sized, h, header_key, kPartModel,
                               actor + Actor::model_size.off));
  g.write(
      actor, Actor::bank_key,
      call_guest<uint32_t>(g, sym::block_entry_rebased_sized, h, header_key, kPartBank, actor + Actor::bank_size.off));
  g.write(actor, Actor::clip_table_key,
          call_guest<uint32_t>(g, sym::block_entry_rebased, h, header_key, kPartClipTable));

  const uint32_t bank = res_get(g, g.read(actor, Actor::bank_key), g.read(actor, Actor::bank_size));
  if (bank != 0) {
    const uint32_t c = actor + Actor::controller;
    const uint32_t cb = g.read(c, C::model_matrix_cb);
    // deviation: the console calls the slot unchecked; without a transform
    // callback the world matrix stays as it is.
    if (cb != 0) call_guest(g, cb, actor, c);
    const uint32_t data = g.u32(bank);
    call_guest(g, sym::aabb_transform, actor + Actor::world_matrix.off, block(g, data, kBankBox),
               actor + Actor::world_box.off);
    call_guest(g, sym::anim_state_init, actor + Actor::anim);
    call_guest(g, sym::anim_state_init, actor + Actor::anim_blend);
    g.write(actor, Actor::clip_count,
            static_cast<int16_t>(g.read(block(g, data, kBankClips), ClipDirectory::clip_count)));
    g.write(actor, Actor::flags, g.read(actor, Actor::flags) | kActorModelKnown);
    int32_t clip = -initial;
    if (initial > 0) {
      clip = call_guest<int32_t>(g, sym::actor_find_anim, actor, initial, kNoClip);
      if (clip == kNoClip) clip = 0;
    }
    actor_anim_set_clip(g, actor, clip);
    release(g, bank);
  }
  release(g, header);
}
GUEST_ROUTINE(actor_load_resources);

/// 0x002179A4 actor_anim_events_fire: a1 AnimState, a2/a3 the time before
/// and after the advance. Broadcasts each event whose frame lies in
/// [from, to) at its point: on its node (this frame's node matrices), on
/// the model (stored as x, z, y) or, unposed, at the actor.
void actor_anim_events_fire(Guest& g, uint32_t actor, uint32_t state, float from, float to) {
  const uint32_t events = call_guest<uint32_t>(g, sym::anim_clip_events, state);
  const int32_t n = call_guest<int32_t>(g, sym::anim_clip_event_count, state);
  for (int32_t i = 0; i < n; i++) {
    const uint32_t e = events + FrameEvent::size * static_cast<uint32_t>(i);
    const float frame = static_cast<float>(g.read(e, FrameEvent::frame));
    if (!(from <= frame && frame < to)) continue;
    GuestFrame scratch(g, math::Vec3::size * 2 + math::Mtx44::size);
    const uint32_t point = scratch.addr(), at = scratch.addr(math::Vec3::size);
    const uint32_t node_mtx = scratch.addr(2 * math::Vec3::size);
    const int32_t node = g.read(e, FrameEvent::node);
    const uint32_t fixed = g.read(actor, Actor::node_matrices);
    if (node == kNoNode) {
      math::write_vec3(
          g, point,
          {g.read(e, FrameEvent::offset[0]), g.read(e, FrameEvent::offset[2]), g.read(e, FrameEvent::offset[1])});
      call_guest(g, sym::mtx_transform_point, actor + Actor::world_matrix.off, point, at);
    } else if (fixed != 0) {
      call_guest(g, sym::mtxf_from_fixed, node_mtx, fixed + math::MtxFixed::size * static_cast<uint32_t>(node));
      call_guest(g, sym::mtx_transform_point, node_mtx, e + FrameEvent::offset.off, at);
    } else {
      g.copy(at, actor + Actor::position.off, math::Vec3::size);
    }
    call_guest(g, sym::msg_broadcast, actor, actor, static_cast<uint32_t>(g.read(e, FrameEvent::message)),
               guest::unread, g.f32(at), g.f32(at + 4), g.f32(at + 8), g.read(e, FrameEvent::arg1),
               g.read(e, FrameEvent::arg2));
  }
}
GUEST_ROUTINE(actor_anim_events_fire);

/// 0x00219F28 actor_anim_set_clip: the first AnimState's requested clip,
/// its wrap mark cleared.
void actor_anim_set_clip(Guest& g, uint32_t actor, int32_t clip) {
  g.write(actor + Actor::anim, AnimState::requested, static_cast<int16_t>(clip));
  g.write(actor, Actor::anim_looped, 0);
}
GUEST_ROUTINE(actor_anim_set_clip);

/// 0x00219F54 actor_play_anim: a1 animation id, a2 force. 1 when one of its
/// clips was requested.
uint32_t actor_play_anim(Guest& g, uint32_t actor, int32_t id, uint32_t force) {
  const int32_t clip = call_guest<int32_t>(g, sym::actor_find_anim, actor, id, kNoClip);
  if (clip == kNoClip) return 0;
  return actor_anim_request(g, actor, clip, force);
}
GUEST_ROUTINE(actor_play_anim);

/// 0x00219FA8 actor_anim_request: a1 clip, a2 force. Refused (0) for a
/// negative clip, and without force while the animation is locked.
uint32_t actor_anim_request(Guest& g, uint32_t actor, int32_t clip, uint32_t force) {
  if (clip < 0) return 0;
  if (force == 0 && (g.read(actor, Actor::flags) & kActorBlending) != 0) return 0;
  actor_anim_set_clip(g, actor, clip);
  return 1;
}
GUEST_ROUTINE(actor_anim_request);

}  // namespace game::actor
