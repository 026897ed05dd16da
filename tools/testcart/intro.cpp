// The intro: after the title's time the game plays its intro cut-scenes 85,
// 100, 90, 110 and 111, one game mode each (the mode table's rows 8, 6, 7, 4
// and 9, in the order the handlers' own successors give), and the attract
// request (mode 4) plays the last two. Their texts and the constants their
// draws use are here. None of the five has a row in the cut-scene table:
// each intro mode finds nothing to play and goes on to the next at once, so
// that a boot reaches the main menu as quickly as before.
#include "game/records/kernel/game_mode_table.h"
#include "tools/testcart/cart.h"
#include "tools/testcart/intro.h"

namespace testcart {

void add_intro(Cart& c) {
  namespace m = game::kernel::mode_intro_data;
  c.put(guest::Global<uint32_t>{m::kTitleLines[0]}, c.text(intro::kTitleLine1));
  c.put(guest::Global<uint32_t>{m::kTitleLines[1]}, c.text(intro::kTitleLine2));
  c.put(guest::Global<uint32_t>{m::kGreyLine}, c.text(intro::kGreyLineText));
  // Screen rows of the lines at a screen scale of 1; the grey line is white
  // once the screen has faded in (a fade level of 1).
  c.put(m::kTitleLineY[0], 100.0f);
  c.put(m::kTitleLineY[1], 120.0f);
  c.put(m::kGreyFromFade, 255.0f);
  c.put(m::kGreyLineY, 110.0f);
}

}  // namespace testcart
