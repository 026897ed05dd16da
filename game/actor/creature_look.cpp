// A creature's look-at step and the controller callbacks the generic actor
// code calls at fixed moments: node pose, world matrix, draw, after-move
// contact; and the small routines by which it claims an object it reached.
#include <algorithm>

#include "game/actor/alerts.h"
#include "game/actor/creature.h"
#include "game/actor/pose.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/creature_moves.h"
#include "game/records/collision/collision_records.h"
#include "game/records/collision/slope.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/kernel/resource.h"
#include "game/records/math/vector.h"
#include "game/records/render/records.h"

namespace game::actor {

using render::ModelTint;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using math::Vec3Value;
using C = ActorStateController;
using namespace look_data;

namespace {

constexpr uint32_t kEntryLooks = 0x2;
constexpr uint32_t kEntryIgnoresGoalObject = 0x1000;
constexpr int32_t kTintNone = 0, kTintFade = 1, kTintColour = 3;
constexpr int32_t kTakeableKind = 5;
constexpr uint16_t kSpecialTypeFirst = 1005, kSpecialTypeLast = 1008;
constexpr uint32_t kWait = 1;

float frame_step(const Guest& g) { return g.f32(kernel::kFrameStep); }

// A creature's eye: its position raised by a share of its collision height.
Vec3Value eye_point(Guest& g, uint32_t rec) {
  const Vec3Value p = math::read_vec3(g, rec + Actor::position.off);
  const float h = call_guest<float>(g, sym::actor_collision_height, rec);
  return {p.x, p.y + h * kEyeShare.get(g), p.z};
}

// One share of the head turn moved toward its target through the whole chain.
void approach_share(Guest& g, uint32_t c, guest::Field<float> share, float n, float target) {
  GuestFrame frame(g, 8);
  g.write_f32(frame.addr(), g.read(c, share) * n);
  call_guest(g, sym::approach_smooth, frame.addr(), target, kShareRate.get(g));
  g.write(c, share, g.f32(frame.addr()) / n);
}

bool special_mode_on(const Guest& g, uint32_t actor) {
  const uint16_t type = g.read(actor, Actor::type_id);
  if (type < kSpecialTypeFirst || type > kSpecialTypeLast) return false;
  // The mode-0 behaviour id 7 or 8 with the creature word +0x184 at 1.
  const uint32_t c = actor + Actor::controller;
  const uint8_t behaviour = g.read(c, behaviour_slots::ids[0]);
  return (behaviour == 7 || behaviour == 8) && g.read(c, creature::word_184) == 1;
}

}  // namespace

/// 0x00243AC0 creature_aim_update: turns the head-node shares toward the
/// goal target (the alert point in state 13) while the entry looks, back to
/// 0 otherwise. Banks that name no head nodes are left alone.
void creature_aim_update(Guest& g, uint32_t actor, uint32_t c) {
  const uint32_t h = call_guest<uint32_t>(g, sym::res_get, guest::unread, g.read(actor, Actor::bank_key),
                                          g.read(actor, Actor::bank_size), 0u, 0u, 0u, guest::unread, kWait);
  if (h == 0) return;
  const uint32_t header = call_guest<uint32_t>(g, sym::block_entry, g.read(h, kernel::MemHandle::data), 0);
  const int8_t n = g.read(header, bank_header::head_nodes);
  if (g.read(header, bank_header::last_head_node) == -1 || g.read(header, bank_header::first_head_node) == -1 ||
      n == 0) {
    call_guest(g, sym::res_release, guest::unread, h);
    return;
  }
  const uint32_t target = g.read(c, C::target_actor);
  const bool alerted = g.read(c, C::state) == creature_states::kAlerted;
  float yaw = 0.0f, pitch = 0.0f;
  if ((g.read(c, C::entry_flags) & kEntryLooks) && g.read(c, C::hit_points) != 0 && (target != 0 || alerted)) {
    const Vec3Value own = eye_point(g, actor);
    const Vec3Value aimed = alerted ? math::read_vec3(g, creature_data::kAlertPoint) : eye_point(g, target);
    yaw = -call_guest<float>(g, sym::actor_angle_to, actor, aimed.x, guest::unread, aimed.z);
    const bool type_2003 = g.read(actor, Actor::type_id) == kType2003;
    if (!type_2003) yaw = std::clamp(yaw, kYawLow.get(g), kYawHigh.get(g));
    GuestFrame frame(g, 12);
    math::write_vec3(g, frame.addr(), {aimed.x - own.x, aimed.y - own.y, aimed.z - own.z});
    pitch = call_guest<float>(g, sym::vec3_pitch, frame.addr());
    pitch = type_2003 ? std::clamp(pitch, kPitchLow2003.get(g), kPitchHigh2003.get(g))
                      : std::clamp(pitch, kPitchLow.get(g), kPitchHigh.get(g));
  }
  const float nodes = static_cast<float>(n);
  approach_share(g, c, creature::aim_yaw_share, nodes, yaw);
  approach_share(g, c, creature::aim_pitch_share, nodes, pitch);
  call_guest(g, sym::res_release, guest::unread, h);
}
GUEST_ROUTINE(creature_aim_update);

/// 0x002468B4 creature_claim_object: a2 the object taken, or 0 to let go
/// (the object keeps its mark).
void creature_claim_object(Guest& g, uint32_t actor, uint32_t c, uint32_t object) {
  g.write(c, creature::claimed, object);
  if (object != 0) call_guest(g, sym::actor_set_taken_by, guest::unread, object + Actor::controller, actor);
}
GUEST_ROUTINE(creature_claim_object);

/// 0x002468E4 creature_node_aim: a0 the node's local matrix, a1 the
/// PoseContext. Each head node turns by its share: yaw about Z, pitch about X.
void creature_node_aim(Guest& g, uint32_t mtx, uint32_t ctx) {
  const uint32_t header = g.read(ctx, PoseContext::caller_word);
  const int32_t node = g.read(ctx, PoseContext::node_index);
  if (node < g.read(header, bank_header::first_head_node) || node > g.read(header, bank_header::last_head_node)) return;
  const uint32_t c = g.read(ctx, PoseContext::actor) + Actor::controller;
  call_guest(g, sym::mtx_postrotate_z, mtx, g.read(c, creature::aim_yaw_share));
  call_guest(g, sym::mtx_postrotate_x, mtx, g.read(c, creature::aim_pitch_share));
}
GUEST_ROUTINE(creature_node_aim);

/// 0x00246FB4 creature_draw_hit_flash: the model tinted while the hit flash
/// runs down, then drawn; the tint is off after the draw either way.
void creature_draw_hit_flash(Guest& g, uint32_t actor, uint32_t c, uint32_t record) {
  const float t = g.read(c, C::hit_flash_timer);
  if (t > 0.0f) {
    const float colour = kFlashColour.get(g);
    g.write(ModelTint::base, ModelTint::r, colour);
    g.write(ModelTint::base, ModelTint::g, colour);
    g.write(ModelTint::base, ModelTint::b, colour);
    g.write(ModelTint::base, ModelTint::alpha, kFlashAlpha.get(g) * t);
    g.write(ModelTint::base, ModelTint::mode, kTintColour);
    g.write(c, C::hit_flash_timer, std::max(t - frame_step(g), 0.0f));
  }
  call_guest(g, sym::actor_draw_part, actor, c, record);
  g.write(ModelTint::base, ModelTint::mode, kTintNone);
}
GUEST_ROUTINE(creature_draw_hit_flash);

/// 0x00247280 creature_move_contact: what the last move touched. The hunted
/// takeable object is claimed (state 22); an actor is pushed, unless either
/// side is a type 1005..1008 in its special mode.
void creature_move_contact(Guest& g, uint32_t actor, uint32_t c, guest::Unread) {
  if (g.read(c, C::hit_points) == 0) return;
  const uint32_t touched = g.u32(collision::kHomeResult);
  if (touched == 0) return;
  if (!(g.read(c, C::entry_flags) & kEntryIgnoresGoalObject) && touched == g.read(c, C::steer_object)) {
    const uint32_t desc = g.read(touched, Actor::descriptor);
    if (desc != 0 && g.read(desc, ActorDescriptor::kind) == kTakeableKind) {
      creature_claim_object(g, actor, c, touched);
      call_guest(g, sym::actor_set_state, actor, c, creature_states::kTake);
    }
  }
  if (g.read(touched, Actor::kind) != kRecordActor) return;
  if (special_mode_on(g, actor) || special_mode_on(g, touched)) return;
  call_guest(g, sym::actor_resize_effect_push, actor, touched);
}
GUEST_ROUTINE(creature_move_contact);

/// 0x002473CC creature_cb_empty: met by a model object; nothing happens.
void creature_cb_empty(Guest&) {}
GUEST_ROUTINE(creature_cb_empty);

/// 0x002473D4 creature_transform: world matrix = roll x pitch, then the
/// tilt (x) heading (x) base rotation, scaled and placed, rows 1 and 2
/// exchanged. A creature that strayed beyond 20000 is pulled back for good.
void creature_transform(Guest& g, uint32_t actor, uint32_t c) {
  GuestFrame frame(g, 64 + 64 + 3 * 16);
  const uint32_t r = frame.addr(), qm = frame.addr(64), qh = frame.addr(128), t = frame.addr(144), q = frame.addr(160);
  call_guest(g, sym::mtx_rotation_z, r, g.read(c, creature::body_roll));
  call_guest(g, sym::mtx_postrotate_x, r, g.read(c, creature::body_pitch));
  const float h = g.read(actor, Actor::heading) * kHalfHeading.get(g);
  const float s = call_guest<float>(g, sym::sinf, h);
  collision::kQuatSineScratch.set(g, s);
  math::write_vec3(g, qh, {0.0f, s, 0.0f});
  g.write_f32(qh + 12, call_guest<float>(g, sym::cosf, h));
  // quat_mul(out, a, b) forms b (x) a.
  call_guest(g, sym::quat_mul, t, actor + Actor::base_quat.off, qh);
  call_guest(g, sym::quat_mul, q, t, actor + Actor::tilt.off);
  call_guest(g, sym::quat_to_mtx, q, qm);
  const uint32_t m = actor + Actor::world_matrix.off;
  call_guest(g, sym::mtx_mul_affine, m, r, qm);
  call_guest(g, sym::mtx_prescale, m, g.read(actor, Actor::scale[0]), g.read(actor, Actor::scale[1]),
             g.read(actor, Actor::scale[2]));
  call_guest(g, sym::vec3_clamp_length, actor + Actor::position.off, kFarthest);
  call_guest(g, sym::mtx_add_translation, m, g.read(actor, Actor::position[0]), g.read(actor, Actor::position[1]),
             g.read(actor, Actor::position[2]));
  call_guest(g, sym::mtx_swap_rows_yz, m);
}
GUEST_ROUTINE(creature_transform);

/// 0x00247930 creature_wake_claimed: the claimed object enters its state 1.
void creature_wake_claimed(Guest& g, guest::Unread, uint32_t c) {
  // deviation: the console runs the state change on the controller at guest 0x168 when nothing is claimed.
  const uint32_t object = g.read(c, creature::claimed);
  if (object != 0) call_guest(g, sym::actor_set_state, object, object + Actor::controller, 1);
}
GUEST_ROUTINE(creature_wake_claimed);

/// 0x002486F4 creature_draw_fade: drawn fading out over the time in state.
void creature_draw_fade(Guest& g, uint32_t actor, uint32_t c, uint32_t record) {
  const float alpha = std::max(kFadeStart.get(g) - g.read(c, C::state_time) * kFadeRate.get(g), 0.0f);
  g.write(ModelTint::base, ModelTint::mode, kTintFade);
  g.write(ModelTint::base, ModelTint::alpha, alpha);
  call_guest(g, sym::actor_draw_part, actor, c, record);
}
GUEST_ROUTINE(creature_draw_fade);

/// 0x00248BB4 creature_flyer_touch: a drifting flyer (mode 1, state 4) that
/// touched something bites (state 7).
void creature_flyer_touch(Guest& g, uint32_t actor, uint32_t c) {
  if (call_guest<int32_t>(g, sym::actor_user_byte3_get, guest::unread, c) == 1 && g.u32(collision::kHomeResult) != 0 &&
      g.read(c, C::state) == creature_states::kRoam)
    call_guest(g, sym::actor_set_state, actor, c, creature_states::kBite);
}
GUEST_ROUTINE(creature_flyer_touch);

}  // namespace game::actor
