// The key index: sizing, home and overflow placement, compact removal, and a
// long random run against a host map with the table's invariants checked.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>

#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/kernel/heap.h"
#include "game/kernel/key_index.h"
#include "tests/support/guest_test.h"

namespace {

using game::guest::call_guest;
using game::kernel::KeyIndexSize;
using game::kernel::KeyIndexTable;
using game::kernel::KeySlot;
using S = KeySlot;

// The table has twice as many slots as its capacity: even slots are homes and odd ones take the
// overflow. A slot whose value is 0 counts as empty, so the tests must store nonzero values. The
// find helper runs the host function, while insert and remove go through the guest routines.
class KeyIndexTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // The table is allocated from the game heap, so the heap must exist before init.
    call_guest(g, sym::heap_init, game::kernel::kGameHeap, game::kernel::kGameHeapStart, 0x100000);
  }
  void init(uint32_t n) { call_guest(g, sym::key_index_init, n); }
  void insert(uint32_t key, uint32_t value) { call_guest(g, sym::key_index_insert, key, value); }
  void remove(uint32_t key) { call_guest(g, sym::key_index_remove, key); }
  uint32_t find(uint32_t key) const { return game::kernel::key_index_find(g, key); }
  uint32_t slots() const { return g.read(KeyIndexSize::base, KeyIndexSize::key_slot_count); }
  uint32_t slot(uint32_t i) const { return g.read(KeyIndexTable::base, KeyIndexTable::key_table) + i * S::size; }
  uint32_t home_of(uint32_t key) const {
    // The home mask has bit 0 clear, which makes every home an even slot.
    return game::kernel::key_hash(key) & g.read(KeyIndexTable::base, KeyIndexTable::home_mask);
  }
  // The slot number holding key, or -1.
  int where(uint32_t key) const {
    // Scans all slots and ignores the chains, so it finds a key even where find cannot reach it.
    for (uint32_t i = 0; i < slots(); i++)
      if (g.read(slot(i), S::value) != 0 && g.read(slot(i), S::key) == key) return static_cast<int>(i);
    return -1;
  }
  int used() const {
    int n = 0;
    for (uint32_t i = 0; i < slots(); i++) n += g.read(slot(i), S::value) != 0;
    return n;
  }
  // count distinct keys from `from` on (step 16) whose home is `home`.
  std::vector<uint32_t> keys_with_home(uint32_t home, int count, uint32_t from = 0x100000) const {
    std::vector<uint32_t> out;
    // Searches until enough keys are found, so home must be an even slot number within the table.
    // With any other number the loop would not end.
    for (uint32_t k = from; out.size() < static_cast<size_t>(count); k += 16)
      if (home_of(k) == home) out.push_back(k);
    return out;
  }
  std::vector<uint8_t> table_bytes() const {
    std::vector<uint8_t> v(slots() * S::size);
    g.copy_to_host(v.data(), slot(0), v.size());
    return v;
  }

  // Faults of the table, one sentence each: slots keep their numbers, every
  // stored key is reached exactly once along the chain from its home, chains
  // continue only through odd slots, and empty slots are clear.
  std::string faults() const {
    std::ostringstream f;
    uint32_t n = slots();
    std::set<uint32_t> reached;
    for (uint32_t i = 0; i < n; i++) {
      uint32_t s = slot(i);
      if (g.read(s, S::index) != i) f << "Slot " << i << " has index " << g.read(s, S::index) << ".\n";
      if (g.read(s, S::value) == 0) {
        if (g.read(s, S::key) != 0 || g.read(s, S::next) != 0) f << "Empty slot " << i << " is not clear.\n";
        continue;
      }
      // Chains begin at even slots only. An odd slot in use must be met along one of them, which
      // the last loop checks.
      if (i % 2 != 0) continue;
      uint32_t steps = 0;
      // The step limit ends the walk on a cyclic chain, which is then reported as slots reached
      // twice.
      for (uint32_t c = s; c != 0 && steps <= n; c = g.read(c, S::next), steps++) {
        uint32_t ci = (c - slot(0)) / S::size;
        if (g.read(c, S::value) == 0) f << "Chain of " << i << " runs into empty slot " << ci << ".\n";
        if (home_of(g.read(c, S::key)) != i) f << "Key in slot " << ci << " does not have home " << i << ".\n";
        if (c != s && ci % 2 == 0) f << "Chain of " << i << " continues through even slot " << ci << ".\n";
        if (!reached.insert(ci).second) f << "Slot " << ci << " is reached twice.\n";
      }
    }
    for (uint32_t i = 0; i < n; i++)
      if (g.read(slot(i), S::value) != 0 && !reached.count(i)) f << "Slot " << i << " is not reached from a home.\n";
    return f.str();
  }
};

TEST_F(KeyIndexTest, InitRoundsTheCapacityUpToAPowerOfTwo) {
  struct Case {
    const char* name;
    uint32_t n, capacity;
  };
  // For 800 the capacity is 1024, so there are 2048 slots, a home mask of 2046 and a slot mask of
  // 2047. Zero gives 2, more than the 1 that a single handle gets.
  const Case kCases[] = {
      {"800 handles", 800, 1024},
      {"exact power", 1024, 1024},
      {"one past", 1025, 2048},
      {"1600 handles", 1600, 2048},
      {"one", 1, 1},
      {"zero", 0, 2},
  };
  for (const Case& c : kCases) {
    init(c.n);
    EXPECT_EQ(g.read(KeyIndexSize::base, KeyIndexSize::key_capacity), c.capacity) << c.name;
    EXPECT_EQ(slots(), 2 * c.capacity) << c.name;
    EXPECT_EQ(g.read(KeyIndexTable::base, KeyIndexTable::home_mask), 2 * c.capacity - 2) << c.name;
    EXPECT_EQ(g.read(KeyIndexTable::base, KeyIndexTable::slot_mask), 2 * c.capacity - 1) << c.name;
    EXPECT_EQ(call_guest<uint32_t>(g, sym::key_index_pow2, c.n), c.capacity) << c.name;
  }
}

TEST_F(KeyIndexTest, InitTakesAClearedNumberedTableFromTheGameHeap) {
  // Filling the memory shows whether init clears its table itself. It also destroys the heap
  // headers made in SetUp, so the heap must be set up again before init.
  g.fill(game::kernel::kGameHeapStart, 0xAB, 0x10000);  // old heap contents
  call_guest(g, sym::heap_init, game::kernel::kGameHeap, game::kernel::kGameHeapStart, 0x100000);
  init(800);
  // The table is the heap's first allocation, so its data follows two 32-byte headers.
  EXPECT_EQ(g.read(KeyIndexTable::base, KeyIndexTable::key_table), game::kernel::kGameHeapStart + 64);
  EXPECT_EQ(g.read(game::kernel::kGameHeapStart + 32, game::kernel::HeapBlock::used_size), 2048u * 16 + 32);
  EXPECT_EQ(faults(), "");
  EXPECT_EQ(used(), 0);
}

TEST_F(KeyIndexTest, HomeSlotFollowsTheHash) {
  init(800);
  struct Case {
    uint32_t key;
    int home;
  };
  // The three homes differ, so each key goes into an empty home and no overflow shifts the result.
  for (const Case& c : {Case{0x00100000, 8}, Case{0x009C8EFC, 1782}, Case{0x12345678, 1804}}) {
    insert(c.key, 1);
    EXPECT_EQ(where(c.key), c.home) << std::hex << c.key;
  }
}

TEST_F(KeyIndexTest, SecondKeyOfAHomeGoesRightAfterItAndMovesHomeOnRemoval) {
  init(800);
  std::vector<uint32_t> k = keys_with_home(100, 2);
  insert(k[0], 0x801A0000);
  insert(k[1], 0x801A0040);
  EXPECT_EQ(where(k[0]), 100);
  EXPECT_EQ(where(k[1]), 101);
  // The link holds the next slot's guest address, not its number.
  EXPECT_EQ(g.read(slot(100), S::next), slot(101));
  EXPECT_EQ(find(k[1]), 0x801A0040u);

  // The overflow entry moves into the home slot, since a chain has to start there. Key and value
  // move while each slot keeps its own index.
  remove(k[0]);
  EXPECT_EQ(where(k[1]), 100);
  EXPECT_EQ(g.read(slot(100), S::value), 0x801A0040u);
  EXPECT_EQ(g.read(slot(100), S::next), 0u);
  EXPECT_EQ(g.read(slot(100), S::index), 100u);
  EXPECT_EQ(g.read(slot(101), S::key), 0u);
  EXPECT_EQ(g.read(slot(101), S::value), 0u);
  EXPECT_EQ(find(k[0]), 0u);
  EXPECT_EQ(faults(), "");
}

TEST_F(KeyIndexTest, RemovalKeepsChainsCompact) {
  struct Case {
    const char* name;
    int victim;
    int left[2];       // the two keys that stay
    int left_slot[2];  // and their slots
  };
  // The chain runs 200, 201, 203. Without its first key, the key in 201 moves to 200 and the one
  // in 203 stays. Without the middle key, the one in 203 moves to 201. Removing the last key moves
  // nothing.
  const Case kCases[] = {
      {"home of three takes its successor's slot", 0, {1, 2}, {200, 203}},
      {"middle of three takes its successor's slot", 1, {0, 2}, {200, 201}},
      {"end of three cuts the chain", 2, {0, 1}, {200, 201}},
  };
  for (const Case& c : kCases) {
    init(800);
    std::vector<uint32_t> k = keys_with_home(200, 3);
    for (int i = 0; i < 3; i++) insert(k[i], 0x100 + static_cast<uint32_t>(i));
    // For the third key the probe starts at 201, finds it taken and steps by two.
    ASSERT_EQ(where(k[2]), 203) << "201 and 203: the probe stays odd";
    remove(k[c.victim]);
    EXPECT_EQ(used(), 2) << c.name;
    for (int i = 0; i < 2; i++) {
      EXPECT_EQ(where(k[c.left[i]]), c.left_slot[i]) << c.name;
      EXPECT_EQ(find(k[c.left[i]]), 0x100u + static_cast<uint32_t>(c.left[i])) << c.name;
    }
    EXPECT_EQ(find(k[c.victim]), 0u) << c.name;
    EXPECT_EQ(faults(), "") << c.name;
  }
}

TEST_F(KeyIndexTest, ReinsertReplacesTheValue) {
  init(800);
  std::vector<uint32_t> k = keys_with_home(300, 2);
  insert(k[0], 1);
  insert(k[1], 2);
  // Updates a key in the overflow half, then the next line one in its home. Neither may use up
  // another slot.
  insert(k[1], 3);
  insert(k[0], 4);
  EXPECT_EQ(used(), 2);
  EXPECT_EQ(find(k[0]), 4u);
  EXPECT_EQ(find(k[1]), 3u);
  EXPECT_EQ(where(k[1]), 301);
}

TEST_F(KeyIndexTest, RemovingAnUnknownKeyChangesNothing) {
  init(800);
  std::vector<uint32_t> k = keys_with_home(400, 3);
  insert(k[0], 1);
  insert(k[1], 2);
  std::vector<uint8_t> before = table_bytes();
  // The chain from home 400 is walked to its end without a match, while in the next call there is
  // no chain at all.
  remove(k[2]);                       // same home, not stored
  remove(keys_with_home(402, 1)[0]);  // empty home
  EXPECT_EQ(table_bytes(), before);
}

TEST_F(KeyIndexTest, OverflowProbeStaysOddAndWraps) {
  init(4);  // 8 slots, homes 0 2 4 6, overflow 1 3 5 7
  std::vector<uint32_t> top = keys_with_home(6, 3);
  for (uint32_t key : top) insert(key, key);
  EXPECT_EQ(where(top[0]), 6);
  EXPECT_EQ(where(top[1]), 7);
  // From 7 the next odd number is 9, and masking with 7 gives 1.
  EXPECT_EQ(where(top[2]), 1) << "from 7 the probe wraps to 1";
  std::vector<uint32_t> low = keys_with_home(0, 2);
  insert(low[0], 9);
  insert(low[1], 9);
  EXPECT_EQ(where(low[0]), 0);
  // Slot 1 belongs to the chain of home 6, so this chain links from 0 straight to 3. Chains may
  // share the odd half but not a slot.
  EXPECT_EQ(where(low[1]), 3) << "1 is taken by the other chain";
  EXPECT_EQ(faults(), "");
}

TEST_F(KeyIndexTest, FullOverflowHalfIsFatal) {
  // The home mask is 0 here, so every key has home 0. The first key takes slot 0, the second slot
  // 1, and the third finds no place.
  init(1);  // one home slot, one overflow slot
  insert(0x10, 1);
  insert(0x20, 2);
  EXPECT_EXIT(insert(0x30, 3), testing::ExitedWithCode(1),
              "The key index is full: no overflow slot is left for key 0x00000030\\.");
}

TEST_F(KeyIndexTest, ClearedWordRoutineReturnsAndClearsItsWord) {
  g.write_u32(0x800ACC10, 0x5EED);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::func_0021E52C), 0x5EEDu);
  EXPECT_EQ(g.u32(0x800ACC10), 0u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::func_0021E52C), 0u);
}

// Thousands of handles' worth of inserts, updates and removals, as the
// resource cache makes them, against a host map.
TEST_F(KeyIndexTest, RandomRunMatchesAHostMap) {
  // This gives 2048 homes and as many overflow slots. The model stays at 1500 keys or fewer, so
  // the overflow half cannot fill up and end the run.
  init(1600);
  std::mt19937 rng(4242);
  std::map<uint32_t, uint32_t> model;
  std::vector<uint32_t> pool;  // ROM addresses the run draws from
  // Addresses may repeat in the pool, which does no harm because the map and the table both treat
  // them as one key.
  for (int i = 0; i < 2400; i++) pool.push_back(0x1000 + 4 * (rng() % 0x3FFC00));
  for (int step = 0; step < 8000; step++) {
    uint32_t key = pool[rng() % pool.size()];
    // Two draws in three insert while there is room; at 1500 keys only removals happen. Keys are
    // drawn whether stored or not, so the run also covers updates and removals of unknown keys.
    if (model.size() < 1500 && rng() % 3 != 0) {
      uint32_t value = 0x80200000 + 0x40 * (rng() % 1600);
      insert(key, value);
      model[key] = value;
    } else {
      remove(key);
      model.erase(key);
    }
    // Taken after the change, because erasing could have invalidated an earlier iterator.
    auto it = model.begin();
    if (!model.empty()) {
      std::advance(it, rng() % model.size());
      ASSERT_EQ(find(it->first), it->second) << "step " << step;
    }
    // The full check visits every slot and chain, so it runs only every 200 steps. A single lookup
    // is still compared at each step.
    if (step % 200 == 0) {
      ASSERT_EQ(faults(), "") << "after step " << step;
      ASSERT_EQ(used(), static_cast<int>(model.size())) << "after step " << step;
    }
  }
  for (auto& [key, value] : model) ASSERT_EQ(find(key), value);
  ASSERT_EQ(faults(), "");
}

}  // namespace
