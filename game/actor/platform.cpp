// The two-position platform's per-frame update, state slots, event actions
// and persistence bit: its waits at either end, the return trip and the
// requests that send it on.
#include "game/actor/level_objects.h"
#include "game/actor/state_machine.h"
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

constexpr uint32_t kInPlay = kActorActive | kActorInUse;

struct Wait {
  uint32_t on_request, request, with_player, restart_while_on;
  guest::Field<float> time;
  int32_t next;
};
constexpr Wait kAtStart{kPlatformDepartOnRequest,        kPlatformDepartRequest, kPlatformDepartWithPlayer,
                        kPlatformStartWaitsForPlayerOff, platform::wait_start,   kPlatformOut};
constexpr Wait kAtEnd{kPlatformReturnOnRequest,      kPlatformReturnRequest, kPlatformReturnWithPlayer,
                      kPlatformEndWaitsForPlayerOff, platform::wait_end,     kPlatformBack};

uint32_t options(Guest& g, uint32_t actor) { return g.read(g.read(actor, Actor::descriptor), platform::options); }
bool player_on(Guest& g, uint32_t c) { return (g.read(c, C::flags) & kPlatformPlayerOn) != 0; }
void set_flags(Guest& g, uint32_t at, guest::Field<uint32_t> f, uint32_t bits) { g.write(at, f, g.read(at, f) | bits); }
void clear_flags(Guest& g, uint32_t at, guest::Field<uint32_t> f, uint32_t bits) {
  g.write(at, f, g.read(at, f) & ~bits);
}

// The wait timer counts only while the platform may go; while it may not, it
// stays at 0, so the full wait runs once it may.
void wait_at(Guest& g, uint32_t actor, uint32_t c, const Wait& w) {
  const uint32_t o = options(g, actor);
  const bool on = player_on(g, c);
  bool go = true;
  if (o & w.on_request) go = (g.read(c, C::flags) & w.request) != 0;
  if ((o & w.with_player) && !on) go = false;
  if ((o & w.restart_while_on) && on) {
    g.write(c, C::state_time, 0.0f);
    return;
  }
  if (!go)
    g.write(c, C::state_time, 0.0f);
  else if (g.read(c, C::state_time) >= g.read(g.read(actor, Actor::descriptor), w.time))
    call_guest(g, sym::actor_set_state, actor, c, w.next);
}

}  // namespace

/// 0x0024A1F8 platform_persist_test: a0 platform. Its persistence bit.
uint32_t platform_persist_test(Guest& g, uint32_t actor) { return object_bit_test(g, actor); }
GUEST_ROUTINE(platform_persist_test);

/// 0x0024A3F4 platform_update: a0 platform, a1 controller. Solid only while
/// its bit is set; then the state's slot, the bob phase, sinking and placement.
void platform_update(Guest& g, uint32_t actor, uint32_t c) {
  if (object_bit_test(g, actor) != 0)
    actor_flags_change(g, actor, kActorCollides, 0);
  else
    actor_flags_change(g, actor, 0, kActorCollides | kActorInUse);
  state_entry_update_run(g, actor, c);
  const uint32_t desc = g.read(actor, Actor::descriptor);
  g.write(c, platform::bob_phase,
          g.read(c, platform::bob_phase) + g.read(desc, platform::bob_rate) * kernel::words::frame_step.get(g));
  call_guest(g, sym::platform_sink_update, actor, c);
  call_guest(g, sym::platform_place, actor, c);
}
GUEST_ROUTINE(platform_update);

/// 0x0024A4F4 platform_wait_start: a0 platform, a1 controller. State 0's slot.
void platform_wait_start(Guest& g, uint32_t actor, uint32_t c) { wait_at(g, actor, c, kAtStart); }
GUEST_ROUTINE(platform_wait_start);

/// 0x0024A6BC platform_wait_end: a0 platform, a1 controller. State 2's slot.
void platform_wait_end(Guest& g, uint32_t actor, uint32_t c) { wait_at(g, actor, c, kAtEnd); }
GUEST_ROUTINE(platform_wait_end);

/// 0x0024A7B8 platform_travel_back: a0 platform, a1 controller. State 3's
/// slot; an overshoot below 0 is left for the placement to clamp.
void platform_travel_back(Guest& g, uint32_t actor, uint32_t c) {
  const uint32_t o = options(g, actor);
  const bool on = player_on(g, c);
  const bool paused = (o & kPlatformBackPausedByPlayer) && on;
  const bool held = (o & kPlatformBackOnlyWithPlayer) && !on;
  if (!held && !paused) {
    const float time = g.read(g.read(actor, Actor::descriptor), platform::travel_time);
    // A trip of no time would leave -inf here and NaN on the next trip out.
    const float progress =
        time == 0.0f ? 0.0f : g.read(c, platform::progress) - kernel::words::frame_step.get(g) / time;
    g.write(c, platform::progress, progress);
  }
  if (g.read(c, platform::progress) <= 0.0f) call_guest(g, sym::actor_set_state, actor, c, kPlatformAtStart);
}
GUEST_ROUTINE(platform_travel_back);

/// 0x0024A594 platform_arrive_end: a0 platform, a1 controller. Fires the
/// arrival events and drops the depart request unless it is kept.
void platform_arrive_end(Guest& g, uint32_t actor, uint32_t c) {
  call_guest(g, sym::events_fire_for_actor, actor, kPlatformArrivedTrigger, guest::unread);
  if (!(options(g, actor) & kPlatformKeepDepartRequest)) clear_flags(g, c, C::flags, kPlatformDepartRequest);
}
GUEST_ROUTINE(platform_arrive_end);

/// 0x0024A690 platform_clear_back_request: a0 platform, a1 controller.
void platform_clear_back_request(Guest& g, uint32_t actor, uint32_t c) {
  if (!(options(g, actor) & kPlatformKeepReturnRequest)) clear_flags(g, c, C::flags, kPlatformReturnRequest);
}
GUEST_ROUTINE(platform_clear_back_request);

/// 0x0024A898 platform_go_back: a0 platform, a1 controller. Event action: back at once.
void platform_go_back(Guest& g, uint32_t actor, uint32_t c) {
  set_flags(g, actor, Actor::flags, kInPlay);
  set_flags(g, c, C::flags, kPlatformReturnRequest);
  call_guest(g, sym::actor_set_state, actor, c, kPlatformBack);
}
GUEST_ROUTINE(platform_go_back);

/// 0x0024A8D8 platform_persist_on: a0 platform. Sets its bit and marks it in use.
void platform_persist_on(Guest& g, uint32_t actor) {
  object_bit_set(g, actor, 1);
  actor_flags_change(g, actor, kActorInUse, 0);
}
GUEST_ROUTINE(platform_persist_on);

/// 0x0024A918 platform_persist_record_on: a0 event record. Sets the bit of its actor.
void platform_persist_record_on(Guest& g, uint32_t event) { object_bit_write_record(g, event, 1); }
GUEST_ROUTINE(platform_persist_record_on);

/// 0x0024A948 platform_persist_off: a0 platform. Clears its bit and the in-use mark.
void platform_persist_off(Guest& g, uint32_t actor) {
  object_bit_set(g, actor, 0);
  actor_flags_change(g, actor, 0, kActorInUse);
}
GUEST_ROUTINE(platform_persist_off);

/// 0x0024AA00 platform_request_back: a0 platform, a1 controller. Event
/// action: asks to go back; the wait at the end decides when.
void platform_request_back(Guest& g, uint32_t actor, uint32_t c) {
  set_flags(g, c, C::flags, kPlatformReturnRequest);
  set_flags(g, actor, Actor::flags, kInPlay);
}
GUEST_ROUTINE(platform_request_back);

/// 0x0024A9C0 platform_activate: a0 platform. Event action: into play.
void platform_activate(Guest& g, uint32_t actor, guest::Unread) { set_flags(g, actor, Actor::flags, kInPlay); }
GUEST_ROUTINE(platform_activate);

}  // namespace game::actor
