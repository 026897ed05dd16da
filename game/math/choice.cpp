// Weighted pick over a list that is already terminated: guest 0x00262CC0.
// Nothing in the game calls it directly; it is reached through the function
// table.
#include "game/math/choice.h"

#include "lib/guest/numeric.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/math/random.h"

namespace game::math {

using guest::Guest;

/// 0x00262CC0: r = rand_next() mod the total weight (one step), then the
/// first pair whose running weight sum is at least r; -1 when the end comes
/// first. r = 0 picks the first pair even with weight 0. A zero total
/// leaves r at the drawn value (no host trap), which in practice picks the
/// end.
int32_t choice_pick_list(Guest& g, uint32_t list) {
  int32_t total = 0;
  for (uint32_t p = list; g.read(p, ChoicePair::value) != kChoiceEnd; p += ChoicePair::size)
    total += g.read(p, ChoicePair::weight);
  const int32_t r = guest::mod_s32(rand_next(g), total);
  int32_t sum = 0;
  for (uint32_t p = list; g.read(p, ChoicePair::value) != kChoiceEnd; p += ChoicePair::size) {
    sum += g.read(p, ChoicePair::weight);
    if (sum >= r) return g.read(p, ChoicePair::value);
  }
  return kChoiceEnd;
}
GUEST_ROUTINE(choice_pick_list);

}  // namespace game::math
