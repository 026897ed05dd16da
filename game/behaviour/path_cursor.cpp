// Path cursor (0x00283298 path_cursor_step, 0x002833C4 path_cursor_start,
// 0x00283400 path_cursor_point) over the World's point sets.
#include "game/behaviour/path_cursor.h"

#include <algorithm>

#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/behaviour/creature_words.h"
#include "game/records/behaviour/neighbour_records.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"

namespace game::behaviour {

using game::world::World;
using guest::call_guest;
using guest::Guest;
using world::PathHeader;

namespace {

uint32_t path_header(Guest& g, uint32_t cursor) {
  return call_guest<uint32_t>(g, sym::world_pointset_header, World::base, uint32_t{g.read(cursor, PathCursor::path)});
}

}  // namespace

/// 0x00283298 path_cursor_step: a0 cursor, a1 the actor that follows it.
/// Moves one point forward (states 1, 2) or backward (3, 4) and applies the
/// path's end rule: a loop wraps, a bounce turns round onto the next point
/// but one, except that a sweeper stops at the start (state 0, index -1);
/// without a rule the index runs past the end. Other states do nothing.
void path_cursor_step(Guest& g, uint32_t cursor, uint32_t follower) {
  const int8_t state = g.read(cursor, PathCursor::state);
  const bool forward = state == kPathCursorForward || state == kPathCursorStarted;
  const bool backward = state == kPathCursorBackward || state == kPathCursorBackward4;
  if (!forward && !backward) return;
  const uint32_t header = path_header(g, cursor);
  const int16_t n = g.read(header, PathHeader::point_count);
  const int16_t rule = g.read(header, PathHeader::end_rule);
  int16_t index = g.read(cursor, PathCursor::index);
  int8_t next = forward ? kPathCursorForward : kPathCursorBackward;
  if (forward) {
    index = static_cast<int16_t>(index + 1);
    if (index == n) {
      if (rule == world::kPathBounce) {
        index = static_cast<int16_t>(n - 2);
        next = kPathCursorBackward;
      } else if (rule == world::kPathLoop) {
        index = 0;
      }
    }
  } else {
    index = static_cast<int16_t>(index - 1);
    if (index < 0) {
      if (rule == world::kPathLoop) {
        index = static_cast<int16_t>(n - 1);
      } else if (rule == world::kPathBounce) {
        const uint32_t c = follower + game::actor::Actor::controller;
        if (g.read(c, game::actor::behaviour_slots::ids[0]) == kBehaviourSweeper) {
          next = kPathCursorStopped;
          g.write(c, creature::reaction_flags, g.read(c, creature::reaction_flags) | creature::kReactionPathEnd);
        } else {
          index = 1;
          next = kPathCursorForward;
        }
      }
    }
  }
  g.write(cursor, PathCursor::state, next);
  g.write(cursor, PathCursor::index, index);
}
GUEST_ROUTINE(path_cursor_step);

/// 0x002833C4 path_cursor_start: a0 cursor, a1 path id, a2 address of a
/// position; the cursor starts on the path's point nearest to it.
void path_cursor_start(Guest& g, uint32_t cursor, uint32_t path, uint32_t position) {
  g.write(cursor, PathCursor::state, kPathCursorStarted);
  g.write(cursor, PathCursor::path, static_cast<uint8_t>(path));
  g.write(cursor, PathCursor::index,
          static_cast<int16_t>(call_guest<int32_t>(g, sym::world_pointset_nearest, World::base, path, position)));
}
GUEST_ROUTINE(path_cursor_start);

/// 0x00283400 path_cursor_point: a0 cursor; the address of its current
/// point.
// deviation: an index outside the path (a one-point bounce, a path without an
// end rule, a sweeper stopped at -1) reads the point clamped into it, point 0
// of an empty path; the cursor keeps its index.
uint32_t path_cursor_point(Guest& g, uint32_t cursor) {
  const int32_t n = g.read(path_header(g, cursor), PathHeader::point_count);
  const int32_t index = std::clamp<int32_t>(g.read(cursor, PathCursor::index), 0, std::max(n - 1, 0));
  return call_guest<uint32_t>(g, sym::world_pointset_point, World::base, uint32_t{g.read(cursor, PathCursor::path)},
                              index);
}
GUEST_ROUTINE(path_cursor_point);

}  // namespace game::behaviour
