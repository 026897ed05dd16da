// A runtime instance with a ROM fixture and recording fakes at the guest
// addresses of the port's hooks (cartridge DMA, events, TLB, faulted thread,
// vm regions) and of the resource manager's mem_alloc/mem_free, for tests of
// the kernel's service threads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/runtime/runtime_fixture.h"

namespace kerneltest {

// Priority words the fixture puts into the data image.
inline constexpr int32_t kDmaPriority = 20;
inline constexpr int32_t kWorkerPriority = 15;
inline constexpr int32_t kWorkerRaisedPriority = 60;

struct DmaCall {
  uint32_t rom, ram, size;
  bool operator==(const DmaCall&) const = default;
};
struct TlbCall {
  uint32_t index, mask, vaddr, even, odd, attributes;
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

class ServiceTest : public rttest::RuntimeTest {
 protected:
  void SetUp() override;
  // Tests of the resource manager itself run the real mem_alloc and mem_free.
  virtual bool fakes_allocator() const { return true; }

  // The ROM image's big-endian bytes.
  static const std::vector<uint8_t>& rom();
  static uint32_t rom_word(uint32_t offset);
  // Offset of the first byte from guest address ram on that differs from
  // the ROM from offset rom_offset, or -1 when all n bytes match.
  int64_t first_mismatch(uint32_t ram, uint32_t rom_offset, uint32_t n) const;

  // Runs body on a new guest thread and waits until every thread is blocked.
  void run_on_thread(int id, int32_t priority, std::function<void(guest::Guest&)> body);
  void note(const std::string& event) { events.push_back(event); }

  // While set, the DMA hook copies but leaves the PI message to
  // complete_held_transfer, as a slow cartridge would.
  bool hold_transfers = false;
  int held_transfers = 0;
  void complete_held_transfer();

  uint32_t faulted_thread = 0;  // what faulted_thread_hook answers

  std::vector<std::string> events;  // in order, from fakes and test threads
  std::vector<DmaCall> dma_calls;
  std::vector<TlbCall> tlb_maps;
  std::vector<uint32_t> tlb_unmaps;
  std::vector<EventCall> event_calls;
  std::vector<RegionCall> region_calls;
  std::vector<AllocCall> allocs;
  std::vector<uint32_t> frees;

 private:
  void install_hooks();
  uint32_t m_pi_queue = 0, m_pi_msg = 0;
  uint32_t m_alloc_next = 0;
};

// "name+0x..." for an event log line.
std::string hex(uint32_t v);

}  // namespace kerneltest
