// The world's shared data and the one level: the main data container's
// entries (types, descriptors, the level directory, persistence store, start
// points, the cut-scene table and the small tables the world's boot loads),
// the level's container and the data image's records that the world, actor,
// collision, player and behaviour code read.
#include "tools/testcart/level.h"

#include "game/frontend/cutscene.h"
#include "game/world/placement_event.h"
#include "tools/rnckit/rnc_pack.h"
#include "tools/testcart/level_parts.h"
#include "tools/testcart/level_tables.h"
#include "tools/testcart/objects.h"

namespace testcart {

namespace level {

namespace {

using levelkit::array_block;
using levelkit::offset_block;
using levelkit::offset_block_padded;

// Packed entries end on a multiple of 8 like every other entry, so that the
// next one starts aligned.
Blob packed(const Blob& b) {
  Blob p = rnckit::pack_m1(b);
  p.resize((p.size() + 7) & ~size_t{7}, 0);
  return p;
}

Blob empty_stride_table(uint32_t stride) {
  Blob b;
  levelkit::put_be32(b, stride);
  levelkit::put_be32(b, 0);
  return b;
}

Blob empty_id_table() { return empty_stride_table(0); }

Blob type_data_area() {
  std::vector<Blob> types;
  for (uint16_t t = 0; t < kTypeCount; t++) {
    const TypeIndex type = static_cast<TypeIndex>(t);
    if (type == kTypeSceneryWest || type == kTypeSceneryEast)
      types.push_back(scenery_type_data(type - kTypeSceneryWest));
    else
      types.push_back(actor_type_data(type));
  }
  return offset_block_padded(types);
}

Blob cell_data() { return cell_data_entry(); }

Blob level_container() {
  return offset_block_padded({level_info_entry(), packed(collision_entry()), offset_block({}), placements_entry(),
                              packed(cell_grid_entry()), cell_data(), empty_id_table(), packed(events_entry())});
}

// The end cut-scene: one shot looking down at the exit from above the
// ledge, and one event that asks for the level's end.
Blob cutscene_table() {
  using game::frontend::CutsceneEntry;
  Record row(CutsceneEntry::size);
  row.set(CutsceneEntry::level, kLevelId).set(CutsceneEntry::id, kEndCutscene);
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
  return offset_block_padded({array_block(CutsceneEntry::size, row.bytes()), sequence});
}

}  // namespace

}  // namespace level

void add_level(Cart& c) {
  using namespace level;
  c.set_main_entry(0, type_data_area());
  c.set_main_entry(1, packed(descriptor_table()));
  c.set_main_entry(2, type_id_table());
  c.set_main_entry(3, offset_block({}));  // textures: every material is untextured
  add_object_types(c);
  c.set_main_entry(5, offset_block_padded({level_container()}));
  c.set_main_entry(6, persistence_store());
  c.set_main_entry(7, start_points());
  c.set_main_entry(10, offset_block({}));  // model table of the model records
  c.set_main_entry(11, empty_stride_table(16));
  c.set_main_entry(12, empty_stride_table(16));
  c.set_main_entry(13, empty_stride_table(8));
  c.set_main_entry(14, empty_id_table());
  c.set_main_entry(17, cutscene_table());
  c.set_main_entry(18, offset_block({}));  // no backdrops
  add_world_data(c);
  add_actor_data(c);
  add_player_data(c);
  add_hud_images(c);
}

}  // namespace testcart
