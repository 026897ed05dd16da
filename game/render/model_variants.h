// The ground shadow quad and the immediate draw variants of actor and behaviour code.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::render {

void draw_shadow_quad(guest::Guest& g, uint32_t matrix, int32_t variant, int32_t alpha);
// A byte of 0x80 or more reaches group and colour as a negative number, so 0xFF arrives as -1.
void model_draw_tinted_1(guest::Guest& g, uint32_t owner, uint32_t model, uint32_t segment1, uint32_t lights,
                         int32_t geometry, uint32_t segment2, int8_t group, int8_t colour);
void model_draw_tinted_2(guest::Guest& g, uint32_t owner, uint32_t model, uint32_t segment1, uint32_t lights,
                         int32_t geometry, uint32_t segment2, int8_t group, int8_t colour);
void model_draw_tinted_3(guest::Guest& g, uint32_t owner, uint32_t model, uint32_t segment1, uint32_t lights,
                         int32_t geometry, uint32_t segment2, int8_t group, int8_t colour);
// Has no owner, so model comes first after g, and it ends in two colours instead of one; a call
// moved here from a numbered variant must shift its arguments.
void model_draw_tinted_args(guest::Guest& g, uint32_t model, uint32_t segment1, uint32_t lights, int32_t geometry,
                            uint32_t segment2, int8_t group, int8_t colour_a, int8_t colour_b);
// The unnamed guest::Unread holds the second argument's place so that record stays third, where
// model_draw_flash has it after timer.
void model_draw_actor(guest::Guest& g, uint32_t actor, guest::Unread, uint32_t record);
void model_draw_flash(guest::Guest& g, uint32_t actor, uint32_t timer, uint32_t record);

}  // namespace game::render
