// The game's random numbers: one 32-bit linear congruential generator for
// the whole game and a second state of the same kind for a single client.
#pragma once

#include <cstdint>

#include "game/records/math/random.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::math {

void vec3_random_blend(guest::Guest& g, uint32_t out, uint32_t dir, float t);
void vec3_random_blend_x(guest::Guest& g, uint32_t out, uint32_t dir, float t);
void vec3_random_blend_y(guest::Guest& g, uint32_t out, uint32_t dir, float t);
void vec3_random_blend_z(guest::Guest& g, uint32_t out, uint32_t dir, float t);
void func_002154F4(guest::Guest& g);
uint32_t rand_seed(guest::Guest& g);
int32_t rand_next(guest::Guest& g);
int32_t rand_next2(guest::Guest& g);
float rand_float(guest::Guest& g, float x);
float rand_lerp(guest::Guest& g, float a, float b);
float rand_in_range16(guest::Guest& g, uint32_t packed);

}  // namespace game::math
