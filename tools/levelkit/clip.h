// Stored animation clips built from a description, written straight
// from the stored bit layout (LSB-first fields in big-endian words), and clip
// tables placing them in a ROM image, plain or RNC-packed.
//
// The writer never goes through the game's own bit writer, so the reader is
// not checked against itself. For the test cartridge and the tests.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/rommaker/rom.h"

namespace levelkit {

// Fields packed from the least significant bit of each word up, running on
// into the next word; words stored big-endian.
class BitStreamWriter {
 public:
  void put(uint32_t value, uint32_t n);  // the low n (0..32) bits of value
  void put_f32(float v);
  size_t bit_count() const { return m_bits; }
  std::vector<uint8_t> bytes() const;  // whole words

 private:
  std::vector<uint32_t> m_words;
  size_t m_bits = 0;
};

// One segment of a codec-0 component: length in frames, four values.
struct Segment {
  uint32_t length;
  uint32_t p[4];
};

// One component record of a track. Bounds travel as raw floats in the
// translation stream and as 6-bit indices in the rotation stream; set the
// pair the stream uses.
struct Component {
  float min = 0.0f, max = 0.0f;           // raw form
  uint32_t min_index = 0, max_index = 0;  // index form
  uint32_t width = 0;                     // codecs 0 and 1 (6 bits)
  std::vector<Segment> segments;          // codec 0
  std::vector<uint32_t> values;           // codec 1: one per frame
  std::vector<float> floats;              // codec 2: one per frame
  uint32_t skipped = 0;                   // what the 31 skipped bits hold

  static Component raw(std::vector<float> per_frame);
  static Component fixed(float min, float max, uint32_t width, std::vector<uint32_t> per_frame);
  static Component fixed_indexed(uint32_t m, uint32_t M, uint32_t width, std::vector<uint32_t> per_frame);
  static Component curve(float min, float max, uint32_t width, std::vector<Segment> segments);
  static Component curve_indexed(uint32_t m, uint32_t M, uint32_t width, std::vector<Segment> segments);
};
using Track = std::vector<Component>;  // 3 (translation) or 4 (rotation) components

enum class BoundsForm { raw, indexed };
// One component record as the stream holds it, codec 0, 1 or 2.
void write_component(BitStreamWriter& w, const Component& c, int32_t codec, BoundsForm form);

struct ChannelSpec {
  int16_t translation_track = -1;
  int16_t rotation_track = -1;
  float translation[3] = {0.0f, 0.0f, 0.0f};  // block 2 constants
  int16_t rotation[4] = {0, 0, 0, 0};
};

struct EventSpec {
  uint16_t frame = 0;
  uint16_t message = 0;
  int16_t node = -1;
  float offset[3] = {0.0f, 0.0f, 0.0f};
  uint32_t arg1 = 0, arg2 = 0;
};

struct ClipSpec {
  uint16_t frames = 1;
  std::vector<int16_t> headings;  // block 0 per frame; missing ones are 0
  std::vector<ChannelSpec> channels;
  uint16_t blend_frames = 0;
  uint16_t loop_frame = 0xFFFF;
  uint8_t blend_term1 = 0, blend_term2 = 0;
  float rate = 1.0f;
  std::vector<EventSpec> events;
  int32_t smoothing = 0;
  int32_t codec = 2;
  int32_t track_frames = -1;  // the track header's F; -1: frames
  std::vector<Track> translation_tracks;
  std::vector<Track> rotation_tracks;
};

// The clip's bytes as the ROM holds them (big-endian), an OffsetBlock of six
// blocks, each block and stream padded to 8 bytes.
std::vector<uint8_t> build_stored_clip(const ClipSpec& spec);

// Byte sizes of the stored clip's blocks, in order.
std::vector<uint32_t> stored_block_sizes(const std::vector<uint8_t>& clip);

// A clip table at table_rom: an OffsetBlock of the clips' ROM ranges,
// relative to table_rom, followed by the clips. Returns the table's bytes.
std::vector<uint8_t> place_clip_table(rommaker::DataImage& image, uint32_t table_rom,
                                      const std::vector<std::vector<uint8_t>>& clips);

std::vector<uint8_t> rnc_packed(const std::vector<uint8_t>& bytes);

}  // namespace levelkit
