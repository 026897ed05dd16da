// Intrusive lists: every operation against the walker, the stale links the
// fast pops leave, and records on two lists at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>

#include "game/guest/call.h"
#include "tests/kernel/support/invariants.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/kernel/list.h"
#include "tests/support/guest_test.h"

namespace {

using game::guest::call_guest;
using game::kernel::ListHeader;
using L = ListHeader;
using Records = std::vector<uint32_t>;

// Nothing allocates this memory: the tests simply treat fixed guest addresses as headers and
// records, and a header becomes a list once list_init has run on it.
constexpr uint32_t kList = 0x80100000;
constexpr uint32_t kOther = 0x80100020;
// Byte offsets inside a record, which list_init stores in the header. The two pairs don't overlap,
// so one record can hold links for both lists at the same time.
constexpr uint32_t kPrev = 0x18, kNext = 0x1C;            // links on kList
constexpr uint32_t kOtherPrev = 0x20, kOtherNext = 0x24;  // links on kOther
// Records lie 0x40 bytes apart, so rec(2) is 0x80101080. The highest link word ends at 0x28, which
// leaves the links of neighbouring records clear of each other.
constexpr uint32_t rec(int i) { return 0x80101000 + 0x40 * static_cast<uint32_t>(i); }

// Each test starts with kList freshly made and empty. The helpers run the guest routines and read
// the results back from guest memory, so a test can compare the returned count, the header fields
// and the raw links separately.
class ListTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    call_guest(g, sym::list_init, kList, kPrev, kNext);
  }
  // The record comes first here so that the list can default to kList; the guest routine takes the
  // list first. The result is the count after the push.
  int32_t push_head(uint32_t r, uint32_t list = kList) { return call_guest<int32_t>(g, sym::list_push_head, list, r); }
  int32_t push_tail(uint32_t r, uint32_t list = kList) { return call_guest<int32_t>(g, sym::list_push_tail, list, r); }
  int32_t remove(uint32_t r, uint32_t list = kList) { return call_guest<int32_t>(g, sym::list_remove, list, r); }
  // Appends rec(0) to rec(n-1), so list order equals index order. It doesn't empty the list first:
  // a test that loops over cases has to call list_init before each fill. With n of 0 the list is
  // untouched.
  void fill(int n) {
    for (int i = 0; i < n; i++) push_tail(rec(i));
  }
  Records records() const { return kerneltest::list_records(g, kList); }
  // Reads the raw link at kList's offset, whether or not the record is still on the list. That is
  // how the tests see links left behind by a removal or a pop.
  uint32_t prev(uint32_t r) const { return g.u32(r + kPrev); }
  uint32_t next(uint32_t r) const { return g.u32(r + kNext); }
};

TEST_F(ListTest, InitGivesAnEmptyListWithItsOffsets) {
  // Junk goes in first so that the zeros read back below must have been written by list_init and
  // weren't just untouched memory.
  g.write(kOther, L::head, 0x1234);
  g.write(kOther, L::count, 7);
  call_guest(g, sym::list_init, kOther, kOtherPrev, kOtherNext);
  EXPECT_EQ(g.read(kOther, L::head), 0u);
  EXPECT_EQ(g.read(kOther, L::tail), 0u);
  EXPECT_EQ(g.read(kOther, L::prev_offset), kOtherPrev);
  EXPECT_EQ(g.read(kOther, L::next_offset), kOtherNext);
  EXPECT_EQ(g.read(kOther, L::count), 0);
}

TEST_F(ListTest, PushesSetBothEndsOfAnEmptyListAndReturnTheCount) {
  // The first push onto an empty list has to set head and tail alike. Pushing rec(0) to the head
  // and rec(2) to the tail afterwards gives the order 0, 1, 2.
  EXPECT_EQ(push_head(rec(1)), 1);
  EXPECT_EQ(g.read(kList, L::head), rec(1));
  EXPECT_EQ(g.read(kList, L::tail), rec(1));
  EXPECT_EQ(push_head(rec(0)), 2);
  EXPECT_EQ(push_tail(rec(2)), 3);
  EXPECT_EQ(records(), (Records{rec(0), rec(1), rec(2)}));
  EXPECT_EQ(kerneltest::list_faults(g, kList), "");

  // push_tail needs an empty list of its own to reach the case where it sets both ends, as kList
  // already holds three records.
  call_guest(g, sym::list_init, kOther, kOtherPrev, kOtherNext);
  EXPECT_EQ(push_tail(rec(5), kOther), 1);
  EXPECT_EQ(g.read(kOther, L::head), rec(5));
  EXPECT_EQ(g.read(kOther, L::tail), rec(5));
}

TEST_F(ListTest, RemoveUnlinksAndLeavesTheRecordsOwnLinks) {
  struct Case {
    const char* name;
    int n, victim;
    Records left;
  };
  // One case for each position a record can have: alone, first, in between and last. They differ
  // in whether a neighbour's link or the header's head or tail has to change.
  const Case kCases[] = {
      {"only record", 1, 0, {}},
      {"head", 3, 0, {rec(1), rec(2)}},
      {"middle", 3, 1, {rec(0), rec(2)}},
      {"tail", 3, 2, {rec(0), rec(1)}},
  };
  for (const Case& c : kCases) {
    call_guest(g, sym::list_init, kList, kPrev, kNext);
    fill(c.n);
    uint32_t v = rec(c.victim);
    // Read before the removal, to compare with afterwards. In the middle case rec(1) must still
    // name rec(0) and rec(2), though neither of them names it any more.
    uint32_t old_prev = prev(v), old_next = next(v);
    EXPECT_EQ(remove(v), c.n - 1) << c.name;
    EXPECT_EQ(records(), c.left) << c.name;
    EXPECT_EQ(kerneltest::list_faults(g, kList), "") << c.name;
    EXPECT_EQ(prev(v), old_prev) << c.name;
    EXPECT_EQ(next(v), old_next) << c.name;
    // Taking out the last record with list_remove clears both ends, unlike the pops tested below,
    // which leave one end naming the popped record.
    if (c.left.empty()) {
      EXPECT_EQ(g.read(kList, L::head), 0u) << c.name;
      EXPECT_EQ(g.read(kList, L::tail), 0u) << c.name;
    }
  }
}

TEST_F(ListTest, InsertBeforeAndAfter) {
  struct Case {
    const char* name;
    uint32_t routine;
    int ref;
    Records want;
  };
  // Each case puts rec(9) next to rec(ref) in the list 0, 1, 2. The first and last cases also have
  // to move the header's head or tail.
  const Case kCases[] = {
      {"before the head is a push to the head", sym::list_insert_before, 0, {rec(9), rec(0), rec(1), rec(2)}},
      {"before the middle", sym::list_insert_before, 1, {rec(0), rec(9), rec(1), rec(2)}},
      {"before the tail", sym::list_insert_before, 2, {rec(0), rec(1), rec(9), rec(2)}},
      {"after the head", sym::list_insert_after, 0, {rec(0), rec(9), rec(1), rec(2)}},
      {"after the middle", sym::list_insert_after, 1, {rec(0), rec(1), rec(9), rec(2)}},
      {"after the tail is a push to the tail", sym::list_insert_after, 2, {rec(0), rec(1), rec(2), rec(9)}},
  };
  for (const Case& c : kCases) {
    call_guest(g, sym::list_init, kList, kPrev, kNext);
    fill(3);
    // An insert must overwrite both link words of the new record. If either survived, the list
    // would lead to 0xBAD0 or 0xBAD4 instead of a neighbour.
    g.write_u32(rec(9) + kPrev, 0xBAD0);  // stale links of an earlier list
    g.write_u32(rec(9) + kNext, 0xBAD4);
    // The arguments are the list, the record already on it, then the new one. Three records plus
    // one gives the returned 4.
    EXPECT_EQ(call_guest<int32_t>(g, c.routine, kList, rec(c.ref), rec(9)), 4) << c.name;
    EXPECT_EQ(records(), c.want) << c.name;
    EXPECT_EQ(kerneltest::list_faults(g, kList), "") << c.name;
  }
}

TEST_F(ListTest, MovesKeepTheCount) {
  struct Case {
    const char* name;
    uint32_t routine;
    int r;
    Records want;
  };
  // Two cases move a record to the end where it already is. It must come through with order, links
  // and count intact, even though it is its own destination.
  const Case kCases[] = {
      {"head to head leaves the order", sym::list_move_to_head, 0, {rec(0), rec(1), rec(2)}},
      {"tail to head", sym::list_move_to_head, 2, {rec(2), rec(0), rec(1)}},
      {"middle to head", sym::list_move_to_head, 1, {rec(1), rec(0), rec(2)}},
      {"head to tail", sym::list_move_to_tail, 0, {rec(1), rec(2), rec(0)}},
      {"tail to tail leaves the order", sym::list_move_to_tail, 2, {rec(0), rec(1), rec(2)}},
  };
  for (const Case& c : kCases) {
    call_guest(g, sym::list_init, kList, kPrev, kNext);
    fill(3);
    EXPECT_EQ(call_guest<int32_t>(g, c.routine, kList, rec(c.r)), 3) << c.name;
    EXPECT_EQ(records(), c.want) << c.name;
    EXPECT_EQ(kerneltest::list_faults(g, kList), "") << c.name;
  }
}

TEST_F(ListTest, PopHeadLeavesStaleLinksUntilTheListIsMadeAfresh) {
  fill(3);
  // The pop returns how many records remain, not the record it took. A caller that wants the
  // record has to read head beforehand.
  EXPECT_EQ(call_guest<int32_t>(g, sym::list_pop_head, kList), 2);
  EXPECT_EQ(g.read(kList, L::head), rec(1));
  EXPECT_EQ(prev(rec(1)), rec(0)) << "the new head still names the popped record";
  EXPECT_EQ(g.read(kList, L::tail), rec(2));
  // Going forward the list is sound, but rec(1) is now the head and still has a previous link,
  // which the walker counts as a fault.
  EXPECT_NE(kerneltest::list_faults(g, kList), "");
  EXPECT_EQ(call_guest<int32_t>(g, sym::list_pop_head, kList), 1);
  // The third pop takes rec(2), whose next link is 0, so head becomes 0 while tail isn't written.
  // Emptiness after head pops therefore shows in head or the count, not in tail.
  EXPECT_EQ(call_guest<int32_t>(g, sym::list_pop_head, kList), 0);
  EXPECT_EQ(g.read(kList, L::head), 0u);
  EXPECT_EQ(g.read(kList, L::tail), rec(2)) << "tail still names the last record";
  call_guest(g, sym::list_init, kList, kPrev, kNext);
  EXPECT_EQ(kerneltest::list_faults(g, kList), "");
}

TEST_F(ListTest, PopTailIsTheMirror) {
  fill(2);
  // The new tail comes from the popped record's previous link: rec(1) gives rec(0), and then
  // rec(0) gives 0.
  EXPECT_EQ(call_guest<int32_t>(g, sym::list_pop_tail, kList), 1);
  EXPECT_EQ(g.read(kList, L::tail), rec(0));
  EXPECT_EQ(next(rec(0)), rec(1)) << "the new tail still names the popped record";
  EXPECT_EQ(call_guest<int32_t>(g, sym::list_pop_tail, kList), 0);
  EXPECT_EQ(g.read(kList, L::tail), 0u);
  EXPECT_EQ(g.read(kList, L::head), rec(0)) << "head still names the last record";
}

TEST_F(ListTest, PickRandomStepsRandModuloCountFromTheHead) {
  struct Case {
    const char* name;
    int n;
    uint32_t rand;
    uint32_t want;
  };
  // The index is rand modulo count: 6 % 3 is 0, 7 % 3 is 1, and 0x7FFFFFFD % 3 is 2, the last
  // record. With one record every value gives 0. The empty list must return 0.
  const Case kCases[] = {
      {"one record always", 1, 0x7FFFFFFF, rec(0)}, {"first", 3, 6, rec(0)}, {"second", 3, 7, rec(1)},
      {"last", 3, 0x7FFFFFFF - 2, rec(2)},          {"empty list", 0, 5, 0},
  };
  for (const Case& c : kCases) {
    call_guest(g, sym::list_init, kList, kPrev, kNext);
    fill(c.n);
    int calls = 0;
    // The fake returns the case's number in v0 and counts its calls. An empty list must not draw
    // at all, which also keeps the modulo away from a count of zero.
    fake(sym::rand_next, [&](guest::Guest& gg) {
      calls++;
      gg.set_v0(c.rand);
    });
    EXPECT_EQ(call_guest<uint32_t>(g, sym::list_pick_random, kList), c.want) << c.name;
    EXPECT_EQ(calls, c.n == 0 ? 0 : 1) << c.name;
    // The fake holds references to this pass's locals, so it is taken out before they go out of
    // scope.
    fakes.restore();
  }
}

TEST_F(ListTest, ContainsFollowsNextLinksFromTheHead) {
  fill(3);
  EXPECT_EQ(call_guest<int32_t>(g, sym::list_contains, kList, rec(2)), 1);
  EXPECT_EQ(call_guest<int32_t>(g, sym::list_contains, kList, rec(0)), 1);
  EXPECT_EQ(call_guest<int32_t>(g, sym::list_contains, kList, rec(3)), 0);
  // The removed record keeps its own links, so they can't show whether it is on the list. Only the
  // walk from the head gives the right answer.
  remove(rec(1));
  EXPECT_EQ(call_guest<int32_t>(g, sym::list_contains, kList, rec(1)), 0);
  call_guest(g, sym::func_0021EB3C, guest::unread);  // the walk without a result changes nothing
  EXPECT_EQ(records(), (Records{rec(0), rec(2)}));
}

TEST_F(ListTest, RecordOnTwoListsThroughDifferentLinks) {
  call_guest(g, sym::list_init, kOther, kOtherPrev, kOtherNext);
  fill(3);
  // Pushing 2, 1, 0 to the head leaves kOther in the order 0, 1, 2. The remove and move below go
  // through kList's offsets, so that order has to survive them.
  for (int i : {2, 1, 0}) push_head(rec(i), kOther);
  remove(rec(1));
  call_guest(g, sym::list_move_to_head, kList, rec(2));
  EXPECT_EQ(records(), (Records{rec(2), rec(0)}));
  EXPECT_EQ(kerneltest::list_records(g, kOther), (Records{rec(0), rec(1), rec(2)}));
  EXPECT_EQ(kerneltest::list_faults(g, kList), "");
  EXPECT_EQ(kerneltest::list_faults(g, kOther), "");
}

// The other tests take an empty string from list_faults as proof of a sound list, so the walker
// itself is shown to catch a bad back link and a wrong count.
TEST_F(ListTest, WalkerReportsABrokenLink) {
  fill(3);
  g.write_u32(rec(2) + kPrev, rec(0));  // skips rec(1) going backwards
  EXPECT_NE(kerneltest::list_faults(g, kList), "");
  call_guest(g, sym::list_init, kList, kPrev, kNext);
  fill(2);
  // Two records but a count of 3: the links are intact and only the count disagrees.
  g.write(kList, L::count, 3);
  EXPECT_NE(kerneltest::list_faults(g, kList), "");
}

// Seeded random operations against a host list of the same records.
TEST_F(ListTest, RandomRunMatchesAHostList) {
  // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing step
  // number can be reproduced.
  std::mt19937 rng(77);
  std::list<uint32_t> model;
  constexpr int kRecords = 24;
  auto on = [&](uint32_t r) { return std::find(model.begin(), model.end(), r) != model.end(); };
  // Needs a non-empty model, since it takes a remainder by its size. The branch order below
  // guarantees that.
  auto pick_on = [&] {
    auto it = model.begin();
    std::advance(it, rng() % model.size());
    return it;
  };
  for (int step = 0; step < 3000; step++) {
    uint32_t r = rec(static_cast<int>(rng() % kRecords));
    // One draw serves both cases. For a listed record 0-2 remove, 3-4 move to the head and 5-6
    // move to the tail. For an unlisted one 0 and 1 push, 2-4 insert before and 5-6 insert after;
    // with an empty model every value pushes, odd to the head and even to the tail.
    int op = static_cast<int>(rng() % 7);
    if (on(r)) {
      if (op < 3) {
        remove(r);
        model.remove(r);
      } else if (op < 5) {
        call_guest(g, sym::list_move_to_head, kList, r);
        model.remove(r);
        model.push_front(r);
      } else {
        call_guest(g, sym::list_move_to_tail, kList, r);
        model.remove(r);
        model.push_back(r);
      }
    } else if (op < 2 || model.empty()) {
      if (op % 2) {
        push_head(r);
        model.push_front(r);
      } else {
        push_tail(r);
        model.push_back(r);
      }
    } else {
      auto ref = pick_on();
      if (op < 5) {
        call_guest(g, sym::list_insert_before, kList, *ref, r);
        model.insert(ref, r);
      } else {
        call_guest(g, sym::list_insert_after, kList, *ref, r);
        // std::list inserts in front of the given position, so inserting after ref means passing
        // the next one. When ref is last, that is end() and the record is appended.
        model.insert(std::next(ref), r);
      }
    }
    // Checked after each step and fatal, so the run stops at the first operation that goes wrong
    // rather than at a later effect of it.
    ASSERT_EQ(kerneltest::list_faults(g, kList), "") << "after step " << step;
    ASSERT_EQ(records(), Records(model.begin(), model.end())) << "after step " << step;
  }
}

}  // namespace
