// Loading on the runtime stand-in: every transition of a cache entry (free,
// taken, pending, callback on the worker, cached), hits and misses by size,
// the forced-synchronous word, derived resources, unpacking and containers.
#include <gtest/gtest.h>

#include "game/kernel/heap.h"
#include "tests/kernel/support/invariants.h"
#include "game/kernel/key_index.h"
#include "tests/kernel/support/resource_fixture.h"
#include "game/kernel/worker.h"
#include "game/kernel/sym.h"

namespace {

using game::guest::call_guest;
using guest::Guest;
using game::kernel::LoadRequest;
using game::kernel::MemHandle;
using kerneltest::DmaCall;
using kerneltest::ResourceTest;
namespace res = game::kernel::res;
using namespace game::kernel;  // the MH_ and LR_ flags

constexpr uint32_t kCallback = 0x00211000;  // fakes of load and build callbacks
constexpr uint32_t kBlockingJob = 0x00211010;
constexpr uint32_t kNopJob = 0x00211020;
constexpr uint32_t kJobs = 0x80110000;  // worker job records, 0x40 apart
constexpr uint32_t kOut = 0x80118000;   // a word for results
// For a plain load the cache key is also the ROM address the read starts from.
constexpr uint32_t kKey = ResourceTest::kPlainRom;

// Returns the request record cached under the key, or 0 if there is none. A load that is still
// pending is not found this way.
uint32_t request_of(const Guest& g, uint32_t key) { return game::kernel::key_index_find(g, key); }

// Asks for a resource derived from two dependencies. With sync set the built handle is returned;
// without it a miss returns 0, and a later call with the same key picks up the result.
uint32_t request_build(Guest& tg, uint32_t key, uint32_t dep1, uint32_t dep2, uint32_t sync) {
  return call_guest<uint32_t>(tg, sym::res_request, guest::unread, key, dep1, dep2, 0u, 0xABCu, kCallback,
                              guest::unread, sync);
}

class ResourceLoadTest : public ResourceTest {
 protected:
  // The key must be cached: there is no test for a lookup that found 0.
  uint32_t entry_size(uint32_t key) const { return g.read(request_of(g, key), LoadRequest::size); }
  bool cached(uint32_t key) const { return request_of(g, key) != 0; }
};

TEST_F(ResourceLoadTest, AnOddSizeReadsOneMoreByteAndARepeatRequestHits) {
  uint32_t h = 0, again = 0;
  on_main([&](Guest& tg) {
    h = get(tg, kKey, 33, 0, 1);
    release(tg, h);
    // An asynchronous get returns 0 on a miss, so getting the handle back here proves a hit. It
    // also takes the count from 0 back to 1.
    again = get(tg, kKey, 33, 0, 0);
  });
  ASSERT_NE(h, 0u);
  EXPECT_EQ(hooks.dma_calls, (std::vector<DmaCall>{{kKey, data(h), 34}}));
  // The transfer length is rounded up to an even number, 33 to 34, and the entry records the
  // rounded length while the handle keeps 33.
  EXPECT_EQ(entry_size(kKey), 34u);
  EXPECT_EQ(field(h, MemHandle::size), 33u) << "the block is the size asked for";
  EXPECT_EQ(bytes(data(h), 34), rom_bytes(kKey, 34));
  EXPECT_EQ(again, h) << "a hit, no second read";
  EXPECT_EQ(refs(h), 1);
  EXPECT_EQ(faults(), "");
}

TEST_F(ResourceLoadTest, ALargerRequestMissesAndReplacesTheEntryAndASmallerOneHits) {
  for (bool still_held : {true, false}) {
    SCOPED_TRACE(still_held ? "old copy still held" : "old copy released");
    // The second round uses a key 0x1000 further on, so it starts without an entry from the first.
    uint32_t key = kKey + (still_held ? 0 : 0x1000);
    uint32_t small = 0, smaller = 0, large = 0;
    on_main([&](Guest& tg) {
      small = get(tg, key, 64, 0, 1);
      // 32 bytes are covered by the cached 64, so this returns the same handle with a second
      // reference, which the next line gives back. The 128 bytes asked for afterwards are not
      // covered and need a new read.
      smaller = get(tg, key, 32, 0, 1);
      release(tg, smaller);
      if (!still_held) release(tg, small);
      large = get(tg, key, 128, 0, 1);
    });
    EXPECT_EQ(smaller, small);
    ASSERT_NE(large, small);
    EXPECT_EQ(request_of(g, key), field(large, MemHandle::request));
    EXPECT_EQ(entry_size(key), 128u);
    EXPECT_EQ(bytes(data(large), 128), rom_bytes(key, 128));
    if (still_held) {
      EXPECT_EQ(refs(small), 1) << "lives on as plain memory of its holder";
      // The holder's handle is cut loose from the cache, whose entry for this key now belongs to
      // the larger copy.
      EXPECT_EQ(field(small, MemHandle::request), 0u);
      EXPECT_EQ(flags(small) & MH_IN_USE, MH_IN_USE);
    } else {
      EXPECT_EQ(flags(small), 0u) << "freed at once";
    }
    EXPECT_EQ(faults(), "");
  }
  // Two reads in each of the two rounds, for 64 and for 128 bytes; the 32-byte requests add none.
  EXPECT_EQ(hooks.dma_calls.size(), 4u);
}

// taken -> pending (LR_READING), pending -> cached (loader).
TEST_F(ResourceLoadTest, TwoAsynchronousGetsBeforeCompletionStartOneRead) {
  // Holding the transfer keeps the first load in flight while the other requests arrive.
  hooks.hold_transfers = true;
  std::vector<uint32_t> results;
  on_main([&](Guest& tg) {
    results.push_back(get(tg, kKey, 100, 0, 0));
    results.push_back(get(tg, kKey, 100, 0, 0));
    results.push_back(get(tg, kKey, 50, 0, 0));  // covered by the load in flight
  });
  // None of the callers gets a handle yet: each has to ask again once the data is cached.
  EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(hooks.dma_calls.size(), 1u);
  ASSERT_EQ(pending().size(), 1u);
  uint32_t r = pending()[0];
  uint32_t h = g.read(r, LoadRequest::handle);
  EXPECT_EQ(g.read(r, LoadRequest::state), LR_ACTIVE | LR_READING);
  EXPECT_EQ(refs(h), 1) << "the load's own reference";
  // The key enters the index on completion. Until then repeat requests find the load through the
  // pending list.
  EXPECT_FALSE(cached(kKey));
  hooks.complete_held_transfer(*runtime);
  settle();
  EXPECT_TRUE(pending().empty());
  EXPECT_EQ(request_of(g, kKey), r);
  // The load gives up its own reference when it completes. From here on the data can be purged
  // like other cached data until somebody asks for it.
  EXPECT_EQ(refs(h), 0) << "completed data is cached unreferenced";
  uint32_t got = 0;
  on_main([&](Guest& tg) { got = get(tg, kKey, 100, 0, 0); });
  EXPECT_EQ(got, h);
  EXPECT_EQ(refs(h), 1);
  EXPECT_EQ(bytes(data(h), 100), rom_bytes(kKey, 100));
  EXPECT_EQ(faults(), "");
}

// pending, read done -> callback queued on the worker -> back to the loader -> cached.
TEST_F(ResourceLoadTest, AnAsynchronousLoadWithACallbackGoesThroughTheWorker) {
  uint32_t seen_arg = 0, seen_state = 0, seen_flags = 0;
  bool was_pending = false;
  // Records what the worker passes in, then hands over to the real unpack callback. The caller's
  // argument arrives in a0 and the request in a1, and the real callback's result is returned as
  // this one's.
  fake(kCallback, [&](Guest& tg) {
    uint32_t r = tg.a1();
    seen_arg = tg.a0();
    seen_state = tg.read(r, LoadRequest::state);
    seen_flags = tg.read(tg.read(r, LoadRequest::handle), MemHandle::flags);
    was_pending = kerneltest::list_records(tg, res::kPendingRequests) == std::vector<uint32_t>{r};
    tg.set_v0(call_guest<uint32_t>(tg, sym::res_unpack_callback, guest::unread, r));
  });
  uint32_t size = kerneltest::packed_file_size(ResourceTest::kPackedM1Rom);
  uint32_t first = 1, h = 0;
  on_main([&](Guest& tg) { first = get(tg, ResourceTest::kPackedM1Rom, size, 0x8, 0, kCallback, 0x1234); });
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(seen_arg, 0x1234u);
  // LR_READING has given way to LR_CALLBACK, yet the request is still on the pending list, so
  // other requests for the key can join it while the callback runs.
  EXPECT_EQ(seen_state, LR_ACTIVE | LR_CALLBACK);
  EXPECT_TRUE(was_pending);
  EXPECT_EQ(seen_flags & (MH_TOP | MH_PERSIST | 0x8), MH_TOP | MH_PERSIST | 0x8) << "read into a staging block";
  on_main([&](Guest& tg) { h = get(tg, ResourceTest::kPackedM1Rom, size, 0x8, 0, kCallback, 0x1234); });
  ASSERT_NE(h, 0u);
  EXPECT_EQ(bytes(data(h), field(h, MemHandle::size)), kerneltest::packed_payload());
  // MH_TOP and MH_PERSIST belonged to the staging block. The unpacked result has just the caller's
  // 0x8 and the state bits.
  EXPECT_EQ(flags(h), MH_IN_USE | MH_IN_ADDRESS_LIST | MH_REFERENCED | 0x8);
  EXPECT_EQ(recent(), std::vector<uint32_t>{h}) << "the staging block is gone";
  EXPECT_EQ(faults(), "");
}

// The forced-synchronous word; pending -> free (an equal copy completed first).
TEST_F(ResourceLoadTest, ForcedSynchronousLoadsSkipThePendingTestAndTakeACopyCompletedMeanwhile) {
  hooks.hold_transfers = true;
  uint32_t h = 0, left = 0;
  on_main([&](Guest& tg) {
    get(tg, kKey, 100, 0, 0);
    // Set after the asynchronous get, so that one stays asynchronous. The word drops by one with a
    // frame step: the 2 written here reads as 1 at the end of the test.
    call_guest(tg, sym::res_set_sync_loads, 2u);
  });
  // The get asks for sync 0 but is forced to wait for its data. It is posted because it blocks
  // while the first transfer is held, and the test has to run on to release it.
  post_to_main([&](Guest& tg) { h = get(tg, kKey, 100, 0, 0); });
  settle();
  EXPECT_EQ(hooks.dma_calls.size(), 1u) << "the synchronous read waits behind the transfer on the bus";
  hooks.complete_held_transfer(*runtime);  // the asynchronous read: its entry completes first
  settle();
  uint32_t first = request_of(g, kKey);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(hooks.dma_calls.size(), 2u);
  hooks.complete_held_transfer(*runtime);
  settle();
  // The forced load read the data a second time, then found the key already cached. It returns the
  // earlier copy and drops its own block and entry.
  EXPECT_EQ(h, g.read(first, LoadRequest::handle));
  EXPECT_EQ(refs(h), 1) << "exactly one reference";
  // There are as many request records as handles, so one fewer than that means a single entry is
  // in use.
  EXPECT_EQ(free_requests(), handle_count() - 1) << "the second entry is free again";
  EXPECT_EQ(recent(), std::vector<uint32_t>{h});
  on_main([&](Guest& tg) {
    call_guest(tg, sym::res_frame_step);
    left = call_guest<uint32_t>(tg, sym::res_get_sync_loads);
  });
  EXPECT_EQ(left, 1u);
  EXPECT_EQ(faults(), "");
}

// pending -> free: the callback could not place its result.
TEST_F(ResourceLoadTest, ACallbackWithoutMemoryLeavesNoEntry) {
  uint32_t staging_flags = 0;
  fake(kCallback, [&](Guest& tg) {
    staging_flags = tg.read(tg.read(tg.a1(), LoadRequest::handle), MemHandle::flags);
    // Replacing the staging block with handle 0 reports that there is no result. The staging
    // block, its entry and the key must then all be gone, and the waiting get returns 0.
    call_guest(tg, sym::res_replace, guest::unread, tg.a1(), 0u);
  });
  uint32_t h = 1;
  on_main([&](Guest& tg) { h = get(tg, kKey, 64, 0, 1, kCallback); });
  EXPECT_EQ(h, 0u);
  EXPECT_EQ(staging_flags & (MH_TOP | MH_PERSIST | MH_REFERENCED), MH_TOP | MH_PERSIST | MH_REFERENCED);
  EXPECT_FALSE(cached(kKey));
  EXPECT_EQ(free_requests(), handle_count());
  EXPECT_TRUE(recent().empty());
  EXPECT_EQ(faults(), "");
}

// pending -> free: the worker's queue is full (loader) or refuses the post (res_request).
TEST_F(ResourceLoadTest, WhenTheWorkersQueueIsFullLoadsAndBuildsAreAbandoned) {
  int callbacks = 0;
  fake(kCallback, [&](Guest&) { callbacks++; });
  uint32_t gate = make_queue(1, 1), replies = make_queue(2, 80);
  // The worker waits in this job until a message reaches the gate, so nothing behind it in the
  // queue can run.
  fake(kBlockingJob, [&](Guest& tg) { rttest::receive_value(tg, gate); });
  fake(kNopJob, [](Guest&) {});
  auto job = [](uint32_t i) { return kJobs + 0x40 * i; };
  // Posted in a run of its own, so the worker can take this job off the queue and block in it. The
  // kJobQueueCapacity jobs that follow then fill the queue exactly.
  threads.run(30, [&](Guest& tg) {
    tg.write(job(0), game::kernel::WorkerJob::fn, kBlockingJob);
    call_guest<int32_t>(tg, sym::worker_post, game::kernel::WorkerRecord::base, job(0), replies);
  });
  threads.run(30, [&](Guest& tg) {
    for (uint32_t i = 1; i <= game::kernel::WorkerRecord::kJobQueueCapacity; i++) {
      tg.write(job(i), game::kernel::WorkerJob::fn, kNopJob);
      call_guest<int32_t>(tg, sym::worker_post, game::kernel::WorkerRecord::base, job(i), replies);
    }
  });
  uint32_t d1 = 0, d2 = 0, got = 1, built = 1;
  uint32_t heap_before = largest_free();
  on_main([&](Guest& tg) {
    // This read does take place, and it is the loader that finds no room to queue the callback.
    // The build below needs no read, so res_request meets the full queue itself and returns 0.
    got = get(tg, kKey, 64, 0, 0, kCallback);
    d1 = alloc(tg, 16);
    d2 = alloc(tg, 16);
    built = request_build(tg, kKey + 0x100, d1, d2, 0);
  });
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(built, 0u);
  EXPECT_EQ(hooks.dma_calls.size(), 1u);
  EXPECT_FALSE(cached(kKey));
  EXPECT_TRUE(pending().empty());
  EXPECT_EQ(free_requests(), handle_count());
  // The abandoned build leaves both dependencies with the single reference their allocation gave
  // them; nothing of the load or the build is left in the list.
  EXPECT_EQ(recent(), (std::vector<uint32_t>{d2, d1})) << "the read's block went back";
  EXPECT_EQ(refs(d1), 1);
  EXPECT_EQ(refs(d2), 1);
  EXPECT_EQ(largest_free(), heap_before - 2 * game::kernel::heap_block_size(16));
  // Opens the gate so the worker can run through its queue. Were an abandoned callback still
  // queued, it would run now and be counted.
  runtime->post(gate, 0, false, rt::MessageKind::si);
  settle();
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(faults(), "");
}

// A callback of res_request: the sum of the dependencies' first words in a new block.
class BuildTest : public ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    fake(kCallback, [this](Guest& tg) {
      builds++;
      uint32_t r = tg.a1();
      // Runs before the dependencies are read, so a test can act while the build is under way.
      on_build(tg);
      // For a build the request's handle field holds the first dependency until the result takes
      // its place. With the values set below the sum is 40 + 2 = 42.
      uint32_t sum = tg.u32(data(tg.read(r, LoadRequest::handle))) + tg.u32(data(tg.read(r, LoadRequest::dep2)));
      uint32_t result = alloc(tg, 4);
      tg.write_u32(data(result), sum);
      // Completing the request caches the new block under its key, unless a copy got there first.
      call_guest(tg, sym::res_request_complete, guest::unread, r, result);
    });
  }
  void make_dependencies() {
    on_main([&](Guest& tg) {
      // Both dependencies stay held by the test, so their counts of 1 show whether a build took or
      // dropped a reference.
      d1 = alloc(tg, 16);
      d2 = alloc(tg, 16);
      tg.write_u32(data(d1), 40);
      tg.write_u32(data(d2), 2);
    });
  }
  // Does nothing by default, but must stay callable because each build calls it.
  std::function<void(Guest&)> on_build = [](Guest&) {};
  int builds = 0;
  uint32_t d1 = 0, d2 = 0;
};

TEST_F(BuildTest, ResRequestOnACachedKeyRunsNoCallbackAndLeavesTheDependencies) {
  make_dependencies();
  uint32_t h = 0, again = 0, later = 1, later_hit = 0;
  on_main([&](Guest& tg) {
    h = request_build(tg, kKey, d1, d2, 1);
    // A hit: the callback does not run again, and the same handle comes back with a second
    // reference. The asynchronous build under kKey + 8 accounts for the second of the two builds
    // counted below.
    again = request_build(tg, kKey, d1, d2, 1);
    later = request_build(tg, kKey + 8, d1, d2, 0);
  });
  ASSERT_NE(h, 0u);
  EXPECT_EQ(g.u32(data(h)), 42u);
  EXPECT_EQ(again, h);
  EXPECT_EQ(refs(h), 2);
  EXPECT_EQ(later, 0u) << "asynchronous: built on the worker, cached by the loader";
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(refs(d1), 1);
  EXPECT_EQ(refs(d2), 1);
  on_main([&](Guest& tg) { later_hit = request_build(tg, kKey + 8, d1, d2, 0); });
  ASSERT_NE(later_hit, 0u);
  // The asynchronous result was cached without a reference, so this hit brings the count to 1.
  EXPECT_EQ(refs(later_hit), 1);
  EXPECT_EQ(g.u32(data(later_hit)), 42u);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(faults(), "");
}

TEST_F(BuildTest, ASynchronousBuildThatFindsACopyCompletedMeanwhileTakesAReferenceOnIt) {
  make_dependencies();
  uint32_t meanwhile = 0, h = 0;
  // Loads the same key from inside the build, so a finished copy is in the cache before the build
  // can complete. Releasing it takes its count to 0, and the one reference found at the end is
  // therefore the caller's.
  on_build = [&](Guest& tg) {
    meanwhile = get(tg, kKey, 16, 0, 1);
    release(tg, meanwhile);
  };
  on_main([&](Guest& tg) { h = request_build(tg, kKey, d1, d2, 1); });
  EXPECT_EQ(h, meanwhile) << "the copy completed first wins";
  EXPECT_EQ(refs(h), 1) << "the caller holds one reference";
  EXPECT_EQ(recent(), (std::vector<uint32_t>{h, d2, d1})) << "the built result was freed";
  EXPECT_EQ(faults(), "");
}

// cached -> free: its handle is freed or purged.
TEST_F(ResourceLoadTest, FreeingOrPurgingACachedResourceTakesItsKeyOutOfTheCache) {
  for (bool purge : {false, true}) {
    SCOPED_TRACE(purge ? "purged" : "mem_free");
    // Cleared in each round so that the two reads expected below are this round's own: the first
    // get and the one after the key has gone.
    hooks.dma_calls.clear();
    uint32_t h = 0, again = 0;
    on_main([&](Guest& tg) {
      h = get(tg, kKey, 64, 0, 1);
      if (purge) {
        // A purge passes over referenced handles, so the reference has to go first. mem_free in
        // the other branch works on the handle while it is still held.
        release(tg, h);
        call_guest(tg, sym::res_purge_all);
      } else {
        free(tg, h);
      }
    });
    EXPECT_FALSE(cached(kKey));
    EXPECT_EQ(free_requests(), handle_count());
    EXPECT_EQ(flags(h), 0u);
    on_main([&](Guest& tg) {
      again = get(tg, kKey, 64, 0, 1);
      free(tg, again);
    });
    EXPECT_EQ(hooks.dma_calls.size(), 2u) << "a miss reads again";
    EXPECT_EQ(faults(), "");
  }
}

// taken -> free: no handle or no memory in res_get.
TEST_F(ResourceLoadTest, AGetWithoutAHandleOrMemoryLeavesNoTrace) {
  // The round without free handles has to come last, because it uses up the pool and gives nothing
  // back.
  for (bool no_handle : {false, true}) {
    SCOPED_TRACE(no_handle ? "no free handle" : "no memory");
    uint32_t got = 1, handles_before = 0;
    on_main([&](Guest& tg) {
      // The allocations keep their references, so no handle can be won back by purging when the
      // get needs one.
      if (no_handle)
        while (free_handles() != 0) alloc(tg, 16);
      handles_before = free_handles();
      got = get(tg, kKey, no_handle ? 16 : ResourceTest::kResHeapEnd - ResourceTest::kResHeapStart, MH_URGENT, 1);
    });
    EXPECT_EQ(got, 0u);
    // The handle and its memory are secured before the read is started, so a failure here causes
    // no transfer.
    EXPECT_TRUE(hooks.dma_calls.empty());
    EXPECT_EQ(free_requests(), handle_count());
    EXPECT_EQ(free_handles(), handles_before);
    EXPECT_TRUE(pending().empty());
    EXPECT_EQ(faults(), "");
  }
}

// free -> taken, purging a cached entry when no entry is free.
TEST_F(ResourceLoadTest, TakingAnEntryWhenNoneIsFreePurgesOldCachedData) {
  uint32_t cached_entry = 0, taken = 0, idle_head = 0, taken_state = 0;
  uint32_t none_young = 1;
  on_main([&](Guest& tg) {
    // Leaves one entry cached and unreferenced, the only one that a purge could give back.
    release(tg, get(tg, kKey, 64, 0, 1));
    cached_entry = request_of(tg, kKey);
    // The request functions are called directly and so need the lock held. It is given back before
    // the frame steps and taken again after them.
    res::lock(tg);
    // Uses up the remaining free entries. The variant without purging returns 0 when none is left
    // and so cannot touch the cached one.
    std::vector<uint32_t> held;
    while (uint32_t r = game::kernel::load_request_alloc_nopurge(tg, guest::unread)) held.push_back(r);
    none_young = game::kernel::load_request_alloc(tg, 0);  // the cached data is not old yet
    res::unlock(tg);
    // Five steps make the cached data old enough for a plain purge; just before them the same call
    // returned 0.
    for (int i = 0; i < 5; i++) call_guest(tg, sym::res_frame_step);
    res::lock(tg);
    taken = game::kernel::load_request_alloc(tg, 0);
    idle_head = tg.read(res::kIdleRequests, game::kernel::ListHeader::head);
    taken_state = tg.read(taken, LoadRequest::state);
    for (uint32_t r : held) game::kernel::load_request_free(tg, r);
    game::kernel::load_request_free(tg, taken);
    res::unlock(tg);
  });
  EXPECT_EQ(none_young, 0u);
  // Purging the data frees its entry, and the same call then takes that entry, so the old key can
  // no longer be found.
  EXPECT_EQ(taken, cached_entry);
  EXPECT_EQ(taken_state, LR_ACTIVE);
  EXPECT_EQ(idle_head, taken);
  EXPECT_FALSE(cached(kKey));
  EXPECT_EQ(free_requests(), handle_count());
  EXPECT_EQ(faults(), "");
}

// One ROM file with the exact bytes its load must produce. The length of expected is checked
// against the handle's size as well.
struct UnpackCase {
  const char* name;
  uint32_t rom;
  std::vector<uint8_t> expected;
  const char* log;  // start of the one log line, or "" for none
};

TEST_F(ResourceLoadTest, TheUnpackCallbackUnpacksOrCopiesIntoABlockOfTheCallersFlags) {
  const std::vector<uint8_t>& payload = kerneltest::packed_payload();
  const UnpackCase kCases[] = {
      {"method 1", ResourceTest::kPackedM1Rom, payload, ""},
      {"method 2", ResourceTest::kPackedM2Rom, payload, ""},
      {"plain", kKey, rom_bytes(kKey, 5001), ""},
      {"unknown method", ResourceTest::kPackedOddRom, std::vector<uint8_t>(payload.size(), 0),
       "[tf] The packed resource 0x00420000 uses unknown method 3; its 20000 bytes are left zero.\n"},
  };
  // Methods 1 and 2 must give the same payload, plain data is copied as it is, and an unknown
  // method leaves a block of the full unpacked size filled with zeros.
  for (const UnpackCase& c : kCases) {
    SCOPED_TRACE(c.name);
    uint32_t size = c.rom == kKey ? 5001 : kerneltest::packed_file_size(c.rom);
    uint32_t h = 0;
    // Old heap contents under the destination: a cleared block shows.
    on_main([&](Guest& tg) {
      // 0x10000 bytes is more than the 20000 of the payload, so the dirty area covers the place
      // the result may take. Without it, zeros in the unknown-method case could be mere untouched
      // memory.
      uint32_t old = alloc(tg, 0x10000);
      tg.fill(data(old), 0xEE, 0x10000);
      free(tg, old);
    });
    // Captures around the load alone. The load is synchronous, so its log line has been written by
    // the time the capture ends.
    testing::internal::CaptureStderr();
    on_main([&](Guest& tg) { h = get(tg, c.rom, size, 0x8, 1, sym::res_unpack_callback); });
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(h, 0u);
    EXPECT_EQ(bytes(data(h), static_cast<uint32_t>(c.expected.size())), c.expected);
    EXPECT_EQ(field(h, MemHandle::size), c.expected.size());
    EXPECT_EQ(flags(h), MH_IN_USE | MH_IN_ADDRESS_LIST | MH_REFERENCED | 0x8);
    EXPECT_EQ(refs(h), 1);
    EXPECT_EQ(recent(), std::vector<uint32_t>{h}) << "the staging block is gone";
    EXPECT_EQ(log, c.log);
    // Gives the block back so that the next round finds just its own handle in the recent list.
    on_main([&](Guest& tg) { free(tg, h); });
    EXPECT_EQ(faults(), "");
  }
}

TEST_F(ResourceLoadTest, InPlaceUnpackingLeavesTheResultInAStagingBlock) {
  uint32_t result = 0, staged = 0;
  fake(kCallback, [&](Guest& tg) {
    staged = tg.read(tg.a1(), LoadRequest::handle);
    // The second argument, 1, asks for the result to stay in a staging block, with MH_TOP and
    // MH_PERSIST set, in place of a block with the caller's flags.
    result = call_guest<uint32_t>(tg, sym::res_load_unpack, tg.a1(), 1u);
  });
  // The plain round runs first and its result is never freed, hence one handle in the list after
  // it and two after the packed round.
  for (bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "packed" : "plain");
    uint32_t key = packed ? ResourceTest::kPackedM2Rom : kKey;
    uint32_t size = packed ? kerneltest::packed_file_size(key) : 300;
    uint32_t h = 0;
    on_main([&](Guest& tg) { h = get(tg, key, size, 0, 1, kCallback); });
    EXPECT_EQ(result, 1u);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(flags(h) & (MH_TOP | MH_PERSIST), MH_TOP | MH_PERSIST);
    if (packed) {
      // Packed data needs a second block to unpack into, so the handle changes and the block that
      // was read is freed.
      EXPECT_NE(h, staged);
      EXPECT_EQ(bytes(data(h), field(h, MemHandle::size)), kerneltest::packed_payload());
    } else {
      EXPECT_EQ(h, staged) << "plain data stays where it was read";
      EXPECT_EQ(bytes(data(h), 300), rom_bytes(key, 300));
    }
    EXPECT_EQ(recent().size(), packed ? 2u : 1u) << "just the results";
    EXPECT_EQ(faults(), "");
  }
}

TEST_F(ResourceLoadTest, AnOffsetTableLeavesNoFourByteEntryAndItsEntriesLoadThroughIt) {
  using kerneltest::container_entries;
  uint32_t table = 0, plain = 0, unpacked = 0;
  on_main([&](Guest& tg) {
    // Returns the table's handle and stores the address of its data at kOut, from where the entry
    // loads below take it.
    table = call_guest<uint32_t>(tg, sym::res_load_offset_table, guest::unread, kOut, ResourceTest::kContainerRom,
                                 guest::unread);
    uint32_t t = tg.u32(kOut);
    plain = call_guest<uint32_t>(tg, sym::res_load_entry, guest::unread, t, 0u, ResourceTest::kContainerEntriesBase, 0u,
                                 0u, guest::unread);
    unpacked = call_guest<uint32_t>(tg, sym::res_load_entry, guest::unread, t, 1u, ResourceTest::kContainerEntriesBase,
                                    0u, sym::res_unpack_callback, guest::unread);
  });
  ASSERT_NE(table, 0u);
  EXPECT_EQ(g.u32(kOut), data(table));
  EXPECT_EQ(g.u32(data(table)), 3u);
  // The count of 3 is followed by four offsets: 4 + 4 * 4 = 20 bytes, rounded up to 24.
  EXPECT_EQ(entry_size(ResourceTest::kContainerRom), 24u) << "count and four offsets, padded to 8";
  EXPECT_EQ(flags(table) & 0x1B, 0x1Bu);
  EXPECT_EQ(bytes(data(plain), 37), container_entries()[0]);
  // Entry 0 is cached under the base address itself. Its 37 bytes are read as 38, by the same
  // rounding to an even length as a plain load.
  EXPECT_EQ(entry_size(ResourceTest::kContainerEntriesBase), 38u);
  EXPECT_EQ(bytes(data(unpacked), field(unpacked, MemHandle::size)), kerneltest::packed_payload());
  // The three are the table and its two loaded entries; the short read of the count leaves no
  // handle behind.
  EXPECT_EQ(recent().size(), 3u) << "the 4-byte read is not kept";
  EXPECT_EQ(faults(), "");
}

}  // namespace
