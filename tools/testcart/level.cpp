// The world's shared data and the one level: the main data container's
// entries (types, descriptors, the level directory, persistence store, start
// points, the cut-scene table and the small tables the world's boot loads),
// the level's container and the data image's records that the world, actor,
// collision, player and behaviour code read.
#include "tools/testcart/level.h"

#include <stdexcept>

#include "game/frontend/cutscene.h"
#include "game/world/placement_event.h"
#include "tools/testcart/combat_parts.h"
#include "tools/testcart/level_parts.h"
#include "tools/testcart/level_tables.h"
#include "tools/testcart/objects.h"

namespace testcart {

namespace level {

namespace {

using levelkit::array_block;
using levelkit::offset_block;
using levelkit::offset_block_padded;

Blob empty_stride_table(uint32_t stride) {
  Blob b;
  levelkit::put_be32(b, stride);
  levelkit::put_be32(b, 0);
  return b;
}

Blob empty_id_table() { return empty_stride_table(0); }

// The level's types and descriptors come first, so that their indices are
// the ones its placements name.
void types_and_descriptors(Cart& c) {
  for (uint16_t t = 0; t < kTypeCount; t++) {
    const TypeIndex type = static_cast<TypeIndex>(t);
    const bool scenery = type == kTypeSceneryWest || type == kTypeSceneryEast;
    const uint16_t index =
        c.add_type(kTypeIds[t], scenery ? scenery_type_data(type - kTypeSceneryWest) : actor_type_data(type));
    if (index != t) throw std::logic_error("the first level's types are not the first");
  }
  for (uint16_t d = 0; d < kDescCount; d++)
    if (c.add_descriptor(descriptor_record(static_cast<DescriptorIndex>(d))) != d)
      throw std::logic_error("the first level's descriptors are not the first");
}

Blob cell_data() { return cell_data_entry(); }

// The end cut-scene: one shot looking down at the exit from above the
// ledge, and one event that asks for the level's end.
}  // namespace

uint16_t add_end_cutscene(Cart& c, int32_t level, uint16_t id) {
  using game::frontend::CutsceneEntry;
  Record row(CutsceneEntry::size);
  row.set(CutsceneEntry::level, level).set(CutsceneEntry::id, id);
  row.set(CutsceneEntry::far_distance, 8000.0f).set(CutsceneEntry::bar_aspect, 1.5f);
  auto points = [](std::vector<std::array<float, 3>> p) {
    Blob b;
    for (const auto& v : p)
      for (float f : v) levelkit::put_f32(b, f);
    return array_block(12, b);
  };
  auto floats = [](std::vector<float> t) {
    Blob b;
    for (float f : t) levelkit::put_f32(b, f);
    return array_block(4, b);
  };
  const float ex = static_cast<float>(kExitMinX) + 100.0f, ez = 100.0f, ey = static_cast<float>(kLedgeHeight);
  const Blob shot = offset_block_padded(
      {points({{ex - 600.0f, ey + 300.0f, ez + 500.0f}, {ex - 300.0f, ey + 250.0f, ez + 400.0f}}),
       floats({0.0f, 45.0f}), points({{ex, ey, ez}, {ex, ey, ez}}), floats({0.0f, 45.0f}), Blob(8, 0)});
  Blob event;
  levelkit::put_f32(event, 30.0f);
  levelkit::put_be32(event, 1);  // the id-linked events
  levelkit::put_be32(event, end_request_event_index());
  Blob fov;
  levelkit::put_f32(fov, 60.0f);
  levelkit::put_f32(fov, 0.0f);
  const Blob sequence = offset_block_padded(
      {offset_block_padded({shot}), array_block(20, {}), array_block(12, event), array_block(8, fov)});
  return c.add_cutscene(row.bytes(), sequence);
}

Blob level_container(const Blob& placements, const Blob& events) {
  return level_container(placements, events, cell_data());
}

Blob level_container(const Blob& placements, const Blob& events, const Blob& cells) {
  return offset_block_padded({level_info_entry(), packed_entry(collision_entry()), offset_block({}), placements,
                              packed_entry(cell_grid_entry()), cells, empty_id_table(), packed_entry(events)});
}

}  // namespace level

void add_level(Cart& c) {
  using namespace level;
  types_and_descriptors(c);
  add_object_types(c);
  c.add_level_data(kLevelId, level_container(placements_entry(), events_entry()), persistence());
  add_start_points(c);
  c.set_level_order(0, kLevelCode);
  c.set_main_entry(10, combat::trail_definitions());  // the model records' definitions
  c.set_main_entry(11, combat::light_definitions());
  c.set_main_entry(12, combat::rumble_envelopes());
  c.set_main_entry(13, combat::rumble_records());
  c.set_main_entry(14, combat::rumble_trigger_ids());
  if (add_end_cutscene(c, kLevelId, kEndCutscene) != 0) throw std::logic_error("the end cut-scene is not the first");
  add_world_data(c);
  add_actor_data(c);
  add_player_data(c);
  add_hud_images(c);
}

}  // namespace testcart
