// The vector machine against the scalar reference on seeded command lists
// built the way the game's audio library builds them: voices decoded,
// resampled and mixed through envelopes, effects filtered and mixed back,
// the result interleaved and saved.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tools/audiokit/audio_task.h"
#include "lib/guest/mem.h"

namespace rsptest {
using namespace audiokit;
namespace {

// Generates random but plausible audio command lists, runs each on the vector machine and on the
// scalar reference from identical memory, and requires identical DMEM and guest memory afterwards.
// ListGenerator draws its choices from one seeded generator, so a seed names a list, and it also
// writes the sound data and states that the list will read. build() fills guest memory first and
// emits voices, then effects, then the interleaved output. On a mismatch, ever longer prefixes of
// the list are replayed from a snapshot to name the command where the two part.
constexpr uint32_t kSampleSpace = 0x9D0;  // bytes of buffer space above DMEM 0x5C0
constexpr uint32_t kSoundData = 0x040000, kStates = 0x050000, kOutput = 0x058000, kEnd = 0x068000;

class ListGenerator {
 public:
  // Keeps a reference to the memory, which must outlive the generator: build() writes the list's
  // input data there.
  ListGenerator(uint32_t seed, TaskMemory& mem) : m_rng(seed), m_mem(mem) {}

  AudioList build();

 private:
  uint32_t rnd(uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(m_rng); }
  bool chance(int percent) { return rnd(0, 99) < static_cast<uint32_t>(percent); }
  // A 16-byte aligned buffer with room for size bytes.
  uint16_t buffer(uint32_t size) {
    // Capping the size keeps room at 16 or more, so that room / 16 - 1 cannot wrap below zero. For
    // 100 bytes, rounded to 112, room is 2400 and the highest offset 149 * 16 = 2384, which ends
    // at 2496 of the 2512 bytes.
    uint32_t room = kSampleSpace - std::min(kSampleSpace - 16, (size + 15) & ~15u);
    return static_cast<uint16_t>(16 * rnd(0, room / 16 - 1));
  }
  // A segmented address into [base, base + span) of segment seg.
  uint32_t addr(uint32_t seg, uint32_t span) { return seg << 24 | rnd(0, span - 1); }
  // Each filter state its own record, as the game keeps them per voice and effect.
  uint32_t state_addr() {
    // A list uses at most 26 records, four for each of six voices and one for each of two effects.
    // That is 0x9C0 bytes, well short of kOutput. The random 0 to 7 exercises the low address bits
    // that the commands ignore.
    m_next_state += 0x60;
    return 2u << 24 | (m_next_state + rnd(0, 7));
  }
  uint16_t count(uint32_t max_step, uint32_t step) {
    // Mostly whole steps, zero included. One time in five a remainder is added to exercise
    // rounding: count(10, 32) gives at most 320 + 31 = 351.
    uint32_t c = step * rnd(0, max_step);
    if (chance(20)) c += rnd(0, step - 1);
    return static_cast<uint16_t>(c);
  }
  uint16_t pitch() {
    // An even draw over 16 bits would hardly ever give exactly 0x8000, and seldom a very small
    // pitch, so these get cases of their own.
    switch (rnd(0, 3)) {
      case 0: return 0x8000;
      case 1: return static_cast<uint16_t>(rnd(0x4000, 0xC000));
      case 2: return static_cast<uint16_t>(rnd(0, 0x1000));
      default: return static_cast<uint16_t>(rnd(0, 0xFFFF));
    }
  }
  uint32_t rate() {
    if (chance(25)) return static_cast<uint32_t>(m_rng());
    // Stays within 0x1000 of 0x10000, from 0xF000 to 0x11000. The line above gives any 32-bit
    // value a quarter of the time.
    return 0x10000 + rnd(0, 0x2000) - 0x1000;
  }
  void voice(AudioList& l);
  void effect(AudioList& l, uint16_t wet, uint16_t dry, uint16_t bytes);

  std::mt19937 m_rng;
  TaskMemory& m_mem;
  uint32_t m_seg1 = 0, m_seg2 = 0, m_next_state = 0;
};

void ListGenerator::voice(AudioList& l) {
  uint16_t dec_bytes = count(10, 32);
  // Nine input bytes decode to 32 output bytes, rounded up: 33 bytes need 2 frames, so 18 bytes
  // are loaded. Zero bytes need none.
  uint32_t frames = (dec_bytes + 31u) / 32;
  uint16_t adpcm_in = buffer(9 * frames + 16);
  uint16_t dec_out = buffer(dec_bytes + 64);
  uint32_t src = addr(1, 0x7000);
  // Frame headers with predictors 0..7.
  uint32_t phys = m_seg1 + (src & 0xFFFFFF);
  for (uint32_t f = 0; f < frames; f++) {
    uint32_t h = (phys & ~7u) + 9 * f;
    // Clears bit 3 and keeps the rest: 0x2B becomes 0x23, predictor 3.
    m_mem.set_g8(h, static_cast<uint8_t>(m_mem.g8(h) & 0xF7));
  }
  l.set_buffers(adpcm_in, 0, static_cast<uint16_t>(9 * frames));
  l.load_buffer(src);
  // The loop flag only after a set_loop: a later set_volume overwrites the address.
  bool loop = chance(50);
  if (loop) l.set_loop(state_addr());
  // The load took its target and length from the first set_buffers. The decoder needs the output
  // buffer and the decoded length instead.
  l.set_buffers(adpcm_in, dec_out, dec_bytes);
  l.adpcm_decode(rnd(0, 1) | (loop ? 0x02 : 0), state_addr());

  uint16_t res_bytes = count(16, 16);
  uint16_t res_out = buffer(res_bytes + 16);
  l.set_buffers(static_cast<uint16_t>(dec_out + 32), res_out, res_bytes);
  // A continued state was saved by an earlier call: its carry length is 0..16.
  uint32_t res_flags = rnd(0, 2), res_state = state_addr();
  if (res_flags == 2) {
    uint32_t n_addr = (m_seg2 + (res_state & 0xFFFFFF)) & ~7u;
    // Guest memory holds random words here, so the length is set to an even number from 0 to 16,
    // at the record's address rounded down to 8.
    m_mem.set_g16(n_addr + 10, static_cast<int16_t>(2 * rnd(0, 8)));
  }
  l.resample(res_flags, pitch(), res_state);

  l.set_volume(0x06, static_cast<uint16_t>(rnd(0, 0xFFFF)), 0);
  l.set_volume(0x04, static_cast<uint16_t>(rnd(0, 0xFFFF)), 0);
  // Must come after the decode, since this variant overwrites the loop address. Most targets are
  // non-negative as signed values, and the rest may be anything.
  l.set_volume(0x02, static_cast<uint16_t>(chance(70) ? rnd(0, 0x7FFF) : rnd(0, 0xFFFF)), rate());
  l.set_volume(0x00, static_cast<uint16_t>(chance(70) ? rnd(0, 0x7FFF) : rnd(0, 0xFFFF)), rate());
  l.set_volume(0x08, static_cast<uint16_t>(rnd(0, 0xFFFF)), rnd(0, 0xFFFF));
  // Drawn apart from res_bytes, so the mixer may read past what the resampler wrote. Both sides
  // hold the same bytes there.
  uint16_t env_bytes = count(16, 16);
  l.set_buffers(res_out, buffer(env_bytes + 16), env_bytes);
  l.set_wet_buffers(buffer(env_bytes + 16), buffer(env_bytes + 16), buffer(env_bytes + 16));
  l.envelope_mix(rnd(0, 1) | (chance(50) ? 0x08 : 0), state_addr());

  // The two buffers are drawn independently and may overlap, which makes the order of block copies
  // matter.
  if (chance(30)) l.move_dmem(buffer(256), buffer(256), count(8, 16));
  if (chance(30)) l.clear_buffer(buffer(256), count(8, 16));
}

void ListGenerator::effect(AudioList& l, uint16_t wet, uint16_t dry, uint16_t bytes) {
  uint16_t tmp = buffer(bytes + 32);
  // Replaces the start of the codebook that the voices decode with, so effects are emitted after
  // the last voice.
  l.load_codebook(32, addr(1, 0x7000));
  l.set_buffers(wet, tmp, bytes);
  l.pole_filter(rnd(0, 1), static_cast<int16_t>(chance(20) ? 16384 : rnd(0, 0xFFFF)), state_addr());
  l.mix_buffers(static_cast<int16_t>(rnd(0, 0xFFFF)), tmp, dry);
  if (chance(50)) l.clear_buffer(wet, bytes);
}

AudioList ListGenerator::build() {
  // Has to come before the voices, which patch frame headers and carry lengths into this data.
  for (uint32_t a = kSoundData; a < kEnd; a += 4) gmem::write_u32(m_mem.guest(), 0x80000000u + a, m_rng());
  AudioList l;
  m_seg1 = kSoundData + rnd(0, 0x7FF);
  l.set_segment(1, m_seg1);
  m_seg2 = kStates + rnd(0, 0x7FF);
  l.set_segment(2, m_seg2);
  l.set_segment(3, kOutput + rnd(0, 0x7FF));
  l.load_codebook(static_cast<uint16_t>(32 * rnd(1, 8)), addr(1, 0x7000));
  for (uint32_t v = rnd(1, 6); v > 0; v--) voice(l);
  uint16_t bytes = count(20, 16);
  uint16_t dry_left = buffer(bytes + 32), dry_right = buffer(bytes + 32);
  for (int e = 0; e < 2; e++) effect(l, buffer(bytes + 32), e ? dry_right : dry_left, bytes);
  uint16_t out = buffer(2 * bytes + 32);
  l.set_buffers(0, out, bytes);
  l.interleave(dry_left, dry_right);
  // Interleaving takes the count per channel and writes twice as much, so the save needs the
  // doubled count: 320 bytes a side make 640.
  l.set_buffers(0, out, static_cast<uint16_t>(2 * bytes));
  l.save_buffer(addr(3, 0x3000));
  // Absolute addresses through segment 0, which every task clears.
  if (chance(30)) l.save_buffer(kOutput + 0x8000 + rnd(0, 0xFF));
  return l;
}

size_t first_difference(const uint8_t* a, const uint8_t* b, size_t n) {
  for (size_t i = 0; i < n; i++) {
    if (a[i] != b[i]) return i;
  }
  // Returning n means that the ranges are equal, which the test checks for.
  return n;
}

// The first command after which the two differ (for the failure message).
std::string first_divergent_command(const AudioList& list, const TaskMemory& start) {
  // A command is 8 bytes, or two words, and the word at 0xFF4 limits the list to its first n
  // bytes. For n = 24 the last command run is number 2, in words 4 and 5. Each prefix starts from
  // a fresh copy, and the cost is paid only when an assertion has failed.
  for (uint32_t n = 8; n <= list.bytes(); n += 8) {
    TaskMemory a = start, b = start;
    a.set_d32(0xFF4, n);
    b.set_d32(0xFF4, n);
    a.run();
    b.run_reference();
    if (a.dmem != b.dmem || a.rdram != b.rdram) {
      char text[96];
      snprintf(text, sizeof text, "command %u: %08X %08X", n / 8 - 1, list.words()[n / 4 - 2], list.words()[n / 4 - 1]);
      return text;
    }
  }
  return "none";
}

TEST(AudioMicrocodeDifferential, VectorMachineMatchesScalarReference) {
  constexpr uint32_t kLists = 3000;
  TaskMemory machine, reference;
  for (uint32_t seed = 1; seed <= kLists; seed++) {
    std::mt19937 fill(seed * 7919u);
    // Random leftovers in DMEM show up a command that reads bytes the list did not set.
    for (uint8_t& b : machine.dmem) b = static_cast<uint8_t>(fill());
    ListGenerator gen(seed, machine);
    AudioList list = gen.build();
    // Odd seeds use the real constants and even seeds random ones, so that agreement does not
    // depend on particular table values.
    machine.prepare(list, seed % 2 ? ucode_data_image() : random_constants_image(fill));
    reference.rdram = machine.rdram;
    reference.dmem = machine.dmem;
    // Taken before either side runs, because the replay after a mismatch needs the untouched
    // starting state.
    const TaskMemory start = machine;

    int r1 = machine.run();
    int r2 = reference.run_reference();
    ASSERT_EQ(r1, 1) << "seed " << seed;
    ASSERT_EQ(r2, 1) << "seed " << seed;
    size_t d = first_difference(machine.dmem.data(), reference.dmem.data(), machine.dmem.size());
    // Bytes are stored swapped within each 32-bit word, so index 5 is reported as address 6.
    ASSERT_EQ(d, machine.dmem.size()) << "seed " << seed << ": DMEM differs at 0x" << std::hex << (d ^ 3) << " after "
                                      << first_divergent_command(list, start);
    size_t g = first_difference(machine.rdram.data(), reference.rdram.data(), kGuestSize);
    ASSERT_EQ(g, kGuestSize) << "seed " << seed << ": guest memory differs at 0x" << std::hex << (g ^ 3) << " after "
                             << first_divergent_command(list, start);
  }
}

}  // namespace
}  // namespace rsptest
