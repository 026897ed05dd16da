// The debug ring: the frame pipeline's key events, recorded all the time in a
// fixed in-memory ring of 4000 entries, and written out on demand, at a chosen
// time (TF_RING_DUMP), on a detected stall (stall.log) or with a thread dump.
// The same entry point traces each event kind's first occurrences (TF_TRACE)
// and writes timed dumps of guest memory (TF_RAM_DUMP). A "main msg type"
// event takes the Port's hold_released_mark as progress, so time held by the
// settings menu is no stall.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tf {

struct Port;

struct RingOptions {
  bool trace = false;                    // TF_TRACE set
  uint32_t ring_dump_ms = 0;             // TF_RING_DUMP; 0: never
  std::vector<uint32_t> ram_dump_times;  // TF_RAM_DUMP, in the order given
};
// Each variable read once, when called.
RingOptions ring_options_from_environment();
// Unsigned decimal numbers separated by commas; stops at any other character.
std::vector<uint32_t> parse_ram_dump_times(const char* text);
// The leading decimal digits of the text; 0 when there are none.
uint32_t leading_decimal(const char* text);

class DebugRing {
 public:
  static constexpr size_t kEntries = 4000;
  static constexpr uint32_t kStallMs = 1000;
  static constexpr uint32_t kRamDumpBytes = 0x200000;  // guest 0x80000000 up to 0x80200000

  using Clock = std::function<uint32_t()>;  // milliseconds since the ring began
  // The options are loaded at the first event; the Port's game memory and
  // hold mark are read at each.
  DebugRing(Port& port, Clock clock, std::function<RingOptions()> load_options);

  // One event; name must live for the whole process (a literal). Any thread.
  void record(const char* name, uint32_t a, uint32_t b, uint32_t c);
  // The report of ring_print, under the ring mutex.
  void print_to(FILE* out);

 private:
  struct Entry {
    uint32_t time_ms;
    const char* name;
    uint32_t a, b, c;
  };
  static_assert(sizeof(Entry) == 32);

  // "[ring] last N of M debug events" and the entries, oldest first. The
  // caller holds m_mutex.
  void ring_print(FILE* out) const;
  void write_ring_file(const char* file_name) const;
  void write_ram_dump(uint32_t time_ms) const;
  // Written aside and moved into place; logs a failure.
  static void write_dump_file(const char* file_name, const void* data, size_t size);

  Port& m_port;
  std::mutex m_mutex;  // guards everything below
  Clock m_clock;
  std::function<RingOptions()> m_load_options;
  bool m_options_loaded = false;
  RingOptions m_options;
  Entry m_entries[kEntries]{};
  size_t m_next = 0;
  uint64_t m_total = 0;
  std::unordered_map<std::string_view, uint32_t> m_trace_counts;
  bool m_ring_written = false;
  size_t m_next_ram_dump = 0;
  bool m_has_progress = false;
  uint32_t m_last_progress = 0;
  bool m_stall_reported = false;
};

// Milliseconds since the process started: the clock of the Port's ring.
uint32_t process_clock_ms();

// Records one event in the ring of the process's Port (none while no Port is
// set): the writers without a Port of their own, the runtime's hook and,
// through it, the game's main loop and scheduler.
void ring_log_event(const char* name, uint32_t a, uint32_t b, uint32_t c);
// That ring on standard error (the thread dump ends with it).
void ring_dump_to_stderr();

}  // namespace tf
