// The cut-scene camera: a View's camera from the shot curves, authored in
// level coordinates or as a rig carried by an object or the first player,
// and the field of view and far distance of the playing sequence. Guest
// 0x0028D21C, 0x0028DDA0, 0x0028E6B0, 0x0028E778 and 0x0028ED18.
#include "game/frontend/cutscene.h"
#include "game/frontend/cutscene_calls.h"
#include "game/frontend/sym.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/game_state.h"
#include "game/records/math/vector.h"

namespace game::frontend {

namespace {

using guest::call_guest;
using game::screen::View;
using S = CutsceneSequence;

constexpr uint32_t kMtxBytes = 64;

struct Smoothstep {
  Global<float> fallback, c1, c2;
};
constexpr Smoothstep kFloatTrack{data::fov_default, data::fov_c1, data::fov_c2};
constexpr Smoothstep kFovAt{data::fov_at_default, data::fov_at_c1, data::fov_at_c2};

// The field-of-view track at time: the first and last values beyond its
// ends, a smoothstep of c1 and c2 between keys, the fallback without keys.
float fov_track_at(Guest& g, float time, const Smoothstep& k) {
  const uint32_t track = cutscene_fov_track(g);
  const int32_t n = static_cast<int32_t>(calls::record_count(g, track));
  if (n <= 0) return k.fallback.get(g);
  const uint32_t keys = array_records(g, track);
  auto key = [&](int32_t i) { return keys + static_cast<uint32_t>(i) * CutsceneFovKey::size; };
  auto t_of = [&](int32_t i) { return g.read(key(i), CutsceneFovKey::time); };
  auto v_of = [&](int32_t i) { return g.read(key(i), CutsceneFovKey::value); };
  if (time <= t_of(0)) return v_of(0);
  if (time >= t_of(n - 1)) return v_of(n - 1);
  int32_t i = 1;
  while (i < n - 1 && t_of(i) < time) i++;
  const float t0 = t_of(i - 1);
  const float a = (time - t0) / (t_of(i) - t0);
  const float h = k.c1.get(g) * (a * a) - 2.0f * (a * a * a);
  return h * v_of(i) + (k.c2.get(g) - h) * v_of(i - 1);
}

// The rig carried by an Actor: t += its position, d turned by its heading
// plus offset, p = t - d.
void carry(Guest& g, uint32_t actor, float offset, uint32_t p, uint32_t t, uint32_t d, uint32_t scratch) {
  const uint32_t mtx = scratch, turned = scratch + kMtxBytes;
  calls::vec3_add(g, t, t, actor + actor::Actor::position.off);
  const float angle = g.read(actor, actor::Actor::heading) + offset;
  call_guest(g, sym::mtx_identity, mtx);
  call_guest(g, sym::mtx_rotation_rph, mtx, 0.0f, angle, 0.0f);
  call_guest(g, sym::mtx_transform_point, mtx, d, turned);
  math::write_vec3(g, d, math::read_vec3(g, turned));
  calls::vec3_sub(g, p, t, d);
}

}  // namespace

/// 0x0028D21C cutscene_camera_apply: a0 View. While playing the View is
/// remembered; inside the camera window its heading, pitch and position
/// follow the shot curves.
void cutscene_camera_apply(Guest& g, uint32_t view) {
  const uint32_t s = sequence(g);
  if (g.read(s, S::playing) == 0) return;
  g.write(s, S::camera_view, view);
  const float time = g.read(s, S::time);
  if (time < g.read(s, S::window_start) || time > g.read(s, S::window_end)) return;

  guest::GuestFrame f(g, 3 * math::Vec3::size + kMtxBytes + math::Vec3::size);
  const uint32_t p = f.addr(0), t = f.addr(12), d = f.addr(24), scratch = f.addr(36);
  cutscene_eval_position(g, p, time);
  cutscene_eval_target(g, t, time);
  const float scale = data::point_scale.get(g);
  calls::vec3_scale(g, p, p, scale);
  calls::vec3_scale(g, t, t, scale);
  g.write(view, View::heading, 0.0f);
  calls::vec3_sub(g, d, t, p);

  const uint32_t flags = g.read(s, S::flags);
  const uint32_t ref = g.read(s, S::ref_object);
  if ((flags & kCutsceneRelativeToObject) != 0 && ref != 0)
    carry(g, ref, data::object_heading_offset.get(g), p, t, d, scratch);
  // The player's Actor heads its record.
  if ((flags & kCutsceneRelativeToPlayer) != 0)
    carry(g, kernel::state::first_player_in_play.get(g), data::player_heading_offset.get(g), p, t, d, scratch);

  g.write(view, View::heading, g.read(view, View::heading) + calls::vec3_yaw(g, d));
  g.write(view, View::pitch, -calls::vec3_pitch(g, d));
  math::write_vec3(g, view + View::pivot, math::read_vec3(g, p));
}
GUEST_ROUTINE(cutscene_camera_apply);

/// 0x0028DDA0 cutscene_eval_float_track: the field of view at the
/// sequence's time; the data image's default while nothing plays.
float cutscene_eval_float_track(Guest& g) {
  const uint32_t s = sequence(g);
  if (g.read(s, S::playing) == 0) return data::fov_default.get(g);
  return fov_track_at(g, g.read(s, S::time), kFloatTrack);
}
GUEST_ROUTINE(cutscene_eval_float_track);

/// 0x0028E6B0 cutscene_follows_player: 1 inside the camera window of a
/// sequence carried by the first player.
int32_t cutscene_follows_player(Guest& g) {
  return cutscene_in_window(g) != 0 && (g.read(sequence(g), S::flags) & kCutsceneRelativeToPlayer) != 0 ? 1 : 0;
}
GUEST_ROUTINE(cutscene_follows_player);

/// 0x0028E778 cutscene_far_distance (also cutscene_view_scale): the row's
/// far distance times the data image's factor.
float cutscene_far_distance(Guest& g) { return g.read(sequence(g), S::far_distance) * data::far_factor.get(g); }
GUEST_ROUTINE(cutscene_far_distance);

/// 0x0028ED18 cutscene_fov_at: f12 time; the field of view of the loaded
/// sequence at that time.
float cutscene_fov_at(Guest& g, float time) { return fov_track_at(g, time, kFovAt); }
GUEST_ROUTINE(cutscene_fov_at);

}  // namespace game::frontend
