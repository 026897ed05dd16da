/*
 * Puts the microcode data image into guest memory, builds a 4 KiB data memory with a task record
 * and that image, and lets one of two executors run the list over the guest's RDRAM, passing its
 * result back.
 */
#include "tests/audiolib/support/microcode_run.h"

#include <array>
#include <vector>

#include "lib/guest/address.h"
#include "rsp.nv/aspMain.h"
#include "rsp.nv/reference/reference.h"
#include "tools/audiokit/audio_task.h"

namespace audiotest {

int run_on_microcode(guest::Guest& g, uint32_t list, int32_t n, uint32_t image_at, bool reference) {
  const std::vector<uint8_t> image = audiokit::ucode_data_image();
  for (size_t i = 0; i < image.size(); i++) g.write_u8(image_at + static_cast<uint32_t>(i), image[i]);
  std::array<uint8_t, 4096> dmem{};
  // Addresses wrap at 4 KiB, and the XOR with 3 stores big-endian bytes as little-endian words:
  // address 0 goes to index 3.
  auto set_d8 = [&](uint32_t a, uint8_t v) { dmem[(a & 0xFFF) ^ 3] = v; };
  auto set_d32 = [&](uint32_t a, uint32_t v) {
    for (uint32_t b = 0; b < 4; b++) set_d8(a + b, static_cast<uint8_t>(v >> (24 - 8 * b)));
  };
  // The task record as the runtime lays it out: the list and the microcode data.
  uint32_t record[16] = {};
  record[0] = 2;
  record[6] = guest::physical(image_at);
  record[12] = guest::physical(list);
  record[13] = static_cast<uint32_t>(n) * 8;
  for (uint32_t i = 0; i < 16; i++) set_d32(0xFC0 + 4 * i, record[i]);
  for (uint32_t i = 0; i < audiokit::kUcodeDataBytes; i++) set_d8(i, g.u8(image_at + i));
  return reference ? rsp::reference::run_audio_task(g.rdram(), dmem.data())
                   : rsp::run_audio_task(g.rdram(), dmem.data());
}

}  // namespace audiotest
