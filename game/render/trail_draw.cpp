// Drawing the ModelSystem's trails: a ribbon or tube of quads per record,
// one ring of vertices at every node, within the frame's vertex budget.
#include "game/guest/call.h"
#include "game/guest/convert.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/render/records.h"
#include "game/render/sym.h"
#include "game/render/trail.h"
#include "lib/guest/numeric.h"

namespace game::render {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;

namespace {

// Render-state and combine-mode ids of the trail draw.
constexpr int32_t kRenderTrail = 14, kRenderTrailTextured = 13;
constexpr int32_t kCombineTrail = 28, kCombineTextured = 38, kCombineTexturedTinted = 39;
constexpr uint32_t kFormatTinted = 3;  // format kinds below 2 and this one pick a combine mode

uint32_t node_mtx(Guest& g, uint32_t node) { return ModelNode::mtx_of(node, kernel::words::frame_parity.get(g)); }

uint32_t rgb_opaque(Guest& g, uint32_t rgb) {
  return static_cast<uint32_t>(g.u8(rgb)) << 24 | static_cast<uint32_t>(g.u8(rgb + 1)) << 16 |
         static_cast<uint32_t>(g.u8(rgb + 2)) << 8 | 0xFF;
}

float fade_of(Guest& g, float value, float full) {
  const float k = trail_data::fade_amplitude.get(g);
  const float angle = trail_data::fade_angle.get(g) * value / full;
  return k - k * call_guest<float>(g, sym::cosf, angle);
}

}  // namespace

/// 0x00260864 model_node_build_ring: a0 ModelRecord, a1 ModelNode, a2 V
/// vertices, a3 u, stack: texture descriptor or 0. The node's ring in its own
/// frame: shape and colour blend from A toward B as the node ages; s, t only
/// for a texture.
void model_node_build_ring(Guest& g, uint32_t record, uint32_t node, uint32_t verts, float u, uint32_t desc) {
  const uint32_t def = g.read(record, ModelRecord::def);
  float s_scale = 0.0f, t_scale = 0.0f;
  if (desc != 0) {
    const uint32_t header = g.read(desc, TexDesc::header);
    s_scale = static_cast<float>(1 << (g.read(header, TexHeader::log2_w) + 5)) *
              static_cast<float>(g.read(def, ModelRecordDef::repeats));
    t_scale = static_cast<float>(1 << (g.read(header, TexHeader::log2_h) + 5));
  }
  float f = fade_of(g, g.read(node, ModelNode::life), g.read(def, ModelRecordDef::node_life));
  const float linger = g.read(def, ModelRecordDef::linger);
  if (linger >= g.read(record, ModelRecord::life)) f = f * fade_of(g, g.read(record, ModelRecord::life), linger);
  const float one = trail_data::blend_one.get(g);
  const float k = one - f;
  const float unit = trail_data::shape_unit.get(g);
  const float scale_a = static_cast<float>(g.read(def, ModelRecordDef::scale_a)) * unit;
  const float scale_b = static_cast<float>(g.read(def, ModelRecordDef::scale_b)) * unit;
  const uint32_t v_count = g.read(def, ModelRecordDef::ring_size);
  const float t_step = one / (static_cast<float>(v_count) - one);
  const float to_vertex = trail_data::shape_to_vertex.get(g);
  const float threshold = trail_data::unsigned_threshold.get(g);
  const uint32_t shape_a = g.read(record, ModelRecord::shape_a);
  const uint32_t shape_b =
      (g.read(record, ModelRecord::flags) & kTrailObjectOwner) ? g.read(record, ModelRecord::shape_b) : shape_a;
  GuestFrame fr(g, 32);
  const uint32_t a = fr.addr(), b = fr.addr(16);
  float t = 0.0f;
  for (uint32_t i = 0; i < v_count; i++) {
    const uint32_t e = def + ModelRecordDef::ring + RingVertex::size * i, p = verts + ModelSystem::kVertexBytes * i;
    call_guest(g, sym::vec3_scale, a, shape_a + ShapePoint::size * g.read(e, RingVertex::point_a), scale_a);
    call_guest(g, sym::vec3_scale, b, shape_b + ShapePoint::size * g.read(e, RingVertex::point_b), scale_b);
    for (uint32_t c = 0; c < 3; c++) {
      const float ac = g.f32(a + 4 * c);
      const float v = (ac + (g.f32(b + 4 * c) - ac) * k) * to_vertex;
      g.write_u16(p + 2 * c, static_cast<uint16_t>(guest::f32_to_s32(v)));
    }
    if (desc != 0) {
      g.write_u16(p + 8, static_cast<uint16_t>(guest::f32_to_s32(s_scale * u)));
      g.write_u16(p + 10, static_cast<uint16_t>(guest::f32_to_s32(t_scale * t)));
    }
    // Colour bytes are a, b, g, r; the vertex takes r, g, b, a.
    for (uint32_t c = 0; c < 4; c++) {
      const int32_t ca = g.u8(e + RingVertex::colour_a + 3 - c), cb = g.u8(e + RingVertex::colour_b + 3 - c);
      const float v = static_cast<float>(ca) + static_cast<float>(cb - ca) * k;
      g.write_u8(p + 12 + c, static_cast<uint8_t>(guest::f32_to_u32_through(v, threshold)));
    }
    t = t + t_step;
  }
}
GUEST_ROUTINE(model_node_build_ring);

/// 0x00261908 model_record_tex_frame: a0 ModelRecord, a1 its ModelRecordDef,
/// a2 texture descriptor. The frame by the definition's animation mode:
/// 0 and 1 hold the last, 2 loops, 3 ping-pongs, 4 random per call, 5 random
/// once, 6 and above the timer itself.
int32_t model_record_tex_frame(Guest& g, uint32_t record, uint32_t def, uint32_t desc) {
  int32_t n = guest::f32_to_s32(g.read(record, ModelRecord::anim_timer));
  const int32_t c = g.read(desc, TexDesc::images);
  // deviation: a texture of 0 frames in modes 2 to 5 divides nothing and shows frame 0.
  const bool no_frames = c == 0;
  switch (g.read(def, ModelRecordDef::anim_mode)) {
    case 0:
      if (n >= c - 1) {
        n = c - 1;
        g.write(record, ModelRecord::anim_hold, static_cast<float>(c));
      }
      return n;
    case 1: return n >= c ? c - 1 : n;
    case 2: return no_frames ? 0 : guest::mod_s32(n, c);
    case 3: {
      if (no_frames) return 0;
      const int32_t p = 2 * c - 2;
      n = p > 0 ? guest::mod_s32(n, p) : 0;
      return n >= c ? 2 * c - 2 - n : n;
    }
    case 4: {
      const int32_t r = call_guest<int32_t>(g, sym::rand_next);
      return no_frames ? 0 : guest::mod_s32(r, c);
    }
    case 5:
      if (g.read(record, ModelRecord::random_frame) == -1) {
        const int32_t r = call_guest<int32_t>(g, sym::rand_next);
        g.write(record, ModelRecord::random_frame, no_frames ? 0 : guest::mod_s32(r, c));
      }
      return g.read(record, ModelRecord::random_frame);
    default: return n;
  }
}
GUEST_ROUTINE(model_record_tex_frame);

/// 0x002612CC model_draw: a0 ModelSystem, a1 ModelRecord, a2 View. Key-mode
/// nodes follow their owners and camera-facing ones turn to the View first;
/// then one segment of quads per pair of live nodes from the newest, while
/// the vertex budget lasts. A texture not loaded yet skips the record.
void model_draw(Guest& g, uint32_t ms, uint32_t record, uint32_t view) {
  const uint32_t flags = g.read(record, ModelRecord::flags);
  if (flags & kTrailKeyMode) model_record_follow_owners(g, record);
  const int32_t nodes = g.read(record + ModelRecord::nodes, ModelList::count);
  if ((flags & kTrailCameraFacing) && nodes >= 2) model_record_face_camera(g, record, view);
  if (nodes < 2) return;
  const uint32_t def = g.read(record, ModelRecord::def);
  const uint32_t tex = record + ModelRecord::tex;
  GuestFrame fr(g, TexDesc::size);
  uint32_t desc = 0, handle = 0;
  if (g.read(record, ModelRecord::texture) >= 0) {
    handle = call_guest<uint32_t>(g, sym::tex_request_load, tex, 4, 0);
    if (handle == 0) return;
    desc = fr.addr();
    call_guest(g, sym::tex_resolve, handle, desc);
    const float period = trail_data::u_period.get(g);
    while (g.read(record, ModelRecord::u_acc) >= period)
      g.write(record, ModelRecord::u_acc, g.read(record, ModelRecord::u_acc) - period);
    const uint32_t kind = g.read(g.read(desc, TexDesc::header), TexHeader::format);
    if (kind < 2)
      call_guest(g, sym::set_combine_mode, kCombineTextured);
    else if (kind == kFormatTinted)
      call_guest(g, sym::set_combine_mode, kCombineTexturedTinted);
    call_guest(g, sym::set_render_mode, kRenderTrailTextured);
    if (kind == kFormatTinted) {
      kernel::dl_append(g, gbi::set_env_color(rgb_opaque(g, def + ModelRecordDef::env.off)));
      kernel::dl_append(g, gbi::set_prim_color(0, 0, rgb_opaque(g, def + ModelRecordDef::prim.off)));
    }
  }
  const uint32_t v = g.read(def, ModelRecordDef::ring_size);
  uint32_t newer = g.read(record + ModelRecord::nodes, ModelList::tail);
  uint32_t older = g.read(newer, ModelNode::prev);
  if (desc != 0) {
    const int32_t frame = model_record_tex_frame(g, record, def, desc);
    call_guest(g, sym::tex_load, tex, handle, frame, 0, 0xFFFF, 0xFFFF, 0u, 0u, 0u);
  }
  kernel::dl_append(g, gbi::mtx(node_mtx(g, newer), gbi::kMtxLoad));
  const float period = trail_data::u_period.get(g);
  while (newer != 0 && older != 0 && g.read(newer, ModelNode::life) > 0.0f && g.read(older, ModelNode::life) > 0.0f) {
    const uint32_t ring_new = model_vertex_alloc(g, ms, static_cast<int32_t>(v));
    if (ring_new == 0) break;
    model_node_build_ring(g, record, newer, ring_new, g.read(newer, ModelNode::u), desc);
    kernel::dl_append(g, gbi::vtx(ring_new, v, 0));
    kernel::dl_append(g, gbi::mtx(node_mtx(g, older), gbi::kMtxLoad));
    const uint32_t ring_old = model_vertex_alloc(g, ms, static_cast<int32_t>(v));
    if (ring_old == 0) break;
    float u = g.read(older, ModelNode::u);
    if (desc != 0)
      while (u > g.read(newer, ModelNode::u)) u = u - period;
    model_node_build_ring(g, record, older, ring_old, u, desc);
    kernel::dl_append(g, gbi::vtx(ring_old, v, v));
    for (uint32_t k = 0; k + 1 < v; k++) kernel::dl_append(g, gbi::tri2(k, v + k, v + k + 1, k, v + k + 1, k + 1));
    if (g.read(def, ModelRecordDef::closed) != 0) kernel::dl_append(g, gbi::tri2(v - 1, 2 * v - 1, v, v - 1, v, 0));
    newer = older;
    older = g.read(older, ModelNode::prev);
  }
  if (handle != 0) call_guest(g, sym::res_release, guest::unread, handle);
}
GUEST_ROUTINE(model_draw);

/// 0x00262980 models_draw_records: a0 ModelSystem, a1 View. Every active
/// record, in the render state already set.
void models_draw_records(Guest& g, uint32_t ms, uint32_t view) {
  for (uint32_t r = g.read(ms + ModelSystem::active_records, ModelList::head); r != 0; r = g.read(r, ModelRecord::next))
    model_draw(g, ms, r, view);
}
GUEST_ROUTINE(models_draw_records);

/// 0x0026206C models_draw: a0 ModelSystem, a1 View. The trails' render state
/// (shaded, smooth, no culling, lighting or fog; texturing off until a
/// textured record loads its texture), then every active record.
void models_draw(Guest& g, uint32_t ms, uint32_t view) {
  kernel::dl_append(g, gbi::pipe_sync());
  call_guest(g, sym::set_render_mode, kRenderTrail);
  kernel::dl_append(g, gbi::set_cycle_type(gbi::kCycle1));
  call_guest(g, sym::set_combine_mode, kCombineTrail);
  kernel::dl_append(g, gbi::texture(0, 0, 0, 0, false));
  call_guest(g, sym::tex_cache_invalidate);
  kernel::dl_append(
      g, gbi::geometry_mode(gbi::kGeomCullBack | gbi::kGeomFog | gbi::kGeomLighting | gbi::kGeomTextureGen, 0));
  kernel::dl_append(g, gbi::geometry_mode(0, gbi::kGeomShade | gbi::kGeomShadingSmooth));
  models_draw_records(g, ms, view);
}
GUEST_ROUTINE(models_draw);

}  // namespace game::render
