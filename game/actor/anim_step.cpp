// Actor animation step and moves: 0x002174A4 actor_move_to, 0x0021763C
// actor_anim_update, 0x00219F34 actor_anim_clear, 0x00219FEC
// actor_pick_anim_weighted, 0x0021ABF4 actor_clip_events_broadcast,
// 0x0021ACC4 actor_anim_id_at, 0x0022A498 actor_collide_probe.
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
#include "game/records/collision/collision_records.h"
#include "game/records/collision/mesh.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/math/matrix.h"
#include "game/records/math/vector.h"
#include "game/world/sym.h"

namespace game::actor {

using game::collision::AnimState;
using game::collision::ClipHeader;
using game::collision::CollisionTriangle;
using game::collision::FrameEvent;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using C = ActorStateController;
using namespace anim_step_data;

namespace {

constexpr uint32_t kClipTableFlags = 4;
constexpr uint32_t kBankFlags = 0;
constexpr uint16_t kClipEventSoundA = 6;  // the markers the broadcast sends on
constexpr uint16_t kClipEventSoundB = 7;
constexpr uint32_t kEnterMask = 64, kLeaveMask = 128, kBumpMask = 32;

int32_t desc_kind(const Guest& g, uint32_t record) {
  const uint32_t desc = g.read(record, Actor::descriptor);
  return desc == 0 ? -1 : g.read(desc, ActorDescriptor::kind);
}
bool area_kind(int32_t kind) { return kind == kDescCreature || kind == kDescCreature12; }

uint32_t first_anim(uint32_t actor) { return actor + Actor::anim; }
uint32_t second_anim(uint32_t actor) { return actor + Actor::anim_blend; }

// The blend weight at u of the cubic the clip header shapes.
float blend_weight(const Guest& g, float u, uint8_t start_slope, uint8_t end_slope) {
  const float s = static_cast<float>(start_slope), e = static_cast<float>(end_slope);
  const float a = kBlendC1.get(g) + e + s;
  const float b = kBlendC2.get(g) - e - 2.0f * s;
  return a * (u * u * u) + b * (u * u) + s * u;
}

void start_or_cut_blend(Guest& g, uint32_t actor) {
  const uint32_t header = call_guest<uint32_t>(g, sym::anim_clip_header, first_anim(actor));
  const uint16_t frames = g.read(header, ClipHeader::blend_frames);
  const uint32_t flags = g.read(actor, Actor::flags);
  if (frames != 0 && (flags & kActorPosed) != 0) {
    g.write(actor, Actor::flags, flags | kActorBlending);
    g.write(actor, Actor::blend_frames, static_cast<int16_t>(frames));
    g.write(actor, Actor::blend_time, 0.0f);
    g.write(actor, Actor::blend_start_slope, g.read(header, ClipHeader::blend_term1));
    g.write(actor, Actor::blend_end_slope, g.read(header, ClipHeader::blend_term2));
  } else {
    g.write(actor, Actor::flags, flags & ~kActorBlending);
  }
}

void end_blend(Guest& g, uint32_t actor) {
  g.write(actor, Actor::flags, g.read(actor, Actor::flags) & ~kActorBlending);
}

// One frame of the cross-fade: the old clip's motion and turn mixed into
// motion and turn by this frame's weight.
void blend_step(Guest& g, uint32_t actor, uint32_t table, uint32_t key, uint32_t motion, uint32_t turn) {
  const uint32_t old = second_anim(actor);
  call_guest(g, sym::anim_clip_update, old, table, key, 0, 0u, 0u);
  if (call_guest<uint32_t>(g, sym::anim_clip_ready, old) == 0) {
    end_blend(g, actor);
    return;
  }
  const float step = kernel::words::frame_step.get(g);
  const float t = g.read(actor, Actor::blend_time) + step;
  g.write(actor, Actor::blend_time, t);
  const float length = static_cast<float>(g.read(actor, Actor::blend_frames));
  if (t > length) {
    end_blend(g, actor);
    // deviation: the console ends the blend without releasing the old clip's
    // reference of this frame, so the clip could never be purged.
    call_guest(g, sym::anim_clip_release, old);
    return;
  }
  const float u = t / (length + step);
  const float w = blend_weight(g, u, g.read(actor, Actor::blend_start_slope), g.read(actor, Actor::blend_end_slope));
  g.write(actor, Actor::blend_weight, w);
  GuestFrame frame(g, math::Vec3::size + 4);
  const uint32_t motion2 = frame.addr(), turn2 = frame.addr(math::Vec3::size);
  math::write_vec3(g, motion2, {0.0f, 0.0f, 0.0f});
  g.write_f32(turn2, 0.0f);
  call_guest(g, sym::anim_advance, old, motion2, turn2, actor);
  call_guest(g, sym::vec3_lerp, motion, w, motion2, motion);
  g.write_f32(turn, call_guest<float>(g, sym::angle_lerp, w, g.f32(turn2), g.f32(turn)));
  call_guest(g, sym::anim_clip_release, old);
}

// Turn and forward motion of the root, in the actor's frame.
void apply_root_motion(Guest& g, uint32_t actor, uint32_t motion, float turn) {
  g.write(actor, Actor::heading, g.read(actor, Actor::heading) - turn);
  call_guest(g, sym::angle_wrap, actor + Actor::heading.off);
  GuestFrame frame(g, math::Mtx44::size + 2 * math::Vec3::size);
  const uint32_t m = frame.addr(), v = frame.addr(math::Mtx44::size), p = v + math::Vec3::size;
  call_guest(g, sym::quat_to_mtx, actor + Actor::base_quat.off, m);
  call_guest(g, sym::mtx_rotate_y, m, g.read(actor, Actor::heading));
  math::write_vec3(g, v, {g.f32(motion), 0.0f, g.f32(motion + 4)});
  call_guest(g, sym::mtx_transform_point, m, v, p);
  g.write(actor, Actor::position[0], g.read(actor, Actor::position[0]) + g.read(actor, Actor::scale[0]) * g.f32(p));
  g.write(actor, Actor::position[2], g.read(actor, Actor::position[2]) + g.read(actor, Actor::scale[2]) * g.f32(p + 8));
}

uint32_t bank_get(Guest& g, uint32_t actor, uint32_t wait) {
  return call_guest<uint32_t>(g, sym::res_get, guest::unread, g.read(actor, Actor::bank_key),
                              g.read(actor, Actor::bank_size), kBankFlags, 0u, 0u, guest::unread, wait);
}

}  // namespace

/// 0x002174A4 actor_move_to (also actor_move_to_point): with collision and
/// a current state entry, moves through collide_move with the entry's
/// MoverParams and fires the area and bump events; otherwise jumps to the
/// goal.
void actor_move_to(Guest& g, uint32_t actor, uint32_t goal) {
  const uint32_t c = actor + Actor::controller;
  const uint32_t entry = g.read(c, C::entry);
  const uint32_t flags = g.read(actor, Actor::flags);
  if ((flags & kActorCollides) == 0 || entry == 0) {
    for (uint32_t k = 0; k < 3; k++) g.write(actor, Actor::position[k], g.f32(goal + 4 * k));
    return;
  }
  uint32_t mover = g.read(entry, ActorStateEntry::mover);
  if (mover == 0) mover = mover_choice::kStateDefault;
  using game::collision::MoverParams;
  const int16_t anim = g.read(c, C::anim_id);
  const bool weightless = anim >= kWeightlessAnimFirst && anim <= kWeightlessAnimLast;
  const float gravity = g.read(mover, MoverParams::gravity);
  if (weightless) g.write(mover, MoverParams::gravity, 0.0f);
  const uint32_t old_floor = g.read(actor, Actor::floor);
  const uint32_t contacts =
      call_guest<uint32_t>(g, sym::collide_move, actor, g.f32(goal), g.f32(goal + 4), g.f32(goal + 8), mover);
  if (weightless) g.write(mover, MoverParams::gravity, gravity);

  const int32_t kind = desc_kind(g, actor);
  const uint32_t new_floor = g.read(actor, Actor::floor);
  if (area_kind(kind) && old_floor != 0 && new_floor != 0 &&
      g.read(old_floor, CollisionTriangle::area) != g.read(new_floor, CollisionTriangle::area)) {
    call_guest(g, sym::events_fire_for_id, old_floor, kLeaveMask, guest::unread);
    call_guest(g, sym::events_fire_for_id, new_floor, kEnterMask, guest::unread);
  }
  const uint32_t touched = g.read(game::collision::kHomeResult, game::collision::CollisionResult::object);
  if (contacts != 0 && (g.read(actor, Actor::flags) & kActorPlayer) == 0 && area_kind(kind) && touched != 0 &&
      g.read(touched, Actor::kind) == kRecordActor) {
    call_guest(g, sym::events_fire_for_actor, touched, kBumpMask, guest::unread);
  }
  const uint32_t cb = g.read(c, C::after_move_cb);
  if (cb != 0) call_guest(g, cb, actor, c, mover);
}
GUEST_ROUTINE(actor_move_to);

/// 0x0021763C actor_anim_update (also actor_anim_advance): advances both
/// AnimStates, starts, runs and ends the cross-fade, and applies root
/// motion with flag 0x1000000. Nothing while the clip table is not in
/// memory; nothing but the clip switch while the clip is not loaded.
void actor_anim_update(Guest& g, uint32_t actor) {
  const uint32_t key = g.read(actor, Actor::clip_table_key);
  const uint32_t size = (static_cast<uint32_t>(g.read(actor, Actor::clip_count)) * 4u + 15u) & ~7u;
  const uint32_t handle =
      call_guest<uint32_t>(g, sym::res_get, guest::unread, key, size, kClipTableFlags, 0u, 0u, guest::unread, 0u);
  if (handle == 0) return;
  const uint32_t table = g.u32(handle);
  GuestFrame frame(g, 4 + math::Vec3::size + 4);
  const uint32_t changed = frame.addr(), motion = frame.addr(4), turn = motion + math::Vec3::size;
  g.write_u32(changed, 0);
  call_guest(g, sym::anim_clip_update, first_anim(actor), table, key, 1, changed, second_anim(actor));
  if (call_guest<uint32_t>(g, sym::anim_clip_ready, first_anim(actor)) != 0) {
    math::write_vec3(g, motion, {0.0f, 0.0f, 0.0f});
    g.write_f32(turn, 0.0f);
    call_guest(g, sym::anim_advance, first_anim(actor), motion, turn, actor);
    if (g.u32(changed) != 0 && g.read(second_anim(actor), AnimState::clip) != -1) start_or_cut_blend(g, actor);
    if (g.read(actor, Actor::flags) & kActorBlending) blend_step(g, actor, table, key, motion, turn);
    call_guest(g, sym::anim_clip_release, first_anim(actor));
    if (g.read(actor, Actor::flags) & kActorRootMotion) apply_root_motion(g, actor, motion, g.f32(turn));
  }
  call_guest(g, sym::res_release, guest::unread, handle);
}
GUEST_ROUTINE(actor_anim_update);

/// 0x00219F34 actor_anim_clear: the playing clip starts again, no blend.
void actor_anim_clear(Guest& g, uint32_t actor) {
  g.write(first_anim(actor), AnimState::time, 0.0f);
  g.write(actor, Actor::anim_looped, 0);
  end_blend(g, actor);
}
GUEST_ROUTINE(actor_anim_clear);

/// 0x00219FEC actor_pick_anim_weighted (also actor_pick_weighted_anim): one
/// id of the {s16 id, s16 weight} list ended by id -1, drawn among those
/// the bank holds; -1 when it holds none.
int32_t actor_pick_anim_weighted(Guest& g, uint32_t actor, uint32_t list, int32_t variant) {
  GuestFrame frame(g, WeightedChoice::size);
  const uint32_t choice = frame.addr();
  call_guest(g, sym::choice_clear, choice);
  for (uint32_t p = list; g.read(p, math::ChoicePair::value) != -1; p += math::ChoicePair::size) {
    const int16_t id = g.read(p, math::ChoicePair::value);
    if (call_guest<int32_t>(g, sym::actor_find_anim, actor, static_cast<int32_t>(id), variant) != -1)
      call_guest(g, sym::choice_add, choice, id, g.read(p, math::ChoicePair::weight));
  }
  return static_cast<int16_t>(call_guest<int32_t>(g, sym::choice_pick, choice));
}
GUEST_ROUTINE(actor_pick_anim_weighted);

/// 0x0021ABF4 actor_clip_events_broadcast: the clip's sound markers (kinds
/// 6 and 7) broadcast at their points in the world.
void actor_clip_events_broadcast(Guest& g, uint32_t actor, uint32_t state) {
  const uint32_t events = call_guest<uint32_t>(g, sym::anim_clip_events, state);
  const int32_t count = call_guest<int32_t>(g, sym::anim_clip_event_count, state);
  GuestFrame frame(g, math::Vec3::size);
  const uint32_t point = frame.addr();
  for (int32_t i = 0; i < count; i++) {
    const uint32_t ev = events + FrameEvent::size * static_cast<uint32_t>(i);
    const uint16_t kind = g.read(ev, FrameEvent::message);
    if (kind != kClipEventSoundA && kind != kClipEventSoundB) continue;
    call_guest(g, sym::mtx_transform_point, actor + Actor::world_matrix.off, ev + FrameEvent::offset.off, point);
    call_guest(g, sym::msg_broadcast, actor, actor, static_cast<uint32_t>(kind), guest::unread, g.f32(point),
               g.f32(point + 4), g.f32(point + 8), g.read(ev, FrameEvent::arg1), g.read(ev, FrameEvent::arg2));
  }
}
GUEST_ROUTINE(actor_clip_events_broadcast);

/// 0x0021ACC4 actor_anim_id_at: the animation id of clip index of the
/// actor's bank (block 1); -1 without a known model or while the bank is
/// not in memory.
int32_t actor_anim_id_at(Guest& g, uint32_t actor, int32_t index) {
  if ((g.read(actor, Actor::flags) & kActorModelKnown) == 0) return -1;
  const uint32_t bank = bank_get(g, actor, 0);
  if (bank == 0) return -1;
  const uint32_t ids = call_guest<uint32_t>(g, sym::block_entry, g.u32(bank), 1);
  const int32_t id = g.s32(ids + 8 + 4 * static_cast<uint32_t>(index));
  call_guest(g, sym::res_release, guest::unread, bank);
  return id;
}
GUEST_ROUTINE(actor_anim_id_at);

/// 0x0022A498 actor_collide_probe (also actor_path_blocked): runs the
/// record's collision move toward the goal and puts its first 52 bytes
/// back; the CollisionResult tells what the move met. The MoverParams
/// chosen go to mover_out when it is not 0. v0 is the move's count of
/// contacts, left by collide_move, which the steering reads as "blocked".
uint32_t actor_collide_probe(Guest& g, uint32_t record, float x, float y, float z, uint32_t mover_out) {
  using namespace mover_choice;
  uint32_t mover;
  if (g.read(record, Actor::kind) == kRecordActor && (g.read(record, Actor::flags) & kActorPlayer) != 0) {
    mover = kPlayer;
  } else if (call_guest<uint32_t>(g, sym::actor_desc_bit3c_0004, record) != 0) {
    mover = call_guest<uint32_t>(g, sym::actor_desc_bit3c_0008, record) != 0 ? kSolidHigh : kSolid;
  } else {
    mover = call_guest<uint32_t>(g, sym::actor_desc_bit3c_0001, record) != 0 ? kFloorOnly : kPlayer;
  }
  if (mover_out != 0) g.write_u32(mover_out, mover);
  uint8_t saved[kProbeRestoredBytes];
  g.copy_to_host(saved, record, kProbeRestoredBytes);
  const uint32_t contacts = call_guest(g, sym::collide_move, record, x, y, z, mover);
  g.copy_from_host(record, saved, kProbeRestoredBytes);
  return contacts;
}
GUEST_ROUTINE(actor_collide_probe);

}  // namespace game::actor
