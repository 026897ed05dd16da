// The level backdrop: a box of four tiled sides and a flat cap around the
// camera, built once per level in model space; one set of globals, so at
// most one backdrop at a time.
#pragma once

#include <cstdint>

#include "game/records/render/backdrop.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::render {

using guest::Field;
using guest::Global;

void backdrop_load(guest::Guest& g);
void backdrop_build_vertices(guest::Guest& g);
void backdrop_tile_vertices(guest::Guest& g, uint32_t vtx, float x, float y, float z, float w, float hstep,
                            guest::Unread unused, int32_t side);
void backdrop_draw(guest::Guest& g, uint32_t mtx);
void backdrop_reset(guest::Guest& g);
void backdrop_free(guest::Guest& g);
void backdrop_update(guest::Guest& g, uint32_t mtx, uint32_t camera);

}  // namespace game::render
