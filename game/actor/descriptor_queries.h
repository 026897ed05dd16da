// Yes/no questions about an object through its descriptor and its flags.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::actor {

uint32_t actor_desc_bit14_0010(guest::Guest& g, uint32_t obj);
uint32_t actor_is_player_kind(guest::Guest& g, uint32_t obj);
uint32_t actor_desc_bit3c_0008(guest::Guest& g, uint32_t obj);
uint32_t actor_desc_bit3c_1000(guest::Guest& g, uint32_t obj);
uint32_t actor_desc_bit3c_0200(guest::Guest& g, uint32_t obj);
uint32_t actor_query_true(guest::Guest& g, uint32_t obj);
uint32_t actor_is_live_creature(guest::Guest& g, uint32_t obj);
uint32_t actor_is_creature_kind(guest::Guest& g, uint32_t obj);
uint32_t actor_desc_bit04_0004(guest::Guest& g, uint32_t obj);
float actor_desc_value34(guest::Guest& g, uint32_t obj);
uint32_t actor_flag_0001(guest::Guest& g, uint32_t obj);

}  // namespace game::actor
