// The cartridge DMA thread on the runtime stand-in: the request pool, how
// reads are cut and queued, replies, and readers that find the pool empty.
#include <gtest/gtest.h>

#include "game/kernel/sym.h"
#include "game/kernel/dma.h"
#include "tests/kernel/support/invariants.h"
#include "tests/kernel/support/service_fixture.h"

namespace {

using game::guest::call_guest;
using guest::Guest;
using game::kernel::DmaRecord;
using game::kernel::DmaRequest;
using game::kernel::ListHeader;
using kerneltest::hex;

// Checks the order and completeness of cartridge reads through a log of transfers and replies, the
// bytes that arrive and the two request lists. SetUp starts the DMA thread; guest threads then
// issue reads, and their priority against that thread decides how much is queued before it serves
// anything. A request moves from the free list to the busy list when taken and back when released,
// so the tests look for a whole pool once the traffic is over. The service bench plays the
// cartridge and can hold a transfer back.
constexpr uint32_t kRec = DmaRecord::base;
constexpr uint32_t kBus = 0xB0000000;  // PI bus address of ROM offset 0
constexpr uint32_t kDst = 0x80400000;

class DmaTest : public rttest::RuntimeTest {
 protected:
  kerneltest::ServiceBench service{g, fakes};
  void SetUp() override {
    RuntimeTest::SetUp();
    // The bench is set up before the DMA thread starts, so that its hooks record the event
    // registration the first test looks for.
    service.set_up(*runtime);
    call_guest(g, sym::dma_thread_start, kRec, 4);
    settle();
  }
  uint32_t reply_queue(int k) { return make_queue(k, 8); }
  int32_t free_count() { return g.read(kRec + DmaRecord::free_list, ListHeader::count); }
  int32_t busy_count() { return g.read(kRec + DmaRecord::busy_list, ListHeader::count); }
  // An empty string from list_faults means a well-formed list. The counts must add up to the pool
  // size even while requests are out, so one lost from both lists shows here.
  void expect_pool_sound() {
    EXPECT_EQ(kerneltest::list_faults(g, kRec + DmaRecord::free_list), "");
    EXPECT_EQ(kerneltest::list_faults(g, kRec + DmaRecord::busy_list), "");
    EXPECT_EQ(free_count() + busy_count(), static_cast<int32_t>(DmaRecord::kPoolCount));
  }
};

// rom is an offset to which the bus base is added: 0x200000 appears in the log as B0200000. The
// reply msg goes to q when the read is complete.
void read_async(Guest& g, uint32_t rom, uint32_t size, uint32_t ram, uint32_t q, uint32_t msg, int32_t urgent = 0) {
  call_guest(g, sym::dma_read_async, kRec, kBus + rom, size, ram, q, msg, urgent);
}
// Returns only when the data has arrived, so it has to be called on a guest thread that may block.
void read_sync(Guest& g, uint32_t rom, uint32_t size, uint32_t ram) {
  call_guest(g, sym::dma_read_sync, kRec, kBus + rom, size, ram);
}

TEST_F(DmaTest, StartPutsEveryRequestOnTheFreeListAndRegistersThePiEvent) {
  std::vector<uint32_t> expected;
  // The free list starts in index order, so request 0 is the first to be handed out.
  for (uint32_t i = 0; i < DmaRecord::kPoolCount; i++) expected.push_back(game::kernel::dma_request(kRec, i));
  EXPECT_EQ(kerneltest::list_records(g, kRec + DmaRecord::free_list), expected);
  EXPECT_EQ(busy_count(), 0);
  expect_pool_sound();
  ASSERT_EQ(service.hooks.event_calls.size(), 1u);
  // The PI event is directed to the record's done_queue, where the end of a transfer arrives as
  // message 2001.
  EXPECT_EQ(service.hooks.event_calls[0], (kerneltest::EventCall{8, kRec + DmaRecord::done_queue, 2001}));
  EXPECT_EQ(g.u32(kRec + guest::os::ThreadRecord::id.off), 4u);
  EXPECT_EQ(g.s32(kRec + guest::os::ThreadRecord::priority.off), kerneltest::ServiceHooks::kDmaPriority);
}

TEST_F(DmaTest, ThePoolIsUsedLastInFirstOut) {
  uint32_t a = call_guest<uint32_t>(g, sym::dma_take_request, kRec);
  uint32_t b = call_guest<uint32_t>(g, sym::dma_take_request, kRec);
  EXPECT_EQ(a, game::kernel::dma_request(kRec, 0));
  EXPECT_EQ(b, game::kernel::dma_request(kRec, 1));
  EXPECT_EQ(g.read(a, DmaRequest::busy), 1u);
  // A taken request goes to the head of the busy list, so after requests 0 and 1 it reads 1, 0.
  EXPECT_EQ(kerneltest::list_records(g, kRec + DmaRecord::busy_list), (std::vector<uint32_t>{b, a}));
  // Releases a while b is still out: requests may come back in another order than they were taken.
  // The released one becomes the head of the free list and is handed out next.
  call_guest(g, sym::dma_release_request, kRec, a);
  EXPECT_EQ(g.read(a, DmaRequest::busy), 0u);
  EXPECT_EQ(g.read(kRec + DmaRecord::free_list, ListHeader::head), a);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::dma_take_request, kRec), a);
  expect_pool_sound();
}

// Each case first queues a one-chunk asynchronous "blocker" read; the reader
// runs above the DMA thread, so nothing is served until it waits.
TEST_F(DmaTest, ASynchronousReadGoesAheadOneChunkAtATime) {
  struct Case {
    const char* name;
    uint32_t size;
    std::vector<std::string> events;
  };
  // A chunk is 8192 bytes, 0x2000, so 20000 is cut into 8192 + 8192 + 3616, and 3616 is the E20 in
  // the log. Jamming puts a request at the front of the queue, so jamming all the chunks at once
  // would serve them in reverse.
  const Case kCases[] = {
      {"20000 bytes: three chunks, each jammed after the last finished",
       20000,
       {"dma B0200000 2000", "dma B0202000 2000", "dma B0204000 E20", "sync returned", "dma B0100000 10",
        "blocker reply"}},
      {"0 bytes: still one request", 0, {"dma B0200000 0", "sync returned", "dma B0100000 10", "blocker reply"}},
  };
  int id = 1;
  for (const Case& c : kCases) {
    service.hooks.events.clear();
    uint32_t blocker = reply_queue(id);
    threads.run(id++, 30, [&](Guest& tg) {
      read_async(tg, 0x100000, 16, kDst + 0x100000, blocker, 1);
      read_sync(tg, 0x200000, c.size, kDst);
      // The last chunk's reply wakes the reader, which outranks the DMA thread, so this note comes
      // before the blocker's transfer.
      service.hooks.note("sync returned");
      rttest::receive_value(tg, blocker);
      service.hooks.note("blocker reply");
    });
    EXPECT_EQ(service.hooks.events.lines(), c.events) << c.name;
    EXPECT_EQ(service.first_mismatch(kDst, 0x200000, c.size), -1) << c.name;
    expect_pool_sound();
    EXPECT_EQ(free_count(), static_cast<int32_t>(DmaRecord::kPoolCount)) << c.name;
  }
}

TEST_F(DmaTest, AnAsynchronousReadIsCutIntoChunksAndOnlyTheLastReplies) {
  struct Case {
    const char* name;
    uint32_t size;
    int32_t urgent;
    std::vector<std::string> events;
  };
  // Requests that are not urgent join the back, behind the blocker. The urgent one overtakes it
  // and stays whole: 20000 bytes is one transfer of 0x4E20 instead of three.
  const Case kCases[] = {
      {"exactly 8192 bytes: one request with the reply",
       8192,
       0,
       {"dma B0100000 10", "dma B0200000 2000", "reply 2A", "blocker reply"}},
      {"8193 bytes: two requests, the 1-byte one replies",
       8193,
       0,
       {"dma B0100000 10", "dma B0200000 2000", "dma B0202000 1", "reply 2A", "blocker reply"}},
      {"0 bytes: one request of 0 bytes that replies",
       0,
       0,
       {"dma B0100000 10", "dma B0200000 0", "reply 2A", "blocker reply"}},
      {"urgent: one uncut request at the front",
       20000,
       1,
       {"dma B0200000 4E20", "reply 2A", "dma B0100000 10", "blocker reply"}},
  };
  int id = 1;
  for (const Case& c : kCases) {
    service.hooks.events.clear();
    // Each case gets its own pair of queues, 2 and 3, then 4 and 5, so a stray reply cannot end up
    // in a later case.
    uint32_t blocker = reply_queue(2 * id);
    uint32_t q = reply_queue(2 * id + 1);
    threads.run(id++, 30, [&](Guest& tg) {
      read_async(tg, 0x100000, 16, kDst + 0x100000, blocker, 1);
      read_async(tg, 0x200000, c.size, kDst, q, 42, c.urgent);
      service.hooks.note("reply " + hex(static_cast<uint32_t>(rttest::receive_value(tg, q))));
      rttest::receive_value(tg, blocker);
      service.hooks.note("blocker reply");
    });
    EXPECT_EQ(service.hooks.events.lines(), c.events) << c.name;
    // If both requests of the 8193-byte read had carried the reply, a second message would still
    // be waiting in q.
    EXPECT_EQ(count(q), 0u) << c.name << ": one reply only";
    EXPECT_EQ(service.first_mismatch(kDst, 0x200000, c.size), -1) << c.name;
    expect_pool_sound();
  }
}

// Readers of a slow cartridge ask for more requests than the pool has: a
// large read fills the queue, fifteen senders then wait with a request each,
// and the rest wait for requests to come free. Every read completes, every
// reply arrives, the pool is whole afterwards.
TEST_F(DmaTest, ReadersWaitForRequestsWhenThePoolRunsOut) {
  struct Case {
    const char* name;
    int32_t reader_priority;
  };
  const Case kCases[] = {{"readers above the DMA thread", 30}, {"readers below the DMA thread", 10}};
  constexpr int kReaders = 21;  // 0: the large read; 1..19: two chunks each; 20: synchronous
  struct Read {
    uint32_t rom, ram, size;
  };
  std::vector<Read> reads;
  uint32_t at = 0;
  for (int r = 0; r < kReaders; r++) {
    uint32_t size = r == 0             ? 520 * game::kernel::kDmaChunk
                    : r < kReaders - 1 ? 2 * game::kernel::kDmaChunk
                                       : 3 * game::kernel::kDmaChunk + 5;
    reads.push_back({0x200000 + at, kDst + at, size});
    // Rounds each read up to a 4096-byte boundary so that the ranges do not overlap: the last
    // read's 24581 bytes take up 28672.
    at += (size + 0xFFF) & ~0xFFFu;
  }
  // 520 chunks for the large read, two for each of 19 readers and four for the synchronous one,
  // whose 5 odd bytes need a transfer of their own: 562 in all.
  size_t transfers = 520 + 19 * 2 + 4;
  // Ids begin after the starter thread's and keep counting through both cases, so none is used
  // twice.
  int id = tftest::GuestThreads::kStarterId + 1;
  for (const Case& c : kCases) {
    // With the first transfer held back, no request is finished, so they pile up until the pool is
    // empty.
    service.hooks.hold_transfers = true;
    // Keep one int per reader: the packed bits of a vector<bool> would make different threads
    // write to the same byte.
    std::vector<int> done(kReaders, 0);
    std::vector<uint32_t> queues;
    for (int r = 0; r < kReaders; r++) queues.push_back(reply_queue(r));
    std::vector<int> ids;
    for (int r = 0; r < kReaders; r++) {
      ids.push_back(id);
      spawn(
          id++, c.reader_priority,
          [&, r](Guest& tg) {
            const Read& rd = reads[r];
            if (r == kReaders - 1) {
              read_sync(tg, rd.rom, rd.size, rd.ram);
            } else {
              // The reader's index is the message, so a reply delivered to the wrong queue is
              // caught.
              read_async(tg, rd.rom, rd.size, rd.ram, queues[r], static_cast<uint32_t>(r));
              EXPECT_EQ(rttest::receive_value(tg, queues[r]), r);
            }
            done[r] = 1;
          },
          false);
    }
    start_all(ids, 1);
    settle();
    // Everything stands still here. A full request queue and an empty pool show that both kinds of
    // waiting were reached.
    EXPECT_EQ(free_count(), 0) << c.name << ": the pool ran out";
    EXPECT_EQ(count(kRec + DmaRecord::request_queue), DmaRecord::kRequestQueueCapacity) << c.name;
    // The hold is lifted before the held transfer completes, or the next one would be held in
    // turn.
    service.hooks.hold_transfers = false;
    service.hooks.complete_held_transfer(*runtime);
    settle();
    for (int r = 0; r < kReaders; r++) {
      EXPECT_TRUE(done[r]) << c.name << ": reader " << r;
      EXPECT_EQ(service.first_mismatch(reads[r].ram, reads[r].rom, reads[r].size), -1) << c.name << ": reader " << r;
    }
    EXPECT_EQ(service.hooks.dma_calls.size(), transfers) << c.name << ": no transfer twice, none lost";
    EXPECT_EQ(free_count(), static_cast<int32_t>(DmaRecord::kPoolCount)) << c.name;
    expect_pool_sound();
    // Both are reset for the second case: old log entries would spoil the transfer count, and data
    // left in RAM would match without a transfer.
    service.hooks.dma_calls.clear();
    g.fill(kDst, 0, at);
  }
}

}  // namespace
