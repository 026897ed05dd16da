// Model services beside the instances: the part-record fill (0x002270F8),
// the model event points (0x00227A64) and the vertex colour wave
// (0x00227DE4) that makes flagged vertices of a lit model shimmer.
#include <algorithm>

#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/resource.h"
#include "game/records/math/matrix.h"
#include "game/records/math/packed_block.h"
#include "game/records/math/vector.h"
#include "game/records/render/lights.h"
#include "game/records/render/records.h"
#include "game/render/sym.h"
#include "game/world/model_instance.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::world {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using ::game::kernel::MemHandle;
using math::OffsetBlock;
using render::Material;
using render::RomMaterial;
using render::Vertex;
namespace id = instance_data;

namespace {

constexpr uint32_t kWaveMask = 63;  // the wave's 64 entries
constexpr uint32_t kPhaseStep = 4;  // wave entries between neighbouring phase codes
constexpr uint32_t kBaseColourSize = 4;

// A vertex set of the block: its vertex count, then the vertices.
struct VertexSet {
  static constexpr guest::Field<uint32_t> count{0x04};
  static constexpr uint32_t vertices = 0x08;
};

uint8_t clamp_byte(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

/// 0x002270F8 model_inst_from_data: a0 Material to fill, a1 the model's ROM
/// material. A texture index of -1 leaves the material untextured.
void model_inst_from_data(Guest& g, uint32_t part, uint32_t data) {
  g.write(part, Material::flags, g.read(data, RomMaterial::flags));
  for (uint32_t i = 0; i < 4; i++) g.write_u8(part + Material::prim_r.off + i, g.u8(data + RomMaterial::prim + i));
  for (uint32_t i = 0; i < 4; i++) g.write_u8(part + Material::env_r.off + i, g.u8(data + RomMaterial::env + i));
  g.write(part, Material::s_scale, g.read(data, RomMaterial::s_scale));
  g.write(part, Material::t_scale, g.read(data, RomMaterial::t_scale));
  g.write(part, Material::batch, g.read(data, RomMaterial::batch));
  const int32_t texture = g.read(data, RomMaterial::texture);
  if (texture == -1)
    g.write(part + Material::tex, render::TexHandle::key, 0u);
  else
    call_guest(g, sym::tex_handle_set_world, part + Material::tex, texture);
}
GUEST_ROUTINE(model_inst_from_data);

/// 0x00227A64 model_instance_fire_points: a0 instance, a1 0 for the points
/// that fire on every tick only, else all. Each point broadcasts its message
/// from the instance at the point's world position, in list order.
void model_instance_fire_points(Guest& g, uint32_t inst, uint32_t all) {
  const uint32_t key = g.read(inst, ModelInstance::header_key);
  const uint32_t header = call_guest<uint32_t>(g, sym::res_get, guest::unread, key, kModelHeaderSize,
                                               id::kPointsHeaderFlags, 0u, 0u, guest::unread, 0u);
  if (header == 0) return;
  GuestFrame frame(g, math::Mtx44::size + 2 * math::Vec3::size);
  const uint32_t mtx = frame.addr(), at = frame.addr(math::Mtx44::size);
  const uint32_t size_out = frame.addr(math::Mtx44::size + math::Vec3::size);
  const uint32_t list_key = call_guest<uint32_t>(g, sym::block_entry_rebased_sized, g.read(header, MemHandle::data),
                                                 key, kHeaderEventPoints, size_out);
  const uint32_t points = call_guest<uint32_t>(g, sym::res_get, guest::unread, list_key, g.u32(size_out),
                                               id::kPointsFlags, 0u, 0u, guest::unread, 0u);
  if (points != 0) {
    const uint32_t list = g.read(points, MemHandle::data);
    const uint32_t n = g.read(list, EventPointList::count);
    bool converted = false;
    for (uint32_t i = 0; i < n; i++) {
      const uint32_t p = list + EventPointList::points + i * EventPoint::size;
      const uint16_t message = g.read(p, EventPoint::message);
      if (all == 0 && message != kEveryTickMessage) continue;
      if (!converted) {
        call_guest(g, sym::mtxf_from_fixed, mtx, inst + ModelInstance::placement);
        converted = true;
      }
      call_guest(g, sym::mtx_transform_point, mtx, p + EventPoint::position, at);
      const math::Vec3Value w = math::read_vec3(g, at);
      call_guest(g, sym::msg_broadcast, inst, inst, static_cast<uint32_t>(message), guest::unread, w.x, w.y, w.z,
                 g.read(p, EventPoint::arg_a), g.read(p, EventPoint::arg_b));
    }
    call_guest(g, sym::res_release, guest::unread, points);
  }
  call_guest(g, sym::res_release, guest::unread, header);
}
GUEST_ROUTINE(model_instance_fire_points);

/// 0x00227DE4 vertex_colours_animate: a0 vertex-set block, a1 base-colour
/// table (4 bytes per vertex over all sets). On even frames each flagged
/// vertex gets its base colour plus the wave at its phase; alpha is kept.
void vertex_colours_animate(Guest& g, uint32_t sets, uint32_t base) {
  const uint32_t frame = ::game::kernel::words::frame_counter.get(g);
  if ((frame & 1u) != 0) return;
  const uint32_t set_count = g.read(sets, OffsetBlock::count);
  uint32_t k = 0;
  for (uint32_t s = 0; s < set_count; s++) {
    const uint32_t set = call_guest<uint32_t>(g, sym::block_entry, sets, static_cast<int32_t>(s));
    const uint32_t n = g.read(set, VertexSet::count);
    for (uint32_t i = 0; i < n; i++, k++) {
      const uint32_t v = set + VertexSet::vertices + i * Vertex::size;
      const uint32_t flag = g.read(v, Vertex::flag);
      const uint32_t phase = render::VertexFlickerPhase::get(flag);
      if (phase == 0) continue;
      const uint32_t index = (phase * kPhaseStep + frame) & kWaveMask;
      const int32_t w =
          guest::sar32(g.s8(render::light_data::kFlickerTable + index), render::VertexFlickerDepth::get(flag));
      const uint32_t c = base + k * kBaseColourSize;
      g.write(v, Vertex::r, clamp_byte(g.u8(c + 0) + w));
      g.write(v, Vertex::g, clamp_byte(g.u8(c + 1) + w));
      g.write(v, Vertex::b, clamp_byte(g.u8(c + 2) + w));
    }
  }
}
GUEST_ROUTINE(vertex_colours_animate);

}  // namespace game::world
