// Immediate model drawing, the morph advance and texture requests of a model.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::render {

// Declares calls that draw a model, move its morph on or request its textures, taking models and
// matrices as 32-bit guest values, not host pointers, and returning no status.
void model_draw_flat_colour(guest::Guest& g, uint32_t alpha, uint32_t model, uint32_t matrix, uint32_t segment1,
                            guest::Unread, guest::Unread, uint32_t segment2, int8_t group);
// Morph time counts key frames: model_morph_build wraps it into 0 up to the key count, so with 4
// keys 5.5 becomes 1.5.
void model_morph_advance(guest::Guest& g, uint32_t model, float step);
void model_draw_mtx(guest::Guest& g, int32_t interpenetrating, int32_t image_read, uint32_t model, uint32_t matrix,
                    uint32_t segment1, uint32_t lights, uint32_t geometry, uint32_t segment2, int8_t group,
                    int8_t colour, uint32_t load_flags);
// The colours argument sits before model; both are plain uint32_t, so the compiler accepts them
// swapped.
void model_draw_mtx_colours(guest::Guest& g, int32_t interpenetrating, int32_t image_read, uint32_t colours,
                            uint32_t model, uint32_t matrix, uint32_t segment1, uint32_t lights, uint32_t geometry,
                            uint32_t segment2, int8_t group, int8_t colour, uint32_t load_flags);
// The two Unread slots stand where model_draw_mtx takes lights and geometry, keeping segment2 in
// the same place after segment1.
void model_draw_single_material(guest::Guest& g, uint32_t material, int32_t render_mode, uint32_t model,
                                uint32_t matrix, uint32_t segment1, guest::Unread, guest::Unread, uint32_t segment2,
                                int8_t group, int8_t colour);
void model_request_textures(guest::Guest& g, uint32_t model, uint32_t load_flags);

}  // namespace game::render
