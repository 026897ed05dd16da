// Must not compile: the function reads its triangle base from a3, where
// tri_build's declaration has an unread slot.
#include "game/collision/sym.h"
#include "game/guest/registry.h"

namespace {
void tri_build(guest::Guest&, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, guest::Unread) {}
}  // namespace
GUEST_ROUTINE(tri_build);
