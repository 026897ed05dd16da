// The reference: every DMEM access byte by byte, every sum in 64 bits, one
// lane at a time.
#include "rsp.nv/reference/reference.h"

#include <algorithm>
#include <array>

#include "lib/guest/mem.h"

namespace rsp::reference {

namespace {

using Vec = std::array<int32_t, 8>;

int32_t sat16(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -32768, 32767)); }
int32_t s16(uint32_t v) { return static_cast<int16_t>(v); }
// A 48-bit accumulator value as a signed number.
int64_t acc48(int64_t v) { return static_cast<int64_t>(static_cast<uint64_t>(v) << 16) >> 16; }
// VMULF: sat16((2ab + 0x8000) >> 16).
int32_t mulf(int32_t a, int32_t b) { return sat16((2 * static_cast<int64_t>(a) * b + 0x8000) >> 16); }
// The low 16 bits of an accumulator whose bits 47..16 fit in 16 bits, else
// 0 (negative) or 0xFFFF.
uint32_t low_clamped(int64_t acc) {
  // Wrapping to 48 bits first gives the range test the sign the register would hold. An
  // accumulator of 0x80000000 has an upper part of 32768, so the result is 0xFFFF rather than its
  // low bits, 0.
  acc = acc48(acc);
  int64_t upper = acc >> 16;
  if (upper < -32768) return 0;
  if (upper > 32767) return 0xFFFF;
  return static_cast<uint32_t>(acc) & 0xFFFF;
}
// Sums wrap here before the final scaling and saturation, so 2^31 becomes -2^31 instead of
// clamping.
int32_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// Runs one command list to its end. Commands pass data to each other through DMEM; the members
// hold just the constants, the current command words and the list position. Both memory pointers
// are borrowed.
class Task {
 public:
  Task(uint8_t* rdram, uint8_t* dmem) : m_rdram(rdram), m_dmem(dmem) {}
  int run();

 private:
  // The mask wraps addresses at 4 KB. The XOR finds a big-endian byte inside a host-order word:
  // address 0 is host byte 3.
  uint32_t rd8(uint32_t a) const { return m_dmem[(a & 0xFFF) ^ 3]; }
  void wr8(uint32_t a, uint32_t v) { m_dmem[(a & 0xFFF) ^ 3] = static_cast<uint8_t>(v); }
  // Building the value from single bytes lets it start at an odd address or straddle the end of
  // DMEM, where 0xFFF is followed by 0x000.
  uint32_t rd16(uint32_t a) const { return rd8(a) << 8 | rd8(a + 1); }
  void wr16(uint32_t a, uint32_t v) {
    wr8(a, v >> 8);
    wr8(a + 1, v);
  }
  uint32_t rd32(uint32_t a) const { return rd16(a) << 16 | rd16(a + 2); }
  void wr32(uint32_t a, uint32_t v) {
    wr16(a, v >> 16);
    wr16(a + 2, v);
  }
  Vec read8(uint32_t a) const {
    Vec v;
    for (int k = 0; k < 8; k++) v[k] = s16(rd16(a + 2 * k));
    return v;
  }
  void write8(uint32_t a, const Vec& v) {
    for (int k = 0; k < 8; k++) wr16(a + 2 * k, static_cast<uint32_t>(v[k]));
  }
  void dma_in(uint32_t dmem, uint32_t guest, uint32_t n) {
    uint32_t g = guest::kseg0(guest::rsp_dma_address(guest));
    for (uint32_t i = 0; i < n; i++) wr8(dmem + i, gmem::u8(m_rdram, g + i));
  }
  void dma_out(uint32_t dmem, uint32_t guest, uint32_t n) {
    uint32_t g = guest::kseg0(guest::rsp_dma_address(guest));
    for (uint32_t i = 0; i < n; i++) gmem::write_u8(m_rdram, g + i, static_cast<uint8_t>(rd8(dmem + i)));
  }
  uint32_t resolve(uint32_t w) const { return rd32(0x320 + 4 * (w >> 24)) + (w & 0xFFFFFF); }
  static uint32_t buf(uint32_t offset) { return (offset + 0x5C0) & 0xFFFF; }
  // Rounds up to whole steps: 17 bytes in steps of 16 give 2, and a count of 0 gives 0.
  static uint32_t steps(uint32_t count, uint32_t step) { return (count + step - 1) / step; }
  uint32_t in() const { return rd16(0x360); }
  uint32_t out() const { return rd16(0x362); }
  uint32_t count() const { return rd16(0x364); }

  void load_batch();
  bool command();
  void clear_buffer();
  void set_volume();
  void interleave();
  void move_dmem();
  void mix_buffers();
  void adpcm_decode();
  void pole_filter();
  void resample();
  void envelope_mix();
  void ramp(Vec& vol, Vec& frac, const Vec& p, int t, const Vec& u, const Vec& w);

  uint8_t* m_rdram;
  uint8_t* m_dmem;
  Vec m_k{};
  uint32_t m_w0 = 0, m_w1 = 0;
  uint32_t m_next = 0;
  // Signed, because a list size that is not a multiple of 8 takes both below zero, which the "< 1"
  // tests in run() still treat as finished.
  int32_t m_left = 0, m_batch_left = 0;
};

// Takes at most 320 bytes, or 40 commands, from m_next. A list of 648 bytes arrives as 320, 320
// and 8.
void Task::load_batch() {
  m_batch_left = std::min<int32_t>(m_left, 320);
  if (m_batch_left > 0) dma_in(0x380, m_next, static_cast<uint32_t>(m_batch_left));
}

// Returns 1 when the list is used up and 3 when a command's handler address is not one that
// command() knows.
int Task::run() {
  m_next = rd32(0xFF0);
  m_left = static_cast<int32_t>(rd32(0xFF4));
  m_k = read8(0x000);
  load_batch();
  // With segment 0 at base 0, a command address whose top byte is 0 resolves to its own low 24
  // bits.
  wr32(0x320, 0);
  uint32_t ptr = 0x380;
  for (;;) {
    if (m_batch_left < 1) {
      if (m_left < 1) return 1;
      load_batch();
      ptr = 0x380;
      continue;
    }
    m_w0 = rd32(ptr);
    m_w1 = rd32(ptr + 4);
    ptr += 8;
    m_batch_left -= 8;
    m_left -= 8;
    m_next += 8;
    if (!command()) return 3;
  }
}

bool Task::command() {
  uint32_t a = m_w0 & 0xFFFF, b = m_w1 >> 16, c = m_w1 & 0xFFFF;
  uint32_t flags = (m_w0 >> 16) & 0xFF;
  // The opcode goes through the handler table in DMEM, so the task's data decides which number
  // means which command. Opcode 3 reads the halfword at 0x016, and its low 12 bits pick the case.
  switch (rd16(0x010 + 2 * ((m_w0 >> 24) & 0x7F)) & 0xFFF) {
    case 0x1DC: clear_buffer(); break;
    case 0x214:
      // The stored buffer addresses already include the 0x5C0 base, since command 0x2EC adds it,
      // so handlers use them as they are.
      if (count()) dma_in(in(), resolve(m_w1), count());
      break;
    case 0x254:
      if (count()) dma_out(out(), resolve(m_w1), count());
      break;
    case 0x294:
      if (a) dma_in(0x4C0, resolve(m_w1), a);
      break;
    case 0x2D0: wr32(0x320 + 4 * (m_w1 >> 24), m_w1 & 0xFFFFFF); break;
    case 0x2EC:
      if (flags & 0x08) {
        wr16(0x36A, buf(a));
        wr16(0x36C, buf(b));
        wr16(0x36E, buf(c));
      } else {
        wr16(0x360, buf(a));
        wr16(0x362, buf(b));
        wr16(0x364, c);
      }
      break;
    case 0x328: set_volume(); break;
    case 0x38C: interleave(); break;
    case 0x40C: move_dmem(); break;
    // This word is also the left target and upper left rate of the envelope, so this command and
    // set_volume overwrite each other's values.
    case 0x44C: wr32(0x370, resolve(m_w1)); break;
    case 0x470: adpcm_decode(); break;
    case 0x70C: pole_filter(); break;
    case 0x87C: resample(); break;
    case 0xB38: envelope_mix(); break;
    case 0xE24: mix_buffers(); break;
    default: return false;
  }
  return true;
}

void Task::clear_buffer() {
  uint32_t a = buf(m_w0 & 0xFFFF);
  for (uint32_t i = 0; i < 16 * steps(m_w1 & 0xFFFF, 16); i++) wr8(a + i, 0);
}

// The flags are tested in priority order: 0x08 sets the two gains whatever the others say, then
// 0x04 a start volume, and otherwise a target with its 32-bit rate. Together the fields from 0x370
// form the vector envelope_mix reads: left target and rate in elements 0-2, right in 3-5, gains in
// 6 and 7.
void Task::set_volume() {
  uint32_t flags = (m_w0 >> 16) & 0xFF, a = m_w0 & 0xFFFF;
  if (flags & 0x08) {
    wr16(0x37C, a);
    wr16(0x37E, m_w1 & 0xFFFF);
  } else if (flags & 0x04) {
    wr16((flags & 0x02) ? 0x366 : 0x368, a);
  } else if (flags & 0x02) {
    wr16(0x370, a);
    wr32(0x372, m_w1);
  } else {
    wr16(0x376, a);
    wr32(0x378, m_w1);
  }
}

// The count is bytes per input channel, so each 16-byte step writes 32 bytes of output.
void Task::interleave() {
  uint32_t l = buf(m_w1 >> 16), r = buf(m_w1 & 0xFFFF), o = out();
  for (uint32_t s = 0; s < steps(count(), 16); s++) {
    Vec lv = read8(l + 16 * s), rv = read8(r + 16 * s);
    for (int k = 0; k < 8; k++) {
      wr16(o + 32 * s + 4 * k, static_cast<uint32_t>(lv[k]));
      wr16(o + 32 * s + 4 * k + 2, static_cast<uint32_t>(rv[k]));
    }
  }
}

void Task::move_dmem() {
  uint32_t from = buf(m_w0 & 0xFFFF), to = buf(m_w1 >> 16);
  // Each 16-byte block is read whole before it is written, but later blocks see earlier writes.
  // With the destination 8 bytes above the source, block 1 reads 8 bytes that block 0 has just
  // replaced.
  for (uint32_t s = 0; s < steps(m_w1 & 0xFFFF, 16); s++) {
    uint8_t block[16];
    for (uint32_t i = 0; i < 16; i++) block[i] = static_cast<uint8_t>(rd8(from + 16 * s + i));
    for (uint32_t i = 0; i < 16; i++) wr8(to + 16 * s + i, block[i]);
  }
}

void Task::mix_buffers() {
  int32_t gain = s16(m_w0);
  uint32_t from = buf(m_w1 >> 16), to = buf(m_w1 & 0xFFFF);
  for (uint32_t s = 0; s < steps(count(), 32); s++) {
    int32_t x[16], y[16];
    for (int i = 0; i < 16; i++) {
      x[i] = s16(rd16(from + 32 * s + 2 * i));
      y[i] = s16(rd16(to + 32 * s + 2 * i));
    }
    for (int i = 0; i < 16; i++) {
      // Both products share one accumulator, with one rounding term and one saturation at the end.
      // A gain of 16384 halves the source: 2 x 1000 x 16384 >> 16 is 500.
      int64_t acc = 2 * static_cast<int64_t>(y[i]) * m_k[6] + 0x8000 + 2 * static_cast<int64_t>(x[i]) * gain;
      wr16(to + 32 * s + 2 * i, static_cast<uint32_t>(sat16(acc48(acc) >> 16)));
    }
  }
}

// The output starts with 32 bytes of earlier samples, zeros or loaded state, and the decoded
// frames follow. Each frame takes 9 bytes, a header and 16 codes of 4 bits, and yields 16 samples.
void Task::adpcm_decode() {
  uint32_t flags = (m_w0 >> 16) & 0xFF;
  uint32_t state = resolve(m_w1), o = out(), src = in(), n = count();
  for (uint32_t i = 0; i < 32; i++) wr8(o + i, 0);
  if (!(flags & 0x01)) dma_in(o, (flags & 0x02) ? rd32(0x370) : state, 32);
  uint32_t ptr = o + 32;
  if (n != 0) {
    // The last two of the 16 loaded samples seed the predictor; p2 is the newer.
    int32_t p1 = s16(rd16(o + 28)), p2 = s16(rd16(o + 30));
    for (uint32_t f = 0; f < steps(n, 32); f++) {
      uint32_t frame = src + 9 * f;
      uint32_t header = rd8(frame), scale = header >> 4;
      uint32_t book = 0x4C0 + 32 * (header & 15);
      Vec row1 = read8(book), row2 = read8(book + 16);
      int32_t r[16];
      for (int i = 0; i < 16; i++) {
        uint32_t byte = rd8(frame + 1 + i / 2);
        int32_t nibble = static_cast<int32_t>((i % 2 == 0) ? byte >> 4 : byte & 15);
        int32_t code = nibble >= 8 ? nibble - 16 : nibble;
        // Scales from 12 up all multiply by 4096. Nibble 9 is code -7, which at scale 3 becomes
        // -56.
        r[i] = scale < 12 ? code * (1 << scale) : code * 4096;
      }
      int32_t y[16];
      for (int h = 0; h < 2; h++) {
        int32_t q1 = h ? y[6] : p1, q2 = h ? y[7] : p2;
        for (int i = 0; i < 8; i++) {
          int64_t sum = static_cast<int64_t>(row1[i]) * q1 + static_cast<int64_t>(row2[i]) * q2 +
                        static_cast<int64_t>(m_k[5]) * r[8 * h + i];
          // Earlier residuals of this half enter here, not earlier outputs: sample 2 adds row2[1]
          // x r[0] and row2[0] x r[1]. The eight samples of a half therefore do not depend on each
          // other.
          for (int j = 0; j < i; j++) sum += static_cast<int64_t>(row2[i - 1 - j]) * r[8 * h + j];
          y[8 * h + i] = sat16((static_cast<int64_t>(wrap32(sum)) * m_k[4]) >> 16);
        }
      }
      for (int i = 0; i < 16; i++) wr16(ptr + 2 * i, static_cast<uint32_t>(y[i]));
      ptr += 32;
      p1 = y[14];
      p2 = y[15];
    }
  }
  // Saves the last 16 samples. With a count of 0, ptr - 32 is still the start of the output, so
  // the state just loaded or cleared is written back.
  dma_out(ptr - 32, state, 32);
}

void Task::pole_filter() {
  uint32_t flags = (m_w0 >> 16) & 0xFF;
  int32_t gain = s16(m_w0);
  uint32_t state = resolve(m_w1), src = in(), o = out(), n = count();
  if (n == 0) return;
  for (uint32_t i = 0; i < 4; i++) wr8(0xF90 + i, 0);
  if (!(flags & 0x01)) dma_in(0xF90, state, 8);
  Vec h1 = read8(0x4C0), h2 = read8(0x4D0), h2p;
  // The factor is unsigned after the wrap: a gain of 8192 gives 32768, which halves h2.
  uint32_t g4 = (4 * static_cast<uint32_t>(gain)) & 0xFFFF;
  for (int k = 0; k < 8; k++) {
    int64_t prod = static_cast<int64_t>(h2[k]) * g4;
    h2p[k] = static_cast<int32_t>(prod >> 16);
  }
  // The scaled row stays in DMEM, so another pole_filter without a new codebook load would scale
  // it a second time.
  write8(0x4D0, h2p);
  int32_t l1 = s16(rd16(0xF94)), l2 = s16(rd16(0xF96));
  uint32_t nsteps = steps(n, 16);
  for (uint32_t s = 0; s < nsteps; s++) {
    Vec x = read8(src + 16 * s), y;
    for (int i = 0; i < 8; i++) {
      int64_t sum =
          static_cast<int64_t>(h1[i]) * l1 + static_cast<int64_t>(h2[i]) * l2 + static_cast<int64_t>(gain) * x[i];
      // Input terms use the scaled row, while the l2 term above needs the unscaled h2 that was
      // read before the write-back.
      for (int j = 0; j < i; j++) sum += static_cast<int64_t>(h2p[i - 1 - j]) * x[j];
      y[i] = sat16(static_cast<int64_t>(wrap32(sum)) >> 14);
    }
    write8(o + 16 * s, y);
    l1 = y[6];
    l2 = y[7];
  }
  // Of these four samples, the last two land at 0xF94 and 0xF96 on the next call, where l1 and l2
  // are read.
  dma_out(o + 16 * nsteps - 8, state, 8);
}

// State at 0xF90 is four history samples, the position fraction at 0xF98, an alignment offset at
// 0xF9A and a 16-byte block of unread input at 0xFA0. The block goes back in front of the new
// input so that reading continues without a gap.
void Task::resample() {
  uint32_t flags = (m_w0 >> 16) & 0xFF;
  uint32_t pitch = m_w0 & 0xFFFF;
  uint32_t state = resolve(m_w1), src = in(), o = out(), n = count();
  if (flags & 0x01) {
    for (uint32_t i = 0; i < 10; i++) wr8(0xF90 + i, 0);
  } else {
    dma_in(0xF90, state, 32);
  }
  uint32_t s = src;
  if (flags & 0x02) {
    for (uint32_t i = 0; i < 16; i++) wr8(src - 16 + i, rd8(0xFA0 + i));
    s = src - rd16(0xF9A);
  }
  uint32_t base = s - 8;
  // This must follow the block copy above, because the history may overwrite part of that block.
  for (uint32_t i = 0; i < 8; i++) wr8(base + i, rd8(0xF90 + i));
  uint64_t pos = rd16(0xF98);
  // At least one step runs, even for a count of 0.
  uint32_t nsteps = std::max<uint32_t>(1, steps(n, 16));
  for (uint32_t t = 0; t < nsteps; t++) {
    uint32_t tap[8], row[8];
    for (int k = 0; k < 8; k++) {
      // Positions count samples in 16.16 and advance by twice the pitch, so 0x8000 means one input
      // sample per output. At pitch 0x4000 from position 0, output 1 is at 0x8000: tap 0 and row
      // 32, at address 0x1C0.
      uint64_t pk = pos + 2 * static_cast<uint64_t>(pitch) * k;
      tap[k] = (base + 2 * static_cast<uint32_t>(pk >> 16)) & 0xFFFF;
      row[k] = 0x0C0 + 8 * ((pk & 0xFFFF) >> 10);
      wr16(0xFB0 + 2 * k, tap[k]);
      wr16(0xFC0 + 2 * k, row[k]);
    }
    Vec y;
    for (int k = 0; k < 8; k++) {
      int32_t t_[4];
      for (int j = 0; j < 4; j++) t_[j] = mulf(s16(rd16(tap[k] + 2 * j)), s16(rd16(row[k] + 2 * j)));
      // Each pair saturates before the final sum, so the grouping matters: 30000 + 10000 clamps to
      // 32767, and adding -20000 gives 12767, not 20000.
      y[k] = sat16(sat16(t_[0] + t_[1]) + sat16(t_[2] + t_[3]));
    }
    write8(o + 16 * t, y);
    pos += 16 * static_cast<uint64_t>(pitch);
  }
  uint32_t e = base + 2 * static_cast<uint32_t>(pos >> 16);
  uint8_t first[8];
  for (uint32_t i = 0; i < 8; i++) first[i] = static_cast<uint8_t>(rd8(e + i));
  for (uint32_t i = 0; i < 8; i++) wr8(0xF90 + i, first[i]);
  wr16(0xF98, static_cast<uint32_t>(pos & 0xFFFF));
  uint32_t next = e + 8 - src;
  // If next is 20, the block saved starts at src + 16 and the offset is 12. The next call puts the
  // block at src - 16 and resumes at src - 12, the same byte.
  wr16(0xF9A, (next & 15) == 0 ? 0 : 16 - (next & 15));
  uint32_t block = src + (next & ~15u);
  for (uint32_t i = 0; i < 16; i++) wr8(0xFA0 + i, rd8(block + i));
  dma_out(0xF90, state, 32);
}

// One 8-sample step of a channel's volume ramp; t is the element of the
// channel's target in p, its rate's upper and lower halves follow it.
void Task::ramp(Vec& vol, Vec& frac, const Vec& p, int t, const Vec& u, const Vec& w) {
  // Just element 7, the previous step's last sample, carries over; vhi is the whole part of the
  // volume and vlo its fraction.
  int32_t vhi = vol[7];
  uint32_t vlo = static_cast<uint32_t>(frac[7]) & 0xFFFF;
  int32_t rate_hi = p[t + 1];
  uint32_t rate_lo = static_cast<uint32_t>(p[t + 2]) & 0xFFFF;
  // The rate is a 16.16 factor per step of eight samples: volume 1000 at rate 1.5 aims for 1500.
  int64_t e = static_cast<int64_t>(vhi) * (static_cast<int64_t>(rate_hi) * 65536 + rate_lo);
  int32_t ehi = sat16(acc48(e) >> 16);
  uint32_t elo = low_clamped(e);
  uint32_t dlo = (elo - vlo) & 0xFFFF;
  // The upper half of a 32-bit subtraction, with the borrow from the lower half; unlike the lower
  // half it saturates.
  int32_t dhi = sat16(static_cast<int64_t>(ehi) - vhi - (elo < vlo ? 1 : 0));
  for (int k = 0; k < 8; k++) {
    uint32_t wk = static_cast<uint32_t>(w[k]) & 0xFFFF;
    int64_t acc = (static_cast<int64_t>(dlo) * wk) >> 16;
    acc += static_cast<int64_t>(vlo) * u[k];
    acc += static_cast<int64_t>(wk) * dhi;
    // Taken before the vhi term is added, because the clamp depends on the partial sum. For 1000
    // rising to 1500 with u[k] 1 and w[k] 8192, the sum is 62.5 x 65536: the fraction is 0x8000
    // and the volume 1062.
    frac[k] = static_cast<int32_t>(low_clamped(acc));
    acc += static_cast<int64_t>(vhi) * u[k] * 65536;
    int32_t v = sat16(acc48(acc) >> 16);
    int32_t target = p[t];
    if (rate_hi < 1) {
      v = std::max(v, target);  // falling ramp
    } else if ((static_cast<uint32_t>(v) & 0xFFFF) >= (static_cast<uint32_t>(target) & 0xFFFF)) {
      v = target;  // rising ramp: VCL after a VSUB compares unsigned
    }
    vol[k] = v;
  }
}

void Task::envelope_mix() {
  uint32_t flags = (m_w0 >> 16) & 0xFF;
  uint32_t state = resolve(m_w1), src = in(), n = count();
  Vec p = read8(0x370), vl{}, fl{}, vr{}, fr{};
  if (flags & 0x01) {
    // Setting element 7 is enough, as ramp() reads no other element of the old volume.
    vl[7] = s16(rd16(0x366));
    vr[7] = s16(rd16(0x368));
  } else {
    dma_in(0xF90, state, 80);
    vl = read8(0xF90);
    fl = read8(0xFA0);
    vr = read8(0xFB0);
    fr = read8(0xFC0);
    // A continued mix uses the targets, rates and gains saved with its state, so values set since
    // then at 0x370 have no effect on it.
    p = read8(0xFD0);
  }
  Vec u = read8(0x050), w = read8(0x0B0);
  bool wet = flags & 0x08;
  // Without the wet flag both wet mixes go to one fixed 16-byte scratch area, just past the 80
  // bytes of state.
  uint32_t wl = wet ? rd16(0x36C) : 0xFE0, wr = wet ? rd16(0x36E) : 0xFE0;
  uint32_t dl = out(), dr = rd16(0x36A);
  uint32_t nsteps = std::max<uint32_t>(1, steps(n, 16));
  for (uint32_t s = 0; s < nsteps; s++) {
    Vec x = read8(src + 16 * s);
    ramp(vl, fl, p, 0, u, w);
    ramp(vr, fr, p, 3, u, w);
    auto mix = [&](uint32_t addr, const Vec& vol, int32_t g) {
      Vec y = read8(addr);
      for (int k = 0; k < 8; k++) {
        int64_t acc =
            2 * static_cast<int64_t>(y[k]) * m_k[6] + 0x8000 + 2 * static_cast<int64_t>(x[k]) * mulf(vol[k], g);
        y[k] = sat16(acc48(acc) >> 16);
      }
      write8(addr, y);
    };
    // x was read before these four mixes, so an output that overlaps the input does not alter it
    // within the step.
    mix(dl + 16 * s, vl, p[6]);
    mix(wet ? wl + 16 * s : wl, vl, p[7]);
    mix(dr + 16 * s, vr, p[6]);
    mix(wet ? wr + 16 * s : wr, vr, p[7]);
  }
  write8(0xF90, vl);
  write8(0xFA0, fl);
  write8(0xFB0, vr);
  write8(0xFC0, fr);
  write8(0xFD0, p);
  dma_out(0xF90, state, 80);
}

}  // namespace

// DMEM must already hold the constants, the tables and, at 0xFF0 and 0xFF4, the list's guest
// address and size in bytes.
int run_audio_task(uint8_t* rdram, uint8_t* dmem) { return Task(rdram, dmem).run(); }

}  // namespace rsp::reference
