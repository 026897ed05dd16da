// The game heap: placement by the three allocators, the free list's shape
// after each kind of change, and every invariant along a long random run.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/kernel/heap.h"
#include "tests/kernel/support/invariants.h"
#include "tests/support/guest_test.h"

namespace {

using game::guest::call_guest;
using game::kernel::Heap;
using game::kernel::HeapBlock;
using B = HeapBlock;

// Control block of the heap under test. The allocators return 0 on failure, which the tests rely
// on when they compare results.
constexpr uint32_t kHeap = game::kernel::kGameHeap;
constexpr uint32_t kStart = 0x80120000;

// Every test drives the guest routines through the helpers below. A block is a 32-byte header, its
// data, then a possibly empty free tail, and the free list links just the blocks whose tail is not
// empty. Helpers that take a ptr want a data pointer, 32 above the header, while head(), tail()
// and free_list() yield header addresses.
class HeapTest : public tftest::GuestTest {
 protected:
  // The heap's end; the base block is at kStart.
  uint32_t init(uint32_t start = kStart, uint32_t size = 0x10000) {
    call_guest(g, sym::heap_init, kHeap, start, size);
    // The base is rounded up to 16, so 0x80120004 becomes 0x80120010.
    uint32_t base = (start + 15) & ~15u;
    // The bytes skipped for alignment come off the size before it is rounded down. For start
    // 0x80120008 and size 0x10009, 8 bytes are skipped, 0x10001 rounds down to 0x10000, and the
    // end is 0x80130010.
    return base + ((size - (base - start)) & ~15u);
  }
  uint32_t alloc(uint32_t n) { return call_guest<uint32_t>(g, sym::heap_alloc, kHeap, n); }
  uint32_t alloc_top(uint32_t n) { return call_guest<uint32_t>(g, sym::heap_alloc_top, kHeap, n); }
  uint32_t alloc_at(uint32_t addr, uint32_t n) { return call_guest<uint32_t>(g, sym::heap_alloc_at, kHeap, addr, n); }
  uint32_t free(uint32_t ptr) { return call_guest<uint32_t>(g, sym::heap_free, kHeap, ptr); }
  uint32_t head() const { return g.read(kHeap, Heap::free_head); }
  uint32_t tail() const { return g.read(kHeap, Heap::free_tail); }
  uint32_t free_size(uint32_t ptr) const { return g.read(ptr - 32, B::free_size); }
  std::vector<uint32_t> free_list() const {
    std::vector<uint32_t> out;
    // The cap of 1000 entries ends the walk when broken links form a cycle, so the test fails on
    // its comparison instead of hanging.
    for (uint32_t b = head(); b != 0 && out.size() < 1000; b = g.read(b, B::free_next)) out.push_back(b);
    return out;
  }
  // Bytes of [from, to), to see that a failed call changed nothing.
  std::vector<uint8_t> bytes(uint32_t from, uint32_t to) const {
    std::vector<uint8_t> v(to - from);
    g.copy_to_host(v.data(), from, v.size());
    return v;
  }
};

TEST_F(HeapTest, FreshHeapHandsOutItsAlignedStartPlusTwoHeaders) {
  struct Case {
    const char* name;
    uint32_t start;
    uint32_t first;
  };
  // The third case traces as base 0x80120010, plus 32 for the base block's header and 32 for the
  // new block's own, giving 0x80120050.
  const Case kCases[] = {
      {"aligned start", 0x80120000, 0x80120040},
      {"start 4 past alignment", 0x80120004, 0x80120050},
      {"start 15 past alignment", 0x8012000F, 0x80120050},
  };
  for (const Case& c : kCases) {
    uint32_t end = init(c.start, 0x8000);
    uint32_t base = (c.start + 15) & ~15u;
    EXPECT_EQ(head(), base) << c.name;
    // With nothing allocated, all that follows the base block's header is its free tail.
    EXPECT_EQ(g.read(base, B::free_size), end - base - 32) << c.name;
    EXPECT_EQ(alloc(100), c.first) << c.name;
    EXPECT_EQ(kerneltest::heap_faults(g, kHeap, end), "") << c.name;
  }
}

TEST_F(HeapTest, BlockSizeIsHeaderPlusRequestRoundedTo16) {
  init();
  uint32_t a = alloc(0);
  uint32_t b = alloc(1);
  uint32_t c = alloc(16);
  uint32_t d = alloc(17);
  EXPECT_EQ(g.read(a - 32, B::used_size), 32u) << "a 0-byte request's data pointer is its block's end";
  // The 0-byte block is a bare 32-byte header, so b's header starts right at a and b's data 32
  // further on.
  EXPECT_EQ(b - a, 32u);
  EXPECT_EQ(g.read(b - 32, B::used_size), 48u);
  EXPECT_EQ(g.read(c - 32, B::used_size), 48u);
  // 17 bytes round up to 32, and the header makes 64.
  EXPECT_EQ(g.read(d - 32, B::used_size), 64u);
  EXPECT_EQ(head(), d - 32) << "only the highest block keeps a free tail";
  EXPECT_EQ(free_list().size(), 1u);
}

TEST_F(HeapTest, ExactFitLeavesBothBlocksOutOfTheFreeList) {
  // Only entry: the base block's whole tail.
  uint32_t end = init(kStart, 0x1000);
  // The 64 bytes are the two headers, the base block's and the new one's. The request of 4032 is
  // already a multiple of 16, so no tail is left over.
  uint32_t p = alloc(0x1000 - 64);
  ASSERT_EQ(p, kStart + 64);
  EXPECT_EQ(head(), 0u);
  EXPECT_EQ(tail(), 0u);
  // A block without a tail must have both links cleared too, because stale links could lead a
  // later list change astray.
  for (uint32_t blk : {kStart, p - 32}) {
    EXPECT_EQ(g.read(blk, B::free_size), 0u);
    EXPECT_EQ(g.read(blk, B::free_prev), 0u);
    EXPECT_EQ(g.read(blk, B::free_next), 0u);
  }
  EXPECT_EQ(alloc(0), 0u) << "a full heap refuses even a header";
  EXPECT_EQ(kerneltest::heap_faults(g, kHeap, end), "");

  // Middle entry: a hole between two free tails.
  end = init();
  uint32_t a = alloc(100), b = alloc(200), c = alloc(300);
  // 200 rounds to 208, so b's block takes 240 bytes. Freeing it hands exactly these to a, the
  // block below, as its tail.
  uint32_t hole_size = g.read(b - 32, B::used_size);
  free(b);
  ASSERT_EQ(free_list(), (std::vector<uint32_t>{a - 32, c - 32}));
  uint32_t top = c - 32;
  // Taking off the header makes the new block as large as the hole. The search starts at the
  // lowest tail, so a's hole is used before the big one above c.
  uint32_t q = alloc(hole_size - 32);
  EXPECT_EQ(q, b);
  EXPECT_EQ(free_list(), std::vector<uint32_t>{top});
  EXPECT_EQ(g.read(a - 32, B::free_prev), 0u);
  EXPECT_EQ(g.read(a - 32, B::free_next), 0u);
  EXPECT_EQ(kerneltest::heap_faults(g, kHeap, end), "");
}

TEST_F(HeapTest, AllocTopCarvesFromTheTopOfTheHighestTail) {
  uint32_t end = init();
  uint32_t low = alloc(0x100);
  uint32_t free_before = free_size(low);
  uint32_t p = alloc_top(100);
  // 100 rounds to 112, so the block is 144 bytes and ends at the heap's end. Its data starts 32
  // above the block's start.
  EXPECT_EQ(p, end - 144 + 32);
  EXPECT_EQ(free_size(low), free_before - 144) << "the tail shrinks from the top";
  EXPECT_EQ(free_size(p), 0u);
  EXPECT_EQ(g.read(p - 32, B::addr_prev), low - 32);
  EXPECT_EQ(g.read(low - 32, B::addr_next), p - 32);
  uint32_t q = alloc_top(0);
  // q's block is a bare header ending where p's header starts, at p - 32, and a 0-byte block's
  // data pointer equals its end.
  EXPECT_EQ(q, p - 32) << "the next one sits right below";
  EXPECT_EQ(free_list(), std::vector<uint32_t>{low - 32});
  EXPECT_EQ(kerneltest::heap_faults(g, kHeap, end), "");
}

TEST_F(HeapTest, AllocTopTakesTheHighestTailThatFits) {
  uint32_t end = init(kStart, 0x2000);
  uint32_t a = alloc(0x400);
  uint32_t b = alloc(0x100);
  // The base block and a and b take 0x20 + 0x420 + 0x120 = 0x560 bytes. This request of 0x1A40
  // makes a block of 0x1A60, which ends at 0x1FC0 and so leaves 0x40 of the 0x2000.
  alloc(0x2000 - 0x560 - 0x40 - 32);  // leaves a 0x40-byte top tail
  free(b);                            // a's tail: b's 0x120-byte span
  ASSERT_EQ(free_list().size(), 2u);
  // The block needs 0x80 bytes, more than the 0x40 at the top but less than a's 0x120.
  uint32_t p = alloc_top(0x60);
  // From a's header, 0x420 leads to its tail and 0x120 to the tail's end. Then 0x80 steps down to
  // the new block and 32 up to its data.
  EXPECT_EQ(p, a - 32 + 0x420 + 0x120 - 0x80 + 32) << "the top tail is too small, a's tail is used";
  EXPECT_EQ(kerneltest::heap_faults(g, kHeap, end), "");
  EXPECT_EQ(alloc_top(0x1000), 0u);
}

TEST_F(HeapTest, AllocAtPlacesOrRefusesWithoutChanges) {
  uint32_t end = init();
  uint32_t a = alloc(0x100);      // block 0x80120020..0x80120140
  uint32_t b = alloc_top(0x100);  // block end-0x120..end
  uint32_t a_free = free_size(a);

  struct Case {
    const char* name;
    uint32_t addr;
    uint32_t n;
  };
  // The address given is the data's, so the header lies 32 below it and must fit as well. The
  // second case puts the header at 0x80120130, over the last 16 bytes of a's block. The third
  // needs 0x60 bytes where 0x40 remain below b. The fourth would even start its header 16 bytes
  // below the heap.
  const Case kRefused[] = {
      {"inside a used block", a + 0x40, 16},
      {"header over a used block's end", a - 32 + 0x120 + 16, 16},
      {"block would cross into the next block", b - 32 - 0x40 + 32, 0x40},
      {"inside the base block", kStart + 16, 0},
  };
  for (const Case& c : kRefused) {
    // Both the control block and the whole heap are compared, so a header or link written before
    // the refusal would show.
    std::vector<uint8_t> before = bytes(kHeap, kHeap + 16);
    std::vector<uint8_t> heap_before = bytes(kStart, end);
    EXPECT_EQ(alloc_at(c.addr, c.n), 0u) << c.name;
    EXPECT_EQ(bytes(kHeap, kHeap + 16), before) << c.name;
    EXPECT_EQ(bytes(kStart, end), heap_before) << c.name;
  }

  // A place in the middle of a's tail splits it.
  uint32_t want = a + 0x400;
  EXPECT_EQ(alloc_at(want, 0x100), want);
  // The new header is at 0x80120420 and a's tail starts at 0x80120140, which leaves 0x2E0 bytes
  // between them.
  EXPECT_EQ(free_size(a), 0x2E0u) << "a keeps the part below";
  EXPECT_EQ(free_size(want), a_free - 0x2E0 - 0x120) << "the new block keeps the part above";
  EXPECT_EQ(free_list(), (std::vector<uint32_t>{a - 32, want - 32}));
  EXPECT_EQ(kerneltest::heap_faults(g, kHeap, end), "");

  // Right at the start of a tail: the lower block leaves the free list.
  uint32_t next = want - 32 + 0x120 + 32;
  // This header lies directly on the end of want's block, so want's tail shrinks to nothing and
  // the new block takes over the rest of it.
  EXPECT_EQ(alloc_at(next, 0), next);
  EXPECT_EQ(free_list(), (std::vector<uint32_t>{a - 32, next - 32}));
  EXPECT_EQ(g.read(want - 32, B::free_next), 0u);
  // Exactly filling what is left below b.
  uint32_t rest = free_size(next);
  // The header goes at next, the end of the 0-byte block, and together with rest - 32 bytes of
  // data it uses up the tail. Neither block then has a place in the free list.
  EXPECT_EQ(alloc_at(next + 32, rest - 32), next + 32);
  EXPECT_EQ(free_list(), std::vector<uint32_t>{a - 32});
  EXPECT_EQ(kerneltest::heap_faults(g, kHeap, end), "");
}

TEST_F(HeapTest, FreeingTheLastBlockReturnsTheWholeUsableLength) {
  struct Case {
    const char* name;
    uint32_t start;
    uint32_t size;
  };
  const Case kCases[] = {{"aligned", 0x80120000, 0x10000}, {"unaligned start and size", 0x80120008, 0x10009}};
  for (const Case& c : kCases) {
    uint32_t end = init(c.start, c.size);
    uint32_t base = (c.start + 15) & ~15u;
    uint32_t p = alloc(500);
    // The return value is the tail of the block below, less the 32-byte header that a new block in
    // it would need. Here that is end - base - 32, less another 32, or 0xFFC0 for the unaligned
    // case.
    EXPECT_EQ(free(p), end - base - 64) << c.name;
    EXPECT_EQ(free_list(), std::vector<uint32_t>{base}) << c.name;
    EXPECT_EQ(g.read(base, B::addr_next), 0u) << c.name;
  }
}

// Freeing only reroutes the neighbours' links and leaves the freed header as it was. The random
// run below depends on this when it reads addr_prev from a block it has just freed.
TEST_F(HeapTest, FreedHeaderKeepsItsWords) {
  init();
  uint32_t a = alloc(64);
  uint32_t b = alloc(64);
  uint32_t c = alloc(64);
  std::vector<uint8_t> header = bytes(b - 32, b);
  free(b);
  EXPECT_EQ(bytes(b - 32, b), header);
  EXPECT_EQ(g.read(a - 32, B::addr_next), c - 32);
  EXPECT_EQ(g.read(c - 32, B::addr_prev), a - 32);
}

TEST_F(HeapTest, FreedNeighbourEntersTheFreeListBetweenLowerAndHigherTails) {
  uint32_t end = init();
  uint32_t a = alloc(0x40), b = alloc(0x40), c = alloc(0x40), d = alloc(0x40), e = alloc(0x40);
  free(a);  // the base block gets a tail and heads the list
  ASSERT_EQ(free_list(), (std::vector<uint32_t>{kStart, e - 32}));
  // Neither c nor b has a tail: the downward walk from b finds the base block.
  uint32_t r = free(c);
  // b had no tail, so its new one is exactly c's block: 0x60 bytes, of which 0x40 remain after a
  // header.
  EXPECT_EQ(r, free_size(b) - 32);
  EXPECT_EQ(free_size(b), 0x60u);
  EXPECT_EQ(free_list(), (std::vector<uint32_t>{kStart, b - 32, e - 32}));
  // e is listed, so its free_prev (b) places d.
  free(e);
  // e is removed, so its own tail and its block both pass to d, which takes e's place in the list.
  EXPECT_EQ(free_list(), (std::vector<uint32_t>{kStart, b - 32, d - 32}));
  EXPECT_EQ(kerneltest::heap_faults(g, kHeap, end), "");
}

TEST_F(HeapTest, ResetAndStatsCoverTheFreeTails) {
  uint32_t end = init();
  uint32_t a = alloc(0x100);
  uint32_t b = alloc(0x100);
  // This block reaches the heap's end and has no tail, so only the base block (0x120 bytes, from
  // a) and b (0xFB80) stay in the list.
  alloc_top(0x200);
  free(a);
  constexpr uint32_t kTotal = 0x80100000, kLargest = 0x80100004;
  // The old value makes the check fail if the routine adds to the word instead of setting it.
  g.write_u32(kTotal, 0xDEAD);
  call_guest(g, sym::heap_stats, kHeap, kTotal, kLargest);
  uint32_t base_tail = g.read(kStart, B::free_size);
  uint32_t mid_tail = free_size(b);
  ASSERT_EQ(free_list(), (std::vector<uint32_t>{kStart, b - 32}));
  EXPECT_EQ(g.u32(kTotal), base_tail + mid_tail);
  EXPECT_EQ(g.u32(kLargest), std::max(base_tail, mid_tail));

  call_guest(g, sym::heap_reset, kHeap);
  EXPECT_EQ(free_list(), std::vector<uint32_t>{kStart});
  EXPECT_EQ(g.read(kStart, B::free_size), end - kStart - 32);
  EXPECT_EQ(kerneltest::heap_faults(g, kHeap, end), "");
}

TEST_F(HeapTest, HeapWithoutRoomForItsBaseBlockIsFatal) {
  // Aligning the start costs 12 of the 40 bytes, and the other 28 round down to 16, less than one
  // header. The death test runs init in a child process, so the exit does not end the test
  // program.
  EXPECT_EXIT(init(0x80120004, 40), testing::ExitedWithCode(1), "The heap at 0x800DEEF8 is too small");
}

// A seeded random run of all four calls against a host model of the live
// blocks; the data of every live block carries a pattern that must survive.
TEST_F(HeapTest, RandomRunKeepsEveryInvariant) {
  constexpr uint32_t kSize = 0x20000;
  uint32_t end = init(kStart + 8, kSize);
  // The fixed seed makes a failure repeatable. The distribution and the shuffle may still differ
  // between standard libraries, so step numbers compare only within one.
  std::mt19937 rng(20240611);
  std::map<uint32_t, uint32_t> live;  // data pointer -> request size
  // Neighbouring 16-byte places get different bytes because 37 is odd, and a value recurs only
  // every 4096 bytes. For 0x80120050 the low byte works out as 5 * 37 + 1 = 186.
  auto pattern = [](uint32_t ptr) { return static_cast<uint8_t>((ptr >> 4) * 37 + 1); };
  auto fill = [&](uint32_t ptr, uint32_t n) { g.fill(ptr, pattern(ptr), n); };
  auto intact = [&](uint32_t ptr, uint32_t n) {
    for (uint32_t i = 0; i < n; i++)
      if (g.u8(ptr + i) != pattern(ptr)) return false;
    return true;
  };
  // The free tails as [start, end) ranges, from the address chain.
  auto tails = [&] {
    // The expected results come from the address chain and not from the free list, so a damaged
    // list cannot spoil the prediction along with the result.
    std::vector<std::pair<uint32_t, uint32_t>> t;
    for (uint32_t b = g.read(kHeap, Heap::first_block); b != 0; b = g.read(b, B::addr_next)) {
      uint32_t s = b + g.read(b, B::used_size);
      if (g.read(b, B::free_size) != 0) t.emplace_back(s, s + g.read(b, B::free_size));
    }
    return t;
  };
  std::uniform_int_distribution<uint32_t> size_dist(0, 3000);
  for (int step = 0; step < 4000; step++) {
    uint32_t op = rng() % 8;
    uint32_t n = size_dist(rng);
    uint32_t bsize = game::kernel::heap_block_size(n);
    // The tails are taken before the call, since the prediction must use the heap as the call
    // finds it.
    auto t = tails();
    // Of the eight values, 0 to 2 allocate low, 3 allocates at the top, 4 at a fixed address, and
    // 5 to 7 free. A failed allocation is predicted as 0 and not entered in the model.
    if (op < 3) {
      uint32_t want = 0;
      // The address chain rises, so the first tail that is large enough is also the lowest.
      for (auto& r : t)
        if (r.second - r.first >= bsize) {
          want = r.first + 32;
          break;
        }
      uint32_t p = alloc(n);
      ASSERT_EQ(p, want) << "lowest fit, step " << step;
      if (p) live[p] = n, fill(p, n);
    } else if (op < 4) {
      uint32_t want = 0;
      for (auto it = t.rbegin(); it != t.rend(); ++it)
        if (it->second - it->first >= bsize) {
          // The block sits flush with the tail's end, and its data begins after the header.
          want = it->second - bsize + 32;
          break;
        }
      uint32_t p = alloc_top(n);
      ASSERT_EQ(p, want) << "highest fit, step " << step;
      if (p) live[p] = n, fill(p, n);
    } else if (op < 5) {
      // Mostly inside a free tail, sometimes anywhere in the heap.
      uint32_t addr;
      if (!t.empty() && rng() % 4 != 0) {
        auto& r = t[rng() % t.size()];
        // The + 1 also allows the header to land exactly on the tail's end, where nothing fits.
        addr = r.first + 32 + 16 * (rng() % ((r.second - r.first) / 16 + 1));
      } else {
        addr = kStart + 16 * (rng() % (kSize / 16));
      }
      bool fits = false;
      // The whole block, header included, must lie within one tail. A block ending exactly at the
      // tail's end still fits.
      for (auto& r : t) fits |= addr - 32 >= r.first && addr - 32 + bsize <= r.second;
      uint32_t p = alloc_at(addr, n);
      ASSERT_EQ(p, fits ? addr : 0u) << "fixed place, step " << step;
      if (p) live[p] = n, fill(p, n);
    } else if (!live.empty()) {
      auto it = live.begin();
      std::advance(it, rng() % live.size());
      ASSERT_TRUE(intact(it->first, it->second)) << "data of a live block was overwritten, step " << step;
      uint32_t result = free(it->first);
      // Read from the header of the freed block, which free leaves intact. The block below is the
      // one that received the space.
      uint32_t below = g.read(it->first - 32, B::addr_prev);
      ASSERT_EQ(result, g.read(below, B::free_size) - 32) << "step " << step;
      // Erased last, because the lines above still use the iterator.
      live.erase(it);
    }
    std::string faults = kerneltest::heap_faults(g, kHeap, end);
    ASSERT_EQ(faults, "") << "after step " << step;
  }
  ASSERT_GT(live.size(), 10u) << "the run should keep the heap busy";
  std::vector<uint32_t> order;
  for (auto& [p, n] : live) order.push_back(p);
  // A random order makes the frees meet neighbours with and without tails.
  std::shuffle(order.begin(), order.end(), rng);
  for (uint32_t p : order) {
    ASSERT_TRUE(intact(p, live[p]));
    free(p);
    ASSERT_EQ(kerneltest::heap_faults(g, kHeap, end), "");
  }
  // The start was kStart + 8, which rounds up to kStart + 16.
  uint32_t base = kStart + 16;
  EXPECT_EQ(free_list(), std::vector<uint32_t>{base});
  EXPECT_EQ(g.read(base, B::addr_next), 0u);
  // Once every block is freed, all the space must be back in the base block's single tail, 0x1FFD0
  // bytes here.
  EXPECT_EQ(g.read(base, B::free_size), end - base - 32);
}

}  // namespace
