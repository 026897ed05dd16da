// Rumble effects: positioned effects with two envelopes each, in small fixed
// pools (one shared pool of 8 for the world, one of 3 in each controller
// record). The controller service steps them once per retrace and asks for
// the strength at each controller's listener.
#pragma once

#include <cstdint>

#include "game/kernel/list.h"
#include "game/records/kernel/rumble.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::kernel {

using guest::ArrayField;
using guest::Field;
using guest::Global;
using guest::Guest;

void func_00281720(Guest& g);
float rumble_strength_at(Guest& g, uint32_t pool, float x, float y, float z);
void func_002818C4(Guest& g, uint32_t effect, uint32_t profile, float x, float y, float z, float radius, float strength,
                   uint32_t slot);
void func_00281974(Guest& g, uint32_t effect);
void rumble_set_owner_slot(Guest& g, uint32_t effect, uint32_t slot);
int32_t func_00281990(Guest& g, uint32_t effect);
float func_002819E4(Guest& g, uint32_t effect, float x, float y, float z);
void rumble_pool_init(Guest& g, uint32_t pool, uint32_t first, uint32_t count);
uint32_t rumble_add(Guest& g, uint32_t pool, uint32_t profile, float x, float y, float z, float radius, float strength,
                    uint32_t slot);
void rumble_pool_update(Guest& g, uint32_t pool);
void rumble_stop_all(Guest& g, uint32_t pool);
void rumble_envelope_init(Guest& g, uint32_t envelope, uint32_t curve);
int32_t rumble_envelope_step(Guest& g, uint32_t envelope);
float rumble_envelope_value(Guest& g, uint32_t envelope);

}  // namespace game::kernel
