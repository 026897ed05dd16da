// The synthesizer's sample cache and copy cache over a fake cartridge DMA
// that answers every read at once.
#include <gtest/gtest.h>

#include "game/guest/call.h"
#include "game/audiolib/sym.h"
#include "game/kernel/sym.h"
#include "game/os/sym.h"
#include "game/sound/audio_dma.h"
#include "game/sound/audio_mgr.h"
#include "game/sound/sym.h"
#include "tests/runtime/runtime_fixture.h"
#include "tests/sound/support/sound_fakes.h"

namespace {

using game::sound::AudioCopyEntry;
using game::sound::AudioDmaBuffer;
using game::sound::AudioDmaState;
using game::guest::call_guest;
using guest::Guest;
namespace audio = game::sound::audio;

// 60 * 768 bytes end at 0x8040B400, below the copy sources the tests place from 0x80410000 on.
constexpr uint32_t kData = 0x80400000;  // the 60 buffers' bytes
constexpr uint32_t kRomBase = 0x136DCC;
constexpr uint32_t kHeap = 0x80480000, kHeapBlock = 0x80490000;
// Buffer records lie 20 bytes apart: buffer(1) is 0x800E9744.
uint32_t buffer(uint32_t i) { return 0x800E9730 + 20 * i; }
uint32_t data(uint32_t i) { return kData + 768 * i; }
uint32_t phys(uint32_t a) { return a & 0x1FFFFFFF; }

// Builds the sample cache's 60 buffers and the copy cache's heap in guest memory, then calls the
// guest functions on a test thread. Reads show up in fakes_.reads, and the used and free lists are
// walked directly in memory.
class CacheTest : public rttest::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    fakes_.install();
    audio::sample_rom_base.set(g, kRomBase);
    run([](Guest& tg) {
      call_guest(tg, sym::create_message_queue_recomp, audio::kDmaQueue, audio::kDmaQueueBuffer, 60u);
      for (uint32_t i = 0; i < 60; i++) {
        // Links the records in index order, so the first miss takes buffer 0, the next buffer 1,
        // and the tests can name the data address they expect. The check keeps the last record
        // from being linked to a 61st.
        if (i + 1 < 60) call_guest(tg, sym::audio_link_insert_after, buffer(i + 1), buffer(i));
        tg.write(buffer(i), AudioDmaBuffer::data, data(i));
      }
      tg.write_u32(0x800E9BF8, 0);
      call_guest(tg, sym::audio_dma_new, 0x80470000u);
      call_guest(tg, sym::audio_heap_init, kHeap, kHeapBlock, 0x1000u);
      audio::copy_heap.set(tg, kHeap);
    });
  }
  void run(tftest::GuestBody body) { threads.run(10, std::move(body)); }
  // Returns the physical address of the requested byte inside its buffer, which is why the tests
  // compare it with phys().
  uint32_t fetch(uint32_t address, uint32_t length) {
    uint32_t r = 0;
    run([&](Guest& tg) { r = call_guest<uint32_t>(tg, sym::audio_dma_callback, address, length, guest::unread); });
    return r;
  }
  void frame_end() {
    run([](Guest& tg) { call_guest(tg, sym::audio_dma_frame_end); });
  }
  // ROM starts of the used list, in order.
  std::vector<uint32_t> used() {
    // The cap of 100 is above the 60 buffers there are, so a list that loops back on itself ends
    // in a failed check, not in a hang.
    std::vector<uint32_t> out;
    for (uint32_t b = g.read(AudioDmaState::base, AudioDmaState::first_used); b != 0 && out.size() < 100;
         b = g.read(b, AudioDmaBuffer::next))
      out.push_back(g.read(b, AudioDmaBuffer::rom_start));
    return out;
  }
  size_t free_count() {
    size_t n = 0;
    for (uint32_t b = g.read(AudioDmaState::base, AudioDmaState::first_free); b != 0 && n < 100;
         b = g.read(b, AudioDmaBuffer::next))
      n++;
    return n;
  }
  soundtest::SoundFakes fakes_{fakes};
};

// Each miss reads 768 bytes from the requested start, so the first buffer covers 0x100 up to
// 0x400. A request is a hit when it lies wholly inside such a range. The used list is kept by ROM
// start, not by order of arrival.
TEST_F(CacheTest, SampleRequestsHitMissAndKeepTheUsedListInOrder) {
  EXPECT_EQ(fetch(0x100, 16), phys(data(0)));
  ASSERT_EQ(fakes_.reads.size(), 1u);
  EXPECT_EQ(fakes_.reads[0].rom, kRomBase + 0x100);
  EXPECT_EQ(fakes_.reads[0].size, 768u);
  EXPECT_EQ(fakes_.reads[0].ram, data(0));
  EXPECT_EQ(fakes_.reads[0].queue, audio::kDmaQueue);
  EXPECT_EQ(fakes_.reads[0].urgent, 1);

  EXPECT_EQ(fetch(0x110, 0x20), phys(data(0) + 0x10)) << "inside the cached range";
  // 0x3F8 + 8 is exactly 0x400, the first byte beyond the range, and still a hit.
  EXPECT_EQ(fetch(0x100 + 0x300 - 8, 8), phys(data(0) + 0x2F8)) << "ending at the range's end";
  EXPECT_EQ(fakes_.reads.size(), 1u);

  // 0x3F0 + 0x20 is 0x410, past 0x400. The new buffer starts at 0x3F0, so the two cached ranges
  // overlap.
  EXPECT_EQ(fetch(0x3F0, 0x20), phys(data(1))) << "starting inside, ending beyond: a miss at the request";
  EXPECT_EQ(used(), (std::vector<uint32_t>{kRomBase + 0x100, kRomBase + 0x3F0}));

  // The read starts at 0x40, and the returned address is moved one byte on to match the request.
  EXPECT_EQ(fetch(0x41, 4), phys(data(2) + 1)) << "an odd start is read from one byte earlier";
  EXPECT_EQ(fakes_.reads.back().rom, kRomBase + 0x40);
  EXPECT_EQ(used(), (std::vector<uint32_t>{kRomBase + 0x40, kRomBase + 0x100, kRomBase + 0x3F0}))
      << "below every range: the first used buffer";
  EXPECT_EQ(audio::reads_issued.get(g), 3u);
}

TEST_F(CacheTest, TheFrameEndTakesOneReplyPerReadAndFreesIdleBuffers) {
  fetch(0x100, 16);
  fetch(0x1000, 16);
  // One message more than the reads: it must stay.
  run([](Guest& tg) { tftest::send(tg, audio::kDmaQueue, 99, false); });
  // Two reads were issued, so two of the three messages are taken. Taking more would eat a message
  // that answers no read of this frame.
  frame_end();
  EXPECT_EQ(count(audio::kDmaQueue), 1u);
  EXPECT_EQ(audio::reads_issued.get(g), 0u);
  EXPECT_EQ(audio::frame_count.get(g), 1);
  frame_end();  // frame 1: used in frame 0, still kept
  EXPECT_EQ(used().size(), 2u);
  // The frame count is now 2, and this hit marks the second buffer as used in frame 2. The first
  // was last used in frame 0, so the next frame end frees it and leaves 59 free.
  fetch(0x1004, 8);  // a hit keeps the second one
  frame_end();
  EXPECT_EQ(used(), (std::vector<uint32_t>{kRomBase + 0x1000})) << "unused for two frames";
  EXPECT_EQ(free_count(), 59u);
}

TEST_F(CacheTest, WithEveryBufferInUseTheLeastRecentlyUsedIsTakenOver) {
  fetch(0, 16);  // frame 0: the oldest
  // Moves the clock on, so the 59 buffers fetched next are newer than the first one.
  audio::frame_count.set(g, 5);
  // The starts are 0x1000 apart and a buffer holds 0x300 bytes, so each fetch is a miss and takes
  // a buffer of its own.
  for (uint32_t i = 1; i < 60; i++) fetch(0x1000 * i, 16);
  EXPECT_EQ(free_count(), 0u);
  testing::internal::CaptureStderr();
  // The oldest buffer covers 0 to 0x300, so 0x800 is a miss. With no buffer free it takes over
  // buffer 0 and logs a message.
  EXPECT_EQ(fetch(0x800, 16), phys(data(0)));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[tf] All 60 audio sample buffers are in use"), std::string::npos) << err;
  const std::vector<uint32_t> u = used();
  ASSERT_EQ(u.size(), 60u);
  // The buffer taken over must move to its new place in the list: its start was 0 and is now
  // 0x800, still below the next one at 0x1000.
  EXPECT_EQ(u[0], kRomBase + 0x800);
  EXPECT_TRUE(std::is_sorted(u.begin(), u.end()));
  EXPECT_EQ(free_count(), 0u);
}

// An entry is found by its source address and copied again only when the length differs. Changing
// a source byte between calls shows which calls copied.
TEST_F(CacheTest, TheCopyCacheCopiesOnANewLengthAndReusesIdleEntries) {
  constexpr uint32_t kSrcA = 0x80410000, kSrcB = 0x80410100;
  for (uint32_t i = 0; i < 64; i++) g.write_u8(kSrcA + i, static_cast<uint8_t>(i));
  uint32_t a = 0, again = 0, longer = 0;
  run([&](Guest& tg) { a = call_guest<uint32_t>(tg, sym::audio_dma_copy, kSrcA, 16u); });
  const uint32_t entry = audio::copy_cache.get(g);
  EXPECT_EQ(a, phys(entry + AudioCopyEntry::data));
  // The byte was 1 when first copied, so the entry shows 1 while the old copy is reused and 0xEE
  // after a new one.
  g.write_u8(kSrcA + 1, 0xEE);
  run([&](Guest& tg) { again = call_guest<uint32_t>(tg, sym::audio_dma_copy, kSrcA, 16u); });
  EXPECT_EQ(again, a);
  EXPECT_EQ(g.u8(entry + AudioCopyEntry::data + 1), 1) << "the same length is not copied again";
  run([&](Guest& tg) { longer = call_guest<uint32_t>(tg, sym::audio_dma_copy, kSrcA, 32u); });
  EXPECT_EQ(longer, a);
  EXPECT_EQ(g.u8(entry + AudioCopyEntry::data + 1), 0xEE) << "a new length copies";

  // Two fills leave it in use: B gets an entry of its own; a third makes A's idle.
  for (int i = 0; i < 2; i++) run([](Guest& tg) { game::sound::audio_copy_cache_age(tg); });
  uint32_t b = 0;
  run([&](Guest& tg) { b = call_guest<uint32_t>(tg, sym::audio_dma_copy, kSrcB, 8u); });
  EXPECT_NE(b, a);
  // B was used after the first two agings, so it takes three more for both entries to be idle.
  for (int i = 0; i < 3; i++) run([](Guest& tg) { game::sound::audio_copy_cache_age(tg); });
  uint32_t c = 0;
  // A source address not seen before, so the call has to take an entry: an idle one before a new
  // one from the heap.
  run([&](Guest& tg) { c = call_guest<uint32_t>(tg, sym::audio_dma_copy, kSrcB + 0x40, 8u); });
  EXPECT_EQ(c, a) << "the last idle entry met is reused";
  EXPECT_EQ(g.u32(0x80480000 + 0xC), 2u) << "two entries allocated in all";
}

TEST_F(CacheTest, AFullHeapReusesTheEntryOfLowestAge) {
  // 160 bytes hold one entry but not a second, so the next new source cannot get one of its own.
  run([](Guest& tg) { call_guest(tg, sym::audio_heap_init, kHeap, kHeapBlock, 160u); });
  uint32_t a = 0, b = 0;
  run([&](Guest& tg) { a = call_guest<uint32_t>(tg, sym::audio_dma_copy, 0x80410000u, 8u); });
  // One aging is not enough to make A idle; it is taken all the same, because the heap has no room
  // and its age is the lowest.
  run([](Guest& tg) { game::sound::audio_copy_cache_age(tg); });
  run([&](Guest& tg) { b = call_guest<uint32_t>(tg, sym::audio_dma_copy, 0x80410100u, 8u); });
  EXPECT_EQ(b, a);
  // The entry now names the new source at +4, and its age at +8 is back at 3.
  EXPECT_EQ(g.u32(audio::copy_cache.get(g) + 4), 0x80410100u);
  EXPECT_EQ(g.u16(audio::copy_cache.get(g) + 8), 3u);
}

}  // namespace
