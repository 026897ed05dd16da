// The queue between the display-list interpreter and the rasteriser. The
// graphics thread records primitives with their state in chunks; each chunk
// is set up once (edges, planes, boxes) by whichever thread takes it, and its
// primitives are binned by the strips of rows they touch. A strip is drawn by
// one thread at a time, chunk after chunk, so every pixel sees the primitives
// in list order without locks and without waiting for the other strips.
// Records live in blocks that are reused from list to list: nothing is
// allocated per primitive once the blocks have grown.
//
// Threads: record, flush and the set-up calls on the graphics thread only,
// which draws along while it flushes. Workers are started by the constructor
// and set_threads, and joined by the destructor and set_threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "lib/renderer/parking.h"
#include "lib/renderer/raster.h"

namespace RT64 {

// Items in blocks that never move, so workers may read earlier items while
// the graphics thread appends later ones; the table of blocks has a fixed
// size for the same reason.
template <class T, size_t BlockItems, size_t MaxBlocks>
class BlockArena {
 public:
  // Fewer than n items left.
  bool full(size_t n = 1) const { return m_used + n > BlockItems * MaxBlocks; }
  T* next() {
    T* t = peek();
    m_used++;
    return t;
  }
  // The next item, not yet counted: commit() adds it.
  T* peek() {
    const size_t block = m_used / BlockItems, at = m_used % BlockItems;
    if (!m_blocks[block]) m_blocks[block] = std::make_unique<T[]>(BlockItems);
    return &m_blocks[block][at];
  }
  void commit() { m_used++; }
  T& operator[](size_t i) { return m_blocks[i / BlockItems][i % BlockItems]; }
  const T& operator[](size_t i) const { return m_blocks[i / BlockItems][i % BlockItems]; }
  size_t size() const { return m_used; }
  void clear() { m_used = 0; }

 private:
  std::unique_ptr<T[]> m_blocks[MaxBlocks];
  size_t m_used = 0;
};

// Takes the recorded primitives in place of the rasteriser, for a device
// that draws them elsewhere: each primitive as it is recorded, then the
// flush. A primitive and the state, TMEM snapshot and texture entries it
// points at stay valid until the sink's flush returns.
class PrimSink {
 public:
  virtual ~PrimSink() = default;
  virtual void record(const Prim& p) = 0;
  // Draws everything recorded; returns when it is drawn.
  virtual void flush() = 0;
  // Guest memory [addr, addr + bytes) is about to be loaded into TMEM.
  virtual void before_load(uint32_t addr, uint32_t bytes) = 0;
};

class DrawQueue {
 public:
  // threads: the drawing threads, the graphics thread included (0 or 1: it
  // draws alone, a chunk at a time, without strips).
  explicit DrawQueue(unsigned threads);
  ~DrawQueue();
  DrawQueue(const DrawQueue&) = delete;
  DrawQueue& operator=(const DrawQueue&) = delete;

  // Only while the queue is empty (after a flush).
  void set_threads(unsigned threads);
  unsigned threads() const { return m_threads; }
  // Whether the span loops may take eight pixels at a time (where the
  // processor can); tests draw with and without. Only while the queue is empty.
  void set_wide(bool wide);
  // Rasterizer::set_forms for every drawing thread. Only while the queue is empty.
  void set_forms(bool forms);

  // Storage valid until the next flush. The recorder flushes first when
  // full() says a record would not fit (the last chunk is kept for the one
  // being filled).
  bool full() const { return m_prims.full() || m_stores_full; }
  DrawState* new_state() {
    DrawState* s = m_states.next();
    update_full();
    return s;
  }
  uint8_t* new_tmem_snapshot() {
    uint8_t* b = m_tmem.next()->bytes;
    update_full();
    return b;
  }
  TexEntry* new_tex_entry();

  void record(const Prim& p);
  // The record in place: fill the staged primitive, then record_staged() (or leave it).
  Prim& staged() { return *m_prims.peek(); }
  void record_staged();
  // Draws everything recorded; returns when it is in memory.
  void flush();
  bool empty() const { return m_prims.size() == 0; }

  // Only while the queue is empty; with a sink (not null) nothing is rasterised here.
  void set_sink(PrimSink* sink) { m_sink = sink; }
  // A load is about to read guest memory [addr, addr + bytes).
  void before_load(uint32_t addr, uint32_t bytes) {
    if (m_sink) m_sink->before_load(addr, bytes);
  }

  uint64_t flushes = 0;
  // Tests: while held, the workers take no work and the graphics thread alone
  // draws each flush's strips, from the top down: one fixed order of them,
  // which no picture may depend on.
  void hold_workers(bool held) { m_held.store(held); }

  // Rows of a strip: console rows for pass 0, target rows per console row
  // times this for pass 1.
  static constexpr int kStripRows = 4;
  static constexpr int kStrips = 256;  // per pass; lower rows share the last

 private:
  struct TmemBlock {
    uint8_t bytes[kTmemBytes];
  };
  static constexpr size_t kChunkPrims = 512;
  static constexpr size_t kMaxChunks = 512;
  static constexpr int kBins = kPasses * kStrips;
  // A chunk of primitives with their set-ups, binned: the set-ups of bin k
  // are order[start[k]] .. order[start[k + 1] - 1], in list order.
  struct Chunk {
    size_t begin = 0, end = 0;                // primitives
    std::atomic<int> state{0};                // 2: set up and binned
    PrimSetup setups[kChunkPrims * kPasses];  // pass by pass: those of one pass lie together
    std::vector<uint16_t> order;              // grows to the chunk's largest binning, then is reused
    uint32_t start[kBins + 1];
  };
  struct Strip {
    std::atomic<bool> busy{false};
    std::atomic<uint64_t> done{0};   // chunks before this one are drawn
    std::atomic<uint64_t> until{0};  // chunks after this one hold nothing for it
  };

  void set_span_options(bool wide, bool forms);
  void publish();
  // The stores other than the primitives' change only where this is called:
  // full() asks of them once per primitive.
  void update_full() {
    // A state takes up to one TMEM snapshot and eight texture entries.
    m_stores_full =
        m_states.full() || m_tmem.full() || m_entries.full(8) ||
        m_published.load(std::memory_order_relaxed) - m_base.load(std::memory_order_relaxed) >= kMaxChunks - 1;
  }
  // One piece of work, if there is any: a chunk to set up or a strip to draw.
  bool work(Rasterizer& r, unsigned& cursor);
  void set_up_chunk(uint64_t n, Rasterizer& r);
  bool draw_strip(int bin, Rasterizer& r);
  // Work for up to n idle workers (all for n < 0); the flushing thread is
  // woken too when flusher says so.
  void bump(int n, bool flusher);
  bool finished() const;
  void run_worker();
  void start(unsigned threads);
  void stop();
  Chunk& chunk(uint64_t n) { return *m_chunks[n - m_base.load(std::memory_order_relaxed)]; }

  unsigned m_threads = 0;
  bool m_wide = true;   // read by workers only as they start
  bool m_forms = true;  // the same
  BlockArena<Prim, 1024, 4096> m_prims;
  BlockArena<DrawState, 256, 1024> m_states;
  BlockArena<TmemBlock, 64, 1024> m_tmem;
  BlockArena<TexEntry, 256, 1024> m_entries;

  // Chunks count from the start; those of this flush are [m_base, m_published).
  std::unique_ptr<Chunk> m_chunks[kMaxChunks];
  size_t m_chunk_begin = 0;  // first primitive not yet published
  std::atomic<uint64_t> m_base{0};
  std::atomic<uint64_t> m_published{0};
  std::atomic<uint64_t> m_taken{0};   // chunks whose set-up a thread has taken
  std::atomic<uint64_t> m_ready{0};   // chunks set up, counted from the first
  std::atomic<int64_t> m_pending{0};  // (bin, chunk) pairs set up but not drawn
  // Idle workers sleep on m_work (a chunk published or set up, or the stop);
  // the flushing thread on m_flush (a chunk set up, or every strip drawn).
  Parking m_work, m_flush;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_held{false};
  Strip m_strips[kBins];
  std::vector<std::thread> m_workers;
  Rasterizer m_own_raster;  // the graphics thread's
  bool m_stores_full = false;
  PrimSink* m_sink = nullptr;
};

}  // namespace RT64
