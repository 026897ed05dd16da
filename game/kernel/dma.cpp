// The cartridge DMA thread and its readers (0x0021EC78..0x0021F0CC).
// The request pool's lists change with interrupts disabled on the console;
// one game thread runs at a time here and list calls make no console-OS
// call, so the sequences stay whole without the brackets. The cache calls
// around each transfer do nothing here and are left out.
#include "game/kernel/dma.h"

#include <algorithm>

#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/os/sym.h"
#include "game/records/kernel/thread_priorities.h"
#include "lib/runtime/error.h"

namespace game::kernel {

namespace {

using R = DmaRequest;
using Q = os::MessageQueue;

// The pool runs dry only while many threads wait to queue requests, so the
// request queue then holds transfers. The reply of the one at its front comes
// to us first and we pass it on; the DMA thread frees a request before it
// replies, so on waking one is free (unless a thread ahead of us took it).
void wait_for_next_transfer(Guest& g, uint32_t rec) {
  uint32_t queue = rec + DmaRecord::request_queue;
  uint32_t waiting = g.read(queue, Q::count);
  if (waiting == 0) {
    rt::error_report("Every cartridge DMA request is taken and none is queued; the read cannot go on.");
    RT_FATAL(1);
  }
  uint32_t first = g.read(queue, Q::first) % g.read(queue, Q::capacity);
  uint32_t front = g.u32(g.read(queue, Q::buffer) + 4 * first);
  guest::GuestFrame frame(g, Q::size + 4);
  uint32_t wake = frame.addr();
  os::create_queue(g, wake, frame.addr(Q::size), 1);
  uint32_t passed_queue = g.read(front, R::reply_queue);
  uint32_t passed_msg = g.read(front, R::reply_msg);
  g.write(front, R::reply_queue, wake);
  g.write(front, R::reply_msg, 0);
  os::receive(g, wake, 0, os::kBlock);
  if (passed_queue != 0) os::send(g, passed_queue, passed_msg, os::kBlock);
}

// decision: a reader that finds the pool empty waits for a request to come
// free instead of dropping the rest of its read.
uint32_t take_request_waiting(Guest& g, uint32_t rec) {
  for (;;) {
    if (uint32_t req = dma_take_request(g, rec)) return req;
    wait_for_next_transfer(g, rec);
  }
}

void fill(Guest& g, uint32_t req, uint32_t rom, uint32_t ram, uint32_t size) {
  g.write(req, R::rom, rom);
  g.write(req, R::ram, ram);
  g.write(req, R::size, size);
}

}  // namespace

/// 0x0021EC78 dma_thread_start: queues, the PI event, the request pool (all
/// free, in address order) and the DMA thread, started at its priority word.
void dma_thread_start(Guest& g, uint32_t rec, int32_t id) {
  os::create_queue(g, rec + DmaRecord::request_queue, rec + DmaRecord::request_buffer,
                   DmaRecord::kRequestQueueCapacity);
  os::create_queue(g, rec + DmaRecord::done_queue, rec + DmaRecord::done_buffer, 1);
  guest::call_guest(g, sym::set_event_message_hook, kPiEvent, rec + DmaRecord::done_queue, kPiDoneMessage);
  list_init(g, rec + DmaRecord::free_list, R::prev.off, R::next.off);
  list_init(g, rec + DmaRecord::busy_list, R::prev.off, R::next.off);
  for (uint32_t i = 0; i < DmaRecord::kPoolCount; i++) {
    uint32_t req = dma_request(rec, i);
    g.write(req, R::busy, 0);
    list_push_tail(g, rec + DmaRecord::free_list, req);
  }
  os::create_thread(g, rec + DmaRecord::thread, id, sym::dma_thread, rec, rec + DmaRecord::stack_top,
                    thread_priorities::cart_dma.get(g));
  os::start_thread(g, rec + DmaRecord::thread);
}
GUEST_ROUTINE(dma_thread_start);

/// 0x0021ED64 dma_read_sync: reads size bytes from rom to ram, one chunk of
/// at most 8 KiB at a time, each put at the front of the queue and finished
/// before the next. A read of 0 bytes is still one request.
void dma_read_sync(Guest& g, uint32_t rec, uint32_t rom, uint32_t size, uint32_t ram) {
  guest::GuestFrame frame(g, Q::size + 4);
  uint32_t reply = frame.addr();
  os::create_queue(g, reply, frame.addr(Q::size), 1);
  uint32_t done = 0;
  do {
    uint32_t req = take_request_waiting(g, rec);
    uint32_t n = std::min(size - done, kDmaChunk);
    fill(g, req, rom + done, ram + done, n);
    //! faithful: reply_msg keeps whatever the request last carried; nobody reads it.
    g.write(req, R::reply_queue, reply);
    os::jam(g, rec + DmaRecord::request_queue, req, os::kBlock);
    os::receive(g, reply, 0, os::kBlock);
    done += n;
  } while (done < size);
}
GUEST_ROUTINE(dma_read_sync);

/// 0x0021EE3C dma_read_async: queues a read and returns. Urgent: one uncut
/// request at the front of the queue. Otherwise chunks of at most 8 KiB at
/// the back, of which only the last carries the reply (sent when it is done;
/// the thread serves the queue in order, so every earlier chunk is done too).
void dma_read_async(Guest& g, uint32_t rec, uint32_t rom, uint32_t size, uint32_t ram, uint32_t reply_queue,
                    uint32_t reply_msg, int32_t urgent) {
  uint32_t queue = rec + DmaRecord::request_queue;
  if (urgent != 0) {
    uint32_t req = take_request_waiting(g, rec);
    fill(g, req, rom, ram, size);
    g.write(req, R::reply_queue, reply_queue);
    g.write(req, R::reply_msg, reply_msg);
    os::jam(g, queue, req, os::kBlock);
    return;
  }
  uint32_t done = 0;
  do {
    uint32_t n = std::min(size - done, kDmaChunk);
    bool last = done + n >= size;
    uint32_t req = take_request_waiting(g, rec);
    fill(g, req, rom + done, ram + done, n);
    g.write(req, R::reply_queue, last ? reply_queue : 0);
    g.write(req, R::reply_msg, last ? reply_msg : 0);
    os::send(g, queue, req, os::kBlock);
    done += n;
  } while (done < size);
}
GUEST_ROUTINE(dma_read_async);

/// 0x0021EF64 dma_thread: performs one request at a time through the port's
/// DMA hook, which posts the PI event's message when the bytes are in.
void dma_thread(Guest& g, uint32_t rec) {
  for (;;) {
    uint32_t req = os::receive_value(g, rec + DmaRecord::request_queue);
    guest::call_guest(g, sym::pi_dma_hook, 0u, g.read(req, R::rom), g.read(req, R::ram), g.read(req, R::size));
    os::receive(g, rec + DmaRecord::done_queue, 0, os::kBlock);
    uint32_t reply_queue = g.read(req, R::reply_queue);
    uint32_t reply_msg = g.read(req, R::reply_msg);
    // deviation: the request goes back to the pool before the reply, not
    // after it, so that a reader the reply wakes finds it free.
    dma_release_request(g, rec, req);
    if (reply_queue != 0) os::send(g, reply_queue, reply_msg, os::kBlock);
  }
}
GUEST_ROUTINE(dma_thread);

/// 0x0021F004 dma_take_request: the free list's head, now busy and at the
/// head of the busy list, or 0 when every request is taken.
uint32_t dma_take_request(Guest& g, uint32_t rec) {
  uint32_t req = g.read(rec + DmaRecord::free_list, ListHeader::head);
  if (req == 0) return 0;
  list_remove(g, rec + DmaRecord::free_list, req);
  g.write(req, R::busy, 1);
  list_push_head(g, rec + DmaRecord::busy_list, req);
  return req;
}
GUEST_ROUTINE(dma_take_request);

/// 0x0021F070 dma_release_request: back at the free list's head, so the pool
/// is used last in, first out.
void dma_release_request(Guest& g, uint32_t rec, uint32_t req) {
  list_remove(g, rec + DmaRecord::busy_list, req);
  g.write(req, R::busy, 0);
  list_push_head(g, rec + DmaRecord::free_list, req);
}
GUEST_ROUTINE(dma_release_request);

}  // namespace game::kernel
