/*
 * Writes compact sequence data into guest memory and walks an event queue's linked lists there,
 * without calling the library. Each walk ends at a zero link or at a fixed cap, so a looped list
 * cannot hang a test.
 */
#include "tests/audiolib/support/seq_fixture.h"

#include "game/audiolib/audio_lib.h"
#include "game/audiolib/seq.h"
#include "game/records/audiolib/sound_bank.h"

namespace audiotest {

using namespace game::audiolib;
using guest::Guest;

void write_cseq_data(Guest& g, uint32_t at, const std::vector<std::vector<uint8_t>>& tracks, uint32_t division) {
  testcart::GuestSink(g).put_bytes(at, testcart::cseq_data(tracks, division));
}

std::vector<Pending> pending_events(const Guest& g, uint32_t queue) {
  std::vector<Pending> out;
  int32_t due = 0;
  for (uint32_t item = g.read(queue + AudioEventQueue::pending, AudioLink::next); item != 0 && out.size() < 512;
       item = g.read(item, AudioLink::next)) {
    // Each delta counts from the item before, so deltas 5, 0 and 7 give due times 5, 5 and 12.
    due += g.read(item, AudioEventItem::delta);
    const uint32_t e = item + AudioEventItem::event;
    out.push_back({item, g.read(e, AudioEvent::type), due, g.u32(e + AudioEvent::payload)});
  }
  return out;
}

int free_items(const Guest& g, uint32_t queue) {
  int n = 0;
  for (uint32_t item = g.read(queue + AudioEventQueue::free_list, AudioLink::next); item != 0 && n < 4096;
       item = g.read(item, AudioLink::next))
    n++;
  return n;
}

}  // namespace audiotest
