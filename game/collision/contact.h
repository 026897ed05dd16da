// Whether a surface is the pass's nearest contact, and what the body does
// there: planes, vertical cylinders, box and rectangle entry fractions.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::collision {

uint32_t actor_kind1_flagged(guest::Guest& g, guest::Unread unused, uint32_t record);
uint32_t mover_box_entry(guest::Guest& g, uint32_t state, uint32_t box, uint32_t fraction_out);
uint32_t mover_rect_entry_xz(guest::Guest& g, uint32_t state, uint32_t rect, uint32_t fraction_out);
// normal and point are guest addresses of three floats each.
uint32_t collide_contact(guest::Guest& g, uint32_t state, uint32_t normal, uint32_t point, uint32_t one_sided,
                         int32_t kind, float loss, uint32_t accept_behind);
uint32_t collide_contact_kind2(guest::Guest& g, uint32_t state, uint32_t centre, float radius, uint32_t height_check,
                               float top, float bottom, uint32_t approach_only, int32_t kind, float loss,
                               uint32_t accept_behind);

}  // namespace game::collision
