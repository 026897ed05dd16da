// Offers: what the kernel's service threads (cartridge DMA, worker, vm regions) meet, as a fixture part.
//
// The priority words they read, and recording fakes at the guest addresses of
// the port's hooks (cartridge DMA, events, TLB, faulted thread, vm regions)
// and, where the resource manager is not under test, of mem_alloc/mem_free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/guest/guest.h"
#include "lib/runtime/instance.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"

namespace kerneltest {

struct DmaCall {
  uint32_t rom, ram, size;
  bool operator==(const DmaCall&) const = default;
};
struct TlbCall {
  uint32_t index, mask, vaddr, even, odd;
  bool operator==(const TlbCall&) const = default;
};
struct EventCall {
  uint32_t event, queue, msg;
  bool operator==(const EventCall&) const = default;
};
struct RegionCall {
  uint32_t vaddr, size, rom;
  bool operator==(const RegionCall&) const = default;
};
struct AllocCall {
  uint32_t size, flags, handle;
};

class ServiceHooks {
 public:
  // Priority words put into the data image.
  static constexpr int32_t kDmaPriority = 20;
  static constexpr int32_t kWorkerPriority = 15;
  static constexpr int32_t kWorkerRaisedPriority = 60;

  enum class Allocator { fake, real };

  explicit ServiceHooks(tftest::Fakes& fakes) : m_fakes(fakes) {}
  // The priority words and memory size into guest memory, and the fakes.
  void install(guest::Guest& g, Allocator allocator);

  void note(std::string event) { events.note(std::move(event)); }

  // While set, the DMA hook copies but leaves the PI message to
  // complete_held_transfer, as a slow cartridge would.
  bool hold_transfers = false;
  int held_transfers = 0;
  void complete_held_transfer(rt::Runtime& runtime);

  uint32_t faulted_thread = 0;  // what faulted_thread_hook answers

  tftest::CallLog events;  // in order, from fakes and test threads
  std::vector<DmaCall> dma_calls;
  std::vector<TlbCall> tlb_maps;
  std::vector<uint32_t> tlb_unmaps;
  std::vector<EventCall> event_calls;
  std::vector<RegionCall> region_calls;
  std::vector<AllocCall> allocs;
  std::vector<uint32_t> frees;

 private:
  tftest::Fakes& m_fakes;
  uint32_t m_pi_queue = 0, m_pi_msg = 0;
  uint32_t m_alloc_next = 0;
};

// "name+0x..." for an event log line.
std::string hex(uint32_t v);

}  // namespace kerneltest
