// The load filter (0x0029760C, 0x002A1308 .. 0x002A1E6C): a voice's first
// stage. Each pull brings the next samples of the voice's wave into DMEM at
// the address in the caller's word, playing the wave's loop as often as its
// count says.
// DMA addresses are loaded 8-aligned from a - (a & 7); the misalignment is
// made good in DMEM, by moving the out word (first pass) or a move command.
#include <algorithm>

#include "game/audiolib/audio_lib.h"
#include "game/audiolib/packed_wave.h"
#include "game/audiolib/sym.h"
#include "game/audiolib/synth.h"
#include "game/audiolib/wave.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/os/sym.h"
#include "game/records/audiolib/audio_cmd.h"
#include "game/sound/sym.h"

namespace game::audiolib {

namespace {

using L = LoadFilter;

//! faithful: one more 8 bytes even when x is a multiple of 8.
uint32_t align8(uint32_t x) { return (x & ~7u) + 8; }

uint32_t bytes_of(int32_t samples) { return 2u * static_cast<uint32_t>(samples); }

uint32_t dma(Guest& g, uint32_t f, uint32_t pos, int32_t bytes) {
  return guest::call_guest<uint32_t>(g, g.read(f, L::dma), pos, bytes, g.read(f, L::dma_state));
}

// The loop fields from a loop record, or 0 without one.
void take_loop(Guest& g, uint32_t f, uint32_t loop) {
  g.write(f, L::loop_start, loop != 0 ? g.read(loop, WaveLoop::start) : 0);
  g.write(f, L::loop_end, loop != 0 ? g.read(loop, WaveLoop::end) : 0);
  g.write(f, L::loop_count, loop != 0 ? g.read(loop, WaveLoop::count) : 0);
}

bool looping(const Guest& g, uint32_t f, int32_t n) {
  return g.read(f, L::loop_end) < static_cast<uint32_t>(g.read(f, L::sample) + n) && g.read(f, L::loop_count) != 0;
}

void count_down(Guest& g, uint32_t f) {
  const int32_t c = g.read(f, L::loop_count);
  if (c != 0 && c != -1) g.write(f, L::loop_count, c - 1);
}

// Where the samples a decode command writes at out begin: past the frame of
// the decoder state that was already delivered.
uint32_t delivered_start(uint32_t out, int32_t lastsam) { return out + (lastsam == 0 ? 32u : bytes_of(lastsam)); }

// Loads bytes from the DMA address a into DMEM at dmem, 8-aligned.
uint32_t load_aligned(Guest& g, uint32_t list, uint32_t a, uint32_t dmem, uint32_t bytes) {
  const uint32_t r = a & 7;
  list = emit(g, list, cmd::set_buffer(dmem, 0, cmd::Low16::get(align8(bytes + r))));
  return emit(g, list, cmd::load(a - r));
}

}  // namespace

/// 0x0029760C load_filter_new: a0 the voice's LoadFilter, a1 DMA factory
/// (guest code), a2 heap. The factory gets the address of the filter's
/// callback state and answers the sample-fetch callback.
void load_filter_new(Guest& g, uint32_t filter, uint32_t dma_factory, uint32_t heap) {
  audio_filter_init(g, filter, sym::adpcm_pull, sym::load_filter_param, kLoadFilterKind);
  g.write(filter, LoadFilter::state, heap_alloc(g, heap, 1, kDecoderStateBytes));
  g.write(filter, LoadFilter::loop_state, heap_alloc(g, heap, 1, kDecoderStateBytes));
  g.write(filter, LoadFilter::dma, guest::call_guest<uint32_t>(g, dma_factory, filter + LoadFilter::dma_state.off));
  g.write(filter, LoadFilter::lastsam, 0);
  g.write(filter, LoadFilter::first, 1);
  g.write(filter, LoadFilter::memin, 0);
}
GUEST_ROUTINE(load_filter_new);

/// 0x002A1308 adpcm_pull: n samples of an ADPCM wave; the out word moves to
/// where the delivered samples start.
uint32_t adpcm_pull(Guest& g, uint32_t f, uint32_t out_word, int32_t n, guest::Unread, uint32_t p) {
  if (n == 0) return p;
  const uint32_t wave = g.read(f, L::wave);
  const uint32_t base = g.read(wave, WaveTable::base);
  const int32_t book_size = g.read(f, L::book_size);
  const uint32_t book = guest::call_guest<uint32_t>(g, sym::audio_dma_copy,
                                                    g.read(wave, WaveTable::book) + AdpcmBook::coefficients, book_size);
  p = emit(g, p, cmd::load_table(cmd::Low24::get(static_cast<uint32_t>(book_size)), book));

  const uint32_t loop_start = g.read(f, L::loop_start);
  const uint32_t loop_end = g.read(f, L::loop_end);
  const int32_t lastsam = g.read(f, L::lastsam);
  const bool loops = looping(g, f, n);
  int32_t nsam = loops ? static_cast<int32_t>(loop_end - static_cast<uint32_t>(g.read(f, L::sample))) : n;
  const int32_t op = lastsam != 0 ? kAdpcmFrameSamples - lastsam : 0;
  int32_t nleft = std::max(0, nsam - op);
  int32_t nframes = (nleft + 15) >> 4;
  const int32_t nbytes = kAdpcmFrameBytes * nframes;
  uint32_t out = g.u16(out_word);

  if (loops) {
    p = adpcm_decode_chunk(g, p, f, nleft, nbytes, static_cast<uint16_t>(out), 0,
                           static_cast<uint32_t>(g.read(f, L::first)));
    out = delivered_start(out, lastsam);
    g.write_u16(out_word, static_cast<uint16_t>(out));
    const int32_t loop_lastsam = static_cast<int32_t>(loop_start & 15);
    g.write(f, L::lastsam, loop_lastsam);
    g.write(f, L::sample, static_cast<int32_t>(loop_start));
    g.write(f, L::memin, base + static_cast<uint32_t>(kAdpcmFrameBytes) * ((loop_start >> 4) + 1));
    uint32_t d = out;
    while (nsam < n) {
      const uint32_t q = (d + 32 + 32u * static_cast<uint32_t>(nframes)) & ~31u;
      d += bytes_of(nsam);
      n -= nsam;
      count_down(g, f);
      nsam = static_cast<int32_t>(std::min(static_cast<uint32_t>(n), loop_end - loop_start));
      nleft = std::max(0, nsam + loop_lastsam - kAdpcmFrameSamples);
      nframes = (nleft + 15) >> 4;
      p = adpcm_decode_chunk(g, p, f, nleft, kAdpcmFrameBytes * nframes, static_cast<uint16_t>(q), 0,
                             static_cast<uint32_t>(g.read(f, L::first)) | kCmdLoop);
      p = emit(g, p, cmd::move(cmd::Low24::get(q + bytes_of(loop_lastsam)), d, bytes_of(nsam)));
    }
    g.write(f, L::lastsam, (loop_lastsam + n) & 15);
    g.write(f, L::sample, g.read(f, L::sample) + n);
    g.write(f, L::memin, g.read(f, L::memin) + static_cast<uint32_t>(kAdpcmFrameBytes * nframes));
    return p;
  }

  const uint32_t memin = g.read(f, L::memin);
  const int32_t overflow =
      std::max(0, static_cast<int32_t>(memin + static_cast<uint32_t>(nbytes) -
                                       (base + static_cast<uint32_t>(g.read(wave, WaveTable::len)))));
  const int32_t nover = std::min((overflow / kAdpcmFrameBytes) * kAdpcmFrameSamples, 16 * nframes + op);
  uint32_t s = 0;
  if ((nover & ~15) < n) {
    p = adpcm_decode_chunk(g, p, f, 16 * nframes - nover, nbytes - overflow, static_cast<uint16_t>(out), 0,
                           static_cast<uint32_t>(g.read(f, L::first)));
    out = delivered_start(out, lastsam);
    g.write_u16(out_word, static_cast<uint16_t>(out));
    g.write(f, L::lastsam, (lastsam + n) & 15);
    g.write(f, L::sample, g.read(f, L::sample) + n);
    s = bytes_of(16 * nframes + op - nover);
  } else {
    g.write(f, L::lastsam, 0);
  }
  g.write(f, L::memin, memin + static_cast<uint32_t>(nbytes));
  if (nover != 0) {
    g.write(f, L::lastsam, 0);
    p = emit(g, p, cmd::clear(cmd::Low24::get(out + s), bytes_of(nover)));
  }
  return p;
}
GUEST_ROUTINE(adpcm_pull);

/// 0x002A174C raw16_pull: n samples of a raw 16-bit wave.
uint32_t raw16_pull(Guest& g, uint32_t f, uint32_t out_word, int32_t n, guest::Unread, uint32_t p) {
  if (n == 0) return p;
  const uint32_t wave = g.read(f, L::wave);
  const uint32_t base = g.read(wave, WaveTable::base);
  uint32_t out = g.u16(out_word);

  if (looping(g, f, n)) {
    const uint32_t loop_start = g.read(f, L::loop_start);
    const uint32_t loop_end = g.read(f, L::loop_end);
    int32_t nsam = static_cast<int32_t>(loop_end - static_cast<uint32_t>(g.read(f, L::sample)));
    uint32_t r = 0;
    if (nsam > 0) {
      const uint32_t a = dma(g, f, g.read(f, L::memin), 2 * nsam);
      r = a & 7;
      p = load_aligned(g, p, a, out, bytes_of(nsam));
    }
    out += r;
    g.write_u16(out_word, static_cast<uint16_t>(out));
    g.write(f, L::sample, static_cast<int32_t>(loop_start));
    g.write(f, L::memin, base + 2 * loop_start);
    uint32_t d = out;
    while (nsam < n) {
      d += bytes_of(nsam);
      n -= nsam;
      count_down(g, f);
      nsam = static_cast<int32_t>(std::min(static_cast<uint32_t>(n), loop_end - loop_start));
      const uint32_t a = dma(g, f, g.read(f, L::memin), 2 * nsam);
      const uint32_t ra = a & 7;
      const uint32_t e = (d & 7) != 0 ? 8 - (d & 7) : 0;
      p = load_aligned(g, p, a, cmd::Low16::get(d + e), bytes_of(nsam));
      if (ra != 0 || e != 0) p = emit(g, p, cmd::move(cmd::Low24::get(d + e + ra), d, bytes_of(nsam)));
    }
    g.write(f, L::sample, g.read(f, L::sample) + n);
    g.write(f, L::memin, g.read(f, L::memin) + bytes_of(n));
    return p;
  }

  const uint32_t memin = g.read(f, L::memin);
  const int32_t nbytes = 2 * n;
  const int32_t overflow =
      std::max(0, static_cast<int32_t>(memin + static_cast<uint32_t>(nbytes) -
                                       (base + static_cast<uint32_t>(g.read(wave, WaveTable::len)))));
  int32_t clear;
  if (overflow >= nbytes) {
    clear = nbytes;
  } else {
    const uint32_t a = dma(g, f, memin, nbytes - overflow);
    p = load_aligned(g, p, a, out, static_cast<uint32_t>(nbytes - overflow));
    out += a & 7;
    g.write_u16(out_word, static_cast<uint16_t>(out));
    g.write(f, L::sample, g.read(f, L::sample) + n);
    clear = overflow;
  }
  g.write(f, L::memin, memin + static_cast<uint32_t>(nbytes));
  if (clear != 0) {
    p = emit(g, p,
             cmd::clear(cmd::Low24::get(out + static_cast<uint32_t>(std::max(0, nbytes - clear))),
                        static_cast<uint32_t>(clear)));
  }
  return p;
}
GUEST_ROUTINE(raw16_pull);

/// 0x002A1AD0 packed_wave_pull: n samples of the open packed stream, block
/// by block from the decoder's ring; the out word is only read.
uint32_t packed_wave_pull(Guest& g, uint32_t f, uint32_t out_word, int32_t n, guest::Unread, uint32_t p) {
  uint32_t d = g.u16(out_word);
  if (g.read(g.read(f, L::wave), WaveTable::base) == 0) return emit(g, p, cmd::clear(cmd::Low24::get(d), bytes_of(n)));
  while (n > 0) {
    if (g.read(f, L::sample) == 0) {
      const uint32_t block = packed_wave_decode(g);
      packed_block_pos.set(g, block);
      if (block == 0) return emit(g, p, cmd::clear(cmd::Low24::get(d), bytes_of(n)));
      guest::call_guest(g, sym::write_back_data_cache_recomp, block, kPackedBlockBytes);
      g.write(f, L::sample, kPackedBlockSamples);
    }
    const int32_t k = std::min(g.read(f, L::sample), n);
    const uint32_t pos = packed_block_pos.get(g);
    const uint32_t r = pos & 7;
    const uint32_t e = (d & 7) != 0 ? 8 - (d & 7) : 0;
    p = emit(g, p, cmd::set_buffer(cmd::Low16::get(e + d), 0, cmd::Low16::get(align8(r + bytes_of(k)))));
    p = emit(g, p, cmd::load(guest::physical(pos) - r));
    if (r != 0 || e != 0) p = emit(g, p, cmd::move(cmd::Low24::get(d + r + e), d, bytes_of(k)));
    n -= k;
    d += bytes_of(k);
    packed_block_pos.set(g, pos + bytes_of(k));
    g.write(f, L::sample, g.read(f, L::sample) - k);
  }
  return p;
}
GUEST_ROUTINE(packed_wave_pull);

/// 0x002A1CDC load_filter_param: takes a wave (5) or goes back to its start
/// (4); other codes travelling down the chain are ignored.
void load_filter_param(Guest& g, uint32_t f, FilterParam code, uint32_t value) {
  if (code == FilterParam::SetWave) {
    const uint32_t wave = value;
    g.write(f, L::wave, wave);
    g.write(f, L::sample, 0);
    g.write(f, L::memin, g.read(wave, WaveTable::base));
    const uint32_t loop = g.read(wave, WaveTable::loop);
    switch (g.read(wave, WaveTable::type)) {
      case kWaveAdpcm: {
        g.write(f, AudioFilter::pull, sym::adpcm_pull);
        const uint32_t book = g.read(wave, WaveTable::book);
        g.write(f, L::book_size, g.read(book, AdpcmBook::order) * g.read(book, AdpcmBook::predictors) * 16);
        take_loop(g, f, loop);
        if (loop != 0) {
          audio_copy(g, loop + AdpcmLoop::state, g.read(f, L::loop_state), kDecoderStateBytes);
        }
        break;
      }
      case kWaveRaw16:
        g.write(f, AudioFilter::pull, sym::raw16_pull);
        take_loop(g, f, loop);
        break;
      case kWavePacked:
        g.write(f, AudioFilter::pull, sym::packed_wave_pull);
        take_loop(g, f, 0);
        break;
      default: break;
    }
  } else if (code == FilterParam::Reset) {
    g.write(f, L::lastsam, 0);
    g.write(f, L::first, 1);
    g.write(f, L::sample, 0);
    const uint32_t wave = g.read(f, L::wave);
    if (wave != 0) {
      g.write(f, L::memin, g.read(wave, WaveTable::base));
      const uint8_t type = g.read(wave, WaveTable::type);
      const uint32_t loop = g.read(wave, WaveTable::loop);
      if ((type == kWaveAdpcm || type == kWaveRaw16) && loop != 0) {
        g.write(f, L::loop_count, g.read(loop, WaveLoop::count));
      }
    }
  }
}
GUEST_ROUTINE(load_filter_param);

/// 0x002A1E6C adpcm_decode_chunk: fetches nbytes at memin into DMEM din and
/// decodes tsam samples to dout with the flags; memin stays for the caller.
uint32_t adpcm_decode_chunk(Guest& g, uint32_t p, uint32_t f, int32_t tsam, int32_t nbytes, uint16_t dout, uint16_t din,
                            uint32_t flags) {
  uint32_t r = 0;
  if (nbytes > 0) {
    const uint32_t a = dma(g, f, g.read(f, L::memin), nbytes);
    r = a & 7;
    p = load_aligned(g, p, a, din, static_cast<uint32_t>(nbytes));
  }
  if ((flags & kCmdLoop) != 0) p = emit(g, p, cmd::set_loop(g.read(f, L::loop_state)));
  p = emit(g, p, cmd::set_buffer(cmd::Low16::get(din + r), dout, cmd::Low16::get(bytes_of(tsam))));
  p = emit(g, p, cmd::decode_adpcm(flags & 0xFF, g.read(f, L::state)));
  g.write(f, L::first, 0);
  return p;
}
GUEST_ROUTINE(adpcm_decode_chunk);

}  // namespace game::audiolib
