// Keyframe decoding and clip conversion, with the bit reader it rests on:
// guest 0x0027F224 .. 0x00281350. The conversion runs once per load of a
// clip, on the worker thread; everything after it reads float frames.
#include "game/collision/anim_decode.h"

#include <bit>

#include "game/collision/anim_bits.h"
#include "game/collision/anim_clip.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/kernel/resource.h"
#include "lib/guest/numeric.h"

namespace game::collision {

namespace {

using guest::call_guest;

// The next n bits at a host-held bit cursor.
uint32_t take(const Guest& g, uint32_t& cursor, uint32_t n) {
  const uint32_t v = peek_bits(g, cursor, n);
  cursor += n;
  return v;
}

struct Bounds {
  float min, max;
};

// Range bounds in the form KeyDecodeParams names: two raw floats, or two
// 6-bit indices between lo and hi.
Bounds read_bounds(const Guest& g, uint32_t& cursor) {
  if (KeyDecodeParams::raw_bounds.get(g) != 0) {
    const float min = std::bit_cast<float>(take(g, cursor, 32));
    return {min, std::bit_cast<float>(take(g, cursor, 32))};
  }
  const float lo = KeyDecodeParams::lo.get(g), hi = KeyDecodeParams::hi.get(g);
  auto bound = [&](uint32_t m) {
    const float t = static_cast<float>(m) / quant_levels(kHeaderFieldBits);
    return (hi - lo) * t + lo;
  };
  const uint32_t m = take(g, cursor, kHeaderFieldBits);
  return {bound(m), bound(take(g, cursor, kHeaderFieldBits))};
}

uint32_t segment_bits(const Curve& c) { return 4u * static_cast<uint32_t>(c.width) + kSegmentLengthBits; }

void load_segment(const Guest& g, Curve& c) {
  if (c.count == 0) {
    // deviation: without segments the console would read the next component's bits as one;
    // such a component is its bound min.
    c.c0 = c.min;
    c.c1 = c.c2 = c.c3 = 0.0f;
    c.length = 0;
    return;
  }
  const uint32_t n = static_cast<uint32_t>(c.width);
  uint32_t at = c.segments + segment_bits(c) * static_cast<uint32_t>(c.index);
  const int32_t length = static_cast<int32_t>(take(g, at, kSegmentLengthBits));
  uint32_t p[4];
  for (uint32_t& v : p) v = take(g, at, n);
  float step = 0.0f;
  if (n == 0) {
    c.min += c.range * g.f32(decode_data::kFlatFraction);
    c.range = 0.0f;
  } else {
    step = c.range / quant_levels(n);
  }
  // Integer combinations wrap at 32 bits, as the game's.
  const int32_t a = static_cast<int32_t>(0u - 21u * p[0] + 32u * p[1] - 12u * p[2] + p[3]);
  const int32_t b = static_cast<int32_t>(14u * p[0] - 32u * p[1] + 20u * p[2] - 2u * p[3]);
  const int32_t e = static_cast<int32_t>(0u - 24u * p[0] + 64u * p[1] - 48u * p[2] + 8u * p[3]);
  const float k = g.f32(decode_data::kCurveK);
  const float a1 = static_cast<float>(a) * k, b1 = static_cast<float>(b), e1 = static_cast<float>(e) * k;
  const float c1 = g.f32(decode_data::kSegmentC1);
  const float s = length < 2 ? g.f32(decode_data::kSegmentS1) : c1 / (static_cast<float>(length) - c1);
  c.c0 = step * static_cast<float>(p[0]) + c.min;
  c.c1 = (step * s) * a1;
  c.c2 = (s * (step * s)) * b1;
  c.c3 = e1 * (s * (s * (step * s)));
  c.length = length;
}

void open_curve(const Guest& g, Curve& c, uint32_t& cursor) {
  c.count = static_cast<int32_t>(take(g, cursor, kHeaderFieldBits));
  const Bounds b = read_bounds(g, cursor);
  c.width = static_cast<int32_t>(take(g, cursor, kHeaderFieldBits));
  c.min = b.min;
  c.range = b.max - b.min;
  c.index = 0;
  c.first_frame = 0;
  c.segments = cursor;
  load_segment(g, c);
}

float eval_curve(const Guest& g, Curve& c, float time) {
  curve_find(g, c, static_cast<uint32_t>(guest::f32_to_s32(time)));
  const float d = time - static_cast<float>(c.first_frame);
  return ((c.c0 + c.c1 * d) + (c.c2 * d) * d) + ((c.c3 * d) * d) * d;
}

// The component decoders on a host-held cursor; each writes frames floats
// 16 bytes apart.
void decode_fixed(Guest& g, uint32_t& cursor, uint32_t out, int32_t frames) {
  const Bounds b = read_bounds(g, cursor);
  const uint32_t n = take(g, cursor, kHeaderFieldBits);
  const float range = b.max - b.min;
  for (int32_t f = 0; f < frames; f++)
    g.write_f32(out + kTrackFrameSize * static_cast<uint32_t>(f), dequantise(take(g, cursor, n), n, b.min, range));
}

void decode_raw(Guest& g, uint32_t& cursor, uint32_t out, int32_t frames) {
  for (int32_t f = 0; f < frames; f++)
    g.write_f32(out + kTrackFrameSize * static_cast<uint32_t>(f), std::bit_cast<float>(take(g, cursor, 32)));
}

void decode_curve(Guest& g, uint32_t& cursor, uint32_t out, int32_t frames) {
  Curve c{};
  open_curve(g, c, cursor);
  for (int32_t f = 0; f < frames; f++)
    g.write_f32(out + kTrackFrameSize * static_cast<uint32_t>(f), eval_curve(g, c, static_cast<float>(f)));
  cursor = c.segments + segment_bits(c) * static_cast<uint32_t>(c.count);
}

using Decoder = void (*)(Guest&, uint32_t&, uint32_t, int32_t);

// Component c of every frame becomes the mean of the 2R + 1 frames around
// it, in place and in frame order, wrapping at both ends.
void smooth(Guest& g, uint32_t track, int32_t frames, int32_t radius) {
  const float w = g.f32(decode_data::kSmoothWeight);
  for (uint32_t c = 0; c < 4; c++) {
    auto at = [&](int64_t f) { return track + kTrackFrameSize * static_cast<uint32_t>(f) + 4u * c; };
    for (int32_t f = 0; f < frames; f++) {
      float sum = 0.0f, weight = 0.0f;
      for (int64_t d = -static_cast<int64_t>(radius); d <= radius; d++) {
        // deviation: (d + f + F) mod F turns negative once R exceeds F; the remainder is taken
        // non-negative, which leaves every index of R <= F as it was.
        int64_t i = (d + f + frames) % frames;
        if (i < 0) i += frames;
        weight += w;
        sum += g.f32(at(i));
      }
      g.write_f32(at(f), sum / weight);
    }
  }
}

uint32_t track_table_size(int32_t tracks, int32_t frames) {
  return block_table_header_size(tracks) +
         kTrackFrameSize * static_cast<uint32_t>(tracks) * static_cast<uint32_t>(frames);
}

// Translation tracks, then, when they decoded, rotation tracks with lo and
// hi from the given words. 1 when both decoded.
int32_t decode_both(Guest& g, uint32_t header, uint32_t translations_in, uint32_t translations_out,
                    uint32_t rotations_in, uint32_t rotations_out, uint32_t lo, uint32_t hi) {
  const int32_t frames = g.read(header, TrackHeader::frame_count);
  const int32_t codec = g.read(header, TrackHeader::codec);
  KeyDecodeParams::raw_bounds.set(g, 1);
  if (anim_tracks_decode(g, translations_in, translations_out, g.read(header, TrackHeader::translation_tracks), 3,
                         frames, 0, codec) == 0)
    return 0;
  KeyDecodeParams::raw_bounds.set(g, 0);
  KeyDecodeParams::lo.set(g, g.f32(lo));
  KeyDecodeParams::hi.set(g, g.f32(hi));
  return anim_tracks_decode(g, rotations_in, rotations_out, g.read(header, TrackHeader::rotation_tracks), 4, frames,
                            g.read(header, TrackHeader::smoothing), codec) != 0;
}

}  // namespace

Curve read_curve(const Guest& g, uint32_t r) {
  return {g.read(r, CurveReader::width),       g.read(r, CurveReader::min),   g.read(r, CurveReader::range),
          g.read(r, CurveReader::segments),    g.read(r, CurveReader::c0),    g.read(r, CurveReader::c1),
          g.read(r, CurveReader::c2),          g.read(r, CurveReader::c3),    g.read(r, CurveReader::length),
          g.read(r, CurveReader::first_frame), g.read(r, CurveReader::index), g.read(r, CurveReader::count)};
}

void write_curve(Guest& g, uint32_t r, const Curve& c) {
  g.write(r, CurveReader::width, c.width);
  g.write(r, CurveReader::min, c.min);
  g.write(r, CurveReader::range, c.range);
  g.write(r, CurveReader::segments, c.segments);
  g.write(r, CurveReader::c0, c.c0);
  g.write(r, CurveReader::c1, c.c1);
  g.write(r, CurveReader::c2, c.c2);
  g.write(r, CurveReader::c3, c.c3);
  g.write(r, CurveReader::length, c.length);
  g.write(r, CurveReader::first_frame, c.first_frame);
  g.write(r, CurveReader::index, c.index);
  g.write(r, CurveReader::count, c.count);
}

void curve_find(const Guest& g, Curve& c, uint32_t frame) {
  if (frame >= c.first_frame && frame < c.first_frame + static_cast<uint32_t>(c.length)) return;
  const uint32_t stride = segment_bits(c);
  int32_t index;
  uint32_t at, first, end;
  if (frame < c.first_frame) {
    index = 0;
    at = c.segments;
    first = 0;
    end = peek_bits(g, at, kSegmentLengthBits);
  } else {
    index = c.index;
    at = c.segments + stride * static_cast<uint32_t>(index);
    first = c.first_frame;
    end = first + static_cast<uint32_t>(c.length);
  }
  // deviation: the console's search has no end and reads past the component for a frame
  // beyond its last segment; it stops at the last segment, which then extrapolates.
  while (!(frame >= first && frame < end) && index < c.count - 1) {
    at += stride;
    index++;
    first = end;
    end += peek_bits(g, at, kSegmentLengthBits);
  }
  if (index != c.index) {
    c.first_frame = first;
    c.index = index;
    load_segment(g, c);
  }
}

/// 0x0027F224 key_decode_fixed: codec 1, one quantised value per frame.
void key_decode_fixed(Guest& g, uint32_t cursor, uint32_t out, int32_t frames) {
  uint32_t c = g.u32(cursor);
  decode_fixed(g, c, out, frames);
  g.write_u32(cursor, c);
}
GUEST_ROUTINE(key_decode_fixed);

/// 0x0027F3C4 anim_tracks_decode: lays out a table of n tracks of F frames
/// at table and decodes the stream into it, components per frame 3
/// (translation) or 4 (rotation: smoothed over the radius, normalised).
/// Returns 1, or 0 for an unknown codec.
int32_t anim_tracks_decode(Guest& g, uint32_t stream, uint32_t table, int32_t n, int32_t components, int32_t frames,
                           int32_t radius, int32_t codec) {
  Decoder decode;
  switch (codec) {
    case kCodecCurve: decode = decode_curve; break;
    case kCodecFixed: decode = decode_fixed; break;
    case kCodecRaw: decode = decode_raw; break;
    // deviation: the console runs no decoder and plays whatever the new block held; the
    // conversion fails instead, so the clip never becomes ready.
    default: return 0;
  }
  block_table_init(g, table, n);
  for (int32_t k = 0; k < n; k++) block_table_append(g, table, 0, kTrackFrameSize * static_cast<uint32_t>(frames));
  uint32_t cursor = bitaddr_from_ptr(g, stream);
  for (int32_t k = 0; k < n; k++) {
    const uint32_t track = clip_block(g, table, k);
    for (int32_t c = 0; c < components; c++) {
      cursor += kComponentSkipBits;
      decode(g, cursor, track + 4u * static_cast<uint32_t>(c), frames);
    }
  }
  if (components == 4) {
    for (int32_t k = 0; k < n; k++) {
      const uint32_t track = clip_block(g, table, k);
      if (radius != 0) smooth(g, track, frames, radius);
      for (int32_t f = 0; f < frames; f++)
        call_guest(g, sym::quat_normalize, track + kTrackFrameSize * static_cast<uint32_t>(f));
    }
  }
  return 1;
}
GUEST_ROUTINE(anim_tracks_decode);

/// 0x0027F6E8 anim_clip_convert: the load callback of clips. Unpacks the
/// stored clip, builds the converted one in a new handle (blocks 0 to 4
/// copied, block 5 as float track tables) and puts it in the request's place;
/// on any failure the request is left without a handle.
void anim_clip_convert(Guest& g, guest::Unread, uint32_t request) {
  using kernel::LoadRequest;
  using kernel::MemHandle;
  if (call_guest<uint32_t>(g, sym::res_load_unpack, request, 1u) == 0) return;
  const uint32_t stored = g.read(request, LoadRequest::handle);
  const uint32_t data = g.read(stored, MemHandle::data);
  const uint32_t total_stored = g.read(stored, MemHandle::size);
  uint32_t block[kClipBlockCount], size[kClipBlockCount];
  {
    guest::GuestFrame frame(g, 4);
    for (int32_t i = 0; i < kClipBlockCount; i++) {
      block[i] = call_guest<uint32_t>(g, sym::block_entry_sized, data, i, frame.addr());
      size[i] = g.u32(frame.addr());
    }
  }
  const uint32_t header = clip_block(g, block[kBlockTracks], kTrackHeaderEntry);
  const int32_t frames = g.read(header, TrackHeader::frame_count);
  const uint32_t t = track_table_size(g.read(header, TrackHeader::translation_tracks), frames);
  const uint32_t q = track_table_size(g.read(header, TrackHeader::rotation_tracks), frames);
  const uint32_t tracks_size = block_table_header_size(kTrackEntryCount) + TrackHeader::size + t + q;
  const uint32_t total = total_stored - size[kBlockTracks] + tracks_size;

  const uint32_t h = call_guest<uint32_t>(g, sym::res_alloc_for_request, guest::unread, request, total);
  if (h == 0) {
    call_guest(g, sym::res_replace, guest::unread, request, 0u);
    return;
  }
  const uint32_t out = g.read(h, MemHandle::data);
  block_table_init(g, out, kClipBlockCount);
  for (int32_t i = 0; i < kBlockTracks; i++) block_table_append(g, out, block[i], size[i]);
  const uint32_t tracks = block_table_append(g, out, 0, tracks_size);
  block_table_init(g, tracks, kTrackEntryCount);
  block_table_append(g, tracks, header, TrackHeader::size);
  const uint32_t translations = block_table_append(g, tracks, 0, t);
  const uint32_t rotations = block_table_append(g, tracks, 0, q);

  const int32_t ok = decode_both(g, header, clip_block(g, block[kBlockTracks], kTranslationEntry), translations,
                                 clip_block(g, block[kBlockTracks], kRotationEntry), rotations,
                                 decode_data::kRotationLo, decode_data::kRotationHi);
  if (ok != 0) {
    call_guest(g, sym::res_replace, guest::unread, request, h);
  } else {
    call_guest(g, sym::mem_free, guest::unread, h);
    call_guest(g, sym::res_replace, guest::unread, request, 0u);
  }
}
GUEST_ROUTINE(anim_clip_convert);

/// 0x0027FE1C curve_load_segment: the segment named by the reader's index,
/// whose first frame the reader holds, as polynomial coefficients.
void curve_load_segment(Guest& g, uint32_t reader) {
  Curve c = read_curve(g, reader);
  load_segment(g, c);
  write_curve(g, reader, c);
}
GUEST_ROUTINE(curve_load_segment);

/// 0x00280058 curve_open: a codec-0 component's header at the cursor, which
/// ends after it; segment 0 loaded.
void curve_open(Guest& g, uint32_t reader, uint32_t cursor) {
  Curve c{};
  uint32_t at = g.u32(cursor);
  open_curve(g, c, at);
  g.write_u32(cursor, at);
  write_curve(g, reader, c);
}
GUEST_ROUTINE(curve_open);

/// 0x002801E0 curve_eval: the component at a time, loading the segment that
/// holds it.
float curve_eval(Guest& g, uint32_t reader, float time) {
  Curve c = read_curve(g, reader);
  const float v = eval_curve(g, c, time);
  write_curve(g, reader, c);
  return v;
}
GUEST_ROUTINE(curve_eval);

/// 0x002806DC quant_fraction: x / (2^n - 1).
float quant_fraction(Guest&, float x, uint32_t n) { return x / quant_levels(n); }
GUEST_ROUTINE(quant_fraction);

/// 0x002806F8 lerp_f: (b - a) t + a.
float lerp_f(Guest&, float t, float a, float b) { return (b - a) * t + a; }
GUEST_ROUTINE(lerp_f);

/// 0x0028070C bitaddr_from_ptr: the bit address of a byte's bit 0.
uint32_t bitaddr_from_ptr(Guest&, uint32_t addr) { return (addr & 0xF0000000u) | ((addr & 0x0FFFFFFFu) << 3); }
GUEST_ROUTINE(bitaddr_from_ptr);

/// 0x0028076C bits_peek: the n bits at bit address c (all 32 for n >= 32).
uint32_t bits_peek(Guest& g, uint32_t c, uint32_t n) { return peek_bits(g, c, n); }
GUEST_ROUTINE(bits_peek);

/// 0x00280860 bits_read: the next n bits; the cursor moves by n whatever n.
uint32_t bits_read(Guest& g, uint32_t cursor, uint32_t n) {
  uint32_t c = g.u32(cursor);
  const uint32_t v = take(g, c, n);
  g.write_u32(cursor, c);
  return v;
}
GUEST_ROUTINE(bits_read);

/// 0x00280C28 dequant_read: the next value of width bits.
float dequant_read(Guest& g, uint32_t cursor, int32_t width, float min, float range) {
  const uint32_t n = static_cast<uint32_t>(width);
  return dequantise(bits_read(g, cursor, n), n, min, range);
}
GUEST_ROUTINE(dequant_read);

/// 0x00281134 curve_sample: curve_eval; the last two arguments are not read.
float curve_sample(Guest& g, uint32_t reader, float time, guest::Unread, guest::Unread) {
  return curve_eval(g, reader, time);
}
GUEST_ROUTINE(curve_sample);

/// 0x00281228 key_decode_curve: codec 0, cubic segments.
void key_decode_curve(Guest& g, uint32_t cursor, uint32_t out, int32_t frames) {
  uint32_t c = g.u32(cursor);
  decode_curve(g, c, out, frames);
  g.write_u32(cursor, c);
}
GUEST_ROUTINE(key_decode_curve);

/// 0x002812E0 key_decode_raw: codec 2, one float per frame.
void key_decode_raw(Guest& g, uint32_t cursor, uint32_t out, int32_t frames) {
  uint32_t c = g.u32(cursor);
  decode_raw(g, c, out, frames);
  g.write_u32(cursor, c);
}
GUEST_ROUTINE(key_decode_raw);

/// 0x00281350 anim_tracks_decode_all: both kinds of tracks of a stored block
/// 5 into a laid-out converted one, as the conversion decodes them (lo and hi
/// from this routine's own words). 1 when both decoded.
int32_t anim_tracks_decode_all(Guest& g, uint32_t stored, uint32_t converted) {
  return decode_both(g, clip_block(g, stored, kTrackHeaderEntry), clip_block(g, stored, kTranslationEntry),
                     clip_block(g, converted, kTranslationEntry), clip_block(g, stored, kRotationEntry),
                     clip_block(g, converted, kRotationEntry), decode_data::kAllRotationLo,
                     decode_data::kAllRotationHi);
}
GUEST_ROUTINE(anim_tracks_decode_all);

}  // namespace game::collision
