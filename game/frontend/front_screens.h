// The single-player front-end screens: the text entry with its character
// picker, the cheat codes and toggles, game over with continues and the
// high-score table, the level briefing and title with the attract timer,
// the text pages screen and the character choice. Their records, words and
// the game data they read, and the typed routines the others call.
#pragma once

#include <cstdint>

#include "game/records/frontend/front_screens.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::frontend {

using guest::Field;
using guest::Global;
using guest::Guest;

void text_entry_init(Guest& g, int32_t maximum);
int32_t text_entry_update(Guest& g, uint32_t instance);
void text_entry_draw(Guest& g, uint32_t instance, int32_t show_text);

int32_t cheat_code_check(Guest& g, uint32_t instance, uint32_t manager);

int32_t hiscore_qualifies(Guest& g, uint32_t score);

// The panel, then the tilted plane's text as the briefing and the
// high-score table print it (font 3, dark, no shadow) with this alignment;
// returns the alpha: the menu's appear and open levels times factor.
int32_t tilted_panel_text(Guest& g, uint32_t instance, uint32_t manager, int32_t align, float factor);

void charsel_init(Guest& g);
int32_t charsel_update(Guest& g, uint32_t instance, uint32_t manager);
int32_t charsel_select(Guest& g, uint32_t state, uint32_t instance, uint32_t manager);

}  // namespace game::frontend
