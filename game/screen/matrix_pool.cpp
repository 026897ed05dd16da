// The matrix pool: its set-up (0x002595D0), called by the level start with
// the block it allocated, the per-frame reset and the take (0x00259638,
// 0x00259668).
#include "game/screen/matrix_pool.h"

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/kernel/kernel_words.h"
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

/// 0x00259638 matrix_pool_reset: a0 MatrixPool. Once per frame before
/// anything draws: the whole half of this frame's parity is free again. The
/// matrices keep their contents; every taker overwrites what it takes.
void matrix_pool_reset(Guest& g, uint32_t pool) {
  const int32_t n = g.read(pool, MatrixPool::per_half);
  g.write(pool, MatrixPool::left, n);
  const uint32_t half = kernel::words::frame_parity.get(g) * static_cast<uint32_t>(n);
  g.write(pool, MatrixPool::next, g.read(pool, MatrixPool::base) + half * gbi::kMtxBytes);
}
GUEST_ROUTINE(matrix_pool_reset);

/// 0x00259668 matrix_pool_take: a0 MatrixPool, a1 k. The address of k
/// consecutive matrices of this frame's half, or 0 (nothing changed) when
/// fewer than k are left; the callers skip their draw on 0.
uint32_t matrix_pool_take(Guest& g, uint32_t pool, int32_t k) {
  const int32_t left = g.read(pool, MatrixPool::left);
  if (left < k) return 0;
  const uint32_t next = g.read(pool, MatrixPool::next);
  g.write(pool, MatrixPool::next, next + static_cast<uint32_t>(k) * gbi::kMtxBytes);
  g.write(pool, MatrixPool::left, left - k);
  return next;
}
GUEST_ROUTINE(matrix_pool_take);

}  // namespace game::screen
