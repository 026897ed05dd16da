// Persistence bits and group countdown bytes (0x00200528 .. 0x002064E4).
// a0 is the World; the operations without a level use the current one
// (World +0x1774). Tests return 1 or 0; a write sets the bit for a non-zero
// value and clears it for 0, changing that one byte only.
#include "game/world/persist.h"

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/world/world.h"
#include "game/world/placement_event.h"
#include "game/world/sym.h"
#include "game/world/world_frame.h"
#include "lib/guest/numeric.h"

namespace game::world {

using game::actor::Actor;
using guest::call_guest;
using guest::Guest;

namespace {

uint32_t entry(Guest& g, uint32_t block, int32_t i) { return call_guest<uint32_t>(g, sym::block_entry, block, i); }

uint32_t store(Guest& g, uint32_t world) { return g.read(world, World::persist_store); }
int32_t current_level(const Guest& g, uint32_t world) { return g.read(world, World::level_id); }

uint32_t bit_array(Guest& g, uint32_t world, int32_t category, int32_t level) {
  const uint32_t levels = entry(g, store(g, world), kStoreLevels);
  return entry(g, entry(g, entry(g, levels, level), category), kCategoryBits);
}

// Byte and mask of bit i, as the game's signed division and remainder give them.
uint32_t bit_byte(uint32_t array, int32_t i) { return array + static_cast<uint32_t>(guest::div_s32(i, 8)); }
uint32_t bit_mask(int32_t i) { return guest::shl32(1, static_cast<uint32_t>(guest::mod_s32(i, 8))); }

uint32_t test(Guest& g, uint32_t world, int32_t category, int32_t level, int32_t i) {
  return (g.u8(bit_byte(bit_array(g, world, category, level), i)) & bit_mask(i)) != 0 ? 1 : 0;
}

void write(Guest& g, uint32_t world, int32_t category, int32_t level, int32_t i, int32_t value) {
  const uint32_t byte = bit_byte(bit_array(g, world, category, level), i);
  const uint32_t old = g.u8(byte);
  g.write_u8(byte, static_cast<uint8_t>(value != 0 ? old | bit_mask(i) : old & ~bit_mask(i)));
}

uint32_t group_byte(Guest& g, uint32_t world, uint32_t group) {
  return entry(g, entry(g, store(g, world), kStoreGroups), kGroupBytes) + group;
}

}  // namespace

/// 0x00200528 persist_bit_test: a1 Actor; its category-1 bit in the current
/// level, 0 for an actor outside the array.
uint32_t persist_bit_test(Guest& g, uint32_t world, uint32_t actor) {
  const int32_t slot = world_actor_slot(g, world, actor);
  return slot < 0 ? 0 : test(g, world, kPersistActors, current_level(g, world), slot);
}
GUEST_ROUTINE(persist_bit_test);

/// 0x00203C64 persist_flag_write_level: a1 level, a2 index, a3 value (category 0).
void persist_flag_write_level(Guest& g, uint32_t world, int32_t level, int32_t index, int32_t value) {
  write(g, world, kPersistFlags, level, index, value);
}
GUEST_ROUTINE(persist_flag_write_level);

/// 0x00203D3C func_00203D3C: empty, with no callers.
void func_00203D3C(Guest&) {}
GUEST_ROUTINE(func_00203D3C);

/// 0x00203D44 persist_flag_write: a1 index, a2 value (category 0, current level).
void persist_flag_write(Guest& g, uint32_t world, int32_t index, int32_t value) {
  write(g, world, kPersistFlags, current_level(g, world), index, value);
}
GUEST_ROUTINE(persist_flag_write);

/// 0x00203E20 persist_flag_test: a1 index (category 0, current level).
uint32_t persist_flag_test(Guest& g, uint32_t world, int32_t index) {
  return test(g, world, kPersistFlags, current_level(g, world), index);
}
GUEST_ROUTINE(persist_flag_test);

/// 0x00203EBC persist_bit_write: a1 level, a2 actor slot, a3 value (category 1).
void persist_bit_write(Guest& g, uint32_t world, int32_t level, int32_t index, int32_t value) {
  write(g, world, kPersistActors, level, index, value);
}
GUEST_ROUTINE(persist_bit_write);

/// 0x00203F94 persist_bit_set: a1 Actor, a2 value (category 1, current
/// level); nothing for an actor outside the array.
void persist_bit_set(Guest& g, uint32_t world, uint32_t actor, int32_t value) {
  const int32_t slot = world_actor_slot(g, world, actor);
  if (slot >= 0) write(g, world, kPersistActors, current_level(g, world), slot, value);
}
GUEST_ROUTINE(persist_bit_set);

/// 0x002040DC persist_placement_write_level: a1 level, a2 index, a3 value (category 2).
void persist_placement_write_level(Guest& g, uint32_t world, int32_t level, int32_t index, int32_t value) {
  write(g, world, kPersistPlacements, level, index, value);
}
GUEST_ROUTINE(persist_placement_write_level);

/// 0x002041B4 persist_placement_bit_write: a1 world item (or Actor), a2
/// value; the bit of its placement index in the current level.
void persist_placement_bit_write(Guest& g, uint32_t world, uint32_t record, int32_t value) {
  write(g, world, kPersistPlacements, current_level(g, world), g.read(record, kPlacementIndex), value);
}
GUEST_ROUTINE(persist_placement_bit_write);

/// 0x00204290 persist_placement_bit_test: a1 world item (or Actor).
uint32_t persist_placement_bit_test(Guest& g, uint32_t world, uint32_t record) {
  return test(g, world, kPersistPlacements, current_level(g, world), g.read(record, kPlacementIndex));
}
GUEST_ROUTINE(persist_placement_bit_test);

/// 0x0020432C persist_event_write_level: a1 level, a2 index, a3 value (category 3).
void persist_event_write_level(Guest& g, uint32_t world, int32_t level, int32_t index, int32_t value) {
  write(g, world, kPersistEvents, level, index, value);
}
GUEST_ROUTINE(persist_event_write_level);

/// 0x00204404 persist_event_bit_write: a1 PlacementEvent, a2 value; its bit
/// in the current level.
void persist_event_bit_write(Guest& g, uint32_t world, uint32_t event, int32_t value) {
  write(g, world, kPersistEvents, current_level(g, world), g.read(event, PlacementEvent::persist_bit), value);
}
GUEST_ROUTINE(persist_event_bit_write);

/// 0x002044E0 persist_event_bit_test: a1 PlacementEvent.
uint32_t persist_event_bit_test(Guest& g, uint32_t world, uint32_t event) {
  return test(g, world, kPersistEvents, current_level(g, world), g.read(event, PlacementEvent::persist_bit));
}
GUEST_ROUTINE(persist_event_bit_test);

/// 0x0020457C persist_group_count_decrement: a1 group; its byte minus 1,
/// 0 wrapping to 255.
void persist_group_count_decrement(Guest& g, uint32_t world, uint32_t group) {
  const uint32_t byte = group_byte(g, world, group);
  g.write_u8(byte, static_cast<uint8_t>(g.u8(byte) - 1u));
}
GUEST_ROUTINE(persist_group_count_decrement);

/// 0x002045DC persist_group_count_zero: a1 group; 1 when its byte is 0.
uint32_t persist_group_count_zero(Guest& g, uint32_t world, uint32_t group) {
  return g.u8(group_byte(g, world, group)) == 0 ? 1 : 0;
}
GUEST_ROUTINE(persist_group_count_zero);

/// 0x00206090 persist_bits_get: a1 category, a2 level; the bit array's address.
uint32_t persist_bits_get(Guest& g, uint32_t world, int32_t category, int32_t level) {
  return bit_array(g, world, category, level);
}
GUEST_ROUTINE(persist_bits_get);

/// 0x002060FC persist_bit_write_any: a1 category, a2 level, a3 index,
/// stack +0x10 value.
void persist_bit_write_any(Guest& g, uint32_t world, int32_t category, int32_t level, int32_t index, int32_t value) {
  write(g, world, category, level, index, value);
}
GUEST_ROUTINE(persist_bit_write_any);

/// 0x002061E0 persist_bit_test_any: a1 category, a2 level, a3 index.
uint32_t persist_bit_test_any(Guest& g, uint32_t world, int32_t category, int32_t level, int32_t index) {
  return test(g, world, category, level, index);
}
GUEST_ROUTINE(persist_bit_test_any);

/// 0x00206284 persist_flag_test_level: a1 level, a2 index (category 0).
uint32_t persist_flag_test_level(Guest& g, uint32_t world, int32_t level, int32_t index) {
  return test(g, world, kPersistFlags, level, index);
}
GUEST_ROUTINE(persist_flag_test_level);

/// 0x0020631C persist_actor_test_level: a1 level, a2 actor slot (category 1).
uint32_t persist_actor_test_level(Guest& g, uint32_t world, int32_t level, int32_t index) {
  return test(g, world, kPersistActors, level, index);
}
GUEST_ROUTINE(persist_actor_test_level);

/// 0x002063B4 persist_placement_test_level: a1 level, a2 index (category 2).
uint32_t persist_placement_test_level(Guest& g, uint32_t world, int32_t level, int32_t index) {
  return test(g, world, kPersistPlacements, level, index);
}
GUEST_ROUTINE(persist_placement_test_level);

/// 0x0020644C persist_event_test_level: a1 level, a2 index (category 3).
uint32_t persist_event_test_level(Guest& g, uint32_t world, int32_t level, int32_t index) {
  return test(g, world, kPersistEvents, level, index);
}
GUEST_ROUTINE(persist_event_test_level);

/// 0x002064E4 persist_group_count_ptr: a1 group; the address of its byte.
uint32_t persist_group_count_ptr(Guest& g, uint32_t world, uint32_t group) { return group_byte(g, world, group); }
GUEST_ROUTINE(persist_group_count_ptr);

}  // namespace game::world
