// Level order, variants and start points (0x00412BCC, 0x00414410 ..
// 0x004146C0): level codes to episode and stage, the walk through the level
// order, the variant pick, the two level requests and the start-point search.
#include "game/world/level_order.h"

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/math/packed_block.h"
#include "game/records/world/start_point.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::world {

using guest::call_guest;
using guest::Guest;
using math::ArrayBlock;
namespace lo = level_order;

namespace {

struct CodeStage {
  int32_t code;
  uint32_t episode;
  uint32_t stage;
};
constexpr CodeStage kCodes[] = {
    {10000, 1, 1}, {10100, 1, 2}, {10200, 1, 3}, {10300, 1, 4}, {10400, 1, 1}, {11000, 2, 1}, {11100, 2, 2},
    {11200, 2, 3}, {11300, 2, 3}, {12000, 3, 1}, {12100, 3, 2}, {12200, 3, 3}, {12300, 3, 4}, {13000, 4, 1},
    {13100, 4, 2}, {13200, 4, 3}, {13300, 4, 3}, {14000, 5, 1}, {14100, 5, 2}, {14200, 5, 3},
};

int32_t order_code(Guest& g, int32_t index) { return g.s16(lo::kOrderTable + 2u * static_cast<uint32_t>(index)); }

// Entry 0 of the start points holds the sorted keys, entry 1 the records.
uint32_t start_point_entry(Guest& g, uint32_t world, int32_t i) {
  return call_guest<uint32_t>(g, sym::block_entry, g.read(world, World::start_points), i);
}

// The run of records with the key, as bsearch_int finds it.
bool find_run(Guest& g, uint32_t world, uint32_t key, uint32_t first_out, uint32_t last_out) {
  const uint32_t keys = start_point_entry(g, world, 0);
  return call_guest<int32_t>(g, sym::bsearch_int, keys + ArrayBlock::records, g.read(keys, ArrayBlock::record_count),
                             key, first_out, last_out) != 0;
}

}  // namespace

/// 0x00412BCC level_select_by_code: a0 World, a1 level code. Keeps a
/// non-zero episode as the previous one, then sets episode and stage of the
/// code (0 and 0 for a code not in the table).
void level_select_by_code(Guest& g, uint32_t world, int32_t code) {
  const uint32_t episode = g.read(world, World::episode);
  if (episode != 0) g.write(world, World::previous_episode, episode);
  CodeStage found{code, 0, 0};
  for (const CodeStage& c : kCodes) {
    if (c.code == code) found = c;
  }
  g.write(world, World::episode, found.episode);
  g.write(world, World::stage, found.stage);
}
GUEST_ROUTINE(level_select_by_code);

/// 0x00414410 world_set_level: a0 World, a1 level id. Requests a restart of
/// that level with kind 0 and no stored start.
void world_set_level(Guest& g, uint32_t world, int32_t level_id) {
  constexpr int32_t kRestart = 3;
  g.write(world, World::level_id, level_id);
  g.write(world, World::transition_state, kRestart);
  g.write(world, World::transition_kind, 0);
  g.write(world, World::use_stored_start, 0);
}
GUEST_ROUTINE(world_set_level);

/// 0x00414428 world_start_point_pick: a0 World, a1 key, a2 20-byte out. One
/// start point of the key, chosen by rand_next over the run, is copied to
/// out; returns 1, or 0 with out untouched when no point has the key.
int32_t world_start_point_pick(Guest& g, uint32_t world, uint32_t key, uint32_t out) {
  guest::GuestFrame frame(g, 8);
  const uint32_t first_out = frame.addr(), last_out = frame.addr() + 4;
  if (!find_run(g, world, key, first_out, last_out)) return 0;
  const int32_t first = g.s32(first_out);
  const int32_t span = g.s32(last_out) - first + 1;
  const int32_t pick = first + guest::mod_s32(call_guest<int32_t>(g, sym::rand_next), span);
  const uint32_t record =
      start_point_entry(g, world, 1) + ArrayBlock::records + static_cast<uint32_t>(pick) * StartPoint::size;
  for (uint32_t k = 0; k < StartPoint::size; k += 4) g.write_u32(out + k, g.u32(record + k));
  return 1;
}
GUEST_ROUTINE(world_start_point_pick);

/// 0x00414538 world_start_points_find: a0 World, a1 key, a2/a3 s32 outs. The
/// first and last index of the key's run go to the outs; returns the address
/// of start-point record 0, or 0 with the outs untouched when no point has
/// the key.
uint32_t world_start_points_find(Guest& g, uint32_t world, uint32_t key, uint32_t first_out, uint32_t last_out) {
  if (!find_run(g, world, key, first_out, last_out)) return 0;
  return start_point_entry(g, world, 1) + ArrayBlock::records;
}
GUEST_ROUTINE(world_start_points_find);

/// 0x004145D0 world_set_mode_params: a0 World, a1 destination key, a2 fade
/// kind. Requests leaving for the key.
void world_set_mode_params(Guest& g, uint32_t world, uint32_t key, int32_t fade) {
  constexpr int32_t kLeaving = 1;
  g.write(world, World::requested_key, key);
  g.write(world, World::transition_kind, fade);
  g.write(world, World::transition_state, kLeaving);
}
GUEST_ROUTINE(world_set_mode_params);

/// 0x004145E4 level_order_next: a0 World. Advances the order index (past
/// the last entry to -1, from -1 back to 0) and makes the entry's code the
/// destination key; returns it. The end of the order has code 0.
int32_t level_order_next(Guest& g, uint32_t world) {
  int32_t index = g.read(world, World::level_order_index) + 1;
  if (index > lo::kLastIndex) index = -1;
  g.write(world, World::level_order_index, index);
  const int32_t code = index < 0 ? static_cast<int32_t>(lo::kEndCode) : order_code(g, index);
  g.write(world, World::destination_key, static_cast<uint32_t>(code));
  return code;
}
GUEST_ROUTINE(level_order_next);

/// 0x0041461C level_order_current: a0 World. The code of the current order
/// entry (an index past the table restarts at 0; 0 at the end of the order).
int32_t level_order_current(Guest& g, uint32_t world) {
  int32_t index = g.read(world, World::level_order_index);
  if (index >= lo::kEntries) {
    index = 0;
    g.write(world, World::level_order_index, index);
  }
  return index < 0 ? static_cast<int32_t>(lo::kEndCode) : order_code(g, index);
}
GUEST_ROUTINE(level_order_current);

/// 0x00414648 level_variant_pick: a0 World, a1 variant index, -1 for a
/// random one of the first 17. An index past the table becomes 0. Stores the
/// index and returns its value.
int32_t level_variant_pick(Guest& g, uint32_t world, int32_t v) {
  if (v == -1) v = guest::mod_s32(call_guest<int32_t>(g, sym::rand_next), lo::kRandomVariants);
  // Unsigned, so that no other negative index reads before the table.
  if (static_cast<uint32_t>(v) >= static_cast<uint32_t>(lo::kEntries)) v = 0;
  g.write(world, World::level_variant, static_cast<uint32_t>(v));
  return level_variant_value(g, world);
}
GUEST_ROUTINE(level_variant_pick);

/// 0x004146C0 level_variant_value: a0 World. The value of the current
/// variant.
int32_t level_variant_value(Guest& g, uint32_t world) {
  return g.s16(lo::kVariantTable + 2u * g.read(world, World::level_variant));
}
GUEST_ROUTINE(level_variant_value);

}  // namespace game::world
