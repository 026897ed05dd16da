// Per-vertex model lighting: a private copy of a loading model's vertices
// with light from the volumes that touch it (or the level's default light)
// written over their normals: guest 0x0021C704 .. 0x0021D414 and 0x0021DAE8.
#include "game/render/lights.h"

#include "game/guest/call.h"
#include "game/guest/convert.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/kernel/resource.h"
#include "game/records/math/packed_block.h"
#include "game/records/math/vector.h"
#include "game/records/render/blocks.h"
#include "game/records/render/records.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "lib/guest/numeric.h"

namespace game::render {

using game::math::ArrayBlock;
using game::math::Mtx44;
using game::math::Vec3;
using game::math::Vec3Value;
using guest::call_guest;
using guest::Guest;
namespace ld = light_data;

namespace {

// Calls fn(vertex, slot) for every vertex of every vertex array of a
// vertex-list block, numbered across the arrays in entry order.
template <class Fn>
void for_each_vertex(const Guest& g, uint32_t lists, Fn fn) {
  uint32_t slot = 0;
  const uint32_t arrays = block_count(g, lists);
  for (uint32_t i = 0; i < arrays; i++) {
    const uint32_t a = block_at(g, lists, static_cast<int32_t>(i));
    const int32_t n = static_cast<int32_t>(g.read(a, ArrayBlock::record_count));
    for (int32_t k = 0; k < n; k++, slot++) fn(a + ArrayBlock::records + static_cast<uint32_t>(k) * Vertex::size, slot);
  }
}

uint32_t slot_at(uint32_t buffer, uint32_t slot) { return buffer + slot * kLightColourSlotBytes; }

void add_to_slot(Guest& g, uint32_t buffer, uint32_t slot, Vec3Value v) {
  const uint32_t s = slot_at(buffer, slot);
  const Vec3Value old = game::math::read_vec3(g, s);
  game::math::write_vec3(g, s, {old.x + v.x, old.y + v.y, old.z + v.z});
}

// The float matrix of a vertex: the one MtxFixed converted once, or the
// vertex's own of the array when the model has one per vertex.
class VertexMatrices {
 public:
  VertexMatrices(Guest& g, uint32_t scratch, uint32_t mtx, int32_t per_vertex)
      : m_g(g), m_scratch(scratch), m_mtx(mtx), m_per_vertex(per_vertex != 0) {
    if (!m_per_vertex) call_guest(g, sym::mtxf_from_fixed, scratch, mtx);
  }
  uint32_t of(uint32_t vertex) {
    if (m_per_vertex)
      call_guest(m_g, sym::mtxf_from_fixed, m_scratch,
                 m_mtx + game::math::MtxFixed::size * VertexMatrix::get(m_g.read(vertex, Vertex::flag)));
    return m_scratch;
  }

 private:
  Guest& m_g;
  uint32_t m_scratch, m_mtx;
  bool m_per_vertex;
};

void write_normal(Guest& g, uint32_t out, uint32_t vertex) {
  game::math::write_vec3(
      g, out,
      {static_cast<float>(g.read(vertex, Vertex::nx)), static_cast<float>(g.read(vertex, Vertex::ny)),
       static_cast<float>(g.read(vertex, Vertex::nz))});
}

bool unlit(const Guest& g, uint32_t vertex) { return (g.read(vertex, Vertex::flag) & kVertexUnlit) != 0; }

uint8_t clamp_byte(int32_t v, int32_t lo, int32_t hi) { return static_cast<uint8_t>(v < lo ? lo : v > hi ? hi : v); }

}  // namespace

/// 0x0021C704 light_model_volumes: a0 the chosen LightVolume pointers, a1
/// their count, a2 the copy's vertex-list block, a3 the MtxFixed (or their
/// array), then on the stack the colour buffer and the per-vertex-matrix
/// flag. Adds the volumes' light to each lit vertex's slot and gives the
/// vertices a flickering volume reaches their phase and depth.
void light_model_volumes(Guest& g, uint32_t list, int32_t count, uint32_t lists, uint32_t mtx, uint32_t buffer,
                         int32_t per_vertex) {
  guest::GuestFrame frame(g, Mtx44::size + 4 * Vec3::size + 4);
  const uint32_t in = frame.addr(Mtx44::size), p = in + 12, n = in + 24, colour = in + 36, value = in + 48;
  VertexMatrices matrices(g, frame.addr(), mtx, per_vertex);
  for_each_vertex(g, lists, [&](uint32_t vertex, uint32_t slot) {
    if (unlit(g, vertex)) return;
    const uint32_t m = matrices.of(vertex);
    game::math::write_vec3(
        g, in,
        {static_cast<float>(g.read(vertex, Vertex::x)), static_cast<float>(g.read(vertex, Vertex::y)),
         static_cast<float>(g.read(vertex, Vertex::z))});
    call_guest(g, sym::mtx_transform_point, m, in, p);
    write_normal(g, in, vertex);
    call_guest(g, sym::mtx_rotate_vector, m, in, n);
    const Vec3Value pt = game::math::read_vec3(g, p), nn = game::math::read_vec3(g, n);
    Vec3Value sum{0.0f, 0.0f, 0.0f};
    uint8_t mode = 0, index = 0;
    float v = 0.0f;
    for (int32_t j = 0; j < count; j++) {
      const uint32_t vol = g.u32(list + 4 * static_cast<uint32_t>(j));
      const uint32_t b = vol + LightVolume::bounds;
      const float c[3] = {pt.x, pt.y, pt.z};
      bool inside = true;
      for (uint32_t a = 0; a < 3 && inside; a++)
        inside = g.read(b, game::math::Aabb::min[a]) <= c[a] && c[a] < g.read(b, game::math::Aabb::max[a]);
      if (!inside) continue;
      if (light_volume_contribution(g, vol, pt.x, pt.y, pt.z, nn.x, nn.y, nn.z, vol + LightVolume::inverse, colour,
                                    value) == 0)
        continue;
      const Vec3Value add = game::math::read_vec3(g, colour);
      sum = {sum.x + add.x, sum.y + add.y, sum.z + add.z};
      if (g.read(vol, LightVolume::flicker) != 0) {
        mode = g.read(vol, LightVolume::flicker);
        index = g.read(vol, LightVolume::index);
        v = g.f32(value);
      }
    }
    if (mode != 0) {
      uint32_t flags = g.read(vertex, Vertex::flag);
      const uint32_t depth = v < ld::depth_two_below.get(g) ? 2 : v < ld::depth_one_below.get(g) ? 1 : 0;
      if (mode == 1) flags = VertexFlickerPhase::set(flags, index % 7 + 1);
      if (mode == 2) {
        const float t = ld::unsigned_threshold.get(g);
        const uint32_t s = guest::f32_to_u32_through(pt.x, t) / 10 + guest::f32_to_u32_through(pt.y, t) / 10 +
                           guest::f32_to_u32_through(pt.z, t) / 10;
        flags = VertexFlickerPhase::set(flags, s % 7 + 1);
      }
      flags = VertexFlickerDepth::set(flags, depth);
      if (v < ld::flicker_minimum.get(g)) flags = VertexFlickerBits::set(flags, 0);
      g.write(vertex, Vertex::flag, static_cast<uint16_t>(flags));
    }
    add_to_slot(g, buffer, slot, sum);
  });
}
GUEST_ROUTINE(light_model_volumes);

/// 0x0021CC4C light_model_flicker_base: a0 the copy's vertex-list block, a1
/// the flicker colour area; each vertex's colour, clamped to 30..225, as the
/// base the level animates.
void light_model_flicker_base(Guest& g, uint32_t lists, uint32_t area) {
  for_each_vertex(g, lists, [&](uint32_t vertex, uint32_t slot) {
    const uint32_t cell = area + 4 * slot;
    g.write_u8(cell + 0, clamp_byte(g.read(vertex, Vertex::r), 30, 225));
    g.write_u8(cell + 1, clamp_byte(g.read(vertex, Vertex::g), 30, 225));
    g.write_u8(cell + 2, clamp_byte(g.read(vertex, Vertex::b), 30, 225));
  });
}
GUEST_ROUTINE(light_model_flicker_base);

/// 0x0021CD5C light_model_default: a0 the copy's vertex-list block, a1 the
/// MtxFixed (or their array), a2 the colour buffer, a3 the per-vertex-matrix
/// flag. The level's directional light as a grey level on each lit vertex.
void light_model_default(Guest& g, uint32_t lists, uint32_t mtx, uint32_t buffer, int32_t per_vertex) {
  using game::world::LevelInfo;
  using game::world::World;
  guest::GuestFrame frame(g, Mtx44::size + 3 * Vec3::size);
  const uint32_t l = frame.addr(Mtx44::size), in = l + 12, n = l + 24;
  const uint32_t level = g.read(World::base, World::level_info);
  game::math::write_vec3(g, l,
                         {static_cast<float>(g.read(level, LevelInfo::light_direction[0])),
                          static_cast<float>(g.read(level, LevelInfo::light_direction[1])),
                          static_cast<float>(g.read(level, LevelInfo::light_direction[2]))});
  call_guest(g, sym::vec3_normalize, l);
  const Vec3Value light = game::math::read_vec3(g, l);
  VertexMatrices matrices(g, frame.addr(), mtx, per_vertex);
  for_each_vertex(g, lists, [&](uint32_t vertex, uint32_t slot) {
    if (unlit(g, vertex)) return;
    write_normal(g, in, vertex);
    call_guest(g, sym::mtx_rotate_vector, matrices.of(vertex), in, n);
    const Vec3Value nn = game::math::read_vec3(g, n);
    const float dot = (light.x * nn.x + light.y * nn.y) + light.z * nn.z;
    const float s = dot < 0.0f ? ld::default_back.get(g) : (dot + ld::default_offset.get(g)) * ld::default_scale.get(g);
    add_to_slot(g, buffer, slot, {s, s, s});
  });
}
GUEST_ROUTINE(light_model_default);

/// 0x0021D1E0 light_model_base_colours: a0 the model resource, a1 its
/// vertex total, a2 the colour buffer. Adds twice the model's signed colour
/// offsets (entry 5, when it has any) to every slot.
void light_model_base_colours(Guest& g, uint32_t model, int32_t total, uint32_t buffer) {
  const uint32_t offsets = block_at(g, model, kModelColourOffsets);
  if (block_count(g, offsets) == 0) return;
  const uint32_t words = block_at(g, offsets, 0) + ArrayBlock::records;
  for (int32_t k = 0; k < total; k++) {
    const uint32_t w = g.u32(words + 4 * static_cast<uint32_t>(k));
    const auto twice = [](uint32_t byte) { return static_cast<float>(2 * static_cast<int8_t>(byte & 0xFF)); };
    add_to_slot(g, buffer, static_cast<uint32_t>(k), {twice(w >> 16), twice(w >> 8), twice(w)});
  }
}
GUEST_ROUTINE(light_model_base_colours);

/// 0x0021D2B8 light_model_apply: a0 the copy's vertex-list block, a1 the
/// colour buffer. Each lit vertex's slot, truncated and clamped to 0..255,
/// over its normal.
void light_model_apply(Guest& g, uint32_t lists, uint32_t buffer) {
  for_each_vertex(g, lists, [&](uint32_t vertex, uint32_t slot) {
    if (unlit(g, vertex)) return;
    const Vec3Value c = game::math::read_vec3(g, slot_at(buffer, slot));
    g.write(vertex, Vertex::r, clamp_byte(guest::f32_to_s32(c.x), 0, 255));
    g.write(vertex, Vertex::g, clamp_byte(guest::f32_to_s32(c.y), 0, 255));
    g.write(vertex, Vertex::b, clamp_byte(guest::f32_to_s32(c.z), 0, 255));
  });
}
GUEST_ROUTINE(light_model_apply);

/// 0x0021D414 light_model: a0 the model resource, a1 a cell's OffsetBlock (0:
/// all cells), a2 the model's world bounds, a3 its MtxFixed (or an array of
/// them), on the stack the per-vertex-matrix flag. A new MemHandle holding
/// the lit copy of the vertex lists; 0 when it could not be made, the
/// caller keeping the unlit model.
uint32_t light_model(Guest& g, uint32_t model, uint32_t cell_block, uint32_t bounds, uint32_t mtx, int32_t per_vertex) {
  guest::GuestFrame frame(g, 4 * kMaxChosenLights + 4);
  const uint32_t list = frame.addr(), count_at = frame.addr(4 * kMaxChosenLights);
  const bool flicker = (cell_block != 0 ? light_choose(g, bounds, cell_block, list, count_at)
                                        : light_select_in_cells(g, bounds, list, count_at)) != 0;
  const int32_t count = g.s32(count_at);
  const uint32_t lists = block_at(g, model, kModelVertexArrays);
  const uint32_t size = block_size_of(g, model, kModelVertexArrays);
  const int32_t total = vertex_lists_count(g, lists);
  // deviation: the game never compares the total with the buffer; a larger
  // model would overwrite the heap record that follows it. It stays unlit.
  if (total < 0 || static_cast<uint32_t>(total) > kLightColourSlots) return 0;
  const uint32_t buffer = kLightColourBuffer;
  g.fill(buffer, 0, static_cast<size_t>(total) * kLightColourSlotBytes);

  const uint32_t header = flicker ? kLitCopyFlickerHeader : kLitCopyHeader;
  const uint32_t bytes = (flicker ? static_cast<uint32_t>(total) * 4 : 0) + size + header;
  const uint32_t handle =
      call_guest<uint32_t>(g, sym::mem_alloc, guest::unread, static_cast<int32_t>(bytes), 0u, guest::unread);
  if (handle == 0) return 0;
  const uint32_t data = g.read(handle, kernel::MemHandle::data);
  if (flicker) {
    g.write(data, game::math::OffsetBlock::count, 1);
    g.write(data, game::math::OffsetBlock::offset(0), kLitCopyFlickerHeader);
    g.write(data, game::math::OffsetBlock::offset(1), kLitCopyFlickerHeader + size);
    g.write_u32(data + 12, kLitCopyMark);
  } else {
    g.write_u32(data, 0);
  }
  const uint32_t copy = data + header;
  call_guest<uint32_t>(g, sym::memcpy, copy, lists, static_cast<int32_t>(size));
  light_model_base_colours(g, model, total, buffer);

  if (ld::volume_lighting.get(g) == 0) {
    light_model_default(g, copy, mtx, buffer, per_vertex);
  } else if (count > 0) {
    light_model_volumes(g, list, count, copy, mtx, buffer, per_vertex);
  } else if (lights_count_all(g) == 0) {
    light_model_default(g, copy, mtx, buffer, per_vertex);
  } else {
    const Vec3Value fill{ld::fill_red.get(g), 0.0f, ld::fill_blue.get(g)};
    for (int32_t k = 0; k < total; k++) game::math::write_vec3(g, slot_at(buffer, static_cast<uint32_t>(k)), fill);
  }
  light_model_apply(g, copy, buffer);
  if (flicker) light_model_flicker_base(g, copy, copy + size);
  return handle;
}
GUEST_ROUTINE(light_model);

/// 0x0021DAE8 vertex_lists_count: a0 a vertex-list block; its vertices.
int32_t vertex_lists_count(Guest& g, uint32_t lists) {
  int32_t total = 0;
  const uint32_t arrays = block_count(g, lists);
  for (uint32_t i = 0; i < arrays; i++)
    total += static_cast<int32_t>(g.read(block_at(g, lists, static_cast<int32_t>(i)), ArrayBlock::record_count));
  return total;
}
GUEST_ROUTINE(vertex_lists_count);

}  // namespace game::render
