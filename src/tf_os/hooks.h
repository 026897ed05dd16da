// The port's console-OS hooks: host functions of the translated shape that
// the game calls directly in place of the console's TLB, event, cartridge-DMA
// and audio-interface routines, and two calls inserted into the game. Each is
// registered at its guest address (game/os/sym.h) in hook_table.cpp; their
// state is the process's Port's.
// Integer arguments come from a0..a3 and the stack word at sp + 16; a result
// goes to v0; hooks without one leave v0 as it was.
#pragma once

#include <atomic>
#include <cstdint>

#include "lib/guest/recomp.h"

namespace tf {

// --- memory: TLB entries and paged regions ---
// osMapTLB: a0 index, a1 page mask, a2 virtual address, a3 even physical
// address, stack word odd physical address (-1: none). Maps code views of
// 64 KiB pages and larger; the index selects nothing.
void map_tlb_hook(uint8_t* rdram, recomp_context* ctx);
// osUnmapTLB: a0 index. Views stay for the life of the process.
void unmap_tlb_hook(uint8_t* rdram, recomp_context* ctx);
// The faulted-thread query: v0 0 (no fault is ever delivered).
void faulted_thread_hook(uint8_t* rdram, recomp_context* ctx);
// Inserted after a region's registration: v0 virtual address, s2 size, s3
// ROM offset. Commits the region and fills it from the ROM.
void vm_region_hook(uint8_t* rdram, recomp_context* ctx);

// --- events, cartridge DMA and the Controller Pak probe ---
// a0 event, a1 queue, a2 message. The AI (6) and PI (8) events are the port's.
void set_event_message_hook(uint8_t* rdram, recomp_context* ctx);
// osPiRawStartDma: a0 direction (0 cartridge to memory), a1 cartridge
// address, a2 guest address, a3 size. Then the PI event message; v0 0.
void pi_dma_hook(uint8_t* rdram, recomp_context* ctx);
// Around the game's Controller Pak probe: the serial bus is the runtime's.
void pak_probe_begin_hook(uint8_t* rdram, recomp_context* ctx);
void pak_probe_end_hook(uint8_t* rdram, recomp_context* ctx);

// --- the audio interface ---
// a0 guest address of the samples, a1 length in bytes; v0 0.
void ai_next_buffer_hook(uint8_t* rdram, recomp_context* ctx);
// v0 0 (none playing), 0x40000000 (one: busy) or 0xC0000000 (two: busy and full).
void ai_status_hook(uint8_t* rdram, recomp_context* ctx);
struct OsHookState;
// 0, 1 or 2: the buffers the output still plays.
uint32_t ai_buffers_playing(const OsHookState& s);
// The runtime's VI callback (VI thread, after every retrace): one
// audio-interface message per buffer finished since the last retrace.
void vi_tick_hook();

// --- the view-cull widening ---
// Inserted in the per-view update just before it multiplies f21 by f22:
// lowers f21 so that the culling half-angle covers a wide window.
void widen_view_cull_hook(uint8_t* rdram, recomp_context* ctx);

// Queue and message of an event the port serves itself; queue 0: none yet.
// One atomic word, so a reader never sees the queue of one registration with
// the message of another.
class KeptEvent {
 public:
  void store(uint32_t queue, uint32_t msg) { m_packed.store(static_cast<uint64_t>(queue) << 32 | msg); }
  uint32_t queue() const { return static_cast<uint32_t>(m_packed.load() >> 32); }
  // false when no queue was registered.
  bool load(uint32_t& queue, uint32_t& msg) const {
    uint64_t v = m_packed.load();
    queue = static_cast<uint32_t>(v >> 32);
    msg = static_cast<uint32_t>(v);
    return queue != 0;
  }
  void clear() { m_packed.store(0); }

 private:
  std::atomic<uint64_t> m_packed{0};
};

// The hooks' shared state (the console glue's part of the Port holds the
// program's, os_state.h): the game registers its events once and the audio
// handshake spans the game's audio thread and the VI thread.
// ai_pending_buffers only changes through compare-and-swap loops.
struct OsHookState {
  KeptEvent ai_event;                           // set_event_message_hook -> vi_tick_hook
  KeptEvent pi_event;                           // set_event_message_hook -> pi_dma_hook
  std::atomic<uint32_t> ai_last_length{0};      // bytes of the last buffer given
  std::atomic<uint32_t> ai_pending_buffers{0};  // 0..2 given and not yet reported finished
  std::atomic<bool> data_bound{false};          // map_tlb_hook ran the game's data bindings
};

}  // namespace tf
