// The services the game drives its Views with: camera and camera mode,
// projection and visibility, flash, shake and area jitter; guest 0x0025F124
// .. 0x00260318.
#include "game/collision/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/collision/mesh.h"
#include "game/records/game_state.h"
#include "game/records/kernel/display_list.h"
#include "game/records/math/vector.h"
#include "game/records/player/player.h"
#include "game/records/screen/shake_source.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/screen/view_camera.h"
#include "game/screen/view_env.h"
#include "game/world/sym.h"
#include "lib/guest/abi.h"
#include "lib/guest/numeric.h"

namespace game::screen {

using guest::call_guest;
using guest::Guest;

namespace {

namespace vd = view_data;

constexpr uint32_t kWorld = world::World::base;
constexpr uint32_t kAreaCameraJitter = 0x10000;  // AreaRecord::area_flags

bool cutscene_in_window(Guest& g) { return call_guest<int32_t>(g, sym::cutscene_in_window) != 0; }

}  // namespace

uint32_t view_owner(Guest& g, uint32_t v) {
  for (uint32_t p = kernel::state::first_player_in_play.get(g); p != 0; p = g.read(p, game::player::Player::list_next))
    if (g.read(p, player::Player::view) == v) return p;
  return 0;
}

void view_floor_step(Guest& g, uint32_t v, Global<float> factor, Global<float> limit) {
  if (cutscene_in_window(g))
    g.write(v, View::floor_surface, call_guest<uint32_t>(g, sym::region_query, kWorld, v + View::pivot));
  g.write(v, View::area_mask, vd::default_area_mask.get(g));
  const uint32_t floor = g.read(v, View::floor_surface);
  if (floor == 0 || cutscene_in_window(g)) return;
  const float ground =
      call_guest<float>(g, sym::surface_height, floor, g.read(v, View::pivot_x), g.read(v, View::pivot_z));
  const float d = factor.get(g) * ((g.read(v, View::pivot_y) + g.read(v, View::eye_height)) - ground);
  const uint32_t owner = view_owner(g, v);
  if (d < limit.get(g) && (owner == 0 || g.read(owner, player::Player::zoom_mode) == 0))
    g.write(v, View::area_mask, g.read(floor, collision::CollisionTriangle::visibility));
}

/// 0x0025F124 view_set_camera: a0 View, then the 16 words of the camera
/// block in field order (a1..a3 and 13 on the stack), stored as they come;
/// then the floor and area-mask step. Reads its own argument slots.
void view_set_camera(uint8_t* rdram, recomp_context* ctx) {
  Guest g(rdram, ctx);
  const uint32_t v = guest::abi::read_slot(g, 0);
  for (int i = 0; i < 16; i++)
    g.write_u32(v + View::camera + 4u * static_cast<uint32_t>(i), guest::abi::read_slot(g, i + 1));
  view_floor_step(g, v, vd::floor_factor_set, vd::floor_limit_set);
}
GUEST_HOOK(view_set_camera);

/// 0x0025F2D8 view_set_camera_mode: a0 View, a1 mode (kept as s16). The
/// mode's enter handler, when it has one, runs with the View.
void view_set_camera_mode(Guest& g, uint32_t v, int32_t mode) {
  g.write(v, View::camera_mode, static_cast<int16_t>(mode));
  g.write(v, View::camera_mode_state, 0);
  const int32_t row = g.read(v, View::camera_mode);
  const uint32_t handler =
      g.read(CameraModeEntry::table + static_cast<uint32_t>(row) * CameraModeEntry::size, CameraModeEntry::enter);
  if (handler != 0) call_guest(g, handler, v);
}
GUEST_ROUTINE(view_set_camera_mode);

/// 0x0025F318 view_camera_defaults: a0 View; the lens wobble's settings.
void view_camera_defaults(Guest& g, uint32_t v) {
  g.write(v, View::wobble_amp_x, vd::wobble_amp_x.get(g));
  g.write(v, View::wobble_amp_y, vd::wobble_amp_y.get(g));
  g.write(v, View::wobble_phase_x, 0.0f);
  g.write(v, View::wobble_phase_y, 0.0f);
  g.write(v, View::wobble_speed_x, vd::wobble_speed_x.get(g));
  g.write(v, View::wobble_speed_y, vd::wobble_speed_y.get(g));
}
GUEST_ROUTINE(view_camera_defaults);

/// 0x0025F354 view_flash_draw: a0 View. Steps the flash and, while one
/// runs, covers the viewport with its colour and current alpha.
void view_flash_draw(Guest& g, uint32_t v) {
  call_guest(g, sym::view_flash_step, v);
  if (g.read(v, View::flash_phase) != 0) view_rect_fill(g, v, v + View::flash_colour);
}
GUEST_ROUTINE(view_flash_draw);

/// 0x0025F3D0 view_flash_start: a0 View, a1 peak alpha, a2 red, a3 green,
/// then blue, rise, hold and decay frames on the stack (low bytes). A
/// running flash starts over.
void view_flash_start(Guest& g, uint32_t v, uint32_t peak, uint32_t r, uint32_t gr, uint32_t b, uint32_t rise,
                      uint32_t hold, uint32_t decay) {
  g.write(v, View::flash_peak, static_cast<uint8_t>(peak));
  g.write(v, View::flash_red, static_cast<uint8_t>(r));
  g.write(v, View::flash_green, static_cast<uint8_t>(gr));
  g.write(v, View::flash_blue, static_cast<uint8_t>(b));
  g.write(v, View::flash_rise, static_cast<uint8_t>(rise));
  g.write(v, View::flash_hold, static_cast<uint8_t>(hold));
  g.write(v, View::flash_decay, static_cast<uint8_t>(decay));
  g.write(v, View::flash_alpha, 0);
  g.write(v, View::flash_time, 0.0f);
  g.write(v, View::flash_phase, 1);
}
GUEST_ROUTINE(view_flash_start);

/// 0x0025F438 view_project_point: a0 View, a1 world point, a2 and a3 the
/// screen x and y out. Screen y grows downwards.
void view_project_point(Guest& g, uint32_t v, uint32_t point, uint32_t sx, uint32_t sy) {
  guest::GuestFrame frame(g, math::Vec3::size);
  call_guest(g, sym::mtx_project_point, v + View::view_proj, point, frame.addr());
  const math::Vec3Value p = math::read_vec3(g, frame.addr());
  const float c = vd::project_half.get(g);
  const float w = g.read(v, View::vp_width), h = g.read(v, View::vp_height);
  g.write_f32(sx, (w * c + (p.x * c) * w) + g.read(v, View::vp_x));
  g.write_f32(sy, (h * c - h * (p.y * c)) + g.read(v, View::vp_y));
}
GUEST_ROUTINE(view_project_point);

/// 0x0025F510 view_shake_start: a0 View, a1..a3 the strengths along x, y,
/// z, then radius, channel mode and the origin by value on the stack. Level,
/// amplitude and phase carry on from where they are.
void view_shake_start(Guest& g, uint32_t v, float sx, float sy, float sz, float radius, int32_t mode, float ox,
                      float oy, float oz) {
  shake_source_fill(g, v + View::shake, {sx, sy, sz}, radius, mode, {ox, oy, oz}, vd::shake_start_scale.get(g));
}
GUEST_ROUTINE(view_shake_start);

/// 0x0025F590 view_point_visible: a0 View, a1..a3 the point; non-zero
/// inside all six culling planes.
int32_t view_point_visible(Guest& g, uint32_t v, float x, float y, float z) {
  guest::GuestFrame frame(g, math::Vec3::size);
  math::write_vec3(g, frame.addr(), {x, y, z});
  return call_guest<int32_t>(g, sym::point_in_frustum, v + View::frustum_planes, frame.addr());
}
GUEST_ROUTINE(view_point_visible);

/// 0x0025F5BC view_emit_projection: a0 View. The first HUD projection
/// (whatever the parity) and its perspective normalisation.
void view_emit_projection(Guest& g, uint32_t v) {
  kernel::dl_append(g, gbi::mtx(v + View::hud_proj_fixed, gbi::kMtxLoad | gbi::kMtxProjection));
  kernel::dl_append(g, gbi::persp_norm(g.read(v, View::hud_persp_norm)));
}
GUEST_ROUTINE(view_emit_projection);

/// 0x0025F604 view_emit_ortho_projection (view_emit_2d_projection): a0 View.
void view_emit_ortho_projection(Guest& g, uint32_t v) {
  kernel::dl_append(g, gbi::mtx(v + View::ortho_fixed, gbi::kMtxLoad | gbi::kMtxProjection));
}
GUEST_ROUTINE(view_emit_ortho_projection);

/// 0x00260030 shake_channel_clear: a0 ShakeChannel; at rest, mode kept.
void shake_channel_clear(Guest& g, uint32_t c) {
  for (Field<float> f : {ShakeChannel::impulse, ShakeChannel::level, ShakeChannel::amplitude, ShakeChannel::phase})
    g.write(c, f, 0.0f);
}
GUEST_ROUTINE(shake_channel_clear);

/// 0x00260044 shake_channel_set: a0 ShakeChannel, a1 strength, a2 mode.
void shake_channel_set(Guest& g, uint32_t c, float strength, int32_t mode) {
  g.write(c, ShakeChannel::mode, mode);
  g.write(c, ShakeChannel::impulse, strength * vd::shake_set_scale.get(g));
}
GUEST_ROUTINE(shake_channel_set);

/// 0x0026018C shake_source_step: a0 ShakeSource. Steps all three channels
/// (also those already at rest); 1 when all three are at rest.
int32_t shake_source_step(Guest& g, uint32_t src) {
  int32_t rest = 1;
  for (uint32_t i = 0; i < ShakeSource::kChannelCount; i++)
    if (call_guest<int32_t>(g, sym::shake_channel_step, ShakeSource::channel(src, i)) == 0) rest = 0;
  return rest;
}
GUEST_ROUTINE(shake_source_step);

/// 0x002601E8 view_area_jitter: a0 View, a1 Vec3 out (pitch, height, roll
/// offsets). Over an area the amplitudes move toward its targets (non-zero
/// where the area makes the camera jitter) and the offset is three random
/// draws; without an area the offset is 0 and the amplitudes stay.
void view_area_jitter(Guest& g, uint32_t v, uint32_t out) {
  const uint32_t area = call_guest<uint32_t>(g, sym::world_area_record, kWorld, g.read(v, View::floor_surface));
  if (area == 0) {
    math::write_vec3(g, out, {0.0f, 0.0f, 0.0f});
    return;
  }
  float angle_target = 0.0f, height_target = 0.0f;
  if ((g.read(area, collision::AreaRecord::area_flags) & kAreaCameraJitter) != 0) {
    angle_target = vd::jitter_angle_target.get(g);
    height_target = vd::jitter_height_target.get(g);
  }
  const float ja = g.read(v, View::jitter_angle), jh = g.read(v, View::jitter_height);
  g.write(v, View::jitter_angle, ja + vd::jitter_angle_rate.get(g) * (angle_target - ja));
  g.write(v, View::jitter_height, jh + vd::jitter_height_rate.get(g) * (height_target - jh));
  const float angle = g.read(v, View::jitter_angle), height = g.read(v, View::jitter_height);
  const float a = vd::jitter_angle_spread.get(g);
  const float x = call_guest<float>(g, sym::rand_lerp, -(angle * a), angle * a);
  const float y = call_guest<float>(g, sym::rand_lerp, 0.0f, height * vd::jitter_height_spread.get(g));
  const float z = call_guest<float>(g, sym::rand_lerp, -(angle * a), a * angle);
  math::write_vec3(g, out, {x, y, z});
}
GUEST_ROUTINE(view_area_jitter);

/// 0x00260310 view_nop: does nothing; no routine calls it directly.
void view_nop_00260310(Guest& /*g*/) {}
GUEST_ROUTINE(view_nop_00260310);

/// 0x00260318 view_area_mask_update: a0 View; the floor and area-mask step
/// of view_set_camera alone, with factors of its own.
void view_area_mask_update(Guest& g, uint32_t v) { view_floor_step(g, v, vd::floor_factor_mask, vd::floor_limit_mask); }
GUEST_ROUTINE(view_area_mask_update);

}  // namespace game::screen
