// The actor state machine: 0x0021A618 (the paused-game guard) and
// 0x0023DC40..0x00242220. The tick's neighbours (surface flags, platform
// riding, the state animation step), the collision mesh and the sound
// emitters are other routines' work, reached through their guest addresses,
// as is every callback stored in the controller and the tables.
#include "game/actor/state_machine.h"

#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/game_state.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/sound/emitter.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using C = ActorStateController;
using D = ActorDescriptor;

namespace {

constexpr uint32_t kControllerBytes = C::size;
constexpr uint16_t kDefaultHitPoints = 100;
constexpr uint8_t kDefaultPain = 128;

float frame_step(const Guest& g) { return g.f32(kernel::kFrameStep); }

int32_t descriptor_kind(const Guest& g, uint32_t actor) { return g.read(g.read(actor, Actor::descriptor), D::kind); }

// The tick's saved position: position and heading as they are now.
void save_position(Guest& g, uint32_t actor, uint32_t c) {
  g.copy(c + C::saved_position.off, actor + Actor::position.off, 12);
  g.write(c, C::saved_heading, g.read(actor, Actor::heading));
}

// The first match wins: an earlier table overrides the same id in later ones.
uint32_t find_entry(const Guest& g, uint32_t table, int32_t id) {
  for (; table != 0; table = g.read(table, ActorStateTable::next)) {
    for (uint32_t e = table + ActorStateTable::entries;; e += ActorStateEntry::size) {
      const int32_t entry_id = g.read(e, ActorStateEntry::id);
      if (entry_id == kStateEnd) break;
      if (entry_id == id) return e;
    }
  }
  return 0;
}

// The tag the sound code keeps the record's voices under; other record
// kinds give other_kinds.
uint32_t sound_owner(const Guest& g, uint32_t actor, uint32_t other_kinds) {
  const uint8_t kind = g.read(actor, Actor::kind);
  if (kind == kRecordKind0) return g.read(actor, kind0_record::sound_tag);
  if (kind == kRecordActor || kind == kRecordObject) return actor;
  return other_kinds;
}

uint32_t emitter_pool(Guest& g) { return call_guest<uint32_t>(g, sym::emitter_pool_get); }

}  // namespace

/// 0x0021A618 actor_state_update: the tick, unless the game is paused.
void actor_state_update(Guest& g, uint32_t actor) {
  if (kernel::state::paused.get(g) != 0) return;
  actor_state_tick(g, actor, actor + Actor::controller);
}
GUEST_ROUTINE(actor_state_update);

/// 0x0023DC40 actor_controller_init: a0 actor, a1 its controller, a2 the
/// kind's set-up record or 0. Without a record only the vitals and the two
/// default callbacks are set: no tables, state byte 0.
void actor_controller_init(Guest& g, uint32_t actor, uint32_t c, uint32_t setup) {
  const uint32_t owner = g.read(c, C::owner);
  g.fill(c, 0, kControllerBytes);
  g.write(c, C::flags, kControllerSetUp);
  g.write(c, C::owner, owner);
  actor_controller_reset_vitals(g, c, g.read(actor, Actor::descriptor));
  g.write(c, C::model_matrix_cb, sym::actor_transform_default);
  g.write(c, C::draw_cb, sym::actor_draw_default);
  if (setup == 0) return;

  g.write(c, C::state, kStateNone);
  g.write(c, C::applied_state, kStateNone);
  g.write(c, C::entry, 0);
  const uint32_t position = actor + Actor::position.off;
  g.copy(c + C::saved_position.off, position, 12);
  g.copy(c + C::tick_position.off, position, 12);
  g.copy(c + C::behaviour_point.off, position, 12);
  g.copy(c + C::home_point.off, position, 12);
  const float heading = g.read(actor, Actor::heading);
  g.write(c, C::saved_heading, heading);
  g.write(c, C::desired_heading, heading);
  g.write(c, C::unk_84, heading);
  const uint32_t floor = g.read(actor, Actor::floor);
  g.write(c, C::unk_94, floor);
  g.write(c, C::home_floor, floor);
  if (floor != 0) {
    const float y =
        call_guest<float>(g, sym::surface_height, floor, g.read(c, C::home_point[0]), g.read(c, C::home_point[2]));
    g.write(c, C::home_point[1], y);
  }
  g.write(c, C::unk_0e, 20);
  g.write(c, C::unk_81, 0xFF);
  g.write(c, C::anim_id, -1);
  for (uint32_t i = 0; i < C::hit_nodes.count; i++) g.write(c, C::hit_nodes[i], 0xFF);
  g.write(c, C::unk_82, -1);
  g.write(c, C::clip, -1);
  g.write(c, C::loops, 0);
  const float unit = state_data::kUnit.get(g);
  g.write(c, C::anim_speed_factor, unit);
  g.write(c, C::anim_speed, unit);
  g.write(c, C::hit_axis[0], unit);
  g.write(c, C::unk_f8, state_data::kBehaviourValue.get(g));
  g.write(c, C::flags, g.read(c, C::flags) & ~kControllerAnimDone);

  const uint32_t setup_cb = g.read(setup, ActorKindSetup::setup_cb);
  if (setup_cb != 0) call_guest(g, setup_cb, actor, c);
}
GUEST_ROUTINE(actor_controller_init);

/// 0x0023E764 actor_set_state: a0 actor, a1 controller, a2 state id. 1 when
/// the controller ends in that state (also when nothing had to change), 0
/// when no table has the id or the on-enter callback entered another state.
/// A failed look-up still changes the state byte, time and countdown, and
/// leaves the previous entry current.
int32_t actor_set_state(Guest& g, uint32_t actor, uint32_t c, int32_t id) {
  const uint8_t leaving = g.read(c, C::state_unsigned);
  if (leaving == kStateCollisionMoveA || leaving == kStateCollisionMoveB)
    g.write(actor, Actor::flags, g.read(actor, Actor::flags) | kActorCollides);
  // While a level is being built a request is only recorded.
  if (g.read(world::World::base, world::World::level_building) != 0) {
    g.write(c, C::state, static_cast<int8_t>(id));
    return 1;
  }
  g.write(actor, Actor::flags, g.read(actor, Actor::flags) | kActorInUse);
  const int8_t current = g.read(c, C::state);
  g.write(c, C::previous_state, current);
  if (current == id) {
    if (id == kStateReenterable)
      g.write(c, C::applied_state, 0);
    else if (g.read(c, C::entry) != 0)
      return 1;
  }
  g.write(c, C::state, static_cast<int8_t>(id));
  g.write(c, C::state_time, 0.0f);
  g.write(c, C::countdown, state_data::kCountdownStart.get(g));

  const uint32_t found = find_entry(g, g.read(c, C::tables), id);
  if (found == 0) return 0;

  g.write(c, C::entry, found);
  g.write(c, C::loops, 0);
  g.write(c, C::flags, g.read(c, C::flags) & ~kControllerAnimDone);
  if (g.read(c, C::emitter) != 0) actor_state_emitter_stop(g, actor, c);
  const uint32_t on_enter = g.read(found, ActorStateEntry::on_enter);
  if (on_enter != 0) call_guest(g, on_enter, actor, c);
  // Written after the callback, so a nested entry's flags give way to this entry's.
  const uint32_t flags = g.read(found, ActorStateEntry::flags);
  g.write(c, C::entry_flags, flags);
  if (flags & kEntryZeroVelocity)
    for (uint32_t i = 0; i < Actor::velocity.count; i++) g.write(actor, Actor::velocity[i], 0.0f);
  return g.read(c, C::state) == id ? 1 : 0;
}
GUEST_ROUTINE(actor_set_state);

/// 0x00241618 actor_controller_reset_vitals: a0 controller, a1 descriptor or
/// 0. The set-up's vitals again; returns the hit points.
uint32_t actor_controller_reset_vitals(Guest& g, uint32_t c, uint32_t desc) {
  g.write(c, C::part_mask, 0xFFFFFFFFu);
  uint16_t hit_points = kDefaultHitPoints;
  g.write(c, C::hit_points, hit_points);
  g.write(c, C::max_hit_points, hit_points);
  g.write(c, C::draw_param, 0);
  g.write(c, C::pain, kDefaultPain);
  g.write(c, C::part_override, 0);
  if (desc != 0) {
    g.write(c, C::draw_param, g.read(desc, D::draw_param));
    switch (g.read(desc, D::kind)) {
      case kDescTurret: hit_points = g.read(desc, D::hit_points); break;
      case kDescTrigger7: hit_points = g.read(desc, D::hit_points_kind7); break;
      case kDescCreature:
      case kDescCreature12:
        hit_points = g.read(desc, D::hit_points);
        g.write(c, C::pain, g.read(desc, D::pain));
        break;
      default: break;
    }
    g.write(c, C::hit_points, hit_points);
  }
  g.write(c, C::max_hit_points, g.read(c, C::hit_points));
  return g.read(c, C::hit_points);
}
GUEST_ROUTINE(actor_controller_reset_vitals);

/// 0x002416C0 actor_state_tick: a0 actor, a1 controller; once per frame. The
/// freeze countdown and the state animation step change frame_step for the
/// rest of this actor's update; the caller puts it back.
void actor_state_tick(Guest& g, uint32_t actor, uint32_t c) {
  const uint32_t emitter = g.read(c, C::emitter);
  if (emitter != 0 && g.read(emitter, sound::SoundEmitter::sound_id) == -1) actor_state_emitter_stop(g, actor, c);
  const uint8_t freeze = g.read(c, C::freeze);
  if (freeze != 0) {
    g.write(c, C::freeze, static_cast<uint8_t>(freeze - 1));
    g.write_f32(kernel::kFrameStep, 0.0f);
    return;
  }
  if (g.read(c, C::tables) == 0) return;
  // Boxes save before their update moves them, so their riders see this frame's motion.
  if (descriptor_kind(g, actor) == kDescBox) save_position(g, actor, c);
  g.copy(c + C::tick_position.off, actor + Actor::position.off, 12);
  g.write(c, C::state_time, g.read(c, C::state_time) + frame_step(g));
  call_guest(g, sym::actor_surface_flags_update, actor, c);
  if (g.read(actor, Actor::flags) & kActorCollides) call_guest(g, sym::actor_ride_platform, actor, c);
  const uint32_t update = g.read(c, C::update_cb);
  if (update != 0) call_guest(g, update, actor, c);
  call_guest(g, sym::actor_state_anim_step, actor, c);
  if (descriptor_kind(g, actor) != kDescBox) save_position(g, actor, c);
  const float countdown = g.read(c, C::countdown);
  if (countdown > 0.0f) {
    const float left = countdown - frame_step(g);
    g.write(c, C::countdown, left < 0.0f ? 0.0f : left);
  }
}
GUEST_ROUTINE(actor_state_tick);

/// 0x00242168 actor_state_emitter_start: a0 actor, a1 controller, a2 sound
/// id. Makes it the state's looping sound; the same id already playing is
/// left alone. No free emitter leaves the state without a sound.
void actor_state_emitter_start(Guest& g, uint32_t actor, uint32_t c, int32_t sound) {
  const uint32_t current = g.read(c, C::emitter);
  if (current != 0) {
    if (g.read(current, sound::SoundEmitter::sound_id) == sound) return;
    call_guest<int32_t>(g, sym::emitter_stop, emitter_pool(g), current);
  }
  const uint32_t tag = sound_owner(g, actor, 0xFFFFFFFFu);
  const uint32_t position = actor + Actor::position.off;
  g.write(c, C::emitter, call_guest<uint32_t>(g, sym::emitter_start, emitter_pool(g), sound, position, position, tag));
}
GUEST_ROUTINE(actor_state_emitter_start);

/// 0x00242220 actor_state_emitter_stop: a0 actor, a1 controller. Stops the
/// voices started for the actor's owner tag, then returns the emitter. Kinds
/// above 2 stop owner 0 here although the start tagged them -1.
void actor_state_emitter_stop(Guest& g, uint32_t actor, uint32_t c) {
  const uint32_t owner = sound_owner(g, actor, 0);
  if (g.read(c, C::emitter) == 0) return;
  call_guest(g, sym::sound_stop_owner, owner);
  const uint32_t emitter = g.read(c, C::emitter);
  if (emitter == 0) return;
  call_guest<int32_t>(g, sym::emitter_stop, emitter_pool(g), emitter);
  g.write(c, C::emitter, 0);
}
GUEST_ROUTINE(actor_state_emitter_stop);

}  // namespace game::actor
