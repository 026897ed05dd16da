/*
 * Finds the guest words that are read before they are written, by taking away access to their host
 * pages. A touch faults into segv, which records the word's first use, opens the page and asks for
 * a single step; the instruction then runs again, and trap closes the page behind it. The handlers
 * share file-level state with the DataReadWatch that set it up, and a non-null g_host_start marks
 * a watch as open.
 */
#include "tests/testcart/support/data_reads.h"

#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace carttest {

namespace {

// One watch at a time; the handlers reach it through these (no allocation in a handler).
constexpr uint32_t kMaxWords = 0x100000;  // 4 MiB of guest memory
// A word leaves kUntouched once and then keeps its state, so a read after a write is never
// reported.
enum : uint8_t { kUntouched = 0, kReadFirst = 1, kWrittenFirst = 2, kKnown = 3 };
uint8_t g_state[kMaxWords];
uint8_t* g_host_start = nullptr;
uint8_t* g_host_end = nullptr;
uint32_t g_guest_start = 0;
long g_page = 4096;
thread_local uint8_t* t_open_page = nullptr;
struct sigaction g_old_segv, g_old_trap;

constexpr greg_t kTrapFlag = 0x100;

void segv(int sig, siginfo_t* info, void* uc_void) {
  auto* uc = static_cast<ucontext_t*>(uc_void);
  auto* at = static_cast<uint8_t*>(info->si_addr);
  if (at < g_host_start || at >= g_host_end) {
    // Not ours: hand it on as it would have gone.
    if (g_old_segv.sa_flags & SA_SIGINFO)
      g_old_segv.sa_sigaction(sig, info, uc_void);
    else if (g_old_segv.sa_handler != SIG_DFL && g_old_segv.sa_handler != SIG_IGN)
      g_old_segv.sa_handler(sig);
    else
      std::abort();
    return;
  }
  const size_t word = static_cast<size_t>(at - g_host_start) / 4;
  // Bit 1 of the x86 page-fault error code is set for a write.
  const bool write = (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0;
  if (g_state[word] == kUntouched) g_state[word] = write ? kWrittenFirst : kReadFirst;
  uint8_t* page = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(at) & ~static_cast<uintptr_t>(g_page - 1));
  mprotect(page, static_cast<size_t>(g_page), PROT_READ | PROT_WRITE);
  t_open_page = page;
  uc->uc_mcontext.gregs[REG_EFL] |= kTrapFlag;
}

void trap(int sig, siginfo_t* info, void* uc_void) {
  auto* uc = static_cast<ucontext_t*>(uc_void);
  // The pointer is per thread, as the step's trap arrives on the thread that faulted; null means
  // the trap is not from a step.
  if (t_open_page == nullptr) {
    if (g_old_trap.sa_flags & SA_SIGINFO) g_old_trap.sa_sigaction(sig, info, uc_void);
    return;
  }
  mprotect(t_open_page, static_cast<size_t>(g_page), PROT_NONE);
  t_open_page = nullptr;
  // Left set, the flag would trap after every further instruction.
  uc->uc_mcontext.gregs[REG_EFL] &= ~kTrapFlag;
}

}  // namespace

DataReadWatch::DataReadWatch(uint8_t* rdram, uint32_t start, uint32_t end) : m_start(start), m_end(end) {
  if (g_host_start != nullptr) throw std::logic_error("one data-read watch at a time");
  g_page = sysconf(_SC_PAGESIZE);
  const uint32_t page = static_cast<uint32_t>(g_page);
  // Protection works on whole pages, so the range widens: with 4096-byte pages, 0x80001234 to
  // 0x80002001 becomes 0x80001000 to 0x80003000.
  m_start = start & ~(page - 1);
  m_end = (end + page - 1) & ~(page - 1);
  if ((m_end - m_start) / 4 > kMaxWords) throw std::length_error("too wide a data-read watch");
  std::memset(g_state, 0, sizeof g_state);
  g_guest_start = m_start;
  g_host_start = rdram + (m_start - 0x80000000u);
  g_host_end = rdram + (m_end - 0x80000000u);
  struct sigaction sa {};
  sa.sa_sigaction = segv;
  sa.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGSEGV, &sa, &g_old_segv);
  sa.sa_sigaction = trap;
  sigaction(SIGTRAP, &sa, &g_old_trap);
  // Comes after both handlers are in place, since the next access may fault at once; the
  // destructor undoes it in the opposite order.
  mprotect(g_host_start, static_cast<size_t>(g_host_end - g_host_start), PROT_NONE);
}

DataReadWatch::~DataReadWatch() {
  mprotect(g_host_start, static_cast<size_t>(g_host_end - g_host_start), PROT_READ | PROT_WRITE);
  sigaction(SIGSEGV, &g_old_segv, nullptr);
  sigaction(SIGTRAP, &g_old_trap, nullptr);
  g_host_start = g_host_end = nullptr;
}

// A partly covered word counts whole: 4 bytes at 0x80001002 mark two words. Reads already recorded
// stay reported.
void DataReadWatch::known(uint32_t addr, uint32_t bytes) {
  for (uint32_t a = addr & ~3u; a < addr + bytes; a += 4)
    if (a >= m_start && a < m_end && g_state[(a - m_start) / 4] == kUntouched) g_state[(a - m_start) / 4] = kKnown;
}

std::vector<uint32_t> DataReadWatch::first_reads() const {
  std::vector<uint32_t> out;
  for (uint32_t w = 0; w < (m_end - m_start) / 4; w++)
    if (g_state[w] == kReadFirst) out.push_back(m_start + 4 * w);
  return out;
}

}  // namespace carttest
