// Level-start event replay (0x002012E0): the placement events that fired on
// an earlier visit, as the level's event persistence bits record them, run
// again so that their lasting effects come back. Cut-scene requests are
// refused meanwhile.
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/world/world.h"
#include "game/world/persist.h"
#include "game/world/placement_event.h"
#include "game/world/sym.h"

namespace game::world {

using guest::call_guest;
using guest::Guest;
using E = PlacementEvent;

namespace {

// An event of the type whose handler index is first_handler or more is not replayed.
struct Excluded {
  uint8_t type;
  uint8_t first_handler;
};
constexpr Excluded kNotReplayed[] = {{1, 5}, {10, 5}, {9, 4}};

bool replayed(const Guest& g, uint32_t e) {
  const uint8_t type = g.read(e, E::type), handler = g.read(e, E::handler);
  for (const Excluded& x : kNotReplayed)
    if (type == x.type && handler >= x.first_handler) return false;
  return true;
}

void replay_list(Guest& g, uint32_t world, uint32_t events, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    const uint32_t e = events + E::size * static_cast<uint32_t>(i);
    if (!replayed(g, e)) continue;
    if (persist_event_test_level(g, world, g.read(world, World::level_id), g.read(e, E::persist_bit)) != 0)
      call_guest<void>(g, sym::event_run, e);
  }
}

}  // namespace

/// 0x002012E0 level_events_replay: a0 the World; runs every event whose bit
/// is set, the actor-linked ones first, in list order.
void level_events_replay(Guest& g, uint32_t world) {
  call_guest<void>(g, sym::cutscene_disable);
  replay_list(g, world, g.read(world, World::actor_events), g.read(world, World::actor_event_count));
  replay_list(g, world, g.read(world, World::id_events), g.read(world, World::id_event_count));
  call_guest<void>(g, sym::cutscene_enable);
}
GUEST_ROUTINE(level_events_replay);

}  // namespace game::world
