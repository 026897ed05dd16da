// The event queues, the list nodes and the heap: state in, pending deltas
// (or the words that must change) out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/audiolib/audio_lib.h"
#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "game/os/sym.h"
#include "tests/audiolib/support/synth_fixture.h"

namespace audiotest {
namespace {

using namespace game::audiolib;
using game::guest::call_guest;
using guest::Guest;

// These records lie apart in guest memory so that no test step overwrites a neighbour: the item
// array has 0x3C0 bytes before kEvent, which holds the event to post, while kOut receives the
// event that next hands back.
constexpr uint32_t kQueue = 0x80190000;
constexpr uint32_t kItems = 0x80190040;
constexpr uint32_t kEvent = 0x80190400;
constexpr uint32_t kOut = 0x80190420;
constexpr uint32_t kHeap = 0x80190440;
// A multiple of 16, which the heap cases rely on: an aligned block keeps its address as base, and
// kBlock + 4 has to round up to kBlock + 16.
constexpr uint32_t kBlock = 0x801A0000;
constexpr int32_t kItemCount = 4;

uint32_t item(int i) { return kItems + static_cast<uint32_t>(i) * AudioEventItem::size; }

// The helpers drive the queue through its guest functions but read the lists straight from memory,
// so a wrong link or delta shows up even where the library's own calls would step over it.
class QueueTest : public tftest::GuestTest {
 protected:
  // Links count items into the free list and empties the queue. A case may call it again to work
  // with a smaller pool.
  void init_queue(int32_t count = kItemCount) { call_guest(g, sym::audio_event_queue_init, kQueue, kItems, count); }
  // Posts an event of type `type` whose payload word is id.
  void post(int32_t delay, int16_t type = 1, uint32_t id = 0) {
    // The one record at kEvent serves for every post, so the queue has to copy the event. The
    // first case depends on this, since it reads three different ids back.
    g.write(kEvent, AudioEvent::type, type);
    g.write_u32(kEvent + AudioEvent::payload, id);
    call_guest(g, sym::audio_event_post, kQueue, kEvent, delay);
  }
  // Ids count up from 1 in posting order, so they still tell who was posted first after the queue
  // has sorted by time.
  void post_all(std::initializer_list<int32_t> delays) {
    uint32_t id = 1;
    for (int32_t d : delays) post(d, 1, id++);
  }
  // Each delta counts from the item before it, not from now: events due at 50, 50 and 100 read as
  // 50, 0, 50. The limit of 16 ends the walk if broken links form a ring.
  std::vector<int32_t> pending_deltas() {
    std::vector<int32_t> out;
    for (uint32_t n = g.read(kQueue + AudioEventQueue::pending, AudioLink::next); n != 0 && out.size() < 16;
         n = g.read(n, AudioLink::next))
      out.push_back(g.read(n, AudioEventItem::delta));
    return out;
  }
  std::vector<int32_t> pending_ids() {
    std::vector<int32_t> out;
    for (uint32_t n = g.read(kQueue + AudioEventQueue::pending, AudioLink::next); n != 0 && out.size() < 16;
         n = g.read(n, AudioLink::next))
      out.push_back(g.s32(n + AudioEventItem::event + AudioEvent::payload));
    return out;
  }
  int free_count() {
    int n = 0;
    for (uint32_t i = g.read(kQueue + AudioEventQueue::free_list, AudioLink::next); i != 0 && n < 16;
         i = g.read(i, AudioLink::next))
      n++;
    return n;
  }
  uint32_t heap_cur() { return g.read(kHeap, AudioHeap::cur); }
  // The heap is the third argument of the guest function; the two before it are passed as unread.
  // The result is 0 when the block doesn't fit.
  uint32_t alloc(int32_t count, int32_t size) {
    return call_guest<uint32_t>(g, sym::audio_heap_alloc, guest::unread, guest::unread, kHeap, count, size);
  }
};

// Each run flattens what it saw, be it deltas, ids, counts or truth values as 0 and 1, into one
// vector, so a single comparison serves lists and heap alike.
struct Case {
  const char* name;
  std::function<std::vector<int32_t>()> run;
  std::vector<int32_t> want;
};

TEST_F(QueueTest, QueuesListsAndHeap) {
  const Case cases[] = {
      {"delays 100, 50, 50: deltas, then the posting order of equal times",
       [this] {
         // The first 50 goes before the 100 and cuts its delta to 50. The second goes behind its
         // equal with delta 0, which gives the ids 2, 3, 1.
         post_all({100, 50, 50});
         std::vector<int32_t> out = pending_deltas();
         for (int32_t id : pending_ids()) out.push_back(id);
         return out;
       },
       {50, 0, 50, 2, 3, 1}},
      {"after all pending onto 10, 20",
       [this] {
         // The item appended last gets delta 0, so it is due together with the former last one, at
         // 30, but comes out after it.
         post_all({10, 30, kAfterAllPending});
         return pending_deltas();
       },
       {10, 20, 0}},
      {"after all pending onto nothing",
       [this] {
         post(kAfterAllPending);
         return pending_deltas();
       },
       {0}},
      {"remove the middle of 10, 20, 30",
       [this] {
         // The deltas are 10, 20, 30 before the removal. The removed item's 20 must pass to its
         // successor, giving 50, or the last event would come 20 too early.
         post(10, 1);
         post(30, 2);
         post(60, 1);
         call_guest(g, sym::audio_event_remove_type, kQueue, 2);
         std::vector<int32_t> out = pending_deltas();
         out.push_back(free_count());
         return out;
       },
       {10, 50, 2}},
      {"requeue an item due at 25 into 10, 20",
       [this] {
         post_all({10, 30});
         // The posts leave item(0) unused, so it can be prepared by hand. Requeue reads its delta
         // as a time from now: 25 becomes 15 behind the 10, and the item due at 30 keeps 5.
         g.write(item(0), AudioEventItem::delta, 25);
         call_guest(g, sym::audio_event_requeue, kQueue, item(0));
         return pending_deltas();
       },
       {10, 15, 5}},
      {"next takes the first: its delta, its event, the rest stays relative",
       [this] {
         // The second post is due first, so next returns 10 and id 2. The other item keeps its 20,
         // now counted from the moment of the one taken.
         post_all({30, 10});
         int32_t d = call_guest<int32_t>(g, sym::audio_event_next, kQueue, kOut);
         std::vector<int32_t> out{d, g.s32(kOut + AudioEvent::payload), free_count()};
         for (int32_t r : pending_deltas()) out.push_back(r);
         return out;
       },
       {10, 2, 3, 20}},
      {"next on an empty queue",
       [this] {
         // The 7 shows that next really writes the type -1 when it has no event, instead of
         // leaving the record alone.
         g.write(kOut, AudioEvent::type, 7);
         int32_t d = call_guest<int32_t>(g, sym::audio_event_next, kQueue, kOut);
         return std::vector<int32_t>{d, g.read(kOut, AudioEvent::type)};
       },
       {0, -1}},
      {"a post with the free list empty changes nothing",
       [this] {
         init_queue(2);
         // With both items in use the third post is dropped. It would have been due first, so a
         // wrongly taken item would show at the front.
         post_all({10, 20, 5});
         std::vector<int32_t> out = pending_deltas();
         out.push_back(free_count());
         return out;
       },
       {10, 10, 0}},
      {"flush frees everything",
       [this] {
         post_all({10, 20, 30});
         call_guest(g, sym::audio_event_flush, kQueue);
         std::vector<int32_t> out = pending_deltas();
         out.push_back(free_count());
         return out;
       },
       {kItemCount}},
      {"after set-up the last item of the array is taken first",
       [this] {
         post(10);
         uint32_t first = g.read(kQueue + AudioEventQueue::pending, AudioLink::next);
         return std::vector<int32_t>{first == item(kItemCount - 1)};
       },
       {1}},
      {"link remove leaves the node's own links",
       [this] {
         post_all({10, 20, 30});
         uint32_t a = g.read(kQueue + AudioEventQueue::pending, AudioLink::next);
         uint32_t b = g.read(a, AudioLink::next), c = g.read(b, AudioLink::next);
         // The neighbours are joined while b still points at both, so a loop that removes a node
         // can go on from that node's next link.
         call_guest(g, sym::audio_link_remove, b);
         return std::vector<int32_t>{g.read(b, AudioLink::next) == c, g.read(b, AudioLink::prev) == a,
                                     g.read(a, AudioLink::next) == c, g.read(c, AudioLink::prev) == a};
       },
       {1, 1, 1, 1}},
      {"an exact fit leaves cur at the end; one more byte fails and keeps cur",
       [this] {
         // 2 x 32 uses up the 64 bytes exactly. A failed request must not move cur.
         call_guest(g, sym::audio_heap_init, kHeap, kBlock, 64);
         uint32_t base = g.read(kHeap, AudioHeap::base);
         uint32_t a = alloc(2, 32);
         uint32_t cur = heap_cur();
         uint32_t b = alloc(1, 1);
         return std::vector<int32_t>{base == kBlock, a == base, cur == base + 64, b == 0, heap_cur() == cur};
       },
       {1, 1, 1, 1, 1}},
      {"3 elements of 28 bytes take 96",
       [this] {
         call_guest(g, sym::audio_heap_init, kHeap, kBlock, 1024);
         // 3 x 28 is 84 bytes, and 96 is the next multiple of 16.
         uint32_t a = alloc(3, 28);
         return std::vector<int32_t>{static_cast<int32_t>(heap_cur() - a)};
       },
       {96}},
      {"a block that is not 16-aligned: base rounds up, the length stays",
       [this] {
         call_guest(g, sym::audio_heap_init, kHeap, kBlock + 4, 64);
         return std::vector<int32_t>{static_cast<int32_t>(g.read(kHeap, AudioHeap::base) - kBlock),
                                     g.read(kHeap, AudioHeap::len), heap_cur() == kBlock + 16};
       },
       {16, 64, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Every case starts with an empty queue of four items, so its numbers don't depend on the
    // cases before it.
    init_queue();
    EXPECT_EQ(c.run(), c.want);
  }
}

// Every queue operation and the client insertion mask interrupts and give
// back the mask they found.
TEST_F(QueueTest, QueueOperationsBracketTheInterruptMask) {
  const std::pair<const char*, std::function<void()>> ops[] = {
      {"post", [this] { post(10); }},
      {"next", [this] { call_guest<int32_t>(g, sym::audio_event_next, kQueue, kOut); }},
      {"flush", [this] { call_guest(g, sym::audio_event_flush, kQueue); }},
      {"remove type", [this] { call_guest(g, sym::audio_event_remove_type, kQueue, 1); }},
      {"requeue", [this] { call_guest(g, sym::audio_event_requeue, kQueue, item(0)); }},
      {"add client", [this] { call_guest(g, sym::synth_add_client, kGlobals, client_record(0)); }},
  };
  // Differs from the 1 that masks interrupts, so the second recorded call can be told from a
  // repeat of the first.
  constexpr uint32_t kPrevious = 0x5A;
  for (const auto& [name, op] : ops) {
    SCOPED_TRACE(name);
    init_queue();
    std::vector<uint32_t> masks;
    // Stands in for the system call: it notes the requested mask and returns kPrevious as the one
    // that was in force.
    fake(sym::set_interrupt_mask_recomp, [&](Guest& g) {
      masks.push_back(g.a0());
      g.set_v0(kPrevious);
    });
    op();
    // The fake holds a reference to this pass's masks, so it must be gone before the vector is.
    fakes.restore();
    // Exactly two calls are expected: mask first, then hand back the value the first call
    // returned.
    EXPECT_EQ(masks, (std::vector<uint32_t>{1, kPrevious}));
  }
}

}  // namespace
}  // namespace audiotest
