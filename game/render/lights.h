// Static light volumes and the per-vertex lighting baked into models when
// they load: the LightVolume built from a level's LightPlacement, the one
// choice rule of the volumes that touch a box, the scratch colour buffer and
// the constants of the game's data both read.
#pragma once

#include <cstdint>

#include "game/records/math/matrix.h"
#include "game/records/render/lights.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::render {

using guest::ArrayField;
using guest::Field;
using guest::Global;

// The choice rule: volumes whose bounds overlap the box (strictly) on all
// three axes, in table order, at most 64, into the array of pointers at
// out with their number at count_out. With a cell block only its table is
// searched; with 0 every cell whose rectangle overlaps the box, a light
// stored in two cells taken once. 1 when a chosen volume flickers.
int32_t light_choose(guest::Guest& g, uint32_t box, uint32_t cell_block, uint32_t out, uint32_t count_out);
int32_t light_select_in_cells(guest::Guest& g, uint32_t box, uint32_t out, uint32_t count_out);
// Light volumes in all loaded cells.
int32_t lights_count_all(guest::Guest& g);

void light_volume_init(guest::Guest& g, uint32_t volume, uint32_t placement);
int32_t light_attenuate(guest::Guest& g, uint32_t volume, float x, float y, float z, uint32_t dir_out,
                        uint32_t intensity_out);
int32_t light_volume_contribution(guest::Guest& g, uint32_t volume, float x, float y, float z, float nx, float ny,
                                  float nz, uint32_t mtx, uint32_t colour_out, uint32_t value_out);
float light_flicker_value(guest::Guest& g, uint32_t volume);

uint32_t light_model(guest::Guest& g, uint32_t model, uint32_t cell_block, uint32_t bounds, uint32_t mtx,
                     int32_t per_vertex_mtx);
int32_t vertex_lists_count(guest::Guest& g, uint32_t lists);

}  // namespace game::render
