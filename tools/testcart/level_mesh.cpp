// The level's ground: the collision mesh (a height field with a floor, a
// slope up to a ledge, the steep wall below the ledge and a pool of liquid),
// its area records, the cell grid and the cells' contents (the ground's
// visual models, the light volumes and the pickup).
#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

#include "game/actor/world_item.h"
#include "game/collision/mesh.h"
#include "game/records/render/records.h"
#include "game/render/lights.h"
#include "game/world/cells.h"
#include "game/world/model_instance.h"
#include "tools/testcart/level_parts.h"
#include "tools/testcart/sound.h"

namespace testcart::level {

namespace {

using game::collision::AreaRecord;
using levelkit::MeshSpec;

constexpr uint32_t kColumns = kGridX.size() - 1;  // squares across
constexpr uint32_t kRows = kGridZ.size() - 1;
constexpr uint32_t kCellSplit = kColumns / kCellColumns;  // squares of one cell column
constexpr int32_t kCeilingAbove = 2000;                   // ceilings are never tested (no kTriCeiling)
constexpr uint32_t kAllViews = 0xFFFFFFFF;                // triangles and items seen in every View

bool in_pool(int32_t x, int32_t z) { return x > kPoolMinX && x < kPoolMaxX && z > kPoolMinZ && z < kPoolMaxZ; }

struct Square {
  uint16_t area;
  uint16_t flags;
};

Square square_kind(uint32_t i, uint32_t j) {
  using game::collision::kTriLiquid;
  using game::collision::kTriSteep;
  const int32_t x0 = kGridX[i], z0 = kGridZ[j];
  if (z0 >= kLedgeEndZ && z0 < kWallEndZ && x0 >= kSlopeStartX) return {kAreaWall, kTriSteep};
  if (z0 < kLedgeEndZ && x0 >= kLedgeStartX) return {x0 >= kExitMinX && z0 < kExitMaxZ ? kAreaExit : kAreaLedge, 0};
  if (z0 < kLedgeEndZ && x0 >= kSlopeStartX) return {kAreaSlope, 0};
  if (x0 >= kPoolMinX && x0 < kPoolMaxX && z0 >= kPoolMinZ && z0 < kPoolMaxZ) return {kAreaPool, kTriLiquid};
  return {kAreaFloor, 0};
}

// Squares in triangle order: the west cell's columns first, row by row, then the east's.
std::vector<std::pair<uint32_t, uint32_t>> square_order() {
  std::vector<std::pair<uint32_t, uint32_t>> order;
  for (uint32_t c = 0; c < kCellColumns; c++)
    for (uint32_t j = 0; j < kRows; j++)
      for (uint32_t i = c * kCellSplit; i < (c + 1) * kCellSplit; i++) order.push_back({i, j});
  return order;
}

Record area(uint8_t r, uint8_t g, uint8_t b) {
  Record a(AreaRecord::size);
  a.bytes_at(AreaRecord::fog_colour, {r, g, b});
  a.bytes_at(AreaRecord::liquid_fog_colour, {20, 60, 110});
  a.set(AreaRecord::liquid_fog_alpha, 64);
  a.set(AreaRecord::fog_start, 990).set(AreaRecord::liquid_fog_start, 900);
  a.set(AreaRecord::far_dist, 8000.0f).set(AreaRecord::fov, 60.0f);
  a.set(AreaRecord::liquid_far_dist, 3000.0f).set(AreaRecord::liquid_fov, 60.0f);
  a.set(AreaRecord::liquid_level, kLiquidLevel);
  a.set(AreaRecord::camera_height, 0.0f).set(AreaRecord::step_factor, 1.0f);
  a.set(AreaRecord::env_flags, game::collision::kAreaNoBackdrop);
  a.set(AreaRecord::music, static_cast<uint8_t>(sound::kMusicTrack));  // the main menu's music plays on
  return a;
}

}  // namespace

int32_t grid_height(int32_t x, int32_t z) {
  if (z <= kLedgeEndZ) {
    if (x >= kLedgeStartX) return kLedgeHeight;
    if (x > kSlopeStartX) return (x - kSlopeStartX) * kLedgeHeight / (kLedgeStartX - kSlopeStartX);
    return 0;
  }
  return in_pool(x, z) ? kPoolFloor : 0;
}

uint16_t square_triangle(uint32_t i, uint32_t j) {
  const std::vector<std::pair<uint32_t, uint32_t>> order = square_order();
  const auto at = std::find(order.begin(), order.end(), std::make_pair(i, j));
  if (at == order.end()) throw std::out_of_range("no such square");
  return static_cast<uint16_t>(2 * (at - order.begin()));
}

uint16_t floor_triangle(float x, float z) {
  uint32_t i = 0, j = 0;
  while (i + 1 < kColumns && x >= static_cast<float>(kGridX[i + 1])) i++;
  while (j + 1 < kRows && z >= static_cast<float>(kGridZ[j + 1])) j++;
  const float u = (x - static_cast<float>(kGridX[i])) / static_cast<float>(kGridX[i + 1] - kGridX[i]);
  const float w = (z - static_cast<float>(kGridZ[j])) / static_cast<float>(kGridZ[j + 1] - kGridZ[j]);
  // A B D holds the corner A and the points up to the diagonal B D.
  return static_cast<uint16_t>(square_triangle(i, j) + (u + w <= 1.0f ? 0 : 1));
}

MeshSpec collision_mesh() {
  MeshSpec m;
  std::vector<uint16_t> index((kColumns + 1) * (kRows + 1));
  for (uint32_t j = 0; j <= kRows; j++)
    for (uint32_t i = 0; i <= kColumns; i++) {
      const int32_t y = grid_height(kGridX[i], kGridZ[j]);
      index[j * (kColumns + 1) + i] = m.vertex(kGridX[i], y, kGridZ[j], y + kCeilingAbove);
    }
  auto v = [&](uint32_t i, uint32_t j) { return index[j * (kColumns + 1) + i]; };
  // A square's corners A (x0, z0), B (x0, z1), C (x1, z1), D (x1, z0): the
  // triangles A B D and B C D are clockwise from above, so their floors face up.
  for (const auto& [i, j] : square_order()) {
    const Square s = square_kind(i, j);
    m.triangle(s.area, s.flags, v(i, j), v(i, j + 1), v(i + 1, j));
    m.triangle(s.area, s.flags, v(i, j + 1), v(i + 1, j + 1), v(i + 1, j));
  }
  for (levelkit::MeshTriangle& t : m.triangles) t.visibility = kAllViews;
  const float split = static_cast<float>(kGridX[kCellSplit]) * kVertexScale;
  const uint32_t per_cell = 2 * kCellSplit * kRows;
  const float top = static_cast<float>(kGridZ.back()) * kVertexScale;
  const float right = static_cast<float>(kGridX.back()) * kVertexScale;
  m.regions = {{0.0f, 0.0f, split, top, per_cell}, {split, 0.0f, right, top, per_cell}};
  m.area_count = kAreaCount;
  return m;
}

std::vector<Record> area_records() {
  std::vector<Record> a;
  for (uint16_t i = 0; i < kAreaCount; i++) a.push_back(area(120, 160, 200));
  a[kAreaPool].set(AreaRecord::surface_kind, 2);
  return a;
}

Blob collision_entry() { return levelkit::collision_resource(collision_mesh(), area_records(), kVertexScale); }

// --- cells ---

namespace {

using game::world::CellRecord;

float cell_min_x(uint32_t c) { return static_cast<float>(kGridX[c * kCellSplit]); }
float cell_max_x(uint32_t c) { return static_cast<float>(kGridX[(c + 1) * kCellSplit]); }

// The upper half of an f32 that has no bits in its lower half.
uint16_t hi16(float f) {
  const uint32_t bits = std::bit_cast<uint32_t>(f);
  if ((bits & 0xFFFF) != 0) throw std::invalid_argument("a box offset the level data cannot store");
  return static_cast<uint16_t>(bits >> 16);
}

Blob bounds(const std::vector<float>& values, bool with_count) {
  Blob b;
  levelkit::put_be32(b, 0);
  levelkit::put_be32(b, with_count ? static_cast<uint32_t>(values.size()) : 0);
  for (float v : values) levelkit::put_f32(b, v);
  return b;
}

// The ground model of a cell as a second-form instance placement at the origin.
Record ground_instance(uint32_t c) {
  using game::world::InstancePlacement;
  Record p(InstancePlacement::size);
  p.set(InstancePlacement::word, 1u);  // its layer bits: a View draws it when they meet its layer mask
  for (uint32_t k = 0; k < 3; k++) p.set(InstancePlacement::scale[k], 1.0f);
  // Box offsets (from the position, the origin): the cell's columns, the ground's heights.
  const float box[6] = {cell_min_x(c), -256.0f, 0.0f, cell_max_x(c), 256.0f, static_cast<float>(kGridZ.back())};
  for (uint32_t k = 0; k < 6; k++) p.set(InstancePlacement::box[k], hi16(box[k]));
  p.set(InstancePlacement::type_index, static_cast<uint16_t>(kTypeSceneryWest + c));
  p.set(InstancePlacement::floor_index, game::world::kNoInstanceFloor);
  p.set(InstancePlacement::placement_index, kDescScenery);
  p.set(InstancePlacement::quat[3], 127);
  return p;
}

// A sphere of warm light over each cell and, in the west one, a blue one over the pool.
std::vector<Record> cell_lights(uint32_t c) {
  using game::render::LightPlacement;
  auto light = [](int32_t x, int32_t y, int32_t z, int32_t size, uint32_t r, uint32_t g, uint32_t b) {
    Record l(LightPlacement::size);
    const int32_t centre[3] = {x, y, z};
    for (uint32_t k = 0; k < 3; k++) {
      l.set(LightPlacement::centre[k], centre[k]).set(LightPlacement::scale[k], size);
    }
    l.set(LightPlacement::falloff, 50)
        .set(LightPlacement::ambient, 30)
        .set(LightPlacement::type, game::render::kLightSphere);
    l.set(LightPlacement::colour[0], r).set(LightPlacement::colour[1], g).set(LightPlacement::colour[2], b);
    return l;
  };
  const int32_t mid = static_cast<int32_t>((cell_min_x(c) + cell_max_x(c)) / 2);
  std::vector<Record> lights = {light(mid, 600, 900, 1400, 255, 230, 200)};
  if (c == 0) lights.push_back(light((kPoolMinX + kPoolMaxX) / 2, 0, (kPoolMinZ + kPoolMaxZ) / 2, 500, 80, 120, 255));
  return lights;
}

Blob cell_contents(uint32_t c, const std::vector<Record>& items, const CellExtras& extra) {
  using game::actor::ItemPlacement;
  using game::world::CompactPlacement;
  using game::world::InstancePlacement;
  using levelkit::planar_array_block;
  std::vector<Record> compact, instances = {ground_instance(c)}, lights = cell_lights(c);
  if (c < extra.size()) {
    compact = extra[c].compact;
    instances.insert(instances.end(), extra[c].instances.begin(), extra[c].instances.end());
    lights.insert(lights.end(), extra[c].lights.begin(), extra[c].lights.end());
  }
  return levelkit::offset_block({planar_array_block(CompactPlacement::size, levelkit::concat(compact)),
                                 planar_array_block(InstancePlacement::size, levelkit::concat(instances)),
                                 planar_array_block(ItemPlacement::size, levelkit::concat(items)),
                                 planar_array_block(game::render::LightPlacement::size, levelkit::concat(lights))});
}

}  // namespace

Blob cell_grid_entry() {
  std::vector<float> min_x, max_x;
  for (uint32_t c = 0; c < kCellColumns; c++) {
    min_x.push_back(cell_min_x(c));
    max_x.push_back(cell_max_x(c));
  }
  std::vector<Record> cells;
  for (uint32_t c = 0; c < kCellColumns; c++) {
    Record r(CellRecord::size);
    r.set(CellRecord::min_x, cell_min_x(c)).set(CellRecord::min_z, 0.0f);
    r.set(CellRecord::max_x, cell_max_x(c)).set(CellRecord::max_z, static_cast<float>(kGridZ.back()));
    cells.push_back(r);
  }
  Blob records;
  levelkit::put_be32(records, 0);
  levelkit::put_be32(records, 0);
  levelkit::append(records, levelkit::concat(cells));
  const float top = static_cast<float>(kGridZ.back());
  return levelkit::offset_block(
      {bounds(min_x, true), bounds(max_x, false), bounds({0.0f}, true), bounds({top}, false), records});
}

Record item_placement(uint16_t type_index, uint16_t descriptor, std::array<float, 2> at, uint16_t persist_index) {
  using game::actor::ItemPlacement;
  Record p(ItemPlacement::size);
  p.set(ItemPlacement::visibility, kAllViews);
  const float position[3] = {
      at[0], static_cast<float>(grid_height(static_cast<int32_t>(at[0]), static_cast<int32_t>(at[1]))), at[1]};
  for (uint32_t k = 0; k < 3; k++) p.set(ItemPlacement::position[k], position[k]);
  p.set(ItemPlacement::radius, 40.0f);
  p.set(ItemPlacement::type_index, type_index);
  p.set(ItemPlacement::floor_index, floor_triangle(at[0], at[1]));
  p.set(ItemPlacement::persist_index, persist_index);
  p.set(ItemPlacement::descriptor_index, descriptor);
  return p;
}

Blob cell_data_entry(const std::vector<Record>& items, const CellExtras& extra) {
  using game::actor::ItemPlacement;
  std::vector<Blob> cells;
  for (uint32_t c = 0; c < kCellColumns; c++) {
    std::vector<Record> in_cell;
    for (const Record& r : items) {
      const float x = std::bit_cast<float>(levelkit::be32(r.bytes(), ItemPlacement::position[0].off));
      if (x >= cell_min_x(c) && x < cell_max_x(c)) in_cell.push_back(r);
    }
    cells.push_back(cell_contents(c, in_cell, extra));
  }
  return levelkit::offset_block_padded(cells);
}

Blob cell_data_entry(const CellExtras& extra) {
  return cell_data_entry({item_placement(kTypePickup, kDescPickup, kPickupAt, 0)}, extra);
}

// --- the ground's visual model ---

levelkit::ModelSpec ground_model(uint32_t c) {
  using levelkit::VertexRec;
  const MeshSpec mesh = collision_mesh();
  levelkit::GroupSpec group;
  levelkit::GeometryCode code;
  std::vector<VertexRec> pending;
  auto flush = [&] {
    if (pending.empty()) return;
    code.load(0, static_cast<uint32_t>(pending.size()));
    // The scene's projection mirrors x: a face seen from above is wound the
    // other way round from the collision mesh's triangles.
    for (uint32_t k = 0; k < pending.size(); k += 3) code.tri(k, k + 2, k + 1);
    group.vertices.insert(group.vertices.end(), pending.begin(), pending.end());
    pending.clear();
  };
  const uint32_t first = c * 2 * kCellSplit * kRows, count = 2 * kCellSplit * kRows;
  for (uint32_t t = first; t < first + count; t++) {
    const levelkit::MeshTriangle& tri = mesh.triangles[t];
    const levelkit::MeshVertex* p[3];
    for (uint32_t k = 0; k < 3; k++) p[k] = &mesh.vertices[tri.v[k]];
    // The floor normal, (b - a) x (c - b), as signed bytes.
    const float ux = static_cast<float>(p[1]->x - p[0]->x), uy = static_cast<float>(p[1]->floor - p[0]->floor),
                uz = static_cast<float>(p[1]->z - p[0]->z);
    const float vx = static_cast<float>(p[2]->x - p[1]->x), vy = static_cast<float>(p[2]->floor - p[1]->floor),
                vz = static_cast<float>(p[2]->z - p[1]->z);
    float n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float& e : n) e = len > 0.0f ? e / len * 120.0f : 0.0f;
    for (uint32_t k = 0; k < 3; k++) {
      VertexRec v;
      // The instance's matrix swaps y and z: the model stands on its z axis.
      v.x = static_cast<int16_t>(p[k]->x), v.y = static_cast<int16_t>(p[k]->z), v.z = static_cast<int16_t>(p[k]->floor);
      const float model_n[3] = {n[0], n[2], n[1]};
      for (uint32_t e = 0; e < 3; e++) v.c[e] = static_cast<uint8_t>(static_cast<int8_t>(std::lround(model_n[e])));
      v.c[3] = 255;
      pending.push_back(v);
    }
    if (pending.size() == 30) flush();
  }
  flush();
  levelkit::RomMaterialSpec ground;
  ground.prim[0] = 150, ground.prim[1] = 170, ground.prim[2] = 120, ground.prim[3] = 255;
  // The instance's lit copy puts the light volumes' colours over the normals,
  // and an instance draw gives the microcode no lights of its own: unlit.
  ground.flags = game::render::kMatNoLighting;
  levelkit::ModelSpec m;
  m.groups.push_back({group.vertices, {{ground, code.end()}}});
  // A block with no entries: the lighting reads this entry's count word, and
  // an empty entry would hand it the words after it (the morph state, then
  // whatever the heap holds past the model) as colour offsets.
  m.entry5 = levelkit::offset_block({});
  return m;
}

}  // namespace testcart::level
