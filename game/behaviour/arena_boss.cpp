// Arena boss and its device (0x0028B2E8..0x0028BF18). The boss chases with
// the shared chase step, charges and rams players aside, stuns itself on
// walls, walks back to its start and regenerates there; the device counts
// stages while switched on. Each publishes itself in a global so that the
// other side's callbacks reach it.
#include <bit>

#include "game/behaviour/special_families.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/collision/collision_records.h"
#include "game/records/player/player.h"
#include "game/records/player/player_records.h"
#include "game/render/sym.h"
#include "lib/guest/numeric.h"

namespace game::behaviour {

using game::actor::Actor;
using game::collision::CollisionResult;
using guest::Guest;
using C = game::actor::ActorStateController;
namespace bs = families::boss;
namespace ch = families::chase;
namespace fam = families;
namespace rp = families::report;
namespace st = family_steps;

namespace {

constexpr int32_t kChase = 4, kCharge = 17, kHurt = 43, kWoken = 44, kStunned = 53, kAtStart = 56, kResting = 57,
                  kRegenerated = 58, kDeviceStruck = 59;
constexpr int32_t kChargeDamage = 20;
constexpr int32_t kRegenStep = 10;
constexpr int32_t kStages = 4, kLevels = 25;

float health(Guest& g, uint32_t c) { return static_cast<float>(g.read(c, C::hit_points)); }
float max_health(Guest& g, uint32_t c) { return static_cast<float>(g.read(c, C::max_hit_points)); }

void move_and_turn(Guest& g, uint32_t actor, uint32_t c, const st::MoveFrame& f, float turn_factor) {
  st::move(g, actor, c, f.report, f.home);
  st::turn(g, actor, g.read(c, fam::turn_rate) * turn_factor, g.read(f.report, rp::target_angle));
}

// A state-ending table entry: state id once the state's animation has completed.
void after_anim(Guest& g, uint32_t actor, uint32_t c, int32_t id) {
  if (g.read(c, C::loops) != 0) st::set_state(g, actor, c, id);
}

float start(Guest& g, uint32_t i) { return g.f32(bs::kStartPosition + 4 * i); }

void device_switch(Guest& g, int32_t stage, float timer) {
  const uint32_t device = bs::kDevice.get(g);
  if (device == 0) return;
  const uint32_t dc = device + Actor::controller;
  g.write(dc, bs::stage, stage);
  g.write(dc, bs::stage_timer, timer);
}

}  // namespace

/// 0x0028B2E8 boss_touch_hook: after-move hook. A wall ends a charge (53)
/// first; then a touched player or type-1205 actor is hurt in the charge
/// (20, push 25.6), type 1205 is knocked back always and a player only in
/// the charge, which the player's hit also ends (4).
void boss_touch_hook(Guest& g, uint32_t actor, uint32_t c, guest::Unread) {
  using game::collision::kHomeResult;
  if (g.read(kHomeResult, CollisionResult::wall_floor) != 0 && g.read(c, C::state) == kCharge)
    st::set_state(g, actor, c, kStunned);
  const uint32_t t = g.read(kHomeResult, CollisionResult::object);
  const bool player = st::actor_kind(g, t) == game::actor::kDescPlayer;
  const bool pushable = st::actor_type(g, t) == fam::kTypePushable;
  if (!player && !pushable) return;
  const bool charging = g.read(c, C::state) == kCharge;
  if (charging) st::strike(g, actor, t, kChargeDamage, fam::kPush25_6);
  if (pushable || charging)
    st::push(g, t, bs::kKnockY.get(g), bs::kKnockZ.get(g), g.read(actor, Actor::heading) + bs::kKnockTurn.get(g));
  if (player && charging) st::set_state(g, actor, c, kChase);
}
GUEST_ROUTINE(boss_touch_hook);

/// 0x0028B738 boss_state_regen: per-frame step while resting. Each period
/// of the shared timer adds 10 hit points up to the maximum (58 there) and
/// refreshes the first player's target display.
void boss_state_regen(Guest& g, uint32_t actor, uint32_t c) {
  const st::MoveFrame f(g);
  move_and_turn(g, actor, c, f, bs::kRegenTurn.get(g));
  const float timer = bs::kRegenTimer.get(g) - st::frame_step(g);
  bs::kRegenTimer.set(g, timer);
  if (timer > 0.0f) return;
  g.write(c, C::hit_marker, 1);
  const int32_t hp = int32_t{g.read(c, C::hit_points)} + kRegenStep;
  const int32_t max = g.read(c, C::max_hit_points);
  if (hp >= max) {
    g.write(c, C::hit_points, static_cast<uint16_t>(max));
    st::set_state(g, actor, c, kRegenerated);
  } else {
    g.write(c, C::hit_points, static_cast<uint16_t>(hp));
  }
  if (const uint32_t p = st::first_player(g); p != 0) {
    using game::player::FoeMeter;
    g.write(c, C::last_hitter, p);
    const uint32_t m = p + game::player::Player::foe_meter;
    g.write(m, FoeMeter::kind, game::player::kFoeMeterShow);
    g.write(m, FoeMeter::time, bs::kMeter04.get(g));
    g.write(m, FoeMeter::target_x, bs::kMeter14.get(g));
    g.write(m, FoeMeter::target_y, bs::kMeter18.get(g));
    g.write(m, FoeMeter::fraction, health(g, c) / max_health(g, c));
  }
  bs::kRegenTimer.set(g, bs::kRegenPeriod.get(g));
}
GUEST_ROUTINE(boss_state_regen);

/// 0x0028B8B0 boss_init: hooks, mode 0 with a random action limit, and the
/// boss's global and start position and floor.
void boss_init(Guest& g, uint32_t actor, uint32_t c) {
  g.write(c, C::after_move_cb, sym::boss_touch_hook);
  g.write(c, C::draw_cb, sym::model_draw_actor_2);
  for (uint32_t i = 0; i < 3; i++) g.write(c, C::target_offset[i], 0.0f);
  g.write(c, ch::mode, 0);
  g.write(c, fam::turn_rate, bs::kInitTurn.get(g));
  g.write(c, ch::action_limit, guest::f32_to_s32(st::rand_lerp(g, bs::kLimitA.get(g), bs::kLimitB.get(g))));
  g.write(c, ch::action_count, 0);
  g.write(c, bs::phase, 0);
  bs::kBoss.set(g, actor);
  for (uint32_t i = 0; i < 3; i++) g.write_f32(bs::kStartPosition + 4 * i, g.read(actor, Actor::position[i]));
  bs::kStartFloor.set(g, g.read(actor, Actor::floor));
}
GUEST_ROUTINE(boss_init);

/// 0x0028B968 boss_health_watch: per-frame. Hurt (43) at its threshold in
/// mode 0, phase 2 at its own threshold, and the cooldown runs down to 0.
void boss_health_watch(Guest& g, uint32_t actor, uint32_t c) {
  const float h = health(g, c), m = max_health(g, c);
  if (h <= m * bs::kHurtFraction.get(g) && g.read(c, ch::mode) == 0) st::set_state(g, actor, c, kHurt);
  if (h <= m * bs::kPhase2Fraction.get(g) && g.read(c, bs::phase) == 1) g.write(c, bs::phase, 2);
  if (const float cd = g.read(c, bs::cooldown); cd > 0.0f) {
    const float left = cd - st::frame_step(g);
    g.write(c, bs::cooldown, left < 0.0f ? 0.0f : left);
  }
}
GUEST_ROUTINE(boss_health_watch);

/// 0x0028BA4C boss_anim_to_55: 55 once the animation has completed.
void boss_anim_to_55(Guest& g, uint32_t actor, uint32_t c) { after_anim(g, actor, c, 55); }
GUEST_ROUTINE(boss_anim_to_55);

/// 0x0028BA74 boss_anim_to_17_a: the charge once the animation has completed.
void boss_anim_to_17_a(Guest& g, uint32_t actor, uint32_t c) { after_anim(g, actor, c, kCharge); }
GUEST_ROUTINE(boss_anim_to_17_a);

/// 0x0028BA9C boss_anim_to_4_a: the chase once the animation has completed.
void boss_anim_to_4_a(Guest& g, uint32_t actor, uint32_t c) { after_anim(g, actor, c, kChase); }
GUEST_ROUTINE(boss_anim_to_4_a);

/// 0x0028BAC4 boss_state_track: moves, and with a target turns toward it
/// at a share of the turn rate.
void boss_state_track(Guest& g, uint32_t actor, uint32_t c) {
  const st::MoveFrame f(g);
  st::move(g, actor, c, f.report, f.home);
  if (g.read(f.report, rp::target_actor) != 0)
    st::turn(g, actor, g.read(c, fam::turn_rate) * bs::kTrackTurn.get(g), g.read(f.report, rp::target_angle));
}
GUEST_ROUTINE(boss_state_track);

/// 0x0028BB40 boss_anim_to_57: 57 once the animation has completed.
void boss_anim_to_57(Guest& g, uint32_t actor, uint32_t c) { after_anim(g, actor, c, kResting); }
GUEST_ROUTINE(boss_anim_to_57);

/// 0x0028BB68 boss_device_on: the device (whichever actor calls) starts its
/// stage cycle at stage 1.
void boss_device_on(Guest& g, guest::Unread, guest::Unread) { device_switch(g, 1, bs::kDeviceOnTime.get(g)); }
GUEST_ROUTINE(boss_device_on);

/// 0x0028BB90 boss_device_off: the device's stage cycle stops (stage 0).
void boss_device_off(Guest& g, guest::Unread, guest::Unread) { device_switch(g, 0, bs::kDeviceOffTime.get(g)); }
GUEST_ROUTINE(boss_device_off);

/// 0x0028BBB8 boss_anim_to_4_b: the chase once the animation has completed.
void boss_anim_to_4_b(Guest& g, uint32_t actor, uint32_t c) { after_anim(g, actor, c, kChase); }
GUEST_ROUTINE(boss_anim_to_4_b);

/// 0x0028BBE0 boss_set_mode_1: mode 1 (all attacks and the retreat), phase 1.
void boss_set_mode_1(Guest& g, guest::Unread, uint32_t c) {
  g.write(c, ch::mode, 1);
  g.write(c, bs::phase, 1);
}
GUEST_ROUTINE(boss_set_mode_1);

/// 0x0028BBF0 boss_anim_to_17_b: the charge once the animation has completed.
void boss_anim_to_17_b(Guest& g, uint32_t actor, uint32_t c) { after_anim(g, actor, c, kCharge); }
GUEST_ROUTINE(boss_anim_to_17_b);

/// 0x0028BC18 boss_aim_start: on-enter. Aims at the start position and floor
/// and marks the way home.
void boss_aim_start(Guest& g, guest::Unread, uint32_t c) {
  for (uint32_t i = 0; i < 3; i++) {
    g.write(c, fam::previous_aim[i], start(g, i));
    g.write(c, fam::aim_point[i], start(g, i));
  }
  g.write(c, fam::aim_floor, bs::kStartFloor.get(g));
  g.write(c, C::flags, g.read(c, C::flags) | bs::kHeadingHome);
}
GUEST_ROUTINE(boss_aim_start);

/// 0x0028BC70 boss_state_return: walks back; near the target point it
/// rests (56) when that point is exactly the start position, and otherwise
/// gives up the way home and chases (4).
void boss_state_return(Guest& g, uint32_t actor, uint32_t c) {
  const st::MoveFrame f(g);
  move_and_turn(g, actor, c, f, bs::kReturnTurn.get(g));
  if (!(g.read(f.report, rp::target_flat_distance) < bs::kReturnNear.get(g))) return;
  bool at_start = true;
  for (uint32_t i = 0; i < 3; i++) at_start = at_start && g.f32(f.report + rp::target_point.off + 4 * i) == start(g, i);
  if (at_start) {
    st::set_state(g, actor, c, kAtStart);
  } else {
    g.write(c, C::flags, g.read(c, C::flags) & ~bs::kHeadingHome);
    st::set_state(g, actor, c, kChase);
  }
}
GUEST_ROUTINE(boss_state_return);

/// 0x0028BD84 boss_device_init: the device's hooks, switched off at level
/// 0, and its global.
void boss_device_init(Guest& g, uint32_t actor, uint32_t c) {
  g.write(c, C::draw_cb, sym::model_draw_actor);
  g.write(c, C::object_hit_cb, sym::boss_device_struck);
  g.write(c, fam::turn_rate, 0.0f);
  g.write(c, bs::stage, 0);
  g.write(c, bs::level, 0);
  bs::kDevice.set(g, actor);
  g.write(c, bs::stage_timer, bs::kDeviceInitTime.get(g));
}
GUEST_ROUTINE(boss_device_init);

/// 0x0028BDC0 boss_device_step: per-frame. Switched on, each stage period
/// advances the stage (1..4) and the level (0..24), both wrapping; switched
/// off, the level falls by one a frame to 0.
void boss_device_step(Guest& g, guest::Unread, uint32_t c) {
  const int32_t stage = g.read(c, bs::stage);
  if (stage == 0) {
    if (const int32_t level = g.read(c, bs::level); level > 0) g.write(c, bs::level, level - 1);
    return;
  }
  const float timer = g.read(c, bs::stage_timer) - st::frame_step(g);
  g.write(c, bs::stage_timer, timer);
  if (timer > 0.0f) return;
  g.write(c, bs::stage, stage + 1 > kStages ? 1 : stage + 1);
  const int32_t level = g.read(c, bs::level) + 1;
  g.write(c, bs::level, level >= kLevels ? 0 : level);
  g.write(c, bs::stage_timer, bs::kStageTime.get(g));
}
GUEST_ROUTINE(boss_device_step);

/// 0x0028BE54 boss_device_struck: object-contact hook of the device; in
/// state 4 it goes to 59.
void boss_device_struck(Guest& g, uint32_t actor, uint32_t c, guest::Unread) {
  if (g.read(c, C::state) == kChase) st::set_state(g, actor, c, kDeviceStruck);
}
GUEST_ROUTINE(boss_device_struck);

/// 0x0028BE80 boss_nop: a state callback with nothing to do.
void boss_nop(Guest&, guest::Unread, guest::Unread) {}
GUEST_ROUTINE(boss_nop);

/// 0x0028BE88 boss_anim_to_60: 60 once the animation has completed.
void boss_anim_to_60(Guest& g, uint32_t actor, uint32_t c) { after_anim(g, actor, c, 60); }
GUEST_ROUTINE(boss_anim_to_60);

/// 0x0028BEB0 boss_wake: the boss (whichever actor calls), resting in 56 or
/// 57, wakes (44).
void boss_wake(Guest& g, guest::Unread, guest::Unread) {
  const uint32_t boss = bs::kBoss.get(g);
  if (boss == 0) return;
  const uint32_t bc = boss + Actor::controller;
  const int8_t state = g.read(bc, C::state);
  if (state == kAtStart || state == kResting) st::set_state(g, boss, bc, kWoken);
}
GUEST_ROUTINE(boss_wake);

/// 0x0028BEEC boss_anim25_to_61: 61 once the animation has completed exactly 25 times.
void boss_anim25_to_61(Guest& g, uint32_t actor, uint32_t c) {
  if (g.read(c, C::loops) == 25) st::set_state(g, actor, c, 61);
}
GUEST_ROUTINE(boss_anim25_to_61);

/// 0x0028BF18 boss_anim_to_4_c: the chase once the animation has completed.
void boss_anim_to_4_c(Guest& g, uint32_t actor, uint32_t c) { after_anim(g, actor, c, kChase); }
GUEST_ROUTINE(boss_anim_to_4_c);

}  // namespace game::behaviour
