// Channel sampling of converted clips: which two frames a time falls
// between, and the translation (linear) and rotation (spherical) of a
// channel there.
#pragma once

#include <cstdint>

#include "game/records/collision/anim_sample.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::collision {

using guest::Field;
using guest::Guest;
// t in [0, frames - 1]; loop is AnimState's loop word (0xFFFF none).
FramePairs frame_pairs(float t, int32_t frames, int32_t loop);

// --- 9.119 (anim_sample.cpp) ---
uint32_t anim_frame_refs(Guest& g, uint32_t state, uint32_t refs);
void anim_sample_channel(Guest& g, uint32_t state, int32_t channel, float time, uint32_t out);
void anim_sample_rotation(Guest& g, uint32_t state, int32_t channel, float time, uint32_t out);
void frame_refs_translation(Guest& g, uint32_t refs, int32_t channel, uint32_t out);
void frame_refs_rotation(Guest& g, uint32_t refs, int32_t channel, uint32_t out);

}  // namespace game::collision
