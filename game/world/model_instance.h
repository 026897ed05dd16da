// A level cell's placed model (ModelInstance, 0x90 bytes), built by the cell
// loader from the cell's placements and drawn by the cell and world passes.
// A cell's data is an OffsetBlock whose entry 0 holds the instance count at
// +0x04 and the records from +0x08. Also the two placement forms it is built
// from, the model header, the lit colours and the event points as read here.
#pragma once

#include <cstdint>

#include "game/records/world/model_instance.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::world {

using guest::ArrayField;
using guest::Field;
using guest::Global;

void model_inst_from_data(guest::Guest& g, uint32_t part, uint32_t data);
void model_instance_init_compact(guest::Guest& g, uint32_t inst, uint32_t pl, uint32_t key, uint32_t surfaces,
                                 float unit);
void model_instance_init(guest::Guest& g, uint32_t inst, uint32_t pl, uint32_t key, uint32_t surfaces);
void model_instance_draw(guest::Guest& g, uint32_t inst);
void model_instance_fire_points(guest::Guest& g, uint32_t inst, uint32_t all);
void model_instance_light_request(guest::Guest& g, uint32_t inst);
uint32_t model_data_get(guest::Guest& g, uint32_t inst);
uint32_t serial_next(guest::Guest& g);
void model_loaded(guest::Guest& g, uint32_t inst, uint32_t request);
void vertex_colours_animate(guest::Guest& g, uint32_t sets, uint32_t base);

}  // namespace game::world
