// The ModelSystem's lists and pools (0x002629D8 .. 0x00262C1C): intrusive
// lists through each member's first two words, and the free/active pair of
// the record pool.
#include "game/guest/registry.h"
#include "game/render/sym.h"
#include "game/render/trail.h"

namespace game::render {

using guest::Guest;

/// 0x002629D8 model_list_init: a0 ModelList; empty.
void model_list_init(Guest& g, uint32_t list) {
  g.write(list, ModelList::head, 0);
  g.write(list, ModelList::tail, 0);
  g.write(list, ModelList::count, 0);
}
GUEST_ROUTINE(model_list_init);

/// 0x002629E8 model_list_prepend: a0 ModelList, a1 member; before the head.
void model_list_prepend(Guest& g, uint32_t list, uint32_t member) {
  const uint32_t head = g.read(list, ModelList::head);
  g.write(member, ModelLink::prev, 0);
  g.write(member, ModelLink::next, head);
  if (head != 0)
    g.write(head, ModelLink::prev, member);
  else
    g.write(list, ModelList::tail, member);
  g.write(list, ModelList::head, member);
  g.write(list, ModelList::count, g.read(list, ModelList::count) + 1);
}
GUEST_ROUTINE(model_list_prepend);

/// 0x00262A30 model_list_append: a0 ModelList, a1 member; after the tail.
void model_list_append(Guest& g, uint32_t list, uint32_t member) {
  const uint32_t tail = g.read(list, ModelList::tail);
  g.write(member, ModelLink::prev, tail);
  g.write(member, ModelLink::next, 0);
  if (tail != 0)
    g.write(tail, ModelLink::next, member);
  else
    g.write(list, ModelList::head, member);
  g.write(list, ModelList::tail, member);
  g.write(list, ModelList::count, g.read(list, ModelList::count) + 1);
}
GUEST_ROUTINE(model_list_append);

/// 0x00262A78 model_list_remove: a0 ModelList, a1 a member of it.
void model_list_remove(Guest& g, uint32_t list, uint32_t member) {
  const uint32_t prev = g.read(member, ModelLink::prev), next = g.read(member, ModelLink::next);
  if (prev != 0)
    g.write(prev, ModelLink::next, next);
  else
    g.write(list, ModelList::head, next);
  if (next != 0)
    g.write(next, ModelLink::prev, prev);
  else
    g.write(list, ModelList::tail, prev);
  g.write(member, ModelLink::prev, 0);
  g.write(member, ModelLink::next, 0);
  g.write(list, ModelList::count, g.read(list, ModelList::count) - 1);
}
GUEST_ROUTINE(model_list_remove);

/// 0x00262AD8 model_pool_build: a0 pair (free list, then active list), a1
/// first record, a2 record size, a3 count; all free, in address order.
void model_pool_build(Guest& g, uint32_t pair, uint32_t first, int32_t size, int32_t count) {
  model_list_init(g, pair);
  model_list_init(g, pair + ModelList::size);
  for (int32_t i = 0; i < count; i++) model_list_append(g, pair, first + static_cast<uint32_t>(size * i));
}
GUEST_ROUTINE(model_pool_build);

/// 0x00262B64 model_pool_take: a0 pair; the free head, now the active tail; 0 when none is free.
uint32_t model_pool_take(Guest& g, uint32_t pair) {
  const uint32_t r = g.read(pair, ModelList::head);
  if (r == 0) return 0;
  model_list_remove(g, pair, r);
  model_list_append(g, pair + ModelList::size, r);
  return r;
}
GUEST_ROUTINE(model_pool_take);

/// 0x00262C1C model_pool_give_back: a0 pair, a1 an active record; to the free tail.
void model_pool_give_back(Guest& g, uint32_t pair, uint32_t record) {
  model_list_remove(g, pair + ModelList::size, record);
  model_list_append(g, pair, record);
}
GUEST_ROUTINE(model_pool_give_back);

}  // namespace game::render
