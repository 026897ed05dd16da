// The matrix pool's set-up (0x002595D0), called by the level start with the
// block it allocated.
#include "game/screen/matrix_pool.h"

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/screen/sym.h"
#include "lib/guest/gbi.h"
#include "lib/guest/numeric.h"

namespace game::screen {

using guest::Guest;

/// 0x002595D0 matrix_pool_init: a0 MatrixPool, a1 block of count MtxFixed,
/// a2 count. Halves the block (an odd count leaves the last matrix outside
/// both) and makes every matrix the identity; left and next wait for the
/// first matrix_pool_reset.
void matrix_pool_init(Guest& g, uint32_t pool, uint32_t block, int32_t count) {
  g.write(pool, MatrixPool::base, block);
  g.write(pool, MatrixPool::per_half, guest::div_s32(count, 2));
  for (int32_t i = 0; i < count; i++)
    guest::call_guest(g, sym::mtx_fixed_identity, block + static_cast<uint32_t>(i) * gbi::kMtxBytes);
}
GUEST_ROUTINE(matrix_pool_init);

}  // namespace game::screen
