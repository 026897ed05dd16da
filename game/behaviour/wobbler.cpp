// Hovering wobbler (0x0028AC30..0x0028B200): bobs between two heights over
// the floor, spins about all three axes at rates set by its health, rams
// players after a drawn number of repeats, and lingers when dead.
#include <bit>

#include "game/actor/sym.h"
#include "game/behaviour/special_families.h"
#include "game/behaviour/sym.h"
#include "game/collision/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/collision/collision_records.h"
#include "lib/guest/numeric.h"

namespace game::behaviour {

using game::actor::Actor;
using game::actor::ActorDescriptor;
using guest::call_guest;
using guest::Guest;
using C = game::actor::ActorStateController;
namespace wb = families::wobbler;
namespace fam = families;
namespace st = family_steps;

namespace {

constexpr int32_t kChase = 4, kIdle = 11, kRam = 15, kRepeat = 43;
constexpr int32_t kRamDamage = 4;
constexpr float kClimbLimit = 100.0f;
constexpr uint32_t kDropBit = 4;
constexpr uint32_t kDoneFlags = game::actor::kActorActive | game::actor::kActorRootMotion;

float k(Guest& g, uint32_t addr) { return g.f32(addr); }

float own_floor_height(Guest& g, uint32_t actor) {
  return call_guest<float>(g, sym::surface_height, g.read(actor, Actor::floor), g.read(actor, Actor::position[0]),
                           g.read(actor, Actor::position[2]));
}

float health_ratio(Guest& g, uint32_t c) {
  return static_cast<float>(g.read(c, C::hit_points)) / static_cast<float>(g.read(c, C::max_hit_points));
}

}  // namespace

/// 0x0028AC30 wobbler_hover_step: per-frame step. Picks the next hover
/// height once near the current one, spins by its per-frame rates (not
/// frame-step scaled), climbs toward the hover height, and sets the spin
/// rates, wait range and repeat range from its health (strict thresholds).
void wobbler_hover_step(Guest& g, uint32_t actor, uint32_t c) {
  const float y = g.read(actor, Actor::position[1]);
  const float dy = y - g.read(c, wb::hover_height);
  if (-wb::kNearBelow.get(g) < dy && dy < wb::kNearAbove.get(g)) {
    const float lift = g.read(actor, Actor::velocity[1]) > 0.0f ? wb::kHoverRising.get(g) : wb::kHoverFalling.get(g);
    g.write(c, wb::hover_height, own_floor_height(g, actor) + lift);
  }
  for (uint32_t i = 0; i < 3; i++) {
    g.write(c, wb::spin[i], g.read(c, wb::spin[i]) + g.read(c, wb::spin_rate[i]));
    call_guest(g, sym::angle_wrap, c + wb::spin[i].off);
  }
  g.write(c, fam::pitch, g.read(c, wb::spin[0]));
  g.write(actor, Actor::heading, g.read(c, wb::spin[1]));
  g.write(c, fam::roll, g.read(c, wb::spin[2]));
  g.write(actor, Actor::velocity[1],
          call_guest<float>(g, sym::accelerate_clamped, g.read(actor, Actor::velocity[1]),
                            g.read(c, wb::hover_height) - y, kClimbLimit));

  const float r = health_ratio(g, c);
  const float d = wb::kHealthOne.get(g) - r;
  for (uint32_t i = 0; i < 3; i++)
    g.write(c, wb::spin_rate[i], (k(g, wb::kSpinBase[i]) + d * k(g, wb::kSpinHurt[i])) * wb::kSpinScale.get(g));
  for (const wb::HealthRow& row : wb::kHealthRows) {
    if (row.threshold != 0 && !(r < k(g, row.threshold))) continue;
    g.write(c, wb::wait_low, row.wait_low_zero ? 0.0f : k(g, row.wait_low));
    g.write(c, wb::wait_high, k(g, row.wait_high));
    g.write(c, wb::repeat_low, row.repeat_low);
    g.write(c, wb::repeat_high, row.repeat_high);
    break;
  }
}
GUEST_ROUTINE(wobbler_hover_step);

/// 0x0028AF14 wobbler_init: the ram hook, start spin rates and waits, and a
/// hover height above its floor.
void wobbler_init(Guest& g, uint32_t actor, uint32_t c) {
  g.write(c, C::after_move_cb, sym::wobbler_touch_hook);
  for (uint32_t i = 0; i < 3; i++) g.write(c, C::target_offset[i], 0.0f);
  for (uint32_t i = 0; i < 3; i++) g.write(c, wb::spin_rate[i], k(g, wb::kInitRate[i]));
  g.write(c, wb::wait_low, wb::kInitWaitLow.get(g));
  g.write(c, wb::wait_high, wb::kInitWaitHigh.get(g));
  g.write(c, wb::wait_timer, st::rand_lerp(g, wb::kInitWaitLow.get(g), wb::kInitWaitHigh.get(g)));
  g.write(c, wb::repeat_low, 3);
  g.write(c, wb::repeat_high, 4);
  g.write(actor, Actor::velocity[1], 0.0f);
  g.write(c, wb::hover_height, own_floor_height(g, actor) + wb::kInitHover.get(g));
}
GUEST_ROUTINE(wobbler_init);

/// 0x0028AFD4 wobbler_touch_hook: after-move hook. Ramming (15), a player
/// it touches takes 4 (push 40.96).
void wobbler_touch_hook(Guest& g, uint32_t actor, uint32_t c, guest::Unread) {
  const uint32_t touched = g.read(game::collision::kHomeResult, game::collision::CollisionResult::object);
  if (touched == 0 || g.read(c, C::state) != kRam || st::actor_kind(g, touched) != game::actor::kDescPlayer) return;
  st::strike(g, actor, touched, kRamDamage, wb::kPush40_96);
}
GUEST_ROUTINE(wobbler_touch_hook);

/// 0x0028B060 wobbler_state_idle: per-frame wait. Leaves 11 for 4; when
/// the wait runs out draws the next wait and a repeat count, and enters 43.
void wobbler_state_idle(Guest& g, uint32_t actor, uint32_t c) {
  if (g.read(c, C::state) == kIdle) st::set_state(g, actor, c, kChase);
  const float wait = g.read(c, wb::wait_timer) - st::frame_step(g);
  g.write(c, wb::wait_timer, wait);
  if (wait > 0.0f) return;
  g.write(c, wb::wait_timer, st::rand_lerp(g, g.read(c, wb::wait_low), g.read(c, wb::wait_high)));
  g.write(c, wb::repeats,
          guest::f32_to_s32(st::rand_lerp(g, static_cast<float>(g.read(c, wb::repeat_low)),
                                          static_cast<float>(g.read(c, wb::repeat_high)))));
  st::set_state(g, actor, c, kRepeat);
}
GUEST_ROUTINE(wobbler_state_idle);

/// 0x0028B104 wobbler_check_count: rams (15) once the state's animation
/// has completed the drawn number of times.
void wobbler_check_count(Guest& g, uint32_t actor, uint32_t c) {
  if (int32_t{g.read(c, C::loops)} >= g.read(c, wb::repeats)) st::set_state(g, actor, c, kRam);
}
GUEST_ROUTINE(wobbler_check_count);

/// 0x0028B134 wobbler_death_enter: on-enter of the dead state; the body no
/// longer collides.
void wobbler_death_enter(Guest& g, uint32_t actor, uint32_t c) {
  st::mark_dead(g, actor, c, false);
  g.write(actor, Actor::flags, g.read(actor, Actor::flags) & ~game::actor::kActorCollides);
}
GUEST_ROUTINE(wobbler_death_enter);

/// 0x0028B200 wobbler_state_dead: per-frame step of the dead state. After
/// the delay, every frame: done, items dropped (the drop guards itself),
/// hidden, and the first player's notice shown.
void wobbler_state_dead(Guest& g, uint32_t actor, uint32_t c) {
  using namespace game::actor;
  if (!(g.read(c, C::state_time) > wb::kDeadDelay.get(g))) return;
  g.write(c, C::flags, g.read(c, C::flags) | kControllerOutOfPlay);
  const uint32_t d = g.read(actor, Actor::descriptor);
  call_guest(g, sym::actor_drop_items, actor, c + C::flags.off, kDropBit, g.read(d, fam::desc_drop_mask));
  uint32_t clear = kDoneFlags;
  if (!(g.read(d, ActorDescriptor::flags14) & wb::kDescKeepInUse)) clear |= kActorInUse;
  g.write(actor, Actor::flags, g.read(actor, Actor::flags) & ~clear);
  if (const uint32_t p = st::first_player(g); p != 0) call_guest(g, sym::player_notice_show, p);
}
GUEST_ROUTINE(wobbler_state_dead);

}  // namespace game::behaviour
