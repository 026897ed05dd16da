// The console SDK's single-precision sine, cosine and square root.
#pragma once

#include "game/records/math/sdk_trig.h"
#include "lib/guest/guest.h"

namespace game::math {

float cosf(guest::Guest& g, float x);
float sinf(guest::Guest& g, float x);
float sqrtf(guest::Guest& g, float x);

}  // namespace game::math
