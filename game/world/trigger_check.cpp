// 0x002033CC world_trigger_check: a moving player or creature against the
// frame's trigger actors. Triggers switch their own state; their state
// tables make doors, alarms and events of it.
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/math/vector.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"

namespace game::world {

using actor::Actor;
using guest::call_guest;
using guest::Field;
using guest::Guest;
using math::Vec3Value;
using D = actor::ActorDescriptor;

namespace {

struct TriggerKind {
  int32_t kind;
  Field<float> enter_radius;
  Field<float> leave_radius;  // used only with leave flags
  uint32_t player_enters, creature_enters, player_leaves, creature_leaves;
  int32_t enter_state;
  bool height_test;
};
constexpr int32_t kStateLeft = 1;
constexpr TriggerKind kTriggerKinds[] = {
    {actor::kDescTrigger7, D::size_28, D::size_28, 0x08, 0x10, 0, 0, 1, true},
    {actor::kDescTrigger10, D::size_20, D::size_20, 0x04, 0x08, 0, 0, 1, true},
    {actor::kDescTrigger6, D::size_20, D::size_24, 0x04, 0x08, 0x10, 0x20, 0, false},
};

const TriggerKind* trigger_kind(int32_t kind) {
  for (const TriggerKind& k : kTriggerKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

struct Span {
  float bottom, top;
};
Span span(Guest& g, uint32_t a) {
  const float bottom = g.read(a, Actor::position[1]) + call_guest<float>(g, sym::actor_collision_offset, a);
  return {bottom, bottom + call_guest<float>(g, sym::actor_collision_height, a)};
}

}  // namespace

/// 0x002033CC world_trigger_check: a0 World, a1 the moving actor, a2 and a3
/// its position before and after the move. Nothing for an actor that did not
/// move; every call while a condition holds requests the state again.
void world_trigger_check(Guest& g, uint32_t world, uint32_t mover, uint32_t from, uint32_t to) {
  const Vec3Value a = math::read_vec3(g, from), b = math::read_vec3(g, to);
  if (a.x == b.x && a.y == b.y && a.z == b.z) return;
  const int32_t kind = g.read(g.read(mover, Actor::descriptor), D::kind);
  const bool player = kind == actor::kDescPlayer;
  const bool creature = kind == actor::kDescCreature || kind == actor::kDescCreature12;
  const Span m = span(g, mover);

  const int32_t n = g.read(world, World::trigger_count);
  for (int32_t i = 0; i < n; i++) {
    const uint32_t t = g.read(world, World::triggers[static_cast<uint32_t>(i)]);
    if (t == mover) continue;
    const Span s = span(g, t);
    const uint32_t desc = g.read(t, Actor::descriptor);
    const TriggerKind* k = trigger_kind(g.read(desc, D::kind));
    if (k == nullptr) continue;
    if (k->height_test && !(s.bottom <= m.top && m.bottom <= s.top)) continue;
    const uint32_t flags = g.read(desc, D::flags14);
    const bool enter = (player && (flags & k->player_enters)) || (creature && (flags & k->creature_enters));
    const bool leave = (player && (flags & k->player_leaves)) || (creature && (flags & k->creature_leaves));
    if (!enter && !leave) continue;
    const float dx = b.x - g.read(t, Actor::position[0]);
    const float dz = b.z - g.read(t, Actor::position[2]);
    const float d2 = dx * dx + dz * dz;
    const uint32_t tc = t + Actor::controller;
    if (enter) {
      const float r = g.read(desc, k->enter_radius);
      if (d2 <= r * r) call_guest<int32_t>(g, sym::actor_set_state, t, tc, k->enter_state);
    }
    if (leave) {
      const float r = g.read(desc, k->leave_radius);
      if (d2 > r * r) call_guest<int32_t>(g, sym::actor_set_state, t, tc, kStateLeft);
    }
  }
}
GUEST_ROUTINE(world_trigger_check);

}  // namespace game::world
