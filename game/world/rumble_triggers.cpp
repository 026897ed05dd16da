// The level's rumble triggers (0x00205360 .. 0x002069CC): a trigger id
// names a run of rumble records, each naming two envelopes; the kernel's
// rumble pool turns them into motor strength.
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/world/world.h"
#include "game/world/level_data.h"
#include "game/world/sym.h"

namespace game::world {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;

/// 0x00205360 world_rumble_profile: a1 envelope index; its element of the
/// envelope table. The rumble pool reads envelopes through it.
uint32_t world_rumble_profile(Guest& g, uint32_t world, int32_t index) {
  return stride_element(g, g.read(world, World::rumble_envelopes), index);
}
GUEST_ROUTINE(world_rumble_profile);

/// 0x0020537C world_rumble_trigger: a1 rumble pool, a2 trigger id, a3 and
/// stack +0x10, +0x14 the position, +0x18 and +0x1C two floats for the
/// pool. Starts one effect per record listed under the id, in record order,
/// with no owner slot; nothing for an id the level does not list.
void world_rumble_trigger(Guest& g, uint32_t world, uint32_t pool, int32_t id, float x, float y, float z, float radius,
                          float strength) {
  const uint32_t ids = g.read(world, World::rumble_trigger_ids);
  GuestFrame frame(g, 8);
  const uint32_t first_out = frame.addr(0), last_out = frame.addr(4);
  if (call_guest<int32_t>(g, sym::bsearch_int, ids + SortedIdTable::ids, g.read(ids, SortedIdTable::count), id,
                          first_out, last_out) == 0)
    return;
  const int32_t last = g.s32(last_out);
  for (int32_t k = g.s32(first_out); k <= last; k++)
    call_guest<uint32_t>(g, sym::rumble_add, pool, world_rumble_record(g, world, k), x, y, z, radius, strength, 0u);
}
GUEST_ROUTINE(world_rumble_trigger);

/// 0x002069CC world_rumble_record: a1 record index; its rumble record.
uint32_t world_rumble_record(Guest& g, uint32_t world, int32_t index) {
  return stride_element(g, g.read(world, World::rumble_triggers), index);
}
GUEST_ROUTINE(world_rumble_record);

}  // namespace game::world
