/*
 * Serializes an animation clip description into nested OffsetBlocks and places clips in a ROM
 * image. Component factories fill in the fields one codec needs, write_component packs them
 * through BitStreamWriter, and build_stored_clip joins the two track streams with the byte-aligned
 * tables. place_clip_table then stores finished clips behind a table of offsets. The codec lives
 * in the ClipSpec and not in a Component, so the caller must use the factory that matches it.
 */
#include "tools/levelkit/clip.h"

#include "tools/levelkit/blocks.h"

#include <bit>
#include <stdexcept>

#include "tools/rnckit/rnc_pack.h"

namespace levelkit {

namespace {

// Big-endian byte buffer.
struct Bytes {
  std::vector<uint8_t> v;
  void u8(uint8_t x) { v.push_back(x); }
  void u16(uint16_t x) {
    u8(static_cast<uint8_t>(x >> 8));
    u8(static_cast<uint8_t>(x));
  }
  void u32(uint32_t x) {
    u16(static_cast<uint16_t>(x >> 16));
    u16(static_cast<uint16_t>(x));
  }
  void f32(float x) { u32(std::bit_cast<uint32_t>(x)); }
  void append(const std::vector<uint8_t>& b) { v.insert(v.end(), b.begin(), b.end()); }
  void pad(size_t to) {
    while (v.size() % to) u8(0);
  }
  void zeros(size_t n) { v.insert(v.end(), n, 0); }
};

// Raw bounds take 64 bits and indexed ones 12, with indices from 0 to 63. Only the pair that
// belongs to the form is written; the other pair in the component is ignored.
void write_bounds(BitStreamWriter& w, const Component& c, BoundsForm form) {
  if (form == BoundsForm::raw) {
    w.put_f32(c.min);
    w.put_f32(c.max);
  } else {
    w.put(c.min_index, 6);
    w.put(c.max_index, 6);
  }
}

}  // namespace

// Bits go in lowest first, filling each word from bit 0, and a value may run over into the next
// word. put(5, 3) followed by put(1, 6) leaves 0xD in the word. Bits of value above n are dropped,
// and n must not exceed 32 because of the shift.
void BitStreamWriter::put(uint32_t value, uint32_t n) {
  for (uint32_t j = 0; j < n; j++, m_bits++) {
    // A word is added only when its first bit is due, so the stream has no empty word at its end.
    if (m_bits / 32 >= m_words.size()) m_words.push_back(0);
    if ((value >> j) & 1u) m_words[m_bits / 32] |= 1u << (m_bits % 32);
  }
}

void BitStreamWriter::put_f32(float v) { put(std::bit_cast<uint32_t>(v), 32); }

std::vector<uint8_t> BitStreamWriter::bytes() const {
  Bytes b;
  // Each word is stored high byte first although its bits were filled from the low end. The length
  // is a multiple of 4, with unused high bits 0.
  for (uint32_t w : m_words) b.u32(w);
  return b.v;
}

Component Component::raw(std::vector<float> per_frame) {
  Component c;
  c.floats = std::move(per_frame);
  return c;
}

Component Component::fixed(float min, float max, uint32_t width, std::vector<uint32_t> per_frame) {
  Component c;
  c.min = min;
  c.max = max;
  c.width = width;
  c.values = std::move(per_frame);
  return c;
}

Component Component::fixed_indexed(uint32_t m, uint32_t M, uint32_t width, std::vector<uint32_t> per_frame) {
  // The float bounds stay 0 here, so this component carries its range only when written with
  // BoundsForm::indexed.
  Component c = fixed(0.0f, 0.0f, width, std::move(per_frame));
  c.min_index = m;
  c.max_index = M;
  return c;
}

Component Component::curve(float min, float max, uint32_t width, std::vector<Segment> segments) {
  Component c;
  c.min = min;
  c.max = max;
  c.width = width;
  c.segments = std::move(segments);
  return c;
}

Component Component::curve_indexed(uint32_t m, uint32_t M, uint32_t width, std::vector<Segment> segments) {
  Component c = curve(0.0f, 0.0f, width, std::move(segments));
  c.min_index = m;
  c.max_index = M;
  return c;
}

void write_component(BitStreamWriter& w, const Component& c, int32_t codec, BoundsForm form) {
  // The skipped field precedes the data under every codec, even one that has no case below.
  w.put(c.skipped, 31);
  switch (codec) {
    case 0:
      // Six bits hold at most 63 segments. The same limit applies to each segment's length.
      w.put(static_cast<uint32_t>(c.segments.size()), 6);
      write_bounds(w, c, form);
      w.put(c.width, 6);
      for (const Segment& s : c.segments) {
        w.put(s.length, 6);
        for (uint32_t p : s.p) w.put(p, c.width);
      }
      break;
    case 1:
      write_bounds(w, c, form);
      w.put(c.width, 6);
      // Unlike segments, these values get no count in the stream, so their number has to agree
      // with the frames the clip declares.
      for (uint32_t v : c.values) w.put(v, c.width);
      break;
    case 2:
      for (float f : c.floats) w.put_f32(f);
      break;
    default:  // a codec the reader does not know: nothing of it
      break;
  }
}

std::vector<uint8_t> build_stored_clip(const ClipSpec& spec) {
  Bytes heading;
  heading.zeros(6);
  heading.u16(spec.frames);
  // One heading goes out per frame: missing ones become 0 and surplus ones are left out.
  for (uint16_t f = 0; f < spec.frames; f++)
    heading.u16(static_cast<uint16_t>(f < spec.headings.size() ? spec.headings[f] : 0));

  Bytes channels, constants;
  channels.zeros(8);
  // This is the header of an ArrayBlock: record size, then count. The 20 must equal the bytes the
  // loop adds to constants for one channel.
  constants.u32(20);
  constants.u32(static_cast<uint32_t>(spec.channels.size()));
  for (const ChannelSpec& c : spec.channels) {
    channels.u16(static_cast<uint16_t>(c.translation_track));
    channels.u16(static_cast<uint16_t>(c.rotation_track));
    for (float t : c.translation) constants.f32(t);
    for (int16_t r : c.rotation) constants.u16(static_cast<uint16_t>(r));
  }

  Bytes header;
  header.u16(spec.blend_frames);
  header.u16(spec.loop_frame);
  header.u8(0);
  header.u8(spec.blend_term1);
  header.u8(0);
  header.u8(spec.blend_term2);
  header.f32(spec.rate);

  Bytes events;
  events.zeros(4);
  events.u32(static_cast<uint32_t>(spec.events.size()));
  for (const EventSpec& e : spec.events) {
    events.u16(e.frame);
    events.u16(e.message);
    events.u16(static_cast<uint16_t>(e.node));
    events.zeros(2);
    for (float o : e.offset) events.f32(o);
    events.u32(e.arg1);
    events.u32(e.arg2);
  }

  Bytes track_header;
  track_header.u32(static_cast<uint32_t>(spec.smoothing));
  // A negative track_frames takes the clip's own frame count, while 0 is written as 0.
  track_header.u32(static_cast<uint32_t>(spec.track_frames < 0 ? spec.frames : spec.track_frames));
  track_header.u32(static_cast<uint32_t>(spec.codec));
  track_header.f32(0.0f);
  track_header.u32(static_cast<uint32_t>(spec.rotation_tracks.size()));
  track_header.u32(static_cast<uint32_t>(spec.translation_tracks.size()));

  // All tracks of a kind share one writer, so components follow each other without alignment and a
  // wrong width shifts everything after it.
  auto stream = [&](const std::vector<Track>& tracks, size_t components, BoundsForm form) {
    BitStreamWriter w;
    for (const Track& t : tracks) {
      if (t.size() != components) throw std::invalid_argument("a track has the wrong number of components");
      for (const Component& c : t) write_component(w, c, spec.codec, form);
    }
    return w.bytes();
  };
  const std::vector<uint8_t> tracks =
      offset_block_padded({track_header.v, stream(spec.translation_tracks, 3, BoundsForm::raw),
                           stream(spec.rotation_tracks, 4, BoundsForm::indexed)});
  // The entry order is fixed by position, since the block holds no names. The header sits in a
  // block of its own: its 12 bytes are padded to 16 behind a 16-byte offset header, making an
  // entry of 32.
  return offset_block_padded({heading.v, channels.v, constants.v, offset_block_padded({header.v}), events.v, tracks});
}

std::vector<uint32_t> stored_block_sizes(const std::vector<uint8_t>& clip) {
  std::vector<uint32_t> sizes;
  const uint32_t n = be32(clip, 0);
  // A size is the distance between neighbouring offsets, so it includes the padding up to 8 bytes.
  for (uint32_t i = 0; i < n; i++) sizes.push_back(be32(clip, 8 + 4 * i) - be32(clip, 4 + 4 * i));
  return sizes;
}

std::vector<uint8_t> place_clip_table(rommaker::DataImage& image, uint32_t table_rom,
                                      const std::vector<std::vector<uint8_t>>& clips) {
  const uint32_t n = static_cast<uint32_t>(clips.size());
  // Room for the count and n + 1 offsets, rounded up to 8: three clips need 20 bytes and start at
  // 24. Offsets are relative to table_rom.
  uint32_t at = (4 * n + 15) & ~7u;
  Bytes table;
  table.u32(n);
  for (const std::vector<uint8_t>& c : clips) {
    table.u32(at);
    image.put_rom_bytes(table_rom + at, c.data(), c.size());
    // Clips start at multiples of 8 from the table, so one of 20 bytes advances the offset by 24.
    // The gap itself is not written to the image.
    at += static_cast<uint32_t>((c.size() + 7) & ~size_t{7});
  }
  table.u32(at);
  // The table goes in last because its offsets come out of the loop. The returned bytes are the
  // table alone, without the clips.
  image.put_rom_bytes(table_rom, table.v.data(), table.v.size());
  return table.v;
}

std::vector<uint8_t> rnc_packed(const std::vector<uint8_t>& bytes) { return rnckit::pack_m1(bytes); }

}  // namespace levelkit
