// Timed event queues (0x00293064 .. 0x00293548): every player request and
// every internal timing of the players passes through one. Items circulate
// between a free list and a pending list whose deltas are relative, so the
// due time of pending item k is the sum of the deltas of items 1..k; items
// due together stay in posting order. Every operation masks interrupts.
#include "game/audiolib/audio_lib.h"
#include "game/audiolib/platform_calls.h"
#include "game/audiolib/sym.h"
#include "game/guest/registry.h"

namespace game::audiolib {

namespace {

using Item = AudioEventItem;
using Q = AudioEventQueue;

uint32_t next_of(const Guest& g, uint32_t node) { return g.read(node, AudioLink::next); }

void to_free_list(Guest& g, uint32_t queue, uint32_t item) {
  audio_link_remove(g, item);
  audio_link_insert_after(g, item, queue + Q::free_list);
}

}  // namespace

/// 0x00293064 audio_event_requeue: links item into the pending list by its
/// due time, which item's delta holds counted from the list's reference
/// point; the item's delta becomes relative. The sequence player puts back
/// events whose due times it recomputed.
void audio_event_requeue(Guest& g, uint32_t queue, uint32_t item) {
  InterruptMask masked(g);
  int32_t remaining = g.read(item, Item::delta);
  uint32_t prev = queue + Q::pending;
  uint32_t cur = next_of(g, prev);
  while (cur != 0 && remaining >= g.read(cur, Item::delta)) {
    remaining -= g.read(cur, Item::delta);
    prev = cur;
    cur = next_of(g, cur);
  }
  if (cur != 0) g.write(cur, Item::delta, g.read(cur, Item::delta) - remaining);
  audio_link_insert_after(g, item, prev);
  g.write(item, Item::delta, remaining);
}
GUEST_ROUTINE(audio_event_requeue);

/// 0x002932B0 audio_event_queue_init: a0 queue, a1 array of count items; each
/// goes directly after the free head, so the last is taken first.
void audio_event_queue_init(Guest& g, uint32_t queue, uint32_t items, int32_t count) {
  for (uint32_t head : {queue + Q::free_list, queue + Q::pending}) {
    g.write(head, AudioLink::next, 0);
    g.write(head, AudioLink::prev, 0);
  }
  g.write(queue, Q::unk_10, 0);
  for (int32_t i = 0; i < count; i++) {
    audio_link_insert_after(g, items + static_cast<uint32_t>(i) * Item::size, queue + Q::free_list);
  }
}
GUEST_ROUTINE(audio_event_queue_init);

/// 0x0029332C audio_event_next: copies the first pending event to a1, frees
/// its item and returns its delta; with nothing pending writes type -1 and
/// returns 0.
int32_t audio_event_next(Guest& g, uint32_t queue, uint32_t event) {
  InterruptMask masked(g);
  uint32_t item = next_of(g, queue + Q::pending);
  if (item == 0) {
    g.write(event, AudioEvent::type, kNoEvent);
    return 0;
  }
  g.copy(event, item + Item::event, AudioEvent::size);
  to_free_list(g, queue, item);
  return g.read(item, Item::delta);
}
GUEST_ROUTINE(audio_event_next);

/// 0x002933C4 audio_event_post: a2 delay in microseconds after the event the
/// owner took last, or kAfterAllPending. With no free item the event is
/// dropped without a report.
void audio_event_post(Guest& g, uint32_t queue, uint32_t event, int32_t delay) {
  InterruptMask masked(g);
  uint32_t item = next_of(g, queue + Q::free_list);
  if (item == 0) return;
  audio_link_remove(g, item);
  g.copy(item + Item::event, event, AudioEvent::size);

  uint32_t prev = queue + Q::pending;
  if (delay == kAfterAllPending) {
    for (uint32_t n = next_of(g, prev); n != 0; n = next_of(g, n)) prev = n;
    g.write(item, Item::delta, 0);
    audio_link_insert_after(g, item, prev);
    return;
  }
  int32_t remaining = delay;
  for (uint32_t cur = next_of(g, prev); cur != 0; prev = cur, cur = next_of(g, cur)) {
    int32_t d = g.read(cur, Item::delta);
    if (remaining < d) {
      g.write(item, Item::delta, remaining);
      g.write(cur, Item::delta, d - remaining);
      audio_link_insert_after(g, item, prev);
      return;
    }
    remaining -= d;
  }
  g.write(item, Item::delta, remaining);
  audio_link_insert_after(g, item, prev);
}
GUEST_ROUTINE(audio_event_post);

/// 0x002934D0 audio_event_flush: every pending item back to the free list.
void audio_event_flush(Guest& g, uint32_t queue) {
  InterruptMask masked(g);
  for (uint32_t item = next_of(g, queue + Q::pending); item != 0;) {
    uint32_t next = next_of(g, item);
    to_free_list(g, queue, item);
    item = next;
  }
}
GUEST_ROUTINE(audio_event_flush);

/// 0x00293548 audio_event_remove_type: frees every pending item of event type
/// a1; its delta passes to the next item, so later due times stay.
void audio_event_remove_type(Guest& g, uint32_t queue, int16_t type) {
  InterruptMask masked(g);
  for (uint32_t item = next_of(g, queue + Q::pending); item != 0;) {
    uint32_t next = next_of(g, item);
    if (g.read(item + Item::event, AudioEvent::type) == type) {
      if (next != 0) g.write(next, Item::delta, g.read(next, Item::delta) + g.read(item, Item::delta));
      to_free_list(g, queue, item);
    }
    item = next;
  }
}
GUEST_ROUTINE(audio_event_remove_type);

}  // namespace game::audiolib
