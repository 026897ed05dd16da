// Steps the special behaviour families take alike: state changes, random
// and eased values, the move-and-turn of every per-frame step, the plain hit
// and push of a touched actor, and the death bookkeeping of the flyers.
#include <bit>
#include "game/actor/sym.h"
#include "game/behaviour/special_families.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"

namespace game::behaviour::family_steps {

using game::actor::Actor;
using game::actor::ActorDescriptor;
using guest::call_guest;
using guest::Guest;
using C = game::actor::ActorStateController;

namespace {
// Turns short C++ calls into guest routine calls, building the hit record or the rotation matrix
// they need in temporary guest stack memory. Nothing is cached here: the state lives in the guest
// actor and its controller, both passed as addresses. A hit and a death meet in the controller's
// last hitter. strike leaves that word alone and mark_dead reads it to decide whether the players'
// counters change, so a caller that wants the credit writes it before the hit, as status effect 4
// does.
constexpr uint32_t kTriggerOutOfPlay = 1;
constexpr uint8_t kRestartAnim = 0xFF;
// Descriptor kinds that fire their placement events on death.
bool fires_on_death(int32_t kind) {
  return kind == game::actor::kDescCreature || kind == game::actor::kDescCreature12 || kind == game::actor::kDescTurret;
}
}  // namespace

float frame_step(Guest& g) { return g.f32(kernel::kFrameStep); }

void set_state(Guest& g, uint32_t actor, uint32_t c, int32_t id) { call_guest(g, sym::actor_set_state, actor, c, id); }

float rand_lerp(Guest& g, float a, float b) { return call_guest<float>(g, sym::rand_lerp, a, b); }

float approach(Guest& g, float v, float target, float rate) {
  return call_guest<float>(g, sym::approach, v, target, rate);
}

void move(Guest& g, uint32_t actor, uint32_t c, uint32_t report, uint32_t home) {
  call_guest(g, sym::actor_move, actor, c, report, 1u, 1u);
  call_guest(g, sym::actor_home_delta, actor, c, home);
}

void turn(Guest& g, uint32_t actor, float rate, float angle) {
  call_guest(g, sym::actor_turn_toward, actor, guest::unread, rate, angle);
}

int32_t actor_kind(Guest& g, uint32_t record) {
  if (record == 0 || g.read(record, Actor::kind) != game::actor::kRecordActor) return -1;
  const uint32_t d = g.read(record, Actor::descriptor);
  // An actor with a null descriptor gives -1 too, so mark_dead fires no placement events for it.
  return d == 0 ? -1 : g.read(d, ActorDescriptor::kind);
}

int32_t actor_type(Guest& g, uint32_t record) {
  if (record == 0 || g.read(record, Actor::kind) != game::actor::kRecordActor) return -1;
  return g.read(record, Actor::type_id);
}

void strike(Guest& g, uint32_t source, uint32_t target, int32_t damage, uint32_t push_bits) {
  // Five 4-byte words make the 20-byte record. It lives only as long as this frame, so nothing may
  // keep its address after strike returns.
  guest::GuestFrame frame(g, 5 * 4);
  const uint32_t rec = frame.addr();
  // push_bits already holds a float's bit pattern: 0x3F800000 goes on as 1.0, not as a large
  // number.
  call_guest(g, sym::hit_record_fill, rec, source, damage, std::bit_cast<float>(push_bits), families::kHitKindPlain,
             0u);
  call_guest(g, sym::actor_call_hook, target, target + Actor::controller, rec);
}

void push(Guest& g, uint32_t target, float y, float z, float heading_turn) {
  constexpr uint32_t kMatrix = 0, kVector = 64;
  // The 64-byte matrix and the three floats behind it need 76 bytes.
  guest::GuestFrame frame(g, kVector + 12);
  const uint32_t mtx = frame.addr(kMatrix), v = frame.addr(kVector);
  g.write_f32(v, 0.0f);
  g.write_f32(v + 4, y);
  g.write_f32(v + 8, z);
  call_guest(g, sym::mtx_rotation_y, mtx, heading_turn);
  // The vector is both source and destination, so the loop below reads the turned values.
  call_guest(g, sym::mtx_transform_points, mtx, v, v, 1u);
  // Adds to the velocity instead of replacing it, so repeated pushes accumulate.
  for (uint32_t i = 0; i < 3; i++)
    g.write(target, Actor::velocity[i], g.read(target, Actor::velocity[i]) + g.f32(v + 4 * i));
}

void mark_dead(Guest& g, uint32_t actor, uint32_t c, bool notify_parent) {
  // Cleared first, so the events and the parent's notice below find the actor already at zero.
  g.write(c, C::hit_points, 0);
  // In the signed byte field 0xFF is stored as -1.
  g.write(c, C::applied_state, static_cast<int8_t>(kRestartAnim));
  g.write(actor, Actor::flags, g.read(actor, Actor::flags) | game::actor::kActorRootMotion);
  if (fires_on_death(actor_kind(g, actor)))
    call_guest(g, sym::events_fire_for_actor, actor, kTriggerOutOfPlay, guest::unread);
  call_guest(g, sym::persist_bit_set, game::world::World::base, actor, 1u);
  if (notify_parent && g.read(c, C::parent) != 0) call_guest(g, sym::actor_notify_parent, guest::unread, c);
  const uint32_t attacker = g.read(c, C::last_hitter);
  // Without a last hitter, or with one that is not an actor record, the death stands but the
  // counters stay as they were.
  if (attacker != 0 && g.read(attacker, Actor::kind) == game::actor::kRecordActor)
    call_guest(g, sym::player_update_counters, actor, c);
}

uint32_t first_player(Guest& g) {
  using game::player::PlayerManager;
  if (g.read(PlayerManager::base, PlayerManager::record_count) <= 0) return 0;
  // The array's address is also that of its first record.
  return g.read(PlayerManager::base, PlayerManager::player_array);
}

}  // namespace game::behaviour::family_steps
