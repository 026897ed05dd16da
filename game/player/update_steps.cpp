// The steps player_update is built from (0x0022D500..0x00239724): the four
// environment tests that switch the player into swimming, free movement,
// climbing or launch, the zoom, the view overlay, the floor-area hazards with
// drowning, the step factor and view height, and their queries.
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/player_steps.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/mesh.h"
#include "game/records/player/life_data.h"
#include "game/records/player/player_records.h"
#include "game/records/player/state_table.h"
#include "game/sound/sym.h"
#include "lib/guest/numeric.h"

namespace game::player {

using actor::Actor;
using actor::ActorDescriptor;
using actor::ActorStateController;
using collision::AreaRecord;
using guest::call_guest;
using kernel::PlayerInput;

namespace {

// AreaRecord::area_flags and unk_52.
constexpr uint32_t kAreaFreeMove = 0x1000000;
constexpr uint16_t kAreaHazard = 0x2, kAreaStepOffGround = 0x800, kAreaLaunch = 0x1000;
// Controller flags the steps read besides the named ones.
constexpr uint32_t kControllerWading = 0x100;
constexpr uint32_t kControllerSteep = 0x800;
constexpr uint32_t kControllerContactBits = 0x60000;

constexpr int16_t kStateSwimSurface = 9, kStateUnderwater = 11, kStateFreeMove = 12, kStateFreeMoveEnd = 13;
constexpr int16_t kStateLaunch = 18;
constexpr uint16_t kSwimStatesMask = 0xFFFC, kSwimStates = 8;  // states 8..11
constexpr int16_t kWeaponZoom = 6;
constexpr int32_t kZoomOff = 0, kZoomOn = 1, kZoomFurther = 2;
constexpr uint32_t kZoomIn = 0x800, kZoomOut = 0x400;
constexpr float kZoomRate = 0.5f;
constexpr int32_t kAnimRestricted = 9600;
constexpr int32_t kHazardDamage = 5;
constexpr int32_t kLineOverlayHold = 11;
constexpr int16_t kDrownHitPoints = 150, kDrownStep = 25;

bool in_swim_state(const Guest& g, uint32_t p) {
  return (g.read(p, Player::state_unsigned) & kSwimStatesMask) == kSwimStates;
}

uint32_t held_bits(const Guest& g, uint32_t p) { return g.read(p + Player::input, PlayerInput::actions[0]); }
uint32_t pressed_bits(const Guest& g, uint32_t p) { return g.read(p + Player::input, PlayerInput::actions[1]); }

void take_damage(Guest& g, uint32_t p, uint32_t body, int32_t d) {
  call_guest(g, sym::player_take_damage, p, body, d, guest::unread, guest::unread);
}

// The overlay moves on to a key list from its start.
void overlay_play(Guest& g, uint32_t r, int32_t phase, uint32_t keys, float y) {
  g.write(r, ViewOverlay::phase, phase);
  g.write(r, ViewOverlay::keys, keys);
  g.write(r, ViewOverlay::time, 0.0f);
  g.write(r, ViewOverlay::index, 0);
  g.write(r, ViewOverlay::offset_y, y);
}

// time runs on; index is its whole part; true while the list has a key there.
bool overlay_key(Guest& g, uint32_t r, int32_t& value) {
  const float t = g.read(r, ViewOverlay::time) + frame_step(g);
  g.write(r, ViewOverlay::time, t);
  const int32_t i = guest::f32_to_s32(t);
  g.write(r, ViewOverlay::index, i);
  const uint32_t keys = g.read(r, ViewOverlay::keys);
  if (i >= g.read(keys, OverlayKeys::count)) return false;
  value = g.read(keys, OverlayKeys::value[static_cast<uint32_t>(i)]);
  return true;
}

}  // namespace

/// 0x0022D500 player_zoom_update: a0 Player. Zooming needs weapon slot 6:
/// zoom-in starts it, holding it zooms further, zoom-out ends it; zoom eases
/// toward the target and snaps to 0 close to it.
void player_zoom_update(Guest& g, uint32_t p) {
  if (call_guest<uint32_t>(g, sym::player_is_restricted, p) != 0) {
    g.write(p, Player::zoom_mode, kZoomOff);
    g.write(p, Player::zoom_target, 0.0f);
    g.write(p, Player::zoom, 0.0f);
    return;
  }
  const bool zoom_weapon = g.read(p, Player::weapon_in_hand) == kWeaponZoom;
  if (!zoom_weapon) g.write(p, Player::zoom_mode, kZoomOff);
  float t = 0.0f;
  if (g.read(p, Player::hit_points) != 0) {
    const uint32_t held = held_bits(g, p), pressed = pressed_bits(g, p);
    if ((pressed & kZoomIn) && (held & kZoomIn) && g.read(p, Player::zoom_mode) == kZoomOff && zoom_weapon) {
      g.write(p, Player::zoom_mode, kZoomOn);
      g.write(p, Player::zoom_target, data::zoom_in_target.get(g));
    }
    bool ease_out = false;
    if ((pressed & kZoomOut) && (held & kZoomOut)) {
      if (g.read(p, Player::zoom_mode) == kZoomOff)
        ease_out = true;
      else
        g.write(p, Player::zoom_mode, kZoomOff);
    }
    if (!ease_out && g.read(p, Player::zoom_mode) != kZoomOff) {
      t = g.read(p, Player::zoom_target);
      g.write(p, Player::zoom_mode, kZoomOn);
      if (held & kZoomIn) {
        t = t + data::zoom_further_step.get(g);
        if (const float max = data::zoom_further_max.get(g); max < t) t = max;
        g.write(p, Player::zoom_mode, kZoomFurther);
      }
    }
  }
  g.write(p, Player::zoom_target, t);
  call_guest(g, sym::approach_smooth, p + Player::zoom.off, t, kZoomRate);
  if (t == 0.0f && g.read(p, Player::zoom) < data::zoom_snap_below.get(g)) g.write(p, Player::zoom, 0.0f);
}
GUEST_ROUTINE(player_zoom_update);

/// 0x00231614 player_breath_update: a0 Player, a1 body. Under water the
/// suffocation builds; past its limit each tick costs more the fewer hit
/// points are left, and a drowning player gasps.
void player_breath_update(Guest& g, uint32_t p, uint32_t body) {
  float s = g.read(p, Player::suffocation) + frame_step(g) * data::suffocation_rate.get(g);
  g.write(p, Player::suffocation, s);
  if (s > data::suffocation_limit.get(g)) {
    const int32_t missing = kDrownHitPoints - g.read(p, Player::hit_points);
    int32_t d = 1;
    if (missing > 0 && missing / kDrownStep != 0) d = missing / kDrownStep;
    float relief = static_cast<float>(g.read(p, Player::hit_points)) * data::suffocation_relief.get(g);
    if (const float min = data::suffocation_relief_min.get(g); relief < min) relief = min;
    g.write(p, Player::suffocation, s - relief);
    take_damage(g, p, body, d);
    g.write(p, Player::drowning, 1);
  }
  if (g.read(p, Player::drowning) == 0) return;
  const float gasp = g.read(p, Player::gasp_timer) + frame_step(g) * data::gasp_rate.get(g);
  g.write(p, Player::gasp_timer, gasp);
  if (const float period = data::gasp_period.get(g); gasp >= period) {
    g.write(p, Player::gasp_timer, gasp - period);
    call_guest(g, sym::rand_next);
  }
}
GUEST_ROUTINE(player_breath_update);

/// 0x0023189C player_try_swim: a0 Player, a1 body. Under water: state 11;
/// over liquid while sinking slowly: state 9; neither from a swim state.
uint32_t player_try_swim(Guest& g, uint32_t p, uint32_t body) {
  const uint32_t f = controller_flags(g, body);
  int16_t n;
  if (f & actor::kControllerSubmerged) {
    n = kStateUnderwater;
  } else if ((f & (kControllerContactBits | actor::kControllerAboveLiquid)) == actor::kControllerAboveLiquid) {
    const float v = g.read(body, Actor::velocity[1]);
    if (!(v <= 0.0f && v > data::swim_sink_limit.get(g))) return 0;
    n = kStateSwimSurface;
  } else {
    return 0;
  }
  if (in_swim_state(g, p)) return 0;
  player_set_state(g, p, body, n);
  return 1;
}
GUEST_ROUTINE(player_try_swim);

/// 0x00231A74 player_try_climb: a0 Player, a1 body; a steep floor out of
/// the water starts the climb.
uint32_t player_try_climb(Guest& g, uint32_t p, uint32_t body) {
  const uint32_t f = controller_flags(g, body);
  if ((f & actor::kControllerSubmerged) || g.read(p, Player::state) == kStateClimb || !(f & kControllerSteep)) return 0;
  player_set_state(g, p, body, kStateClimb);
  return 1;
}
GUEST_ROUTINE(player_try_climb);

/// 0x00231B48 player_try_launch: a0 Player, a1 body. A launch area sends a
/// player on the ground into the arc flight, again every frame it stands there.
uint32_t player_try_launch(Guest& g, uint32_t p, uint32_t body) {
  if (g.read(p, Player::air_time) > 0.0f) return 0;
  const uint32_t a = area_of(g, body);
  if (a == 0 || !(g.read(a, AreaRecord::unk_52) & kAreaLaunch)) return 0;
  player_set_state(g, p, body, kStateLaunch);
  return 1;
}
GUEST_ROUTINE(player_try_launch);

/// 0x00231C3C player_try_free_move: a0 Player, a1 body; a free-movement area
/// starts state 12 unless the player is in 12 or 13.
uint32_t player_try_free_move(Guest& g, uint32_t p, uint32_t body) {
  const uint32_t a = area_of(g, body);
  if (a == 0 || !(g.read(a, AreaRecord::area_flags) & kAreaFreeMove)) return 0;
  const uint16_t s = g.read(p, Player::state_unsigned);
  if (s == kStateFreeMove || s == kStateFreeMoveEnd) return 0;
  player_set_state(g, p, body, kStateFreeMove);
  return 1;
}
GUEST_ROUTINE(player_try_free_move);

/// 0x00237358 player_breath_meter: a0 Player; f0 the breath left to show.
float player_breath_meter(Guest& g, uint32_t p) {
  float m = g.read(p, Player::suffocation) - data::breath_meter_offset.get(g);
  if (g.read(p, Player::drowning) == 0) {
    m = m * data::breath_meter_scale.get(g);
    if (m > data::breath_meter_cap.get(g)) m = data::breath_meter_full.get(g);
  } else {
    m = data::breath_meter_full.get(g);
  }
  return data::breath_meter_top.get(g) - m;
}
GUEST_ROUTINE(player_breath_meter);

/// 0x002375D4 player_view_overlay_trigger: a0 Player (the model objects'
/// update passes a second word, not read); the player's own overlay starts.
void player_view_overlay_trigger(Guest& g, uint32_t p) {
  if (p != 0) call_guest(g, sym::player_view_overlay_start, p + Player::view_overlay, p);
}
GUEST_ROUTINE(player_view_overlay_trigger);

/// 0x002378FC player_is_restricted: a0 Player or 0. 1 while transformed,
/// in animation 9600 or climbing.
uint32_t player_is_restricted(Guest& g, uint32_t p) {
  if (p == 0) return 0;
  if (call_guest<uint32_t>(g, sym::actor_is_transformed, p) != 0) return 1;
  return g.read(p, Player::animation) == kAnimRestricted || g.read(p, Player::state) == kStateClimb ? 1 : 0;
}
GUEST_ROUTINE(player_is_restricted);

/// 0x00237964 player_is_free: a0 Player or 0; the opposite of
/// player_is_restricted, 1 for no player.
uint32_t player_is_free(Guest& g, uint32_t p) {
  if (p == 0) return 1;
  return player_is_restricted(g, p) != 0 ? 0 : 1;
}
GUEST_ROUTINE(player_is_free);

/// 0x00237CD4 player_area_hazards: a0 Player, a1 body, a2 floor area or 0.
/// Out of the water the suffocation clears; a hazard area hurts every frame
/// unless wading; under water outside one the breath runs.
void player_area_hazards(Guest& g, uint32_t p, uint32_t body, uint32_t a) {
  if (a == 0) return;
  const bool hazard = (g.read(a, AreaRecord::unk_52) & kAreaHazard) != 0;
  const uint32_t f = controller_flags(g, body);
  if (!(f & actor::kControllerSubmerged)) g.write(p, Player::suffocation, 0.0f);
  if (!(f & kControllerWading) && hazard) call_guest(g, sym::player_hazard_damage, p, body);
  if ((f & actor::kControllerSubmerged) && !hazard) call_guest(g, sym::player_breath_update, p, body);
}
GUEST_ROUTINE(player_area_hazards);

/// 0x00237D60 player_hazard_damage: a0 Player, a1 body; a hazard area's hit.
void player_hazard_damage(Guest& g, uint32_t p, uint32_t body) { take_damage(g, p, body, kHazardDamage); }
GUEST_ROUTINE(player_hazard_damage);

/// 0x00237D84 player_area_view_height_update: a0 Player, a1 body. The view
/// height moves a fixed fraction toward the area's camera height each frame.
void player_area_view_height_update(Guest& g, uint32_t p, uint32_t body) {
  const uint32_t a = area_of(g, body);
  if (a == 0) return;
  const float h = g.read(p, Player::area_view_height);
  g.write(p, Player::area_view_height,
          h + (g.read(a, AreaRecord::camera_height) - h) * data::view_height_fraction.get(g));
}
GUEST_ROUTINE(player_area_view_height_update);

/// 0x00237DD4 player_step_factor_update: a0 Player, a1 body, a2 floor area
/// or 0. The body's own step factor, scaled by the area's on its ground.
void player_step_factor_update(Guest& g, uint32_t p, uint32_t body, uint32_t a) {
  if (g.read(p, Player::state_unsigned) < kStateStand) {
    g.write(p, Player::area_step_factor, data::low_state_step_factor.get(g));
    return;
  }
  const float own =
      g.read(g.read(body, Actor::descriptor), ActorDescriptor::size_1c);  // a player descriptor's step factor
  g.write(p, Player::area_step_factor, own);
  if ((controller_flags(g, body) & kControllerContactBits) || a == 0) return;
  if (call_guest<uint32_t>(g, sym::actor_is_on_ground, body) != 0 ||
      (g.read(a, AreaRecord::unk_52) & kAreaStepOffGround))
    g.write(p, Player::area_step_factor, own * g.read(a, AreaRecord::step_factor));
}
GUEST_ROUTINE(player_step_factor_update);

/// 0x00238048 player_update_stub_b: empty; v0 = 0.
uint32_t player_update_stub_b(Guest&, guest::Unread, guest::Unread, guest::Unread) { return 0; }
GUEST_ROUTINE(player_update_stub_b);

/// 0x00238050 player_update_stub_a: empty; v0 = 0.
uint32_t player_update_stub_a(Guest&, guest::Unread, guest::Unread, guest::Unread) { return 0; }
GUEST_ROUTINE(player_update_stub_a);

/// 0x002394D0 player_view_overlay_update: a0 ViewOverlay. Its phases by the
/// owner's share of hit points: the intro keys, a hold, a flicker, the
/// run-down keys.
void player_view_overlay_update(Guest& g, uint32_t r) {
  const uint32_t owner = g.read(r, ViewOverlay::owner);
  if (owner == 0) return;
  const int32_t phase = g.read(r, ViewOverlay::phase);
  if (phase == kOverlayOff) return;
  const uint32_t c = controller_of(owner);
  //! faithful: a maximum of 0 gives an infinite or NaN ratio; NaN never
  //! compares below, so the phase stays.
  const float ratio = static_cast<float>(g.read(c, ActorStateController::hit_points)) /
                      static_cast<float>(g.read(c, ActorStateController::max_hit_points));
  g.write(r, ViewOverlay::offset_x, data::overlay_x.get(g));
  int32_t value = 0;
  switch (phase) {
    case kOverlayIntro:
      if (overlay_key(g, r, value)) {
        g.write(r, ViewOverlay::offset_y, static_cast<float>(value));
      } else {
        overlay_play(g, r, kOverlayHold, kOverlayRunDownKeys, data::overlay_hold_start_y.get(g));
        call_guest(g, sym::voice_say_line, owner, kLineOverlayHold, 0, 1u);
      }
      break;
    case kOverlayHold:
      g.write(r, ViewOverlay::offset_y, data::overlay_hold_y.get(g));
      if (ratio < data::overlay_flicker_below.get(g)) g.write(r, ViewOverlay::phase, kOverlayFlicker);
      break;
    case kOverlayFlicker:
      if (ratio < data::overlay_run_down_below.get(g)) {
        overlay_play(g, r, kOverlayRunDown, kOverlayRunDownKeys, data::overlay_run_down_y.get(g));
      } else {
        const float range = data::overlay_flicker_range.get(g);
        g.write(r, ViewOverlay::offset_x, call_guest<float>(g, sym::rand_lerp, range, 0.0f));
        const float y = call_guest<float>(g, sym::rand_lerp, range, 0.0f);
        g.write(r, ViewOverlay::offset_y, y + data::overlay_flicker_y.get(g));
      }
      break;
    default: {
      const bool more = overlay_key(g, r, value);
      g.write(r, ViewOverlay::offset_y, 0.0f);
      if (more) g.write(r, ViewOverlay::offset_y, static_cast<float>(value));
      break;
    }
  }
}
GUEST_ROUTINE(player_view_overlay_update);

/// 0x00239724 player_view_overlay_start: a0 ViewOverlay, a1 its owner
/// Player. The intro starts; the owner's body shows the overlay effect.
void player_view_overlay_start(Guest& g, uint32_t r, uint32_t owner) {
  if (r == 0 || owner == 0) return;
  g.write(r, ViewOverlay::phase, kOverlayIntro);
  g.write(r, ViewOverlay::keys, kOverlayIntroKeys);
  g.write(r, ViewOverlay::owner, owner);
  g.write(r, ViewOverlay::time, 0.0f);
  g.write(r, ViewOverlay::index, 0);
  g.write(r, ViewOverlay::offset_x, data::overlay_start_x.get(g));
  g.write(r, ViewOverlay::offset_y, data::overlay_start_y.get(g));
  g.write(owner, Actor::effects, g.read(owner, Actor::effects) | actor::kEffectViewOverlay);
}
GUEST_ROUTINE(player_view_overlay_start);

}  // namespace game::player
