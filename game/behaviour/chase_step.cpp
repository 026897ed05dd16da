// Shared chase step (0x0028B478 actor_behaviour_state4): the per-frame step
// of state 4 of the arena boss, and of type 2004 when the actor system's
// generic behaviours call it.
#include "game/actor/sym.h"
#include "game/behaviour/special_families.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/controller.h"
#include "lib/guest/numeric.h"

namespace game::behaviour {

using guest::call_guest;
using guest::Guest;
using C = game::actor::ActorStateController;
namespace ch = families::chase;
namespace rp = families::report;
namespace st = family_steps;

namespace {

constexpr int32_t kChase = 4, kRetreat = 7;

// Whether a proposal is entered this frame. The proposal of 17 is decided
// by the mode word alone: the player, range, angle and cooldown conditions
// the game weighs beside it never change it.
bool admits(Guest& g, uint32_t c, uint32_t report, int32_t next) {
  if (next == 17 || next == 19) return g.read(c, ch::mode) == 1;
  if (next == 18) {
    const float angle = g.read(report, rp::goal_angle);
    if (angle < 0.0f) return !(angle < -ch::kAngle18Neg.get(g));
    return !(angle > ch::kAngle18Pos.get(g));
  }
  return next != 0;
}

bool must_retreat(Guest& g, uint32_t c) {
  const float h = static_cast<float>(g.read(c, C::hit_points));
  const float m = static_cast<float>(g.read(c, C::max_hit_points));
  const int32_t count = g.read(c, ch::action_count);
  if (h <= m * ch::kRetreatLow.get(g) && g.read(c, ch::action_limit) < count) return true;
  return h <= m * ch::kRetreatHigh.get(g) && count >= 2;
}

}  // namespace

/// 0x0028B478 actor_behaviour_state4: enters 4 when another state is
/// current, moves and turns toward the target, enters the action chooser's
/// proposal as the mode word allows (counting it), then, outside mode 0,
/// retreats to 7 when weakened after enough actions. Both can happen in one
/// frame.
void actor_behaviour_state4(Guest& g, uint32_t actor, uint32_t c) {
  if (g.read(c, C::state) != kChase) st::set_state(g, actor, c, kChase);
  const st::MoveFrame f(g);
  const uint32_t report = f.report;
  st::move(g, actor, c, report, f.home);
  st::turn(g, actor, g.read(c, families::turn_rate), g.read(report, rp::target_angle));

  if (g.read(report, rp::goal_actor) != 0) {
    const int32_t next = call_guest<int32_t>(g, sym::actor_choose_action, actor, c, report);
    if (admits(g, c, report, next)) {
      g.write(c, ch::action_count, g.read(c, ch::action_count) + 1);
      st::set_state(g, actor, c, next);
    }
  }

  if (g.read(c, ch::mode) != 0 && must_retreat(g, c)) {
    g.write(c, ch::action_limit, guest::f32_to_s32(st::rand_lerp(g, ch::kLimitA.get(g), ch::kLimitB.get(g))));
    g.write(c, ch::action_count, 0);
    st::set_state(g, actor, c, kRetreat);
  }
}
GUEST_ROUTINE(actor_behaviour_state4);

}  // namespace game::behaviour
