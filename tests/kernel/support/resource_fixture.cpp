/*
 * Builds one ROM image with packed and plain test resources, and runs the resource manager's heap
 * and threads over a given ROM. set_up must come first: it installs the ROM and the hooks, then
 * initialises the manager from the main guest thread. The state readers look straight into guest
 * memory, and faults uses them to cross-check the manager's lists, flags and counts against each
 * other.
 */
#include "tests/kernel/support/resource_fixture.h"

#include <set>

#include "game/kernel/dma.h"
#include "game/kernel/heap.h"
#include "game/kernel/key_index.h"
#include "game/kernel/sym.h"
#include "game/kernel/worker.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/thread_priorities.h"
#include "tests/kernel/support/invariants.h"
#include "tools/rnckit/rnc_pack.h"
#include "tools/rommaker/rom.h"

namespace kerneltest {

namespace {

using guest::Guest;
using game::kernel::LoadRequest;
using game::kernel::MemHandle;
using game::kernel::ResState;
namespace res = game::kernel::res;

constexpr int kMainId = 1;
constexpr int kMainQueue = 0;

void put_be32(std::vector<uint8_t>& v, uint32_t w) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(w >> s));
}

// The entries are kept as stored in the ROM, so entry 1 is still packed.
struct Image {
  std::vector<uint8_t> rom;
  std::vector<std::vector<uint8_t>> entries;
};

// Built on the first call and kept for the whole run, so references into it stay valid.
const Image& image() {
  static const Image built = [] {
    Image im;
    rommaker::DataImage data;
    std::vector<uint8_t> m1 = rnckit::pack_m1(packed_payload());
    std::vector<uint8_t> m2 = rnckit::pack_m2(packed_payload());
    std::vector<uint8_t> odd = m1;
    // Only the method byte changes; the rest of the header and the size stay those of the method 1
    // file.
    odd[3] = 3;
    data.put_rom_bytes(ResourceBench::kPackedM1Rom, m1.data(), m1.size());
    data.put_rom_bytes(ResourceBench::kPackedM2Rom, m2.data(), m2.size());
    data.put_rom_bytes(ResourceBench::kPackedOddRom, odd.data(), odd.size());
    // The fills run 0x40 to 0x64 and 0x90 to 0xCF, so a byte's value tells the two plain entries
    // apart. The length 37 puts the next entry at an odd offset.
    std::vector<uint8_t> plain0(37), plain2(64);
    for (size_t i = 0; i < plain0.size(); i++) plain0[i] = static_cast<uint8_t>(0x40 + i);
    for (size_t i = 0; i < plain2.size(); i++) plain2[i] = static_cast<uint8_t>(0x90 + i);
    im.entries = {plain0, m1, plain2};
    std::vector<uint8_t> table;
    // The table is the entry count, then four offsets from kContainerEntriesBase: 0, 37, 37 plus
    // the size of m1, and that plus 64. The last one is the end of the last entry. These five
    // words take 20 bytes and so fit in the 0x40 bytes before the entries.
    put_be32(table, 3);
    uint32_t at = 0;
    put_be32(table, 0);
    for (const std::vector<uint8_t>& e : im.entries) put_be32(table, at += static_cast<uint32_t>(e.size()));
    data.put_rom_bytes(ResourceBench::kContainerRom, table.data(), table.size());
    at = ResourceBench::kContainerEntriesBase;
    for (const std::vector<uint8_t>& e : im.entries) {
      data.put_rom_bytes(at, e.data(), e.size());
      at += static_cast<uint32_t>(e.size());
    }
    im.rom = rommaker::make_rom({}, &data);
    return im;
  }();
  return built;
}

std::string hexs(uint32_t v) { return "0x" + hex(v); }

}  // namespace

const std::vector<uint8_t>& packed_payload() {
  static const std::vector<uint8_t> payload = rnckit::sample_data(20000, 99);
  return payload;
}

// Adds the header to the packed length, stored big-endian at bytes 8 to 11. It reads the built-in
// test image, so rom must be the start of a packed file there.
uint32_t packed_file_size(uint32_t rom) {
  const std::vector<uint8_t>& r = image().rom;
  return rnckit::kHeaderSize +
         (uint32_t{r[rom + 8]} << 24 | uint32_t{r[rom + 9]} << 16 | uint32_t{r[rom + 10]} << 8 | r[rom + 11]);
}

const std::vector<std::vector<uint8_t>>& container_entries() { return image().entries; }

// The ROM, hooks, memory size and loader priority are in place before any manager code runs. The
// last step runs on the main guest thread, with res_init after the heap, worker and DMA thread are
// up.
void ResourceBench::set_up(const std::vector<uint8_t>& rom, uint32_t memory_size) {
  runtime.set_up(rt::RuntimeOptions{true, true}, {});
  Guest& g = runtime.guest.g;
  runtime.runtime->set_rom_for_tests(rom);
  hooks.install(g, ServiceHooks::Allocator::real);
  guest::os::memory_size.set(g, memory_size);
  game::kernel::thread_priorities::resource_loader.set(g, kLoaderPriority);
  main_thread.start(kMainId, kMainPriority, kMainQueue);
  on_main([](Guest& tg) {
    game::kernel::heap_init(tg, game::kernel::kGameHeap, kResHeapStart, kResHeapEnd - kResHeapStart);
    game::kernel::worker_start(tg, game::kernel::WorkerRecord::base, 3);
    game::kernel::dma_thread_start(tg, game::kernel::DmaRecord::base, 4);
    game::guest::call_guest(tg, sym::res_init, guest::unread, 5);
  });
}

const std::vector<uint8_t>& ResourceBench::test_rom() { return image().rom; }

// Runs on a guest thread of its own at priority 40, above the loader's 25 and the main thread's
// 10.
void ResourceBench::frame_done(uint32_t parity) {
  runtime.threads.run(kSchedulerPriority, [parity](Guest& tg) {
    game::guest::call_guest(tg, sym::res_post_frame_done, guest::unread, parity);
  });
}

uint32_t ResourceBench::handle(uint32_t i) const {
  return res::state(g(), ResState::handles) + i * MemHandle::size_bytes;
}

uint32_t ResourceBench::free_requests() const {
  return static_cast<uint32_t>(g().read(res::kFreeRequests, game::kernel::ListHeader::count));
}

// With 3 free handles this reads the word at offset 8. At least one handle must be free, or the
// index wraps below zero.
uint32_t ResourceBench::stack_top() const {
  return g().u32(res::state(g(), ResState::free_stack) + 4 * (free_handles() - 1));
}

std::vector<uint32_t> ResourceBench::recent() const { return list_records(g(), res::kRecent); }
std::vector<uint32_t> ResourceBench::pending() const { return list_records(g(), res::kPendingRequests); }

// Walks the whole free list for the biggest block, then takes off 32 bytes: a free size of 4096
// gives 4064. An empty list or a block under 32 bytes gives 0 instead of wrapping.
uint32_t ResourceBench::largest_free() const {
  uint32_t best = 0;
  for (uint32_t b = g().read(game::kernel::kGameHeap, game::kernel::Heap::free_head); b != 0;
       b = g().read(b, game::kernel::HeapBlock::free_next))
    best = std::max(best, g().read(b, game::kernel::HeapBlock::free_size));
  return best < 32 ? 0 : best - 32;
}

// leave must not exceed largest_free(), as the subtraction is unsigned. Rounding down to 16 leaves
// up to 15 bytes more: with 1000 usable and leave 100, it asks for 896 and not 900.
uint32_t ResourceBench::fill_heap(Guest& tg, uint32_t leave) {
  uint32_t size = largest_free() - leave;
  return alloc(tg, size & ~15u, game::kernel::MH_PINNED | game::kernel::MH_PERSIST);
}

std::vector<uint8_t> ResourceBench::bytes(uint32_t addr, uint32_t n) const {
  std::vector<uint8_t> out(n);
  g().copy_to_host(out.data(), addr, n);
  return out;
}

// Reads the built-in test image, whichever ROM set_up was given; offset + n must lie inside it.
std::vector<uint8_t> ResourceBench::rom_bytes(uint32_t offset, uint32_t n) const {
  const std::vector<uint8_t>& r = image().rom;
  return std::vector<uint8_t>(r.begin() + offset, r.begin() + offset + n);
}

// Collects every fault instead of stopping at the first, one per line. It only reads guest memory,
// so call it while the manager's threads are at rest, or it may see a half-made change.
std::string ResourceBench::faults() const {
  std::string out;
  auto fault = [&](const std::string& s) { out += s + "\n"; };
  for (uint32_t list : {res::kRecent, res::kAddress, res::kFreeRequests, res::kIdleRequests, res::kPendingRequests}) {
    std::string f = list_faults(g(), list);
    if (!f.empty()) fault("list " + hexs(list) + ": " + f);
  }
  std::string heap = heap_faults(g(), game::kernel::kGameHeap, kResHeapEnd);
  if (!heap.empty()) fault("heap: " + heap);

  uint32_t count = handle_count();
  std::set<uint32_t> on_recent, on_address, on_stack;
  for (uint32_t h : recent()) on_recent.insert(h);
  uint32_t last = 0;
  for (uint32_t h : list_records(g(), res::kAddress)) {
    on_address.insert(h);
    // Equal data addresses pass; only a step down is a fault.
    if (data(h) < last) fault("address list out of order at " + hexs(h));
    last = data(h);
  }
  for (uint32_t i = 0; i < free_handles(); i++) on_stack.insert(g().u32(res::state(g(), ResState::free_stack) + 4 * i));
  // The set drops duplicates, so a repeated handle makes it smaller than the stack's own count.
  if (on_stack.size() != free_handles()) fault("a handle is on the free stack twice");
  // Together with the checks per handle below, this makes each handle either free or on the recent
  // list, and not both.
  if (on_recent.size() + on_stack.size() != count) fault("handles in use and free do not add up");
  uint32_t drawn[2] = {0, 0};
  for (uint32_t i = 0; i < count; i++) {
    uint32_t h = handle(i), f = flags(h);
    std::string name = "handle " + hexs(h);
    // Counted before the free handles are skipped, so a drawn flag left on a free handle still
    // enters the tally.
    if (f & game::kernel::MH_DRAWN_EVEN) drawn[0]++;
    if (f & game::kernel::MH_DRAWN_ODD) drawn[1]++;
    if (on_stack.count(h)) {
      if (f != 0) fault(name + " is free with flags " + hexs(f));
      if (on_recent.count(h)) fault(name + " is free and on the recent list");
      continue;
    }
    if (!on_recent.count(h)) fault(name + " is neither free nor on the recent list");
    if (!(f & game::kernel::MH_IN_USE)) fault(name + " is in use without MH_IN_USE");
    if (bool(f & game::kernel::MH_IN_ADDRESS_LIST) != bool(on_address.count(h)))
      fault(name + ": MH_IN_ADDRESS_LIST disagrees with the address list");
    if ((refs(h) > 0) != bool(f & game::kernel::MH_REFERENCED)) fault(name + ": refs and MH_REFERENCED disagree");
    // A request of 0 means none is attached. Otherwise looking up the request's key must lead back
    // to the same record.
    uint32_t r = g().read(h, MemHandle::request);
    if (r != 0 && game::kernel::key_index_find(g(), g().read(r, LoadRequest::key)) != r)
      fault(name + " names a request that is not its key's entry");
  }
  // If three handles carry MH_DRAWN_EVEN, for example, drawn_count[0] must be 3.
  for (uint32_t p = 0; p < 2; p++)
    if (drawn[p] != res::state(g(), ResState::drawn_count[p])) fault("drawn count " + std::to_string(p) + " is off");
  uint32_t requests = 0;
  for (uint32_t list : {res::kFreeRequests, res::kIdleRequests, res::kPendingRequests})
    requests += static_cast<uint32_t>(g().read(list, game::kernel::ListHeader::count));
  // There are as many request records as handles, so a record lost from or added to the three
  // lists shows up here.
  if (requests != count) fault("free, idle and pending requests do not add up");
  for (uint32_t r : list_records(g(), res::kIdleRequests)) {
    uint32_t key = g().read(r, LoadRequest::key);
    uint32_t h = g().read(r, LoadRequest::handle);
    // An idle request is held to this only while the index still finds it under its key; one that
    // the index no longer names is passed over.
    if (game::kernel::key_index_find(g(), key) == r && g().read(h, MemHandle::request) != r)
      fault("cached entry " + hexs(r) + "'s handle does not point back");
  }
  return out;
}

}  // namespace kerneltest
