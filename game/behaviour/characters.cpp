// Character actors (types 101..104) and collectable actors (type 1023):
// 0x00287A20 .. 0x00288414. They idle, walk to points, watch one another,
// greet the first player and now and then speak; a player's touch applies
// their pickup entry and, when accepted, takes them out of play.
#include <bit>

#include "game/actor/sym.h"
#include "game/behaviour/creature.h"
#include "game/behaviour/pickups.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/actor/goal_records.h"
#include "game/records/behaviour/character_words.h"
#include "game/records/behaviour/creature_words.h"
#include "game/records/collision/collision_records.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/sound/voice.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::behaviour {

using game::actor::Actor;
using game::actor::HomeDelta;
using guest::call_guest;
using guest::Guest;
using C = game::actor::ActorStateController;
namespace ch = character;
namespace cd = character::data;
namespace rp = creature::report;
namespace slots = game::actor::behaviour_slots;

namespace {

constexpr uint16_t kTypeCharacterFirst = 101, kTypeCharacterLast = 104, kTypeCollectable = 1023;
constexpr int16_t kCollectableKind = 5206;
constexpr uint32_t kTriggerTouched = 2;
constexpr int32_t kStateIdle = 3, kStateArrived = 4, kStateWall = 7, kStateHeld = 11, kStateSpeak = 62;
constexpr uint8_t kSelectorFlying = 1;
constexpr uint8_t kBehaviourCharacter = 10;
constexpr float kTurnRate = std::bit_cast<float>(0x3E567751u);  // 12 degrees
constexpr int32_t kWatchRangeSq = 10000;                        // 100 units
constexpr int32_t kGreetLine = 145;
constexpr int32_t kTalkRoll = 30;
static_assert(rp::target_angle.off == 0x4C);

float frame_step(const Guest& g) { return kernel::words::frame_step.get(g); }
void set_state(Guest& g, uint32_t a, uint32_t c, int32_t id) { call_guest(g, sym::actor_set_state, a, c, id); }
bool is_character(uint16_t type) { return type >= kTypeCharacterFirst && type <= kTypeCharacterLast; }
uint16_t type_of(const Guest& g, uint32_t a) { return g.read(a, Actor::type_id); }
int32_t talk_roll(Guest& g) { return guest::mod_s32(call_guest<int32_t>(g, sym::rand_next), kTalkRoll); }
void turn(Guest& g, uint32_t a, float angle) {
  call_guest(g, sym::actor_turn_toward, a, guest::unread, kTurnRate, angle);
}
float dist2_xz(Guest& g, uint32_t a, uint32_t to) {
  return call_guest<float>(g, sym::actor_dist2_xz, a, g.read(to, Actor::position[0]), guest::unread,
                           g.read(to, Actor::position[2]));
}
float angle_to(Guest& g, uint32_t a, uint32_t to) {
  return call_guest<float>(g, sym::actor_angle_to, a, g.read(to, Actor::position[0]), guest::unread,
                           g.read(to, Actor::position[2]));
}
void back_to_idle(Guest& g, uint32_t a, uint32_t c) {
  g.write(c, ch::state_timer, 0.0f);
  g.write(c, ch::activity_timer, 0.0f);
  set_state(g, a, c, kStateIdle);
}

// Report and home delta of one move, on the guest stack.
struct Move {
  explicit Move(Guest& g) : frame(g, rp::size + HomeDelta::size) {}
  uint32_t report() const { return frame.addr(); }
  uint32_t home() const { return frame.addr(rp::size); }
  guest::GuestFrame frame;
};

void move_and_steer(Guest& g, uint32_t a, uint32_t c, const Move& m, uint32_t follow) {
  call_guest(g, sym::actor_move, a, c, m.report(), 1, follow);
  call_guest(g, sym::actor_home_delta, a, c, m.home());
  call_guest(g, sym::character_steer_to_point, a, c, m.report(), m.home());
}

// A collectable's pickup entry is the weapon item of its kind; a character's, its own item.
const ItemTable& pickup_table(uint16_t type) { return type == kTypeCollectable ? kWeaponItems : kCharacterItems; }

// The pickup entry of a touched actor, 0 when its table has none.
uint32_t pickup_entry(const Guest& g, uint16_t type) {
  const ItemTable& t = pickup_table(type);
  const int16_t id = type == kTypeCollectable ? kCollectableKind : static_cast<int16_t>(type);
  for (uint32_t i = 0; i < t.count; i++)
    if (g.read(t.entry(i), ItemDefinition::type_id) == id) return t.entry(i);
  return 0;
}

}  // namespace

/// 0x00287A20 collectable_touch_hook: a0 actor, a1 controller (the mover
/// parameters in a2 are not read). After each collision move of a live
/// actor: lasting wall contact enters state 7; a player's touch applies the
/// actor's pickup entry for the toucher's owner and, when accepted, takes
/// the actor out of play.
void collectable_touch_hook(Guest& g, uint32_t a, uint32_t c, guest::Unread) {
  using game::collision::CollisionResult;
  if (g.read(c, C::hit_points) == 0) return;
  const uint32_t result = game::collision::kHomeResult;
  if (g.read(result, CollisionResult::wall_floor) != 0) {
    if (g.read(c, ch::wall_timer) <= 0.0f) {
      g.write(c, ch::wall_timer, cd::wall_time.get(g));
    } else {
      g.write(c, ch::wall_timer, g.read(c, ch::wall_timer) - frame_step(g));
      if (g.read(c, ch::wall_timer) <= 0.0f) {
        g.write(c, ch::wall_timer, 0.0f);
        for (uint32_t i = 0; i < 3; i++) g.write(c, C::home_point[i], g.read(c, C::behaviour_point[i]));
        set_state(g, a, c, kStateWall);
      }
    }
  }
  const uint32_t t = g.read(result, CollisionResult::object);
  if (t == 0 || g.read(t, Actor::kind) != game::actor::kRecordActor ||
      (g.read(t, Actor::flags) & game::actor::kActorPlayer) == 0)
    return;
  const uint32_t owner = g.read(t + Actor::controller, C::owner);
  const uint16_t type = type_of(g, a);
  if (type != kTypeCollectable && !is_character(type)) return;
  call_guest(g, sym::events_fire_for_actor, a, kTriggerTouched, guest::unread);
  const uint32_t entry = pickup_entry(g, type);
  if (entry == 0) return;
  if (call_guest<uint32_t>(g, g.read(entry, pickup_table(type).handler), owner, entry) != 0)
    call_guest(g, sym::actor_despawn, a, c, guest::unread);
}
GUEST_ROUTINE(collectable_touch_hook);

/// 0x00287C98 character_steer_to_point: a0 actor, a1 controller, a2 move
/// report, a3 home delta. Tilt and climb, the turn toward the target, and
/// state 4 at the walk point; nothing in state 11.
void character_steer_to_point(Guest& g, uint32_t a, uint32_t c, uint32_t report, uint32_t home) {
  if (g.read(c, C::state) == kStateHeld) return;
  creature_tilt_climb(g, a, c, report, home, cd::kSteerBlock, -1.0f);
  turn(g, a, g.read(report, rp::target_angle));
  const float dx = g.read(c, ch::walk_point[0]) - g.read(a, Actor::position[0]);
  const float dz = g.read(c, ch::walk_point[2]) - g.read(a, Actor::position[2]);
  const float d = dx * dx + dz * dz;
  if (d < cd::arrive_sq.get(g)) {
    g.write(c, ch::activity_timer, 0.0f);
    set_state(g, a, c, kStateArrived);
  }
}
GUEST_ROUTINE(character_steer_to_point);

/// 0x00287E84 character_idle_update: per-frame step of idling. Characters
/// are held in state 3; a speaking character's talk timer leads to state 62,
/// others go back to state 3 when their state timer has run out.
void character_idle_update(Guest& g, uint32_t a, uint32_t c) {
  const bool character = is_character(type_of(g, a));
  if (character && g.read(c, C::state) != kStateIdle) set_state(g, a, c, kStateIdle);
  {
    Move m(g);
    move_and_steer(g, a, c, m, 0);
  }
  if (g.read(a, Actor::speaker) != 0 && character) {
    g.write(c, ch::talk_timer, g.read(c, ch::talk_timer) - frame_step(g));
    if (g.read(c, ch::talk_timer) <= 0.0f) {
      g.write(c, ch::talk_timer, static_cast<float>(talk_roll(g)) + cd::talk_base.get(g));
      set_state(g, a, c, kStateSpeak);
    }
  } else if (g.read(c, ch::state_timer) <= 0.0f) {
    back_to_idle(g, a, c);
  }
}
GUEST_ROUTINE(character_idle_update);

/// 0x00288004 is actor_despawn (despawn.cpp).

/// 0x002880AC collectable_init: set-up; the touch hook after each move, and
/// the offsets, walk point and timers cleared.
void collectable_init(Guest& g, guest::Unread, uint32_t c) {
  g.write(c, C::after_move_cb, sym::collectable_touch_hook);
  for (uint32_t i = 0; i < 3; i++) {
    g.write(c, C::target_offset[i], 0.0f);
    g.write(c, ch::walk_point[i], 0.0f);
  }
  g.write(c, ch::activity_timer, 0.0f);
  g.write(c, ch::state_timer, 0.0f);
  g.write(c, ch::wall_timer, 0.0f);
}
GUEST_ROUTINE(collectable_init);

/// 0x002880E0 character_timer_update: pitch and roll decay (unless flying),
/// and the activity timer counts down to 0.
void character_timer_update(Guest& g, guest::Unread, uint32_t c) {
  if (g.read(c, slots::selector) != kSelectorFlying) {
    const float k = cd::tilt_decay.get(g);
    g.write(c, creature::roll, call_guest<float>(g, sym::approach_zero, g.read(c, creature::roll), k));
    g.write(c, creature::pitch, call_guest<float>(g, sym::approach_zero, g.read(c, creature::pitch), k));
  }
  if (const float t = g.read(c, ch::activity_timer); t > 0.0f) {
    const float left = t - frame_step(g);
    g.write(c, ch::activity_timer, left < 0.0f ? 0.0f : left);
  }
}
GUEST_ROUTINE(character_timer_update);

/// 0x00288178 character_talk_timer_init: on entry; the first talk countdown,
/// staggered by character type.
void character_talk_timer_init(Guest& g, uint32_t a, uint32_t c) {
  const float stagger =
      static_cast<float>(static_cast<int32_t>(type_of(g, a)) - kTypeCharacterFirst) * cd::talk_stagger.get(g);
  g.write(c, ch::talk_timer, static_cast<float>(talk_roll(g)) + cd::first_talk_base.get(g) + stagger);
}
GUEST_ROUTINE(character_talk_timer_init);

/// 0x00288210 character_noop_1: an empty entry of the state tables.
void character_noop_1(Guest&) {}
GUEST_ROUTINE(character_noop_1);

/// 0x00288218 character_watch_update: faces the first character (behaviour
/// 10) of the frame's list within 100 units; state 3 once the state timer
/// has run out.
void character_watch_update(Guest& g, uint32_t a, uint32_t c) {
  using game::world::World;
  g.write(c, ch::state_timer, g.read(c, ch::state_timer) - frame_step(g));
  float angle = 0.0f;
  const int32_t n = g.read(World::base, World::frame_actor_count);
  for (int32_t i = 0; i < n; i++) {
    const uint32_t e = g.read(World::base, World::frame_actors[static_cast<uint32_t>(i)]);
    if (e == a || g.read(e + Actor::controller, slots::ids[0]) != kBehaviourCharacter) continue;
    if (guest::f32_to_s32(dist2_xz(g, e, a)) >= kWatchRangeSq) continue;
    angle = angle_to(g, a, e);
    break;
  }
  turn(g, a, angle);
  if (g.read(c, ch::state_timer) <= 0.0f) back_to_idle(g, a, c);
}
GUEST_ROUTINE(character_watch_update);

/// 0x00288358 character_walk_update: walks toward the target; state 4 on
/// arrival or after a time.
void character_walk_update(Guest& g, uint32_t a, uint32_t c) {
  Move m(g);
  move_and_steer(g, a, c, m, 1);
  if (g.read(m.report(), rp::in_target(game::actor::ActorGoal::distance_flat)) < cd::walk_arrive.get(g) ||
      g.read(c, C::state_time) > cd::walk_time.get(g))
    set_state(g, a, c, kStateArrived);
}
GUEST_ROUTINE(character_walk_update);

/// 0x0028840C character_noop_2: an empty entry of the state tables.
void character_noop_2(Guest&) {}
GUEST_ROUTINE(character_noop_2);

/// 0x00288414 character_greet_update: faces the first player when near;
/// while its speaker is not talking, says line 145 on the first animation
/// loop and goes back to state 3 after the second.
void character_greet_update(Guest& g, uint32_t a, uint32_t c) {
  const uint32_t p = kernel::state::first_player_in_play.get(g);
  const int32_t d = guest::f32_to_s32(dist2_xz(g, p, a));
  turn(g, a, static_cast<float>(d) < cd::greet_range_sq.get(g) ? angle_to(g, a, p) : 0.0f);
  const uint32_t s = g.read(a, Actor::speaker);
  if (s != 0 && g.read(s, game::sound::VoiceSpeaker::state) == game::sound::kSpeakerTalking) return;
  const uint8_t n = g.read(c, C::loops);
  if (n == 1) call_guest(g, sym::voice_say_line, a, kGreetLine, -1, 0);
  if (n > 2) {
    g.write(c, ch::activity_timer, 0.0f);
    set_state(g, a, c, kStateIdle);
  }
}
GUEST_ROUTINE(character_greet_update);

}  // namespace game::behaviour
