// The synthesizer's two caches (0x0026E6C8 .. 0x0026EA4C): 60 buffers of ROM
// sample bytes read by DMA, kept on a used list in ascending ROM order and
// recycled after two idle frames, and the copy cache of small RAM tables.
#include <atomic>
#include <cstdio>

#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/os/os_calls.h"
#include "game/os/sym.h"
#include "game/records/kernel/dma.h"
#include "game/sound/audio_dma.h"
#include "game/sound/audio_heap.h"
#include "game/sound/audio_mgr.h"
#include "game/sound/sym.h"
#include "lib/runtime/error.h"

namespace game::sound {

using guest::call_guest;
using guest::Guest;
namespace os = game::os;
using B = AudioDmaBuffer;
using S = AudioDmaState;
using C = AudioCopyEntry;

namespace {

uint32_t physical(Guest& g, uint32_t addr) { return call_guest<uint32_t>(g, sym::virtual_to_physical_recomp, addr); }

uint32_t first_used(const Guest& g) { return g.read(S::base, S::first_used); }

void unlink_used(Guest& g, uint32_t buf) {
  if (buf == first_used(g)) g.write(S::base, S::first_used, g.read(buf, B::next));
  call_guest(g, sym::audio_link_remove, buf);
}

void give_back(Guest& g, uint32_t buf) {
  const uint32_t free = g.read(S::base, S::first_free);
  if (free != 0) {
    call_guest(g, sym::audio_link_insert_after, buf, free);
  } else {
    g.write(S::base, S::first_free, buf);
    g.write(buf, B::next, 0);
    g.write(buf, B::previous, 0);
  }
}

// The used buffer of the oldest last use, made free. The game assumes a free
// buffer always exists.
void free_oldest(Guest& g) {
  static std::atomic<bool> reported{false};  // one line per run is enough to show the cache is too small
  uint32_t oldest = first_used(g);
  for (uint32_t b = oldest; b != 0; b = g.read(b, B::next))
    if (g.read(b, B::last_use) < g.read(oldest, B::last_use)) oldest = b;
  if (!reported.exchange(true))
    fprintf(stderr, "[tf] All %u audio sample buffers are in use; the least recently used one is taken over.\n",
            B::kCount);
  unlink_used(g, oldest);
  give_back(g, oldest);
}

}  // namespace

/// 0x0026E6C8 audio_dma_new (sample_dma_new): the synthesizer's DMA set-up.
/// a0 a word that receives the AudioDmaState; the first call makes every
/// buffer free. Returns audio_dma_callback's guest address.
uint32_t audio_dma_new(Guest& g, uint32_t state_out) {
  if (g.read(S::base, S::initialised) == 0) {
    g.write(S::base, S::first_free, audio::kDmaBuffers);
    g.write(S::base, S::first_used, 0);
    g.write(S::base, S::initialised, 1);
  }
  g.write_u32(state_out, S::base);
  return sym::audio_dma_callback;
}
GUEST_ROUTINE(audio_dma_new);

/// 0x0026E81C audio_dma_frame_end: at the start of every frame, waits for
/// the last frame's sample reads and frees the buffers used in neither of the
/// last two frames.
void audio_dma_frame_end(Guest& g) {
  for (uint32_t n = audio::reads_issued.get(g); n != 0; n--) os::receive(g, audio::kDmaQueue, 0, os::kBlock);
  const int32_t frame = audio::frame_count.get(g);
  for (uint32_t buf = first_used(g); buf != 0;) {
    const uint32_t next = g.read(buf, B::next);
    if (g.read(buf, B::last_use) + 1 < frame) {
      unlink_used(g, buf);
      give_back(g, buf);
    }
    buf = next;
  }
  audio::reads_issued.set(g, 0);
  audio::frame_count.set(g, frame + 1);
}
GUEST_ROUTINE(audio_dma_frame_end);

void audio_copy_cache_age(Guest& g) {
  for (uint32_t e = audio::copy_cache.get(g); e != 0; e = g.read(e, C::next)) {
    const uint16_t age = g.read(e, C::age);
    if (age != 0) g.write(e, C::age, static_cast<uint16_t>(age - 1));
  }
}

/// 0x0026E91C audio_dma_copy: a0 a RAM address, a1 at most 128 bytes.
/// Returns the physical address of a cached copy; a hit of the same length
/// does not copy again.
uint32_t audio_dma_copy(Guest& g, uint32_t source, uint32_t length) {
  uint32_t idle = 0, youngest = 0;
  for (uint32_t e = audio::copy_cache.get(g); e != 0; e = g.read(e, C::next)) {
    if (g.read(e, C::source) == source) {
      g.write(e, C::age, C::kFreshAge);
      if (g.read(e, C::length) != length) {
        g.write(e, C::length, static_cast<uint16_t>(length));
        g.copy(e + C::data, source, length);
      }
      return physical(g, e + C::data);
    }
    if (g.read(e, C::age) == 0) idle = e;
    if (youngest == 0 || g.read(e, C::age) < g.read(youngest, C::age)) youngest = e;
  }
  uint32_t e = idle;
  if (e == 0) {
    e = call_guest<uint32_t>(g, sym::audio_heap_alloc, guest::unread, guest::unread, audio::copy_heap.get(g), 1u,
                             C::size);
    if (e != 0) {
      g.write(e, C::next, audio::copy_cache.get(g));
      audio::copy_cache.set(g, e);
    } else if (youngest != 0) {
      // deviation: the game writes through the failed allocation's 0; the
      // entry of lowest age is the one least likely still in use.
      e = youngest;
    } else {
      rt::error_report("The audio heap has no room left for a copy-cache entry (%u bytes); sound cannot go on.",
                       C::size);
      RT_FATAL(1);
    }
  }
  g.write(e, C::source, source);
  g.write(e, C::age, C::kFreshAge);
  g.write(e, C::length, static_cast<uint16_t>(length));
  g.copy(e + C::data, source, length);
  return physical(g, e + C::data);
}
GUEST_ROUTINE(audio_dma_copy);

/// 0x0026EA4C audio_dma_callback (sample_dma_fetch): a0 sample address
/// (from the sample ROM base), a1 length, a2 not read. Returns the physical
/// address of those bytes in a cache buffer; a miss reads 768 bytes from the
/// even address at or below the request, at the front of the DMA queue.
uint32_t audio_dma_callback(Guest& g, uint32_t address, uint32_t length, guest::Unread) {
  uint32_t start = address + audio::sample_rom_base.get(g);
  const uint32_t end = start + length;
  const int32_t frame = audio::frame_count.get(g);
  auto walk = [&]() -> std::pair<uint32_t, uint32_t> {  // {hit, last passed}
    uint32_t last = 0;
    for (uint32_t buf = first_used(g); buf != 0; buf = g.read(buf, B::next)) {
      const uint32_t rom = g.read(buf, B::rom_start);
      if (start < rom) break;
      last = buf;
      if (end <= rom + B::kBytes) return {buf, last};
    }
    return {0, last};
  };
  auto [hit, last] = walk();
  if (hit != 0) {
    g.write(hit, B::last_use, frame);
    return physical(g, g.read(hit, B::data) + start - g.read(hit, B::rom_start));
  }

  if (g.read(S::base, S::first_free) == 0) {
    free_oldest(g);
    last = walk().second;
  }
  const uint32_t buf = g.read(S::base, S::first_free);
  g.write(S::base, S::first_free, g.read(buf, B::next));
  call_guest(g, sym::audio_link_remove, buf);
  if (last != 0) {
    call_guest(g, sym::audio_link_insert_after, buf, last);
  } else {
    const uint32_t old_first = first_used(g);
    g.write(buf, B::previous, 0);
    g.write(buf, B::next, old_first);
    if (old_first != 0) g.write(old_first, B::previous, buf);
    g.write(S::base, S::first_used, buf);
  }

  const uint32_t delta = start & 1u;
  start -= delta;
  g.write(buf, B::rom_start, start);
  g.write(buf, B::last_use, frame);
  audio::reads_issued.set(g, audio::reads_issued.get(g) + 1);
  const uint32_t data = g.read(buf, B::data);
  call_guest(g, sym::dma_read_async, kernel::DmaRecord::base, start, B::kBytes, data, audio::kDmaQueue, 0u, 1);
  return physical(g, data + delta);
}
GUEST_ROUTINE(audio_dma_callback);

}  // namespace game::sound
