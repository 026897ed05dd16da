// Light volumes: building one from its placement, the light at a point,
// choosing the volumes that touch a box, the flicker offset:
// guest 0x0021BEF0 .. 0x0021C528 and 0x0021CF6C, 0x0021D864 .. 0x0021DA68.
#include "game/render/lights.h"

#include <cmath>

#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/resource.h"
#include "game/records/math/packed_block.h"
#include "game/records/math/vector.h"
#include "game/records/render/blocks.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "lib/guest/numeric.h"

namespace game::render {

using game::math::ArrayBlock;
using game::math::Mtx44;
using game::math::Vec3;
using game::math::Vec3Value;
using game::world::LoadedCell;
using game::world::World;
using guest::call_guest;
using guest::Guest;
namespace ld = light_data;

namespace {

constexpr uint32_t kCorners = 8;

float scaled(const Guest& g, uint32_t placement, Field<int32_t> f, Global<float> k) {
  return static_cast<float>(g.read(placement, f)) * k.get(g);
}

uint32_t volume_at(uint32_t table, int32_t i) {
  return table + ArrayBlock::records + static_cast<uint32_t>(i) * LightVolume::size;
}

bool overlaps(const Guest& g, uint32_t bounds, uint32_t box) {
  using game::math::Aabb;
  for (uint32_t a = 0; a < 3; a++)
    if (!(g.read(bounds, Aabb::min[a]) < g.read(box, Aabb::max[a]) &&
          g.read(bounds, Aabb::max[a]) > g.read(box, Aabb::min[a])))
      return false;
  return true;
}

// The same light stored in two cells has the same forward matrix.
uint32_t checksum(const Guest& g, uint32_t volume) {
  uint32_t sum = 0;
  for (uint32_t k = 0; k < 16; k++) sum += g.u32(volume + LightVolume::forward + 4 * k);
  return sum;
}

// The cell's light volume table: entry 2 of the OffsetBlock its MemHandle holds.
uint32_t cell_table(const Guest& g, uint32_t cell_entry) {
  const uint32_t handle = g.read(cell_entry, LoadedCell::data);
  return block_at(g, g.read(handle, kernel::MemHandle::data), kCellLightTable);
}

uint32_t cell_entry(int32_t i) { return World::base + World::loaded_cells[static_cast<uint32_t>(i)].off; }

// The choosing walk over one table; checksums only when several are searched.
struct Chooser {
  Guest& g;
  uint32_t box, out;
  bool dedup;
  int32_t count = 0;
  bool flicker = false;
  uint32_t sums[kMaxChosenLights] = {};

  bool full() const { return count >= kMaxChosenLights; }
  void search(uint32_t table) {
    const int32_t n = static_cast<int32_t>(g.read(table, ArrayBlock::record_count));
    for (int32_t i = 0; i < n && !full(); i++) {
      const uint32_t v = volume_at(table, i);
      if (!overlaps(g, v + LightVolume::bounds, box)) continue;
      if (dedup) {
        const uint32_t sum = checksum(g, v);
        bool seen = false;
        for (int32_t k = 0; k < count && !seen; k++) seen = sums[k] == sum;
        if (seen) continue;
        sums[count] = sum;
      }
      g.write_u32(out + 4 * static_cast<uint32_t>(count), v);
      count++;
      if (g.read(v, LightVolume::flicker) != 0) flicker = true;
    }
  }
};

}  // namespace

int32_t light_choose(Guest& g, uint32_t box, uint32_t cell_block, uint32_t out, uint32_t count_out) {
  Chooser c{g, box, out, cell_block == 0};
  if (cell_block != 0) {
    c.search(block_at(g, cell_block, kCellLightTable));
  } else {
    using game::math::Aabb;
    const int32_t cells = g.read(World::base, World::loaded_cell_count);
    for (int32_t i = 0; i < cells && !c.full(); i++) {
      const uint32_t rect = g.read(cell_entry(i), LoadedCell::cell);  // {min x, min z, max x, max z}
      if (g.f32(rect + 8) > g.read(box, Aabb::min[0]) && g.f32(rect + 0) < g.read(box, Aabb::max[0]) &&
          g.f32(rect + 12) > g.read(box, Aabb::min[2]) && g.f32(rect + 4) < g.read(box, Aabb::max[2]))
        c.search(cell_table(g, cell_entry(i)));
    }
  }
  g.write_s32(count_out, c.count);
  return c.flicker ? 1 : 0;
}

/// 0x0021BEF0 light_volume_init: a0 LightVolume, a1 LightPlacement. Every
/// field but the table index byte and the one after it.
void light_volume_init(Guest& g, uint32_t volume, uint32_t placement) {
  using P = LightPlacement;
  const Vec3Value centre{scaled(g, placement, P::centre[0], ld::position_scale),
                         scaled(g, placement, P::centre[1], ld::position_scale),
                         scaled(g, placement, P::centre[2], ld::position_scale)};
  const uint8_t type = g.read(placement, P::type);
  g.write(volume, LightVolume::type, type);
  guest::GuestFrame frame(g, Mtx44::size + (kCorners + 1) * Vec3::size);
  const uint32_t m = frame.addr(), corner_at = frame.addr(Mtx44::size), pts = corner_at + Vec3::size;
  float angle[3] = {0.0f, 0.0f, 0.0f};
  if (type == kLightDirectional) {
    call_guest(g, sym::mtx_identity, m);
    call_guest(g, sym::mtx_postrotate_z, m, scaled(g, placement, P::angles[0], ld::aim_scale));
    call_guest(g, sym::mtx_postrotate_y, m, scaled(g, placement, P::angles[1], ld::aim_scale));
    game::math::write_vec3(g, corner_at, {0.0f, ld::direction_y.get(g), 0.0f});
    call_guest(g, sym::mtx_project_point, m, corner_at, volume + LightVolume::direction[0].off);
  } else {
    for (uint32_t a = 0; a < 3; a++) angle[a] = scaled(g, placement, P::angles[a], ld::angle_scale);
  }
  g.write(volume, LightVolume::axis_aligned, angle[0] > 0.0f || angle[1] > 0.0f || angle[2] > 0.0f ? 0u : 1u);
  const float sx = scaled(g, placement, P::scale[0], ld::box_scale),
              sy = scaled(g, placement, P::scale[1], ld::box_scale),
              sz = scaled(g, placement, P::scale[2], ld::box_scale);
  g.write(volume, LightVolume::falloff,
          static_cast<float>(g.read(placement, P::falloff)) * 2.0f * ld::share_scale.get(g));
  g.write(volume, LightVolume::ambient,
          static_cast<float>(g.read(placement, P::ambient)) * 2.0f * ld::share_scale.get(g));
  for (uint32_t c = 0; c < 3; c++)
    g.write(volume, LightVolume::colour[c],
            static_cast<float>(g.read(placement, P::colour[c])) * ld::colour_scale.get(g));
  g.write(volume, LightVolume::negative, g.read(placement, P::negative));
  g.write(volume, LightVolume::flicker, g.read(placement, P::flicker));

  const uint32_t fwd = volume + LightVolume::forward;
  call_guest(g, sym::mtx_identity, fwd);
  call_guest(g, sym::mtx_postscale, fwd, sx, sy, sz);
  call_guest(g, sym::mtx_postrotate_z, fwd, angle[2]);
  call_guest(g, sym::mtx_postrotate_y, fwd, angle[1]);
  call_guest(g, sym::mtx_postrotate_x, fwd, angle[0]);
  call_guest(g, sym::mtx_add_translation, fwd, centre.x, centre.y, centre.z);
  call_guest(g, sym::mtx_inverse_affine, volume + LightVolume::inverse, fwd);

  const float lo = ld::corner_low.get(g);
  for (uint32_t c = 0; c < kCorners; c++) {
    const Vec3Value corner{(c & 1) ? ld::corner_high_x.get(g) : lo, (c & 2) ? ld::corner_high_y.get(g) : lo,
                           (c & 4) ? ld::corner_high_z.get(g) : lo};
    game::math::write_vec3(g, corner_at, corner);
    call_guest(g, sym::mtx_project_point, fwd, corner_at, pts + c * Vec3::size);
  }
  call_guest(g, sym::bounds_of_points, volume + LightVolume::bounds, static_cast<int32_t>(kCorners), pts);
}
GUEST_ROUTINE(light_volume_init);

/// 0x0021C280 light_attenuate: a0 LightVolume, a1..a3 a point in its unit
/// cube; the direction float[3] and the intensity float out on the stack.
/// 1 when lit; 0 outside, with (0, 0, 0) and 0 written.
int32_t light_attenuate(Guest& g, uint32_t volume, float x, float y, float z, uint32_t dir_out,
                        uint32_t intensity_out) {
  const float hi = ld::cube_upper.get(g), lo = ld::cube_lower.get(g);
  auto outside = [&] {
    game::math::write_vec3(g, dir_out, {0.0f, 0.0f, 0.0f});
    g.write_f32(intensity_out, 0.0f);
    return 0;
  };
  if (!(lo < x && x < hi && lo < y && y < hi && lo < z && z < hi)) return outside();
  const uint8_t type = g.read(volume, LightVolume::type);
  float d = 0.0f;
  if (type == kLightSphere) {
    const float q = (x * x + y * y) + z * z;
    if (q > hi) return outside();
    d = g.f32(ld::kSphereTable + 4u * static_cast<uint32_t>(guest::f32_to_s32(q * ld::sphere_index_scale.get(g))));
  } else if (type == kLightDirectional) {
    d = std::fmax(std::fmax(std::fabs(x), std::fabs(y)), std::fabs(z));
  } else if (type == kLightCone) {
    const float r2 = y * y + z * z;
    if (x <= 0.0f || r2 > x * x) return outside();
    d = g.f32(ld::kConeTable + 4u * static_cast<uint32_t>(guest::f32_to_s32(r2 * ld::cone_index_scale.get(g)))) / x;
  }
  const float one = ld::full_intensity.get(g);
  const float r = one - d;
  const float falloff = g.read(volume, LightVolume::falloff);
  g.write_f32(intensity_out, r < falloff ? r / falloff : one);
  if (type == kLightDirectional)
    g.copy(dir_out, volume + LightVolume::direction[0].off, Vec3::size);
  else
    game::math::write_vec3(g, dir_out, {x, y, z});
  call_guest(g, sym::vec3_normalize, dir_out);
  return 1;
}
GUEST_ROUTINE(light_attenuate);

/// 0x0021C528 light_volume_contribution: a0 LightVolume, a1..a3 a world
/// point, then on the stack its normal (any length), the world-to-cube
/// matrix (the volume's inverse), the colour float[3] out and the value
/// float out (0 none). 1 when lit, with the outputs written; 0 otherwise.
int32_t light_volume_contribution(Guest& g, uint32_t volume, float x, float y, float z, float nx, float ny, float nz,
                                  uint32_t mtx, uint32_t colour_out, uint32_t value_out) {
  guest::GuestFrame frame(g, 4 * Vec3::size + 4);
  const uint32_t p = frame.addr(), n = frame.addr(12), dir = frame.addr(24), in = frame.addr(36),
                 intensity = frame.addr(48);
  if (g.read(volume, LightVolume::axis_aligned) != 0) {
    const game::math::Mtx44Value m = game::math::read_mtx44(g, mtx);
    game::math::write_vec3(g, p, {m[0] * x + m[12], m[5] * y + m[13], m[10] * z + m[14]});
    game::math::write_vec3(g, n, {nx * m[0], ny * m[5], nz * m[10]});
  } else {
    game::math::write_vec3(g, in, {x, y, z});
    call_guest(g, sym::mtx_transform_point, mtx, in, p);
    game::math::write_vec3(g, in, {nx, ny, nz});
    call_guest(g, sym::mtx_rotate_vector, mtx, in, n);
  }
  call_guest(g, sym::vec3_normalize, n);
  const Vec3Value pt = game::math::read_vec3(g, p);
  if (light_attenuate(g, volume, pt.x, pt.y, pt.z, dir, intensity) == 0) return 0;
  const Vec3Value d = game::math::read_vec3(g, dir), nn = game::math::read_vec3(g, n);
  const float dot = (d.x * nn.x + d.y * nn.y) + d.z * nn.z;
  const float s = -dot > 0.0f ? -dot : 0.0f;
  const float ambient = g.read(volume, LightVolume::ambient);
  const float shade = (ld::full_lambert.get(g) - ambient) * s + ambient;
  float v = g.f32(intensity) * shade;
  if (v <= 0.0f) v = 0.0f;
  if (g.read(volume, LightVolume::negative) != 0) v = -v;
  if (value_out != 0) g.write_f32(value_out, v);
  call_guest(g, sym::vec3_scale, colour_out, volume + LightVolume::colour[0].off, v);
  return 1;
}
GUEST_ROUTINE(light_volume_contribution);

/// 0x0021CF6C light_select_in_cells: a0 box {min x, y, z, max x, y, z}, a1
/// the 64 LightVolume pointers out, a2 their count out; the choice over the
/// cells the box overlaps. 1 when a chosen volume flickers.
int32_t light_select_in_cells(Guest& g, uint32_t box, uint32_t out, uint32_t count_out) {
  return light_choose(g, box, 0, out, count_out);
}
GUEST_ROUTINE(light_select_in_cells);

/// 0x0021D864 light_flicker_value: a0 LightVolume; its flicker table value
/// this frame, the phase from its table index.
float light_flicker_value(Guest& g, uint32_t volume) {
  // deviation: the counter is taken unsigned; from frame 2^31 on the game's
  // signed remainder would read before the table.
  const uint32_t phase = static_cast<uint32_t>(g.read(volume, LightVolume::index) % 7) * 16 + 16;
  const uint32_t i = (kernel::words::frame_counter.get(g) + phase) % ld::kFlickerTableSize;
  return static_cast<float>(g.s8(ld::kFlickerTable + i));
}
GUEST_ROUTINE(light_flicker_value);

/// 0x0021D900 light_select_volumes: a0 box, a1 a cell's OffsetBlock (0: all
/// cells), a2 the 64 LightVolume pointers out, a3 their count out.
int32_t light_select_volumes(Guest& g, uint32_t box, uint32_t cell_block, uint32_t out, uint32_t count_out) {
  return light_choose(g, box, cell_block, out, count_out);
}
GUEST_ROUTINE(light_select_volumes);

/// 0x0021DA68 lights_count_all: the volumes of every loaded cell.
int32_t lights_count_all(Guest& g) {
  int32_t total = 0;
  const int32_t cells = g.read(World::base, World::loaded_cell_count);
  for (int32_t i = 0; i < cells; i++)
    total += static_cast<int32_t>(g.read(cell_table(g, cell_entry(i)), ArrayBlock::record_count));
  return total;
}
GUEST_ROUTINE(lights_count_all);

}  // namespace game::render
