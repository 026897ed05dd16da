#include "lib/renderer/draw_queue.h"

#include <algorithm>

namespace RT64 {

DrawQueue::DrawQueue(unsigned threads) { start(threads); }

DrawQueue::~DrawQueue() { stop(); }

void DrawQueue::set_threads(unsigned threads) {
  flush();
  stop();
  start(threads);
}

void DrawQueue::start(unsigned threads) {
  m_threads = std::max(threads, 1u);
  m_stop = false;
  m_published = 0;
  m_base = 0;
  if (m_threads <= 1) return;
  for (unsigned i = 0; i < m_threads; i++) m_workers.push_back(std::make_unique<Worker>());
  for (unsigned i = 0; i < m_threads; i++) {
    m_workers[i]->thread = std::thread([this, i, w = m_workers[i].get(), n = m_threads] { run_worker(*w, i, n); });
  }
}

void DrawQueue::stop() {
  if (m_workers.empty()) return;
  m_stop = true;
  m_published.fetch_add(1, std::memory_order_release);
  m_published.notify_all();
  for (auto& w : m_workers) w->thread.join();
  m_workers.clear();
}

TexEntry* DrawQueue::new_tex_entry() {
  TexEntry* e = m_entries.next();
  e->state.store(0, std::memory_order_relaxed);
  e->direct = false;
  return e;
}

void DrawQueue::record(const Prim& p) {
  *m_prims.next() = p;
  if (m_prims.size() - m_batch_begin >= kBatchPrims) publish();
}

int DrawQueue::band_rows(const Prim& p, int pass) const {
  if (m_workers.empty()) return 1 << 30;
  return pass == 0 ? 4 : 2 * std::max(p.state->hires.sy, 1);
}

void DrawQueue::draw_batch(const Batch& b, unsigned worker, unsigned workers, Rasterizer& r, PrimSetup& su) {
  for (size_t i = b.begin; i < b.end; i++) {
    const Prim& p = m_prims[i];
    for (int pass = 0; pass < kPasses; pass++) {
      if (!p.state->color[pass]) continue;
      const int sy = pass == 0 ? 1 : p.state->hires.sy;
      const int y0 = p.y0 * sy, y1 = p.y1 * sy;
      if (y0 >= y1) continue;
      const int rows = band_rows(p, pass);
      // The bands this worker owns: band n belongs to worker (n + pass) mod workers.
      int band = y0 / rows;
      const int owner_shift = static_cast<int>((worker + workers - static_cast<unsigned>(pass) % workers) % workers);
      band += (owner_shift - band % static_cast<int>(workers) + static_cast<int>(workers)) % static_cast<int>(workers);
      bool set = false;
      for (; band * rows < y1; band += static_cast<int>(workers)) {
        if (!set) {
          r.set_up(p, pass, su);
          set = true;
          if (su.empty) break;
        }
        r.draw(p, su, pass, band * rows, std::min((band + 1) * rows, y1));
      }
    }
  }
}

void DrawQueue::publish() {
  const size_t end = m_prims.size();
  if (end == m_batch_begin) return;
  const Batch b{m_batch_begin, end};
  m_batch_begin = end;
  if (m_workers.empty()) {
    draw_batch(b, 0, 1, m_inline_raster, m_inline_setup);
    return;
  }
  if (m_published.load(std::memory_order_relaxed) - m_base == kMaxBatches) {
    wait_idle();
    m_base = m_published.load(std::memory_order_relaxed);
  }
  const uint64_t n = m_published.load(std::memory_order_relaxed);
  m_batches[n - m_base] = b;
  m_published.store(n + 1, std::memory_order_release);
  m_published.notify_all();
}

void DrawQueue::wait_idle() {
  const uint64_t target = m_published.load(std::memory_order_relaxed);
  for (auto& w : m_workers) {
    uint64_t d = w->done.load(std::memory_order_acquire);
    while (d < target) {
      w->done.wait(d, std::memory_order_acquire);
      d = w->done.load(std::memory_order_acquire);
    }
  }
}

void DrawQueue::flush() {
  publish();
  wait_idle();
  m_base = m_published.load(std::memory_order_relaxed);
  m_prims.clear();
  m_states.clear();
  m_tmem.clear();
  m_entries.clear();
  m_batch_begin = 0;
  m_inline_raster = Rasterizer{};
  flushes++;
}

void DrawQueue::run_worker(Worker& me, unsigned index, unsigned workers) {
  Rasterizer raster;
  PrimSetup setup;
  // Batches count from 0 for every set of workers (start resets the count
  // before the threads exist), so a batch published before this thread ran
  // is still drawn.
  uint64_t next = 0;
  for (;;) {
    uint64_t published = m_published.load(std::memory_order_acquire);
    while (published == next && !m_stop.load(std::memory_order_acquire)) {
      m_published.wait(published, std::memory_order_acquire);
      published = m_published.load(std::memory_order_acquire);
    }
    if (m_stop.load(std::memory_order_acquire)) return;
    for (uint64_t k = next; k < published; k++) draw_batch(m_batches[k - m_base], index, workers, raster, setup);
    next = published;
    // States are reused after a flush, which only happens while every worker is idle.
    raster = Rasterizer{};
    me.done.store(published, std::memory_order_release);
    me.done.notify_one();
  }
}

}  // namespace RT64
