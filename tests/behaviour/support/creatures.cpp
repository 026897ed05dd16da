/*
 * Builds creature actors in guest memory and stands in for the actor routines that creature
 * behaviours call. The builder lays zeroed descriptors directly after a test world and links them
 * to its actors. The fakes then take their arguments from guest registers, answer from the public
 * members of CreatureServices and append what they saw to its vectors. Those members are read at
 * call time, so a test may change an answer between two calls. The lambdas hold `this`, so the
 * object must outlive any call to them.
 */
#include "tests/behaviour/support/creatures.h"

#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/collision/sym.h"
#include "game/kernel/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/behaviour/creature_words.h"
#include "game/world/sym.h"
#include "tests/world/support/world_builder.h"

namespace behaviourtest {

using game::actor::Actor;
using game::actor::HomeDelta;
using C = game::actor::ActorStateController;
namespace rp = game::behaviour::creature::report;

// The controller is embedded in the actor record, so this is plain address arithmetic and reads no
// guest memory.
uint32_t BuiltCreatures::controller(size_t i) const { return actors[i] + Actor::controller; }

BuiltCreatures build_creatures(guest::Guest& g, uint32_t n, int32_t kind, uint32_t at) {
  const worldtest::BuiltWorld w = worldtest::build_world(g, std::vector<int32_t>(n, kind), at);
  BuiltCreatures b;
  // Rounds the world's end up to a 16-byte boundary, so 0x80200104 becomes 0x80200110 and an
  // aligned end stays put.
  uint32_t next = (w.end + 15) & ~15u;
  for (uint32_t i = 0; i < n; i++) {
    const uint32_t d = next;
    // The stride is rounded in the same way, which keeps later descriptors aligned and apart.
    next += (game::behaviour::creature::desc::size + 15) & ~15u;
    // Clearing has to precede the kind write, which it would otherwise wipe out.
    g.fill(d, 0, game::behaviour::creature::desc::size);
    g.write(d, game::actor::ActorDescriptor::kind, kind);
    g.write(w.actor(i), Actor::descriptor, d);
    b.actors.push_back(w.actor(i));
    b.descriptors.push_back(d);
  }
  b.end = next;
  return b;
}

CreatureServices::CreatureServices(tftest::Fakes& fakes) {
  fakes.fake(sym::actor_set_state, [this](guest::Guest& g) {
    const uint32_t c = g.a1();
    const int32_t id = static_cast<int32_t>(g.a2());
    // Asking for the current state leaves its loop count and time running.
    if (g.read(c, C::state) != id) {
      g.write(c, C::state, static_cast<int8_t>(id));
      g.write(c, C::loops, 0);
      g.write(c, C::state_time, 0.0f);
    }
    // Requests are noted even when nothing changed: asking for 4 twice gives {4, 4} but at most
    // one reset.
    states.push_back(id);
    g.set_v0(1);
  });
  fakes.fake(sym::actor_move, [this](guest::Guest& g) {
    const uint32_t r = g.a2();
    // Zeroing first makes report fields without a scripted value read as 0 instead of keeping an
    // earlier call's data.
    g.fill(r, 0, rp::size);
    g.write(r, rp::goal_actor, move.goal);
    g.write(r, rp::target_code, move.code);
    g.write(r, rp::target_actor, move.target);
    g.write(r, rp::target_angle, move.angle);
    g.write(r, rp::target_height, move.height);
    g.write(r, rp::target_dx, move.vector[0]);
    g.write(r, rp::target_dy, move.vector[1]);
    g.write(r, rp::target_dz, move.vector[2]);
    g.write(r, rp::target_distance, move.distance);
    g.write(r, game::actor::ActorGoal::angle, move.goal_angle);
    // in_target moves an ActorGoal offset into the report's target block, whereas the goal angle
    // above is written relative to the report's start.
    g.write(r, rp::in_target(game::actor::ActorGoal::distance_flat), move.flat_distance);
    g.write(r, rp::in_target(game::actor::ActorGoal::point[0]), move.point_x);
    g.write(r, rp::in_target(game::actor::ActorGoal::point[2]), move.point_z);
    moves.push_back({g.a3(), g.stack_arg(4)});
  });
  fakes.fake(sym::actor_home_delta, [this](guest::Guest& g) {
    g.fill(g.a2(), 0, HomeDelta::size);
    g.write(g.a2(), HomeDelta::moved_length, home_distance);
  });
  fakes.fake(sym::actor_choose_action, [this](guest::Guest& g) {
    int32_t n = 0;
    // With proposals {3, 5} successive calls answer 3, 5, 0, 0.
    if (!proposals.empty()) {
      n = proposals.front();
      proposals.pop_front();
    }
    g.set_v0(static_cast<uint32_t>(n));
  });
  fakes.fake(sym::actor_turn_toward, [this](guest::Guest& g) {
    // The floats arrive in integer registers, so their bits are reinterpreted, not converted.
    turns.push_back({std::bit_cast<float>(g.a2()), std::bit_cast<float>(g.a3())});
  });
  fakes.fake(sym::actor_try_evade, [this](guest::Guest&) { evades++; });
  fakes.fake(sym::actor_aim_at_actor, [this](guest::Guest& g) { g.set_v0(aim); });
  fakes.fake(sym::actor_find_anim, [this](guest::Guest& g) { g.set_v0(static_cast<uint32_t>(anim_index)); });
  fakes.fake(sym::actor_alert_raise, [this](guest::Guest&) { alerts++; });
  fakes.fake(sym::persist_bit_test, [this](guest::Guest& g) { g.set_v0(persisted ? 1 : 0); });
  fakes.fake(sym::surface_height, [this](guest::Guest& g) { g.set_fpr_f32(0, floor_height); });
  fakes.fake(sym::actor_spawn_object, [this](guest::Guest& g) {
    objects.push_back(
        {g.a1(), std::bit_cast<float>(g.a2()), std::bit_cast<float>(g.a3()), std::bit_cast<float>(g.stack_arg(4))});
  });
  fakes.fake(sym::voice_first_player_line_with_notice, [this](guest::Guest&) { notices++; });
  fakes.fake(sym::path_cursor_step, [this](guest::Guest& g) { path_steps.push_back(g.a0()); });
  fakes.fake(sym::mem_free, [this](guest::Guest& g) { freed.push_back(g.a1()); });
}

}  // namespace behaviourtest
