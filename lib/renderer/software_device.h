// The software device: an F3DEX2 display-list interpreter whose geometry
// (lib/renderer/rsp) feeds the software RDP (lib/renderer/rdp), drawn by the
// draw queue's worker threads into guest memory and, at a larger scale or a
// wider aspect, into host-side targets as well.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "lib/guest/gbi.h"
#include "lib/renderer/draw_queue.h"
#include "lib/renderer/parking.h"
#include "lib/renderer/rdp.h"
#include "lib/renderer/rsp.h"
#include "lib/renderer/rt64.h"
#include "lib/renderer/targets.h"
#include "lib/renderer/warnings.h"

namespace RT64 {

// Threads that share the rows of a picture, the calling thread among them.
// The others start at the first run and sleep between runs (parked: they
// take no core while there are no rows).
// Threads: run, set_threads and the destructor on one thread (the graphics thread).
class RowWorkers {
 public:
  explicit RowWorkers(unsigned threads) : m_threads(std::max(threads, 1u)) {}
  ~RowWorkers() { stop(); }
  RowWorkers(const RowWorkers&) = delete;
  RowWorkers& operator=(const RowWorkers&) = delete;

  void set_threads(unsigned threads);
  unsigned threads() const { return m_threads; }
  // fn(first, end) over bands of [0, rows) that together cover it once; returns when all are done.
  void run(uint32_t rows, const std::function<void(uint32_t, uint32_t)>& fn);

 private:
  void stop();
  void work();
  void worker();

  unsigned m_threads;
  std::vector<std::thread> m_workers;
  const std::function<void(uint32_t, uint32_t)>* m_fn = nullptr;
  uint32_t m_rows = 0, m_band = 1;
  static constexpr uint32_t kOpen = 1u << 31;
  std::atomic<uint32_t> m_next{0};   // the next band's first row
  std::atomic<uint32_t> m_state{0};  // kOpen while workers may join, plus the workers in the run
  Parking m_runs;                    // a run started, or the stop; workers sleep on it
  Parking m_left;                    // a worker left the run; the caller sleeps on it
  std::atomic<bool> m_stop{false};
};

class SoftwareDevice {
 public:
  static constexpr const char* kName = "CPU rasteriser";
  static constexpr int kStackDepth = 18;                // F3DEX2's display-list stack
  static constexpr uint64_t kCommandLimit = 4'000'000;  // guards against lists that never end
  static constexpr uint32_t kMemoryEnd = 0x1000000;     // the RCP reaches 16 MiB

  // threads: drawing threads (0: one per core).
  explicit SoftwareDevice(unsigned threads = 0);

  // Runs the list at physical address start until its end (or, when end is
  // not 0, until the top level reaches end), drawn for out; returns with the
  // picture in memory.
  void process(uint8_t* rdram, uint32_t start, uint32_t end, RspState& rsp, const OutputConfig& out);
  void set_threads(unsigned threads) {
    queue.set_threads(threads == 0 ? default_threads() : threads);
    rows.set_threads(queue.threads());
  }
  static unsigned default_threads();

  Warnings warnings;
  DrawQueue queue;
  RowWorkers rows;  // the VI step's
  Targets targets;
  Rdp rdp;
  DeviceStats stats;
};

}  // namespace RT64
