// Walks over the collision mesh's neighbour links that switch an area on or
// off, move an area's floor to one height, or clear a visited mark:
// guest 0x0026DB28 .. 0x0026DF28.
//
// The game's steps recurse once per neighbour with no depth limit, on the
// guest stack. These keep their own work stack on the host and visit in the
// same order (the start, then nb[0], nb[1], nb[2] depth first, each
// triangle's test made when it is taken from the stack), so a large area
// exhausts neither stack. The mark or height a triangle receives before its
// neighbours are taken is what ends a walk on cycles.
#include "game/collision/area_walk.h"

#include <vector>

#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/guest/registry.h"

namespace game::collision {

using guest::Guest;
using CT = CollisionTriangle;
using CV = CollisionVertex;

namespace {

// Takes t's neighbours depth first in slot order; enter(u) tests and changes
// u and says whether u's own neighbours follow.
template <class Enter>
void walk_neighbours(const Guest& g, uint32_t t, Enter enter) {
  std::vector<uint32_t> stack;
  auto push_neighbours = [&](uint32_t u) {
    for (uint32_t i = 3; i-- > 0;)
      if (const uint32_t n = g.read(u, CT::nb[i]); n != 0) stack.push_back(n);
  };
  push_neighbours(t);
  while (!stack.empty()) {
    const uint32_t u = stack.back();
    stack.pop_back();
    if (enter(u)) push_neighbours(u);
  }
}

template <class Enter>
void walk(const Guest& g, uint32_t start, Enter enter) {
  if (enter(start)) walk_neighbours(g, start, enter);
}

// Sets (on) or clears the switched-on mark over the triangles of area a
// connected to t.
void switch_area(Guest& g, uint32_t t, uint32_t area, bool on) {
  walk(g, t, [&](uint32_t u) {
    if (g.read(u, CT::area) != area) return false;
    const uint16_t flags = g.read(u, CT::flags);
    if (((flags & kTriSwitchedOn) != 0) == on) return false;
    g.write(u, CT::flags, static_cast<uint16_t>(on ? flags | kTriSwitchedOn : flags & ~kTriSwitchedOn));
    return true;
  });
}

void clear_flag(Guest& g, uint32_t t, uint16_t flag) {
  g.write(t, CT::flags, static_cast<uint16_t>(g.read(t, CT::flags) & ~flag));
  walk_neighbours(g, t, [&](uint32_t u) {
    const uint16_t flags = g.read(u, CT::flags);
    if ((flags & flag) == 0) return false;
    g.write(u, CT::flags, static_cast<uint16_t>(flags & ~flag));
    return true;
  });
}

bool switchable(const Guest& g, uint32_t t) { return t != 0 && (g.read(t, CT::flags) & kTriSwitchable) != 0; }

}  // namespace

/// 0x0026DB28 tri_area_mark: switches on the area of a switchable triangle:
/// kTriSwitchedOn over every triangle of its area connected to it through
/// triangles of that area, whatever their own flags.
void tri_area_mark(Guest& g, uint32_t t) {
  if (switchable(g, t)) tri_area_mark_walk(g, t, g.read(t, CT::area));
}
GUEST_ROUTINE(tri_area_mark);

/// 0x0026DB5C tri_area_unmark: the same, switching the area off.
void tri_area_unmark(Guest& g, uint32_t t) {
  if (switchable(g, t)) tri_area_unmark_walk(g, t, g.read(t, CT::area));
}
GUEST_ROUTINE(tri_area_unmark);

/// 0x0026DB90 tri_area_set_height: moves the floor of t's area to h (h must
/// equal itself: the walk ends on triangles already at h).
void tri_area_set_height(Guest& g, uint32_t t, float h) {
  if (t != 0) tri_area_set_height_walk(g, t, h, g.read(t, CT::area));
}
GUEST_ROUTINE(tri_area_set_height);

/// 0x0026DBB8 tri_area_mark_walk: from t, marks the unmarked triangles of area a.
void tri_area_mark_walk(Guest& g, uint32_t t, uint32_t area) { switch_area(g, t, area, true); }
GUEST_ROUTINE(tri_area_mark_walk);

/// 0x0026DC3C tri_area_unmark_walk: from t, unmarks the marked triangles of area a.
void tri_area_unmark_walk(Guest& g, uint32_t t, uint32_t area) { switch_area(g, t, area, false); }
GUEST_ROUTINE(tri_area_unmark_walk);

/// 0x0026DCC0 tri_area_set_height_walk: from t, writes h into the floor height
/// of the three vertices of every triangle of area a that does not already
/// stand at h. Vertices are shared, so a triangle reachable only through one
/// whose vertices all stand at h keeps its heights.
void tri_area_set_height_walk(Guest& g, uint32_t t, float h, uint32_t area) {
  bool written = false;
  walk(g, t, [&](uint32_t u) {
    if (g.read(u, CT::area) != area) return false;
    uint32_t v[3];
    for (uint32_t i = 0; i < 3; i++) v[i] = g.read(u, CT::v[i]);
    if (g.read(v[0], CV::floor) == h && g.read(v[1], CV::floor) == h && g.read(v[2], CV::floor) == h) return false;
    for (uint32_t vertex : v) g.write(vertex, CV::floor, h);
    written = true;
    return true;
  });
  // deviation: the normal caches kept the old plane of a moved triangle.
  if (written)
    for (const NormalCache& c : {kCeilingNormal, kUnitCeilingNormal, kFloorNormal, kUnitFloorNormal}) c.key.set(g, 0);
}
GUEST_ROUTINE(tri_area_set_height_walk);

/// 0x0026DE94 tri_clear_flag8000: clears kTriVisited on t (not null) and on
/// every triangle connected to it through triangles that carry it.
void tri_clear_flag8000(Guest& g, uint32_t t) { clear_flag(g, t, kTriVisited); }
GUEST_ROUTINE(tri_clear_flag8000);

/// 0x0026DF28 tri_clear_flag1000: the same for kTriZone.
void tri_clear_flag1000(Guest& g, uint32_t t) { clear_flag(g, t, kTriZone); }
GUEST_ROUTINE(tri_clear_flag1000);

}  // namespace game::collision
