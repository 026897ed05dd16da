// The front-end menu modules' own pieces that add_menus puts together
// (internal to tools/testcart).
#pragma once

#include "tools/testcart/cart.h"

namespace testcart {

// The pause menu and what follows the last life (menus_play.cpp).
void add_play_menus(Cart& c);
// The extras behind the options and the pause menu's level select (menus_extras.cpp).
void add_extras_menus(Cart& c);
// The story's text pages (story_pages.cpp).
void add_story_pages(Cart& c);
// The high scores: the options' defaults, the name entry, the table (menus_scores.cpp).
void add_score_menus(Cart& c);
// The level briefing's texts by episode and stage (briefing_texts.cpp).
void add_briefing_texts(Cart& c);
// The kernel's screens drawn without the world (mode_screens.cpp).
void add_mode_screens(Cart& c);

}  // namespace testcart
