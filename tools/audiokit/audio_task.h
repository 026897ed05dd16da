// Audio tasks for tests and benchmarks: a microcode data image, a builder of command lists
// like the game's audio library writes them, and guest memory plus DMEM
// prepared the way the runtime prepares them before calling aspMain.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace audiokit {

// Physical guest addresses used by the tests.
inline constexpr uint32_t kUcodeData = 0x010000;
inline constexpr uint32_t kList = 0x020000;
inline constexpr uint32_t kGuestSize = 0x080000;
inline constexpr uint32_t kUcodeDataBytes = 3968;

// Handler entries the fixture's table maps opcodes 1..15 to (0: a no-op).
inline constexpr uint16_t kHandlerTable[16] = {0x178, 0x470, 0x1DC, 0xB38, 0x214, 0x87C, 0x254, 0x2D0,
                                               0x2EC, 0x328, 0x40C, 0x294, 0xE24, 0x38C, 0x70C, 0x44C};

// The fixture's constants: K[4] 32 and K[5] 2048 (coefficients in 4.11),
// K[6] 0x7FFF (mixing keeps the output), ADPCM rows F000 x4 / 1 16 256
// 4096, envelope lanes U = 1 and W = (k + 1) / 8, a cubic resampler table,
// and seeded bytes in the rest (the sample space included). Guest byte order.
std::vector<uint8_t> ucode_data_image();
// The same with the constant vectors and the resampler table drawn from rng
// (the handler table and the ADPCM unpacking rows kept).
std::vector<uint8_t> random_constants_image(std::mt19937& rng);

class AudioList {
 public:
  void cmd(uint32_t w0, uint32_t w1) {
    m_words.push_back(w0);
    m_words.push_back(w1);
  }
  void adpcm_decode(uint32_t flags, uint32_t state) { cmd(op(1, flags), state); }
  void clear_buffer(uint16_t offset, uint16_t bytes) { cmd(op(2, 0, offset), bytes); }
  void envelope_mix(uint32_t flags, uint32_t state) { cmd(op(3, flags), state); }
  void load_buffer(uint32_t addr) { cmd(op(4, 0), addr); }
  void resample(uint32_t flags, uint16_t pitch, uint32_t state) { cmd(op(5, flags, pitch), state); }
  void save_buffer(uint32_t addr) { cmd(op(6, 0), addr); }
  void set_segment(uint32_t seg, uint32_t base) { cmd(op(7, 0), seg << 24 | (base & 0xFFFFFF)); }
  void set_buffers(uint16_t in, uint16_t out, uint16_t bytes) { cmd(op(8, 0, in), two(out, bytes)); }
  void set_wet_buffers(uint16_t dry_right, uint16_t wet_left, uint16_t wet_right) {
    cmd(op(8, 0x08, dry_right), two(wet_left, wet_right));
  }
  void set_volume(uint32_t flags, uint16_t a, uint32_t w1) { cmd(op(9, flags, a), w1); }
  void move_dmem(uint16_t from, uint16_t to, uint16_t bytes) { cmd(op(10, 0, from), two(to, bytes)); }
  void load_codebook(uint16_t bytes, uint32_t addr) { cmd(op(11, 0, bytes), addr); }
  void mix_buffers(int16_t gain, uint16_t in, uint16_t out) {
    cmd(op(12, 0, static_cast<uint16_t>(gain)), two(in, out));
  }
  void interleave(uint16_t left, uint16_t right) { cmd(op(13, 0), two(left, right)); }
  void pole_filter(uint32_t flags, int16_t gain, uint32_t state) {
    cmd(op(14, flags, static_cast<uint16_t>(gain)), state);
  }
  void set_loop(uint32_t addr) { cmd(op(15, 0), addr); }

  const std::vector<uint32_t>& words() const { return m_words; }
  uint32_t bytes() const { return static_cast<uint32_t>(4 * m_words.size()); }

  static uint32_t op(uint32_t opcode, uint32_t flags, uint16_t a = 0) { return opcode << 24 | flags << 16 | a; }
  static uint32_t two(uint16_t b, uint16_t c) { return static_cast<uint32_t>(b) << 16 | c; }

 private:
  std::vector<uint32_t> m_words;
};

// Guest memory (physical addresses below kGuestSize) and a DMEM image.
struct TaskMemory {
  std::vector<uint8_t> rdram = std::vector<uint8_t>(kGuestSize);
  std::array<uint8_t, 4096> dmem{};

  uint8_t* guest() { return rdram.data(); }
  // Places the image at kUcodeData and the list at kList.
  void put_ucode_data(const std::vector<uint8_t>& image);
  void put_list(const AudioList& list);
  // As the runtime does: the 64-byte task record at DMEM 0xFC0 (list at
  // kList, size bytes) and 3968 bytes of microcode data at DMEM 0.
  void prepare_dmem(uint32_t size);
  // Both in one step for a list.
  void prepare(const AudioList& list, const std::vector<uint8_t>& image);

  // Big-endian DMEM and guest accessors.
  uint16_t d16(uint32_t a) const;
  void set_d16(uint32_t a, uint16_t v);
  uint32_t d32(uint32_t a) const;
  void set_d32(uint32_t a, uint32_t v);
  uint8_t d8(uint32_t a) const { return dmem[(a & 0xFFF) ^ 3]; }
  void set_d8(uint32_t a, uint8_t v) { dmem[(a & 0xFFF) ^ 3] = v; }
  int16_t g16(uint32_t phys) const;
  void set_g16(uint32_t phys, int16_t v);
  uint8_t g8(uint32_t phys) const;
  void set_g8(uint32_t phys, uint8_t v);

  int run();            // the SIMD machine
  int run_reference();  // the scalar reference
};

// Offset of a sample-space DMEM address (what buffer operands hold).
inline uint16_t off(uint32_t dmem_addr) { return static_cast<uint16_t>(dmem_addr - 0x5C0); }

}  // namespace audiokit
