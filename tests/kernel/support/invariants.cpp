/*
 * Checks the links of guest lists and heaps and describes each fault as a line of text, so that a
 * test can expect an empty string and print what went wrong otherwise. list_records supplies the
 * forward walk that list_faults compares with its own backward walk. heap_faults follows the
 * address chain first, collects the blocks with a free tail, and then holds the free list against
 * that collection. The walks only read guest memory and are bounded, so damaged links cannot trap
 * them in a cycle.
 */
#include "tests/kernel/support/invariants.h"

#include <set>
#include <sstream>

#include "game/kernel/heap.h"
#include "game/kernel/list.h"

namespace kerneltest {

using game::kernel::HeapBlock;
using game::kernel::ListHeader;

namespace {

// Gives lower-case digits with a 0x prefix, unlike the service fixture's function of the same
// name, which returns bare upper-case digits. The unnamed namespace keeps the two from clashing at
// link time.
std::string hex(uint32_t v) {
  std::ostringstream s;
  s << "0x" << std::hex << v;
  return s.str();
}

}  // namespace

std::vector<uint32_t> list_records(const guest::Guest& g, uint32_t list) {
  std::vector<uint32_t> out;
  int32_t count = g.read(list, ListHeader::count);
  // One step more than the count lets an overlong or cyclic list show itself: with a count of 3, a
  // cycle yields 4 records. A negative count still yields the head, if there is one.
  size_t limit = count < 0 ? 1 : static_cast<size_t>(count) + 1;
  for (uint32_t r = g.read(list, ListHeader::head); r != 0 && out.size() < limit;
       r = game::kernel::list_next(g, list, r))
    out.push_back(r);
  return out;
}

std::string list_faults(const guest::Guest& g, uint32_t list) {
  std::ostringstream f;
  int32_t count = g.read(list, ListHeader::count);
  uint32_t head = g.read(list, ListHeader::head);
  uint32_t tail = g.read(list, ListHeader::tail);
  // Returns before the cast below, which would turn a negative count into an enormous limit.
  if (count < 0) return "The count is negative (" + std::to_string(count) + ").\n";
  size_t limit = static_cast<size_t>(count) + 1;

  std::vector<uint32_t> forward = list_records(g, list);
  std::vector<uint32_t> backward;
  for (uint32_t r = tail; r != 0 && backward.size() < limit; r = game::kernel::list_prev(g, list, r))
    backward.push_back(r);

  if (forward.size() != static_cast<size_t>(count))
    f << "Walking from the head meets " << forward.size() << " records, the count is " << count << ".\n";
  if (backward.size() != static_cast<size_t>(count))
    f << "Walking from the tail meets " << backward.size() << " records, the count is " << count << ".\n";
  if (count == 0 && (head != 0 || tail != 0))
    f << "An empty list names head " << hex(head) << " and tail " << hex(tail) << ".\n";
  if (head != 0 && game::kernel::list_prev(g, list, head) != 0) f << "The head's PREV is not 0.\n";
  if (tail != 0 && game::kernel::list_next(g, list, tail) != 0) f << "The tail's NEXT is not 0.\n";
  if (!forward.empty() && forward.back() != tail)
    f << "The walk from the head ends at " << hex(forward.back()) << ", not at the tail.\n";
  for (size_t i = 1; i < forward.size(); i++)
    if (game::kernel::list_prev(g, list, forward[i]) != forward[i - 1])
      f << "The PREV of " << hex(forward[i]) << " does not name " << hex(forward[i - 1]) << ".\n";
  std::vector<uint32_t> reversed(backward.rbegin(), backward.rend());
  // Compared only when nothing else was found, because an earlier fault usually makes the walks
  // differ and would be reported twice.
  if (f.str().empty() && reversed != forward) f << "The two walks meet different records.\n";
  if (std::set<uint32_t>(forward.begin(), forward.end()).size() != forward.size())
    f << "A record is on the list twice.\n";
  return f.str();
}

std::string heap_faults(const guest::Guest& g, uint32_t heap, uint32_t end) {
  using B = HeapBlock;
  std::ostringstream f;
  uint32_t base = g.read(heap, game::kernel::Heap::first_block);
  std::vector<uint32_t> with_tail;
  uint32_t prev = 0;
  size_t steps = 0;
  for (uint32_t b = base; b != 0; b = g.read(b, B::addr_next)) {
    // A block takes at least B::size bytes, so the range cannot hold more than this many. With
    // 32-byte headers, a range of 0x100 bytes has room for 8 blocks, and the tenth step reports a
    // cycle.
    if (++steps > (end - base) / B::size + 1) {
      f << "The address chain does not end.\n";
      break;
    }
    uint32_t used = g.read(b, B::used_size), free = g.read(b, B::free_size);
    uint32_t next = g.read(b, B::addr_next);
    if (b % 16 != 0) f << "Block " << hex(b) << " is not 16-byte aligned.\n";
    if (used < B::size || used % 16 != 0) f << "Block " << hex(b) << " has used size " << hex(used) << ".\n";
    if (free % 16 != 0) f << "Block " << hex(b) << " has free size " << hex(free) << ".\n";
    if (g.read(b, B::addr_prev) != prev)
      f << "Block " << hex(b) << " names " << hex(g.read(b, B::addr_prev)) << " below it, not " << hex(prev) << ".\n";
    // A block's used part is followed directly by its free tail: at 0x80300000 with 0x40 used and
    // 0x20 free it reaches 0x80300060, where the next block must start.
    uint32_t reach = b + used + free;
    if (next != 0 && next != reach)
      f << "Block " << hex(b) << " reaches " << hex(reach) << " but the next block is " << hex(next) << ".\n";
    if (next == 0 && reach != end)
      f << "The highest block " << hex(b) << " reaches " << hex(reach) << ", not the heap end " << hex(end) << ".\n";
    if (free != 0) {
      // Collected in address order, so the single comparison with the free list at the end checks
      // both membership and ascending order.
      with_tail.push_back(b);
    } else if (g.read(b, B::free_prev) != 0 || g.read(b, B::free_next) != 0) {
      f << "Block " << hex(b) << " has no free tail but free links " << hex(g.read(b, B::free_prev)) << "/"
        << hex(g.read(b, B::free_next)) << ".\n";
    }
    prev = b;
  }
  if (g.read(base, B::used_size) != B::size) f << "The base block's used size is not 32.\n";

  std::vector<uint32_t> listed;
  uint32_t lprev = 0;
  // May take one block more than expected, so a cycle or a surplus entry ends the walk and still
  // makes the two vectors differ.
  for (uint32_t b = g.read(heap, game::kernel::Heap::free_head); b != 0 && listed.size() <= with_tail.size();
       b = g.read(b, B::free_next)) {
    if (g.read(b, B::free_prev) != lprev)
      f << "Free block " << hex(b) << " names " << hex(g.read(b, B::free_prev)) << " before it, not " << hex(lprev)
        << ".\n";
    listed.push_back(b);
    lprev = b;
  }
  if (g.read(heap, game::kernel::Heap::free_tail) != lprev)
    f << "The free tail is " << hex(g.read(heap, game::kernel::Heap::free_tail)) << ", the list ends at " << hex(lprev)
      << ".\n";
  if (listed != with_tail)
    f << "The free list holds " << listed.size() << " blocks, " << with_tail.size()
      << " blocks have a free tail (or the order differs).\n";
  return f.str();
}

}  // namespace kerneltest
