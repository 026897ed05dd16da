// Intrusive lists (0x0021E5C8..0x0021EBA0). None of these checks its
// arguments: a record that is not on the list, or a pop of an empty list,
// corrupts the list.
#include "game/kernel/list.h"

#include "game/guest/call.h"
#include "lib/guest/numeric.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"

namespace game::kernel {

namespace {

using L = ListHeader;

void set_prev(Guest& g, uint32_t list, uint32_t r, uint32_t v) { g.write_u32(r + g.read(list, L::prev_offset), v); }
void set_next(Guest& g, uint32_t list, uint32_t r, uint32_t v) { g.write_u32(r + g.read(list, L::next_offset), v); }

int32_t add_count(Guest& g, uint32_t list, int32_t d) {
  int32_t count = g.read(list, L::count) + d;
  g.write(list, L::count, count);
  return count;
}

}  // namespace

/// 0x0021E5C8 list_init: an empty list whose records link through the words
/// at prev_offset and next_offset.
void list_init(Guest& g, uint32_t list, uint32_t prev_offset, uint32_t next_offset) {
  g.write(list, L::head, 0);
  g.write(list, L::tail, 0);
  g.write(list, L::prev_offset, prev_offset);
  g.write(list, L::next_offset, next_offset);
  g.write(list, L::count, 0);
}
GUEST_ROUTINE(list_init);

/// 0x0021E5E0 list_push_head.
int32_t list_push_head(Guest& g, uint32_t list, uint32_t r) {
  uint32_t head = g.read(list, L::head);
  set_next(g, list, r, head);
  if (head != 0)
    set_prev(g, list, head, r);
  else
    g.write(list, L::tail, r);
  set_prev(g, list, r, 0);
  g.write(list, L::head, r);
  return add_count(g, list, 1);
}
GUEST_ROUTINE(list_push_head);

/// 0x0021E63C list_push_tail.
int32_t list_push_tail(Guest& g, uint32_t list, uint32_t r) {
  uint32_t tail = g.read(list, L::tail);
  set_prev(g, list, r, tail);
  if (tail != 0)
    set_next(g, list, tail, r);
  else
    g.write(list, L::head, r);
  set_next(g, list, r, 0);
  g.write(list, L::tail, r);
  return add_count(g, list, 1);
}
GUEST_ROUTINE(list_push_tail);

/// 0x0021E698 list_insert_before: r goes right before ref, which is on the list.
int32_t list_insert_before(Guest& g, uint32_t list, uint32_t ref, uint32_t r) {
  uint32_t p = list_prev(g, list, ref);
  if (p == 0) return list_push_head(g, list, r);
  set_next(g, list, p, r);
  set_prev(g, list, r, p);
  set_prev(g, list, ref, r);
  set_next(g, list, r, ref);
  return add_count(g, list, 1);
}
GUEST_ROUTINE(list_insert_before);

/// 0x0021E74C list_insert_after: r goes right after ref. No callers.
int32_t list_insert_after(Guest& g, uint32_t list, uint32_t ref, uint32_t r) {
  uint32_t n = list_next(g, list, ref);
  if (n == 0) return list_push_tail(g, list, r);
  set_prev(g, list, n, r);
  set_next(g, list, r, n);
  set_next(g, list, ref, r);
  set_prev(g, list, r, ref);
  return add_count(g, list, 1);
}
GUEST_ROUTINE(list_insert_after);

/// 0x0021E800 list_remove.
int32_t list_remove(Guest& g, uint32_t list, uint32_t r) {
  uint32_t p = list_prev(g, list, r);
  uint32_t n = list_next(g, list, r);
  if (p != 0) set_next(g, list, p, n);
  if (n != 0) set_prev(g, list, n, p);
  if (g.read(list, L::head) == r) g.write(list, L::head, n);
  if (g.read(list, L::tail) == r) g.write(list, L::tail, p);
  //! faithful: r keeps its own two link words.
  return add_count(g, list, -1);
}
GUEST_ROUTINE(list_remove);

/// 0x0021E898 list_pop_head: the fast pop for draining a list; the caller
/// reads head first, and the list must not be empty.
int32_t list_pop_head(Guest& g, uint32_t list) {
  //! faithful: the new head's PREV still names the popped record and tail is
  //! left alone (it names the last record even after that one is popped);
  //! the owner re-inits the list before using it any other way.
  g.write(list, L::head, list_next(g, list, g.read(list, L::head)));
  return add_count(g, list, -1);
}
GUEST_ROUTINE(list_pop_head);

/// 0x0021E8BC list_pop_tail: the mirror of list_pop_head. No callers.
int32_t list_pop_tail(Guest& g, uint32_t list) {
  //! faithful: the new tail's NEXT and head are left stale, as in list_pop_head.
  g.write(list, L::tail, list_prev(g, list, g.read(list, L::tail)));
  return add_count(g, list, -1);
}
GUEST_ROUTINE(list_pop_tail);

/// 0x0021E8E0 list_move_to_head: returns the (unchanged) count.
int32_t list_move_to_head(Guest& g, uint32_t list, uint32_t r) {
  list_remove(g, list, r);
  return list_push_head(g, list, r);
}
GUEST_ROUTINE(list_move_to_head);

/// 0x0021E9CC list_move_to_tail: returns the (unchanged) count. No callers.
int32_t list_move_to_tail(Guest& g, uint32_t list, uint32_t r) {
  list_remove(g, list, r);
  return list_push_tail(g, list, r);
}
GUEST_ROUTINE(list_move_to_tail);

/// 0x0021EAB8 list_pick_random: a record drawn from the main random state,
/// or 0 for an empty list. No callers.
uint32_t list_pick_random(Guest& g, uint32_t list) {
  int32_t count = g.read(list, L::count);
  if (count == 0) return 0;
  uint32_t i = guest::mod_u32(guest::call_guest<uint32_t>(g, sym::rand_next), static_cast<uint32_t>(count));
  uint32_t r = g.read(list, L::head);
  while (i-- != 0) r = list_next(g, list, r);
  return r;
}
GUEST_ROUTINE(list_pick_random);

/// 0x0021EB3C: walks a list's NEXT links to the end and keeps nothing; the
/// walk has no effect, so this returns at once. No callers.
void func_0021EB3C(Guest&, guest::Unread) {}
GUEST_ROUTINE(func_0021EB3C);

/// 0x0021EB64 list_contains: 1 when r is reached from the head along NEXT
/// links, else 0. No callers.
int32_t list_contains(Guest& g, uint32_t list, uint32_t r) {
  for (uint32_t q = g.read(list, L::head); q != 0; q = list_next(g, list, q))
    if (q == r) return 1;
  return 0;
}
GUEST_ROUTINE(list_contains);

}  // namespace game::kernel
