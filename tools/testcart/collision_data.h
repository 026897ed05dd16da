// The values of the game's data image that the collision and animation code
// reads: the mesh queries, the body mover with its contacts, edge rules and
// hooks, and the clip decoding, sampling and time steps. Written by the
// level (add_level) and by the tests of those routines.
//
// Our own plausible choices, not the game's:
// - mesh queries: edge ends 1, 2, 0; vertex scale 1; null floor normals and
//   up vectors (0, 1, 0), null ceiling normals (0, -1, 0); vertical-plane
//   factors 1/3 (the mean height); crossing limits 1, misses 0, a parallel
//   segment -1; steep at or below cos 60 degrees; cosine clamps [0, 1];
//   half-angle factors 1/2, edge tilt 1/4; edge-normal length 1; midpoint 1/2.
// - mover: every start and "no crossing" fraction 1 or 2, a time step of the
//   frame step, drag scale 1 with a cap of 1000, acceleration weight 1/2,
//   friction base 1, snap threshold 1/2, rise threshold 0; the lowest contact
//   fraction -1 (nothing raised); unit normal scales and factors of 1;
//   elasticity threshold 1/4 and short moves below a squared length of 1;
//   liquid normals (0, 1, 0) from above and (0, -1, 0) from below; ceiling
//   raise 1/2; u limit 1 and wall radius factor 2; edge margins 1, heading
//   tolerances 1/2 and heading offset 0; a quad's no-crossing fraction 2 and
//   vertical weight 1/4 (the mean height); segment scale 1, object bottom and
//   top normals y -1 and 1; look-at up (0, 1, 0), K1 -1, K2 1 and fallback
//   right x 1; the flat box from -1 to 1 about the actor, its top 1/2 above
//   the floor; box half-size factor and half-angle factor 1/2.
// - clips: headings in 1/65536 of a turn, quaternion constants in 1/16384,
//   rotation bounds -1 .. 1, K = 1/3, W = 1, C1 = S1 = 1.
#pragma once

#include "tools/testcart/data_writer.h"

namespace testcart {

void write_collision_data(DataImageWriter d);
inline constexpr float kCollisionVertical = 1.0f / 3.0f;
inline constexpr float kSteepCosine = 0.5f;

void write_mover_data(DataImageWriter d);
inline constexpr float kNoCrossing = 2.0f;  // the "no crossing" fractions of the mesh hook

void write_anim_data(DataImageWriter d);
inline constexpr float kHeadingUnit = 6.28318530717958647692f / 65536.0f;  // K_h
inline constexpr float kQuatUnit = 1.0f / 16384.0f;                        // K_q
inline constexpr float kFlatFraction = 0.5f;                               // Cz
inline constexpr float kRotationLo = -1.0f;
inline constexpr float kRotationHi = 1.0f;

}  // namespace testcart
