// Offers: the fixture of the real resource manager on the runtime stand-in, with test resources in its ROM.
//
// The real heap, worker, DMA thread and loader thread run over a ROM image
// holding packed and plain test resources; a long-lived "main" guest thread
// runs test steps; the manager's lists, counts and flags are checked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/kernel/resource.h"
#include "tests/kernel/support/service_hooks.h"
#include "tests/runtime/runtime_fixture.h"
#include "tests/support/guest_threads.h"

namespace kerneltest {

// The payload packed at ResourceBench::kPackedM1Rom and kPackedM2Rom (and kPackedOddRom's size).
const std::vector<uint8_t>& packed_payload();
uint32_t packed_file_size(uint32_t rom);
// The container's entries, in order.
const std::vector<std::vector<uint8_t>>& container_entries();

// The resource manager's side of a test as a member part: the runtime part,
// the real heap, worker, DMA and loader threads over a given cartridge
// image, and the main guest thread; fixtures name its pieces with
// KERNELTEST_RESOURCE_PART.
class ResourceBench {
 public:
  static constexpr uint32_t kResHeapStart = 0x80400000;  // above the test threads' records and stacks
  static constexpr uint32_t kResHeapEnd = 0x80780000;
  static constexpr int32_t kLoaderPriority = 25;
  static constexpr int32_t kMainPriority = 10;
  static constexpr int32_t kSchedulerPriority = 40;
  static constexpr uint32_t kDefaultMemorySize = 0x800000;

  // ROM places of the test resources.
  static constexpr uint32_t kPlainRom = 0x00200000;  // the image's own seeded bytes
  static constexpr uint32_t kPackedM1Rom = 0x00400000;
  static constexpr uint32_t kPackedM2Rom = 0x00410000;
  static constexpr uint32_t kPackedOddRom = 0x00420000;  // method byte 3
  static constexpr uint32_t kContainerRom = 0x00430000;  // OffsetBlock of 3 entries, entries after it
  static constexpr uint32_t kContainerEntriesBase = kContainerRom + 0x40;

  // The cartridge image with the test resources; fixtures of later parts of
  // the game give their own.
  static const std::vector<uint8_t>& test_rom();

  // Starts the runtime over rom, the manager's threads and the main thread.
  void set_up(const std::vector<uint8_t>& rom, uint32_t memory_size = kDefaultMemorySize);
  void tear_down() { runtime.tear_down(); }

  // Runs step on the main guest thread (priority kMainPriority) and waits
  // until every thread is blocked.
  void on_main(tftest::GuestBody step) { main_thread.run(std::move(step)); }
  // As on_main, without waiting: for steps that block on purpose.
  void post_to_main(tftest::GuestBody step) { main_thread.post(std::move(step)); }
  // The scheduler's notice that the frame of this parity is done.
  void frame_done(uint32_t parity);

  // --- calls as game code makes them ---
  static uint32_t alloc(guest::Guest& tg, uint32_t size, uint32_t flags = 0) {
    return game::guest::call_guest<uint32_t>(tg, sym::mem_alloc, guest::unread, size, flags, guest::unread);
  }
  static void release(guest::Guest& tg, uint32_t h) { game::guest::call_guest(tg, sym::res_release, guest::unread, h); }
  static void free(guest::Guest& tg, uint32_t h) { game::guest::call_guest(tg, sym::mem_free, guest::unread, h); }
  static uint32_t get(guest::Guest& tg, uint32_t key, uint32_t size, uint32_t flags, uint32_t sync,
                      uint32_t callback = 0, uint32_t arg = 0) {
    return game::guest::call_guest<uint32_t>(tg, sym::res_get, guest::unread, key, size, flags, arg, callback,
                                             guest::unread, sync);
  }

  // --- state ---
  template <class T>
  T field(uint32_t h, guest::Field<T> f) const {
    return g().read(h, f);
  }
  uint32_t flags(uint32_t h) const { return g().read(h, game::kernel::MemHandle::flags); }
  int32_t refs(uint32_t h) const { return g().read(h, game::kernel::MemHandle::refs); }
  uint32_t data(uint32_t h) const { return g().read(h, game::kernel::MemHandle::data); }
  uint32_t handle(uint32_t i) const;  // handle i of the array
  uint32_t handle_count() const { return game::kernel::res_handle_count.get(g()); }
  uint32_t free_handles() const { return game::kernel::res::state(g(), game::kernel::ResState::free_handles); }
  uint32_t free_requests() const;
  uint32_t stack_top() const;  // the handle mem_handle_alloc would take next
  std::vector<uint32_t> recent() const;
  std::vector<uint32_t> pending() const;
  // Largest free tail of the game heap (usable bytes for one block).
  uint32_t largest_free() const;
  // Faults of the manager's invariants, one sentence each; empty when sound.
  std::string faults() const;
  // The bytes at a guest address.
  std::vector<uint8_t> bytes(uint32_t addr, uint32_t n) const;
  std::vector<uint8_t> rom_bytes(uint32_t offset, uint32_t n) const;

  // Fills the heap with one pinned, persistent block so that exactly about
  // `leave` bytes stay free; returns its handle.
  uint32_t fill_heap(guest::Guest& tg, uint32_t leave);

  rttest::RuntimeParts runtime;
  ServiceHooks hooks{runtime.guest.fakes};  // with the real mem_alloc and mem_free
  tftest::StepThread main_thread{runtime.threads};

 private:
  const guest::Guest& g() const { return runtime.guest.g; }
};

// A forwarding member of the fixture for one of the part's functions.
#define KERNELTEST_FORWARD(part, name)         \
  template <class... A>                        \
  decltype(auto) name(A&&... a) {              \
    return (part).name(std::forward<A>(a)...); \
  }                                            \
  template <class... A>                        \
  decltype(auto) name(A&&... a) const {        \
    return (part).name(std::forward<A>(a)...); \
  }                                            \
  static_assert(true, "ends the member")
#define KERNELTEST_FORWARD_STATIC(name)                              \
  template <class... A>                                              \
  static decltype(auto) name(A&&... a) {                             \
    return ::kerneltest::ResourceBench::name(std::forward<A>(a)...); \
  }                                                                  \
  static_assert(true, "ends the member")

// Declares a ResourceBench member named `part` in a fixture, with the names
// the tests use for its pieces, so that the fixture reads like the resource
// fixture itself; the fixture still calls part.set_up(...) and
// part.tear_down().
#define KERNELTEST_RESOURCE_PART(part)                                                                  \
  ::kerneltest::ResourceBench part;                                                                     \
  RTTEST_RUNTIME_NAMES((part).runtime);                                                                 \
  static constexpr uint32_t kDataBase = ::rttest::RuntimeParts::kDataBase;                              \
  static constexpr uint32_t kResHeapStart = ::kerneltest::ResourceBench::kResHeapStart;                 \
  static constexpr uint32_t kResHeapEnd = ::kerneltest::ResourceBench::kResHeapEnd;                     \
  static constexpr int32_t kLoaderPriority = ::kerneltest::ResourceBench::kLoaderPriority;              \
  static constexpr int32_t kMainPriority = ::kerneltest::ResourceBench::kMainPriority;                  \
  static constexpr int32_t kSchedulerPriority = ::kerneltest::ResourceBench::kSchedulerPriority;        \
  static constexpr uint32_t kPlainRom = ::kerneltest::ResourceBench::kPlainRom;                         \
  static constexpr uint32_t kPackedM1Rom = ::kerneltest::ResourceBench::kPackedM1Rom;                   \
  static constexpr uint32_t kPackedM2Rom = ::kerneltest::ResourceBench::kPackedM2Rom;                   \
  static constexpr uint32_t kPackedOddRom = ::kerneltest::ResourceBench::kPackedOddRom;                 \
  static constexpr uint32_t kContainerRom = ::kerneltest::ResourceBench::kContainerRom;                 \
  static constexpr uint32_t kContainerEntriesBase = ::kerneltest::ResourceBench::kContainerEntriesBase; \
  KERNELTEST_FORWARD_STATIC(alloc);                                                                     \
  KERNELTEST_FORWARD_STATIC(release);                                                                   \
  KERNELTEST_FORWARD_STATIC(free);                                                                      \
  KERNELTEST_FORWARD_STATIC(get);                                                                       \
  KERNELTEST_FORWARD(part, on_main);                                                                    \
  KERNELTEST_FORWARD(part, post_to_main);                                                               \
  KERNELTEST_FORWARD(part, frame_done);                                                                 \
  KERNELTEST_FORWARD(part, field);                                                                      \
  KERNELTEST_FORWARD(part, flags);                                                                      \
  KERNELTEST_FORWARD(part, refs);                                                                       \
  KERNELTEST_FORWARD(part, data);                                                                       \
  KERNELTEST_FORWARD(part, handle);                                                                     \
  KERNELTEST_FORWARD(part, handle_count);                                                               \
  KERNELTEST_FORWARD(part, free_handles);                                                               \
  KERNELTEST_FORWARD(part, free_requests);                                                              \
  KERNELTEST_FORWARD(part, stack_top);                                                                  \
  KERNELTEST_FORWARD(part, recent);                                                                     \
  KERNELTEST_FORWARD(part, pending);                                                                    \
  KERNELTEST_FORWARD(part, largest_free);                                                               \
  KERNELTEST_FORWARD(part, faults);                                                                     \
  KERNELTEST_FORWARD(part, bytes);                                                                      \
  KERNELTEST_FORWARD(part, rom_bytes);                                                                  \
  KERNELTEST_FORWARD(part, fill_heap);                                                                  \
  ::kerneltest::ServiceHooks& hooks = (part).hooks;                                                     \
  ::tftest::StepThread& main_thread = (part).main_thread;                                               \
  static_assert(true, "ends the member list")

// The real resource manager on the runtime stand-in, with the test resources
// in its ROM (or a fixture's own, from rom_image()).
class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override { m_res.set_up(rom_image(), memory_size()); }
  void TearDown() override { m_res.tear_down(); }
  virtual uint32_t memory_size() const { return ResourceBench::kDefaultMemorySize; }
  virtual const std::vector<uint8_t>& rom_image() const { return ResourceBench::test_rom(); }

 public:  // the constants are read outside the tests as well
  KERNELTEST_RESOURCE_PART(m_res);
};

}  // namespace kerneltest
