// Weighted random pick over a bare pair list.
#pragma once

#include <cstdint>

#include "game/records/math/choice.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::math {

int32_t choice_pick_list(guest::Guest& g, uint32_t list);

}  // namespace game::math
