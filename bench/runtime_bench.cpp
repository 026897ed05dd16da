// A guest message round trip (send, switch, receive, reply) between two
// guest threads, against a plain mutex/condition-variable ping-pong of two
// host threads. Both run batches of round trips; the program ends with the
// ratio of their times per round trip.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "game/guest/call.h"
#include "lib/guest/guest.h"
#include "game/guest/registry.h"
#include "game/guest/sections.h"
#include "game/os/sym.h"
#include "lib/runtime/instance.h"
#include "lib/runtime/port/guest_memory.h"

namespace {

// The guest side has two threads and three queues: the benchmark posts one message to the go
// queue, ping then trades a batch of requests and replies with pong, and an atomic counter tells
// the host that the batch is over. The host side trades a turn flag between two threads under one
// mutex. A custom reporter collects both times while the benchmarks run, and main prints their
// ratio afterwards.
constexpr int kBatch = 1000;  // round trips per benchmark iteration

constexpr uint32_t kPingEntry = 0x00210000, kPongEntry = 0x00210004;
constexpr uint32_t kPingRecord = 0x80200000, kPongRecord = 0x80200230;
constexpr uint32_t kGoQueue = 0x80280000, kRequestQueue = 0x80280018, kReplyQueue = 0x80280030;
constexpr uint32_t kBuffers = 0x80290000;

// Written by the ping thread and waited on by the benchmark's host thread; it is their only
// completion signal.
std::atomic<int> g_batches_done{0};

// The message itself is not handed back: callers here need only the wake-up.
int32_t receive(guest::Guest& g, uint32_t q) {
  return game::guest::call_guest<int32_t>(g, sym::receive_message_recomp, q, 0u, 1u);
}
void send(guest::Guest& g, uint32_t q, uint32_t msg) {
  game::guest::call_guest(g, sym::send_message_recomp, q, msg, 1u);
}

// Never returns. One go message buys kBatch round trips, so the cost of starting from the host is
// spread over 1000 of them.
void ping_entry(uint8_t* rdram, recomp_context* ctx) {
  guest::Guest g(rdram, ctx);
  for (;;) {
    receive(g, kGoQueue);
    for (int i = 0; i < kBatch; i++) {
      send(g, kRequestQueue, static_cast<uint32_t>(i));
      receive(g, kReplyQueue);
    }
    g_batches_done.fetch_add(1);
    g_batches_done.notify_all();
  }
}

void pong_entry(uint8_t* rdram, recomp_context* ctx) {
  guest::Guest g(rdram, ctx);
  for (;;) {
    receive(g, kRequestQueue);
    send(g, kReplyQueue, 1);
  }
}

void BM_GuestMessageRoundTrip(benchmark::State& state) {
  uint8_t* rdram = rt::setup_guest_memory();
  recomp_context ctx{};
  ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
  guest::Guest g(rdram, &ctx);
  // Both entries must be in the lookup before the threads that name them are started.
  rt::function_lookup().set(kPingEntry, ping_entry);
  rt::function_lookup().set(kPongEntry, pong_entry);
  rt::Runtime runtime(rt::RuntimeOptions{true, false});
  runtime.set_rdram(rdram);
  runtime.make_current();
  // One slot per queue is enough: ping waits for each reply before its next request, and the host
  // waits for a batch before posting again.
  game::guest::call_guest(g, sym::create_message_queue_recomp, kGoQueue, kBuffers, 1u);
  game::guest::call_guest(g, sym::create_message_queue_recomp, kRequestQueue, kBuffers + 0x10, 1u);
  game::guest::call_guest(g, sym::create_message_queue_recomp, kReplyQueue, kBuffers + 0x20, 1u);
  // The receiver of each request runs above the sender, so every send switches.
  game::guest::call_guest(g, sym::create_thread_recomp, kPingRecord, 1, kPingEntry, 0u, 0x80310000u, 10);
  game::guest::call_guest(g, sym::create_thread_recomp, kPongRecord, 2, kPongEntry, 0u, 0x80320000u, 20);
  game::guest::call_guest(g, sym::start_thread_recomp, kPongRecord);
  game::guest::call_guest(g, sym::start_thread_recomp, kPingRecord);
  // Lets both threads settle in their first receive, so that start-up is not timed.
  runtime.wait_until_quiet();
  for (auto _ : state) {
    // Read before the post: read afterwards, it could already include this batch, and the wait
    // would never end.
    int before = g_batches_done.load();
    runtime.post(kGoQueue, 1, false, rt::MessageKind::timer);
    while (g_batches_done.load() == before) g_batches_done.wait(before);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  runtime.wait_until_quiet();
}
BENCHMARK(BM_GuestMessageRoundTrip)->UseRealTime();

void BM_HostMutexPingPong(benchmark::State& state) {
  std::mutex m;
  std::condition_variable cv;
  // Guarded by m, as is stop.
  int turn = 0;  // 0: the benchmark's side, 1: the partner's
  bool stop = false;
  auto hand_over = [&](int to) {
    {
      std::lock_guard lk(m);
      turn = to;
    }
    // Notified after the lock is released, so the woken thread need not block on it again. One
    // wake-up suffices, as only the other side can be waiting.
    cv.notify_one();
  };
  std::thread partner([&] {
    for (;;) {
      {
        std::unique_lock lk(m);
        cv.wait(lk, [&] { return turn == 1 || stop; });
        if (stop) return;
      }
      hand_over(0);
    }
  });
  for (auto _ : state) {
    for (int i = 0; i < kBatch; i++) {
      hand_over(1);
      std::unique_lock lk(m);
      cv.wait(lk, [&] { return turn == 0; });
    }
  }
  {
    std::lock_guard lk(m);
    // Set under the lock, so the partner cannot miss it between testing its condition and going to
    // sleep.
    stop = true;
  }
  cv.notify_all();
  partner.join();
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_HostMutexPingPong)->UseRealTime();

// Keeps each benchmark's real time per round trip for the closing line.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // An iteration is a whole batch, so its time is divided by kBatch: 2,000,000 ns becomes 2000 ns
  // a trip. This relies on both benchmarks keeping the default nanosecond unit. A later run of the
  // same name replaces the earlier value.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.iterations > 0) m_ns[r.benchmark_name()] = r.GetAdjustedRealTime() / kBatch;
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> m_ns;  // nanoseconds per round trip (time unit ns)
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Must come before the benchmarks, which call guest routines by address.
  game::guest::load_registered_routines();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // UseRealTime adds the "/real_time" suffix to the name. If a filter leaves either benchmark out,
  // no ratio is printed.
  auto guest_rt = reporter.m_ns.find("BM_GuestMessageRoundTrip/real_time");
  auto host_rt = reporter.m_ns.find("BM_HostMutexPingPong/real_time");
  if (guest_rt != reporter.m_ns.end() && host_rt != reporter.m_ns.end() && host_rt->second > 0)
    printf("guest round trip %.0f ns, host ping-pong %.0f ns: ratio %.2f (target at most 2)\n", guest_rt->second,
           host_rt->second, guest_rt->second / host_rt->second);
  benchmark::Shutdown();
  return 0;
}
