// Creature controller set-up and per-frame update: 0x00244724, 0x00244A28,
// 0x00244B4C, 0x002484B8. State changes, the look-at, the resize effect,
// persistence, alerts and the state and behaviour callbacks are reached
// through their guest addresses.
#include "game/actor/creature.h"

#include "game/actor/alerts.h"
#include "game/actor/anim_selectors.h"
#include "game/actor/geometry.h"
#include "game/actor/state_machine.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/player/player_manager.h"
#include "game/records/player/player_records.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using C = ActorStateController;
using D = ActorDescriptor;
using namespace creature_data;

namespace {

constexpr uint8_t kHitReactStart = 20;
constexpr uint8_t kNoHitNode = 0xFF;
constexpr int8_t kFrameCounterStop = 100;
constexpr uint16_t kDisplayFlash = 0x2;  // Actor::display_flags

// States named by the update.
constexpr int8_t kStateStart = 0, kStatePooledStart = 2, kStateIdle = 4, kStateDrift = 7, kStateAlerted = 13;
constexpr int8_t kStateTimerFrozenA = 18, kStateTimerFrozenB = 19;
constexpr int8_t kStateIdleToMode0 = 29, kStateSubmergeMode0 = 30, kStateIdleToMode1 = 31, kStateSubmergeMode1 = 32;
constexpr int8_t kStateSurface = 33, kStateSurfacing = 34;

constexpr int8_t kModeSubmerged = 2;
constexpr uint8_t kBehaviourPlayerLike = 10;  // a player type with this mode-0 id starts like other creatures
constexpr uint8_t kBehaviourLooksWhenRaised = 12;
constexpr int8_t kBehaviourIdSubmerged = 2;
constexpr int32_t kAlertLevelInit = 3;

// Types with rules of their own.
constexpr uint16_t kTypesQuiet[] = {kTypeTarget, 1205, 1206, 1201, 2005};  // no alert at init, no look-at
constexpr uint16_t kTypesBoss[] = {kType1009, 2004, 1004};                 // the boss health display
constexpr uint16_t kTypesHitFlash[] = {1004, kType1009, 2004};             // creature_draw_hit_flash

template <size_t N>
bool type_in(uint16_t type, const uint16_t (&types)[N]) {
  for (uint16_t t : types)
    if (t == type) return true;
  return false;
}

float frame_step(const Guest& g) { return g.f32(kernel::kFrameStep); }

void clear_actor_flags(Guest& g, uint32_t actor, uint32_t bits) {
  g.write(actor, Actor::flags, g.read(actor, Actor::flags) & ~bits);
}

void set_state(Guest& g, uint32_t actor, uint32_t c, int32_t id) { call_guest(g, sym::actor_set_state, actor, c, id); }

bool has_hit_points(const Guest& g, uint32_t c) { return g.read(c, C::hit_points) != 0; }

int8_t state_of(const Guest& g, uint32_t c) { return g.read(c, C::state); }

// Counts down by the frame step, stopping at 0.
void count_down(Guest& g, uint32_t c, Field<float> timer) {
  const float t = g.read(c, timer) - frame_step(g);
  g.write(c, timer, t < 0.0f ? 0.0f : t);
}

// Step 2: the boss display of the player whose body or held item hit last.
void boss_display(Guest& g, uint32_t c) {
  if (g.read(c, C::hit_marker) == 0) return;
  g.write(c, C::hit_marker, 0);
  const uint32_t hitter = g.read(c, C::last_hitter);
  if (hitter == 0 || g.read(hitter, Actor::kind) != kRecordActor) return;
  using game::player::PlayerManager;
  using game::player::Player;
  using game::player::FoeMeter;
  const uint32_t array = g.read(PlayerManager::base, PlayerManager::player_array);
  const int32_t count = g.read(PlayerManager::base, PlayerManager::record_count);
  for (int32_t i = 0; i < count; i++) {
    const uint32_t p = array + static_cast<uint32_t>(i) * Player::size;
    if (p != hitter && p + Player::held != hitter) continue;
    const uint32_t meter = p + Player::foe_meter;
    g.write(meter, FoeMeter::kind, game::player::kFoeMeterShow);
    g.write(meter, FoeMeter::time, kMeter44.get(g));
    g.write(meter, FoeMeter::target_x, kMeter54.get(g));
    g.write(meter, FoeMeter::target_y, kMeter58.get(g));
    g.write(meter, FoeMeter::fraction,
            static_cast<float>(g.read(c, C::hit_points)) / static_cast<float>(g.read(c, C::max_hit_points)));
    return;
  }
}

// Step 7: the behaviour record of the current mode. True when its id is 2.
bool behaviour_step(Guest& g, uint32_t actor, uint32_t c) {
  const int8_t mode = g.read(c, creature::mode);
  //! faithful: the mode indexes the three id bytes unchecked.
  const int8_t v = g.s8(c + behaviour_slots::ids.off + static_cast<uint32_t>(static_cast<int32_t>(mode)));
  const uint32_t rec = g.u32(kBehaviourTable + 4u * static_cast<uint32_t>(static_cast<int32_t>(v)));
  if (rec != 0) {
    const uint32_t table =
        (mode >= 0 && mode < 3) ? g.read(rec, BehaviourRecord::tables[static_cast<uint32_t>(mode)]) : 0;
    if (table != g.read(c, C::tables)) {
      g.write(c, C::tables, table);
      const uint32_t on_table = g.read(rec, BehaviourRecord::on_table);
      if (on_table != 0) call_guest(g, on_table, actor, c);
    }
    const uint32_t per_frame = g.read(rec, BehaviourRecord::per_frame);
    if (per_frame != 0) call_guest(g, per_frame, actor, c);
  }
  return v == kBehaviourIdSubmerged;
}

// Step 10: into and out of the liquid.
void medium_step(Guest& g, uint32_t actor, uint32_t c, int32_t m) {
  if (!has_hit_points(g, c)) return;
  const int8_t state = state_of(g, c);
  if (m != kModeSubmerged && (g.read(c, C::flags) & kControllerSubmerged) && state != kStateSubmergeMode0 &&
      state != kStateSubmergeMode1 && g.read(c, behaviour_slots::ids[2]) != 0) {
    if (m == 1)
      set_state(g, actor, c, kStateSubmergeMode1);
    else if (m == 0)
      set_state(g, actor, c, kStateSubmergeMode0);
  }
  if (!has_hit_points(g, c)) return;
  const int8_t now = state_of(g, c);
  if (m == kModeSubmerged && !(g.read(c, C::flags) & kControllerSubmerged) && now != kStateSurface &&
      now != kStateSurfacing && g.read(c, behaviour_slots::ids[0]) != 0)
    set_state(g, actor, c, kStateSurface);
}

bool looks_at(const Guest& g, uint32_t actor, uint32_t c) {
  const uint16_t type = g.read(actor, Actor::type_id);
  if (type_in(type, kTypesQuiet)) return false;
  if (type == kType2003 && state_of(g, c) == kStateIdle) return false;
  if (g.read(c, behaviour_slots::ids[0]) == kBehaviourLooksWhenRaised)
    return (g.read(c, C::creature_flags2) & kCreatureFlag2Raised) != 0;
  return true;
}

void alert_step(Guest& g, uint32_t actor, uint32_t c, float threshold) {
  const float alert = g.read(c, C::alert);
  switch (g.read(c, C::sub_state)) {
    case kAlertAlerted: {
      const float left = alert - frame_step(g);
      g.write(c, C::alert, left);
      if (left > 0.0f) return;
      g.write(c, C::sub_state, kAlertCalm);
      if (g.read(c, C::route_state) != 0)
        g.write(c, C::unk_82,
                static_cast<int16_t>(call_guest<int32_t>(g, sym::world_pointset_nearest, world::World::base,
                                                         static_cast<uint32_t>(g.read(c, C::unk_81)),
                                                         actor + Actor::position.off)));
      return;
    }
    case kAlertCalm:
      if (alert > threshold) {
        set_state(g, actor, c, kStateAlerted);
        g.copy(kAlertPoint, alert_data::kLastAlertPoint, 12);
        g.write(c, C::sub_state, kAlertAlerted);
      } else if (alert > 0.0f) {
        g.write(c, C::alert, alert - frame_step(g));
      }
      return;
    default: return;
  }
}

}  // namespace

/// 0x00244724 creature_init: a0 actor, a1 controller; the set-up callback
/// of the creature kinds' records. Callbacks, behaviour modes, visibility,
/// the first state and the initial alert. Also named creature_init (the
/// behaviours' routine of that name lies at 0x00284BD0).
void creature_init_00244724(Guest& g, uint32_t actor, uint32_t c) {
  for (uint32_t i = 0; i < C::hit_nodes.count; i++) g.write(c, C::hit_nodes[i], kNoHitNode);
  g.write(c, C::hit_react_countdown, 0);
  g.write(c, C::unk_0e, kHitReactStart);
  g.write_u32(c + C::hit_axis[1].off, 0);
  g.write_u32(c + C::hit_axis[2].off, 0);
  g.write(c, C::hit_axis[0], kUnitValue.get(g));

  g.write(c, C::tables, kStateTable);
  g.write(c, C::update_cb, sym::creature_update);
  g.write(c, C::model_matrix_cb, sym::creature_transform);
  g.write(c, C::object_hit_cb, sym::creature_cb_empty);
  g.write(c, C::after_move_cb, sym::creature_move_contact);
  g.write(c, C::hit_hook, sym::creature_hit_hook);

  for (auto w : {creature::body_pitch, creature::body_roll, creature::turn_rate}) g.write(c, w, 0.0f);
  g.write(c, creature::claimed, 0);
  g.write(c, creature::float_164, kUnitValue.get(g));
  g.write(c, creature::timer, 0.0f);
  g.write(c, creature::aim_delay, 0.0f);
  g.write(c, creature::idle_timer, call_guest<float>(g, sym::rand_lerp, kIdleLow.get(g), kIdleHigh.get(g)));
  g.write(c, creature::word_178, 0);
  g.write_u32(c + creature::colour_words, 0);
  g.write_u32(c + creature::colour_words + 4, 0);
  g.write(c, creature::word_184, 0);

  const uint32_t desc = g.read(actor, Actor::descriptor);
  for (uint32_t i = 0; i < 3; i++) g.write(c, behaviour_slots::ids[i], g.read(desc, creature_desc::behaviour_ids[i]));
  int8_t mode = 0;
  if (g.read(c, behaviour_slots::ids[0]) != 0)
    mode = 0;
  else if (g.read(c, behaviour_slots::ids[1]) != 0)
    mode = 1;
  else if (g.read(c, behaviour_slots::ids[2]) != 0)
    mode = 2;
  g.write(c, creature::mode, mode);

  g.write(c, C::part_matrix_cb, sym::creature_node_aim);

  const uint32_t creature_flags = g.read(desc, D::flags14);
  const bool pooled = (g.read(actor, Actor::flags) & kActorPooled) != 0;
  if (!pooled) {
    if (creature_flags & kCreatureDormant) clear_actor_flags(g, actor, kActorActive | kActorInUse);
    if (creature_flags & kCreatureFixed) clear_actor_flags(g, actor, kActorInUse);
  }

  const uint16_t type = g.read(actor, Actor::type_id);
  int32_t first = pooled ? kStatePooledStart : kStateStart;
  if (type >= kTypePlayerFirst && type <= kTypePlayerLast && g.read(c, behaviour_slots::ids[0]) != kBehaviourPlayerLike)
    first = kStateReenterable;
  set_state(g, actor, c, first);
  g.write(c, C::sub_state, kAlertCalm);

  if (type == kTypeTarget)
    g.write(c, C::draw_cb, sym::creature_draw_7300);
  else if (type_in(type, kTypesHitFlash))
    g.write(c, C::draw_cb, sym::creature_draw_hit_flash);

  if (call_guest<uint32_t>(g, sym::persist_bit_test, world::World::base, actor) == 1)
    clear_actor_flags(g, actor, kActorInUse);
  //! faithful: the descriptor is game data shared by the type; the flag stays for all its actors.
  if ((g.read(desc, desc_masks::m5e) & 0x1F) == 0)
    g.write(desc, D::flags14, g.read(desc, D::flags14) | kCreatureNoAnimMask);

  if (!(creature_flags & kCreatureQuiet) && !type_in(type, kTypesQuiet)) {
    g.write(c, C::sub_state, kAlertAlerted);
    call_guest(g, sym::actor_alert_raise, guest::unread, c, actor + Actor::position.off, kAlertLevelInit);
  }
}
GUEST_ROUTINE(creature_init_00244724);

/// 0x00244A28 creature_idle_mode_check: a0 actor, a1 controller. Runs the
/// idle timer; an idle creature whose timer ran out may change mode (states
/// 31 and 29). v0 the mode, 0 while held outside entries that allow it.
int32_t creature_idle_mode_check(Guest& g, uint32_t actor, uint32_t c) {
  count_down(g, c, creature::idle_timer);
  // Actor flag 0x20000 marks a creature that is held here, as it marks a blend elsewhere.
  if (!(g.read(c, C::entry_flags) & kEntryIdleWhileHeld) && (g.read(actor, Actor::flags) & kActorBlending)) return 0;
  if (has_hit_points(g, c) && state_of(g, c) == kStateIdle &&
      g.read(g.read(actor, Actor::descriptor), D::kind) != kDescCreature12 && g.read(c, creature::idle_timer) == 0.0f) {
    g.write(c, creature::idle_timer, call_guest<float>(g, sym::rand_lerp, kIdleAgainLow.get(g), kIdleAgainHigh.get(g)));
    const int8_t mode = g.read(c, creature::mode);
    if (mode == 1 && g.read(c, behaviour_slots::ids[0]) != 0)
      set_state(g, actor, c, kStateIdleToMode1);
    else if (mode == 0 && g.read(c, behaviour_slots::ids[1]) != 0)
      set_state(g, actor, c, kStateIdleToMode0);
  }
  return g.read(c, creature::mode);
}
GUEST_ROUTINE(creature_idle_mode_check);

/// 0x00244B4C creature_update: a0 actor, a1 controller; the creature's
/// per-frame callback. frame_step is scaled by time_scale for the rest of
/// this actor's update (the actor loop puts it back).
void creature_update(Guest& g, uint32_t actor, uint32_t c) {
  if (!(g.read(actor, Actor::flags) & kActorActive)) {
    clear_actor_flags(g, actor, kActorActive | kActorInUse);
    return;
  }
  const uint16_t type = g.read(actor, Actor::type_id);
  if (type_in(type, kTypesBoss)) boss_display(g, c);
  if (state_of(g, c) != kStateDrift && g.read(c, creature::timer) <= 0.0f)
    g.write(c, C::flags, g.read(c, C::flags) & ~kControllerDrifting);
  if (g.read(c, creature::frame_counter) < kFrameCounterStop)
    g.write(c, creature::frame_counter, static_cast<int8_t>(g.read(c, creature::frame_counter) + 1));
  g.write_f32(kernel::kFrameStep, frame_step(g) * kernel::mode_words::mode_scales[0].get(g));
  call_guest(g, sym::actor_resize_effect_update, actor);

  const bool submerged_behaviour = behaviour_step(g, actor, c);
  const int8_t state = state_of(g, c);
  if (state != kStateTimerFrozenA && state != kStateTimerFrozenB) count_down(g, c, creature::timer);
  medium_step(g, actor, c, creature_idle_mode_check(g, actor, c));
  if (state_of(g, c) == kStateDrift) g.write(c, C::flags, g.read(c, C::flags) | kControllerDrifting);

  state_entry_update_run(g, actor, c);
  if (has_hit_points(g, c) && submerged_behaviour) {
    g.write(c, C::tick_position[0], g.read(c, C::behaviour_point[0]));
    g.write(c, C::tick_position[2], g.read(c, C::behaviour_point[2]));
    clear_actor_flags(g, actor, kActorRootMotion);
  }
  if (looks_at(g, actor, c)) call_guest(g, sym::creature_aim_update, actor, c);

  const float flash = g.read(c, C::flash_timer);
  const uint16_t display = g.read(actor, Actor::display_flags);
  if (flash > 0.0f) {
    g.write(c, C::flash_timer, flash - frame_step(g));
    g.write(actor, Actor::display_flags, static_cast<uint16_t>(display | kDisplayFlash));
  } else {
    g.write(actor, Actor::display_flags, static_cast<uint16_t>(display & ~kDisplayFlash));
  }
  if (has_hit_points(g, c)) alert_step(g, actor, c, kUpdateAlertThreshold.get(g));
}
GUEST_ROUTINE(creature_update);

/// 0x002484B8 creature_alert_update: a0 actor, a1 controller; a state
/// callback of the alert step alone. Calm: above the threshold the creature
/// enters state 13 and looks at the last alert point; alerted: the level
/// decays, and at 0 a creature on a path goes on from its nearest point.
void creature_alert_update(Guest& g, uint32_t actor, uint32_t c) { alert_step(g, actor, c, kAlertThreshold.get(g)); }
GUEST_ROUTINE(creature_alert_update);

}  // namespace game::actor
