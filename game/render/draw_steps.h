// The steps that the model draws share: reading a prepared model's groups and
// parts, the one-light set, geometry bit 0x80 and a part's material state.
#pragma once

#include <cstdint>

#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/resource.h"
#include "game/records/render/blocks.h"
#include "game/records/render/records.h"
#include "game/render/sym.h"
#include "lib/guest/gbi.h"

namespace game::render {

// Group i of a prepared model's data (the index is not checked).
inline uint32_t model_group(const guest::Guest& g, uint32_t data, int32_t i) {
  return block_at(g, block_at(g, data, kModelGroups), i);
}
inline uint32_t part_material(const guest::Guest& g, uint32_t part) { return block_at(g, part, kPartMaterial); }
inline uint32_t part_list(const guest::Guest& g, uint32_t part) { return block_at(g, part, kPartGeometry); }

// Marks the model used this frame; its data.
inline uint32_t touch_model_data(guest::Guest& g, uint32_t model) {
  guest::call_guest(g, sym::res_touch, guest::unread, model);
  return g.read(model, kernel::MemHandle::data);
}

// One light: the directional light as light 1, the ambient one as light 2.
inline void emit_lights(guest::Guest& g, uint32_t lights) {
  kernel::dl_append(g, gbi::num_lights(1));
  kernel::dl_append(g, gbi::light(1, lights + Lights::directional));
  kernel::dl_append(g, gbi::light(2, lights + Lights::ambient));
}

inline gbi::Cmd geometry_bit(bool on) {
  return on ? gbi::geometry_mode(0, gbi::kGeomPointLights) : gbi::geometry_mode(gbi::kGeomPointLights, 0);
}

// material_emit by its address, so that a draw's batching and command order
// can be tested apart from the material state.
inline int32_t emit_material(guest::Guest& g, uint32_t material, int32_t interpenetrating, int32_t image_read,
                             int8_t colour_index, uint32_t load_flags) {
  return guest::call_guest<int32_t>(g, sym::material_emit, material, interpenetrating, image_read, colour_index,
                                    load_flags);
}

// The start of an immediate draw: transform, segment 2 (the model's entry 0
// for 0), pipe sync, geometry bit, lights when given.
inline void emit_draw_prefix(guest::Guest& g, gbi::Cmd transform, uint32_t data, uint32_t segment2, bool geometry,
                             uint32_t lights) {
  kernel::dl_append(g, transform);
  kernel::dl_append(g, gbi::set_segment(2, segment2 != 0 ? segment2 : block_at(g, data, kModelVertexArrays)));
  kernel::dl_append(g, gbi::pipe_sync());
  kernel::dl_append(g, geometry_bit(geometry));
  if (lights != 0) emit_lights(g, lights);
}

// Every part of the group: its material state, then its list unless the
// material skips it. colour(flags) gives the part's colour index.
template <class Colour>
void emit_group_parts(guest::Guest& g, uint32_t group, int32_t interpenetrating, int32_t image_read,
                      uint32_t load_flags, Colour colour) {
  const uint32_t n = block_count(g, group);
  for (uint32_t p = 0; p < n; p++) {
    const uint32_t part = block_at(g, group, static_cast<int32_t>(p));
    const uint32_t mat = part_material(g, part);
    const int8_t c = colour(g.read(mat, Material::flags));
    if (emit_material(g, mat, interpenetrating, image_read, c, load_flags) != 0)
      kernel::dl_append(g, gbi::dl(part_list(g, part)));
  }
}

// Every part's list, the materials unread.
inline void emit_group_lists(guest::Guest& g, uint32_t group) {
  const uint32_t n = block_count(g, group);
  for (uint32_t p = 0; p < n; p++)
    kernel::dl_append(g, gbi::dl(part_list(g, block_at(g, group, static_cast<int32_t>(p)))));
}

}  // namespace game::render
