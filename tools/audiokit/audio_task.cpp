/*
 * Builds the guest memory and DMEM an audio task reads, then runs the task on them. A data image
 * and a finished AudioList go through prepare, which writes both to guest memory and then fills
 * DMEM from there, so prepare_dmem depends on the image already being in place. run and
 * run_reference are handed the object's own rdram and dmem with no copy taken, so comparing the
 * two needs equal starting contents for each.
 */
#include "tools/audiokit/audio_task.h"

#include <algorithm>
#include <cmath>

#include "lib/guest/mem.h"
#include "rsp.nv/aspMain.h"
#include "rsp.nv/reference/reference.h"

namespace audiokit {

namespace {

// Writes in guest byte order at the plain index. The swapped byte positions of DMEM come later,
// when set_d8 copies the image in.
void put16(std::vector<uint8_t>& img, uint32_t a, uint16_t v) {
  img[a] = static_cast<uint8_t>(v >> 8);
  img[a + 1] = static_cast<uint8_t>(v);
}

uint16_t q15(double x) {
  // The clamp matters at exactly 1.0: 32768 does not fit and becomes 0x7FFF. A value of -0.5 gives
  // -16384, stored as 0xC000.
  long v = std::lround(x * 32768.0);
  return static_cast<uint16_t>(std::clamp(v, -32768L, 32767L));
}

}  // namespace

std::vector<uint8_t> ucode_data_image() {
  std::vector<uint8_t> img(kUcodeDataBytes);
  // The fixed seed gives the same filler bytes on every run. They go in first so that the tables
  // below overwrite them.
  std::mt19937 rng(0x5EED);
  for (uint8_t& b : img) b = static_cast<uint8_t>(rng());
  const uint16_t k[8] = {0, 1, 2, 0xFFFF, 32, 2048, 0x7FFF, 0x4000};
  for (int e = 0; e < 8; e++) put16(img, 2 * e, k[e]);
  for (int op = 0; op < 16; op++) put16(img, 0x010 + 2 * op, kHandlerTable[op]);
  for (int e = 0; e < 4; e++) {
    put16(img, 0x030 + 2 * e, 0xF000);
    put16(img, 0x038 + 2 * e, static_cast<uint16_t>(1u << (4 * e)));
  }
  for (int e = 0; e < 8; e++) {
    put16(img, 0x050 + 2 * e, 1);
    // The last lane would be 0x2000 * 8 = 0x10000, which is 0 in 16 bits, so it takes 0xFFFF
    // instead.
    put16(img, 0x0B0 + 2 * e, static_cast<uint16_t>(e == 7 ? 0xFFFF : 0x2000 * (e + 1)));
  }
  // Catmull-Rom weights for a point between taps 1 and 2.
  for (int p = 0; p < 64; p++) {
    double t = p / 64.0, t2 = t * t, t3 = t2 * t;
    double w[4] = {(-t3 + 2 * t2 - t) / 2, (3 * t3 - 5 * t2 + 2) / 2, (-3 * t3 + 4 * t2 + t) / 2, (t3 - t2) / 2};
    // Each point takes 8 bytes, so the 64 rows fill 0x0C0 to 0x2BF. Halfway, at p = 32, the
    // weights are -0.0625, 0.5625, 0.5625, -0.0625, stored as 0xF800, 0x4800, 0x4800, 0xF800.
    for (int j = 0; j < 4; j++) put16(img, 0x0C0 + 8 * p + 2 * j, q15(w[j]));
  }
  // The task starts with an empty parameter block and segment table.
  for (uint32_t a = 0x320; a < 0x380; a++) img[a] = 0;
  return img;
}

std::vector<uint8_t> random_constants_image(std::mt19937& rng) {
  std::vector<uint8_t> img = ucode_data_image();
  // Stopping at 0x320 keeps the zeroed parameter block and segment table.
  for (uint32_t a = 0; a < 0x320; a++) {
    if (a >= 0x010 && a < 0x040) continue;  // keep the handler table and the ADPCM rows
    img[a] = static_cast<uint8_t>(rng());
  }
  return img;
}

void TaskMemory::put_ucode_data(const std::vector<uint8_t>& image) {
  for (size_t i = 0; i < image.size(); i++) set_g8(kUcodeData + static_cast<uint32_t>(i), image[i]);
}

void TaskMemory::put_list(const AudioList& list) {
  for (size_t i = 0; i < list.words().size(); i++) {
    gmem::write_u32(guest(), guest::kseg0(kList + 4 * static_cast<uint32_t>(i)), list.words()[i]);
  }
}

void TaskMemory::prepare_dmem(uint32_t size) {
  uint32_t record[16] = {};
  record[0] = 2;
  record[6] = kUcodeData;
  record[12] = kList;
  record[13] = size;
  // Word 13, the list size, lands at 0xFF4. The data copied below ends at 0xF7F, so it cannot
  // overwrite the record, and 0xF80 to 0xFBF keep what they held.
  for (uint32_t i = 0; i < 16; i++) set_d32(0xFC0 + 4 * i, record[i]);
  uint32_t from = guest::kseg0(guest::rsp_dma_address(kUcodeData));
  for (uint32_t i = 0; i < kUcodeDataBytes; i++) set_d8(i, gmem::u8(guest(), from + i));
}

void TaskMemory::prepare(const AudioList& list, const std::vector<uint8_t>& image) {
  put_ucode_data(image);
  put_list(list);
  prepare_dmem(list.bytes());
}

// Each byte address is masked on its own, so odd addresses work and a read at 0xFFF takes its low
// byte from address 0.
uint16_t TaskMemory::d16(uint32_t a) const { return static_cast<uint16_t>(d8(a) << 8 | d8(a + 1)); }
void TaskMemory::set_d16(uint32_t a, uint16_t v) {
  set_d8(a, static_cast<uint8_t>(v >> 8));
  set_d8(a + 1, static_cast<uint8_t>(v));
}
uint32_t TaskMemory::d32(uint32_t a) const { return static_cast<uint32_t>(d16(a)) << 16 | d16(a + 2); }
void TaskMemory::set_d32(uint32_t a, uint32_t v) {
  set_d16(a, static_cast<uint16_t>(v >> 16));
  set_d16(a + 2, static_cast<uint16_t>(v));
}
int16_t TaskMemory::g16(uint32_t phys) const {
  return static_cast<int16_t>(gmem::be_u16(rdram.data(), guest::kseg0(phys)));
}
void TaskMemory::set_g16(uint32_t phys, int16_t v) {
  set_g8(phys, static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
  set_g8(phys + 1, static_cast<uint8_t>(v));
}
uint8_t TaskMemory::g8(uint32_t phys) const { return gmem::u8(rdram.data(), guest::kseg0(phys)); }
void TaskMemory::set_g8(uint32_t phys, uint8_t v) { gmem::write_u8(guest(), guest::kseg0(phys), v); }

int TaskMemory::run() { return rsp::run_audio_task(guest(), dmem.data()); }
int TaskMemory::run_reference() { return rsp::reference::run_audio_task(guest(), dmem.data()); }

}  // namespace audiokit
