// Dynamic point lights: the eight DynLight slots of the World (+0x178C),
// the per-frame light boxes and the double-buffered point-light area that
// each split View's display list loads.
#pragma once

#include <cstdint>

#include "game/records/render/dyn_lights.h"
#include "game/records/world/world.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::render {

using guest::Field;
using guest::Global;

void dyn_lights_prepare(guest::Guest& g);
void dyn_lights_emit(guest::Guest& g, uint32_t view);
int32_t dyn_lights_touch_box(guest::Guest& g, uint32_t box);
int32_t dyn_lights_touch_rect(guest::Guest& g, uint32_t rect);
void dyn_lights_init(guest::Guest& g, uint32_t list);
uint32_t dyn_light_alloc(guest::Guest& g, uint32_t list, uint32_t def);
void dyn_light_release(guest::Guest& g, uint32_t list, uint32_t light);

}  // namespace game::render
