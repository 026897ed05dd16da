/*
 * Keeps recent events in a circular array and, in the same record call, checks whether a trace
 * line, a timed dump or a stall report is due. No timer runs here, so a dump waits for the first
 * event at or after its time. Recording and printing hold m_mutex, file writes included, and other
 * recording threads wait meanwhile. The free functions at the end pass events and print requests
 * to the ring of the process's Port.
 */
#include "src/diag/ring_log.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "src/host/file_replace.h"
#include "src/shared/log.h"
#include "src/diag/diag_state.h"
#include "src/shared/port.h"

namespace tf {

namespace {

// The ring's times count from the process's start (fixed before main).
const std::chrono::steady_clock::time_point g_clock_origin = std::chrono::steady_clock::now();

}  // namespace

// The 32-bit result wraps after about 49.7 days.
uint32_t process_clock_ms() {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - g_clock_origin);
  return static_cast<uint32_t>(ns.count() / 1000000);
}

// A null text, as getenv gives for an unset variable, yields 0.
uint32_t leading_decimal(const char* text) {
  uint32_t v = 0;
  for (const char* p = text; p && *p >= '0' && *p <= '9'; p++) v = v * 10 + static_cast<uint32_t>(*p - '0');
  return v;
}

std::vector<uint32_t> parse_ram_dump_times(const char* text) {
  std::vector<uint32_t> times;
  const char* p = text;
  while (p && *p >= '0' && *p <= '9') {
    // leading_decimal does not move p, so the digits are skipped separately. "5000,9000x,1" gives
    // 5000 and 9000.
    times.push_back(leading_decimal(p));
    while (*p >= '0' && *p <= '9') p++;
    if (*p != ',') break;
    p++;
  }
  return times;
}

RingOptions ring_options_from_environment() {
  RingOptions o;
  // Being set is enough: an empty value or "0" also turns tracing on.
  o.trace = std::getenv("TF_TRACE") != nullptr;
  o.ring_dump_ms = leading_decimal(std::getenv("TF_RING_DUMP"));
  o.ram_dump_times = parse_ram_dump_times(std::getenv("TF_RAM_DUMP"));
  return o;
}

DebugRing::DebugRing(Port& port, Clock clock, std::function<RingOptions()> load_options)
    : m_port(port), m_clock(std::move(clock)), m_load_options(std::move(load_options)) {}

void DebugRing::record(const char* name, uint32_t a, uint32_t b, uint32_t c) {
  std::lock_guard lk(m_mutex);
  if (!m_options_loaded) {
    m_options = m_load_options();
    m_options_loaded = true;
  }
  uint32_t t = m_clock();
  // Stored before the checks below, so a dump set off by this event contains it.
  m_entries[m_next] = Entry{t, name, a, b, c};
  m_total++;
  m_next = (m_next + 1) % kEntries;

  if (m_options.trace) {
    // The key compares the text, not the pointer, so equal names from different places share one
    // count. The map keeps a view of name, not a copy.
    uint32_t& seen = m_trace_counts[std::string_view(name)];
    if (++seen <= 40) log_line(LogTag::tf, "%s: %08X %08X %08X", name, a, b, c);
  }
  if (m_options.ring_dump_ms > 0 && t >= m_options.ring_dump_ms && !m_ring_written) {
    write_ring_file("ring.log");
    m_ring_written = true;
  }
  // At most one dump per event, in the order given: with "9000,5000" the second waits for the
  // first. While the game memory is null the index stays put and the dump is tried again later.
  if (m_next_ram_dump < m_options.ram_dump_times.size() && t >= m_options.ram_dump_times[m_next_ram_dump] &&
      m_port.game_rdram.load()) {
    write_ram_dump(m_options.ram_dump_times[m_next_ram_dump++]);
  }
  if (std::strcmp(name, "main msg type") == 0) {
    // The exchange uses the mark up, so one release counts as progress once.
    bool hold_released = m_port.hold_released_mark.exchange(false);
    if (a == 2 || hold_released) {
      m_last_progress = t;
      // A stall needs earlier progress and more than kStallMs since: after progress at 5000, such
      // an event at 6000 reports nothing, one at 6001 does.
      m_has_progress = true;
    } else if (!m_stall_reported && m_has_progress && t - m_last_progress > kStallMs) {
      log_line(LogTag::tf, "frame pipeline stalled at %u ms, events written to stall.log", m_last_progress);
      write_ring_file("stall.log");
      m_stall_reported = true;
    }
  }
}

void DebugRing::print_to(FILE* out) {
  std::lock_guard lk(m_mutex);
  ring_print(out);
}

void DebugRing::ring_print(FILE* out) const {
  size_t shown = m_total < kEntries ? static_cast<size_t>(m_total) : kEntries;
  log_line(out, LogTag::ring, "last %zu of %zu debug events", shown, static_cast<size_t>(m_total));
  // Once the ring has filled, m_next is the oldest entry. After 4002 events it is 2, so printing
  // runs from 2 to 3999, then 0 and 1.
  size_t first = m_total < kEntries ? 0 : m_next;
  for (size_t i = 0; i < shown; i++) {
    const Entry& e = m_entries[(first + i) % kEntries];
    log_line(out, LogTag::ring, "%7u ms %s: %08X %08X %08X", e.time_ms, e.name, e.a, e.b, e.c);
  }
}

// Uses ring_print, not print_to: record already holds m_mutex, which cannot be locked twice by one
// thread.
void DebugRing::write_ring_file(const char* file_name) const {
  char* text = nullptr;
  size_t length = 0;
  FILE* f = open_memstream(&text, &length);
  if (!f) {
    log_line(LogTag::tf, "could not write %s: %s", file_name, std::strerror(errno));
    return;
  }
  ring_print(f);
  // Closing the stream completes text and length, so it must come before they are used. The buffer
  // is then ours to free.
  fclose(f);
  write_dump_file(file_name, text, length);
  free(text);
}

void DebugRing::write_ram_dump(uint32_t time_ms) const {
  std::string file_name = "ram_" + std::to_string(time_ms) + ".bin";
  // The bytes as they lie in host memory: words in host order.
  write_dump_file(file_name.c_str(), m_port.game_rdram.load(), kRamDumpBytes);
}

void DebugRing::write_dump_file(const char* file_name, const void* data, size_t size) {
  // The current folder may hold anything of these names, a link to a file
  // elsewhere among them: only a regular file is ever replaced, whole.
  int e = host::replace_regular_file_contents(file_name, data, size);
  if (e == EEXIST)
    log_line(LogTag::tf, "could not write %s: something that is not a file has that name", file_name);
  else if (e != 0)
    log_line(LogTag::tf, "could not write %s: %s", file_name, std::strerror(e));
}

namespace {

DebugRing* process_ring() {
  Port* port = process_port_if_set();
  return port && port->diag ? &port->diag->ring : nullptr;
}

}  // namespace

void ring_log_event(const char* name, uint32_t a, uint32_t b, uint32_t c) {
  if (DebugRing* ring = process_ring()) ring->record(name, a, b, c);
}

void ring_dump_to_stderr() {
  if (DebugRing* ring = process_ring()) ring->print_to(stderr);
}

}  // namespace tf
