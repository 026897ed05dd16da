// The area environment of a View and the area's music and ambience: guest
// 0x0025B0C4.
#include <algorithm>

#include "game/actor/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/collision/mesh.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "game/records/world/world.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/screen/view_camera.h"
#include "game/screen/view_env.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::screen {

using guest::call_guest;
using guest::Guest;
using collision::AreaRecord;
using player::Player;
namespace ed = env_data;

namespace {

constexpr int32_t kQuietModes[] = {4, 10, 14, 15};  // game modes that keep their own music

// What the environment moves toward this frame.
struct Target {
  int32_t colour[4];  // bytes, before the blend clamps them
  uint32_t fog_start;
  float far_dist, fov, backdrop;
};

// Runs on each update that finds an area, not just on a change of area, so the same ids are
// requested again and again. Ambience and music have separate cutscene checks: one can be held
// while the other still follows the area.
void request_sound(Guest& g, uint32_t v, uint32_t area) {
  if (kernel::state::paused.get(g) != 0) return;
  if (v != g.read(Screen::base, Screen::view_array)) return;
  const int32_t mode = g.read(kernel::GameState::base, kernel::GameState::mode);
  if (std::find(std::begin(kQuietModes), std::end(kQuietModes), mode) != std::end(kQuietModes)) return;
  if (call_guest<int32_t>(g, sym::cutscene_holds_ambience) == 0)
    call_guest(g, sym::sound_set_ambient, static_cast<int32_t>(g.read(area, AreaRecord::ambience)));
  if (call_guest<int32_t>(g, sym::cutscene_holds_music) == 0)
    call_guest(g, sym::music_play, static_cast<int32_t>(g.read(area, AreaRecord::music)), 0);
}

// With liquid set, owner must be nonzero, because that branch reads it unchecked;
// area_music_update ensures this when it computes the flag. colour[3] stays 0 from the initialiser
// except in the depth-darkened case.
Target target_of(Guest& g, uint32_t area, uint32_t owner, bool liquid) {
  Target t{};
  if (!liquid) {
    for (uint32_t i = 0; i < 3; i++) t.colour[i] = g.u8(area + AreaRecord::fog_colour + i);
    t.fog_start = g.read(area, AreaRecord::fog_start);
    t.far_dist = g.read(area, AreaRecord::far_dist);
    t.fov = g.read(area, AreaRecord::fov);
    if (owner != 0) {
      const int32_t zoom = g.read(owner, Player::zoom_mode);
      // In these two zoom modes the far distance shifts in proportion to how far zoom_target lies
      // from the offset.
      if (zoom == 1 || zoom == 2)
        t.far_dist = t.far_dist + (g.read(owner, Player::zoom_target) - ed::far_extension_offset.get(g)) *
                                      ed::far_extension_factor.get(g);
    }
  } else {
    const uint16_t state = g.read(owner, Player::state_unsigned);
    // These two states take the liquid colour as stored, with no depth darkening and a fourth byte
    // of 0.
    if (state == ed::kLiquidStates[0] || state == ed::kLiquidStates[1]) {
      for (uint32_t i = 0; i < 3; i++) t.colour[i] = g.u8(area + AreaRecord::liquid_fog_colour + i);
    } else {
      const float level = call_guest<float>(g, sym::actor_liquid_level_for_view, owner);
      // One count d serves both directions: with d = 30, a colour byte of 20 stops at 0 and an
      // alpha of 100 becomes 130, or kLiquidAlphaMax if that is lower.
      const int32_t d = guest::div_s32(guest::f32_to_s32(level), ed::kLiquidDepthStep);
      for (uint32_t i = 0; i < 3; i++)
        t.colour[i] = std::max(0, static_cast<int32_t>(g.u8(area + AreaRecord::liquid_fog_colour + i)) - d);
      t.colour[3] = std::min(ed::kLiquidAlphaMax, static_cast<int32_t>(g.read(area, AreaRecord::liquid_fog_alpha)) + d);
    }
    t.fog_start = g.read(area, AreaRecord::liquid_fog_start);
    t.far_dist = g.read(area, AreaRecord::liquid_far_dist);
    t.fov = g.read(area, AreaRecord::liquid_fov);
  }
  t.backdrop =
      (g.read(area, AreaRecord::env_flags) & collision::kAreaNoBackdrop) != 0 ? 0.0f : ed::backdrop_level.get(g);
  return t;
}

float blend(float from, float to, float s) { return from + (to - from) * s; }

// Limits before converting, since the cast to a byte would otherwise keep only the low 8 bits: 260
// would turn into 4.
uint8_t colour_byte(Guest& g, float v) {
  if (v > ed::colour_limit.get(g)) return 255;
  if (v < 0.0f) return 0;
  return static_cast<uint8_t>(guest::f32_to_u32(v));
}

// A negative value at or below the low limit gives 0, and one above the high limit gives
// kFogStartCapped.
uint32_t fog_start(Guest& g, float v) {
  if (v > ed::fog_start_low.get(g) || v >= 0.0f)
    return v > ed::fog_start_high.get(g) ? ed::kFogStartCapped : guest::f32_to_u32(v);
  return 0;
}

}  // namespace

/// 0x0025B0C4 area_music_update: a0 View. The area under the View's camera:
/// its music and ambience (the View array's first View only), and the
/// View's environment blended toward the area's along a smooth curve. In
/// liquid (only with an owning Player) the blend restarts every frame and
/// the colour darkens with depth.
void area_music_update(Guest& g, uint32_t v) {
  // Without a surface, or below without an area, the View keeps its environment and blend progress
  // untouched.
  const uint32_t surface = g.read(v, View::floor_surface);
  if (surface == 0) return;
  const uint32_t area = call_guest<uint32_t>(g, sym::world_area_record, world::World::base, surface);
  if (area == 0) return;
  request_sound(g, v, area);

  const uint32_t owner = view_owner(g, v);
  const bool liquid = owner != 0 && (g.read(owner, Player::state_value) & ed::kCameraInLiquid) != 0;
  const uint32_t index = g.read(surface, collision::CollisionTriangle::area);
  const int32_t previous = g.read(v, View::area_index);
  const bool changed = static_cast<int32_t>(index) != previous;
  if (changed || liquid) {
    // Progress restarts at 0 only when moving between two known areas out of liquid, such as index
    // 3 to 5. A first area (previous is -1) or liquid takes blend_start instead.
    g.write(v, View::area_blend, changed && previous != -1 && !liquid ? 0.0f : ed::blend_start.get(g));
    g.write(v, View::area_index, static_cast<int32_t>(index));
    // The snapshot takes the values now in the View, so a change in mid-blend carries on from
    // there without a jump. Leaving liquid within one area takes no new snapshot: the blend runs
    // on from the last one.
    for (uint32_t i = 0; i < 4; i++) g.write_u8(v + View::env_colour_prev + i, g.u8(v + View::env_colour + i));
    g.write(v, View::far_dist_prev, g.read(v, View::far_dist));
    g.write(v, View::base_fov_prev, g.read(v, View::base_fov));
    g.write(v, View::fog_near_prev, g.read(v, View::fog_near));
    g.write(v, View::backdrop_weight_prev, g.read(v, View::backdrop_weight));
  }
  const Target to = target_of(g, area, owner, liquid);

  const float time = g.read(area, AreaRecord::env_transition_time);
  float t = ed::blend_done.get(g);
  // The test on time also keeps a zero out of the divisor below.
  if (kernel::words::mode_frame_count.get(g) != 0 && time != 0.0f) {
    // If the divisor comes to 30 and the step is 1, each update adds 1/30.
    t = g.read(v, View::area_blend) + kernel::words::frame_step.get(g) / (time * ed::transition_time_scale.get(g));
    t = std::min(t, ed::blend_cap.get(g));
  }
  g.write(v, View::area_blend, t);
  const float t2 = t * t;
  // At t = 0 this is 0 and the snapshot shows; at t = 1 it is the sum of both coefficients, which
  // must be 1 for the blend to land on the target.
  const float s = ed::curve_cubic.get(g) * (t2 * t) + ed::curve_square.get(g) * t2;

  // s is total progress, so blending starts from the snapshot, not the current value: from 100
  // toward 200, s = 0.25 gives 125.
  for (uint32_t i = 0; i < 4; i++) {
    const float from = static_cast<float>(g.u8(v + View::env_colour_prev + i));
    g.write_u8(v + View::env_colour + i, colour_byte(g, blend(from, static_cast<float>(to.colour[i]), s)));
  }
  const auto from_start = static_cast<uint32_t>(g.read(v, View::fog_near_prev));
  g.write(
      v, View::fog_near,
      static_cast<int32_t>(fog_start(g, blend(static_cast<float>(from_start), static_cast<float>(to.fog_start), s))));
  g.write(v, View::far_dist, blend(g.read(v, View::far_dist_prev), to.far_dist, s));
  g.write(v, View::base_fov, blend(g.read(v, View::base_fov_prev), to.fov, s));
  g.write(v, View::backdrop_weight, blend(g.read(v, View::backdrop_weight_prev), to.backdrop, s));
}
GUEST_ROUTINE(area_music_update);

}  // namespace game::screen
