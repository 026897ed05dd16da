// Actor despawn (0x00288004 actor_despawn): takes an actor out of play.
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/world/sym.h"

namespace game::behaviour {

using game::actor::Actor;
using guest::call_guest;
using guest::Guest;
using C = game::actor::ActorStateController;

namespace {
constexpr uint32_t kTriggerOutOfPlay = 1;  // the placement events' trigger bit for an actor taken out of play
}  // namespace

/// 0x00288004 actor_despawn: a0 actor, a1 its controller, a2 the instigator,
/// which the game hands to the placement events and nothing there reads. Marks
/// the controller out of play, hides the actor, tells its parent, gives a
/// pooled record back, then fires the actor's events with trigger 1. A
/// second call repeats the parent notice, the release and the events.
void actor_despawn(Guest& g, uint32_t actor, uint32_t controller, guest::Unread) {
  using namespace game::actor;
  g.write(controller, C::flags, g.read(controller, C::flags) | kControllerOutOfPlay);
  g.write(actor, Actor::flags, g.read(actor, Actor::flags) & ~(kActorCollides | kActorActive | kActorInUse));
  if (g.read(controller, C::parent) != 0) call_guest(g, sym::actor_notify_parent, guest::unread, controller);
  if (g.read(actor, Actor::flags) & kActorPooled) call_guest(g, sym::actor_release_pooled, actor);
  call_guest(g, sym::events_fire_for_actor, actor, kTriggerOutOfPlay, guest::unread);
}
GUEST_ROUTINE(actor_despawn);

}  // namespace game::behaviour
