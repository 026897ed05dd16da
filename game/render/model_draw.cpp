// Immediate model drawing (0x0020F85C .. 0x0021071C): one group of a model
// drawn into the list at once, with a matrix the caller owns for this call
// only, as a flat silhouette or under one borrowed material; and the two
// model services that go with them, the once-a-frame morph advance and the
// texture requests ahead of use. The group index is trusted, unlike the
// queued path's.
#include "game/render/model_draw.h"

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/resource.h"
#include "game/records/render/records.h"
#include "game/render/draw_queue.h"
#include "game/render/draw_steps.h"
#include "game/render/model_prepare.h"
#include "game/render/render_modes.h"
#include "game/render/sym.h"
#include "game/render/texture.h"
#include "lib/guest/numeric.h"

namespace game::render {

using guest::Guest;
using guest::call_guest;
using kernel::dl_append;

namespace {

constexpr uint32_t kSingleMaterialLoadFlags = 4;

// The flat silhouette's own mode words, written without the setters: the
// primitive colour and alpha in both combiner cycles, and its blender word.
constexpr uint32_t kFlatCombineHigh = 0xFFFFFF, kFlatCombineLow = 0xFFFDF6FB;
constexpr uint32_t kFlatRenderMode = 0xC8104E50;
constexpr uint32_t kFlatTexturePad = 0xFF;
constexpr uint32_t kFlatTextureScale = 0x8000;
constexpr uint32_t kFlatGeometryClear = gbi::kGeomShade | gbi::kGeomCullBack | gbi::kGeomFog | gbi::kGeomLighting |
                                        gbi::kGeomTextureGen | gbi::kGeomShadingSmooth;
constexpr uint32_t kFlatGeometrySet =
    gbi::kGeomShade | gbi::kGeomCullBack | gbi::kGeomFog | gbi::kGeomLighting | gbi::kGeomShadingSmooth;

gbi::Cmd transform(uint32_t matrix, uint32_t segment1) {
  return segment1 == 0 ? gbi::mtx(matrix, gbi::kMtxLoad) : gbi::set_segment(1, matrix);
}

void emit_flat_state(Guest& g, uint32_t alpha) {
  dl_append(g, gbi::pipe_sync());
  dl_append(g, gbi::set_texture_lut(gbi::kTlutNone));
  gbi::Cmd tex = gbi::texture(kFlatTextureScale, kFlatTextureScale, 0, 0, true);
  tex.w0 = gbi::TexturePad::set(tex.w0, kFlatTexturePad);
  dl_append(g, tex);
  dl_append(g, gbi::set_prim_color(0, 0, alpha));
  dl_append(g, gbi::set_combine(kFlatCombineHigh, kFlatCombineLow));
  dl_append(g, gbi::set_render_mode(kFlatRenderMode));
  dl_append(g, gbi::geometry_mode(kFlatGeometryClear, 0));
  dl_append(g, gbi::geometry_mode(0, kFlatGeometrySet));
}

}  // namespace

/// 0x0020F85C model_draw_flat_colour: a0 alpha (its low byte), a1 model
/// MemHandle, a2 matrix or segment-1 base, a3 segment-1 flag; stack: two
/// words not read, segment-2 address (0: entry 0), s8 group. The group as a
/// black silhouette of that alpha; the materials are not read. Leaves both
/// render-state caches unknown.
void model_draw_flat_colour(Guest& g, uint32_t alpha, uint32_t model, uint32_t matrix, uint32_t segment1, guest::Unread,
                            guest::Unread, uint32_t segment2, int8_t group) {
  const uint32_t data = touch_model_data(g, model);
  dl_append(g, transform(matrix, segment1));
  dl_append(g, gbi::set_segment(2, segment2 != 0 ? segment2 : block_at(g, data, kModelVertexArrays)));
  const uint32_t parts = model_group(g, data, group);
  render_modes_invalidate(g);
  emit_flat_state(g, alpha & 0xFF);
  emit_group_lists(g, parts);
  render_modes_invalidate(g);
}
GUEST_ROUTINE(model_draw_flat_colour);

/// 0x0020FAD4 model_morph_advance: a0 model MemHandle, a1 f32 time step (as
/// bits). Advances the morph time and rebuilds the vertices, once a frame:
/// later calls in the same frame change nothing.
void model_morph_advance(Guest& g, uint32_t model, float step) {
  const uint32_t data = g.read(model, kernel::MemHandle::data);
  const uint32_t m = block_at(g, data, kModelMorph);
  if (g.read(m, MorphState::stamp) == kernel::words::frame_counter.get(g)) return;
  const float time = g.read(m, MorphState::time) + step;
  g.write(m, MorphState::time, time);
  model_morph_build(g, data, time);
}
GUEST_ROUTINE(model_morph_advance);

/// 0x0020FC44 model_draw_mtx: a0 interpenetrating, a1 image-read blend (for
/// material_emit), a2 model MemHandle, a3 matrix or segment-1 base; stack:
/// segment-1 flag, lights (0 none), geometry flag, segment-2 address (0:
/// entry 0), s8 group, s8 colour index, load flags. Draws the group now.
void model_draw_mtx(Guest& g, int32_t interpenetrating, int32_t image_read, uint32_t model, uint32_t matrix,
                    uint32_t segment1, uint32_t lights, uint32_t geometry, uint32_t segment2, int8_t group,
                    int8_t colour, uint32_t load_flags) {
  const uint32_t data = touch_model_data(g, model);
  emit_draw_prefix(g, transform(matrix, segment1), data, segment2, geometry != 0, lights);
  emit_group_parts(g, model_group(g, data, group), interpenetrating, image_read, load_flags,
                   [colour](uint32_t) { return colour; });
}
GUEST_ROUTINE(model_draw_mtx);

/// 0x0020FEBC model_draw_mtx_colours: as model_draw_mtx with a colour record
/// as a2 and the rest one slot on; parts flagged kMatColourA take the
/// record's first index, kMatColourB its second, the others the argument.
void model_draw_mtx_colours(Guest& g, int32_t interpenetrating, int32_t image_read, uint32_t colours, uint32_t model,
                            uint32_t matrix, uint32_t segment1, uint32_t lights, uint32_t geometry, uint32_t segment2,
                            int8_t group, int8_t colour, uint32_t load_flags) {
  const uint32_t data = touch_model_data(g, model);
  emit_draw_prefix(g, transform(matrix, segment1), data, segment2, geometry != 0, lights);
  emit_group_parts(g, model_group(g, data, group), interpenetrating, image_read, load_flags,
                   [&g, colours, colour](uint32_t flags) {
                     if (flags & kMatColourA) return static_cast<int8_t>(g.read(colours, ColourRecord::tinted_a));
                     if (flags & kMatColourB) return static_cast<int8_t>(g.read(colours, ColourRecord::tinted_b));
                     return colour;
                   });
}
GUEST_ROUTINE(model_draw_mtx_colours);

/// 0x002104C8 model_draw_single_material: a0 Material, a1 render-mode id (-1
/// none), a2 model MemHandle, a3 matrix or segment-1 base; stack: segment-1
/// flag, two words not read, segment-2 address, s8 group, s8 colour index.
/// Every part of the group under the one material, its primitive colour
/// taking draw_alpha. When the material is skipped only the transform is
/// left in the list. No caller.
void model_draw_single_material(Guest& g, uint32_t material, int32_t render_mode, uint32_t model, uint32_t matrix,
                                uint32_t segment1, guest::Unread, guest::Unread, uint32_t segment2, int8_t group,
                                int8_t colour) {
  const uint32_t data = touch_model_data(g, model);
  dl_append(g, transform(matrix, segment1));
  if (emit_material(g, material, 0, 0, colour, kSingleMaterialLoadFlags) == 0) return;
  if (render_mode != kNoMode) set_render_mode(g, render_mode);
  const auto alpha = static_cast<uint8_t>(guest::f32_to_s64(g.read(ModelTint::base, ModelTint::alpha)));
  dl_append(g, gbi::set_prim_color(0, 0,
                                   uint32_t{g.read(material, Material::prim_r)} << 24 |
                                       uint32_t{g.read(material, Material::prim_g)} << 16 |
                                       uint32_t{g.read(material, Material::prim_b)} << 8 | alpha));
  dl_append(g, gbi::set_segment(2, segment2 != 0 ? segment2 : block_at(g, data, kModelVertexArrays)));
  emit_group_lists(g, model_group(g, data, group));
  render_modes_invalidate(g);
}
GUEST_ROUTINE(model_draw_single_material);

/// 0x0021071C model_request_textures: a0 model MemHandle, a1 load flags.
/// Asks for the texture of every textured part and gives back each handle
/// it gets; pending loads go on in the background.
void model_request_textures(Guest& g, uint32_t model, uint32_t load_flags) {
  const uint32_t groups = block_at(g, g.read(model, kernel::MemHandle::data), kModelGroups);
  const uint32_t ng = block_count(g, groups);
  for (uint32_t gi = 0; gi < ng; gi++) {
    const uint32_t group = block_at(g, groups, static_cast<int32_t>(gi));
    const uint32_t np = block_count(g, group);
    for (uint32_t p = 0; p < np; p++) {
      const uint32_t tex = part_material(g, block_at(g, group, static_cast<int32_t>(p))) + Material::tex;
      if (g.read(tex, TexHandle::key) == 0) continue;
      const uint32_t h = tex_request_load(g, tex, load_flags, 0);
      if (h != 0) call_guest(g, sym::res_release, guest::unread, h);
    }
  }
}
GUEST_ROUTINE(model_request_textures);

}  // namespace game::render
