// Moving bumper (0x0028BF40, 0x0028BF50): while it moves, hurts the
// players it runs into and shoves boxes and type-1205 actors along its
// facing.
#include "game/behaviour/special_families.h"
#include "game/behaviour/sym.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/collision/collision_records.h"

namespace game::behaviour {

using game::actor::Actor;
using guest::Guest;
using C = game::actor::ActorStateController;
namespace bp = families::bumper;
namespace fam = families;
namespace st = family_steps;

namespace {
constexpr int32_t kBumpDamage = 6;
}  // namespace

/// 0x0028BF40 bumper_init: installs the after-move hook.
void bumper_init(Guest& g, guest::Unread, uint32_t c) { g.write(c, C::after_move_cb, sym::bumper_touch_hook); }
GUEST_ROUTINE(bumper_init);

/// 0x0028BF50 bumper_touch_hook: after-move hook. Only while moving: a
/// touched player takes 6 (push 25.6) without being shoved; a touched box
/// or type-1205 actor is shoved without being hurt; anything else is left
/// alone.
void bumper_touch_hook(Guest& g, uint32_t actor, guest::Unread, guest::Unread) {
  const uint32_t t = g.read(game::collision::kHomeResult, game::collision::CollisionResult::object);
  if (t == 0) return;
  if (g.read(actor, Actor::velocity[0]) == 0.0f && g.read(actor, Actor::velocity[1]) == 0.0f &&
      g.read(actor, Actor::velocity[2]) == 0.0f)
    return;
  const int32_t kind = st::actor_kind(g, t);
  if (st::actor_type(g, t) == fam::kTypePushable || kind == game::actor::kDescBox)
    st::push(g, t, bp::kPushY.get(g), bp::kPushZ.get(g), g.read(actor, Actor::heading) + bp::kPushTurn.get(g));
  if (kind == game::actor::kDescPlayer) st::strike(g, actor, t, kBumpDamage, fam::kPush25_6);
}
GUEST_ROUTINE(bumper_touch_hook);

}  // namespace game::behaviour
