// Keyframe animation: the per-record animation state, the clip resource in
// its stored (bit-packed) and converted (float frames) forms, and the small
// accessors that reach a converted clip's blocks.
//
// A clip is an OffsetBlock of six blocks. The stored form's block 5 holds
// bit streams; the load callback (anim_decode.cpp) rebuilds the clip with
// block 5 as float track tables, which is the only form the rest of the code
// ever reads.
#pragma once

#include <cstdint>

#include "game/records/collision/anim_clip.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::collision {

using guest::ArrayField;
using guest::Field;
using guest::Guest;

// --- 9.116 accessors (anim_state.cpp) ---
void anim_state_init(Guest& g, uint32_t state);
uint32_t anim_clip_header(Guest& g, uint32_t state);
uint32_t anim_clip_events(Guest& g, uint32_t state);
int32_t anim_clip_event_count(Guest& g, uint32_t state);
uint32_t anim_clip_data(Guest& g, uint32_t state);

// Entry i of the OffsetBlock at block, through the math library's routine.
uint32_t clip_block(Guest& g, uint32_t block, int32_t i);

}  // namespace game::collision
