// Alerts, parent notification and the kind-12 group check (0x002468A8 ..
// 0x00246F18), and three animation selectors of the state tables
// (0x0024A164, 0x0024B940, 0x0024CE74). Argument a0 or a1 is not read where
// the table's callers pass the (actor, controller) pair.
#include "game/actor/alerts.h"

#include "game/actor/state_machine.h"
#include "game/actor/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/player/player_manager.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using namespace alert_data;
using game::player::Player;
using game::player::PlayerManager;
using game::world::World;
using C = ActorStateController;
using D = ActorDescriptor;

namespace {

constexpr guest::Field<uint32_t> kLinkedActor{0x15C};  // behaviour word: func_002468A8's linked actor
constexpr uint8_t kModeCalls = 10;                     // behaviour mode of a creature that calls before it acts
constexpr int32_t kStateCall = 3;
constexpr int32_t kStateAct = 4;

// Counter byte of the player notice: the level's kind-12 creatures left.
constexpr uint32_t kNoticeCounter = 1;

int32_t descriptor_kind(const Guest& g, uint32_t actor) { return g.read(g.read(actor, Actor::descriptor), D::kind); }

}  // namespace

/// 0x002468A8: a1 controller; its linked actor word.
uint32_t func_002468A8(Guest& g, guest::Unread, uint32_t c) { return g.read(c, kLinkedActor); }
GUEST_ROUTINE(func_002468A8);

/// 0x00246958 actor_alert_raise: a1 controller, a2 the noise point, a3
/// level 1..3. An alert below the level's constant rises by it, to at most
/// the constant, and the point becomes the last alert point; otherwise
/// nothing changes.
void actor_alert_raise(Guest& g, guest::Unread, uint32_t c, uint32_t point, int32_t level) {
  if (level < 1 || level > 3) return;
  const float k = kAlertLevels[level - 1].get(g);
  const float alert = g.read(c, C::alert);
  if (!(alert < k)) return;
  //! faithful: a negative alert rises by k only.
  float raised = alert + k;
  if (raised > k) raised = k;
  g.write(c, C::alert, raised);
  for (uint32_t i = 0; i < 3; i++) g.write_f32(kLastAlertPoint + 4 * i, g.f32(point + 4 * i));
}
GUEST_ROUTINE(actor_alert_raise);

/// 0x00246B18: a0 actor; a creature plays its call sound, when it has one,
/// at its position.
void func_00246B18(Guest& g, uint32_t actor) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  if (!is_creature_kind(g.read(desc, D::kind)) || g.read(desc, D::call_sound) == 0) return;
  call_guest<int32_t>(g, sym::sound_play_at, static_cast<int32_t>(g.read(desc, D::call_sound_id)),
                      g.read(actor, Actor::position[0]), g.read(actor, Actor::position[1]),
                      g.read(actor, Actor::position[2]), 0u, 0u);
}
GUEST_ROUTINE(func_00246B18);

/// 0x00246B7C: a0 actor, a1 controller. Without a call sound, state 3 when
/// one of its behaviour modes calls first, else state 4; with one, state 4
/// once the state's animation has looped.
void func_00246B7C(Guest& g, uint32_t actor, uint32_t c) {
  if (g.read(g.read(actor, Actor::descriptor), D::call_sound) == 0) {
    bool calls = false;
    for (uint32_t i = 0; i < behaviour_slots::ids.count; i++) calls |= g.read(c, behaviour_slots::ids[i]) == kModeCalls;
    actor_set_state(g, actor, c, calls ? kStateCall : kStateAct);
  } else if (g.read(c, C::loops) != 0) {
    actor_set_state(g, actor, c, kStateAct);
  }
}
GUEST_ROUTINE(func_00246B7C);

/// 0x00246D88: a1 controller; 0 when its table chain is one of three, else 1.
uint32_t func_00246D88(Guest& g, guest::Unread, uint32_t c) {
  const uint32_t tables = g.read(c, C::tables);
  for (uint32_t quiet : kQuietTables)
    if (tables == quiet) return 0;
  return 1;
}
GUEST_ROUTINE(func_00246D88);

/// 0x00246DCC: a0 actor; a constant of the game's data, another for type 1009.
float func_00246DCC(Guest& g, uint32_t actor) {
  return g.read(actor, Actor::type_id) == kType1009 ? kValue1009.get(g) : kValue.get(g);
}
GUEST_ROUTINE(func_00246DCC);

/// 0x00246E3C check_kind12_actors_cleared: once every kind-12 creature of
/// the frame's actors is down, the first player's notice shows, as long as
/// its counter byte is 0. Again on every call while that holds.
void check_kind12_actors_cleared(Guest& g) {
  const int32_t n = g.read(World::base, World::frame_actor_count);
  for (int32_t i = 0; i < n; i++) {
    const uint32_t a = g.read(World::base, World::frame_actors[static_cast<uint32_t>(i)]);
    if (descriptor_kind(g, a) != kDescCreature12) continue;
    const int8_t state = g.read(a + Actor::controller, C::state);
    if (state != kStateDownedA && state != kStateDownedB) return;
  }
  if (g.read(PlayerManager::base, PlayerManager::record_count) <= 0) return;
  const uint32_t player = g.read(PlayerManager::base, PlayerManager::player_array);
  if (g.read(player, Player::counters[kNoticeCounter]) == 0) call_guest(g, sym::player_notice_show, player);
}
GUEST_ROUTINE(check_kind12_actors_cleared);

/// 0x00246F18 actor_notify_parent: a1 the child's controller, whose parent
/// word the caller has checked. A spawner counts the child gone and fires
/// its events once nothing is left to come; a kind-12 parent counts it off
/// the slot it took.
void actor_notify_parent(Guest& g, guest::Unread, uint32_t c) {
  const uint32_t parent = g.read(c, C::parent);
  const uint32_t pc = parent + Actor::controller;
  switch (descriptor_kind(g, parent)) {
    case kDescSpawner: {
      const int32_t live = g.read(pc, parent_counts::live_children) - 1;
      g.write(pc, parent_counts::live_children, live);
      if (g.read(pc, parent_counts::spawns_to_come) <= 0 && live <= 0)
        call_guest(g, sym::events_fire_for_actor, parent, kEventsLastChildGone, guest::unread);
      break;
    }
    case kDescCreature12:
      if (g.read(c, C::parent_slot) == 1)
        g.write(pc, parent_counts::slot1_children, g.read(pc, parent_counts::slot1_children) - 1);
      else if (g.read(c, C::parent_slot) == 2)
        g.write(pc, parent_counts::slot2_children, g.read(pc, parent_counts::slot2_children) - 1);
      break;
    default: break;
  }
}
GUEST_ROUTINE(actor_notify_parent);

/// 0x0024A164: a1 controller; an animation by the behaviour's sub-state.
int32_t func_0024A164(Guest& g, guest::Unread, uint32_t c) {
  //! faithful: the sub-state byte is read unsigned, so 200 falls to the default.
  switch (g.read(c, C::sub_state)) {
    case 0: {
      const int8_t state = g.read(c, C::state);
      return state == 1 || state == 3 ? 21110 : 21100;
    }
    case 1:
    case 2: return 21140;
    case 3: return 21120;
    case 4: return 21130;
    default: return 21100;
  }
}
GUEST_ROUTINE(func_0024A164);

/// 0x0024B940: a0 actor; the descriptor's animation id, 18100 when it has none.
int32_t func_0024B940(Guest& g, uint32_t actor) {
  const int32_t id = g.read(g.read(actor, Actor::descriptor), D::anim_id_1c);
  return id != 0 ? id : 18100;
}
GUEST_ROUTINE(func_0024B940);

/// 0x0024CE74: a0 actor; the descriptor's animation id at +0x3C.
int32_t func_0024CE74(Guest& g, uint32_t actor) { return g.read(g.read(actor, Actor::descriptor), D::anim_id_3c); }
GUEST_ROUTINE(func_0024CE74);

}  // namespace game::actor
