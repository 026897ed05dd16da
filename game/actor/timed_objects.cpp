// Timed objects (doors, switches and the like) whose state follows a
// progress timer, and the visibility and activation callbacks their state
// tables name: 0x0024A4C8, 0x0024A5F0 (progress), 0x0024A75C, 0x0024A858,
// 0x0024A9D8, 0x0024AF88 (re-arm), 0x0024CE2C, 0x0024CF88, 0x0024D268.
#include "game/actor/props.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/kernel/kernel_words.h"
#include "game/world/sym.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using C = ActorStateController;

namespace {

constexpr uint32_t kShown = kActorActive | kActorInUse;
constexpr uint32_t kActivatedEvents = 0x20000;

uint32_t desc_word(Guest& g, uint32_t actor, Field<uint32_t> f) { return g.read(g.read(actor, Actor::descriptor), f); }
void change(Guest& g, uint32_t at, Field<uint32_t> f, uint32_t set, uint32_t clear) {
  g.write(at, f, (g.read(at, f) & ~clear) | set);
}
float frame_step(Guest& g) { return kernel::words::frame_step.get(g); }

// Hidden once its animation has looped, where the descriptor asks for it.
void hide_after_loop(Guest& g, uint32_t actor, uint32_t c, uint32_t flag) {
  if (g.read(c, C::loops) != 0 && (desc_word(g, actor, prop_desc::flags) & flag))
    change(g, actor, Actor::flags, 0, kShown);
}

}  // namespace

/// 0x0024A4C8 func_0024A4C8: drops the activation request unless the object keeps it.
void func_0024A4C8(Guest& g, uint32_t actor, uint32_t c) {
  if (!(desc_word(g, actor, prop_desc::object_flags) & kObjectKeepsRequest))
    change(g, c, C::flags, 0, kControllerActivated);
}
GUEST_ROUTINE(func_0024A4C8);

/// 0x0024A5F0 func_0024A5F0: per frame, progress by the frame step over the
/// duration, unless its gate holds it (0x10000: while the request flag is
/// set; 0x4000: while it is clear); state 2 at the limit, held or not.
void func_0024A5F0(Guest& g, uint32_t actor, uint32_t c) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  const uint32_t gate = g.read(desc, prop_desc::object_flags);
  const bool requested = (g.read(c, C::flags) & kControllerRequest) != 0;
  const bool held =
      ((gate & kObjectHeldWhileRequested) && requested) || ((gate & kObjectHeldUnlessRequested) && !requested);
  if (!held)
    g.write(c, prop_words::timer, g.read(c, prop_words::timer) + frame_step(g) / g.read(desc, prop_desc::duration));
  if (g.read(c, prop_words::timer) >= prop_data::kProgressLimit.get(g))
    call_guest(g, sym::actor_set_state, actor, c, 2);
}
GUEST_ROUTINE(func_0024A5F0);

/// 0x0024A75C func_0024A75C: fires its activation events, then drops the
/// event request unless the object keeps it.
void func_0024A75C(Guest& g, uint32_t actor, uint32_t c) {
  call_guest(g, sym::events_fire_for_actor, actor, kActivatedEvents, guest::unread);
  if (!(desc_word(g, actor, prop_desc::object_flags) & kObjectKeepsEventRequest))
    change(g, c, C::flags, 0, kControllerEventPending);
}
GUEST_ROUTINE(func_0024A75C);

/// 0x0024A858 func_0024A858: shown, activated, state 1.
void func_0024A858(Guest& g, uint32_t actor, uint32_t c) {
  change(g, actor, Actor::flags, kShown, 0);
  change(g, c, C::flags, kControllerActivated, 0);
  call_guest(g, sym::actor_set_state, actor, c, 1);
}
GUEST_ROUTINE(func_0024A858);

/// 0x0024A9D8 func_0024A9D8: activated and shown.
void func_0024A9D8(Guest& g, uint32_t actor, uint32_t c) {
  change(g, c, C::flags, kControllerActivated, 0);
  change(g, actor, Actor::flags, kShown, 0);
}
GUEST_ROUTINE(func_0024A9D8);

/// 0x0024AF88 func_0024AF88: per frame, the re-arm timer of an object that
/// has something to start and has not started it last; state 1 when it
/// runs out, unless flag 0x2 holds it while something stands on it.
void func_0024AF88(Guest& g, uint32_t actor, uint32_t c) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  const bool armed = g.read(desc, prop_desc::rearm_word) != 0 ||
                     (g.read(desc, prop_desc::rearm_a) != -1 && g.read(desc, prop_desc::rearm_b) != -1);
  if (!armed || g.read(c, prop_words::last_anim) == g.read(desc, prop_desc::rearm_anim)) return;
  const uint32_t f = g.read(desc, prop_desc::flags);
  if (!(f & kTimedRearmUnasked) && g.read(c, prop_words::rearm_on) == 0) return;
  g.write(c, prop_words::timer, g.read(c, prop_words::timer) - frame_step(g));
  // Actor flag 0x10000 is the one the pose step sets each frame.
  if ((f & kTimedRearmHeld) && (g.read(actor, Actor::flags) & kActorPosed)) return;
  if (g.read(c, prop_words::timer) <= 0.0f) call_guest(g, sym::actor_set_state, actor, c, 1);
}
GUEST_ROUTINE(func_0024AF88);

/// 0x0024CE2C func_0024CE2C: hidden after a loop under descriptor flag 0x4.
void func_0024CE2C(Guest& g, uint32_t actor, uint32_t c) { hide_after_loop(g, actor, c, kTimedHideAfterLoop); }
GUEST_ROUTINE(func_0024CE2C);

/// 0x0024CF88 func_0024CF88: hidden after a loop under descriptor flag 0x20.
void func_0024CF88(Guest& g, uint32_t actor, uint32_t c) { hide_after_loop(g, actor, c, kTimedHideAfterLoopAlt); }
GUEST_ROUTINE(func_0024CF88);

/// 0x0024D268 func_0024D268: animation selector; the descriptor's animation
/// id, shown while there is one and hidden when there is none (0 keeps the
/// current animation).
int32_t func_0024D268(Guest& g, uint32_t actor, guest::Unread) {
  const int16_t s = g.read(g.read(actor, Actor::descriptor), prop_desc::anim_select);
  if (s != 0)
    change(g, actor, Actor::flags, kActorActive, 0);
  else
    change(g, actor, Actor::flags, 0, kShown);
  return s;
}
GUEST_ROUTINE(func_0024D268);

}  // namespace game::actor
