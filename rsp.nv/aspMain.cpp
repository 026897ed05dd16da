// aspMain: start-up, the command loop with its 320-byte batches, the handler
// dispatch through the table in DMEM and the one dispatch over every
// indirect jump target.
#include "rsp.nv/aspMain.h"

#include <cstdio>

#include "lib/guest/mem.h"
#include "rsp.nv/machine.h"
#include "lib/runtime/rsp.h"

namespace rsp {

namespace {

// Not an instruction address: the list is finished.
constexpr uint32_t kTaskDone = 0xFFFFFFFF;

// Batch length: 320 while more than that is left, else what is left; the
// batch is DMAed from the next unread list byte unless it is empty. Returns
// through r[kLink].
Jump load_batch(Machine& m) {
  // The count is read as signed so that an overshoot below zero also counts as empty. An 800-byte
  // list gives batches of 320, 320 and 160 bytes.
  int32_t left = static_cast<int32_t>(m.reg(kListLeft));
  int32_t bytes = left > static_cast<int32_t>(dm::batch_bytes) ? static_cast<int32_t>(dm::batch_bytes) : left;
  // Stored even when nothing is fetched, because loop tests this count to decide whether the batch
  // is used up.
  m.set(kBatchLeft, static_cast<uint32_t>(bytes));
  // A list size above 2^31 reads as negative: nothing to fetch.
  if (bytes < 1) return {m.reg(kLink), __LINE__};
  m.set(kDmaDmem, dm::batch);
  m.set(kDmaGuest, m.reg(kListAddr));
  m.set(kDmaLength, static_cast<uint32_t>(bytes));
  return m.dma_read();
}

// Reads the list's address and size from the task record and loads the constants vector that later
// handlers take from kVConstants. With an empty list, load_batch skips the DMA and still jumps to
// first_batch_loaded, where loop ends the task.
Jump start(Machine& m) {
  m.set(kListAddr, m.mem.u32(dm::task_data_ptr));
  m.set(kListLeft, m.mem.u32(dm::task_data_size));
  m.vu.v[kVConstants] = m.mem.lqv(dm::constants);
  m.set(kLink, target::first_batch_loaded);
  return load_batch(m);
}

// Takes one 8-byte command and moves all four counters past it before the handler runs. kListAddr
// therefore points at the next batch once the current one is used up: after 40 commands of an
// 800-byte list, kBatchLeft is 0, kListLeft is 480 and kListAddr has advanced by 320.
Jump fetch(Machine& m) {
  uint32_t p = m.reg(kCmdPtr);
  uint32_t w0 = m.mem.u32(p);
  m.set(kW0, w0);
  m.set(kW1, m.mem.u32(p + 4));
  m.set(kCmdPtr, p + 8);
  m.set(kBatchLeft, m.reg(kBatchLeft) - 8);
  m.set(kListLeft, m.reg(kListLeft) - 8);
  m.set(kListAddr, m.reg(kListAddr) + 8);
  // Opcode modulo 128: the table holds one 16-bit entry per opcode.
  m.set(kHandler, m.mem.u16(dm::handler_table + ((w0 >> 23) & 0xFE)));
  // command_done leads back into loop, so a handler that finishes through kReturn continues with
  // the next command.
  m.set(kReturn, target::command_done);
  // The handler address came from a table offset of twice the opcode: w0 = 0x0A000000 gives 0x14,
  // which is entry 10.
  return {m.reg(kHandler), __LINE__};
}

// Tests the batch before the list, since the list can only run out where a batch does. Both tests
// are signed, so a size that is not a multiple of 8 still ends when the count drops below zero.
Jump loop(Machine& m) {
  if (static_cast<int32_t>(m.reg(kBatchLeft)) < 1) {
    if (static_cast<int32_t>(m.reg(kListLeft)) < 1) return {kTaskDone, __LINE__};
    m.set(kLink, target::batch_loaded);
    return load_batch(m);
  }
  return fetch(m);
}

// Clears only entry 0 of the segment table; the other entries keep what DMEM held. It continues
// through loop, not fetch, because the first batch may be empty.
Jump first_batch_loaded(Machine& m) {
  m.mem.write_u32(dm::segments, 0);
  m.set(kCmdPtr, dm::batch);
  return loop(m);
}

// Can fetch without a test: loop asks for another batch only when at least one list byte is left.
Jump batch_loaded(Machine& m) {
  m.set(kCmdPtr, dm::batch);
  return fetch(m);
}

// Prints the target masked to 12 bits, the same value the dispatch compared. The line is the one
// stored in the jump by the code that built it.
void report_unhandled(const Machine& m, const Jump& j) {
  printf("Unhandled jump target 0x%04X in microcode aspMain, coming from [%s:%d]\n", j.target & kDmemMask,
         "rsp.nv\\aspMain", j.line);
  const uint32_t* r = m.r;
  printf("Register dump: r0  = %08X r1  = %08X r2  = %08X r3  = %08X r4  = %08X r5  = %08X r6  = %08X r7  = %08X\n",
         r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
  printf("               r8  = %08X r9  = %08X r10 = %08X r11 = %08X r12 = %08X r13 = %08X r14 = %08X r15 = %08X\n",
         r[8], r[9], r[10], r[11], r[12], r[13], r[14], r[15]);
  printf("               r16 = %08X r17 = %08X r18 = %08X r19 = %08X r20 = %08X r21 = %08X r22 = %08X r23 = %08X\n",
         r[16], r[17], r[18], r[19], r[20], r[21], r[22], r[23]);
  printf("               r24 = %08X r25 = %08X r26 = %08X r27 = %08X r28 = %08X r29 = %08X r30 = %08X r31 = %08X\n",
         r[24], r[25], r[26], r[27], r[28], r[29], r[30], r[31]);
}

}  // namespace

// Copies at once and then jumps to kLink. The caller must set kDmaDmem, kDmaGuest, kDmaLength and
// kLink first; work that depends on the loaded data belongs in the handler that kLink names.
Jump Machine::dma_read() {
  dma_to_dmem(rdram, mem, r[kDmaDmem], r[kDmaGuest], r[kDmaLength]);
  return {r[kLink], __LINE__};
}

Jump Machine::dma_write() {
  dma_from_dmem(rdram, mem, r[kDmaDmem], r[kDmaGuest], r[kDmaLength]);
  return {r[kLink], __LINE__};
}

// Copies n bytes into DMEM, wrapping at 4 KiB. For address 0xFF0 and n = 32, four words fill the
// end of DMEM and the byte loop puts the other 16 bytes at 0x000.
void dma_to_dmem(uint8_t* rdram, Dmem& mem, uint32_t dmem_addr, uint32_t guest, uint32_t n) {
  uint32_t g = guest::kseg0(guest::rsp_dma_address(guest));
  uint32_t a = dmem_addr & kDmemMask;
  uint32_t i = 0;
  if ((a & 3) == 0) {
    // Both sides keep host-order words: whole words copy as they are.
    uint32_t words = (n < 0x1000 - a ? n : 0x1000 - a) / 4;
    for (; i < 4 * words; i += 4) mem.write_u32(a + i, gmem::u32(rdram, g + i));
  }
  // Also handles a length that is not a multiple of 4 and the whole copy when the DMEM address is
  // not word-aligned; write_u8 masks each address.
  for (; i < n; i++) mem.write_u8(a + i, gmem::u8(rdram, g + i));
}

// Mirror of dma_to_dmem, with the same split into words and bytes; here it is the DMEM reads that
// wrap.
void dma_from_dmem(uint8_t* rdram, const Dmem& mem, uint32_t dmem_addr, uint32_t guest, uint32_t n) {
  uint32_t g = guest::kseg0(guest::rsp_dma_address(guest));
  uint32_t a = dmem_addr & kDmemMask;
  uint32_t i = 0;
  if ((a & 3) == 0) {
    uint32_t words = (n < 0x1000 - a ? n : 0x1000 - a) / 4;
    for (; i < 4 * words; i += 4) gmem::write_u32(rdram, g + i, mem.u32(a + i));
  }
  for (; i < n; i++) gmem::write_u8(rdram, g + i, mem.u8(a + i));
}

// Handlers return their next target instead of calling it, so this loop carries control across
// DMAs and commands without deepening the stack.
int run_audio_task(uint8_t* rdram, uint8_t* dmem) {
  Machine m(rdram, dmem);
  Jump j = start(m);
  for (;;) {
    // Must come before the mask, which would turn kTaskDone into the ordinary address 0xFFF.
    if (j.target == kTaskDone) return 1;
    switch (j.target & kDmemMask) {
      case target::first_batch_loaded: j = first_batch_loaded(m); break;
      case target::loop: j = loop(m); break;
      case target::batch_loaded: j = batch_loaded(m); break;
      case target::command_done: j = loop(m); break;
      case target::clear_buffer: j = clear_buffer(m); break;
      case target::load_buffer: j = load_buffer(m); break;
      case target::load_buffer_done: j = command_return(m, __LINE__); break;
      case target::save_buffer: j = save_buffer(m); break;
      case target::save_buffer_done: j = command_return(m, __LINE__); break;
      case target::load_codebook: j = load_codebook(m); break;
      case target::load_codebook_done: j = command_return(m, __LINE__); break;
      case target::set_segment: j = set_segment(m); break;
      case target::set_buffers: j = set_buffers(m); break;
      case target::set_volume: j = set_volume(m); break;
      case target::interleave: j = interleave(m); break;
      case target::move_dmem: j = move_dmem(m); break;
      case target::set_loop: j = set_loop(m); break;
      case target::adpcm_decode: j = adpcm_decode(m); break;
      // Reached here after the history DMA; with the init flag adpcm_decode calls it directly.
      case target::adpcm_frames: j = adpcm_frames(m); break;
      case target::adpcm_done: j = command_return(m, __LINE__); break;
      case target::pole_filter: j = pole_filter(m); break;
      case target::pole_steps: j = pole_steps(m); break;
      case target::pole_done: j = command_return(m, __LINE__); break;
      case target::resample: j = resample(m); break;
      case target::resample_steps: j = resample_steps(m); break;
      case target::resample_done: j = command_return(m, __LINE__); break;
      case target::envelope_mix: j = envelope_mix(m); break;
      case target::envelope_steps: j = envelope_steps(m); break;
      case target::envelope_done: j = command_return(m, __LINE__); break;
      case target::mix_buffers: j = mix_buffers(m); break;
      default: report_unhandled(m, j); return 3;
    }
  }
}

int aspMain(uint8_t* rdram, uint32_t /*ucode_addr*/) { return run_audio_task(rdram, rt::dmem()); }

}  // namespace rsp
