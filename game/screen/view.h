// The Screen (inside GameState at 0x800CE438) and its split-screen Views:
// the View array with its free and active lists, the root View that always
// covers the whole screen, the pool of message lines and the positional
// shakes. Every list here links its records through their first two words.
#pragma once

#include <cstdint>

#include "game/records/kernel/list.h"
#include "game/records/render/sorted_items.h"
#include "game/records/screen/view.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/memory_map.h"

namespace game::screen {

using guest::Field;
using guest::Global;
using kernel::ListHeader;

void screen_init(guest::Guest& g, uint32_t screen);
void view_init(guest::Guest& g, uint32_t view);
void view_camera_reset(guest::Guest& g, uint32_t camera);
uint32_t view_acquire(guest::Guest& g, uint32_t screen);
void view_release(guest::Guest& g, uint32_t screen, uint32_t view);
void views_level_reset(guest::Guest& g, uint32_t screen);
void views_layout(guest::Guest& g, guest::Unread ignored);
int32_t split_layout(const guest::Guest& g, int32_t views, SplitRect (&out)[4]);
void view_viewport_approach(guest::Guest& g, uint32_t view, int32_t w, int32_t h, int32_t x, int32_t y);
void view_set_camera_mode(guest::Guest& g, uint32_t view, int32_t mode);
void shake_channel_clear(guest::Guest& g, uint32_t channel);
int32_t shake_source_step(guest::Guest& g, uint32_t source);
void scene_reset(guest::Guest& g, uint32_t screen, int32_t views);
void view_sortdraw_init(guest::Guest& g, uint32_t view);
void views_alloc(guest::Guest& g, uint32_t screen, int32_t n);
void messages_alloc(guest::Guest& g, uint32_t screen, int32_t n);
void views_free(guest::Guest& g, uint32_t screen);
void messages_free(guest::Guest& g, uint32_t screen);
void draw_colour_rect(guest::Guest& g, guest::Unread unused, uint32_t colour, int32_t left, int32_t top, int32_t right,
                      int32_t bottom);

}  // namespace game::screen
