// The weighted choice, 0x00262D84..0x00262DD0: states and animation
// variants are picked by weight through these three.
#include "game/actor/choice.h"

#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "lib/guest/numeric.h"

namespace game::actor {

using guest::Guest;
using math::ChoicePair;
using math::kChoiceEnd;
using W = WeightedChoice;

namespace {

uint32_t pair(uint32_t list, int32_t i) { return list + W::pairs + static_cast<uint32_t>(i) * ChoicePair::size; }

}  // namespace

/// 0x00262D84 choice_clear: a0 list; empties it.
void choice_clear(Guest& g, uint32_t list) { g.write(list, W::count, 0); }
GUEST_ROUTINE(choice_clear);

/// 0x00262D8C choice_add: a0 list, a1 value, a2 weight. 1 after appending
/// the pair; 0, writing nothing, when the list holds 24 pairs.
uint32_t choice_add(Guest& g, uint32_t list, int16_t value, int16_t weight) {
  const int16_t n = g.read(list, W::count);
  if (n >= W::capacity) return 0;
  g.write(pair(list, n), ChoicePair::value, value);
  g.write(pair(list, n), ChoicePair::weight, weight);
  g.write(list, W::count, static_cast<int16_t>(n + 1));
  return 1;
}
GUEST_ROUTINE(choice_add);

/// 0x00262DD0 choice_pick: a0 list. The value of the first pair whose running
/// weight sum exceeds r = rand_next() mod total, so a weight-0 pair is never
/// picked; a value of -1 ends the list early. -1 for an empty list, without
/// drawing.
int32_t choice_pick(Guest& g, uint32_t list) {
  const int16_t n = g.read(list, W::count);
  if (n == 0) return kChoiceEnd;
  g.write(pair(list, n), ChoicePair::value, kChoiceEnd);
  int32_t total = 0;
  for (int32_t i = 0; g.read(pair(list, i), ChoicePair::value) != kChoiceEnd; i++)
    total += g.read(pair(list, i), ChoicePair::weight);
  const int32_t drawn = guest::call_guest<int32_t>(g, sym::rand_next);
  // deviation: weights summing to 0 or less have no pick; we draw once and
  // answer -1 rather than dividing by zero or walking with a negative r.
  if (total <= 0) return kChoiceEnd;
  const int32_t r = guest::mod_s32(drawn, total);
  int32_t sum = 0;
  for (int32_t i = 0;; i++) {
    const int16_t value = g.read(pair(list, i), ChoicePair::value);
    if (value == kChoiceEnd) return kChoiceEnd;
    sum += g.read(pair(list, i), ChoicePair::weight);
    if (sum > r) return value;
  }
}
GUEST_ROUTINE(choice_pick);

}  // namespace game::actor
