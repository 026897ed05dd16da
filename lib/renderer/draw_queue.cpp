#include "lib/renderer/draw_queue.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace RT64 {

DrawQueue::DrawQueue(unsigned threads) { start(threads); }

DrawQueue::~DrawQueue() { stop(); }

void DrawQueue::set_threads(unsigned threads) {
  flush();
  stop();
  start(threads);
}

void DrawQueue::set_wide(bool wide) { set_span_options(wide, m_forms); }

void DrawQueue::set_forms(bool forms) { set_span_options(m_wide, forms); }

void DrawQueue::set_span_options(bool wide, bool forms) {
  flush();
  stop();
  m_wide = wide, m_forms = forms;
  m_own_raster.set_wide(wide);
  m_own_raster.set_forms(forms);
  start(m_threads);
}

void DrawQueue::start(unsigned threads) {
  m_threads = std::max(threads, 1u);
  m_stop = false;
  // The graphics thread is one of the drawing threads.
  for (unsigned i = 1; i < m_threads; i++) m_workers.emplace_back([this] { run_worker(); });
}

void DrawQueue::stop() {
  if (m_workers.empty()) return;
  m_stop = true;
  bump(-1, false);
  for (auto& w : m_workers) w.join();
  m_workers.clear();
}

TexEntry* DrawQueue::new_tex_entry() {
  TexEntry* e = m_entries.next();
  e->state.store(0, std::memory_order_relaxed);
  e->direct = false;
  update_full();
  return e;
}

void DrawQueue::bump(int n, bool flusher) {
  m_work.notify(n);
  if (flusher) m_flush.notify();
}

void DrawQueue::record(const Prim& p) {
  *m_prims.peek() = p;
  record_staged();
}

void DrawQueue::record_staged() {
  if (m_sink) {
    m_sink->record(*m_prims.peek());  // the staged slot is reused: nothing is kept here
    return;
  }
  m_prims.commit();
  if (m_prims.size() - m_chunk_begin >= kChunkPrims) publish();
}

void DrawQueue::publish() {
  const size_t end = m_prims.size();
  if (end == m_chunk_begin) return;
  const uint64_t n = m_published.load();
  if (m_workers.empty()) {
    // Alone, the graphics thread draws each primitive as it sets it up, in
    // list order, pass by pass (their images are apart): strips would only
    // add their binning and their calls.
    Rasterizer& r = m_own_raster;
    r.forget();  // states are reused after a flush
    PrimSetup su;
    for (int pass = 0; pass < kPasses; pass++) {
      for (size_t i = m_chunk_begin; i < end; i++) {
        const Prim& p = m_prims[i];
        if (!p.state->color[pass]) continue;
        r.set_up(p, pass, su);
        r.draw(p, su, pass, 0, 1 << 30);
      }
    }
    m_chunk_begin = end;
    m_published.store(n + 1), m_taken.store(n + 1), m_ready.store(n + 1);
    update_full();
    return;
  }
  std::unique_ptr<Chunk>& slot = m_chunks[n - m_base.load()];
  if (!slot) slot = std::make_unique<Chunk>();
  slot->begin = m_chunk_begin, slot->end = end;
  slot->state.store(0);
  m_chunk_begin = end;
  m_published.store(n + 1);
  update_full();
  // One chunk is one thread's work: waking every sleeper would cost the
  // graphics thread a wake-up per worker and per chunk.
  bump(1, false);
}

void DrawQueue::set_up_chunk(uint64_t n, Rasterizer& r) {
  Chunk& c = chunk(n);
  r.forget();  // states are reused after a flush
  uint32_t count[kBins] = {};
  const size_t prims = c.end - c.begin;
  // The bins of each set-up's first and last rows, worked out once for both
  // loops below (none: first after last).
  uint16_t first_bin[kChunkPrims * kPasses], last_bin[kChunkPrims * kPasses];
  bool drawn[kPasses] = {};  // the pass has an image for some primitive (at scale 1 and 4:3 only the first)
  for (int pass = 0; pass < kPasses; pass++) {
    for (size_t i = 0; i < prims && !drawn[pass]; i++)
      drawn[pass] = static_cast<bool>(m_prims[c.begin + i].state->color[pass]);
    if (!drawn[pass]) continue;
    for (size_t i = 0; i < prims; i++) {
      const Prim& p = m_prims[c.begin + i];
      const size_t k = static_cast<size_t>(pass) * kChunkPrims + i;
      first_bin[k] = 1, last_bin[k] = 0;
      if (!p.state->color[pass]) continue;  // no image in this pass: never binned, so never read
      PrimSetup& su = c.setups[k];
      r.set_up(p, pass, su);
      if (su.empty) continue;
      int first, last;
      if (pass == 0) {
        first = std::min(su.by0 / kStripRows, kStrips - 1);
        last = std::min((su.by1 - 1) / kStripRows, kStrips - 1);
      } else {
        const int rows = kStripRows * su.sy;
        first = std::min(su.by0 / rows, kStrips - 1) + kStrips;
        last = std::min((su.by1 - 1) / rows, kStrips - 1) + kStrips;
      }
      first_bin[k] = static_cast<uint16_t>(first), last_bin[k] = static_cast<uint16_t>(last);
      for (int b = first; b <= last; b++) count[b]++;
    }
  }
  uint32_t total = 0;
  int used = 0;
  for (int b = 0; b < kBins; b++) {
    c.start[b] = total;
    total += count[b];
    if (count[b]) used++;
  }
  c.start[kBins] = total;
  c.order.resize(total);
  for (int b = 0; b < kBins; b++) count[b] = c.start[b];
  for (int pass = 0; pass < kPasses; pass++) {
    if (!drawn[pass]) continue;
    for (size_t k = static_cast<size_t>(pass) * kChunkPrims, end = k + prims; k < end; k++) {
      for (int b = first_bin[k]; b <= last_bin[k]; b++) c.order[count[b]++] = static_cast<uint16_t>(k);
    }
  }
  for (int b = 0; b < kBins; b++) {
    if (c.start[b] == c.start[b + 1]) continue;
    // Grows only: chunks are set up out of order.
    uint64_t u = m_strips[b].until.load();
    while (u < n + 1 && !m_strips[b].until.compare_exchange_weak(u, n + 1)) {
    }
  }
  m_pending.fetch_add(used);
  c.state.store(2);
  // The ready count runs over every chunk set up in a row from the first.
  for (;;) {
    uint64_t ready = m_ready.load();
    if (ready >= m_published.load() || chunk(ready).state.load() != 2) break;
    m_ready.compare_exchange_weak(ready, ready + 1);
  }
  // Each strip with primitives here is work for one thread, at most.
  bump(used, true);
}

bool DrawQueue::draw_strip(int bin, Rasterizer& r) {
  Strip& s = m_strips[bin];
  const int pass = bin / kStrips, strip = bin % kStrips;
  for (;;) {
    // States are reused after a flush, and a chunk that becomes ready while
    // this thread goes round again may be the next flush's.
    r.forget();
    const uint64_t ready = m_ready.load();
    int64_t drawn = 0;
    for (uint64_t n = s.done.load(); n < ready; n++) {
      Chunk& c = chunk(n);
      const uint32_t b = c.start[bin], e = c.start[bin + 1];
      if (b == e) continue;
      drawn++;
      for (uint32_t k = b; k < e; k++) {
        // The set-ups were written by the thread that set the chunk up, most
        // likely on another core: fetched a few ahead, they arrive in time.
        if (k + 3 < e) {
          const char* ahead = reinterpret_cast<const char*>(&c.setups[c.order[k + 3]]);
          for (size_t line = 0; line < sizeof(PrimSetup); line += 64) __builtin_prefetch(ahead + line);
        }
        const PrimSetup& su = c.setups[c.order[k]];
        const int rows = kStripRows * su.sy;
        const int y0 = strip * rows, y1 = strip == kStrips - 1 ? 1 << 30 : y0 + rows;
        r.draw(*su.prim, su, pass, y0, y1);
      }
    }
    s.done.store(ready);
    if (drawn && m_pending.fetch_sub(drawn) == drawn) m_flush.notify();  // perhaps finished: only the flusher asks
    s.busy.store(false);
    // A chunk that became ready meanwhile is this thread's to draw, unless another took the strip.
    if (m_ready.load() == ready || s.busy.exchange(true)) return true;
  }
}

bool DrawQueue::work(Rasterizer& r, unsigned& cursor) {
  uint64_t taken = m_taken.load();
  while (taken < m_published.load()) {
    if (m_taken.compare_exchange_weak(taken, taken + 1)) {
      set_up_chunk(taken, r);
      return true;
    }
  }
  const uint64_t ready = m_ready.load();
  for (int i = 0; i < kBins; i++) {
    const int bin = static_cast<int>((cursor + static_cast<unsigned>(i)) % kBins);
    Strip& s = m_strips[bin];
    const uint64_t done = s.done.load();
    if (done >= ready || s.until.load() <= done || s.busy.load() || s.busy.exchange(true)) continue;
    cursor = static_cast<unsigned>(bin) + 1;
    return draw_strip(bin, r);
  }
  return false;
}

bool DrawQueue::finished() const { return m_ready.load() == m_published.load() && m_pending.load() == 0; }

void DrawQueue::flush() {
  if (m_sink) m_sink->flush();
  publish();
  unsigned cursor = 0;
  while (!finished()) {
    const uint32_t events = m_flush.count();
    if (work(m_own_raster, cursor)) continue;
    if (finished()) break;
    m_flush.wait(events);
  }
  // Every strip has drawn every chunk it holds; mark the rest drawn too, so
  // that no thread looks at the chunks once they are reused.
  const uint64_t all = m_published.load();
  for (Strip& s : m_strips) {
    // Held only for the last few steps of a worker's draw_strip; a holder
    // that lost its core gets it back while this sleeps.
    for (int i = 0; s.busy.exchange(true); i++) {
      if (i >= 64) std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    s.done.store(all);
    s.busy.store(false);
  }
  m_base.store(all);
  m_prims.clear();
  m_states.clear();
  m_tmem.clear();
  m_entries.clear();
  m_chunk_begin = 0;
  update_full();
  flushes++;
}

void DrawQueue::run_worker() {
  Rasterizer raster;
  raster.set_wide(m_wide);
  raster.set_forms(m_forms);
  // Threads start their search for a strip at different places.
  static std::atomic<unsigned> started{0};
  unsigned cursor = (started.fetch_add(1) * 37u) % kBins;
  for (;;) {
    const uint32_t events = m_work.count();
    if (m_stop.load()) return;
    if (!m_held.load() && work(raster, cursor)) continue;
    m_work.wait(events);
  }
}

}  // namespace RT64
