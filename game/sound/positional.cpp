// Positional sound (0x00270918, 0x00272AC4, 0x00272CD0): the pan from
// direction, the audible gain of a new sound, the distance law with its
// three curves and the hearing range taken from a voice's nearest View.
#include <cmath>

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/collision/mesh.h"
#include "game/records/game_state.h"
#include "game/records/player/player.h"
#include "game/records/world/world.h"
#include "game/screen/sym.h"
#include "game/sound/effects.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::sound {

using guest::call_guest;
using game::screen::View;
using V = SoundVoice;

namespace {

constexpr auto kPlayStyle = guest::global(behaviour::GameOptions::base, behaviour::GameOptions::play_style);

float squared_distance(Guest& g, uint32_t p, uint32_t q) {
  const float dx = g.f32(p) - g.f32(q), dy = g.f32(p + 4) - g.f32(q + 4), dz = g.f32(p + 8) - g.f32(q + 8);
  return dx * dx + dy * dy + dz * dz;
}

float at_least(float v, float minimum) { return v < minimum ? minimum : v; }

}  // namespace

float distance_law(Guest& g, uint32_t pos, int32_t curve, uint32_t view, const DistanceLaw& law) {
  const float d2 = squared_distance(g, pos, view + View::eye);
  const float r2 = words::hearing_range_sq.get(g);
  const float kb = g.f32(law.kb), kc = g.f32(law.kc);
  const float f = d2 < r2 ? g.f32(law.ka) - d2 / r2 : 0.0f;
  const float q = kb - f;
  switch (curve) {
    case 1: return kc - q * q;
    case 2: return kc - q * q * q;
    // No layer makes another type; they take curve 0's line.
    default: return kb - q;
  }
}

void hearing_range_update(Guest& g, uint32_t voice) {
  using game::player::Player;
  const uint32_t view = call_guest<uint32_t>(g, sym::view_nearest, kScreen, voice + V::position.off);
  const uint32_t pl = call_guest<uint32_t>(g, sym::player_of_view, view);
  float range;
  int32_t mode = pl != 0 ? g.read(pl, Player::zoom_mode) : 0;
  if (kPlayStyle.get(g) == 0 && pl != 0 && (mode == 1 || mode == 2)) {
    const uint32_t floor = g.read(view, View::floor_surface);
    if (floor == 0) return;
    const uint32_t area = call_guest<uint32_t>(g, sym::world_area_record, world::World::base, floor);
    if (area == 0) return;
    range = at_least(g.read(area, collision::AreaRecord::hearing_distance), data::hearing_min_area.get(g));
  } else {
    range = at_least(g.read(view, View::far_dist), data::hearing_min_view.get(g));
  }
  words::hearing_range_sq.set(g, range * range);
}

/// 0x00270918 sound_pan_from_view: a0 a world position, a1 the listener
/// View; the pan 0..127 (64 centre). Its side follows the camera-frame x of
/// (camera - point), its size the sine of the angle off the forward axis.
int32_t sound_pan_from_view(Guest& g, uint32_t pos, uint32_t view) {
  guest::GuestFrame frame(g, 24);
  const uint32_t d = frame.addr(), v = frame.addr(12);
  call_guest(g, sym::vec3_sub, d, view + View::eye, pos);
  const float dx = g.f32(d), dz = g.f32(d + 8);
  if (dx * dx + dz * dz < data::pan_min_horizontal_sq.get(g)) return kPanCentre;
  call_guest(g, sym::mtx_unrotate_vector, view + View::cam_to_world, d, v);
  g.write_f32(v + 4, 0.0f);
  call_guest(g, sym::vec3_normalize, v);
  const float vx = g.f32(v);
  const float k = vx * 0.0f + g.f32(v + 4) * 0.0f + g.f32(v + 8) * data::pan_forward_length.get(g);
  float s = call_guest<float>(g, sym::sinf, call_guest<float>(g, sym::acos_lookup, k));
  if (vx == 0.0f) return kPanCentre;
  s = vx < 0.0f ? -std::fabs(s) : std::fabs(s);
  const float half = data::pan_half_range.get(g);
  return static_cast<int16_t>(guest::f32_to_s32(half * s + half));
}
GUEST_ROUTINE(sound_pan_from_view);

/// 0x00272AC4 sound_audible_gain: a0 a position, a1 the listener's camera
/// position; 0.0 at or beyond the hearing range.
float sound_audible_gain(Guest& g, uint32_t pos, uint32_t camera) {
  const float d2 = squared_distance(g, pos, camera);
  const float r2 = words::hearing_range_sq.get(g);
  if (d2 >= r2) return 0.0f;
  return data::audible_one.get(g) - d2 / r2;
}
GUEST_ROUTINE(sound_audible_gain);

/// 0x00272CD0 sound_distance_gain: a0 a SoundVoice + 0x10, a1 a View; the
/// distance law with its own constants. Stores nothing; no callers.
float sound_distance_gain(Guest& g, uint32_t voice_at_10, uint32_t view) {
  const uint32_t voice = voice_at_10 - V::frame.off;  // its callers point at the voice's +0x10
  return distance_law(g, voice + V::position.off, g.read(voice, V::curve), view, data::kDistanceGainLaw);
}
GUEST_ROUTINE(sound_distance_gain);

}  // namespace game::sound
