// The creatures' hit hook and reaction animation choice, the two contact
// strikes and the three pain timers that state tables and descriptors name by
// guest address.
#include <algorithm>
#include <bit>
#include <cmath>

#include "game/actor/anim_selectors.h"
#include "game/actor/creature.h"
#include "game/actor/creature_reactions.h"
#include "game/actor/geometry.h"
#include "game/actor/hit_records.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/collision/collision_records.h"
#include "game/records/player/player.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "lib/guest/numeric.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using namespace reaction_data;
using behaviour::GameOptions;
using C = ActorStateController;
using D = ActorDescriptor;

namespace {

constexpr int32_t kStateIdle = 0, kStateAct = 4, kStateDrift = 7, kStateBite = 17, kStateLunge = 18, kStateLungeB = 19,
                  kStateDying = 40, kStateFallen = 47;
constexpr uint8_t kBehaviourGroup = 12;  // a kind-12 group member: no alert, and state 48 after a stagger
constexpr uint8_t kBehaviourShort = 2;
constexpr int32_t kAlertLevel = 3;
constexpr int8_t kHurtCounterReady = 11;
constexpr int32_t kPainMax = 255, kPainStep = 20, kPainStepFrom = 236;
constexpr uint16_t kTypeShortCooldown = 2003;
constexpr uint32_t kDestinationShortCooldown = 500;
constexpr float kContactRadius = std::bit_cast<float>(0x41CCCCCCu);
constexpr int32_t kBiteDamage = 2, kStrikeDamage = 5;
constexpr int32_t kEvenOdds = 500, kOddsOf = 1000;

// Types that lose no hit points (and 7300, which loses them but never dies).
bool keeps_hit_points(uint16_t type) {
  return (type >= kTypePlayerFirst && type <= kTypePlayerLast) || type == 1201 || type == 1205 || type == 1206 ||
         type == 2005;
}
bool never_dies(uint16_t type) { return keeps_hit_points(type) || type == kTypeTarget; }
// Types that raise no alert when hit.
bool raises_no_alert(uint16_t type) {
  return type == 1201 || type == 1205 || type == 1206 || type == 2005 || type == kTypeTarget;
}

bool even_odds(Guest& g) { return guest::mod_s32(call_guest<int32_t>(g, sym::rand_next), kOddsOf) < kEvenOdds; }

// The last attacker when it is a player-controlled actor and the game awards
// score and hit lines; else 0.
uint32_t scoring_attacker(Guest& g, uint32_t c) {
  if (g.read(GameOptions::base, GameOptions::play_style) != 0) return 0;
  const uint32_t attacker = g.read(c, C::last_hitter);
  if (attacker == 0 || g.read(attacker, Actor::kind) != kRecordActor) return 0;
  if ((g.read(attacker, Actor::flags) & kActorPlayer) == 0) return 0;
  return attacker;
}

uint32_t owner_of(const Guest& g, uint32_t actor) { return g.read(actor + Actor::controller, C::owner); }

void set_state(Guest& g, uint32_t actor, uint32_t c, int32_t id) { call_guest(g, sym::actor_set_state, actor, c, id); }

// k0 x pain x k1 + k2 as the console orders it.
float pain_time(const Guest& g, uint32_t c, const Global<float> (&k)[3]) {
  return static_cast<float>(g.read(c, C::pain)) * k[0].get(g) * k[1].get(g) + k[2].get(g);
}

void knockback(Guest& g, uint32_t actor, uint32_t source, float r, int32_t damage) {
  math::Vec3Value d;
  d.x = g.read(actor, Actor::position[0]) - g.read(source, Actor::position[0]);
  d.y = g.read(actor, Actor::position[1]) - g.read(source, Actor::position[1]);
  d.z = g.read(actor, Actor::position[2]) - g.read(source, Actor::position[2]);
  const float dist = call_guest<float>(g, sym::sqrtf, d.x * d.x + d.y * d.y + d.z * d.z);
  if (!(dist < r)) return;
  const float s = (r - dist) / r * static_cast<float>(damage >> 8);
  GuestFrame frame(g, math::Vec3::size);
  math::write_vec3(g, frame.addr(), d);
  const float yaw = call_guest<float>(g, sym::vec3_yaw, frame.addr());
  const float kh = kKnockHorizontal.get(g);
  g.write(actor, Actor::velocity[0], g.read(actor, Actor::velocity[0]) + s * kh * call_guest<float>(g, sym::cosf, yaw));
  g.write(actor, Actor::velocity[2], g.read(actor, Actor::velocity[2]) + s * kh * call_guest<float>(g, sym::sinf, yaw));
  g.write(actor, Actor::velocity[1], s * kKnockVertical.get(g));
}

// Hits the actor the last collision move touched with a light contact hit.
void strike_touched(Guest& g, uint32_t actor, uint32_t touched, int32_t damage) {
  GuestFrame frame(g, HitRecord::size);
  call_guest(g, sym::hit_record_fill, frame.addr(), actor, damage, kContactRadius, kHitLight, 0u);
  call_guest<uint32_t>(g, sym::actor_call_hook, touched, touched + Actor::controller, frame.addr());
}

uint32_t touched_actor(const Guest& g) { return g.read(collision::kHomeResult, collision::CollisionResult::object); }

}  // namespace

/// 0x00243DC8 creature_hit_hook: a0 creature, a1 its controller, a2
/// HitRecord. Alert, hit points, hurt sound, pain and the hit kind; a
/// killing hit scores for the player who hit it, enters state 40 and may
/// throw the body; any other lets it flinch.
void creature_hit_hook(Guest& g, uint32_t actor, uint32_t c, uint32_t hit) {
  call_guest(g, sym::actor_resize_double, actor, hit);
  const uint16_t type = g.read(actor, Actor::type_id);
  const uint32_t source = g.read(hit, HitRecord::source);
  const int32_t damage = g.read(hit, HitRecord::kind);

  if (!raises_no_alert(type) && g.read(c, behaviour_slots::ids[0]) != kBehaviourGroup)
    call_guest(g, sym::actor_alert_raise, guest::unread, c,
               source != 0 ? source + Actor::position.off : creature_data::kAlertPoint, kAlertLevel);

  const uint16_t before = g.read(c, C::hit_points);
  if (!keeps_hit_points(type)) {
    const int32_t left = static_cast<int32_t>(before) - damage;
    g.write(c, C::hit_points, static_cast<uint16_t>(damage > static_cast<int32_t>(before) ? 0 : left));
  }
  const bool dead = !never_dies(type) && g.read(c, C::hit_points) == 0;
  const bool killed = dead && before != 0;

  if (killed || (g.read(c, C::state) != kStateFallen && g.read(c, C::loops) == 0)) {
    const uint16_t sound = g.read(g.read(actor, Actor::descriptor), D::hurt_sound);
    if (sound != 0 && g.read(c, reaction::hurt_counter) >= kHurtCounterReady) {
      call_guest<int32_t>(g, sym::sound_play_at, static_cast<int32_t>(static_cast<int16_t>(sound)),
                          g.read(actor, Actor::position[0]), g.read(actor, Actor::position[1]),
                          g.read(actor, Actor::position[2]), 0u, actor);
      g.write(c, reaction::hurt_counter, int8_t{0});
    }
  }

  g.write(c, C::pain, static_cast<uint8_t>(std::min(kPainMax, g.read(c, C::pain) + damage)));

  uint32_t flags = g.read(hit, HitRecord::flags);
  if ((flags & kHitBlast) && even_odds(g)) flags = kHitBlastVariant;
  if ((flags & kHitLight) && even_odds(g)) flags = kHitHeavy;
  g.write(hit, HitRecord::flags, flags);
  g.write(c, C::flags, (g.read(c, C::flags) & ~kHitKindMask) | flags);

  if (killed) {
    call_guest(g, sym::actor_state_emitter_stop, actor, c);
    if (const uint32_t attacker = scoring_attacker(g, c)) {
      const uint32_t player = owner_of(g, attacker);
      const float award = static_cast<float>(g.read(c, C::max_hit_points)) * kScorePerHitPoint.get(g);
      // The sum in single precision: a large score loses its low bits.
      const float sum = static_cast<float>(g.read(player, player::Player::score)) + award;
      g.write(player, player::Player::score, guest::f32_to_u32(sum));
    }
    set_state(g, actor, c, kStateDying);
    const float r = g.read(hit, HitRecord::amount);
    if ((flags & kHitBlast) && source != 0 && r > 0.0f) knockback(g, actor, source, r, damage);
    return;
  }
  if (dead) return;
  const int8_t state = g.read(c, C::state);
  if (g.read(c, C::loops) != 0 && (state == kStateLunge || state == kStateLungeB)) set_state(g, actor, c, kStateAct);
  if (const uint32_t attacker = scoring_attacker(g, c))
    call_guest(g, sym::voice_say_type_cry, owner_of(g, attacker), actor);
}
GUEST_ROUTINE(creature_hit_hook);

namespace {

struct MediumPicks {
  uint32_t blast, heavy, light, light_variant;
  int16_t variant_first, variant_last;
};
constexpr MediumPicks kMediumPicks[3] = {
    {sym::anim_pick_70_a, sym::func_002435B0, sym::anim_pick_6a_a, sym::anim_pick_6c_a, 2000, 2024},
    {sym::anim_pick_70_b, sym::func_002435F8, sym::func_00243448, sym::func_00243520, 2100, 2124},
    {sym::anim_pick_70_c, sym::anim_pick_6e_a, sym::anim_pick_6a_b, sym::func_00243568, 2200, 2224},
};
constexpr uint16_t kMediumFields[3] = {0x001F, 0x03E0, 0x7C00};

bool model_lacks(Guest& g, uint32_t actor, int32_t id) {
  return call_guest<int32_t>(g, sym::actor_find_anim, actor, id, -1) == -1;
}

}  // namespace

/// 0x002461E8 creature_reaction_anim_pick: a0 creature, a1 controller. The
/// flinch animation for the last hit kind and the medium, demoting the hit
/// kind where the model lacks the animation; 0 for other descriptor kinds.
int32_t creature_reaction_anim_pick(Guest& g, uint32_t actor, uint32_t c) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  if (!is_creature_kind(g.read(desc, D::kind))) return 0;
  const uint32_t flags = g.read(c, C::flags);
  uint32_t hit = flags & kHitKindMask;
  const int8_t m = g.read(c, creature::mode);
  const bool known = m >= 0 && m <= 2;
  const uint16_t mask = known ? kMediumFields[m] : 0;
  int32_t r = -1;
  if (hit & (kHitBlast | kHitBlastVariant)) {
    r = known && (g.read(desc, desc_masks::m70) & mask) ? call_guest<int32_t>(g, kMediumPicks[m].blast, actor, c) : -1;
    if (model_lacks(g, actor, r)) hit = kHitHeavy;
  }
  if (hit & kHitHeavy) {
    if (g.read(desc, desc_masks::m6e) & mask) r = call_guest<int32_t>(g, kMediumPicks[m].heavy, actor, c);
    //! faithful: a missing heavy animation other than -1 is still the answer.
    if (model_lacks(g, actor, r)) hit = kHitLight;
  }
  if (r == -1 && known) {
    const MediumPicks& p = kMediumPicks[m];
    const int16_t now = g.read(c, C::anim_id);
    const bool variant = (g.read(desc, desc_masks::m6c) & mask) && now >= p.variant_first && now <= p.variant_last;
    r = call_guest<int32_t>(g, variant ? p.light_variant : p.light, actor, c);
  }
  g.write(c, C::flags, (flags & ~kHitKindMask) | hit);
  return r;
}
GUEST_ROUTINE(creature_reaction_anim_pick);

/// 0x002494CC: a0 actor, a1 controller, a2 movement record; after a
/// collision move. The behaviour point becomes the home point when the move
/// met a wall group; a bite in state 17 on its target ends in state 7.
void func_002494CC(Guest& g, uint32_t actor, uint32_t c, guest::Unread) {
  if (g.read(collision::kHomeResult, collision::CollisionResult::wall_floor) != 0)
    for (uint32_t i = 0; i < 3; i++) g.write(c, C::home_point[i], g.read(c, C::behaviour_point[i]));
  const uint32_t touched = touched_actor(g);
  if (g.read(c, C::state) != kStateBite || touched == 0 || touched != g.read(c, C::steer_object)) return;
  strike_touched(g, actor, touched, kBiteDamage);
  set_state(g, actor, c, kStateDrift);
}
GUEST_ROUTINE(func_002494CC);

/// 0x0024BF64: a0 actor, a1 controller. In state 2 a strike on the actor the
/// last move touched, then state 0.
void func_0024BF64(Guest& g, uint32_t actor, uint32_t c) {
  const uint32_t touched = touched_actor(g);
  if (g.read(c, C::state) != 2 || touched == 0 || g.read(touched, Actor::kind) != kRecordActor) return;
  strike_touched(g, actor, touched, kStrikeDamage);
  set_state(g, actor, c, kStateIdle);
}
GUEST_ROUTINE(func_0024BF64);

/// 0x002477E8: a0 actor, a1 controller. On entering states 18 and 19 the
/// special-action cooldown, short and random for some; always clears the
/// landed-hit flag.
void func_002477E8(Guest& g, uint32_t actor, uint32_t c) {
  const int8_t state = g.read(c, C::state);
  if (state == kStateLunge || state == kStateLungeB) {
    const bool short_wait = g.read(c, behaviour_slots::ids[0]) == kBehaviourShort ||
                            g.read(actor, Actor::type_id) == kTypeShortCooldown ||
                            g.read(world::World::base, world::World::destination_key) == kDestinationShortCooldown;
    g.write(c, creature::timer,
            short_wait ? call_guest<float>(g, sym::rand_lerp, 0.0f, kCooldownHigh.get(g)) : pain_time(g, c, kCooldown));
  }
  g.write(c, C::flags, g.read(c, C::flags) & ~kControllerLandedHit);
}
GUEST_ROUTINE(func_002477E8);

/// 0x002478A8: a0 actor, a1 controller. The stagger timer from the pain.
void func_002478A8(Guest& g, uint32_t actor, uint32_t c) {
  g.write(c, C::flags, g.read(c, C::flags) & ~kControllerLandedHit);
  g.write(actor, Actor::flags, g.read(actor, Actor::flags) & ~kActorRootMotion);
  g.write(c, C::behaviour_timer, pain_time(g, c, kStagger));
}
GUEST_ROUTINE(func_002478A8);

/// 0x00247E24: a1 controller. Pain rises by 20 (to at most 255) and sets the
/// stagger timer.
void func_00247E24(Guest& g, guest::Unread, uint32_t c) {
  const int32_t pain = g.read(c, C::pain);
  g.write(c, C::pain, static_cast<uint8_t>(pain >= kPainStepFrom ? kPainMax : pain + kPainStep));
  g.write(c, C::behaviour_timer, pain_time(g, c, kPainTimer));
}
GUEST_ROUTINE(func_00247E24);

}  // namespace game::actor
