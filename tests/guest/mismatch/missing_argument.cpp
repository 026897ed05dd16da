// Must not compile: tri_build's sixth slot is left out.
#include "game/collision/sym.h"
#include "game/guest/call.h"

void build(guest::Guest& g, uint32_t dst, uint32_t src, uint32_t vertices, uint32_t triangles) {
  game::guest::call_guest(g, sym::tri_build, dst, src, vertices, guest::unread, triangles);
}
