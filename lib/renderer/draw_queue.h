// The queue between the display-list interpreter and the rasteriser. The
// graphics thread records primitives with their state; worker threads draw
// them in bands of rows, each band owned by one worker, so every pixel sees
// the primitives in list order without locks. Records live in blocks that
// are reused from list to list: nothing is allocated per primitive once the
// blocks have grown.
//
// Threads: record, flush and the set-up calls on the graphics thread only.
// Workers are started by the constructor and set_threads, and joined by the
// destructor and set_threads; a flush returns once every worker is idle.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "lib/renderer/raster.h"

namespace RT64 {

// Items in blocks that never move, so workers may read earlier items while
// the graphics thread appends later ones; the table of blocks has a fixed
// size for the same reason.
template <class T, size_t BlockItems, size_t MaxBlocks>
class BlockArena {
 public:
  bool full() const { return m_used == BlockItems * MaxBlocks; }
  T* next() {
    const size_t block = m_used / BlockItems, at = m_used % BlockItems;
    if (!m_blocks[block]) m_blocks[block] = std::make_unique<T[]>(BlockItems);
    m_used++;
    return &m_blocks[block][at];
  }
  const T& operator[](size_t i) const { return m_blocks[i / BlockItems][i % BlockItems]; }
  size_t size() const { return m_used; }
  void clear() { m_used = 0; }

 private:
  std::unique_ptr<T[]> m_blocks[MaxBlocks];
  size_t m_used = 0;
};

class DrawQueue {
 public:
  // threads: 0 or 1 draws on the graphics thread at each batch.
  explicit DrawQueue(unsigned threads);
  ~DrawQueue();
  DrawQueue(const DrawQueue&) = delete;
  DrawQueue& operator=(const DrawQueue&) = delete;

  // Only while the queue is empty (after a flush).
  void set_threads(unsigned threads);
  unsigned threads() const { return m_threads; }

  // Storage valid until the next flush. The recorder flushes first when
  // full() says a record would not fit.
  bool full() const { return m_prims.full() || m_states.full() || m_tmem.full() || m_entries.full(); }
  DrawState* new_state() { return m_states.next(); }
  uint8_t* new_tmem_snapshot() { return m_tmem.next()->bytes; }
  TexEntry* new_tex_entry();

  void record(const Prim& p);
  // Draws everything recorded; returns when it is in memory.
  void flush();
  bool empty() const { return m_prims.size() == 0; }

  uint64_t flushes = 0;

 private:
  struct TmemBlock {
    uint8_t bytes[kTmemBytes];
  };
  struct Batch {
    size_t begin, end;
  };
  struct Worker {
    std::thread thread;
    std::atomic<uint64_t> done{0};  // batches finished
  };
  static constexpr size_t kBatchPrims = 256;
  static constexpr size_t kMaxBatches = 4096;

  void publish();
  void wait_idle();
  void run_worker(Worker& me, unsigned index, unsigned workers);
  void draw_batch(const Batch& b, unsigned worker, unsigned workers, Rasterizer& r, PrimSetup& setup);
  void start(unsigned threads);
  void stop();
  int band_rows(const Prim& p, int pass) const;

  unsigned m_threads = 0;
  BlockArena<Prim, 1024, 4096> m_prims;
  BlockArena<DrawState, 256, 1024> m_states;
  BlockArena<TmemBlock, 64, 1024> m_tmem;
  BlockArena<TexEntry, 256, 1024> m_entries;

  // Batches since the last flush: published ones are [m_base, m_published).
  Batch m_batches[kMaxBatches];
  size_t m_batch_begin = 0;                  // first primitive not yet published
  uint64_t m_base = 0;
  std::atomic<uint64_t> m_published{0};
  std::atomic<bool> m_stop{false};
  std::vector<std::unique_ptr<Worker>> m_workers;

  // Drawing on the graphics thread (no workers).
  Rasterizer m_inline_raster;
  PrimSetup m_inline_setup;
};

}  // namespace RT64
