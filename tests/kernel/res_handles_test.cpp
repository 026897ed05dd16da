// Memory handles on the runtime stand-in: the pool, the three handle states
// (free, held, cached) and their transitions, purge order, frame parity and
// compaction.
#include <gtest/gtest.h>

#include "game/kernel/heap.h"
#include "tests/kernel/support/invariants.h"
#include "game/kernel/key_index.h"
#include "tests/kernel/support/resource_fixture.h"
#include "game/kernel/sym.h"
#include "game/render/sym.h"

namespace {

using game::guest::call_guest;
using guest::Guest;
using game::kernel::MemHandle;
using game::kernel::ResState;
using kerneltest::ResourceTest;
namespace res = game::kernel::res;
using namespace game::kernel;  // the MH_ flags

bool contains(const std::vector<uint32_t>& v, uint32_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// The parity goes in the second argument position; guest::unread holds the first one open. Parity
// 0 marks touched handles MH_DRAWN_EVEN, parity 1 marks them MH_DRAWN_ODD.
void frame_begin(Guest& tg, uint32_t parity) { call_guest(tg, sym::res_frame_begin, guest::unread, parity); }
uint32_t frame_end(Guest& tg) { return call_guest<uint32_t>(tg, sym::res_frame_end); }
void touch(Guest& tg, uint32_t h) { call_guest(tg, sym::res_touch, guest::unread, h); }

// Pairs a memory size with the pool sizes init must derive from it. Both cases keep the same
// ratio: 0x400000 gives 800 handles and a key capacity of 1024, and twice the memory gives twice
// of each.
struct PoolCase {
  const char* name;
  uint32_t memory_size;
  uint32_t handles;
  uint32_t key_capacity;
};

class ResourcePoolTest : public ResourceTest, public ::testing::WithParamInterface<PoolCase> {
 protected:
  // The fixture takes its memory size from this override, so each case starts with a pool sized
  // for its own parameter.
  uint32_t memory_size() const override { return GetParam().memory_size; }
};

TEST_P(ResourcePoolTest, InitSizesThePoolAndTheLastArrayHandleGoesOutFirst) {
  const PoolCase& c = GetParam();
  EXPECT_EQ(handle_count(), c.handles);
  EXPECT_EQ(free_handles(), c.handles);
  EXPECT_EQ(free_requests(), c.handles);
  EXPECT_EQ(g.read(game::kernel::KeyIndexSize::base, game::kernel::KeyIndexSize::key_capacity), c.key_capacity);
  // The arrays come from the heap in order: handles, free stack, requests.
  uint32_t first = ResourceTest::kResHeapStart + 64;
  EXPECT_EQ(res::state(g, ResState::handles), first);
  // A handle record takes 40 bytes and a free stack entry 4, and each array is rounded up to a
  // heap block. With 800 handles the handle array asks for 32000 bytes and the stack for 3200.
  EXPECT_EQ(res::state(g, ResState::free_stack), first + game::kernel::heap_block_size(c.handles * 40));
  EXPECT_EQ(res::state(g, ResState::requests),
            first + game::kernel::heap_block_size(c.handles * 40) + game::kernel::heap_block_size(c.handles * 4));
  EXPECT_EQ(res::state(g, ResState::frame_valid[0]), 1u);
  EXPECT_EQ(res::state(g, ResState::frame_valid[1]), 1u);
  EXPECT_EQ(res::state(g, ResState::open_parity), -1);
  EXPECT_EQ(g.u32(res::kLoaderThread + guest::os::ThreadRecord::id.off), 5u);
  EXPECT_EQ(g.s32(res::kLoaderThread + guest::os::ThreadRecord::priority.off), ResourceTest::kLoaderPriority);

  // Every handle held: the next allocation finds nothing to purge.
  std::vector<uint32_t> held;
  // Starts non-zero so that the 0 expected below must have come from the failed allocation.
  uint32_t extra = 1;
  on_main([&](Guest& tg) {
    for (uint32_t i = 0; i < c.handles; i++) held.push_back(alloc(tg, 16));
    extra = alloc(tg, 16);
  });
  ASSERT_EQ(held.size(), c.handles);
  // The free stack hands out the array from its end: with 800 handles the first allocation gets
  // handle 799 and the last gets handle 0.
  EXPECT_EQ(held.front(), handle(c.handles - 1));
  EXPECT_EQ(held.back(), handle(0));
  EXPECT_EQ(extra, 0u);
  // One released and old: the next allocation purges it and takes its handle.
  on_main([&](Guest& tg) {
    release(tg, held[7]);
    // A plain allocation purges only data that is old enough. The stamp test further down puts the
    // border between an age of 4, still young, and an age of 5, so five steps are the least that
    // will do.
    for (int i = 0; i < 5; i++) call_guest(tg, sym::res_frame_step);
    extra = alloc(tg, 16);
  });
  EXPECT_EQ(extra, held[7]);
  EXPECT_EQ(refs(extra), 1);
  EXPECT_EQ(faults(), "");
}

INSTANTIATE_TEST_SUITE_P(Memory, ResourcePoolTest,
                         ::testing::Values(PoolCase{"FourMiB", 0x400000, 800, 1024},
                                           PoolCase{"EightMiB", 0x800000, 1600, 2048}),
                         [](const auto& info) { return std::string(info.param.name); });

// free -> (mem_handle_alloc) -> held; a failed placement gives the handle back.
TEST_F(ResourceTest, AFreeHandleIsTakenAndAFailedPlacementReturnsIt) {
  uint32_t top = stack_top(), too_big = 1, h = 0;
  uint32_t heap_free_before = largest_free();
  on_main([&](Guest& tg) {
    // The pool's own arrays already lie in this heap, so a request for its whole span cannot be
    // met, even with MH_URGENT. The handle is taken before the placement fails, which is what the
    // next allocation checks.
    too_big = alloc(tg, ResourceTest::kResHeapEnd - ResourceTest::kResHeapStart, MH_URGENT);
    h = alloc(tg, 100, 0x0C | MH_TOP);
  });
  EXPECT_EQ(too_big, 0u);
  EXPECT_EQ(h, top) << "the failed allocation's handle went back on top of the stack";
  // The caller's 0x0C and MH_TOP bits are kept in the handle next to the state bits the allocator
  // sets itself.
  EXPECT_EQ(flags(h), MH_IN_USE | MH_IN_ADDRESS_LIST | MH_REFERENCED | 0x0C | MH_TOP);
  EXPECT_EQ(field(h, MemHandle::size), 100u);
  // Data starts 32 bytes into its block, so adding the block size and taking off 32 gives the
  // block's end, which must be the heap's end.
  EXPECT_EQ(data(h) + game::kernel::heap_block_size(100) - 32, ResourceTest::kResHeapEnd) << "carved from the top";
  EXPECT_EQ(largest_free(), heap_free_before - game::kernel::heap_block_size(100));
  EXPECT_EQ(faults(), "");
}

// held: mem_alloc, res_addref; left by the last release (cached) or mem_free (free).
TEST_F(ResourceTest, AHeldHandleKeepsItsDataUntilMemFreeReturnsItAtOnce) {
  uint32_t a = 0, b = 0;
  std::vector<uint32_t> order;
  uint32_t heap_free_before = largest_free();
  on_main([&](Guest& tg) {
    a = alloc(tg, 64);
    b = alloc(tg, 64);
    call_guest(tg, sym::res_addref, guest::unread, a);
    // Read before any release. The list runs from most to least recently used, so the two
    // allocations alone would give b, a; the extra reference moves a to the front.
    order = kerneltest::list_records(tg, res::kRecent);
  });
  EXPECT_EQ(refs(a), 2);
  EXPECT_EQ(order, (std::vector<uint32_t>{a, b})) << "res_addref makes it most recently used";
  on_main([&](Guest& tg) { release(tg, a); });
  EXPECT_EQ(refs(a), 1);
  EXPECT_TRUE(flags(a) & MH_REFERENCED);
  on_main([&](Guest& tg) {
    // a still has one reference here and b has its first one: mem_free does not wait for the count
    // to reach 0. b is freed second, so its handle ends on top of the free stack.
    free(tg, a);
    free(tg, b);
  });
  EXPECT_EQ(flags(a), 0u);
  EXPECT_EQ(stack_top(), b);
  EXPECT_EQ(largest_free(), heap_free_before) << "both blocks are back in the heap";
  EXPECT_TRUE(recent().empty());
  EXPECT_EQ(faults(), "");
}

// cached: entered by the last release; left by res_addref (held), a purge or mem_free (free).
TEST_F(ResourceTest, ACachedHandleKeepsItsDataUntilPurgedOrFreed) {
  uint32_t h[3] = {};
  on_main([&](Guest& tg) {
    for (uint32_t& x : h) {
      x = alloc(tg, 32);
      tg.fill(data(x), 0x77, 32);
      release(tg, x);
      release(tg, x);  // a release at 0 stays at 0
    }
  });
  for (uint32_t x : h) {
    EXPECT_EQ(refs(x), 0);
    // Cached means in use without MH_REFERENCED: the last release clears that flag and leaves the
    // block alone.
    EXPECT_EQ(flags(x) & (MH_IN_USE | MH_REFERENCED), MH_IN_USE);
    EXPECT_EQ(bytes(data(x), 32), std::vector<uint8_t>(32, 0x77)) << "released data stays as a cache";
  }
  on_main([&](Guest& tg) {
    // Each handle leaves the cached state by a different way. The new reference must come before
    // the purge, which would otherwise take h[0] as well. No frame step is run, so h[2] goes
    // regardless of its age.
    call_guest(tg, sym::res_addref, guest::unread, h[0]);
    free(tg, h[1]);
    call_guest(tg, sym::res_purge_all);
  });
  EXPECT_EQ(refs(h[0]), 1) << "held again";
  EXPECT_EQ(flags(h[1]), 0u) << "freed";
  EXPECT_EQ(flags(h[2]), 0u) << "purged";
  EXPECT_EQ(recent(), std::vector<uint32_t>{h[0]});
  EXPECT_EQ(faults(), "");
}

TEST_F(ResourceTest, PersistentDataIsNeverPurgedUntilMemFreeClearsTheFlag) {
  uint32_t p = 0;
  on_main([&](Guest& tg) {
    p = alloc(tg, 32, MH_PERSIST);
    // With no reference left, MH_PERSIST is the one thing that still keeps the purge away from
    // this handle.
    release(tg, p);
    call_guest(tg, sym::res_purge_all);
  });
  EXPECT_EQ(flags(p) & MH_IN_USE, MH_IN_USE);
  on_main([&](Guest& tg) { free(tg, p); });
  EXPECT_EQ(flags(p), 0u);
}

TEST_F(ResourceTest, TouchCountsAHandleOncePerFrameAndNothingWithoutAnOpenFrame) {
  uint32_t h = 0, valid = 0;
  on_main([&](Guest& tg) {
    h = alloc(tg, 16);
    // Of the four touches in this run, the first comes before a frame is open and the last after
    // it is closed, and neither may count. The two in between mark the same handle, so the count
    // for parity 1 ends at 1.
    touch(tg, h);
    frame_begin(tg, 1);
    touch(tg, h);
    touch(tg, h);
    valid = frame_end(tg);
    touch(tg, h);
  });
  EXPECT_EQ(valid, 1u);
  EXPECT_EQ(flags(h) & (MH_DRAWN_EVEN | MH_DRAWN_ODD), MH_DRAWN_ODD);
  EXPECT_EQ(res::state(g, ResState::drawn_count[1]), 1u);
  EXPECT_EQ(res::state(g, ResState::drawn_count[0]), 0u);
  // The done notice for a parity takes its marks off the handles and sets its count back to 0, so
  // the next frame of that parity starts counting afresh.
  frame_done(1);
  EXPECT_EQ(flags(h) & MH_DRAWN_ODD, 0u);
  EXPECT_EQ(res::state(g, ResState::drawn_count[1]), 0u);
  EXPECT_EQ(faults(), "");
}

// cached, entered by mem_free while drawn; left by a purge once the frame is done.
TEST_F(ResourceTest, MemFreeOfADrawnHandleReturnsAtOnceAndTheDataStaysUntilAPurgeAfterItsFrame) {
  uint32_t h = 0, valid = 0, other = 1;
  on_main([&](Guest& tg) {
    h = alloc(tg, 48);
    tg.fill(data(h), 0x5C, 48);
    frame_begin(tg, 0);
    touch(tg, h);
    valid = frame_end(tg);
    // The frame has ended but is not done, so its drawing may still read this data. The call drops
    // the reference and leaves the block to a later purge.
    free(tg, h);
  });
  EXPECT_EQ(valid, 1u);
  EXPECT_EQ(flags(h), MH_IN_USE | MH_IN_ADDRESS_LIST | MH_DRAWN_EVEN);
  EXPECT_EQ(refs(h), 0);
  // Urgent allocations may purge anything that is not drawn: still there.
  on_main([&](Guest& tg) {
    // The argument is the room to leave free. With none left, the urgent allocation can succeed
    // only by purging h, so its failure shows that the drawn mark protects the data.
    fill_heap(tg, 0);
    other = alloc(tg, 48, MH_URGENT);
  });
  EXPECT_EQ(other, 0u);
  EXPECT_EQ(bytes(data(h), 48), std::vector<uint8_t>(48, 0x5C));
  frame_done(0);
  EXPECT_EQ(flags(h) & MH_IN_USE, MH_IN_USE) << "the done notice alone frees nothing";
  // The same request as before; the done notice is the only thing that changed in between.
  on_main([&](Guest& tg) { other = alloc(tg, 48, MH_URGENT); });
  EXPECT_NE(other, 0u);
  EXPECT_EQ(flags(h), 0u) << "purged to make room";
  EXPECT_EQ(faults(), "");
}

// Stamps are set by hand: the recent list's order normally follows them.
TEST_F(ResourceTest, AnOldHandleIsPurgedBeforeYoungerOnesNearerTheTail) {
  uint32_t y1 = 0, y2 = 0, old = 0, plain = 1, urgent = 0;
  on_main([&](Guest& tg) {
    // Leaves room for exactly the three blocks allocated next, so the fourth one has to purge.
    // After the releases the recent list reads old, y2, y1, with y1 at the tail.
    fill_heap(tg, 3 * game::kernel::heap_block_size(4096));
    y1 = alloc(tg, 4096);
    y2 = alloc(tg, 4096);
    old = alloc(tg, 4096);
    for (uint32_t h : {y1, y2, old}) release(tg, h);
    for (int i = 0; i < 6; i++) call_guest(tg, sym::res_frame_step);
    uint32_t now = res::state(tg, ResState::use_counter);
    // Gives the handles ages of 4, 0 and 5. Only an age of 5 is enough for a plain allocation, so
    // the search has to pass over y1 and y2 at the tail and go on to old.
    tg.write(y1, MemHandle::stamp, now - 4);
    tg.write(y2, MemHandle::stamp, now);
    tg.write(old, MemHandle::stamp, now - 5);
    plain = alloc(tg, 4096);
  });
  EXPECT_NE(plain, 0u);
  EXPECT_FALSE(contains(recent(), old)) << "the old handle went, though younger ones lie nearer the tail";
  EXPECT_TRUE(contains(recent(), y1));
  EXPECT_TRUE(contains(recent(), y2));
  on_main([&](Guest& tg) {
    // The block that replaced old is held, which leaves y1 and y2 as candidates. The plain request
    // runs first because its failure must leave both in place for the urgent one to choose from.
    plain = alloc(tg, 4096);
    urgent = alloc(tg, 4096, MH_URGENT);
  });
  EXPECT_EQ(plain, 0u) << "only young candidates: a plain allocation fails";
  EXPECT_NE(urgent, 0u);
  EXPECT_FALSE(contains(recent(), y1)) << "an urgent one purges the least recently used young handle";
  EXPECT_TRUE(contains(recent(), y2));
  EXPECT_EQ(faults(), "");
}

TEST_F(ResourceTest, PurgeAllWhileAFrameIsBuiltInvalidatesThatFrame) {
  uint32_t h = 0, valid = 1;
  on_main([&](Guest& tg) {
    h = alloc(tg, 16);
    frame_begin(tg, 1);
    touch(tg, h);
    // h is referenced and survives the purge, but its mark for the frame being built is taken back
    // and the count returns to 0. frame_end then reports the frame as invalid.
    call_guest(tg, sym::res_purge_all);
    touch(tg, h);  // an invalid frame marks nothing more
    valid = frame_end(tg);
  });
  EXPECT_EQ(valid, 0u);
  EXPECT_EQ(flags(h) & MH_DRAWN_ODD, 0u);
  EXPECT_EQ(res::state(g, ResState::drawn_count[1]), 0u);
  EXPECT_EQ(faults(), "");
}

TEST_F(ResourceTest, PurgeAllWaitsForTheOtherParitysFrameInFlight) {
  uint32_t in_flight = 0, building = 0, valid = 1;
  bool purged = false;
  on_main([&](Guest& tg) {
    in_flight = alloc(tg, 16);
    building = alloc(tg, 16);
    frame_begin(tg, 0);
    touch(tg, in_flight);
    frame_end(tg);
    // Drops the reference, so the drawn mark of parity 0 is all that still protects this handle.
    // building keeps its reference and must outlive the purge.
    release(tg, in_flight);
    frame_begin(tg, 1);
    touch(tg, building);
  });
  // Posted and not run to its end, because the purge blocks until the test itself sends the done
  // notice for parity 0 below.
  post_to_main([&](Guest& tg) {
    call_guest(tg, sym::res_purge_all);
    purged = true;
    valid = frame_end(tg);
  });
  settle();
  EXPECT_FALSE(purged) << "waits for frame 0's done notice";
  EXPECT_EQ(flags(in_flight) & MH_IN_USE, MH_IN_USE);
  EXPECT_EQ(g.read(ResState::base, ResState::purge_waiting[0]), 1u);
  EXPECT_EQ(g.read(res::kLock, game::kernel::Lock::depth), 0) << "the lock is given back while it waits";
  frame_done(0);
  EXPECT_TRUE(purged);
  EXPECT_EQ(valid, 0u);
  EXPECT_EQ(flags(in_flight), 0u) << "purged once its frame was done";
  EXPECT_EQ(flags(building) & (MH_IN_USE | MH_DRAWN_ODD), MH_IN_USE);
  EXPECT_EQ(faults(), "");
}

// Layout from the bottom: a hole, then cached, pinned, referenced, drawn and
// cached handles.
TEST_F(ResourceTest, CompactionNeverMovesPinnedReferencedOrDrawnData) {
  uint32_t hole = 0, a = 0, pinned = 0, held = 0, drawn = 0, e = 0;
  on_main([&](Guest& tg) {
    hole = alloc(tg, 256);
    a = alloc(tg, 64);
    pinned = alloc(tg, 64, MH_PINNED);
    held = alloc(tg, 64);
    drawn = alloc(tg, 64);
    e = alloc(tg, 64);
    for (uint32_t h : {a, pinned, drawn, e}) {
      // Each block is filled with the low byte of its handle's address. Handles lie 40 bytes
      // apart, so the five taken here span 160 bytes and their low bytes differ, which lets the
      // last check tell the blocks apart.
      tg.fill(data(h), static_cast<uint8_t>(h), 64);
      release(tg, h);
    }
    frame_begin(tg, 0);
    touch(tg, drawn);
    frame_end(tg);
    // Freed last, so the later blocks are already placed above it and cannot fall into the gap.
    free(tg, hole);
  });
  // data() follows a handle to wherever its block lies now, so the addresses must be saved before
  // anything moves.
  uint32_t before[] = {data(a), data(pinned), data(held), data(drawn), data(e)};
  // One step: the first handle with free space below it moves, then it stops.
  on_main([&](Guest& tg) {
    // res_compact is called directly here, so the test has to take the resource lock around it.
    res::lock(tg);
    game::kernel::res_compact(tg, 0);
    res::unlock(tg);
  });
  EXPECT_LT(data(a), before[0]);
  EXPECT_EQ(data(e), before[4]) << "a single step stops after one handle";
  // The cursor remembers the handle after the one that moved, where the next call carries on.
  EXPECT_EQ(res::state(g, ResState::compact_cursor), pinned);
  on_main([&](Guest& tg) {
    res::lock(tg);
    game::kernel::res_compact(tg, 1);
    res::unlock(tg);
  });
  EXPECT_EQ(data(pinned), before[1]);
  EXPECT_EQ(data(held), before[2]);
  EXPECT_EQ(data(drawn), before[3]);
  // The three blocks below e stay put, so the room it moves into is the gap that a left under
  // pinned when it moved down.
  EXPECT_LT(data(e), before[4]);
  for (uint32_t h : {a, pinned, drawn, e})
    EXPECT_EQ(bytes(data(h), 64), std::vector<uint8_t>(64, static_cast<uint8_t>(h))) << "contents move along";
  EXPECT_EQ(faults(), "");
}

TEST_F(ResourceTest, MemAllocAtPlacesAPinnedPersistentBlockWithoutAReference) {
  uint32_t want = ResourceTest::kResHeapEnd - 0x10000, h = 0, again = 1;
  uint32_t top = 0;
  on_main([&](Guest& tg) {
    top = stack_top();
    h = call_guest<uint32_t>(tg, sym::mem_alloc_at, guest::unread, want, 0x1000u);
    again = call_guest<uint32_t>(tg, sym::mem_alloc_at, guest::unread, want, 0x1000u);
  });
  EXPECT_EQ(h, top);
  EXPECT_EQ(data(h), want);
  // Nobody holds a reference to this block; MH_PERSIST keeps it from being purged.
  EXPECT_EQ(refs(h), 0);
  EXPECT_EQ(flags(h), MH_IN_USE | MH_IN_ADDRESS_LIST | MH_PINNED | MH_PERSIST);
  EXPECT_EQ(again, 0u) << "the place is taken";
  EXPECT_EQ(faults(), "");
}

TEST_F(ResourceTest, MemoryMapDrawsTheHeapAsABarOfStateColours) {
  constexpr uint32_t kList = 0x80100000;
  std::vector<uint32_t> modes;
  // Both fakes log to one list to record the order of the calls. Adding 0x100 tells a combine mode
  // from a render mode: 0x100 + 25 is combine mode 25.
  fake(sym::set_combine_mode, [&](Guest& tg) { modes.push_back(0x100 + tg.a0()); });
  fake(sym::set_render_mode, [&](Guest& tg) { modes.push_back(tg.a0()); });
  g.write_u32(0x800CFEA8, kList);
  on_main([&](Guest& tg) {
    alloc(tg, 0x10000, MH_PINNED);
    // Neither block is released, so both are referenced. The first still gets the pinned colour,
    // which shows that pinning comes before a reference when the colour is chosen.
    alloc(tg, 0x10000);
    call_guest(tg, sym::res_draw_memory_map, guest::unread, 10, 20, 30, 220);
  });
  EXPECT_EQ(modes, (std::vector<uint32_t>{0x100 + 25, 21, 27}));
  // The word at this address points to the end of the drawing list and moves on as commands are
  // added, so it now bounds the loop below.
  uint32_t end = g.u32(0x800CFEA8);
  std::vector<uint32_t> colours;
  // A command is two words, 8 bytes. Where the first is 0xFA000000, the second holds the colour,
  // so this collects the colours in drawing order.
  for (uint32_t at = kList; at < end; at += 8)
    if (g.u32(at) == 0xFA000000) colours.push_back(g.u32(at + 4));
  EXPECT_EQ(g.u32(kList), 0xE7000000u);
  EXPECT_EQ(g.u32(kList + 8), 0xE3000A01u);
  // Backdrop, box, below the heap, then each band with its raised top line:
  // the pinned one first, the referenced one on top.
  EXPECT_EQ(colours, (std::vector<uint32_t>{0xA0A0A000, 0xA0A0A0FF, 0x646400FF, 0xFFFF00FF, 0xFFFF00FF, 0xFF0000FF,
                                            0xFF0000FF}));
}

}  // namespace
