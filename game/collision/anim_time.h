// Driving an AnimState from frame to frame: loading and switching clips,
// advancing and wrapping the time, frame events and root motion.
//
// Every frame the owner calls anim_clip_update, then, only when
// anim_clip_ready answers 1, works on the clip and calls anim_clip_release;
// between frames the clip handle is 0 and the converted clip stays cached
// by its key.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::collision {

using guest::Guest;

// --- 9.117 (anim_time.cpp) ---
void anim_clip_update(Guest& g, uint32_t state, uint32_t table, uint32_t table_rom, int32_t allow_switch,
                      uint32_t changed_out, uint32_t previous_out);
void anim_advance(Guest& g, uint32_t state, uint32_t delta, uint32_t heading_delta, uint32_t record);
void anim_clip_release(Guest& g, uint32_t state);
uint32_t anim_clip_ready(Guest& g, uint32_t state);
void anim_set_last_frame(Guest& g, uint32_t state);
float anim_yaw_at(Guest& g, uint32_t state, float time);
uint32_t anim_clip_load(Guest& g, uint32_t state, uint32_t table, uint32_t table_rom, int32_t index);

}  // namespace game::collision
