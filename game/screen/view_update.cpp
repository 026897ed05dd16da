// The per-view update and the positional shake it applies: guest 0x0025A998
// and 0x0025B77C.
#include <algorithm>

#include "game/collision/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/os/sym.h"
#include "game/records/frontend/video_mode.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/math/matrix.h"
#include "game/records/math/quat.h"
#include "game/records/math/vector.h"
#include "game/records/player/player.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/screen/view_camera.h"
#include "lib/guest/numeric.h"

namespace game::screen {

using guest::call_guest;
using guest::Guest;
using math::QuatValue;
using math::Vec3Value;
namespace ud = view_update_data;

namespace {

constexpr uint32_t kMtx = math::Mtx44::size;
constexpr int kCullAngleReg = 21, kCullFactorReg = 22;  // the port's hook reads and may lower f21

bool in_window(Guest& g) { return call_guest<int32_t>(g, sym::cutscene_in_window) != 0; }
float sin_of(Guest& g, float a) { return call_guest<float>(g, sym::sinf, a); }
float cos_of(Guest& g, float a) { return call_guest<float>(g, sym::cosf, a); }

// The guest scratch of one update: matrices, quaternions and points whose
// addresses the math routines take.
struct Scratch {
  // Slots are laid out as all matrices, then quaternions, then points. With 64-byte matrices,
  // 16-byte quaternions and 12-byte points, vec(3) lies at 512 + 80 + 36 = 628 of 688 bytes. No
  // index is checked against its count, so a new slot needs its count raised as well.
  explicit Scratch(Guest& g) : frame(g, kBytes) {}
  uint32_t mtx(uint32_t i) const { return frame.addr(i * kMtx); }
  uint32_t quat(uint32_t i) const { return frame.addr(kMatrices * kMtx + i * math::Quat::size); }
  uint32_t vec(uint32_t i) const {
    return frame.addr(kMatrices * kMtx + kQuats * math::Quat::size + i * math::Vec3::size);
  }
  static constexpr uint32_t kMatrices = 8, kQuats = 5, kVecs = 8;
  static constexpr uint32_t kBytes = kMatrices * kMtx + kQuats * math::Quat::size + kVecs * math::Vec3::size;
  guest::GuestFrame frame;
};
// kTmpA and kTmpB are reused for one product after another and hold nothing across steps. kL0 has
// to survive from the start of view_update to the view matrix, and kRot from either camera branch
// to cam_to_world.
enum : uint32_t { kL0, kYpr, kEyeLift, kOrient, kTmpA, kTmpB, kRot, kProj };
enum : uint32_t { kQp, kQy, kQr, kQ1, kQ2 };
// kPoints is 3 and takes five slots, which uses up kVecs = 8 exactly; another point must go before
// it and raise kVecs.
enum : uint32_t { kShake, kShakeWorld, kJitter, kPoints };  // kPoints: five in a row

// Mode 1 raises the level until the View is hidden, mode 2 lowers it to 0 with the View shown, and
// both then fall back to mode 0, which changes nothing. With level 3, speed 2 and a step of 1,
// mode 2 gives 1, then -1, which is stored as 0 and ends the fade.
void fade_step(Guest& g, uint32_t v) {
  const float step = kernel::words::frame_step.get(g);
  if (g.read(v, View::fade_mode) == 1) {
    const float level = g.read(v, View::fade_level) + g.read(v, View::fade_speed) * step;
    g.write(v, View::fade_level, level);
    // Written as a negated comparison, so reaching the end exactly finishes the fade, and a NaN
    // level does too.
    if (!(level < ud::fade_out_end.get(g))) {
      g.write(v, View::shown, 0);
      g.write(v, View::fade_level, ud::fade_out_end.get(g));
      g.write(v, View::fade_mode, 0);
    }
  }
  if (g.read(v, View::fade_mode) == 2) {
    const float level = g.read(v, View::fade_level) - g.read(v, View::fade_speed) * step;
    g.write(v, View::fade_level, level);
    // Set on every step rather than at the end, so the picture is already drawn while the level is
    // still falling.
    g.write(v, View::shown, 1);
    if (!(level > 0.0f)) {
      g.write(v, View::fade_level, 0.0f);
      g.write(v, View::fade_mode, 0);
    }
  }
}

// The pitch, heading and roll quaternions at angle factor a.
void angle_quats(Guest& g, const Scratch& s, float p, float heading, float r, float a) {
  // Each quaternion turns about one axis, X, Y and Z in that order, by twice the angle passed to
  // sine and cosine. The factor a therefore has to contain the halving as well as any unit
  // conversion.
  math::write_quat(g, s.quat(kQp), {sin_of(g, p * a), 0.0f, 0.0f, cos_of(g, p * a)});
  math::write_quat(g, s.quat(kQy), {0.0f, sin_of(g, heading * a), 0.0f, cos_of(g, heading * a)});
  math::write_quat(g, s.quat(kQr), {0.0f, 0.0f, sin_of(g, r * a), cos_of(g, r * a)});
}

void lens_step(Guest& g, uint32_t v, uint32_t owner) {
  const bool wobbles = owner != 0 && (g.read(owner, player::Player::state_value) & ud::kWobbleStateBit) != 0 &&
                       g.read(v, View::person_mode) == 0 && !in_window(g);
  // Only the scales are reset here. Phases, amplitudes and speeds keep their values, so a later
  // wobble carries on from them.
  if (!wobbles) {
    g.write(v, View::lens_scale_x, ud::lens_still.get(g));
    g.write(v, View::lens_scale_y, ud::lens_still.get(g));
    return;
  }
  // u is both the centre of the scale and the shift that keeps sine from going below it. If u were
  // 1 and f times the amplitude 0.1, the scale would swing between 1 and 1.2.
  const float u = ud::lens_offset.get(g), f = ud::wobble_amplitude.get(g);
  g.write(v, View::lens_scale_x,
          (sin_of(g, g.read(v, View::wobble_phase_x)) + u) * (f * g.read(v, View::wobble_amp_x)) + u);
  g.write(v, View::lens_scale_y,
          (sin_of(g, g.read(v, View::wobble_phase_y)) + u) * (g.read(v, View::wobble_amp_y) * f) + u);
  const float step = kernel::words::frame_step.get(g);
  g.write(v, View::wobble_phase_x, g.read(v, View::wobble_phase_x) + g.read(v, View::wobble_speed_x) * step);
  g.write(v, View::wobble_phase_y, g.read(v, View::wobble_phase_y) + g.read(v, View::wobble_speed_y) * step);
  // d is the owner's speed brought into 0..u, and it weighs the fast wobble speed against the slow
  // one. With full at 1, d = 0.25 aims at a quarter of the fast value plus three quarters of the
  // slow one.
  float d = g.read(owner, player::Player::speed) * ud::wobble_drive.get(g);
  if (d < 0.0f) d = 0.0f;
  if (d > u) d = u;
  const float amp_rate = ud::wobble_amp_rate.get(g), speed_rate = ud::wobble_speed_rate.get(g);
  // The approach calls get the address of the field, not its value. They run after the scales and
  // phases were computed, so new amplitudes and speeds first count in the next update.
  call_guest(g, sym::approach_smooth, v + View::wobble_amp_x.off, ud::kWobbleRestX, amp_rate);
  call_guest(g, sym::approach_smooth, v + View::wobble_amp_y.off, ud::kWobbleRestY, amp_rate);
  const float full = ud::wobble_full.get(g);
  call_guest(g, sym::approach_smooth, v + View::wobble_speed_x.off,
             d * ud::wobble_x_fast.get(g) + (full - d) * ud::wobble_x_slow.get(g), speed_rate);
  call_guest(g, sym::approach_smooth, v + View::wobble_speed_y.off,
             d * ud::wobble_y_fast.get(g) + (full - d) * ud::wobble_y_slow.get(g), speed_rate);
}

uint8_t look_at_byte(Guest& g, float e) {
  // The cap limits the positive side only, and negative values keep their two's complement byte.
  // With a scale of 128 and a cap of 127, 1.0 would give 0x7F and -1.0 would give 0x80.
  return static_cast<uint8_t>(guest::f32_to_s32(std::min(e * ud::look_at_scale.get(g), ud::look_at_cap.get(g))));
}

// The RSP look-at record from the clamped view matrix.
void write_look_at(Guest& g, uint32_t v, const Scratch& s, uint32_t parity) {
  // The clamp works on a copy, so the View's own matrix keeps its full values for later readers.
  const uint32_t c = s.mtx(kTmpA);
  call_guest(g, sym::mtx_copy, c, v + View::view_mtx);
  call_guest(g, sym::mtx_clamp, c);
  const uint32_t l = v + View::look_ats + parity * 32;
  for (uint32_t i = 0; i < 8; i++) g.write_u8(l + i, 0);
  constexpr uint8_t kLookAtY[8] = {0, 0x80, 0, 0, 0, 0x80, 0, 0};
  for (uint32_t i = 0; i < 8; i++) g.write_u8(l + 16 + i, kLookAtY[i]);
  for (uint32_t k = 0; k < 3; k++) {
    // The directions are columns of the matrix, not rows: elements 0, 4 and 8 go to the first half
    // of the record, and 1, 5 and 9 to the second.
    g.write_u8(l + 8 + k, look_at_byte(g, g.read(c, math::Mtx44::m[4 * k])));
    g.write_u8(l + 24 + k, look_at_byte(g, g.read(c, math::Mtx44::m[4 * k + 1])));
  }
}

void culling_pyramid(Guest& g, uint32_t v, const Scratch& s) {
  const float fovy = g.read(v, View::fovy);
  float c = fovy * g.read(v, View::aspect);
  const float k = ud::cull_factor.get(g);
  // The hook takes its arguments in registers, so both are loaded before the call. Only the angle
  // is read back; k stays the local value whatever the hook leaves in f22.
  g.set_fpr_f32(kCullAngleReg, c);
  g.set_fpr_f32(kCullFactorReg, k);
  call_guest(g, sym::widen_view_cull_hook);
  c = g.fpr_f32(kCullAngleReg);
  const float h = c * k, vert = fovy * k, far = g.read(v, View::far_dist);
  // rr is the distance to the far plane measured along the pyramid's side, so x comes out as far *
  // tan(h). The height uses rr too, which makes it taller than far * tan(vert): with far 100, h 60
  // degrees and vert 45 degrees, rr is 200, x about 173 and y 200.
  const float rr = far / cos_of(g, h);
  const float x = rr * sin_of(g, h);
  const float y = (rr / cos_of(g, vert)) * sin_of(g, vert);
  // Camera space looks down negative Z with the apex at the origin.
  const Vec3Value points[5] = {{0.0f, 0.0f, 0.0f}, {x, y, -far}, {-x, y, -far}, {x, -y, -far}, {-x, -y, -far}};
  for (uint32_t i = 0; i < 5; i++) math::write_vec3(g, s.vec(kPoints + i), points[i]);
  const uint32_t apex = v + View::frustum_apex, corners = v + View::frustum_corners;
  // Five points are written from the apex on, so frustum_corners must directly follow frustum_apex
  // in the View; the plane builder and the bounds below rely on that.
  call_guest(g, sym::mtx_transform_points, v + View::cam_to_world, s.vec(kPoints), apex, 5u);
  call_guest(g, sym::frustum_planes_build, v + View::frustum_planes, apex, corners, corners + 12, corners + 24,
             corners + 36);
  call_guest(g, sym::bounds_xz_of_points, v + View::frustum_bounds_xz, 5, apex);
  const Vec3Value a = math::read_vec3(g, apex);
  const uint32_t reach = v + View::reach_bounds_xz;
  // A square around the apex, stored as least X, least Z, greatest X, greatest Z. It ignores the
  // heading: an apex at X 10, Z 20 with rr 200 gives -190, -180, 210, 220.
  g.write_f32(reach, a.x - rr);
  g.write_f32(reach + 4, a.z - rr);
  g.write_f32(reach + 8, a.x + rr);
  g.write_f32(reach + 12, a.z + rr);
}

// The HUD perspective and the orthographic projection over the viewport.
void layout_projections(Guest& g, uint32_t v, const Scratch& s, uint32_t parity) {
  const float one = ud::one.get(g);
  // The division is between integers, so a 320 by 240 screen gives an aspect of 1, not 1.33.
  const int32_t aspect =
      guest::div_s32(game::frontend::video::screen_width.get(g), game::frontend::video::screen_height.get(g));
  // This overwrites kProj, kTmpA and kTmpB, so it may run only after view_update has finished with
  // its own projection.
  call_guest(g, sym::mtxf_perspective, s.mtx(kProj), v + View::hud_persp_norm.off, ud::kHudFov,
             static_cast<float>(aspect), ud::near_plane.get(g), ud::hud_far.get(g), one);
  call_guest(g, sym::mtx_scaling, s.mtx(kTmpA), one, ud::odd_axis_scale.get(g), one);
  call_guest(g, sym::mtx_mul, s.mtx(kTmpB), s.mtx(kProj), s.mtx(kTmpA));
  call_guest(g, sym::mtx_clamp, s.mtx(kTmpB));
  call_guest(g, sym::mtx_to_fixed, s.mtx(kTmpB), v + View::hud_proj_fixed + parity * math::MtxFixed::size);
  call_guest(g, sym::mtx_fixed_ortho, v + View::ortho_fixed, 0.0f, g.read(v, View::vp_width), 0.0f,
             g.read(v, View::vp_height), 0.0f, ud::ortho_far.get(g), ud::ortho_scale.get(g));
}

}  // namespace

/// 0x0025A998 shake_source_apply: a0 ShakeSource, a1..a3 the point, then
/// the offset Vec3 on the stack. Inside the radius each channel adds its
/// value eased by the distance; outside it nothing, and no random draw.
void shake_source_apply(Guest& g, uint32_t src, float px, float py, float pz, uint32_t offset) {
  const Vec3Value o = math::read_vec3(g, src + ShakeSource::origin);
  const float dx = px - o.x, dy = py - o.y, dz = pz - o.z;
  const float dist = call_guest<float>(g, sym::sqrtf, (dy * dy + dx * dx) + dz * dz);
  const float radius = g.read(src, ShakeSource::radius);
  // A point exactly at the radius is already outside. A zero radius also returns here, before it
  // could become a divisor below.
  if (!(dist < radius)) return;
  // The ease argument is largest at the source and falls linearly with distance: with a base of 1,
  // a point at 25 of 100 passes 0.75.
  const float w = call_guest<float>(g, sym::ease_cosine, ud::shake_ease_base.get(g) - dist / radius);
  for (uint32_t i = 0; i < ShakeSource::kChannelCount; i++) {
    const uint32_t c = ShakeSource::channel(src, i);
    const float amp = g.read(c, ShakeChannel::amplitude);
    float value = 0.0f;
    switch (g.read(c, ShakeChannel::mode)) {
      // This draws a random number even when the amplitude is 0, so skipping silent channels would
      // shift the sequence for later draws.
      case 0: value = call_guest<float>(g, sym::rand_lerp, -amp, amp); break;
      case 1: value = sin_of(g, g.read(c, ShakeChannel::phase) * ud::shake_sine_factor[i].get(g)) * amp; break;
      default: break;
    }
    // Channel i adds to component i and never clears it. Several sources can thus sum into one
    // offset, which the caller has to zero first.
    g.write_f32(offset + 4 * i, g.f32(offset + 4 * i) + value * w);
  }
}
GUEST_ROUTINE(shake_source_apply);

/// 0x0025B77C view_update: a0 View. Once per frame for every View: the fade,
/// the camera handler, the camera matrices with jitter, shakes and the lens
/// wobble, the projections and look-at in this frame's halves, the culling
/// pyramid, the layout projections while the layout settles, the View's
/// plane layers, backdrop matrix and menus, and its area mask.
void view_update(Guest& g, uint32_t v) {
  const uint32_t owner = view_owner(g, v);
  call_guest(g, sym::area_music_update, v);
  if (call_guest<int32_t>(g, sym::cutscene_playing) != 0) {
    // The latch is shared by all Views, so the first View updated after a cutscene ends starts the
    // root View's fade-in. It is cleared even if a transition or fade blocks that, so the fade is
    // dropped, not postponed.
    cutscene_latch.set(g, 1);
  } else if (cutscene_latch.get(g) != 0) {
    cutscene_latch.set(g, 0);
    if (g.read(world::World::base, world::World::transition_state) == 0 &&
        g.read(kernel::GameState::base, kernel::GameState::fade_state) == 0) {
      g.write(kRootView, View::shown, 0);
      g.write(kRootView, View::fade_level, ud::cutscene_fade_level.get(g));
      g.write(kRootView, View::fade_mode, 2);
      g.write(kRootView, View::fade_speed, ud::cutscene_fade_speed.get(g));
    }
  }
  call_guest(g, sym::area_music_update, v);
  fade_step(g, v);
  if (!in_window(g)) {
    const int32_t mode = g.read(v, View::camera_mode);
    // The handler runs before the camera fields are read below, so what it changes shows in the
    // same frame. A mode without a handler is skipped.
    const uint32_t handler = g.read(CameraModeEntry::table + static_cast<uint32_t>(mode) * CameraModeEntry::size,
                                    CameraModeEntry::per_frame);
    if (handler != 0) call_guest(g, handler, v);
  }

  Scratch s(g);
  const float k = ud::look_at_length.get(g);
  call_guest(g, sym::mtxf_look_at, s.mtx(kL0), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, k, 0.0f, k, 0.0f);
  call_guest(g, sym::cutscene_camera_apply, v);

  // Jitter and shake go into these local copies, leaving the stored pitch, roll and pivot alone;
  // otherwise they would build up from frame to frame.
  float p = g.read(v, View::pitch), r = g.read(v, View::roll);
  const float hd = g.read(v, View::heading), ho = g.read(v, View::heading_offset);
  Vec3Value pos = math::read_vec3(g, v + View::pivot);
  const float e = g.read(v, View::eye_height), fb = g.read(v, View::fov_blend), ft = g.read(v, View::fov_target);
  const uint32_t q = v + View::orientation;
  if (!in_window(g)) {
    call_guest(g, sym::view_area_jitter, v, s.vec(kJitter));
    const Vec3Value j = math::read_vec3(g, s.vec(kJitter));
    p = p + j.x;
    pos.y = pos.y + j.y;
    r = r + j.z;
    angle_quats(g, s, p, hd + ho, r, ud::angle_factor.get(g));
    call_guest(g, sym::quat_mul, s.quat(kQ1), s.quat(kQp), s.quat(kQy));
    // The level quaternion leaves out roll, and the next line adds it. Orient_mtx is built from
    // the level one further down, so the order and the split both matter.
    call_guest(g, sym::quat_mul, v + View::eye_quat_level, s.quat(kQ1), q);
    call_guest(g, sym::quat_mul, v + View::eye_quat, s.quat(kQr), v + View::eye_quat_level);
    call_guest(g, sym::quat_mul, s.quat(kQ2), s.quat(kQr), s.quat(kQ1));
    call_guest(g, sym::quat_to_mtx, s.quat(kQ2), s.mtx(kYpr));
    call_guest(g, sym::mtx_translation, s.mtx(kEyeLift), 0.0f, e, 0.0f);
    call_guest(g, sym::quat_to_mtx, q, s.mtx(kOrient));

    math::write_vec3(g, s.vec(kShake), {0.0f, 0.0f, 0.0f});
    const uint32_t own = v + View::shake;
    const Vec3Value o = math::read_vec3(g, own + ShakeSource::origin);
    // The View's own source is measured from its own origin, so the distance is 0 and it acts at
    // full strength whenever its radius is positive.
    shake_source_apply(g, own, o.x, o.y, o.z, s.vec(kShake));
    for (uint32_t i = 0; i < ShakeSource::kChannelCount; i++)
      call_guest(g, sym::shake_channel_step, ShakeSource::channel(own, i));
    if (v != kRootView) {
      const Vec3Value pivot = math::read_vec3(g, v + View::pivot);
      // Sources on the shared list are applied here but not advanced, since each non-root View
      // walks the same list.
      for (uint32_t src = g.u32(Screen::base + Screen::active_shakes); src != 0;
           src = g.read(src, ShakeSource::link_next))
        shake_source_apply(g, src, pivot.x, pivot.y, pivot.z, s.vec(kShake));
    }
    // This product has no eye lift in it, so it only turns the shake from camera axes to world
    // axes. With the lift included, the eye height would be added to the offset.
    call_guest(g, sym::mtx_mul_affine, s.mtx(kTmpA), s.mtx(kYpr), s.mtx(kOrient));
    call_guest(g, sym::mtx_transform_point, s.mtx(kTmpA), s.vec(kShake), s.vec(kShakeWorld));
    const Vec3Value d = math::read_vec3(g, s.vec(kShakeWorld));
    pos = {pos.x + d.x, pos.y + d.y, pos.z + d.z};
    // The lift sits between the view angles and the orientation. The eye thus rises along the
    // orientation's up axis, and pitching or rolling the view does not swing it.
    call_guest(g, sym::mtx_mul_affine, s.mtx(kTmpB), s.mtx(kYpr), s.mtx(kEyeLift));
    call_guest(g, sym::mtx_mul_affine, s.mtx(kRot), s.mtx(kTmpB), s.mtx(kOrient));
  } else {
    angle_quats(g, s, p, hd + ho, r, ud::angle_factor_window.get(g));
    call_guest(g, sym::quat_mul, v + View::eye_quat_level, s.quat(kQp), s.quat(kQy));
    call_guest(g, sym::quat_mul, v + View::eye_quat, s.quat(kQr), v + View::eye_quat_level);
    call_guest(g, sym::quat_to_mtx, v + View::eye_quat_level, s.mtx(kRot));
  }

  call_guest(g, sym::mtx_translation, s.mtx(kTmpA), pos.x, pos.y, pos.z);
  call_guest(g, sym::mtx_mul_affine, v + View::cam_to_world, s.mtx(kRot), s.mtx(kTmpA));
  math::write_vec3(g, v + View::eye, {pos.x, pos.y + e, pos.z});
  g.write(v, View::eye_pitch, p);
  g.write(v, View::eye_heading, hd);
  g.write(v, View::eye_roll, r);
  call_guest(g, sym::mtx_inverse_affine, v + View::world_to_cam, v + View::cam_to_world);
  // kL0 looks along positive Z while camera space looks along negative Z; the turn about Y brings
  // the two together before the inverse is taken.
  call_guest(g, sym::mtx_rotation_y, s.mtx(kTmpA), ud::kHalfTurn);
  call_guest(g, sym::mtx_mul_affine, s.mtx(kTmpB), s.mtx(kTmpA), v + View::cam_to_world);
  call_guest(g, sym::mtx_inverse_affine, s.mtx(kTmpA), s.mtx(kTmpB));
  call_guest(g, sym::mtx_mul_affine, v + View::view_mtx, s.mtx(kTmpA), s.mtx(kL0));

  lens_step(g, v, owner);

  const float base = g.read(v, View::base_fov);
  // Outside a cutscene, fov_blend slides from the base to the target: base 60, target 20 and blend
  // 0.25 give 50.
  const float fov = call_guest<int32_t>(g, sym::cutscene_playing) == 0
                        ? (ft - base) * fb + base
                        : call_guest<float>(g, sym::cutscene_eval_float_track);
  if (in_window(g)) {
    const int32_t n = guest::f32_to_s32(call_guest<float>(g, sym::cutscene_view_scale));
    // A result that truncates to 0 or less keeps the current far distance; a positive one stays in
    // the View after this frame.
    if (n > 0) g.write(v, View::far_dist, static_cast<float>(n));
  }
  const float fa = ud::fov_angle_factor.get(g);
  const float t = sin_of(g, fa * fov) / cos_of(g, fa * fov);
  const float a = ud::tangent_scale.get(g) * t;
  const float ar = g.read(v, View::vp_width) / g.read(v, View::vp_height);
  // The angle sets the horizontal extent, and the vertical one follows from the viewport's shape.
  // With a = 1, a 4:3 viewport and lens scales of 1, y is 0.75, root is 0.8, the half angle is
  // about 36.9 degrees and the aspect is 1.33. A larger lens scale narrows its axis.
  const float y = (a / ar) / g.read(v, View::lens_scale_y);
  const float x = a / g.read(v, View::lens_scale_x);
  const float one = ud::one.get(g);
  const float root = call_guest<float>(g, sym::sqrtf, one / (y * y + one));
  g.write(v, View::fovy, call_guest<float>(g, sym::acos_lookup, root) * ud::fovy_factor.get(g));
  g.write(v, View::aspect, x / y);

  const uint32_t parity = kernel::words::frame_parity.get(g);
  call_guest(g, sym::mtxf_perspective, s.mtx(kProj), v + View::persp_norm.off, g.read(v, View::fovy),
             g.read(v, View::aspect), ud::near_plane.get(g), g.read(v, View::far_dist),
             one - fb * ud::blend_scale_loss.get(g));
  call_guest(g, sym::mtx_scaling, s.mtx(kTmpA), ud::odd_axis_scale.get(g), one, one);
  call_guest(g, sym::mtx_mul, s.mtx(kTmpB), v + View::view_mtx, s.mtx(kProj));
  call_guest(g, sym::mtx_mul, v + View::view_proj, s.mtx(kTmpB), s.mtx(kTmpA));
  call_guest(g, sym::mtx_clamp, v + View::view_proj);
  // Clamping comes first because fixed point covers a much smaller range than float. Parity
  // selects the half to write, leaving the other frame's matrix untouched.
  call_guest(g, sym::mtx_to_fixed, v + View::view_proj, v + View::view_proj_fixed + parity * math::MtxFixed::size);
  write_look_at(g, v, s, parity);

  // Needs this frame's cam_to_world, far_dist, fovy and aspect, so it cannot move above them.
  culling_pyramid(g, v, s);

  call_guest(g, sym::quat_to_mtx, v + View::eye_quat_level, v + View::orient_mtx);
  call_guest(g, sym::mtx_rotation_y, v + View::heading_mtx, g.read(v, View::eye_heading));
  g.write(v, View::screen_scale_x, ud::screen_scale_x.get(g) * g.read(v, View::vp_width));
  g.write(v, View::screen_scale_y, ud::screen_scale_y.get(g) * g.read(v, View::vp_height));
  // The HUD matrix has one half per parity, so a single pass would fill only one; screen_init
  // starts the countdown at 2.
  if (g.read(Screen::base, Screen::layout_countdown) != 0) layout_projections(g, v, s, parity);

  call_guest(g, sym::sortdraw_view_update, v + View::sorted_items, v);
  call_guest(g, sym::backdrop_update, v + View::backdrop_mtx, v + View::eye);
  call_guest(g, sym::menus_update, v + View::menus);
  view_floor_step(g, v, ud::floor_factor, ud::floor_limit);
}
GUEST_ROUTINE(view_update);

}  // namespace game::screen
