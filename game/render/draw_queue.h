// The draw queue of a draw pass, its batches and the scene render.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::render {

// Gathers model draws between frame_render_reset and scene_render; each run sharing model, group
// and colour is flushed into batches sorted by material.
void draw_queue_flush(guest::Guest& g);
// Runs once per pass: deferring an environment-map batch overwrites its next link, which breaks
// the plain chain.
void draw_batches_render(guest::Guest& g, int32_t interpenetrating, int32_t image_read);
void render_modes_invalidate(guest::Guest& g);
void frame_render_reset(guest::Guest& g);
// Must end every pass that queued draws, since frame_render_reset zeroes the touched count without
// releasing those model references.
void scene_render(guest::Guest& g, int32_t interpenetrating, int32_t image_read);
void draw_queue_push(guest::Guest& g, uint32_t model, uint32_t matrix, uint32_t segment1, uint32_t lights,
                     uint32_t geometry, uint32_t segment2, int8_t group, int8_t colour);
void model_draw_by_id(guest::Guest& g, uint32_t key, uint32_t matrix, uint32_t lights, uint32_t geometry, int8_t group,
                      int8_t colour, uint32_t sync);
void envmap_layer_begin(guest::Guest& g);
void word_pair_reset(guest::Guest& g, uint32_t addr);
void draw_batches_clear(guest::Guest& g);

}  // namespace game::render
