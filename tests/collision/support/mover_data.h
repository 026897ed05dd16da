// Offers: the game-data values the body mover, its contacts, edge rules and
// mesh hooks read.
//
// Our own plausible choices, not the game's: every start and "no crossing"
// fraction 1 or 2, time step = frame step = 1, drag scale 1 with a cap of
// 1000, acceleration weight 1/2, friction base 1, snap threshold 1/2, rise
// threshold 0; the lowest contact fraction -1 (nothing raised); unit normal
// scales and factors of 1; elasticity threshold 1/4 and short moves below a
// squared length of 1; liquid normals (0, 1, 0) from above and (0, -1, 0)
// from below; ceiling raise 1/2; u limit 1 and wall radius factor 2; edge
// margins 1, heading tolerances 1/2 and heading offset 0; a quad's
// no-crossing fraction 2 and vertical weight 1/4 (the mean height);
// segment scale 1, object bottom and top normals y -1 and 1; look-at up
// (0, 1, 0), K1 -1, K2 1 and fallback right x 1; the flat box from -1 to 1
// about the actor, its top 1/2 above the floor; box half-size factor and
// half-angle factor 1/2.
#pragma once

#include "tests/support/data_image.h"

namespace colltest {

void write_mover_data(tftest::DataImageWriter d);

inline constexpr float kNoCrossing = 2.0f;  // the "no crossing" fractions of the mesh hook

}  // namespace colltest
