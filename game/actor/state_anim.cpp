// Surface flags, platform riding and state animation: 0x0023DF00,
// 0x0023E134, 0x0023E424. The floor, area, ground, slope and platform
// queries, the clip look-ups and the mover are reached through their guest
// addresses, as are the animation selectors that entries name.
#include "game/actor/state_anim.h"

#include "game/actor/floor_queries.h"
#include "game/actor/geometry.h"
#include "game/actor/hit_records.h"
#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/mesh.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/math/vector.h"
#include "game/records/player/player.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"

namespace game::actor {

using collision::AnimState;
using collision::AreaRecord;
using collision::CollisionTriangle;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using C = ActorStateController;
using E = ActorStateEntry;
using namespace state_anim_data;

namespace {

float frame_step(const Guest& g) { return g.f32(kernel::kFrameStep); }

void set_flags(Guest& g, uint32_t c, uint32_t flags) { g.write(c, C::flags, flags); }

// The top of the actor's span for the liquid test: a player's eye height, or
// the top of the collision cylinder.
float span_top(Guest& g, uint32_t actor, float y) {
  if (g.read(actor, Actor::flags) & kActorPlayer) {
    const uint32_t player = g.read(actor + Actor::controller, C::owner);
    return g.read(g.read(player, game::player::Player::view), kViewEyePoint[1]);
  }
  return y + call_guest<float>(g, sym::actor_collision_height, actor);
}

uint32_t liquid_bits(Guest& g, uint32_t actor, uint32_t area) {
  const uint32_t area_flags = g.read(area, AreaRecord::area_flags);
  if (area_flags & kAreaLiquidSpecial) return kControllerSpecialLiquid;
  if (area_flags & kAreaFreeMove) return kControllerFreeMove;
  const float level = call_guest<float>(g, sym::actor_floor_liquid_level, actor);
  const float y = g.read(actor, Actor::position[1]);
  if (level >= span_top(g, actor, y)) return kControllerSubmerged;
  if (y <= level) return kControllerAboveLiquid;
  return kControllerBelowLiquid;
}

// Step 6: the hazard timer and its hit, with the flags written so far.
void hazard_step(Guest& g, uint32_t actor, uint32_t c, uint32_t area) {
  uint32_t flags = g.read(c, C::flags);
  if (!(g.read(area, AreaRecord::area_flags) & kAreaHazard)) {
    set_flags(g, c, flags | kControllerHazardReset);
    return;
  }
  if ((flags & kControllerContact) || call_guest<uint32_t>(g, sym::actor_is_on_ground, actor) == 0) {
    set_flags(g, c, flags & ~kControllerHazardReset);
    return;
  }
  const float period = g.read(area, AreaRecord::hazard_period);
  if (flags & kControllerHazardReset) {
    g.write(c, C::hazard_timer, period);
    set_flags(g, c, flags & ~kControllerHazardReset);
    return;
  }
  float timer = g.read(c, C::hazard_timer) + frame_step(g) * kHazardRate.get(g);
  g.write(c, C::hazard_timer, timer);
  if (!(timer >= period)) return;
  g.write(c, C::hazard_timer, timer - period);
  GuestFrame frame(g, HitRecord::size);
  const uint32_t hit = frame.addr();
  hit_record_fill(g, hit, 0, g.read(area, AreaRecord::hazard_hit_kind), std::bit_cast<float>(kHazardAmountBits),
                  kHazardHitFlags, 0);
  actor_call_hook(g, actor, c, hit);
  flags = g.read(c, C::flags);
  if (flags & kControllerHazardReset) {
    g.write(c, C::hazard_timer, period);
    set_flags(g, c, flags & ~kControllerHazardReset);
  }
}

bool is_held_fast_anim(int16_t id) {
  for (int16_t fast : kHeldFastAnims)
    if (id == fast) return true;
  return false;
}

// Step 4: the state's animation speed.
float anim_speed(Guest& g, uint32_t actor, uint32_t c) {
  float s = g.read(c, C::anim_speed);
  if (!(g.read(c, C::entry_flags) & kEntrySpeedAlone)) s = g.read(c, C::anim_speed_factor) * s;
  const uint32_t owner = g.read(c, C::owner);
  if (record_desc_kind(g, actor) == kDescPlayer && actor == owner + game::player::Player::held &&
      g.read(owner, game::player::Player::effect_timers[1]) != 0.0f && is_held_fast_anim(g.read(c, C::anim_id)))
    s = s * 2.0f;
  return s;
}

void reset_loops(Guest& g, uint32_t c) {
  g.write(c, C::loops, 0);
  set_flags(g, c, g.read(c, C::flags) & ~kControllerAnimDone);
}

// Step 2: the animation id of a state just entered.
void apply_state(Guest& g, uint32_t actor, uint32_t c, uint32_t entry) {
  const float speed = g.read(entry, E::anim_speed);
  if (!(speed < 0.0f)) g.write(c, C::anim_speed, speed);
  g.write(c, C::previous_entry_flags, g.read(c, C::entry_flags));
  g.write(c, C::entry_flags, g.read(entry, E::flags));
  g.write(actor, Actor::anim_looped, 0);

  const uint32_t slot = g.read(entry, E::anim);
  int32_t s = static_cast<int32_t>(slot);
  if (slot >= kSelectorCodeFirst && slot < kSelectorCodeEnd)
    s = call_guest<int32_t>(g, slot, actor, c);
  else if (slot >= kSelectorListFirst && slot <= kSelectorListLast)
    s = call_guest<int32_t>(g, sym::actor_pick_anim_weighted, actor, slot, static_cast<int32_t>(g.read(c, C::clip)));
  if (s != 0) {
    if (s != -1) {
      if (g.read(c, C::state) == kStateReenterable && s == g.read(c, C::anim_id) && s == 1) s = 2;
      const int32_t clip =
          call_guest<int32_t>(g, sym::actor_find_anim, actor, s, static_cast<int32_t>(g.read(c, C::clip)));
      g.write(c, C::clip, static_cast<int8_t>(clip));
      g.write(c, C::anim_id, static_cast<int16_t>(s));
      if (g.read(actor + Actor::anim, AnimState::clip) == g.read(c, C::clip))
        g.write(actor + Actor::anim, AnimState::time, 0.0f);
    }
    reset_loops(g, c);
  }
  g.write(c, C::applied_state, g.read(c, C::state));
}

// Step 3: the loops of the clip that plays in the same state.
void count_loops(Guest& g, uint32_t actor, uint32_t c, uint32_t entry) {
  const int8_t clip = g.read(c, C::clip);
  if (clip == -1 || g.read(c, C::anim_id) == -1) {
    g.write(c, C::loops, static_cast<uint8_t>(g.read(c, C::loops) + 1));
    set_flags(g, c, g.read(c, C::flags) | kControllerAnimDone);
    return;
  }
  const uint32_t anim = actor + Actor::anim;
  if (g.read(anim, AnimState::clip) != clip) return;
  const float end = static_cast<float>(g.read(anim, AnimState::frame_count) - g.read(entry, E::end_margin));
  if (!(g.read(c, C::flags) & kControllerAnimDone) && g.read(anim, AnimState::time) >= end) {
    g.write(c, C::loops, static_cast<uint8_t>(g.read(c, C::loops) + 1));
    set_flags(g, c, g.read(c, C::flags) | kControllerAnimDone);
  }
  if (g.read(anim, AnimState::looped) != 0) {
    g.write(anim, AnimState::looped, 0);
    if (!(g.read(c, C::flags) & kControllerAnimDone))
      g.write(c, C::loops, static_cast<uint8_t>(g.read(c, C::loops) + 1));
    set_flags(g, c, g.read(c, C::flags) & ~kControllerAnimDone);
  }
}

}  // namespace

/// 0x0023DF00 actor_ride_platform: a0 actor, a1 controller. Rebuilds the
/// platform bits; on a box-kind platform the rider moves with the box's
/// motion and turn of this frame (its own velocity left out of the move).
void actor_ride_platform(Guest& g, uint32_t actor, uint32_t c) {
  const uint32_t p = call_guest<uint32_t>(g, sym::actor_platform_below, actor);
  const uint32_t flags = g.read(c, C::flags) & ~kControllerContact;
  if (p == 0) {
    set_flags(g, c, flags);
    return;
  }
  if (record_desc_kind(g, p) != kDescBox) {
    set_flags(g, c, flags | kControllerGrounded);
    return;
  }
  set_flags(g, c, flags | kControllerOnPlatform);

  GuestFrame frame(g, 0x70);
  const uint32_t goal = frame.addr(0x00), motion = frame.addr(0x0C), rel = frame.addr(0x18), mtx = frame.addr(0x30);
  const uint32_t position = actor + Actor::position.off, p_position = p + Actor::position.off;
  g.copy(goal, position, 12);
  call_guest(g, sym::actor_frame_motion, p, motion);
  // A submerged rider keeps to the liquid: only a rising platform carries it.
  if (!((flags & kControllerSubmerged) && !(g.f32(motion + 4) > 0.0f)))
    call_guest(g, sym::vec3_add, goal, goal, motion);

  const math::Vec3Value velocity = math::read_vec3(g, actor + Actor::velocity.off);
  math::write_vec3(g, actor + Actor::velocity.off, {0.0f, 0.0f, 0.0f});

  const float turn = call_guest<float>(g, sym::actor_platform_turn, p);
  call_guest(g, sym::vec3_sub, rel, goal, p_position);
  call_guest(g, sym::mtx_rotation_y, mtx, turn);
  call_guest(g, sym::mtx_transform_points, mtx, rel, rel, 1u);
  call_guest(g, sym::vec3_add, goal, p_position, rel);
  g.write(actor, Actor::heading, g.read(actor, Actor::heading) + turn);

  call_guest<uint32_t>(g, sym::collide_move, actor, g.f32(goal), g.f32(goal + 4), g.f32(goal + 8), kMoverPlatformCarry);
  math::write_vec3(g, actor + Actor::velocity.off, velocity);
  if (g.read(p, Actor::kind) == kRecordActor) call_guest(g, sym::actor_box_touched);
}
GUEST_ROUTINE(actor_ride_platform);

/// 0x0023E134 actor_surface_flags_update: a0 actor, a1 controller. The
/// surface bits from the floor triangle and its area, then the hazard step.
/// Without a floor or an area record only the bits are cleared.
void actor_surface_flags_update(Guest& g, uint32_t actor, uint32_t c) {
  uint32_t flags = g.read(c, C::flags) & ~(kControllerFreeMove | kControllerSurfaceBits);
  set_flags(g, c, flags);
  const uint32_t t = g.read(actor, Actor::floor);
  if (t == 0) return;
  const uint32_t area = call_guest<uint32_t>(g, sym::world_area_record, world::World::base, t);
  if (area == 0) return;

  const uint16_t tri_flags = g.read(t, CollisionTriangle::flags);
  if (tri_flags & collision::kTriLiquid) flags |= liquid_bits(g, actor, area);
  if (call_guest<uint32_t>(g, sym::tri_is_steep, t) != 0 && (tri_flags & collision::kTriSlide) &&
      call_guest<uint32_t>(g, sym::actor_facing_downslope, actor) != 0)
    flags |= kControllerSlopeSlide;
  const float x = g.read(actor, Actor::position[0]), y = g.read(actor, Actor::position[1]);
  const float z = g.read(actor, Actor::position[2]);
  if (call_guest<float>(g, sym::surface_height, t, x, z) - y < kMarkMargin.get(g)) {
    if (tri_flags & collision::kTriSurface100) flags |= kControllerMark100;
    if (tri_flags & collision::kTriSurface80) flags |= kControllerMark80;
  }
  set_flags(g, c, flags);
  hazard_step(g, actor, c, area);
}
GUEST_ROUTINE(actor_surface_flags_update);

/// 0x0023E424 actor_state_anim_update: a0 actor, a1 controller. Applies a
/// new state's animation or counts the loops of the current one, scales
/// frame_step by the state's speed (left scaled for the rest of this actor's
/// update) and requests the state's clip.
void actor_state_anim_update(Guest& g, uint32_t actor, uint32_t c) {
  const uint32_t entry = g.read(c, C::entry);
  if (entry == 0) return;
  if (g.read(c, C::state) != g.read(c, C::applied_state))
    apply_state(g, actor, c, entry);
  else
    count_loops(g, actor, c, entry);

  g.write_f32(kernel::kFrameStep, anim_speed(g, actor, c) * frame_step(g));

  const int32_t clip = g.read(c, C::clip);
  call_guest(g, sym::actor_anim_request, actor, clip, (g.read(c, C::entry_flags) >> 5) & 1u);
  if (clip != -1 && g.read(actor + Actor::anim, AnimState::requested) != clip) {
    reset_loops(g, c);
    g.write(actor, Actor::anim_looped, 0);
  }
}
GUEST_ROUTINE(actor_state_anim_update);

}  // namespace game::actor
